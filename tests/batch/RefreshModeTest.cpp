// The real program's --refresh against the practice site, on a library that a batch crawl filled:
// its exit statuses, which keywords --older-than and --limit choose, and what a re-check does to
// a keyword's trend and merged row.
#include <set>

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "e2e/PracticeSiteProcess.h"
#include "library/KeywordMerge.h"
#include "library/LibraryView.h"
#include "support/ChildProcess.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// The program without a display, with `sites`; its exit status, standard error and output.
int RunProgram(const Sites &sites, const QStringList &arguments, QByteArray &err,
               QByteArray *out = nullptr)
{
    ChildProcess::Environment environment;
    environment.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VORNIX_LIBRARY"};
    environment.set = {{"VORNIX_BAIDU_HOST", sites.baiduHost},
                       {"VORNIX_INDEX_HOST", sites.indexHost},
                       {"VORNIX_SOGOU_HOST", sites.sogouHost}};
    std::vector<std::string> texts;
    for (const QString &argument : arguments)
        texts.push_back(argument.toStdString());
    ChildProcess program(VORNIX_PROGRAM_FILE, texts, environment);
    if (!program.WaitForExit(std::chrono::seconds(120)) || !program.ExitCode())
        return -1;
    err = QByteArray::fromStdString(program.TakeErrors());
    if (out)
        *out = QByteArray::fromStdString(program.TakeOutput());
    return *program.ExitCode();
}

// The test's own reads and writes of a library file, each on a connection of its own, so that
// none holds a snapshot of the file while the program writes it.
class RawLibrary
{
public:
    explicit RawLibrary(const QString &path)
        : m_path(path)
    {
    }

    // Every row of `sql`, each as its values joined by "|".
    QStringList Rows(const QString &sql, const QVariantList &values = {}) const
    {
        const QString name = QStringLiteral("refresh-test");
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            QSqlQuery query(db);
            if (!db.open() || !query.prepare(sql))
                return {QStringLiteral("cannot prepare: ") + sql};
            for (const QVariant &value : values)
                query.addBindValue(value);
            if (!query.exec())
                return {QStringLiteral("cannot run: ") + sql};
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row.join(QLatin1Char('|'));
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

private:
    const QString m_path;
};

}  // namespace

class RefreshModeTest : public QObject
{
    Q_OBJECT

    // A copy of the crawled library for one test.
    QString FreshLibrary(const QTemporaryDir &dir) const
    {
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        QFile::copy(m_crawled, path);
        return path;
    }

    QStringList RefreshArguments(const QString &library, const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--refresh"), QStringLiteral("--library"), library} +
            more;
    }

