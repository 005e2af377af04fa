// The views that people query the library through, in a library file and on the throwaway
// server that pg_virtualenv starts (see ThrowawayServer.h): the window's words, engine names,
// ISO times, comments on a server, and the migration that makes them in a version-6 library.
#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "app/RunListModel.h"
#include "crawl/RunTexts.h"
#include "library/LibrarySchema.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"
#include "library/StoredValues.h"
#include "library/ThrowawayServerTest.h"
#include "results/ResultCsv.h"

namespace {

// Each TEST_P below runs once for either value, so a view's SQL must give the same words in both
// databases.
enum class Place
{
    File,
    Server,
};

// 2026-03-01 08:05:59 UTC, when every run of these cases started.
const QDateTime kStarted(QDate(2026, 3, 1), QTime(8, 5, 59), Qt::UTC);

// The name does double duty: it labels a failed check, and KeepARun makes it the keyword of the
// record. Names must therefore differ, or two cases would merge into one keyword and the keyword
// count at the end of the keywords test would fall short.
struct CauseCase
{
    const char *name;
    // Members that a case leaves out are value-initialized: {FailureKind::TooLarge} has status 0
    // and no address or detail.
    FailureCause cause;
};

// A cause of every kind, the refusals among them, and the system's words the window turns into
// its own or keeps.
const CauseCase kCauses[] = {
    {"unreachable, words of its own",
     {FailureKind::Unreachable, 0, "127.0.0.1:9", "Connection refused (111)"}},
    {"unreachable, the system's words", {FailureKind::Unreachable, 0, "h:1", "Network down"}},
    {"unreachable, no words", {FailureKind::Unreachable, 0, "h:1", ""}},
    {"timed out", {FailureKind::TimedOut, 0, "h:1"}},
    {"an error status", {FailureKind::HttpStatus, 500}},
    {"a refusing status", {FailureKind::HttpStatus, 403}},
    {"too many requests", {FailureKind::HttpStatus, 429}},
    {"unavailable", {FailureKind::HttpStatus, 503}},
    {"sent away", {FailureKind::RedirectedAway, 0, "https://verify.example/x?a='b'"}},
    {"a page without its data", {FailureKind::UnexpectedPage, 0, "h:1"}},
    {"not a number", {FailureKind::NotANumber, 0, {}, "abc"}},
    {"too large", {FailureKind::TooLarge}},
    {"a number too large",
     {FailureKind::TooLarge, 0, "h:1", "outside the 32-bit range: 4294967296"}},
    {"a bad setting", {FailureKind::BadSetting, 0, {}, "interval"}},
    {"not asked", {FailureKind::NotAsked}},
    {"no proxy", {FailureKind::ProxyFailed, 0, "127.0.0.1:3128", "Connection refused"}},
    {"no proxy, the system's words", {FailureKind::ProxyFailed, 0, "p:1", "Network down"}},
    {"the proxy wants credentials", {FailureKind::ProxyFailed, 407, "p:1", "HTTP/1.1 407 x"}},
    {"the proxy's gateway error", {FailureKind::ProxyFailed, 502, "p:1", "HTTP/1.1 502 x"}},
};

// A record whose index lookup failed for the given cause. Level and engine are the same for each,
// so that only the keyword and the cause tell the records apart.
ResultRecord Failed(const char *keyword, const FailureCause &cause)
{
    // Found takes no empty index, hence the 0. The Skipped status makes it leave both of its
    // measured flags false, so the 0 does not count as a value read off a page.
    ResultRecord record = Found(Engine::Sogou, 1, keyword, 0, std::nullopt, RecordStatus::Skipped);
    record.cause = cause;
    record.failedLookup = Lookup::Index;
    return record;
}

// Gives every test an empty library in the place its parameter names: a new temporary directory
// for a file, an emptied database on the server.
class ReadableViews : public testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        // The server's database outlives a single test, so it is emptied before each. A skip or a
        // failed ASSERT in SetUp keeps the test's body from running, so nothing is written when no
        // server was given or the emptying failed.
        if (GetParam() == Place::Server) {
            if (!ThrowawayServerGiven())
                GTEST_SKIP() << kNoThrowawayServer;
            ASSERT_EQ(EmptyThrowawayDatabase(), QString());
        }
    }

    bool OnServer() const { return GetParam() == Place::Server; }

    // A run on both engines with a listed, a filtered and a failed record of each cause, all
    // written at kStarted's time and one second later.
    void KeepARun()
    {
        // The order matters: RecordsSayWhatBecameOfThemAndWhyAsTheWindowDoes expects these two in
        // rows 0 and 1, and kCauses[i] in row i + 2.
        std::vector<ResultRecord> records{
            Found(Engine::Baidu, 1, "手机壳", 1200, 36000),
            Found(Engine::Baidu, 2, "手机壳定制", 200, 90, RecordStatus::Filtered),
        };
        for (const CauseCase &c : kCauses)
            records.push_back(Failed(c.name, c.cause));
        LibraryWriter writer(m_library);
        // Kept flushes the writer before it returns, so the rows are in the library when the
        // second connection changes them, although the writer is still open.
        Kept(writer, Started("手机", {Engine::Baidu, Engine::Sogou}), records);
        RawFile raw(m_library);
        // The library keeps milliseconds since the epoch. A second after 08:05:59 is 08:06:00, so
        // the later time also shows the minute carried over and the zeros kept in front.
        const QString started = QString::number(kStarted.toMSecsSinceEpoch());
        const QString later = QString::number(kStarted.toMSecsSinceEpoch() + 1000);
        // None of the three updates has a WHERE. They reach the right rows because the library
        // holds this one run and its records alone.
        raw.Exec(QStringLiteral("UPDATE runs SET started = %1, ended = %2").arg(started, later));
        raw.Exec(QStringLiteral("UPDATE records SET found = %1").arg(started));
        raw.Exec(QStringLiteral("UPDATE keywords SET first_found = %1, last_updated = %2, "
                                "index_time = %1, page_time = %1")
                     .arg(started, later));
    }

    // A moment of a view as its engine gives it: text in a file, a timestamp with time zone on a
    // server, which the driver reads as a moment.
    QString Moment(const QVariant &value) const
    {
        // A file's text is compared as it stands, so the ISO form and its Z have to come from the
        // view itself.
        if (!OnServer())
            return value.toString();
        // Turned to UTC first, so that the result does not hang on the time zone of the session or
        // the machine. Qt::ISODate then writes no milliseconds and ends in Z, the same form as the
        // file's text.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    }

    // Must stay declared before m_library, whose initializer calls filePath on it: members are
    // initialized in the order of their declaration. The directory goes away with the fixture.
    QTemporaryDir m_dir;
    const QString m_library = GetParam() == Place::Server
        ? ThrowawayAddress()
        : m_dir.filePath(QStringLiteral("library.sqlite"));
};

