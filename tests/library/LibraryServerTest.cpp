// The library on the throwaway server that pg_virtualenv starts (see ThrowawayServer.h).
#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "crawl/GbkText.h"
#include "library/KeywordMerge.h"
#include "library/KeywordRows.h"
#include "library/KeywordSelect.h"
#include "library/LibraryConnection.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/ServerLibrary.h"
#include "library/ServerStatement.h"
#include "library/SqlDialect.h"
#include "library/ThrowawayServerTest.h"

namespace {

// Qt keeps connections in a registry under their names. The tests share this one name, so whoever
// opens it again must first have let go of the earlier connection.
const QString kConnection = QStringLiteral("vornix-server-test");

// Base of the server tests: it adds the clean-up of the shared connection and a helper that
// reports how the server sees a connection.
class LibraryServer : public ThrowawayServer
{
protected:
    // Runs after the test body has returned, an early return through ASSERT included, so the
    // body's own QSqlDatabase handles are gone before the name is removed. Removing a name that
    // was never registered does nothing.
    void TearDown() override { QSqlDatabase::removeDatabase(kConnection); }

    // What the server says of the connection that `address` makes: user, database, where it
    // was reached and the application name; empty when it could not be made.
    static QStringList Reached(const QString &address)
    {
        // Gives either a location or a problem. Each failure in this method comes back as a list
        // of one text, which can't equal the expected list and so shows its reason in the failed
        // comparison.
        const LocationReading reading = ReadLibraryLocation(address);
        if (!reading.location)
            return {QStringLiteral("refused: ") + *reading.problem};
        QSqlDatabase db = LibraryConnection(kConnection, *reading.location);
        if (!db.open())
            return {QStringLiteral("not open: ") + db.lastError().text()};
        QSqlQuery query(db);
        // inet_server_addr() is NULL over a Unix socket, hence the 'socket' text. An address
        // without a host may be reached either way, so the test that uses one compares just the
        // first two cells, user and database.
        if (!query.exec(QStringLiteral("SELECT current_user, current_database(), "
                                       "coalesce(host(inet_server_addr()), 'socket'), "
                                       "current_setting('application_name')")) ||
            !query.next())
            return {QStringLiteral("no answer: ") + query.lastError().text()};
        return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString()};
    }
};

// The address gives what it names and libpq fills in the rest from the environment, the
// password included; its parameters reach the server.
TEST_F(LibraryServer, AddressesReachTheServerWithLibpqFillingTheRest)
{
    const QString user = qEnvironmentVariable("PGUSER");
    const QString database = qEnvironmentVariable("PGDATABASE");
    // The last expected cell is an empty text: this address names no application, and the server
    // then reports an empty application_name.
    EXPECT_EQ(Reached(Address()), QStringList({user, database, QStringLiteral("127.0.0.1"), {}}));
    EXPECT_EQ(Reached(Address(QStringLiteral("?sslmode=disable&application_name=vornix"))),
              QStringList({user, database, QStringLiteral("127.0.0.1"), QStringLiteral("vornix")}));
    // Host, port and user from PGHOST, PGPORT and PGUSER.
    EXPECT_EQ(Reached(QStringLiteral("postgres:///") + database).mid(0, 2),
              QStringList({user, database}));
}

// One address that can't be opened, with what opening must say of it.
struct OpeningCase
{
    const char *name;
    QString address;
    // The whole expected text, or empty where the problem ends in words that come from the
    // connection attempt; then just its beginning is compared.
    QString problem;
};

