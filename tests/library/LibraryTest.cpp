/*
 * Checks what the library keeps in an SQLite file, how it reads back, and how it copes with old,
 * damaged, foreign and unwritable files. Runs and records go into a LibraryWriter, Flush makes
 * them readable from outside, and the result is compared through LibraryView or through SQL on a
 * RawFile, which goes past the view. The fixture's tests share no data, since each has its own
 * temporary folder. Where the end of a writer or connection matters, a block or a reset destroys
 * it before the file is opened again. The sort key and the sorting of SQL errors are tested
 * without a file.
 */
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "crawl/GbkText.h"
#include "library/ChineseSortKey.h"
#include "library/IntentChoices.h"
#include "library/LibraryFile.h"
#include "library/LibrarySchema.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/RawLibraryFile.h"

namespace {

// Gives a test a path in a fresh folder. Nothing exists at the path until a writer, view or
// RawFile opens it, so a test may first put a file of its own there.
class Library : public testing::Test
{
protected:
    // Must stay declared before m_path, whose initializer asks it for the path. Its destructor
    // removes the folder with whatever the test left in it.
    QTemporaryDir m_dir;
    const QString m_path = m_dir.filePath(QStringLiteral("library.sqlite"));
};

TEST_F(Library, RunsAndRecordsArriveAsTheyWereGiven)
{
    {
        LibraryWriter writer(m_path);
        RunInfo info = Started("手机", {Engine::Baidu, Engine::Sogou});
        info.depth = 2;
        info.interval = 3;
        info.mode = RunMode::Batch;
        const RunId run = writer.BeginRun(info);
        writer.AddRecord(run, Found(Engine::Baidu, 0, "手机", 9000, std::nullopt));
        writer.AddRecord(run, Found(Engine::Sogou, 1, "手机壳", 40, 7, RecordStatus::Filtered));
        // The index value 0 passed here is not stored as a find: the index lookup is the one that
        // failed, so the row read below has NULL, shown as a dash, for both the index and the page
        // count.
        ResultRecord skipped =
            Found(Engine::Baidu, 2, "手机_壳%", 0, std::nullopt, RecordStatus::Skipped);
        skipped.cause = FailureCause{FailureKind::TimedOut, 0, "index.example", "no answer"};
        skipped.failedLookup = Lookup::Index;
        writer.AddRecord(run, skipped);
        writer.EndRun(run, RunOutcome::Completed, {1, 1, 1, 12});
        info.kind = RunKind::Retry;
        info.retryOf = run;
        // A start one second later makes the retry clearly the newer run, which Runs is expected
        // to list first.
        info.started = info.started.addSecs(1);
        writer.BeginRun(info);
        writer.Flush();
        EXPECT_FALSE(writer.Problem());
        // Read through a second connection while the writer is still open, and after its Flush,
        // without which the runs might not be in the file yet.
        const std::vector<RunSummary> runs = LibraryView(m_path).Runs();
        ASSERT_EQ(runs.size(), 2U);
        EXPECT_EQ(runs[0].kind, RunKind::Retry);
        EXPECT_EQ(runs[0].retryOf, run);
        EXPECT_EQ(runs[1].kind, RunKind::Crawl);
        EXPECT_FALSE(runs[1].retryOf);
    }
    RawFile file(m_path);
    // The retry is left out by its retry_of, so one row remains. Its engines value 3 is a set of
    // bits, 1 for Baidu and 2 for Sogou, and CAD6BBFA is the seed in GBK. The times are compared
    // inside the SQL because their values differ from run to run.
    EXPECT_EQ(file.Rows(QStringLiteral(
                  "SELECT seed, hex(seed_gbk), engines, depth, interval, mode, outcome, listed, "
                  "filtered, skipped, requests, ended >= started, kind FROM runs "
                  "WHERE retry_of IS NULL")),
              QStringList{QStringLiteral("手机|CAD6BBFA|3|2|3|batch|completed|1|1|1|12|1|crawl")});
    // A record has one engine, so 1 and 2 stand alone here. The cause's status 0 comes back as 0,
    // not as NULL, which tells a cause without a status from a record without a cause.
    EXPECT_EQ(file.Rows(QStringLiteral(
                  "SELECT engine, level, keyword, index_value, page_count, origin, status, "
                  "cause_kind, cause_status, CAST(cause_address AS TEXT), failed_lookup "
                  "FROM records ORDER BY id")),
              (QStringList{
                  QStringLiteral("1|0|手机|9000|-|手机 > 手机|listed|-|-|-|-"),
                  QStringLiteral("2|1|手机壳|40|7|手机 > 手机壳|filtered|-|-|-|-"),
                  QStringLiteral("1|2|手机_壳%|-|-|手机 > 手机_壳%|skipped|timed_out|0|"
                                 "index.example|index"),
              }));
}

TEST_F(Library, MergedRowsKeepTheLatestValuesAndFollowDeletedRuns)
{
    LibraryWriter writer(m_path);
    const RunId first = Kept(
        writer, Started("手机"),
        {Found(Engine::Baidu, 2, "手机壳", 100, 50), Found(Engine::Baidu, 1, "手机膜", 80, 8)});
    // A later lookup that failed knows no value: it changes no value, only the counts.
    ResultRecord failed = Found(Engine::Sogou, 3, "手机壳", 0, std::nullopt, RecordStatus::Skipped);
    failed.failedLookup = Lookup::Index;
    // Three finds for two keywords: 手机壳 twice, once without a value, and 手机套, which is filtered
    // and so has to count as found but not as listed.
    const RunId second = Kept(writer, Started("手机", {Engine::Sogou}),
                              {Found(Engine::Sogou, 1, "手机壳", 300, 60), failed,
                               Found(Engine::Sogou, 1, "手机套", 0, 5, RecordStatus::Filtered)});
    // Competition is rounded so that the comparison does not hang on the last digits of a
    // floating-point quotient.
    const QString merged = QStringLiteral(
        "SELECT keyword, index_value, page_count, round(competition, 3), engines, level, times, "
        "listed, origin, first_found <= last_updated FROM keywords ORDER BY keyword");
    RawFile file(m_path);
    // For 手机壳 the later find gives 300 and 60, so competition is 60 / 300 = 0.2. Engines are 1 | 2
    // = 3, the level is the lowest of 2, 1 and 3, and three finds, two of them listed, give 3 and
    // 2. 手机套 has index 0, so its competition is NULL rather than a division by zero.
    EXPECT_EQ(file.Rows(merged),
              (QStringList{
                  QStringLiteral("手机壳|300|60|0.2|3|1|3|2|手机 > 手机壳|1"),
                  QStringLiteral("手机套|0|5|-|2|1|1|0|手机 > 手机套|1"),
                  QStringLiteral("手机膜|80|8|0.1|1|1|1|1|手机 > 手机膜|1"),
              }));

    LibraryView view(m_path);
    // The merged rows cannot be corrected by subtracting: the older values were overwritten, so
    // they have to come from the records that remain.
    ASSERT_TRUE(view.DeleteRuns({second}));
    // 手机壳 falls back to the first run's 100 and 50, hence 0.5, level 2 and one find. 手机套 had no
    // find outside the deleted run, so its row goes too.
    EXPECT_EQ(file.Rows(merged),
              (QStringList{
                  QStringLiteral("手机壳|100|50|0.5|1|2|1|1|手机 > 手机壳|1"),
                  QStringLiteral("手机膜|80|8|0.1|1|1|1|1|手机 > 手机膜|1"),
              }));
    // The deleted run's records must go with it, otherwise a later merge would count them again.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*) FROM records WHERE run <> %1").arg(first)),
              QStringList{QStringLiteral("0")});
    ASSERT_EQ(view.Runs().size(), 1u);
    EXPECT_EQ(view.Runs()[0].id, first);
}