// The first row as Rows joins it: NULL comes back as "-", and an answer without rows as an empty
// string, so the two can be told apart.
QString Single(RawFile &raw, const QString &sql)
{
    return raw.Rows(sql).value(0);
}

// The query of `sql` on the test's own connection, on its first row.
QSqlQuery FirstRow(RawFile &raw, const QString &sql)
{
    // Unlike Rows, this keeps the values as QVariant, which Moment needs to read a server's
    // timestamp. Callers declare the RawFile before the query, so the query is gone before the
    // connection is removed.
    QSqlQuery query(raw.Database());
    // next() is reached only after exec() succeeded. On failure the test is marked failed but goes
    // on, and the values it reads are then invalid.
    EXPECT_TRUE(query.exec(sql) && query.next()) << query.lastError().text().toStdString();
    return query;
}

// Reads one run through readable_runs, then rewrites its stored outcome and kind in place to see
// the words for each of them.
TEST_P(ReadableViews, RunsHaveIsoTimesEngineNamesAndTheWindowsWords)
{
    KeepARun();
    RawFile raw(m_library);
    const QSqlQuery query = FirstRow(
        raw,
        QStringLiteral("SELECT started, ended, seed, engines, depth, interval_seconds, mode, "
                       "kind, outcome, listed, filtered, failed FROM readable_runs"));
    EXPECT_EQ(Moment(query.value(0)), QStringLiteral("2026-03-01T08:05:59Z"));
    EXPECT_EQ(Moment(query.value(1)), QStringLiteral("2026-03-01T08:06:00Z"));
    QStringList rest;
    // Columns 0 and 1 are moments and were compared above; 2 to 11 are the ten that read the same
    // in both places.
    for (int column = 2; column < 12; ++column)
        rest << query.value(column).toString();
    // The three zeros are the empty counts that Kept hands to EndRun. The run does hold a listed,
    // a filtered and failed records, so the view gives the counts stored with the run and no tally
    // of its records.
    EXPECT_EQ(rest.join(QLatin1Char('|')),
              QStringLiteral("手机|百度+搜狗|1|0|窗口|抓取|完成|0|0|0"));
    if (OnServer()) {
        EXPECT_EQ(Single(raw, QStringLiteral("SELECT pg_typeof(started)::text FROM readable_runs")),
                  QStringLiteral("timestamp with time zone"));
    }

    // Every outcome and kind as the run list words it.
    for (int outcome = int(RunOutcome::Running); outcome <= int(RunOutcome::Interrupted);
         ++outcome) {
        // Goes through the enum by number, so an outcome placed after Interrupted is not reached
        // until the loop's end is moved. The name stored here and the word expected below come
        // from the program's own functions, which ties the view's SQL to them.
        raw.Exec(
            QStringLiteral("UPDATE runs SET outcome = '%1'").arg(StoredName(RunOutcome(outcome))));
        EXPECT_EQ(Single(raw, QStringLiteral("SELECT outcome FROM readable_runs")),
                  OutcomeText(RunOutcome(outcome)));
    }
    for (int kind = int(RunKind::Crawl); kind <= int(RunKind::Refresh); ++kind) {
        raw.Exec(QStringLiteral("UPDATE runs SET kind = '%1'").arg(StoredName(RunKind(kind))));
        EXPECT_EQ(Single(raw, QStringLiteral("SELECT kind FROM readable_runs")),
                  KindText(RunKind(kind)));
    }
}