// Opening says in one sentence what became of the address, and never holds the password.
TEST_F(LibraryServer, OpeningSaysWhatBecameOfTheAddress)
{
    const QString reached = Address();
    const QString password = qEnvironmentVariable("PGPASSWORD");
    // The four values go in through one arg() call, which replaces all the markers in a single
    // pass, so a "%3" inside the password would not be taken for a marker.
    const QString withPassword =
        QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
            .arg(qEnvironmentVariable("PGUSER"), password, qEnvironmentVariable("PGPORT"),
                 qEnvironmentVariable("PGDATABASE"));
    // The first case must be refused for the address itself; the other two must fail on
    // connecting, one at a database that does not exist, one at a port where nothing listens.
    const OpeningCase cases[] = {
        {"password", withPassword, CannotWriteLibrary(kLibraryAddressWithPassword)},
        {"no such database", Address().append(QStringLiteral("_none")), {}},
        {"nothing listening", QStringLiteral("postgresql://127.0.0.1:1/keywords"), {}},
    };
    for (const OpeningCase &c : cases) {
        const LibraryOpening opening = OpenLibrary(kConnection, c.address);
        // OpenLibrary leaves its connection under the given name. Removing it before the checks
        // lets the next case start afresh, and holds even if an ASSERT ends the test here.
        QSqlDatabase::removeDatabase(kConnection);
        EXPECT_FALSE(opening.usable) << c.name;
        ASSERT_TRUE(opening.problem) << c.name;
        if (c.problem.isEmpty()) {
            // The address is readable in these cases, since only the connecting fails, so the
            // location can be dereferenced. The second argument is left empty below to cut the
            // expected text off where the reason would begin.
            const QString display = ReadLibraryLocation(c.address).location->Display();
            EXPECT_TRUE(opening.problem->startsWith(
                CannotWriteLibrary(kLibraryServerUnreachable.arg(display, QString()))))
                << c.name << ": " << opening.problem->toStdString();
        } else {
            EXPECT_EQ(*opening.problem, c.problem) << c.name;
        }
        // Checked for the addresses without a password too, since libpq takes it from the
        // environment there and its messages end up in the problem.
        EXPECT_FALSE(opening.problem->contains(password)) << c.name;
        // The view opens the address by itself and must come to the very same text as OpenLibrary
        // did.
        const LibraryView view(c.address);
        EXPECT_EQ(view.Problem(), opening.problem) << c.name;
    }
    // The password given to libpq, but not the right one: refused, and not repeated either.
    const QString wrong = QStringLiteral("not-") + password;
    // libpq reads PGPASSWORD from the process environment while connecting, so the wrong value has
    // to be set before opening.
    qputenv("PGPASSWORD", wrong.toUtf8());
    const LibraryOpening refused = OpenLibrary(kConnection, reached);
    // Put back before the first check: an ASSERT that returned earlier would leave the wrong
    // password to every later test in this process.
    qputenv("PGPASSWORD", password.toUtf8());
    QSqlDatabase::removeDatabase(kConnection);
    EXPECT_FALSE(refused.usable);
    ASSERT_TRUE(refused.problem);
    EXPECT_TRUE(refused.problem->startsWith(CannotWriteLibrary(kLibraryServerUnreachable.arg(
        ReadLibraryLocation(reached).location->Display(), QString()))))
        << refused.problem->toStdString();
    EXPECT_FALSE(refused.problem->contains(wrong));
}

// The answers of `sql`, one column, sorted: the engines order text by different collations.
QStringList Sorted(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    // A failed query yields its error as the single row, so that a comparison fails with the
    // reason instead of with an empty list.
    if (!query.exec(sql))
        return {QStringLiteral("failed: ") + query.lastError().text()};
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString();
    // QString compares by code units, whatever the collation of the database, so equal sets of
    // rows from SQLite and PostgreSQL become equal lists.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every table's and view's columns as "table.column", then the indexes the library makes itself.
QStringList FileCatalogue(QSqlDatabase db)
{
    return Sorted(
               db,
               QStringLiteral("SELECT m.name || '.' || c.name FROM sqlite_master m, "
                              "pragma_table_xinfo(m.name) c WHERE m.type IN ('table', 'view')")) +
        Sorted(db,
               QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                              "AND sql IS NOT NULL"));
}

// The server's counterpart of FileCatalogue, in the same form so that the two lists can be
// compared directly. The version table is left out, since the file's catalogue has no such table.
QStringList ServerCatalogue(QSqlDatabase db)
{
    // information_schema.columns covers views as well as tables. An index that backs a primary key
    // or unique constraint bears the constraint's name, so the pg_constraint condition leaves the
    // indexes made by CREATE INDEX.
    return Sorted(db,
                  QStringLiteral("SELECT table_name || '.' || column_name "
                                 "FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name <> '") +
                      kServerVersionTable + QStringLiteral("'")) +
        Sorted(db,
               QStringLiteral("SELECT indexname FROM pg_indexes "
                              "WHERE schemaname = current_schema() "
                              "AND indexname NOT IN (SELECT conname FROM pg_constraint)"));
}

