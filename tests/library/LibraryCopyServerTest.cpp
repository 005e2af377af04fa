// Runs under pg_virtualenv (ThrowawayServer.h). The program's data folder, where the writer keeps
// a run that the server does not take, is a temporary one (XDG_DATA_HOME).
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "library/BatchedInsert.h"
#include "library/LibraryConnection.h"
#include "library/LibraryCopy.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibraryPath.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"
#include "library/ThrowawayServerTest.h"

namespace {

const QString kConnection = QStringLiteral("vornix-copy-server-test");

// Everything a library holds but the row ids that each library gives its own, bytes as hex, in
// the same order on both engines.
QStringList Dump(QSqlDatabase db)
{
    QStringList rows;
    for (const char *sql :
         {"SELECT * FROM runs ORDER BY id",
          "SELECT run, engine, level, keyword, keyword_gbk, index_value, page_count, origin, "
          "status, cause_kind, cause_status, cause_address, cause_detail, failed_lookup, found "
          "FROM records ORDER BY run, id",
          "SELECT keyword_gbk, keyword, sort_key, index_value, index_time, page_count, page_time, "
          "competition, engines, level, times, listed, first_found, last_updated, origin "
          "FROM keywords ORDER BY keyword_gbk"}) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QString::fromLatin1(sql))) << query.lastError().text().toStdString();
        while (query.next()) {
            QStringList cells;
            for (int c = 0; c < query.record().count(); ++c) {
                const QVariant value = query.value(c);
                if (value.isNull())
                    cells << QStringLiteral("-");
                else if (value.typeId() == QMetaType::QByteArray)
                    cells << QString::fromLatin1(value.toByteArray().toHex());
                else
                    cells << value.toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A port of 127.0.0.1 on which nothing listens: one the system just gave out and took back.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    close(fd);
    return bound ? ntohs(address.sin_port) : 1;
}

QStringList DumpFile(const QString &path)
{
    const QString name = QStringLiteral("vornix-copy-file");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        rows = Dump(db);
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

class LibraryCopyServer : public ThrowawayServer
{
protected:
    void SetUp() override
    {
        ThrowawayServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase db = LibraryConnection(kConnection, *ReadLibraryLocation(Address()).location);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Each case starts from an empty database and an empty data folder.
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("DROP SCHEMA public CASCADE")) &&
                    query.exec(QStringLiteral("CREATE SCHEMA public")))
            << query.lastError().text().toStdString();
        QFile::remove(LocalLibraryPath());
    }

    void TearDown() override { QSqlDatabase::removeDatabase(kConnection); }

    static QSqlDatabase Server() { return QSqlDatabase::database(kConnection); }

    QTemporaryDir m_dir;
};

// Runs copied to the server and back come back as they were, merged rows included, a run of
// more records than one statement inserts too; each copy made twice adds nothing.
TEST_F(LibraryCopyServer, FileToServerAndBackKeepsEverything)
{
    const QString file = m_dir.filePath(QStringLiteral("library.sqlite"));
    // Two statements' worth and a few more, some keywords twice.
    const int large = 2 * BatchedInsert::kRowsPerStatement + 3;
    {
        LibraryWriter writer(file);
        Kept(writer, Started("手机"),
             {Found(Engine::Baidu, 1, "手机壳", 800, 40),
              Found(Engine::Baidu, 2, "手机膜", 300, std::nullopt, RecordStatus::Skipped)});
        Kept(writer, Started("手机", {Engine::Sogou}),
             {Found(Engine::Sogou, 1, "手机壳", 0, 70), Found(Engine::Sogou, 1, "手机支架", 5, 1)});
        std::vector<ResultRecord> many;
        for (int i = 0; i < large; ++i)
            many.push_back(Found(Engine::Baidu, 1 + i % 2,
                                 ("耳机" + std::to_string(i % (large - 10))).c_str(), i, i % 7));
        Kept(writer, Started("耳机"), many);
    }
    const LibraryCopyResult up = CopyLibrary(file, Address());
    EXPECT_FALSE(up.problem) << up.problem.value_or(QString()).toStdString();
    EXPECT_EQ(up.runsCopied, 3);
    EXPECT_EQ(up.recordsCopied, 4 + large);
    EXPECT_EQ(CopyLibrary(file, Address()).runsPresent, 3);

    const QStringList original = DumpFile(file);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(Dump(Server()), original);

    const QString back = m_dir.filePath(QStringLiteral("back.sqlite"));
    const LibraryCopyResult down = CopyLibrary(Address(), back);
    EXPECT_FALSE(down.problem) << down.problem.value_or(QString()).toStdString();
    EXPECT_EQ(down.runsCopied, 3);
    EXPECT_EQ(CopyLibrary(Address(), back).runsCopied, 0);
    EXPECT_EQ(DumpFile(back), original);
}