TEST_F(Library, ViewSortsAndFiltersInSql)
{
    LibraryWriter writer(m_path);
    // The values are picked so that the orders by keyword, index, page count and competition all
    // differ. 白_糖 has no page count, and 白糖 differs from it by the underscore and by being
    // filtered.
    const RunId older =
        Kept(writer, Started("中"),
             {Found(Engine::Baidu, 1, "中国", 500, 100), Found(Engine::Baidu, 1, "白菜", 20, 90),
              Found(Engine::Baidu, 1, "阿胶", 70, 14),
              Found(Engine::Baidu, 1, "白_糖", 300, std::nullopt),
              Found(Engine::Baidu, 1, "白糖", 5, 1, RecordStatus::Filtered)});
    // 中国 is found again with a higher index, so the merged table and the older run give different
    // answers for it.
    const RunId newer =
        Kept(writer, Started("中", {Engine::Sogou}),
             {Found(Engine::Sogou, 1, "中国", 900, 100), Found(Engine::Sogou, 2, "100%棉", 40, 4)});
    // An empty list of runs means the merged table, and a default order means index value, highest
    // first. The expected keywords are compared in order, not as a set.
    struct Case
    {
        const char *name;
        std::vector<RunId> runs;
        KeywordFilter filter;
        KeywordOrder order;
        QStringList keywords;
    };
    const auto words = [](const char *text) {
        KeywordFilter filter;
        filter.words = QString::fromUtf8(text);
        return filter;
    };
    // The lower bound is itself a match: 100%棉 has exactly 40. 中国 falls out because its merged
    // index is 900, although the older run found 500.
    KeywordFilter indexRange;
    indexRange.minIndex = 40;
    indexRange.maxIndex = 500;
    // The upper bound is a match too, as 白菜 has exactly 90 pages. An unknown page count lies in no
    // range, which drops 白_糖.
    KeywordFilter pageRange;
    pageRange.minPages = 7;
    pageRange.maxPages = 90;
    KeywordFilter sogou;
    sogou.engine = Engine::Sogou;
    KeywordFilter everything;
    everything.showUnlisted = true;
    const KeywordOrder byKeyword{KeywordColumn::Keyword, Qt::AscendingOrder};
    const auto list = [](std::initializer_list<const char *> keywords) {
        QStringList texts;
        for (const char *keyword : keywords)
            texts << QString::fromUtf8(keyword);
        return texts;
    };
    // Competition is pages over index: 白菜 90 / 20 = 4.5, 阿胶 14 / 70 = 0.2, 中国 100 / 900 = 0.11,
    // 100%棉 4 / 40 = 0.1, and 白_糖 has none and so comes last when descending. Taken as a LIKE
    // wildcard, the underscore would match all keywords instead of one. A lone dash taken as an
    // empty exclusion would leave nothing, since each text contains the empty text.
    const Case cases[] = {
        {"pinyin order", {}, {}, byKeyword, list({"100%棉", "阿胶", "白_糖", "白菜", "中国"})},
        {"index descending", {}, {}, {}, list({"中国", "白_糖", "阿胶", "100%棉", "白菜"})},
        {"page count ascending, unknown first",
         {},
         {},
         {KeywordColumn::PageCount, Qt::AscendingOrder},
         list({"白_糖", "100%棉", "阿胶", "白菜", "中国"})},
        {"competition",
         {},
         {},
         {KeywordColumn::Competition, Qt::DescendingOrder},
         list({"白菜", "阿胶", "中国", "100%棉", "白_糖"})},
        {"include", {}, words("白"), byKeyword, list({"白_糖", "白菜"})},
        {"include and exclude", {}, words("白 -菜"), byKeyword, list({"白_糖"})},
        {"underscore is a letter", {}, words("_"), byKeyword, list({"白_糖"})},
        {"percent is a letter", {}, words("0%"), byKeyword, list({"100%棉"})},
        {"a lone dash is no word", {}, words("- 国"), byKeyword, list({"中国"})},
        {"index range", {}, indexRange, byKeyword, list({"100%棉", "阿胶", "白_糖"})},
        {"page range", {}, pageRange, byKeyword, list({"阿胶", "白菜"})},
        {"engine", {}, sogou, byKeyword, list({"100%棉", "中国"})},
        {"filtered ones too",
         {},
         everything,
         byKeyword,
         list({"100%棉", "阿胶", "白_糖", "白菜", "白糖", "中国"})},
        {"one run", {older}, {}, byKeyword, list({"阿胶", "白_糖", "白菜", "中国"})},
        {"one run by index", {older}, {}, {}, list({"中国", "白_糖", "阿胶", "白菜"})},
        {"two runs, engine", {older, newer}, sogou, byKeyword, list({"100%棉", "中国"})},
    };
    LibraryView view(m_path);
    ASSERT_TRUE(view.Usable());
    for (const Case &c : cases) {
        KeywordRows rows = view.Keywords(c.runs, c.filter, c.order);
        QStringList keywords;
        while (rows.Next())
            keywords << rows.Value(int(KeywordColumn::Keyword)).toString();
        // Next also returns false when a read fails, so the problem is checked to tell a short
        // result from a broken one.
        EXPECT_EQ(rows.Problem(), std::nullopt) << c.name;
        EXPECT_EQ(keywords, c.keywords) << c.name;
    }

    // The chosen run's own values, the merged table's latest ones.
    const auto indexOfChina = [&](const std::vector<RunId> &runs) {
        KeywordRows rows = view.Keywords(runs, words("中国"), {});
        // Moves to the first row; values can be read only after it.
        rows.Next();
        return std::pair(rows.Value(int(KeywordColumn::IndexValue)).toInt(),
                         rows.Value(int(KeywordColumn::Engines)).toInt());
    };
    // Within the older run 中国 has Baidu alone, bit 1; merged it has the newer 900 and both
    // engines, 1 | 2 = 3.
    EXPECT_EQ(indexOfChina({older}), std::pair(500, 1));
    EXPECT_EQ(indexOfChina({}), std::pair(900, 3));
    // The trend is looked up by the keyword's GBK bytes, not by its text, and gives one point for
    // each of the two finds, oldest first.
    const std::vector<IndexPoint> trend = view.IndexTrend(QByteArray::fromStdString(Gbk("中国")));
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[0].indexValue, 500);
    EXPECT_EQ(trend[1].indexValue, 900);
}

