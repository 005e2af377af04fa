#include "LibraryLocation.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "library/LibraryTexts.h"

namespace {

const QString kSchemes[] = {QStringLiteral("postgresql://"), QStringLiteral("postgres://")};

bool IsAddress(const QString &text)
{
    return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&text](const QString &scheme) {
        return text.startsWith(scheme, Qt::CaseInsensitive);
    });
}

// Parameters that would take the place of what the address shows (the host, port, user and
// database), or make libpq read them from elsewhere: refused, so that an address connects where
// it says. Secrets never go into an address, which is kept in the settings and shown.
const QString kNamingParameters[] = {
    QStringLiteral("host"),    QStringLiteral("hostaddr"),    QStringLiteral("port"),
    QStringLiteral("user"),    QStringLiteral("dbname"),      QStringLiteral("passfile"),
    QStringLiteral("service"), QStringLiteral("servicefile"),
};
const QString kSecretParameters[] = {QStringLiteral("password"), QStringLiteral("sslpassword")};

bool Among(const QString &name, const auto &names)
{
    return std::any_of(std::begin(names), std::end(names), [&name](const QString &known) {
        return name.trimmed().compare(known, Qt::CaseInsensitive) == 0;
    });
}

// Why the address may not be used for what it holds, looked for in the text itself, so that an
// address that is also malformed is refused for it and its sentence never quotes a value.
std::optional<QString> RefusedPart(const QString &text)
{
    const qsizetype start = text.indexOf(QStringLiteral("://")) + 3;
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const qsizetype end = text.indexOf(authorityEnd, start);
    const QString authority = text.mid(start, end < 0 ? -1 : end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return kLibraryAddressWithPassword;
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    if (query < 0)
        return std::nullopt;
    const auto items = QUrlQuery(text.mid(query + 1)).queryItems(QUrl::FullyDecoded);
    // A secret first: it is the worse of the two to keep.
    for (const auto &[name, value] : items) {
        if (Among(name, kSecretParameters))
            return name.trimmed().compare(kSecretParameters[0], Qt::CaseInsensitive) == 0
                ? kLibraryAddressWithPassword
                : kLibraryAddressWithSecret.arg(name.trimmed().toLower());
    }
    for (const auto &[name, value] : items) {
        if (Among(name, kNamingParameters))
            return kLibraryAddressOverridden.arg(name.trimmed().toLower());
    }
    return std::nullopt;
}

// Qt hands the parameters to libpq unquoted, so a value holding a separator would spill into
// the next parameter.
bool UsableParameter(const QString &name, const QString &value)
{
    static const QRegularExpression kName(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression kSeparator(QStringLiteral("[\\s;'\\\\]"));
    return kName.match(name).hasMatch() && !value.isEmpty() && !value.contains(kSeparator);
}

std::optional<LibraryLocation> ReadAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.hasFragment())
        return std::nullopt;
    LibraryLocation location;
    location.kind = LibraryLocation::Kind::Server;
    location.host = url.host(QUrl::FullyDecoded);
    if (url.port() >= 0)
        location.port = url.port();
    location.user = url.userName(QUrl::FullyDecoded);
    // Drops the leading slash: "/keywords" gives "keywords", and an address without a path gives
    // an empty name. A slash left after decoding, even one written as %2F, makes the address
    // unreadable.
    location.database = url.path(QUrl::FullyDecoded).mid(1);
    if (location.database.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!UsableParameter(name, value))
            return std::nullopt;
        location.parameters.emplace_back(name, value);
    }
    return location;
}

}  // namespace

QString LibraryLocation::Display() const
{
    if (kind == Kind::File)
        return QDir::toNativeSeparators(path);
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user, QUrl::DecodedMode);
    // Present even when empty ("postgresql:///keywords"): libpq's host then.
    url.setHost(host.isEmpty() ? QStringLiteral("") : host, QUrl::DecodedMode);
    // QUrl takes -1 as no port, the same value that ReadAddress leaves out of the location.
    url.setPort(port.value_or(-1));
    url.setPath(QLatin1Char('/') + database, QUrl::DecodedMode);
    if (!parameters.empty()) {
        QUrlQuery query;
        for (const auto &[name, value] : parameters)
            query.addQueryItem(name, value);
        url.setQuery(query);
    }
    return url.toDisplayString();
}

LocationReading ReadLibraryLocation(const QString &text)
{
    if (!IsAddress(text)) {
        LibraryLocation file;
        file.path = text;
        return {std::move(file), std::nullopt};
    }
    if (std::optional<QString> refused = RefusedPart(text))
        return {std::nullopt, std::move(refused)};
    if (auto location = ReadAddress(text))
        return {std::move(location), std::nullopt};
    return {std::nullopt, kLibraryAddressUnreadable};
}