// A server that cannot be reached when the writer starts costs no run: it goes into the local
// library, the writer says so once, and a copy brings it over once the server is there.
TEST_F(LibraryCopyServer, UnreachableServerKeepsTheRunLocallyForTheCopy)
{
    const QString away = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
                             .arg(qEnvironmentVariable("PGUSER"), QString::number(ClosedPort()),
                                  qEnvironmentVariable("PGDATABASE"));
    QStringList said;
    {
        LibraryWriter writer(away);
        QObject::connect(&writer, &LibraryWriter::ProblemFound,
                         [&said](const QString &text) { said << text; });
        Kept(
            writer, Started("手机"),
            {Found(Engine::Baidu, 1, "手机壳", 800, 40), Found(Engine::Baidu, 1, "手机膜", 90, 3)});
        Kept(writer, Started("电脑"), {Found(Engine::Baidu, 1, "电脑包", 70, 2)});
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("词库服务器无法连接")))
        << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QDir::toNativeSeparators(LocalLibraryPath())));
    EXPECT_TRUE(said.first().contains(QStringLiteral("--library-copy")));
    EXPECT_EQ(RawFile(LocalLibraryPath())
                  .Rows(QStringLiteral("SELECT count(DISTINCT run), count(*) FROM records")),
              QStringList{QStringLiteral("2|3")});

    const LibraryCopyResult copied = CopyLibrary(LocalLibraryPath(), Address());
    EXPECT_FALSE(copied.problem) << copied.problem.value_or(QString()).toStdString();
    EXPECT_EQ(copied.runsCopied, 2);
    EXPECT_EQ(copied.recordsCopied, 3);
    const LibraryCopyResult again = CopyLibrary(LocalLibraryPath(), Address());
    EXPECT_EQ(again.runsCopied, 0);
    EXPECT_EQ(again.runsPresent, 2);
    QSqlQuery query(Server());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM records")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 3);
}

// The server going away during a run costs none of it: the rest of the run goes into the local
// library as a run of its own, said once, and a copy brings it over; copying twice adds nothing.
TEST_F(LibraryCopyServer, ServerLostMidRunKeepsTheRestLocally)
{
    QStringList said;
    {
        LibraryWriter writer(Address());
        QObject::connect(&writer, &LibraryWriter::ProblemFound,
                         [&said](const QString &text) { said << text; });
        const RunId run = writer.BeginRun(Started("手机"));
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 800, 40));
        writer.Flush();
        // The server ends the writer's connection, the one that holds its session's lock, as a
        // restart or a cut network would.
        EXPECT_EQ(RawFile(Address()).Rows(
                      QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_locks "
                                     "WHERE locktype = 'advisory'")),
                  QStringList{QStringLiteral("1")});
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机膜", 90, 3));
        writer.AddRecord(run, Found(Engine::Baidu, 2, "手机膜防窥", 20, 1));
        writer.EndRun(run, RunOutcome::Completed, {3, 0, 0, 6});
        writer.Flush();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("与词库服务器的连接中断")))
        << said.first().toStdString();
    EXPECT_EQ(RawFile(LocalLibraryPath())
                  .Rows(QStringLiteral("SELECT r.seed, r.outcome, count(x.id) FROM runs r "
                                       "JOIN records x ON x.run = r.id GROUP BY r.id")),
              QStringList{QStringLiteral("手机|completed|2")});

    const LibraryCopyResult copied = CopyLibrary(LocalLibraryPath(), Address());
    EXPECT_FALSE(copied.problem) << copied.problem.value_or(QString()).toStdString();
    EXPECT_EQ(copied.runsCopied, 1);
    EXPECT_EQ(copied.recordsCopied, 2);
    EXPECT_EQ(CopyLibrary(LocalLibraryPath(), Address()).runsCopied, 0);
    // Every record of the run is on the server now, in two runs: what it kept before the cut,
    // and the rest.
    RawFile server(Address());
    EXPECT_EQ(server.Rows(QStringLiteral("SELECT count(DISTINCT run), count(*) FROM records")),
              QStringList{QStringLiteral("2|3")});
    EXPECT_EQ(server.Rows(QStringLiteral("SELECT count(*), sum(times) FROM keywords")),
              QStringList{QStringLiteral("3|3")});
}

