/*
 * Sorts the text that names a library into a file path or the parts of a server address, and puts
 * such parts together again for the user. Reading goes in a fixed order: the scheme decides
 * between file and server, the raw text is searched for a password, and only then is the address
 * parsed. Both refusals are fixed sentences that quote nothing of the text.
 */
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

// Looked for in the text itself, so that an address that is also malformed is refused for its
// password and its sentence never quotes it.
bool HoldsPassword(const QString &text)
{
    // Relies on IsAddress having found a scheme: without "://" indexOf gives -1 and the search
    // would start at 2.
    const qsizetype start = text.indexOf(QStringLiteral("://")) + 3;
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const qsizetype end = text.indexOf(authorityEnd, start);
    const QString authority = text.mid(start, end < 0 ? -1 : end - start);
    // A colon counts only before the last @: "u:x@db" holds a password, while in "u@db:5432" it
    // merely starts the port.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return true;
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    if (query < 0)
        return false;
    // Names are compared decoded, so "pass%77ord" is caught as well.
    for (const auto &[name, value] : QUrlQuery(text.mid(query + 1)).queryItems(QUrl::FullyDecoded))
        if (name.trimmed().compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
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
    // Text without either scheme is taken as a path unchanged, even when empty; nothing here looks
    // at the disk.
    if (!IsAddress(text)) {
        LibraryLocation file;
        file.path = text;
        return {std::move(file), std::nullopt};
    }
    if (HoldsPassword(text))
        return {std::nullopt, kLibraryAddressWithPassword};
    if (auto location = ReadAddress(text))
        return {std::move(location), std::nullopt};
    return {std::nullopt, kLibraryAddressUnreadable};
}