// Starts each test with an empty database and with kConnection open; the tests fetch that
// connection by name from Qt's registry.
class ServerSchema : public LibraryServer
{
protected:
    void SetUp() override
    {
        LibraryServer::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before the database is touched.
        if (IsSkipped())
            return;
        // Each case starts from an empty database.
        ASSERT_EQ(EmptyThrowawayDatabase(), QString());
        // The registry keeps the connection open after this local handle goes out of scope.
        QSqlDatabase db = Open(kConnection);
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    }

    // Does not report a failed open itself: callers ask isOpen() and lastError() of the handle
    // they get. The address must be readable, as the location is dereferenced unchecked.
    static QSqlDatabase Open(const QString &name)
    {
        QSqlDatabase db = LibraryConnection(name, *ReadLibraryLocation(Address()).location);
        db.open();
        return db;
    }

    // Gives every row of the version table, so comparing with a list of one also proves that no
    // second version row was added.
    static QStringList Versions(QSqlDatabase db)
    {
        return Sorted(db, QStringLiteral("SELECT version FROM ") + kServerVersionTable);
    }
};

// An empty database gets the tables, columns and indexes that a new library file gets, and the
// version; opening again finds them ready and adds nothing.
TEST_F(ServerSchema, EmptyDatabaseGetsTheFileTablesOnce)
{
    QTemporaryDir dir;
    const QString fileConnection = QStringLiteral("vornix-file");
    // A new library file serves as the model, so the expected catalogue follows the file's schema
    // and no list of tables has to be kept here.
    ASSERT_TRUE(OpenLibrary(fileConnection, dir.filePath(QStringLiteral("library.sqlite"))).usable);
    // Just the texts are kept. The temporary handle is gone at the end of this statement, so the
    // connection can be removed on the next line.
    const QStringList fileCatalogue = FileCatalogue(QSqlDatabase::database(fileConnection));
    QSqlDatabase::removeDatabase(fileConnection);

    QSqlDatabase db = QSqlDatabase::database(kConnection);
    // The first round makes the tables; the second must find them and leave catalogue and version
    // as they were.
    for (int opening = 1; opening <= 2; ++opening) {
        const std::optional<QString> problem = PrepareServerLibrary(db);
        // The streamed text is evaluated only when the check fails, that is when there is a
        // problem to dereference.
        EXPECT_FALSE(problem) << "opening " << opening << ": " << problem->toStdString();
        EXPECT_EQ(ServerCatalogue(db), fileCatalogue) << "opening " << opening;
        EXPECT_EQ(Versions(db), QStringList{QString::number(kLibraryVersion)})
            << "opening " << opening;
    }
}