// A library that other programs' reads hold back from its upgrade costs no run either: it goes
// into the local library, said once, and a copy brings it over once the reads have ended.
TEST_F(LibraryCopyServer, UpgradeHeldBackKeepsTheRunLocally)
{
    LibraryWriter(Address()).Flush();
    RawFile reading(Address());
    ASSERT_TRUE(reading.Exec(QStringLiteral("UPDATE library_version SET version = 5")));
    ASSERT_TRUE(reading.Exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(reading.Exec(QStringLiteral("SELECT count(*) FROM keywords")));
    QStringList said;
    {
        LibraryWriter writer(Address());
        QObject::connect(&writer, &LibraryWriter::ProblemFound,
                         [&said](const QString &text) { said << text; });
        Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 800, 40)});
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("暂不能升级"))) << said.first().toStdString();
    EXPECT_EQ(RawFile(LocalLibraryPath()).Rows(QStringLiteral("SELECT count(*) FROM records")),
              QStringList{QStringLiteral("1")});

    ASSERT_TRUE(reading.Exec(QStringLiteral("COMMIT")));
    const LibraryCopyResult copied = CopyLibrary(LocalLibraryPath(), Address());
    EXPECT_FALSE(copied.problem) << copied.problem.value_or(QString()).toStdString();
    EXPECT_EQ(copied.recordsCopied, 1);
}

// What a writer of `library` said while `write` used it, and in `reached` whether it all went
// into that library.
QStringList Saying(const QString &library, bool &reached,
                   const std::function<void(LibraryWriter &)> &write)
{
    QStringList said;
    LibraryWriter writer(library);
    QObject::connect(&writer, &LibraryWriter::ProblemFound,
                     [&said](const QString &text) { said << text; });
    write(writer);
    writer.Flush();
    reached = writer.ReachedLibrary();
    QCoreApplication::processEvents();
    return said;
}

// One sentence that the library refused the writing, naming `why` and the local library the
// runs went to instead.
void ExpectKeptLocally(const QStringList &said, const QString &why)
{
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().startsWith(kLibraryCannotWrite)) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(why)) << said.first().toStdString();
    EXPECT_TRUE(said.first().contains(QDir::toNativeSeparators(LocalLibraryPath())));
}

struct RoleCase
{
    const char *grants;  // on the library's tables
    const char *cannotWrite;  // what the writer says is missing, "" when nothing
    const char *cannotDelete;
};