// The filter's alternatives, exclusions, 否定词 and intents in SQL: the intents each a filter
// gives are those the intent table reads off each keyword.
TEST_F(Library, FilterAlternativesAndIntentsAgreeWithTheTable)
{
    // The list has to hold at least one keyword for each intent choice, which the last check of
    // this test demands. It also mixes upper and lower case and has a keyword with a space in it.
    const char *texts[] = {"华为手机怎么截屏", "手机如何root", "苹果手机价格", "手机哪个好",
                           "华为vs小米",       "apple手机",    "抖音APP下载",  "手机壳",
                           "如何减肥",         "二手手机",     "vsco滤镜",     "淘宝 app"};
    std::vector<ResultRecord> records;
    QStringList keywords;
    for (const char *text : texts) {
        // Index and page count are the same throughout, so nothing but the text can decide what a
        // filter shows.
        records.push_back(Found(Engine::Baidu, 1, text, 100, 10));
        keywords << QString::fromUtf8(text);
    }
    {
        LibraryWriter writer(m_path);
        Kept(writer, Started("手机"), records);
    }
    LibraryView view(m_path);
    ASSERT_TRUE(view.Usable());
    const auto shown = [&](const KeywordFilter &filter) {
        KeywordRows rows = view.Keywords({}, filter, {KeywordColumn::Keyword, Qt::AscendingOrder});
        QStringList found;
        while (rows.Next())
            found << rows.Value(int(KeywordColumn::Keyword)).toString();
        EXPECT_EQ(rows.Problem(), std::nullopt);
        // Both sides are sorted the same plain way, so these checks are about which keywords are
        // shown, not about pinyin order.
        found.sort();
        return found;
    };
    const auto words = [](const char *text, QStringList leftOut = {}) {
        KeywordFilter filter;
        filter.words = QString::fromUtf8(text);
        filter.leftOut = std::move(leftOut);
        return filter;
    };
    const auto sorted = [](std::initializer_list<const char *> list) {
        QStringList texts;
        for (const char *text : list)
            texts << QString::fromUtf8(text);
        texts.sort();
        return texts;
    };
    // A space joins conditions that must all hold, a bar separates alternatives, and a dash
    // excludes. 如何减肥 meets the first word but lacks 手机, so it is not shown.
    EXPECT_EQ(shown(words("怎么|如何 手机 -苹果")), sorted({"华为手机怎么截屏", "手机如何root"}));
    EXPECT_EQ(shown(words("怎么|如何 -root")), sorted({"华为手机怎么截屏", "如何减肥"}));
    // The dash covers both alternatives, and case is ignored: APP also removes 淘宝 app and apple手机.
    EXPECT_EQ(shown(words("-手机|APP")), sorted({"华为vs小米", "如何减肥", "vsco滤镜"}));
    // The quotes keep the space inside the word; without them 淘宝 and app would be two conditions.
    EXPECT_EQ(shown(words("\"淘宝 app\"|壳")), sorted({"淘宝 app", "手机壳"}));
    // The second argument removes keywords that contain one of its words. apple手机 stays, because
    // the match is on the letters and not on the meaning of 苹果.
    EXPECT_EQ(shown(words("手机", {QStringLiteral("华为"), QStringLiteral("苹果")})),
              sorted({"手机如何root", "手机哪个好", "apple手机", "手机壳", "二手手机"}));
    // Bars and a dash with no word beside them add no condition, so the filter shows the same as
    // an empty one.
    EXPECT_EQ(shown(words("|| -")), shown({}));

    // The SQL made from a choice and the per-keyword check are two ways to the same answer; this
    // loop fails when one of them is changed without the other.
    for (const IntentMask choice : EveryIntentChoice()) {
        QStringList expected;
        for (const QString &keyword : keywords) {
            if (ChosenByIntent(keyword, choice))
                expected << keyword;
        }
        expected.sort();
        KeywordFilter filter;
        filter.intents = choice;
        EXPECT_EQ(shown(filter), expected) << IntentsText(choice).toStdString();
        // Without this, a choice that matches no keyword would pass by comparing two empty lists.
        EXPECT_FALSE(expected.isEmpty()) << IntentsText(choice).toStdString();
    }
}