// Guards the table itself: a kind added to StoredFailureKinds without a case in kCauses fails
// here, where the comparison of words would just never meet it. It needs no library, so it is a
// plain TEST.
TEST(ReadableCauses, EveryStoredKindHasACase)
{
    for (const FailureKind kind : StoredFailureKinds()) {
        EXPECT_TRUE(std::any_of(std::begin(kCauses), std::end(kCauses),
                                [kind](const CauseCase &c) { return c.cause.kind == kind; }))
            << "no case (and perhaps no words in readable_records) for "
            << StoredName(kind).toStdString();
    }
}

TEST_P(ReadableViews, RecordsSayWhatBecameOfThemAndWhyAsTheWindowDoes)
{
    KeepARun();
    RawFile raw(m_library);
    const QStringList rows = raw.Rows(
        QStringLiteral("SELECT engine, keyword, status, cause, failed_lookup FROM readable_records "
                       "ORDER BY record"));
    // Two records and 19 causes make 21 rows. An ASSERT, because the rows are read by index from
    // here on.
    ASSERT_EQ(rows.size(), 2 + qsizetype(std::size(kCauses)));
    EXPECT_EQ(rows[0], QStringLiteral("百度|手机壳|列出|-|-"));
    EXPECT_EQ(rows[1], QStringLiteral("百度|手机壳定制|低指数已过滤|-|-"));
    for (std::size_t i = 0; i < std::size(kCauses); ++i) {
        const QStringList columns = rows[qsizetype(i) + 2].split(QLatin1Char('|'));
        // Rows joins columns with the same sign that split cuts at, so a cause holding a "|" would
        // give more than five parts and shift those after it.
        ASSERT_EQ(columns.size(), 5) << kCauses[i].name;
        EXPECT_EQ(columns[0], QStringLiteral("搜狗"));
        // The view keeps the bare status and the cause in two columns where the window shows one
        // text. Putting the cause into the window's own pattern has to give StatusText's result
        // exactly.
        EXPECT_EQ(columns[2], QStringLiteral("查询失败"));
        // The window's 状态: "查询失败：" and the cause's words.
        EXPECT_EQ(kSkippedWhyStatusText.arg(columns[3]),
                  StatusText(Failed(kCauses[i].name, kCauses[i].cause)))
            << kCauses[i].name;
        // Failed sets Lookup::Index, which reads 百度指数 for a record found on Sogou too.
        EXPECT_EQ(columns[4], QStringLiteral("百度指数"));
    }
    EXPECT_EQ(Moment(raw.Rows(QStringLiteral("SELECT found FROM readable_records")).value(0)),
              QStringLiteral("2026-03-01T08:05:59Z"));
}