// A library this user may not write costs no run: the writer finds so before it writes
// anything, keeps the runs in the local library and says once why and where; a copy by one who
// may brings them over. The window's view of the library reads as any, and says what is missing
// for writing and for deleting runs.
TEST_F(LibraryCopyServer, RefusedWritingKeepsTheRunsLocally)
{
    const RoleCase cases[] = {
        {"SELECT", "runs INSERT, UPDATE; records INSERT, UPDATE; keywords INSERT, UPDATE",
         "runs INSERT, UPDATE, DELETE; records INSERT, UPDATE, DELETE; "
         "keywords INSERT, UPDATE, DELETE"},
        {"SELECT, INSERT", "runs UPDATE; records UPDATE; keywords UPDATE",
         "runs UPDATE, DELETE; records UPDATE, DELETE; keywords UPDATE, DELETE"},
        {"SELECT, INSERT, UPDATE", "", "runs DELETE; records DELETE; keywords DELETE"},
    };
    LibraryWriter(Address()).Flush();
    const QString role = QStringLiteral("vornix_member");
    const QString address = ThrowawayAddressAs(role);
    RawFile owner(Address());
    for (const RoleCase &c : cases) {
        SCOPED_TRACE(c.grants);
        QFile::remove(LocalLibraryPath());
        ASSERT_EQ(RunOnThrowaway(RoleStatements(role, QString::fromUtf8(c.grants))), QString());
        bool reached = false;
        const QStringList said = Saying(address, reached, [](LibraryWriter &writer) {
            Kept(writer, Started("手机"),
                 {Found(Engine::Baidu, 1, "手机壳", 800, 40),
                  Found(Engine::Baidu, 1, "手机膜", 90, 3)});
        });
        const QString cannotWrite = QString::fromUtf8(c.cannotWrite);
        const int runsHere = cannotWrite.isEmpty() ? 1 : 0;
        EXPECT_EQ(reached, cannotWrite.isEmpty());
        EXPECT_EQ(owner.Rows(QStringLiteral("SELECT count(*) FROM runs")),
                  QStringList{QString::number(runsHere)});
        if (!cannotWrite.isEmpty()) {
            ExpectKeptLocally(said, cannotWrite);
            EXPECT_EQ(RawFile(LocalLibraryPath())
                          .Rows(QStringLiteral("SELECT r.seed, r.outcome, count(x.id) FROM runs "
                                               "r JOIN records x ON x.run = r.id GROUP BY r.id")),
                      QStringList{QStringLiteral("手机|completed|2")});
        } else {
            EXPECT_EQ(said, QStringList());
            EXPECT_FALSE(QFileInfo::exists(LocalLibraryPath()));
        }

        const LibraryView view(address);
        EXPECT_TRUE(view.Usable()) << view.Problem().value_or(QString()).toStdString();
        EXPECT_EQ(view.Runs().size(), std::size_t(runsHere));
        const auto missing = [](const char *privileges) {
            return *privileges
                ? std::optional(kLibraryMissingRights.arg(QStringLiteral("vornix_member"),
                                                          QString::fromUtf8(privileges)))
                : std::nullopt;
        };
        EXPECT_EQ(view.MissingRights(LibraryNeed::Write), missing(c.cannotWrite));
        EXPECT_EQ(view.MissingRights(LibraryNeed::Delete), missing(c.cannotDelete));

        if (!cannotWrite.isEmpty()) {
            // A copy by the role itself is refused before it copies anything.
            const LibraryCopyResult refused = CopyLibrary(LocalLibraryPath(), address);
            EXPECT_EQ(refused.problem, CannotWriteLibrary(*missing(c.cannotWrite)));
            EXPECT_EQ(refused.runsCopied, 0);
            const LibraryCopyResult copied = CopyLibrary(LocalLibraryPath(), Address());
            EXPECT_FALSE(copied.problem) << copied.problem.value_or(QString()).toStdString();
            EXPECT_EQ(copied.recordsCopied, 2);
        }
        owner.Exec(QStringLiteral("DELETE FROM records"));
        owner.Exec(QStringLiteral("DELETE FROM runs"));
        owner.Exec(QStringLiteral("DELETE FROM keywords"));
    }
}