    // The keywords of the library's refresh runs, one per record.
    static QStringList Rechecked(const RawLibrary &raw)
    {
        return raw.Rows(QStringLiteral("SELECT r.keyword FROM records r JOIN runs ru "
                                       "ON ru.id = r.run WHERE ru.kind = 'refresh' ORDER BY r.id"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_site.IsServing(), m_site.Banner().constData());
        m_crawled = m_dir.filePath(QStringLiteral("crawled.sqlite"));
        const QString seeds = m_dir.filePath(QStringLiteral("seeds.txt"));
        QFile file(seeds);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("手机\n");
        file.close();
        QByteArray err;
        QCOMPARE(RunProgram(m_site.SitesServed(),
                            {QStringLiteral("--batch"), seeds, QStringLiteral("--out"),
                             m_dir.filePath(QStringLiteral("out")), QStringLiteral("--engines"),
                             QStringLiteral("baidu,sogou"), QStringLiteral("--library"), m_crawled},
                            err),
                 0);
    }
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    void exitStatusSaysHowTheSitesAnswered_data()
    {
        QTest::addColumn<QStringList>("siteOptions");
        QTest::addColumn<bool>("indexUnreachable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("summary");
        QTest::newRow("all measured")
            << QStringList() << false << 0 << QByteArray("failed 0, refused 0");
        QTest::newRow("lookups failed") << QStringList() << true << 1 << QByteArray("measured 0");
        QTest::newRow("site refused")
            << QStringList{QStringLiteral("--block-after"), QStringLiteral("0")} << false << 3
            << QByteArray("百度指数连续拒绝，已停止向它请求");
    }
    void exitStatusSaysHowTheSitesAnswered()
    {
        QFETCH(QStringList, siteOptions);
        QFETCH(bool, indexUnreachable);
        QFETCH(int, status);
        QFETCH(QByteArray, summary);
        PracticeSiteProcess site(QStringLiteral(PRACTICE_SITE), kGraphSeed, siteOptions);
        QVERIFY(site.IsServing());
        Sites sites = site.SitesServed();
        if (indexUnreachable)
            sites.indexHost = "127.0.0.1:1";
        QTemporaryDir dir;
        const QString library = FreshLibrary(dir);
        const RawLibrary raw(library);
        const QStringList keywords = raw.Rows(QStringLiteral("SELECT keyword FROM keywords"));
        QVERIFY(keywords.size() > 10);

        QByteArray err;
        QByteArray out;
        QCOMPARE(RunProgram(sites, RefreshArguments(library), err, &out), status);
        QCOMPARE(site.Stop(), 0);
        // The keywords' lines are the data, on standard output; the summary is a message.
        QVERIFY2(err.contains(QByteArray::number(keywords.size()) + " keywords re-checked") &&
                     err.contains(summary) && !err.contains("keyword 1 of "),
                 err.constData());
        QVERIFY2(out.startsWith("keyword 1 of " + QByteArray::number(keywords.size()) + ": ") &&
                     !out.contains("re-checked"),
                 out.constData());
        // Every keyword has a record of the re-check, and no request went to the search pages'
        // related searches or the hints: nothing crawls.
        const QStringList rechecked = Rechecked(raw);
        QCOMPARE(QSet<QString>(rechecked.begin(), rechecked.end()),
                 QSet<QString>(keywords.begin(), keywords.end()));
        QCOMPARE(site.RequestsServed("hints"), 0);
        const std::vector<RunSummary> runs = LibraryView(library).Runs();
        QCOMPARE(runs.front().kind, RunKind::Refresh);
        QCOMPARE(runs.front().mode, RunMode::Batch);
        if (status == 3) {
            // Three refusals in a row, and the site is asked no more; a keyword whose index
            // lookup was refused has its page count not looked up.
            QCOMPARE(runs.front().outcome, RunOutcome::Refused);
            QCOMPARE(site.RequestsServed("index"), 3);
            QCOMPARE(site.RequestsServed("search"), 0);
        } else {
            QCOMPARE(runs.front().outcome, RunOutcome::Completed);
            // A keyword whose index lookup failed has its page count not looked up, as in a crawl.
            QCOMPARE(site.RequestsServed("search"), status == 0 ? int(keywords.size()) : 0);
        }
    }

    void olderThanAndLimitChooseTheOldestKeywords_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("limit");  // of the old keywords, oldest first; 0: all of them
        QTest::newRow("older than")
            << QStringList{QStringLiteral("--older-than"), QStringLiteral("7")} << 0;
        QTest::newRow("older than, limited")
            << QStringList{QStringLiteral("--older-than"), QStringLiteral("7"),
                           QStringLiteral("--limit"), QStringLiteral("2")}
            << 2;
    }
    void olderThanAndLimitChooseTheOldestKeywords()
    {
        QFETCH(QStringList, options);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString library = FreshLibrary(dir);
        const RawLibrary raw(library);
        // Ten keywords, every third, were last looked up 20 to 11 days ago, oldest first, whether
        // their index pages had a row for today or not.
        const QStringList keywords =
            raw.Rows(QStringLiteral("SELECT keyword FROM keywords ORDER BY id"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QStringList old;
        for (int i = 0; i < keywords.size() && old.size() < 10; i += 3) {
            raw.Rows(QStringLiteral("UPDATE records SET found = ? WHERE keyword = ?"),
                     {now - (20 - old.size()) * kDayMs, keywords[i]});
            old << keywords[i];
        }
        QCOMPARE(old.size(), 10);
        // One whose every lookup failed was never looked up, and comes before the oldest.
        const QString never = keywords[1];
        raw.Rows(QStringLiteral("UPDATE records SET status = 'skipped', index_value = NULL, "
                                "page_count = NULL, failed_lookup = 'index' WHERE keyword = ?"),
                 {never});
        QStringList expected = QStringList{never} + old;
        if (limit > 0)
            expected = expected.mid(0, limit);

        QByteArray err;
        QCOMPARE(RunProgram(m_site.SitesServed(), RefreshArguments(library, options), err), 0);
        QCOMPARE(Rechecked(raw), expected);
    }

    // A re-check whose index page has no row for today still looked the keyword up: the next
    // re-check of the oldest takes others, not the same ones again.
    void aRecheckWithoutAValueCountsAsALookUp()
    {
        QTemporaryDir dir;
        const QString library = FreshLibrary(dir);
        const RawLibrary raw(library);
        raw.Rows(QStringLiteral("UPDATE records SET found = found - ?"), {3 * kDayMs});
        // The keywords without a value, looked up longest ago, come first.
        raw.Rows(QStringLiteral("UPDATE records SET found = found - ? WHERE keyword IN "
                                "(SELECT keyword FROM keywords WHERE index_time IS NULL)"),
                 {2 * kDayMs});
        QVERIFY(
            !raw.Rows(QStringLiteral("SELECT 1 FROM keywords WHERE index_time IS NULL")).isEmpty());
        const QStringList options{QStringLiteral("--older-than"), QStringLiteral("1"),
                                  QStringLiteral("--limit"), QStringLiteral("5")};
        QByteArray err;
        QCOMPARE(RunProgram(m_site.SitesServed(), RefreshArguments(library, options), err), 0);
        const QStringList first = Rechecked(raw);
        QCOMPARE(first.size(), 5);
        QCOMPARE(RunProgram(m_site.SitesServed(), RefreshArguments(library, options), err), 0);
        const QStringList both = Rechecked(raw);
        QCOMPARE(both.size(), 10);
        QCOMPARE(QSet<QString>(both.begin(), both.end()).size(), 10);
        // Among them keywords without a value, which the lookups answered as having none.
        QVERIFY(!raw.Rows(QStringLiteral("SELECT 1 FROM records r JOIN runs ru ON ru.id = r.run "
                                         "WHERE ru.kind = 'refresh' AND r.index_value IS NULL "
                                         "AND r.status = 'listed'"))
                     .isEmpty());
    }

    void aRecheckAddsATrendPointAndLeavesTheFindsAsTheyWere()
    {
        QTemporaryDir dir;
        const QString library = FreshLibrary(dir);
        const RawLibrary raw(library);
        const QString finds = QStringLiteral(
            "SELECT engines, level, times, listed, first_found, origin FROM keywords "
            "WHERE keyword = ?");
        const QStringList chosen = raw.Rows(QStringLiteral(
            "SELECT keyword, index_value, index_time, page_count FROM keywords "
            "WHERE index_time IS NOT NULL AND page_time IS NOT NULL AND level = 1 LIMIT 1"));
        QCOMPARE(chosen.size(), 1);
        const QStringList before = chosen.front().split(QLatin1Char('|'));
        const QString keyword = before[0];
        const QByteArray gbk = raw.Rows(QStringLiteral("SELECT hex(keyword_gbk) FROM keywords "
                                                       "WHERE keyword = ?"),
                                        {keyword})
                                   .front()
                                   .toLatin1();
        const QStringList findsBefore = raw.Rows(finds, {keyword});
        // The stored value made different, so that the re-check's shows.
        raw.Rows(
            QStringLiteral("UPDATE records SET index_value = index_value + 7 WHERE keyword = ?"),
            {keyword});
        raw.Rows(QStringLiteral("UPDATE keywords SET index_value = index_value + 7 "
                                "WHERE keyword = ?"),
                 {keyword});
        const std::vector<IndexPoint> trendBefore =
            LibraryView(library).IndexTrend(QByteArray::fromHex(gbk));

        // Quiet, a re-check that measured everything prints its keywords' lines and nothing else.
        QByteArray err;
        QByteArray out;
        QCOMPARE(RunProgram(
                     m_site.SitesServed(),
                     RefreshArguments(
                         library, {QStringLiteral("--filter"), keyword, QStringLiteral("--quiet")}),
                     err, &out),
                 0);
        QCOMPARE(err, QByteArray());
        QVERIFY2(out.startsWith("keyword 1 of 1: " + keyword.toUtf8() + ": index ") &&
                     out.count('\n') == 1,
                 out.constData());
        const std::vector<IndexPoint> trend =
            LibraryView(library).IndexTrend(QByteArray::fromHex(gbk));
        QCOMPARE(trend.size(), trendBefore.size() + 1);
        QCOMPARE(QString::number(trend.back().indexValue), before[1]);
        const QStringList after = raw.Rows(
            QStringLiteral(
                "SELECT index_value, index_time > ?, page_count FROM keywords WHERE keyword = ?"),
            {before[2], keyword});
        QCOMPARE(after, QStringList{before[1] + QStringLiteral("|1|") + before[3]});
        QCOMPARE(raw.Rows(finds, {keyword}), findsBefore);
        // 最近更新 is the re-check's time.
        QCOMPARE(raw.Rows(QStringLiteral("SELECT k.last_updated = (SELECT max(r.found) FROM "
                                         "records r WHERE r.keyword = k.keyword) FROM keywords k "
                                         "WHERE k.keyword = ?"),
                          {keyword}),
                 QStringList{QStringLiteral("1")});
        // The merged table as the writer keeps it is what the records give when computed anew.
        const QString columns = QStringLiteral(
            "keyword_gbk, index_value, index_time, page_count, page_time, engines, level, times, "
            "listed, first_found, last_updated, origin");
        const QStringList kept = raw.Rows(QStringLiteral("SELECT ") + columns +
                                          QStringLiteral(" FROM keywords ORDER BY keyword_gbk"));
        const QStringList computed =
            raw.Rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") +
                     MergedKeywordsSql(QStringLiteral("1"), QStringLiteral("1")) +
                     QStringLiteral(") ORDER BY keyword_gbk"));
        QCOMPARE(kept, computed);
    }

private:
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
    QTemporaryDir m_dir;
    QString m_crawled;
};

QTEST_GUILESS_MAIN(RefreshModeTest)
#include "RefreshModeTest.moc"