TEST(ChineseSortKey, OrdersAsQCollatorDoes)
{
    // Covers what a simple key gets wrong: characters with more than one reading (重, 长, 行),
    // digits, upper against lower case, an inner space and an accent.
    QStringList words;
    for (const char *word : {"中国", "阿胶", "白菜", "Apple", "apple", "爱", "安", "北京", "2026",
                             "10", "a b", "ab", "长城", "重庆", "银行", "行业", "ZZ", "é", "e"})
        words << QString::fromUtf8(word);
    QStringList byKey = words;
    // The keys are compared with plain <, as the database does when it orders by the stored
    // sort_key column and has no collator at hand.
    std::sort(byKey.begin(), byKey.end(), [](const QString &a, const QString &b) {
        return ChineseSortKey(a) < ChineseSortKey(b);
    });
    QStringList byCollator = words;
    // The locale is named so that the order does not follow the language of the machine running
    // the test.
    const QCollator collator{QLocale(QLocale::Chinese)};
    std::sort(byCollator.begin(), byCollator.end(), collator);
    EXPECT_EQ(byKey, byCollator);
}

// What the writer waits out and tries again: another's lock on a file, or a transaction that
// met another's on a server; never an error that would only come again.
TEST(LockedByAnother, OnlyOthersLocksAndConflictsAreWaitedOut)
{
    // SQLite's busy and locked, plain and extended; PostgreSQL's serialization failure and
    // deadlock. Not: damage, a constraint, a unique key taken, bytes not of the encoding (whose
    // low byte is SQLite's busy), a missing table.
    const std::pair<const char *, bool> codes[] = {
        {"5", true},     {"6", true},      {"517", true},    {"40001", true},
        {"40P01", true}, {"11", false},    {"19", false},    {"2067", false},
        {"", false},     {"23505", false}, {"22021", false}, {"42P01", false},
    };
    // An extended SQLite code carries the plain one in its low byte: 517 = 2 * 256 + 5 is busy,
    // 2067 = 8 * 256 + 19 is a constraint. The same arithmetic on PostgreSQL's 22021 = 86 * 256 +
    // 5 would also give busy, so the two kinds of code must be told apart before the low byte is
    // taken.
    for (const auto &[code, waited] : codes) {
        // Texts and error type are the same for each code, so the native code alone decides.
        const QSqlError error(QStringLiteral("driver"), QStringLiteral("database"),
                              QSqlError::StatementError, QString::fromLatin1(code));
        EXPECT_EQ(LockedByAnother(error), waited) << code;
    }
}