// Bytes that are no UTF-8 in an address: the view still answers, the rest of the cause readable.
TEST_P(ReadableViews, AnAddressThatIsNoTextKeepsTheQueryWhole)
{
    LibraryWriter writer(m_library);
    // 0xFF and 0xFE occur nowhere in valid UTF-8, so a strict conversion of this address to text
    // would fail, and the whole query with it.
    Kept(writer, Started("手机"),
         {Failed("k", {FailureKind::RedirectedAway, 0, "http://x.example/\xff\xfe", {}})});
    RawFile raw(m_library);
    const QStringList causes = raw.Rows(QStringLiteral("SELECT cause FROM readable_records"));
    ASSERT_EQ(causes.size(), 1);
    // Only the part up to the bad bytes is compared; how those bytes themselves are shown is left
    // open.
    EXPECT_TRUE(causes[0].startsWith(QStringLiteral("被拦截（跳转到 http://x.example/")))
        << causes[0].toStdString();
}

TEST_P(ReadableViews, KeywordsHaveTheirMergedValuesWithTimesAndEngines)
{
    KeepARun();
    RawFile raw(m_library);
    const QSqlQuery query = FirstRow(
        raw,
        QStringLiteral("SELECT keyword, index_value, page_count, competition, engines, level, "
                       "times, first_found, last_updated, index_measured "
                       "FROM readable_keywords WHERE keyword = '手机壳'"));
    QStringList values;
    for (int column = 0; column < 7; ++column)
        values << query.value(column).toString();
    // The 30 is the competition: 36000 pages over an index of 1200.
    EXPECT_EQ(values.join(QLatin1Char('|')), QStringLiteral("手机壳|1200|36000|30|百度|1|1"));
    EXPECT_EQ(Moment(query.value(7)), QStringLiteral("2026-03-01T08:05:59Z"));
    EXPECT_EQ(Moment(query.value(8)), QStringLiteral("2026-03-01T08:06:00Z"));
    EXPECT_EQ(Moment(query.value(9)), QStringLiteral("2026-03-01T08:05:59Z"));
    // Keywords whose only lookup failed are in the view as well: 2 + 19 = 21.
    EXPECT_EQ(Single(raw, QStringLiteral("SELECT count(*) FROM readable_keywords")),
              QString::number(2 + std::size(kCauses)));
}

// A file keeps no comments.
class ServerComments : public ThrowawayServer
{
protected:
    void SetUp() override
    {
        ThrowawayServer::SetUp();
        // A skip in the base's SetUp leaves only that function, so without this check the emptying
        // would be tried with no server there.
        if (!IsSkipped())
            ASSERT_EQ(EmptyThrowawayDatabase(), QString());
    }
};

