/*
 * Checks SqliteStatement against a real SQLite file, with Qt's own driver as the yardstick. The
 * fixture opens a connection on a table with one INTEGER column. The first test stores each value
 * both ways and compares what SQLite kept; the second reads single rows and looks at the errors
 * for a bad statement and a broken constraint.
 */
#include <limits>

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "library/SqliteStatement.h"

namespace {

class SqliteStatementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("values.sqlite")));
        ASSERT_TRUE(m_db.open());
        ASSERT_TRUE(
            QSqlQuery(m_db).exec(QStringLiteral("CREATE TABLE v(how TEXT, value INTEGER)")));
    }

    void TearDown() override
    {
        m_db.close();
        // The member must let go of the connection before removeDatabase, which otherwise finds it
        // still in use and warns.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    // The type and literal that SQLite keeps for the value stored `how`, in an integer column as
    // most of the library's are.
    QString Stored(const QString &how)
    {
        // typeof tells apart what a converted value would hide, and quote keeps text, blobs and
        // NULL distinct. The column's integer affinity acts first: the text "12" comes back as
        // "integer 12". Without a matching row the answer is "none".
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT typeof(value) || ' ' || quote(value) FROM v "
                                     "WHERE how = :how"));
        query.bindValue(QStringLiteral(":how"), how);
        return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("none");
    }

    QTemporaryDir m_dir;
    const QString m_name = QUuid::createUuid().toString();
    QSqlDatabase m_db;
};

// The writer's values go in as Qt's driver would put them, nulls of every kind included.
TEST_F(SqliteStatementTest, StoresValuesAsQtsDriverDoes)
{
    const QString insert = QStringLiteral("INSERT INTO v(how, value) VALUES(:how, :value)");
    SqliteStatement direct(m_db, insert);
    ASSERT_FALSE(direct.Problem());
    QSqlQuery throughQt(m_db);
    ASSERT_TRUE(throughQt.prepare(insert));
    // Untyped and typed nulls stand beside empty values, since a null QString and an empty one may
    // be bound differently. The blob gives its length because it holds a zero byte, and
    // 4'000'000'000U is beyond a signed 32-bit integer.
    const QVariant values[] = {
        QVariant(),
        QVariant(QMetaType::fromType<int>()),
        QVariant(QMetaType::fromType<QString>()),
        QString(),
        QStringLiteral(""),
        QStringLiteral("手机 > 手机壳"),
        QByteArray(),
        QByteArray("\xca\xd6\x00\xbb", 4),
        -7,
        4'000'000'000U,
        qint64(1) << 62,
        qulonglong(1797585365017),
        QStringLiteral("12"),
        1.5,
        true,
    };
    for (const QVariant &value : values) {
        // The " null" suffix separates values that print alike, such as QString() and an empty
        // QString.
        const QString name = QString::fromLatin1(value.typeName()) + QLatin1Char(' ') +
            value.toString() + (value.isNull() ? QStringLiteral(" null") : QString());
        ASSERT_FALSE(direct.Run({QStringLiteral("direct"), value})) << name.toStdString();
        // Positions follow the placeholders' order in the statement: 0 is :how, 1 is :value.
        throughQt.bindValue(0, QStringLiteral("qt"));
        throughQt.bindValue(1, value);
        ASSERT_TRUE(throughQt.exec()) << name.toStdString();
        EXPECT_EQ(Stored(QStringLiteral("direct")), Stored(QStringLiteral("qt")))
            << name.toStdString();
        // Stored looks rows up by `how` alone, so the rows of one value must go before the next.
        // The emptied table also lets the last check expect "none".
        ASSERT_TRUE(QSqlQuery(m_db).exec(QStringLiteral("DELETE FROM v")));
    }
    // A value it does not know is refused, never stored as something else.
    EXPECT_TRUE(direct.Run({QStringLiteral("direct"), QVariant::fromValue(QUuid())}));
    // SQLite's integers are signed 64-bit, so 2^64 - 1 has no place in them.
    EXPECT_TRUE(direct.Run({QStringLiteral("direct"), std::numeric_limits<qulonglong>::max()}));
    EXPECT_TRUE(direct.Run({QStringLiteral("too few")}));
    EXPECT_EQ(Stored(QStringLiteral("direct")), QStringLiteral("none"));
}

TEST_F(SqliteStatementTest, ReadsTheFirstRowAndSaysWhatFails)
{
    ASSERT_TRUE(QSqlQuery(m_db).exec(QStringLiteral("INSERT INTO v VALUES('a', 5), ('b', NULL)")));
    SqliteStatement read(m_db, QStringLiteral("SELECT value FROM v WHERE how = :how"));
    bool found = false;
    ASSERT_FALSE(read.First({QStringLiteral("a")}, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(read.Integer(0), 5);
    // SQLite takes no new bindings while a statement stands on a row, so it is reset before the
    // next First.
    read.Reset();
    ASSERT_FALSE(read.First({QStringLiteral("b")}, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(read.Integer(0), std::nullopt);
    read.Reset();
    // No matching row is not an error. `found` is still true from the row before, so this also
    // shows that First sets it to false.
    ASSERT_FALSE(read.First({QStringLiteral("c")}, found));
    EXPECT_FALSE(found);

    const std::optional<QSqlError> wrong =
        SqliteStatement(m_db, QStringLiteral("SELECT value FROM nowhere")).Problem();
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->text().contains(QStringLiteral("nowhere"))) << wrong->text().toStdString();
    // The index can be made because 'a' and 'b' differ; the second 'a' then breaks it.
    ASSERT_TRUE(QSqlQuery(m_db).exec(QStringLiteral("CREATE UNIQUE INDEX v_how ON v(how)")));
    const std::optional<QSqlError> twice =
        SqliteStatement(m_db, QStringLiteral("INSERT INTO v VALUES('a', 6)")).Run({});
    ASSERT_TRUE(twice);
    // An extended result code keeps the primary code in its low byte: 2067 is 8 * 256 + 19, which
    // leaves 19.
    EXPECT_EQ(twice->nativeErrorCode().toInt() & 0xff, 19);  // a constraint, as Qt says it
}

}  // namespace