TEST_F(Library, VersionOneFileGainsTheMergedTable)
{
    {
        // This connection is closed at the end of the block, before the view opens the file and
        // upgrades it.
        RawFile file(m_path);
        for (const char *statement : kVersionOneTables)
            file.Exec(QString::fromLatin1(statement));
        // Ids and times are written out, so the merged rows can be checked to the number. The
        // version is set last, in the same list, and is what makes the file count as version 1.
        for (const char *statement : {
                 "INSERT INTO runs VALUES(7, 's', 1000, 2000, 'x', x'78', 3, 1, 0, 1, 'window', "
                 "'completed', 2, 1, 0, 9)",
                 "INSERT INTO records(run, engine, level, keyword, keyword_gbk, index_value, "
                 "page_count, origin, status, found) VALUES"
                 "(7, 1, 2, 'ab', x'6162', 10, 4, 'x > ab', 'listed', 1100),"
                 "(7, 2, 1, 'ab', x'6162', 20, NULL, 'x > ab', 'listed', 1200),"
                 "(7, 1, 3, 'cd', x'6364', 30, 6, 'x > ab > cd', 'filtered', 1300)",
                 "PRAGMA user_version = 1",
             })
            file.Exec(QString::fromLatin1(statement));
    }
    // Opening the view is enough to bring the file up to the current version; no writer is
    // involved.
    LibraryView view(m_path);
    ASSERT_TRUE(view.Usable());
    EXPECT_FALSE(view.Problem());
    RawFile file(m_path);
    EXPECT_EQ(file.Rows(QStringLiteral("PRAGMA user_version")),
              QStringList{QString::number(kLibraryVersion)});
    // For ab the find at 1200 gives index 20 but no page count, so the 4 from 1100 stays. Engines
    // are 1 | 2 = 3, the level is the lower of 2 and 1, and the times span 1100 to 1200. cd was
    // filtered, so it has one find and none listed. Upgraded rows need a sort key as well, or they
    // could not be ordered by keyword.
    EXPECT_EQ(file.Rows(QStringLiteral(
                  "SELECT keyword, index_value, page_count, engines, level, times, listed, "
                  "first_found, last_updated, origin, length(sort_key) > 0 FROM keywords "
                  "ORDER BY keyword")),
              (QStringList{QStringLiteral("ab|20|4|3|1|2|2|1100|1200|x > ab|1"),
                           QStringLiteral("cd|30|6|1|3|1|0|1300|1300|x > ab > cd|1")}));
    ASSERT_EQ(view.Runs().size(), 1u);
    EXPECT_EQ(view.Runs()[0].outcome, RunOutcome::Completed);
}

