/*
 * Asks a PostgreSQL server which privileges the logged-in user lacks on the library's tables, and
 * joins the answer into one text. A single query does the checking and gives a row only for a
 * table that lacks something, so no rows means nothing to report.
 */
#include "LibraryRights.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "library/LibraryTexts.h"
#include "library/SqlDialect.h"

namespace {

// Each table with the privileges it lacks, "runs INSERT, UPDATE", for the tables there.
const QString kMissingSql = QStringLiteral(
    "SELECT t.name || ' ' || string_agg(p.privilege, ', ' ORDER BY p.position), current_user "
    "FROM (VALUES ('runs', 1), ('records', 2), ('keywords', 3)) AS t(name, position) "
    "CROSS JOIN (VALUES ('SELECT', 1), ('INSERT', 2), ('UPDATE', 3), ('DELETE', 4)) "
    "AS p(privilege, position) "
    "WHERE p.position <= :most AND to_regclass(t.name) IS NOT NULL "
    "AND NOT has_table_privilege(t.name, p.privilege) "
    "GROUP BY t.name, t.position ORDER BY t.position");

}  // namespace

std::optional<QString> MissingRights(QSqlDatabase &db, LibraryNeed need)
{
    if (DialectOf(db) != SqlDialect::PostgreSql)
        return std::nullopt;
    QSqlQuery query(db);
    // A check that fails is a reason too: its SQL error comes back in place of a list of
    // privileges.
    if (!query.prepare(kMissingSql))
        return query.lastError().text();
    // The query numbers DELETE 4, so 3 leaves it untested.
    query.bindValue(QStringLiteral(":most"), need == LibraryNeed::Delete ? 4 : 3);
    if (!query.exec())
        return query.lastError().text();
    QStringList missing;
    QString user;
    while (query.next()) {
        missing << query.value(0).toString();
        user = query.value(1).toString();
    }
    if (missing.isEmpty())
        return std::nullopt;
    return kLibraryMissingRights.arg(user, missing.join(QStringLiteral("; ")));
}