// Tables that need an upgrade which only their owner may make cost no run of another role: it
// goes into the local library, said once with the server's reason, until the owner has run.
TEST_F(LibraryCopyServer, UpgradeByAnotherThanTheOwnerKeepsTheRunLocally)
{
    LibraryWriter(Address()).Flush();
    const QString role = QStringLiteral("vornix_member");
    ASSERT_EQ(RunOnThrowaway(RoleStatements(role, QStringLiteral("ALL")) +
                             QStringList{QStringLiteral("UPDATE library_version SET version = 5")}),
              QString());
    bool reached = true;
    const QStringList said = Saying(ThrowawayAddressAs(role), reached, [](LibraryWriter &writer) {
        Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 800, 40)});
    });
    EXPECT_FALSE(reached);
    ExpectKeptLocally(said,
                      kLibraryUpgradeByOwner.arg(QString::number(kLibraryVersion),
                                                 qEnvironmentVariable("PGUSER")));
    EXPECT_EQ(RawFile(LocalLibraryPath()).Rows(QStringLiteral("SELECT count(*) FROM records")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(RawFile(Address()).Rows(QStringLiteral("SELECT version FROM library_version")),
              QStringList{QStringLiteral("5")});
}

// A write that a constraint of the server refuses goes where an outage's goes: the rest of the
// run is begun again in the local library, said once with the server's reason.
TEST_F(LibraryCopyServer, WriteRefusedByAConstraintKeepsTheRestLocally)
{
    LibraryWriter(Address()).Flush();
    RawFile owner(Address());
    ASSERT_TRUE(owner.Exec(QStringLiteral(
        "ALTER TABLE records ADD CONSTRAINT no_bad_words CHECK (keyword <> '坏词')")));
    bool reached = true;
    const QStringList said = Saying(Address(), reached, [](LibraryWriter &writer) {
        const RunId run = writer.BeginRun(Started("手机"));
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 800, 40));
        writer.Flush();
        writer.AddRecord(run, Found(Engine::Baidu, 1, "坏词", 90, 3));
        writer.EndRun(run, RunOutcome::Completed, {2, 0, 0, 4});
    });
    EXPECT_FALSE(reached);
    ExpectKeptLocally(said, QStringLiteral("no_bad_words"));
    EXPECT_EQ(RawFile(LocalLibraryPath())
                  .Rows(QStringLiteral("SELECT r.seed, r.outcome, x.keyword FROM runs r "
                                       "JOIN records x ON x.run = r.id")),
              QStringList{QStringLiteral("手机|completed|坏词")});
    EXPECT_EQ(owner.Rows(QStringLiteral("SELECT count(*) FROM records")),
              QStringList{QStringLiteral("1")});
}

// A run whose program lost the server midway shows on the server, once the next writer marks it
// interrupted, the counts of the records it kept there, not none.
TEST_F(LibraryCopyServer, RunCutOffShowsTheCountsOfItsRecords)
{
    {
        LibraryWriter writer(Address());
        const RunId run = writer.BeginRun(Started("手机"));
        ResultRecord failed =
            Found(Engine::Baidu, 1, "手机套", 0, std::nullopt, RecordStatus::Skipped);
        failed.cause = FailureCause{FailureKind::TimedOut, 0, "127.0.0.1", {}};
        ResultRecord failedPage = failed;
        failedPage.keyword = "page";
        failedPage.failedLookup = Lookup::Page;
        for (const ResultRecord &record :
             {Found(Engine::Baidu, 1, "手机壳", 800, 40), Found(Engine::Baidu, 1, "手机膜", 900, 3),
              Found(Engine::Baidu, 1, "手机链", 9, 1, RecordStatus::Filtered), failed, failedPage})
            writer.AddRecord(run, record);
        writer.Flush();
        EXPECT_EQ(RawFile(Address()).Rows(
                      QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_locks "
                                     "WHERE locktype = 'advisory'")),
                  QStringList{QStringLiteral("1")});
    }
    LibraryWriter(Address()).Flush();
    EXPECT_EQ(RawFile(Address()).Rows(
                  QStringLiteral("SELECT outcome, listed, filtered, skipped FROM runs")),
              QStringList{QStringLiteral("interrupted|2|1|1")});
}

// A password in the address is refused as it is, never a reason to keep the run locally.
TEST_F(LibraryCopyServer, AddressWithPasswordIsNoReasonToFallBack)
{
    QStringList said;
    {
        LibraryWriter writer(QStringLiteral("postgresql://user:secret@127.0.0.1:1/library"));
        QObject::connect(&writer, &LibraryWriter::ProblemFound,
                         [&said](const QString &text) { said << text; });
        Kept(writer, Started("手机"), {Found(Engine::Baidu, 1, "手机壳", 800, 40)});
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("含有密码")));
    EXPECT_FALSE(said.first().contains(QStringLiteral("secret")));
    EXPECT_FALSE(QFileInfo::exists(LocalLibraryPath()));
}

}  // namespace

int main(int argc, char *argv[])
{
    // The data folder of the program under test: a temporary one.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornix-test"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