TEST_F(Library, DamagedOrForeignFileIsMovedAsideWhole)
{
    // Each make function builds a file that is no usable library at the path it is given. It
    // returns void because the fatal ASSERT macros need that; they leave the function, not the
    // whole test.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"damaged inside its pages",
         [](const QString &path) {
             {
                 // The block ends the writer before the file is overwritten, so its records are on
                 // disk and it cannot write over the damage.
                 LibraryWriter writer(path);
                 const RunId run = writer.BeginRun(Started("手机"));
                 // Enough rows to make the file longer than the 40 pages asserted below.
                 for (int i = 0; i < 2000; ++i) {
                     const std::string keyword = "keyword number " + std::to_string(i);
                     writer.AddRecord(run, Found(Engine::Baidu, 1, keyword.c_str(), i, i));
                 }
             }
             // The first page, which says what the file is, stays whole.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 40 * 4096);
             // Overwrites pages 20 to 35, counted from 0, at 4096 bytes each. This lies inside the
             // file, so its length does not change.
             file.seek(20 * 4096);
             file.write(QByteArray(16 * 4096, '\x5a'));
         }},
        {"another program's database",
         [](const QString &path) {
             // A sound SQLite database, only with a table that is not the library's, so an
             // integrity check alone would not turn it away.
             RawFile file(path);
             file.Exec(QStringLiteral("CREATE TABLE notes(text TEXT)"));
             file.Exec(QStringLiteral("INSERT INTO notes VALUES('keep me')"));
         }},
    };
    for (const Case &c : cases) {
        // A folder for each case, so that the search for renamed files cannot find the one from
        // the case before.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        c.make(path);
        // Taken before a writer touches the path, for the byte-by-byte comparison with the renamed
        // file.
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        {
            LibraryWriter writer(path);
            writer.EndRun(writer.BeginRun(Started("手机")), RunOutcome::Completed, {});
            writer.Flush();
            // The run is stored, yet a problem is set: the user has to be told that the old file
            // now has another name.
            ASSERT_TRUE(writer.Problem()) << c.name;
            EXPECT_TRUE(writer.Problem()->contains(QStringLiteral("已改名为"))) << c.name;
        }
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("library.sqlite.corrupt-*")});
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^library\\.sqlite\\.corrupt-\\d{8}-\\d{6}$"))
                        .match(aside[0])
                        .hasMatch())
            << aside[0].toStdString();
        QFile moved(dir.filePath(aside[0]));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        // Equal bytes show that the file was renamed as it was, with no repair or change of tables
        // tried on it first.
        EXPECT_EQ(moved.readAll(), before) << c.name;
        // The run given to the writer that met the bad file is in the new library at the old path,
        // so it was not lost in the exchange.
        RawFile fresh(path);
        EXPECT_EQ(fresh.Rows(QStringLiteral("SELECT outcome FROM runs")),
                  QStringList{QStringLiteral("completed")})
            << c.name;
    }
}

