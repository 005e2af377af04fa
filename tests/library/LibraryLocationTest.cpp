#include <optional>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"

namespace {

using Kind = LibraryLocation::Kind;
using Parameters = std::vector<std::pair<QString, QString>>;

struct AddressCase
{
    const char *text;
    Kind kind;
    const char *path;
    const char *host;
    std::optional<int> port;
    const char *user;
    const char *database;
    Parameters parameters;
    const char *display;
};

TEST(LibraryLocation, ReadsFilesAndAddresses)
{
    const AddressCase cases[] = {
        {"/data/library.sqlite",
         Kind::File,
         "/data/library.sqlite",
         "",
         {},
         "",
         "",
         {},
         "/data/library.sqlite"},
        {"team/library.sqlite",
         Kind::File,
         "team/library.sqlite",
         "",
         {},
         "",
         "",
         {},
         "team/library.sqlite"},
        // Only the scheme makes an address: a file may be named like a host.
        {"postgresql:/library",
         Kind::File,
         "postgresql:/library",
         "",
         {},
         "",
         "",
         {},
         "postgresql:/library"},
        {"postgresql://kw@db.example:5433/keywords",
         Kind::Server,
         "",
         "db.example",
         5433,
         "kw",
         "keywords",
         {},
         "postgresql://kw@db.example:5433/keywords"},
        {"postgres://db.example/keywords",
         Kind::Server,
         "",
         "db.example",
         {},
         "",
         "keywords",
         {},
         "postgresql://db.example/keywords"},
        {"POSTGRESQL://DB.example/Keywords",
         Kind::Server,
         "",
         "db.example",
         {},
         "",
         "Keywords",
         {},
         "postgresql://db.example/Keywords"},
        // What the address leaves out is libpq's to fill in from the environment.
        {"postgresql:///keywords",
         Kind::Server,
         "",
         "",
         {},
         "",
         "keywords",
         {},
         "postgresql:///keywords"},
        {"postgresql://db.example",
         Kind::Server,
         "",
         "db.example",
         {},
         "",
         "",
         {},
         "postgresql://db.example/"},
        {"postgresql://[::1]:6000/k",
         Kind::Server,
         "",
         "::1",
         6000,
         "",
         "k",
         {},
         "postgresql://[::1]:6000/k"},
        {"postgresql://%E5%BC%A0%40corp@h/%E8%AF%8D%E5%BA%93",
         Kind::Server,
         "",
         "h",
         {},
         "张@corp",
         "词库",
         {},
         "postgresql://张%40corp@h/词库"},
        {"postgresql://kw@h/k?sslmode=verify-full&sslrootcert=/etc/ssl/team.crt",
         Kind::Server,
         "",
         "h",
         {},
         "kw",
         "k",
         Parameters{{QStringLiteral("sslmode"), QStringLiteral("verify-full")},
                    {QStringLiteral("sslrootcert"), QStringLiteral("/etc/ssl/team.crt")}},
         "postgresql://kw@h/k?sslmode=verify-full&sslrootcert=/etc/ssl/team.crt"},
        {"postgresql://h/k?connect_timeout=3&application_name=vornix",
         Kind::Server,
         "",
         "h",
         {},
         "",
         "k",
         Parameters{{QStringLiteral("connect_timeout"), QStringLiteral("3")},
                    {QStringLiteral("application_name"), QStringLiteral("vornix")}},
         "postgresql://h/k?connect_timeout=3&application_name=vornix"},
    };
    for (const AddressCase &c : cases) {
        const LocationReading reading = ReadLibraryLocation(QString::fromUtf8(c.text));
        ASSERT_TRUE(reading.location) << c.text << ": " << reading.problem->toStdString();
        EXPECT_FALSE(reading.problem) << c.text;
        const LibraryLocation &l = *reading.location;
        EXPECT_EQ(l.kind, c.kind) << c.text;
        EXPECT_EQ(l.path, QString::fromUtf8(c.path)) << c.text;
        EXPECT_EQ(l.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(l.port, c.port) << c.text;
        EXPECT_EQ(l.user, QString::fromUtf8(c.user)) << c.text;
        EXPECT_EQ(l.database, QString::fromUtf8(c.database)) << c.text;
        EXPECT_EQ(l.parameters, c.parameters) << c.text;
        EXPECT_EQ(l.Display(), QDir::toNativeSeparators(QString::fromUtf8(c.display))) << c.text;
    }
}

struct RefusedCase
{
    const char *text;
    QString problem;
};

QString OverriddenBy(const char *name)
{
    return kLibraryAddressOverridden.arg(QLatin1String(name));
}

TEST(LibraryLocation, RefusesSecretsOverridesAndWhatItCannotRead)
{
    const QString sslpassword = kLibraryAddressWithSecret.arg(QStringLiteral("sslpassword"));
    const RefusedCase cases[] = {
        {"postgresql://kw:s3cret@db.example/keywords", kLibraryAddressWithPassword},
        {"postgres://kw:@db.example/keywords", kLibraryAddressWithPassword},
        {"postgresql://db.example/keywords?password=s3cret", kLibraryAddressWithPassword},
        {"postgresql://db.example/k?sslmode=require&PassWord=s3cret", kLibraryAddressWithPassword},
        // Malformed as well: refused for its password all the same, never quoted.
        {"postgresql://kw:s3cret@db.example:port/k", kLibraryAddressWithPassword},
        {"postgresql://db.example/k?pass%77ord=s3cret", kLibraryAddressWithPassword},
        // A client key's passphrase is a secret as well, first of all that an address holds.
        {"postgresql://db.example/k?sslpassword=s3cret", sslpassword},
        {"postgresql://db.example/k?host=s3cret&SSLPassword=s3cret", sslpassword},
        {"postgresql://db.example:port/k?sslpassword=s3cret", sslpassword},
        // What would connect elsewhere than the address shows: another host, port, user or
        // database, or a file or service that names them.
        {"postgresql://kw@127.0.0.1:5432/off?host=/var/run/postgresql&user=postgres",
         OverriddenBy("host")},
        {"postgresql://db.example/k?hostaddr=10.0.0.9", OverriddenBy("hostaddr")},
        {"postgresql://db.example/k?port=6000", OverriddenBy("port")},
        {"postgresql://db.example/k?sslmode=require&USER=s3cret", OverriddenBy("user")},
        {"postgresql://db.example/k?dbname=s3cret", OverriddenBy("dbname")},
        {"postgresql://db.example/k?passfile=/tmp/s3cret", OverriddenBy("passfile")},
        {"postgresql://db.example/k?service=s3cret", OverriddenBy("service")},
        {"postgresql://db.example/k?servicefile=/tmp/s3cret", OverriddenBy("servicefile")},
        {"postgresql://db.example:port/k", kLibraryAddressUnreadable},
        {"postgresql://db.example/a/b", kLibraryAddressUnreadable},
        {"postgresql://db.example/k#s3cret", kLibraryAddressUnreadable},
        {"postgresql://db.example/k?sslmode", kLibraryAddressUnreadable},
        // Qt hands parameters over unquoted: one must not spill into the next.
        {"postgresql://db.example/k?options=-c%20a%3Bb", kLibraryAddressUnreadable},
        {"postgresql://db.example/k?Bad-Name=1", kLibraryAddressUnreadable},
    };
    for (const RefusedCase &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const LocationReading reading = ReadLibraryLocation(text);
        EXPECT_FALSE(reading.location) << c.text;
        ASSERT_TRUE(reading.problem) << c.text;
        EXPECT_EQ(*reading.problem, c.problem) << c.text;
        EXPECT_FALSE(reading.problem->contains(QStringLiteral("s3cret"))) << c.text;
        EXPECT_EQ(UnusableLibrary(text), CannotWriteLibrary(c.problem)) << c.text;
    }
}

// Neither the writer nor a view makes anything of a refused address: no connection, no folder
// named after it, and the sentence they report never holds the password.
TEST(LibraryLocation, WriterAndViewReportARefusedAddress)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString address = QStringLiteral("postgresql://kw:s3cret@127.0.0.1:1/keywords");
    const QString sentence = CannotWriteLibrary(kLibraryAddressWithPassword);
    {
        LibraryWriter writer(address);
        writer.Flush();
        EXPECT_EQ(writer.Problem(), sentence);
    }
    const LibraryView view(address);
    EXPECT_FALSE(view.Usable());
    EXPECT_EQ(view.Problem(), sentence);
    EXPECT_TRUE(QDir(dir.path()).isEmpty())
        << QDir(dir.path()).entryList().join(u' ').toStdString();
    QDir::setCurrent(before);
}

}  // namespace
