#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "library/SqliteAggregates.h"

namespace {

// Each group's answer of the aggregates, as SQLite quotes it, over records (found, id, value):
// ties on the time go by id, NULL values are passed over, and a group of NULLs gives NULL.
TEST(SqliteAggregates, PickByTimeThenIdAndOrBits)
{
#ifndef VORNIX_DIRECT_SQL
    GTEST_SKIP() << "built without VORNIX_DIRECT_SQL: the statements build sortable texts";
#endif
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        const std::optional<QSqlError> error = AddSqliteAggregates(db);
        ASSERT_FALSE(error) << error->text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE r(g TEXT, found INTEGER, id INTEGER, value, bits INTEGER)")));
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO r VALUES "
            // The latest time wins over a higher id; a later NULL is passed over.
            "('times', 20, 1, 200, 1), ('times', 10, 9, 100, 2), ('times', 30, 2, NULL, NULL), "
            // One time: the id decides; texts and bytes keep their type.
            "('ties', 5, 3, 'first', 2), ('ties', 5, 4, x'b0a1', 2), "
            "('nulls', 1, 1, NULL, NULL), ('nulls', 2, 2, NULL, NULL), "
            "('one', 7, 7, 0, 0)")));
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT g, quote(latest_value(found, id, value)), "
                           "quote(earliest_value(found, id, value)), quote(bit_or(bits)) "
                           "FROM r GROUP BY g ORDER BY g")));
        QStringList answers;
        while (query.next()) {
            answers << QStringList{query.value(0).toString(), query.value(1).toString(),
                                   query.value(2).toString(), query.value(3).toString()}
                           .join(QLatin1Char(' '));
        }
        EXPECT_EQ(answers,
                  (QStringList{
                      QStringLiteral("nulls NULL NULL NULL"),
                      QStringLiteral("one 0 0 0"),
                      QStringLiteral("ties X'B0A1' 'first' 2"),
                      QStringLiteral("times 200 100 3"),
                  }));
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