TEST_F(Library, FileOfANewerProgramIsLeftAlone)
{
    {
        RawFile file(m_path);
        file.Exec(QStringLiteral("CREATE TABLE runs(id INTEGER PRIMARY KEY)"));
        // Has to stay above kLibraryVersion for the file to count as newer.
        file.Exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    LibraryWriter writer(m_path);
    writer.BeginRun(Started("手机"));
    writer.Flush();
    EXPECT_EQ(writer.Problem(), QStringLiteral("词库无法写入：词库由较新版本的程序建立"));
    // Unlike a damaged file, this one is good for the program that made it, so it must keep its
    // name.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.corrupt-*")}), QStringList{});
}

TEST_F(Library, TwoWritersWriteOneFileAtOnce)
{
    constexpr int kRecords = 400;
    {
        // Each writer has its own connection to the file, so one can meet the other's lock while
        // writing and has to wait instead of failing.
        LibraryWriter window(m_path);
        LibraryWriter batch(m_path);
        const RunId windowRun = window.BeginRun(Started("手机"));
        const RunId batchRun = batch.BeginRun(Started("手机"));
        for (int i = 0; i < kRecords; ++i) {
            // 400 records over 100 keywords make four finds of each keyword per writer, and both
            // writers use the same keywords, so they update the same merged rows.
            const std::string keyword = "k" + std::to_string(i % 100);
            window.AddRecord(windowRun, Found(Engine::Baidu, 1, keyword.c_str(), i, 1));
            batch.AddRecord(batchRun, Found(Engine::Sogou, 1, keyword.c_str(), i, 1));
        }
        window.EndRun(windowRun, RunOutcome::Completed, {});
        batch.EndRun(batchRun, RunOutcome::Completed, {});
        window.Flush();
        batch.Flush();
        EXPECT_EQ(window.Problem(), std::nullopt);
        EXPECT_EQ(batch.Problem(), std::nullopt);
    }
    RawFile file(m_path);
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*), count(DISTINCT run) FROM records")),
              QStringList{QStringLiteral("800|2")});
    // Four finds from each writer give 8 for all 100 keywords, the engines combine to 3, and 100 *
    // 8 = 800 are listed. A lower count would mean that one writer had overwritten the other's
    // sum.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT count(*), min(times), max(times), min(engines), "
                                       "sum(listed) FROM keywords")),
              QStringList{QStringLiteral("100|8|8|3|800")});
}

TEST_F(Library, RunsLeftRunningByAnEndedWriterAreInterrupted)
{
    // Held by pointer so that it can be ended in the middle of the test while the second writer
    // lives on.
    auto ended = std::make_unique<LibraryWriter>(m_path);
    const RunId left = ended->BeginRun(Started("手机"));
    // The run must be in the file before the other writers open it, or they would have nothing to
    // judge.
    ended->Flush();
    LibraryWriter living(m_path);
    const RunId running = living.BeginRun(Started("手机"));
    living.Flush();
    const auto outcomes = [&] {
        LibraryView view(m_path);
        std::map<RunId, RunOutcome> outcomes;
        for (const RunSummary &run : view.Runs())
            outcomes[run.id] = run.outcome;
        return outcomes;
    };
    // Both writers live: both runs go on.
    LibraryWriter(m_path).Flush();
    EXPECT_EQ(outcomes()[left], RunOutcome::Running);
    // Ends the writer without an EndRun, so its run is still marked running in the file.
    ended.reset();
    LibraryWriter(m_path).Flush();
    EXPECT_EQ(outcomes()[left], RunOutcome::Interrupted);
    // Writers are judged one by one: a run is not interrupted just because another writer of the
    // same file has ended.
    EXPECT_EQ(outcomes()[running], RunOutcome::Running);
}

