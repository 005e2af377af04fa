#include "ServerLibrary.h"

#include <QSqlError>
#include <QSqlQuery>

#include "library/LibraryFile.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"

namespace {

// The version the database keeps, 0 before the library's tables are there; false when it cannot
// be read.
bool ReadVersion(QSqlQuery &query, int &version)
{
    if (!query.exec(QStringLiteral("SELECT to_regclass('") + kServerVersionTable +
                    QStringLiteral("') IS NOT NULL")) ||
        !query.next())
        return false;
    version = 0;
    if (!query.value(0).toBool())
        return true;
    if (!query.exec(QStringLiteral("SELECT version FROM ") + kServerVersionTable) || !query.next())
        return false;
    version = query.value(0).toInt();
    return true;
}

std::optional<QString> Prepare(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Held to the end of the transaction: a second program waits here, then finds the tables made.
    if (!query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vornix library'))")))
        return query.lastError().text();
    int version = 0;
    if (!ReadVersion(query, version))
        return query.lastError().text();
    if (version > kLibraryVersion)
        return kLibraryFromNewerVersion;
    // An upgrade changes tables that other programs may be reading (a window holds its reads
    // open while its list is shown): it waits for them a while, then leaves the library as it was
    // for now, rather than hold up every program behind it.
    const bool upgrade = version > 0 && version < kLibraryVersion;
    if (upgrade &&
        !query.exec(QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(kUpgradeWaitSeconds)))
        return query.lastError().text();
    // Only the tables' owner may change them: a user who is not is told whom to ask.
    QString owner;
    if (upgrade &&
        query.exec(QStringLiteral("SELECT tableowner FROM pg_tables WHERE schemaname "
                                  "= current_schema() AND tablename = 'runs'")) &&
        query.next())
        owner = query.value(0).toString();
    query.finish();
    if (const QSqlError error = MigrateLibrary(db, version); error.isValid()) {
        if (error.nativeErrorCode() == QStringLiteral("55P03"))
            return kLibraryUpgradeWaits;
        if (error.nativeErrorCode() == QStringLiteral("42501") && !owner.isEmpty())
            return kLibraryUpgradeByOwner.arg(QString::number(kLibraryVersion), owner);
        return error.text();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> PrepareServerLibrary(QSqlDatabase &db)
{
    if (!db.transaction())
        return CannotWriteLibrary(db.lastError().text());
    if (const std::optional<QString> problem = Prepare(db)) {
        db.rollback();
        return CannotWriteLibrary(*problem);
    }
    if (!db.commit())
        return CannotWriteLibrary(db.lastError().text());
    return std::nullopt;
}