// Programs that open one empty database at once make its tables once, and neither fails.
TEST_F(ServerSchema, SimultaneousOpeningsMakeTheTablesOnce)
{
    constexpr int kPrograms = 4;
    std::array<std::optional<QString>, kPrograms> problems;
    std::vector<std::thread> programs;
    for (int i = 0; i < kPrograms; ++i) {
        // A Qt SQL connection may be used only in the thread that made it, so each thread opens,
        // uses and removes one under a name of its own. The number is captured by value because
        // the loop goes on changing it.
        programs.emplace_back([i, &problems] {
            const QString name = QStringLiteral("vornix-program-%1").arg(i);
            {
                // The inner block ends this handle before the name is removed; Qt warns of a
                // connection still in use otherwise.
                QSqlDatabase db = Open(name);
                // Each thread writes its own element of the array, so no lock is needed; the
                // results are read after all threads have been joined.
                problems[i] = db.isOpen() ? PrepareServerLibrary(db) : db.lastError().text();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread &program : programs)
        program.join();
    for (const std::optional<QString> &problem : problems)
        EXPECT_FALSE(problem) << problem->toStdString();
    // Four openings that each recorded a version would give four rows here; exactly one is
    // expected.
    EXPECT_EQ(Versions(QSqlDatabase::database(kConnection)),
              QStringList{QString::number(kLibraryVersion)});
}

// A database made by a newer version of the program is left as it is.
// The writer's values go in as Qt's driver would put them, nulls of every kind included, and a
// failure carries the server's SQLSTATE.
TEST_F(ServerSchema, StatementsStoreValuesAsQtsDriverDoes)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    // UNIQUE without a name gives the constraint v_how_key, which the duplicate at the end of the
    // test must be reported with.
    ASSERT_TRUE(QSqlQuery(db).exec(
        QStringLiteral("CREATE TABLE v(how TEXT UNIQUE, i BIGINT, t TEXT, b BYTEA)")));
    const QString insert = QStringLiteral("INSERT INTO v(how, i, t, b) VALUES($1, $2, $3, $4)");
    // One statement is run for all the rows, so a value or null left over from the row before
    // would show up as a difference.
    ServerStatement prepared(db, insert);
    QSqlQuery throughQt(db);
    ASSERT_TRUE(
        throughQt.prepare(QStringLiteral("INSERT INTO v(how, i, t, b) VALUES(:how, :i, :t, :b)")));
    // Untyped nulls, typed nulls, null strings and empty strings are separate rows; what each
    // should become is not written down but taken from Qt's driver. The numbers go beyond 32 bits:
    // 4'000'000'000 is above the signed limit of 2'147'483'647. The byte array with a zero inside
    // is given its length of 4, as it would end at the zero otherwise, and the last row's text and
    // bytes hold backslashes that must not be read as escapes.
    const std::vector<std::array<QVariant, 3>> rows{
        {QVariant(), QVariant(), QVariant()},
        {QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>()),
         QVariant(QMetaType::fromType<QByteArray>())},
        {-7, QString(), QByteArray()},
        {qint64(1) << 62, QStringLiteral(""), QByteArray("")},
        {qulonglong(1797585365017), QStringLiteral("手机 > 手机壳"),
         QByteArray("\xca\xd6\x00\xbb", 4)},
        {4'000'000'000U, QStringLiteral("it's \\ 100%"), QByteArray("\\x00")},
    };
    int row = 0;
    for (const auto &[i, t, b] : rows) {
        // Each row is stored three times, for example as "direct 0", "direct 0 once" and "qt 0".
        // The second word is the row number in all three, which the query below relies on.
        const QString direct = QStringLiteral("direct ") + QString::number(row);
        const QString qt = QStringLiteral("qt ") + QString::number(row++);
        ASSERT_FALSE(prepared.Run({direct, i, t, b})) << direct.toStdString();
        ASSERT_FALSE(
            ServerStatement(db, insert, true).Run({direct + QStringLiteral(" once"), i, t, b}))
            << direct.toStdString();
        for (const auto &[name, value] :
             std::initializer_list<std::pair<QString, QVariant>>{{QStringLiteral(":how"), qt},
                                                                 {QStringLiteral(":i"), i},
                                                                 {QStringLiteral(":t"), t},
                                                                 {QStringLiteral(":b"), b}})
            throughQt.bindValue(name, value);
        ASSERT_TRUE(throughQt.exec()) << throughQt.lastError().text().toStdString();
    }
    // Builds one line per stored row from the row number and the values, leaving out the way it
    // was stored, and counts equal lines. The row number keeps the two rows made of nulls apart.
    const QStringList stored =
        Sorted(db,
               QStringLiteral("SELECT line || ' ' || count(*) FROM (SELECT split_part(how, ' ', 2) "
                              "|| ' ' || coalesce(i::text, 'NULL') || ' ' || coalesce(t, 'NULL') "
                              "|| ' ' || coalesce(encode(b, 'hex'), 'NULL') AS line FROM v) s "
                              "GROUP BY line"));
    // Six rows stored in three ways are 18 records and must fall into six groups of 3. A way that
    // stored something else would form a group of its own, giving more lines and counts below 3.
    ASSERT_EQ(stored.size(), int(rows.size()));
    for (const QString &line : stored)
        EXPECT_TRUE(line.endsWith(QStringLiteral(" 3"))) << line.toStdString();

    // "direct 0" was stored in the first round, so this breaks the UNIQUE on how.
    const std::optional<QSqlError> twice =
        prepared.Run({QStringLiteral("direct 0"), QVariant(), QVariant(), QVariant()});
    ASSERT_TRUE(twice);
    // 23505 is PostgreSQL's code for a unique violation.
    EXPECT_EQ(twice->nativeErrorCode(), QStringLiteral("23505"));
    EXPECT_TRUE(twice->text().contains(QStringLiteral("v_how_key"))) << twice->text().toStdString();
    // A date is not among the kinds of value that Run takes: it must answer with an error.
    EXPECT_TRUE(prepared.Run(
        {QStringLiteral("a date"), QVariant(QDate(2026, 1, 1)), QVariant(), QVariant()}));
}

// The library is current in all but its version number, so the number alone must bring about the
// refusal.
TEST_F(ServerSchema, NewerLibraryIsRefusedUntouched)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    ASSERT_EQ(PrepareServerLibrary(db), std::nullopt);
    QSqlQuery(db).exec(QStringLiteral("UPDATE ") + kServerVersionTable +
                       QStringLiteral(" SET version = 99"));
    const QStringList catalogue = ServerCatalogue(db);
    EXPECT_EQ(PrepareServerLibrary(db), CannotWriteLibrary(kLibraryFromNewerVersion));
    EXPECT_EQ(ServerCatalogue(db), catalogue);
    // Still 99: the refused opening must not write its own version over the newer one.
    EXPECT_EQ(Versions(db), QStringList{QStringLiteral("99")});
}

// One run's records, as the writer stores them: the same keyword from two engines and depths, a
// lookup that failed (no values), a page count without an index, and two records found at the
// same moment.
void StoreOneRun(QSqlDatabase db)
{
    QSqlQuery run(db);
    ASSERT_TRUE(run.exec(QStringLiteral(
        "INSERT INTO runs(session, started, ended, seed, seed_gbk, engines, depth, interval, "
        "low_index_filter, mode, outcome) VALUES('s', 1000, 2000, '手机', '', 3, 2, 0, 1, "
        "'window', 'completed')")))
        << run.lastError().text().toStdString();
    // An empty index or pages stands for a value that was not measured and is stored as NULL.
    struct Record
    {
        int engine;
        int level;
        const char *keyword;
        std::optional<int> index;
        std::optional<int> pages;
        const char *status;
        int found;
    };
    // Six records of three keywords, two each, so merging gives three rows. 手机 has an index in
    // both records, 手机壳 in neither, and 阿里手机 has two records with the same found time of 1500,
    // where time alone cannot decide which is the later.
    const Record records[] = {
        {1, 1, "手机", 500, 2000, "listed", 1100},
        {2, 1, "手机", 700, std::nullopt, "listed", 1200},
        {1, 2, "手机壳", std::nullopt, std::nullopt, "failed", 1300},
        {2, 2, "手机壳", std::nullopt, 30, "listed", 1400},
        {1, 2, "阿里手机", 9, 90, "filtered", 1500},
        {2, 2, "阿里手机", 8, 0, "listed", 1500},
    };
    QSqlQuery insert(db);
    // The run's id is looked up because each database numbers its own rows; with a single run
    // stored, min(id) is that run. The nine markers are filled by position, so the addBindValue
    // calls must keep the order of the columns.
    ASSERT_TRUE(insert.prepare(QStringLiteral(
        "INSERT INTO records(run, engine, level, keyword, keyword_gbk, index_value, page_count, "
        "origin, status, found) VALUES((SELECT min(id) FROM runs), ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    for (const Record &record : records) {
        const QString keyword = QString::fromUtf8(record.keyword);
        insert.addBindValue(record.engine);
        insert.addBindValue(record.level);
        insert.addBindValue(keyword);
        // Dereferenced unchecked: the keywords in the list above must all have a GBK form.
        insert.addBindValue(QByteArray::fromStdString(*ToGbk(keyword)));
        // A null of type int, so that the driver is told the kind of value even when there is
        // none.
        insert.addBindValue(record.index ? QVariant(*record.index)
                                         : QVariant(QMetaType::fromType<int>()));
        insert.addBindValue(record.pages ? QVariant(*record.pages)
                                         : QVariant(QMetaType::fromType<int>()));
        insert.addBindValue(QStringLiteral("手机 > ") + keyword);
        insert.addBindValue(QString::fromLatin1(record.status));
        insert.addBindValue(record.found);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
}

// Each row of executed `rows` (a QSqlQuery or KeywordRows), its first `columns` columns joined
// by "|": bytes as hex, NULL as NULL.
template <typename Rows, typename Next, typename Value>
QStringList RowsOf(Rows &rows, Next next, Value value, int columns)
{
    QStringList texts;
    // The methods come in as member pointers because QSqlQuery and KeywordRows spell them
    // differently, next and value against Next and Value.
    while ((rows.*next)()) {
        QStringList row;
        for (int column = 0; column < columns; ++column) {
            const QVariant cell = (rows.*value)(column);
            // NULL is asked for first; otherwise a null byte array would turn into empty hex and
            // look like an empty value.
            row << (cell.isNull() ? QStringLiteral("NULL")
                        : cell.typeId() == QMetaType::QByteArray
                        ? QString::fromLatin1(cell.toByteArray().toHex())
                        : cell.toString());
        }
        texts << row.join(QLatin1Char('|'));
    }
    return texts;
}

// Sorting by sort_key in the database makes the order part of what is compared, so these rows,
// unlike those of Sorted, are not sorted again here.
QStringList MergedRows(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "SELECT keyword, index_value, index_time, page_count, page_time, competition, engines, "
            "level, times, listed, first_found, last_updated, origin, sort_key FROM keywords "
            "ORDER BY sort_key")))
        return {QStringLiteral("failed: ") + query.lastError().text()};
    // 14 is the number of columns selected above and must change with them. qOverload picks
    // value(int), as QSqlQuery can also look a value up by name.
    return RowsOf(query, &QSqlQuery::next, qOverload<int>(&QSqlQuery::value), 14);
}

// What the library window's keyword select gives on a connection, read two rows at a time.
QStringList SelectedRows(QSqlDatabase db, bool chooseTheRun, const KeywordFilter &filter,
                         const KeywordOrder &order)
{
    QSqlQuery run(db);
    if (!run.exec(QStringLiteral("SELECT min(id) FROM runs")) || !run.next())
        return {QStringLiteral("no run: ") + run.lastError().text()};
    // An empty list of runs stands for all runs.
    const std::vector<RunId> runs =
        chooseTheRun ? std::vector<RunId>{run.value(0).toLongLong()} : std::vector<RunId>{};
    // Pages of two rows make a result of three cross a page boundary, so the step from one page to
    // the next is tested as well.
    KeywordRows rows(db, KeywordSelect(DialectOf(db), runs, filter, order), 2);
    // The columns go up to and including the total, so the count that comes with the rows is
    // compared too.
    QStringList texts =
        RowsOf(rows, &KeywordRows::Next, &KeywordRows::Value, kKeywordTotalColumn + 1);
    // Added after the rows already read, so a select that breaks off halfway can't pass for a
    // short result.
    if (const std::optional<QString> problem = rows.Problem())
        texts << QStringLiteral("failed: ") + *problem;
    return texts;
}

// The merged rows that a library file computes from one run's records, the server computes alike,
// in the same Chinese order; and the window's keywords, of all runs and of chosen ones, filtered
// and sorted, are the same rows in the same order.
TEST_F(ServerSchema, MergedRowsAndKeywordSelectsAgreeWithTheFile)
{
    QTemporaryDir dir;
    const QString fileConnection = QStringLiteral("vornix-file");
    ASSERT_TRUE(OpenLibrary(fileConnection, dir.filePath(QStringLiteral("library.sqlite"))).usable);
    QSqlDatabase file = QSqlDatabase::database(fileConnection);
    QSqlDatabase server = QSqlDatabase::database(kConnection);
    ASSERT_FALSE(PrepareServerLibrary(server));
    for (QSqlDatabase db : {file, server}) {
        StoreOneRun(db);
        // FillKeywords runs a second time only if the check fails, to get the text of the error.
        ASSERT_FALSE(FillKeywords(db).isValid()) << FillKeywords(db).text().toStdString();
    }
    const QStringList rows = MergedRows(file);
    EXPECT_EQ(rows.size(), 3);
    // The file's rows are the expected ones; sort_key is among their columns, so both databases
    // must compute the same key as well as the same order.
    EXPECT_EQ(MergedRows(server), rows);

    KeywordFilter all;
    all.showUnlisted = true;
    KeywordFilter words = all;
    // 阿里手机 contains the word after the minus and drops out, which leaves 2 of the 3 keywords.
    words.words = QStringLiteral("手机 -阿里");
    // Quotes, a backslash, a placeholder's and a cast's spelling: words, not SQL, on both.
    KeywordFilter odd = all;
    // None of the words after a minus occurs in a keyword, so all 3 rows must stay. A percent sign
    // taken as a wildcard, or a colon taken as a marker, would change the result or make the query
    // fail.
    odd.words = QStringLiteral("手机 -O'Brien -a\\b -:runs -::text -\"x\" -100%");
    KeywordFilter none = all;
    // Put into the SQL as it stands, this would close the quoted text and make the condition true
    // for every row. Taken as words it matches no keyword, hence 0 rows.
    none.words = QStringLiteral("' OR ''='");
    KeywordFilter listedByIndex;
    // 手机壳 has no index in either record and so fails the lower bound; 手机 and 阿里手机 remain, 2 rows.
    listedByIndex.minIndex = 1;
    const struct
    {
        const char *name;
        bool chooseTheRun;
        KeywordFilter filter;
        KeywordOrder order;
        // The number of rows expected, so that two databases agreeing on a wrong or empty result
        // do not pass.
        int rows;
    } cases[] = {
        {"all runs, by index", false, all, {KeywordColumn::IndexValue, Qt::DescendingOrder}, 3},
        {"the run, by index", true, all, {KeywordColumn::IndexValue, Qt::DescendingOrder}, 3},
        {"the run, by index going up",
         true,
         all,
         {KeywordColumn::IndexValue, Qt::AscendingOrder},
         3},
        {"the run, by keyword", true, all, {KeywordColumn::Keyword, Qt::AscendingOrder}, 3},
        {"the run, words", true, words, {KeywordColumn::Keyword, Qt::AscendingOrder}, 2},
        {"all runs, words", false, words, {KeywordColumn::Keyword, Qt::AscendingOrder}, 2},
        {"all runs, odd words", false, odd, {KeywordColumn::Keyword, Qt::AscendingOrder}, 3},
        {"the run, odd words", true, odd, {KeywordColumn::Keyword, Qt::AscendingOrder}, 3},
        {"all runs, a quote", false, none, {KeywordColumn::Keyword, Qt::AscendingOrder}, 0},
        {"the run, an index bound",
         true,
         listedByIndex,
         {KeywordColumn::PageCount, Qt::AscendingOrder},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString rows =
            SelectedRows(file, c.chooseTheRun, c.filter, c.order).join(QLatin1Char('\n'));
        // Rows are counted by the line breaks between them, one fewer than the rows; an empty text
        // has to be told apart as 0 rows.
        EXPECT_EQ(rows.isEmpty() ? 0 : rows.count(QLatin1Char('\n')) + 1, c.rows)
            << rows.toStdString();
        EXPECT_EQ(SelectedRows(server, c.chooseTheRun, c.filter, c.order)
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  rows.toStdString());
    }

    // A statement between pages leaves the rows still to come; the last row ends the cursor's
    // transaction (in one, now() would be its start).
    KeywordRows paged(server, KeywordSelect(SqlDialect::PostgreSql, {}, all, {}), 1);
    // With pages of one row, each of the three rows needs a fetch of its own after the other
    // statement has run on the same connection.
    int read = 0;
    for (; paged.Next(); ++read)
        EXPECT_TRUE(QSqlQuery(server).exec(QStringLiteral("SELECT count(*) FROM runs")));
    EXPECT_EQ(read, 3);
    EXPECT_EQ(paged.Problem(), std::nullopt);
    QSqlQuery outside(server);
    // now() stays at the start of the transaction while statement_timestamp() moves with each
    // statement, so they are equal when this select is a transaction by itself.
    ASSERT_TRUE(outside.exec(QStringLiteral("SELECT now() = statement_timestamp()")));
    ASSERT_TRUE(outside.next());
    EXPECT_TRUE(outside.value(0).toBool());
    // The handle has to be let go before its connection is removed, and it would otherwise live to
    // the end of the test.
    file = {};
    QSqlDatabase::removeDatabase(fileConnection);
}

// A version-4 library on a server (runs without their machine and user, keyword indexes with
// empty values last) opens as the current version with its rows, their merged rows as they were,
// and indexes that the view's order reads.
TEST_F(ServerSchema, VersionFourLibraryOpensAsTheCurrentVersion)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    ASSERT_FALSE(PrepareServerLibrary(db));
    StoreOneRun(db);
    ASSERT_FALSE(FillKeywords(db).isValid());
    const QStringList merged = MergedRows(db);
    const QStringList catalogue = ServerCatalogue(db);
    QSqlQuery query(db);
    // PostgreSQL sorts nulls last in an ascending index and writes NULLS FIRST into indexdef where
    // an ascending index departs from that, so the text tells the two kinds of index apart.
    const QString emptyFirst =
        QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'keywords' "
                       "AND indexdef LIKE '%NULLS FIRST%'");
    EXPECT_EQ(Sorted(db, emptyFirst), QStringList{QStringLiteral("9")});
    // Turns the current library back into the older form. The views go first, as PostgreSQL
    // refuses to drop a column or function that a view uses. The plain index made here has its
    // nulls last, which takes one from the 9 counted above. The chain stops at the first failure,
    // so lastError() belongs to the statement that failed.
    ASSERT_TRUE(query.exec(QStringLiteral("DROP VIEW readable_runs, readable_records, "
                                          "readable_keywords")) &&
                query.exec(QStringLiteral("DROP FUNCTION readable_text")) &&
                query.exec(QStringLiteral("DROP INDEX keywords_index_value")) &&
                query.exec(QStringLiteral("CREATE INDEX keywords_index_value "
                                          "ON keywords(index_value)")) &&
                query.exec(QStringLiteral("ALTER TABLE runs DROP COLUMN machine, "
                                          "DROP COLUMN user_name")) &&
                query.exec(QStringLiteral("UPDATE ") + kServerVersionTable +
                           QStringLiteral(" SET version = 4")))
        << query.lastError().text().toStdString();

    // A name of its own, since kConnection stays open in db and is used to look at the result.
    const QString name = QStringLiteral("vornix-opening");
    const LibraryOpening opening = OpenLibrary(name, Address());
    QSqlDatabase::removeDatabase(name);
    EXPECT_TRUE(opening.usable);
    EXPECT_EQ(opening.problem, std::nullopt);
    EXPECT_EQ(Versions(db), QStringList{QString::number(kLibraryVersion)});
    EXPECT_EQ(ServerCatalogue(db), catalogue);
    // Concatenating a NULL would make the whole text NULL, so the two empty ends also show that
    // the restored columns hold empty texts and not nulls.
    EXPECT_EQ(Sorted(db,
                     QStringLiteral("SELECT seed || '|' || outcome || '|' || machine || '|' || "
                                    "user_name FROM runs")),
              QStringList{QStringLiteral("手机|completed||")});
    EXPECT_EQ(Sorted(db, QStringLiteral("SELECT count(*) FROM records")),
              QStringList{QStringLiteral("6")});
    EXPECT_EQ(MergedRows(db), merged);
    // Back to 9: the upgrade replaced the plain index, which the catalogue comparison can't show,
    // as it sees just the index names.
    EXPECT_EQ(Sorted(db, emptyFirst), QStringList{QStringLiteral("9")});
}