TEST_F(Library, AWriteThatFailsIsReportedOnceAndTheRestKeptForTheNextWriter)
{
    {
        // Creates the library that the later cases open and leaves a run without an end, which is
        // the interrupted row with 0 records in the last check.
        LibraryWriter writer(m_path);
        writer.BeginRun(Started("手机"));
    }
    // A plain file stands where the first case needs a folder, so creating that folder fails on
    // any platform.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case
    {
        const char *name;
        QString path;
        QString options;
        bool failAfterOpening;  // another connection makes inserts fail once the writer is open
        const char *reason;
    };
    // The order counts: the second and third case share one file, and the third one's writer adds
    // what the read-only one had to keep back.
    const Case cases[] = {
        {"folder is a file",
         m_dir.filePath(QStringLiteral("file/library.sqlite")),
         {},
         false,
         "无法建立文件夹"},
        {"read-only", m_path, QStringLiteral("QSQLITE_OPEN_READONLY"), false, "readonly"},
        {"a write that fails during the run", m_path, {}, true, "no room on the disk"},
    };
    for (const Case &c : cases) {
        int signals = 0;
        LibraryWriter writer(c.path, c.options);
        QObject::connect(&writer, &LibraryWriter::ProblemFound,
                         [&](const QString &) { ++signals; });
        const RunId run = writer.BeginRun(Started("手机"));
        // Lets the writer finish opening and store its run, so that the trigger made next hits the
        // records and not the opening.
        writer.Flush();
        if (c.failAfterOpening) {
            EXPECT_FALSE(writer.Problem()) << c.name;
            RawFile(m_path).Exec(
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records "
                               "BEGIN SELECT RAISE(ABORT, 'no room on the disk'); END"));
        }
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机壳", 1, 1));
        // Sends the first record alone, so the failure has happened before the next hundred are
        // given and those test what a writer does afterwards.
        writer.Flush();
        for (int i = 0; i < 100; ++i)
            writer.AddRecord(run, Found(Engine::Baidu, 1, "手机膜", 1, 1));
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
        // Delivers signals queued for this thread; without it the count below could be read too
        // early.
        QCoreApplication::processEvents();
        ASSERT_TRUE(writer.Problem()) << c.name;
        EXPECT_TRUE(writer.Problem()->startsWith(QStringLiteral("词库无法写入：")))
            << writer.Problem()->toStdString();
        EXPECT_TRUE(writer.Problem()->contains(QString::fromUtf8(c.reason)))
            << writer.Problem()->toStdString();
        // The writer failed on the first record and had more to store after it, yet the user gets
        // one message for each writer, not one for each record.
        EXPECT_EQ(signals, 1) << c.name;
    }
    // The writers' journals keep what the library refused; once it takes writes again the next
    // writer adds it: the read-only writer's run (taken up by the last case's writer as it
    // opened) and the last case's, each with its 101 records. No folder took the first's.
    RawFile(m_path).Exec(QStringLiteral("DROP TRIGGER refuse"));
    LibraryWriter(m_path).Flush();
    RawFile file(m_path);
    // Ordered by start: the run made at the top, then the read-only and the trigger case, each
    // with 1 + 100 records and the outcome given by its EndRun.
    EXPECT_EQ(file.Rows(QStringLiteral("SELECT outcome, (SELECT count(*) FROM records "
                                       "WHERE run = runs.id) FROM runs ORDER BY started")),
              (QStringList{QStringLiteral("interrupted|0"), QStringLiteral("completed|101"),
                           QStringLiteral("completed|101")}));
}

}  // namespace

// Has its own main because a QCoreApplication must exist before the tests run: Qt's SQL drivers
// and the delivery of queued signals depend on it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