TEST_F(ServerComments, SayWhatEveryTableAndColumnHolds)
{
    {
        // No run is begun: making and closing a writer is enough to lay down the tables, the views
        // and their comments.
        LibraryWriter writer(Address());
    }
    RawFile raw(Address());
    // string_agg over no rows is NULL, which Rows gives as "-", so "-" means that no column lacks
    // a comment; otherwise the failure names each one as table.column. A table that does not exist
    // would pass here, but the count of 7 below would miss it.
    EXPECT_EQ(Single(raw,
                     QStringLiteral(
                         "SELECT string_agg(c.table_name || '.' || c.column_name, ' ') "
                         "FROM information_schema.columns c "
                         "WHERE c.table_schema = current_schema() "
                         "AND c.table_name IN ('runs', 'records', 'keywords', 'readable_runs', "
                         "'readable_records', 'readable_keywords') "
                         "AND col_description(c.table_name::regclass, c.ordinal_position) "
                         "IS NULL")),
              QStringLiteral("-"));
    // For a table without a comment obj_description is NULL, and NULL <> '' is not true, so it is
    // not counted.
    EXPECT_EQ(
        Single(raw,
               QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('runs', 'records', "
                              "'keywords', 'library_version', 'readable_runs', "
                              "'readable_records', 'readable_keywords') "
                              "AND obj_description(oid, 'pg_class') <> ''")),
        QStringLiteral("7"));
}

// A library that a version-6 program made, with its runs: opened, it gains the views and keeps
// its rows as they were.
TEST_P(ReadableViews, AVersionSixLibraryGainsTheViews)
{
    // The library is made at today's version and then taken back: views dropped, version set to 6.
    // A change to the schema after version 6 may need undoing here too.
    KeepARun();
    QStringList before;
    {
        RawFile raw(m_library);
        before = raw.Rows(QStringLiteral("SELECT * FROM records ORDER BY id")) +
            raw.Rows(QStringLiteral("SELECT * FROM runs"));
        raw.Exec(QStringLiteral("DROP VIEW readable_runs"));
        raw.Exec(QStringLiteral("DROP VIEW readable_records"));
        raw.Exec(QStringLiteral("DROP VIEW readable_keywords"));
        if (OnServer()) {
            // Comes after the views, because PostgreSQL refuses to drop a function that a view
            // still uses.
            raw.Exec(QStringLiteral("DROP FUNCTION readable_text"));
            raw.Exec(QStringLiteral("COMMENT ON TABLE runs IS NULL"));
            raw.Exec(QStringLiteral("UPDATE ") + kServerVersionTable +
                     QStringLiteral(" SET version = 6"));
        } else {
            raw.Exec(QStringLiteral("PRAGMA user_version = 6"));
        }
    }
    // Opening the view is what migrates the library. The block above has closed the test's
    // connection by then, and a new one looks at the result.
    LibraryView view(m_library);
    ASSERT_TRUE(view.Usable()) << view.Problem().value_or(QString()).toStdString();
    RawFile raw(m_library);
    EXPECT_EQ(Single(raw,
                     OnServer() ? QStringLiteral("SELECT version FROM ") + kServerVersionTable
                                : QStringLiteral("PRAGMA user_version")),
              QString::number(kLibraryVersion));
    // SELECT * takes in the columns as well as the rows, so a migration that added a column to
    // either table would show up here.
    EXPECT_EQ(raw.Rows(QStringLiteral("SELECT * FROM records ORDER BY id")) +
                  raw.Rows(QStringLiteral("SELECT * FROM runs")),
              before);
    EXPECT_EQ(Single(raw, QStringLiteral("SELECT outcome FROM readable_runs")),
              QStringLiteral("完成"));
    EXPECT_EQ(Single(raw, QStringLiteral("SELECT count(*) FROM readable_records")),
              QString::number(2 + std::size(kCauses)));
    if (OnServer()) {
        // The comment on runs was taken away above; "-" would mean that the migration had not put
        // it back.
        EXPECT_NE(Single(raw, QStringLiteral("SELECT obj_description('runs'::regclass)")),
                  QStringLiteral("-"));
    }
}

INSTANTIATE_TEST_SUITE_P(Library, ReadableViews, testing::Values(Place::File, Place::Server),
                         [](const testing::TestParamInfo<Place> &place) {
                             // Names the cases .../File and .../Server in place of .../0 and
                             // .../1, so that a filter can pick one.
                             return place.param == Place::File ? "File" : "Server";
                         });

}  // namespace

// A main of its own, because Qt's SQL drivers are loaded through an application object, which has
// to exist before the first test opens a library. It holds argc by reference, so argc must live as
// long as app does.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