// An upgrade that a program reading the library holds up waits a while, then says so and leaves
// the library as it was; once the reading ends, the next opening upgrades it.
TEST_F(ServerSchema, UpgradeHeldUpByAReaderGivesUpAndComesLater)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    ASSERT_FALSE(PrepareServerLibrary(db));
    QSqlQuery query(db);
    // The version is changed before BEGIN and so is committed at once. The SELECT inside the
    // transaction takes a lock on keywords that PostgreSQL keeps until the transaction ends, and
    // this is what the upgrade has to wait for.
    ASSERT_TRUE(query.exec(QStringLiteral("UPDATE ") + kServerVersionTable +
                           QStringLiteral(" SET version = 5")) &&
                query.exec(QStringLiteral("BEGIN")) &&
                query.exec(QStringLiteral("SELECT count(*) FROM keywords")))
        << query.lastError().text().toStdString();

    const QString name = QStringLiteral("vornix-opening");
    QElapsedTimer took;
    took.start();
    LibraryOpening opening = OpenLibrary(name, Address());
    QSqlDatabase::removeDatabase(name);
    // The five seconds on top of the wait leave time for connecting; elapsed() counts
    // milliseconds, hence the factor of 1000.
    EXPECT_LT(took.elapsed(), (kUpgradeWaitSeconds + 5) * 1000);
    EXPECT_FALSE(opening.usable);
    EXPECT_EQ(opening.problem, CannotWriteLibrary(kLibraryUpgradeWaits));
    // Ends the transaction and with it the lock. The version is read after this, in a statement
    // that sees what is committed: still 5, so the upgrade that gave up left nothing behind.
    ASSERT_TRUE(query.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(Versions(db), QStringList{QStringLiteral("5")});

    // The same opening again, with nothing changed but the lock, so the failed attempt must not
    // stand in the way of a later one.
    opening = OpenLibrary(name, Address());
    QSqlDatabase::removeDatabase(name);
    EXPECT_TRUE(opening.usable);
    EXPECT_EQ(Versions(db), QStringList{QString::number(kLibraryVersion)});
}

}  // namespace

int main(int argc, char *argv[])
{
    // Qt's SQL drivers are plugins and need an application object, so it is made before the tests
    // and lives until they have all run.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
