// The real program in batch mode, started with no display and no platform chosen, against the
// practice site: files as Save writes them, the CSV with its seed column, refusals, a stop signal,
// and its end while another program holds the library.
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchProgram.h"
#include "batch/BatchRun.h"
#include "crawl/Engines.h"
#include "crawl/GbkText.h"
#include "e2e/ExpectedRun.h"
#include "e2e/PracticeSiteProcess.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/StoredValues.h"
#include "practice-site/FailurePlan.h"
#include "results/ResultCsv.h"
#include "support/ChildProcess.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;

std::string FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A results.csv without the times of its rows, which differ from one batch to the next.
std::string WithoutTimes(const std::string &csv)
{
    static const QRegularExpression time(
        QStringLiteral(",\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,"));
    return QString::fromStdString(csv).replace(time, QStringLiteral(",time,")).toStdString();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reads the program's standard error until `line` comes (for 30 s at most), then sends SIGINT
// and waits up to 30 s for the end; returns all of standard error.
QByteArray InterruptOnceSaid(ChildProcess &program, const QByteArray &line)
{
    QByteArray err;
    for (int i = 0; i < 300 && !err.contains(line); ++i) {
        program.WaitForOutput(std::chrono::milliseconds(100));
        err += QByteArray::fromStdString(program.TakeErrors());
    }
    if (err.contains(line))
        program.Signal(SIGINT);
    program.WaitForExit(std::chrono::seconds(30));
    return err + QByteArray::fromStdString(program.TakeErrors());
}

QStringList Arguments(const QString &seeds, const QString &out, QStringList more = {})
{
    return QStringList{QStringLiteral("--batch"), seeds, QStringLiteral("--out"), out} + more;
}

QString SeedFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("seeds.txt"));
    WriteFile(path, bytes);
    return path;
}

// Each run of the library as "seed|outcome|records", in the order the runs started.
QStringList RunsWithRecords(const QString &library)
{
    QStringList runs;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counting"));
        db.setDatabaseName(library);
        QSqlQuery query(db);
        if (db.open() &&
            query.exec(QStringLiteral("SELECT seed, outcome, (SELECT count(*) FROM records "
                                      "WHERE run = runs.id) FROM runs ORDER BY started, id"))) {
            while (query.next()) {
                runs << QStringLiteral("%1|%2|%3")
                            .arg(query.value(0).toString(), query.value(1).toString(),
                                 query.value(2).toString());
            }
        } else {
            runs << query.lastError().text() + db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("counting"));
    return runs;
}

// What the batch folder's results.csv says of each seed, in the same form: its rows as its
// run's records, each run completed but the last one `lastOutcome`.
QStringList SeedRowsFromCsv(const QString &out, RunOutcome lastOutcome)
{
    const QStringList lines = QString::fromUtf8(FileBytes(out + QStringLiteral("/results.csv")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList seeds;
    QList<int> rows;
    for (const QString &line : lines.mid(1)) {
        const QString seed = line.section(u',', 0, 0);
        if (seeds.isEmpty() || seeds.last() != seed) {
            seeds << seed;
            rows << 0;
        }
        ++rows.last();
    }
    QStringList runs;
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const RunOutcome outcome = i + 1 == seeds.size() ? lastOutcome : RunOutcome::Completed;
        runs << QStringLiteral("%1|%2|%3")
                    .arg(seeds[i], StoredName(outcome), QString::number(rows[i]));
    }
    return runs;
}

// A batch's folder and library in a folder of their own, against the practice site at 10 ms an
// answer: about two seconds a seed with the filter off.
struct SlowBatch
{
    PracticeSiteProcess site{QStringLiteral(PRACTICE_SITE),
                             kGraphSeed,
                             {QStringLiteral("--latency-ms"), QStringLiteral("10")}};
    QTemporaryDir dir;
    QString library = dir.filePath(QStringLiteral("library.sqlite"));
    QString out = dir.filePath(QStringLiteral("out"));
};

}  // namespace

class BatchModeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_site.IsServing(), m_site.Banner().constData()); }
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    void filesAreWhatSaveWritesAndTheCsvHasTheSeedColumn()
    {
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        // A byte-order mark, a blank line and a repeat, all dropped before numbering.
        WriteFile(seeds, "\xef\xbb\xbf手机\r\n\r\n汽车\n手机\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        QByteArray err;
        QCOMPARE(
            RunBatch(m_site.SitesServed(),
                     {QStringLiteral("--batch"), seeds, QStringLiteral("--out"), out,
                      QStringLiteral("--depth"), QStringLiteral("3"), QStringLiteral("--engines"),
                      QStringLiteral("baidu,sogou"), QStringLiteral("--keep-low-index"),
                      QStringLiteral("--library"), library},
                     &err),
            0);
        QVERIFY2(err.contains("seed 2 of 2: 汽车"), err.constData());
        // A seed on the local practice site takes well under ten seconds: whole milliseconds.
        QVERIFY2(QRegularExpression(QStringLiteral("seed 2 of 2: 汽车: \\d+ lines found, "
                                                   "\\d{1,4} ms; "))
                     .match(QString::fromUtf8(err))
                     .hasMatch(),
                 err.constData());
        // Standard error is no terminal here: no progress line is drawn.
        QVERIFY2(!err.contains("\x1b[K") && !err.contains('\r'), err.constData());

        std::string header(kUtf8Bom);
        header += ResultCsvHeader({QStringLiteral("种子")});
        const QString typed[] = {QStringLiteral("手机"), QStringLiteral("汽车")};
        std::size_t rows = 0;
        std::vector<int> listed;
        for (int n = 1; n <= 2; ++n) {
            const ExpectedRun expected =
                ExpectRun(PracticeGraph(kGraphSeed), *ToGbk(typed[n - 1]), 3, false);
            for (const auto &[engine, name] :
                 {std::pair{Engine::Baidu, "baidu"}, std::pair{Engine::Sogou, "sogou"}}) {
                const QString file = QStringLiteral("%1/00%2_%3_result.txt")
                                         .arg(out)
                                         .arg(n)
                                         .arg(QString::fromLatin1(name));
                const std::string fault = SavedListFault(FileBytes(file), engine, expected);
                QVERIFY2(fault.empty(), qPrintable(file + QString::fromStdString(": " + fault)));
            }
            rows += 1 + expected.baiduResults.size() + expected.sogouResults.size() +
                std::size_t(expected.baiduUnlisted + expected.sogouUnlisted);
            listed.push_back(int(expected.baiduResults.size() + expected.sogouResults.size()));
        }
        // Each seed is a run of the library, newest first, with what its seed line counted.
        {
            const LibraryView view(library);
            const std::vector<RunSummary> runs = view.Runs();
            QCOMPARE(runs.size(), std::size_t(2));
            for (std::size_t i = 0; i < runs.size(); ++i) {
                QCOMPARE(runs[i].seed, typed[1 - i]);
                QCOMPARE(runs[i].mode, RunMode::Batch);
                QCOMPARE(runs[i].outcome, RunOutcome::Completed);
                QCOMPARE(runs[i].counts.listed, listed[1 - i]);
            }
        }
        const std::string bytes = FileBytes(out + QStringLiteral("/results.csv"));
        QVERIFY(bytes.starts_with(header));
        const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(std::size_t(lines.size()),
                 rows + 2);  // the header, and nothing after the last CR LF
        QVERIFY(lines.last().isEmpty());
        // Both engines of a seed run at once, so their rows interleave; the seeds do not.
        const QStringList rowsOnly = lines.mid(1, lines.size() - 2);
        const auto firstBaiduRow =
            std::find_if(rowsOnly.begin(), rowsOnly.end(), [](const QString &line) {
                return line.startsWith(QStringLiteral("手机,百度,"));
            });
        // The seed line's row comes first of its engine: level 0, no page count, no origin, no
        // competition, the time it was settled, listed.
        QVERIFY(firstBaiduRow != rowsOnly.end());
        QVERIFY2(QRegularExpression(QStringLiteral("^手机,百度,0,手机,\\d+,,,,"
                                                   "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,$"))
                     .match(*firstBaiduRow)
                     .hasMatch(),
                 qPrintable(*firstBaiduRow));
        int secondSeedRows = 0;
        for (const QString &line : rowsOnly) {
            const bool second = line.startsWith(QStringLiteral("汽车,"));
            QVERIFY2(second || (secondSeedRows == 0 && line.startsWith(QStringLiteral("手机,"))),
                     qPrintable(line));
            secondSeedRows += second;
        }
        QVERIFY(secondSeedRows > 10);
    }

    void refusedArgumentsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("seedFile");
        QTest::addColumn<QString>("reason");
        const QByteArray seeds = "手机\n";
        const auto row = [&](const char *name, QStringList extra, QByteArray file,
                             const char *why) {
            QTest::newRow(name) << extra << file << QString::fromUtf8(why);
        };
        row("depth 4", {QStringLiteral("--depth"), QStringLiteral("4")}, seeds,
            "Depth must be 1, 2 or 3");
        row("depth text", {QStringLiteral("--depth"), QStringLiteral("two")}, seeds,
            "Depth must be");
        row("negative interval", {QStringLiteral("--interval"), QStringLiteral("-1")}, seeds,
            "Interval must be");
        row("interval text", {QStringLiteral("--interval"), QStringLiteral("1s")}, seeds,
            "Interval must be");
        row("unknown engine", {QStringLiteral("--engines"), QStringLiteral("bing")}, seeds,
            "Engines must be");
        row("engine twice", {QStringLiteral("--engines"), QStringLiteral("baidu,baidu")}, seeds,
            "Engines must be");
        row("unknown option", {QStringLiteral("--fast")}, seeds, "Unknown option 'fast'");
        row("empty seed file", {}, QByteArray("\n \r\n"), "no seeds");
        row("NUL in a seed", {}, QByteArray("手机\n汽\0车\n", 13),
            "seeds.txt: line 2 holds a control character");
        row("depth given twice",
            {QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--depth"),
             QStringLiteral("3")},
            seeds, "'--depth' is given more than once.\nTry 'vornix --help'");
        row("empty library", {QStringLiteral("--library=")}, seeds,
            "Empty value after '--library'.");
        row("missing seed file", {}, QByteArray(), "");
    }

    void refusedArgumentsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, seedFile);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        if (!seedFile.isEmpty())
            WriteFile(seeds, seedFile);
        const QString out = dir.filePath(QStringLiteral("out"));
        QByteArray err;
        QCOMPARE(
            RunBatch(m_site.SitesServed(),
                     QStringList{QStringLiteral("--batch"), seeds, QStringLiteral("--out"), out} +
                         arguments,
                     &err),
            2);
        QVERIFY2(QString::fromUtf8(err).contains(reason), err.constData());
        QVERIFY(!QDir(out).exists());
    }

    void unrepresentableSeedIsSkippedAndKeepsItsNumber()
    {
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        WriteFile(seeds, "a\nkw\xf0\x9f\x98\x80\nb\n");
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          {QStringLiteral("--batch"), seeds, QStringLiteral("--out"), dir.path()},
                          &err),
                 1);
        QVERIFY2(err.contains("vornix: seed 2 of 3: kw\xf0\x9f\x98\x80: holds a character that GBK "
                              "cannot represent; skipped\n"),
                 err.constData());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*_result.txt")}, QDir::Files),
                 (QStringList{QStringLiteral("001_baidu_result.txt"),
                              QStringLiteral("003_baidu_result.txt")}));
    }

    void gbkSeedFileIsReadAsGbk()
    {
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        WriteFile(seeds, QByteArray::fromStdString(*ToGbk(QStringLiteral("手机\n"))));
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          {QStringLiteral("--batch"), seeds, QStringLiteral("--out"), dir.path()}),
                 0);
        const std::string seedLine =
            ExpectRun(PracticeGraph(kGraphSeed), *ToGbk(QStringLiteral("手机")), 1, true).seedLine;
        QVERIFY(FileBytes(dir.filePath(QStringLiteral("001_baidu_result.txt"))).find(seedLine) !=
                std::string::npos);
    }

    void stopSignalEndsTheCurrentSeedWithItsFilesWhole()
    {
        // At 10 ms an answer, a seed with the filter off keeps each engine busy for about two
        // seconds: the signal sent as seed 2 starts lands while both of its engines still run.
        PracticeSiteProcess slowSite(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--latency-ms"), QStringLiteral("10")});
        QVERIFY(slowSite.IsServing());
        QTemporaryDir dir;
        const QString seeds = dir.filePath(QStringLiteral("seeds.txt"));
        WriteFile(seeds, "手机\n汽车\n电脑\n");
        ChildProcess program =
            StartBatch(slowSite.SitesServed(),
                       {QStringLiteral("--batch"), seeds, QStringLiteral("--out"), dir.path(),
                        QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--engines"),
                        QStringLiteral("baidu,sogou"), QStringLiteral("--keep-low-index")});
        const QByteArray secondStarts = "seed 2 of 3: 汽车: started\n";
        const QByteArray err = InterruptOnceSaid(program, secondStarts);
        QVERIFY2(err.contains(secondStarts), err.constData());
        QCOMPARE(program.ExitCode().value_or(-1), 130);
        // Seed 2's start and end lines, the end saying it was stopped, nothing of seed 3, and
        // where to resume.
        QVERIFY2(err.count("seed 2 of 3: 汽车: ") == 2 && !err.contains("seed 3 of 3") &&
                     err.contains("\nseed 2 of 3: 汽车: stopped, ") &&
                     err.contains("\nseed 1 of 3: 手机: ") &&
                     !err.contains("seed 1 of 3: 手机: stopped") &&
                     err.endsWith("\nvornix: stopped: resume with --from 2\n"),
                 err.constData());

        const struct
        {
            const char *typed;
            int number;
            ListEnd end;
        } seedEnds[] = {{"手机", 1, ListEnd::Whole}, {"汽车", 2, ListEnd::Stopped}};
        for (const auto &[typed, number, end] : seedEnds) {
            const ExpectedRun expected =
                ExpectRun(PracticeGraph(kGraphSeed), *ToGbk(QString::fromUtf8(typed)), 2, false);
            for (const EngineEntry &entry : AllEngines()) {
                const QString file = dir.filePath(QStringLiteral("%1_%2")
                                                      .arg(number, 3, 10, QLatin1Char('0'))
                                                      .arg(QString::fromLatin1(entry.resultFile)));
                const std::string fault =
                    SavedListFault(FileBytes(file), entry.engine, expected, end);
                QVERIFY2(fault.empty(), qPrintable(file + QString::fromStdString(": " + fault)));
            }
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("003_*")}, QDir::Files), QStringList());
        const std::string csv = FileBytes(dir.filePath(QStringLiteral("results.csv")));
        QVERIFY(csv.ends_with("\r\n") && csv.find("\r\n电脑,") == std::string::npos);
        QCOMPARE(slowSite.Stop(), 0);

        // Started again on the folder, the batch is refused with the seed the stop cut short.
        QByteArray again;
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, dir.path()), &again), 2);
        QVERIFY2(again.contains("resume it with --from 2 or replace them with --overwrite"),
                 again.constData());
    }

    void blockedSeedsPauseThenStopAndTheBatchResumesWhereTheyBegan()
    {
        // Seed 1 and four of its related keywords, which have related keywords of their own.
        const PracticeGraph graph(kGraphSeed);
        QStringList typed{QStringLiteral("手机")};
        for (const std::string &related : graph.Related(*ToGbk(typed.front()))) {
            if (typed.size() < 5 && !graph.Related(related).empty())
                typed.append(FromGbk(related));
        }
        QCOMPARE(typed.size(), 5);
        const ExpectedRun first = ExpectRun(graph, *ToGbk(typed[0]), 1, true);
        // The index site serves seed 1's Baidu lookups and no more, the search site as many
        // requests, more than seed 1 needs: each later seed gets its search page, and a refusal for
        // each index lookup of the keywords on it.
        const auto sogouStart =
            std::find_if(first.requests.begin(), first.requests.end(), [](const auto &request) {
                return request.site == ExpectedRun::Request::Site::Sogou;
            });
        const auto indexLookups =
            std::count_if(first.requests.begin(), sogouStart, [](const auto &request) {
                return request.site == ExpectedRun::Request::Site::Index;
            });
        PracticeSiteProcess blocking(
            QStringLiteral(PRACTICE_SITE), kGraphSeed,
            {QStringLiteral("--block-after"), QString::number(indexLookups)});
        QVERIFY(blocking.IsServing());
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, typed.join(QLatin1Char('\n')).toUtf8());
        const QString out = dir.filePath(QStringLiteral("out"));
        QByteArray err;
        const int status = RunBatch(
            blocking.SitesServed(),
            Arguments(seeds, out, {QStringLiteral("--block-pause"), QStringLiteral("1")}), &err);
        QVERIFY2(status == 3, err.constData());
        QVERIFY2(
            err.contains("vornix: seed 2 was blocked; waiting 1 s before the next seed\n") &&
                err.contains("vornix: seed 3 was blocked; waiting 2 s before the next seed\n") &&
                err.endsWith("vornix: seeds 2 to 4 were all blocked; stopping here: resume "
                             "with --from 2\n") &&
                !err.contains("seed 5 of 5"),
            err.constData());
        QCOMPARE(blocking.Stop(), 0);
        const std::string firstList = FileBytes(out + QStringLiteral("/001_baidu_result.txt"));
        QVERIFY(SavedListFault(firstList, Engine::Baidu, first).empty());

        // Resumed once the site lets us in again, the folder is as if the batch had run through.
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--from"), QStringLiteral("2")}),
                          &err),
                 0);
        QVERIFY2(!err.contains("seed 1 of 5"), err.constData());
        QCOMPARE(FileBytes(out + QStringLiteral("/001_baidu_result.txt")), firstList);
        const QString whole = dir.filePath(QStringLiteral("whole"));
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, whole)), 0);
        QCOMPARE(WithoutTimes(FileBytes(out + QStringLiteral("/results.csv"))),
                 WithoutTimes(FileBytes(whole + QStringLiteral("/results.csv"))));
        for (int n = 1; n <= 5; ++n) {
            const QString file = QStringLiteral("%1/00%2_baidu_result.txt").arg(out).arg(n);
            const std::string fault = SavedListFault(
                FileBytes(file), Engine::Baidu, ExpectRun(graph, *ToGbk(typed[n - 1]), 1, true));
            QVERIFY2(fault.empty(), qPrintable(file + QString::fromStdString(": " + fault)));
        }
    }

    // The hints page served, the keywords' index lookups refused: after three refusals in a row
    // the seed asks the index site nothing more, and its line says so for both engines, which
    // made few requests between them; with --keep-asking every keyword is asked and the line names
    // the index site that refused, with its host. Either line keeps the "%1", "%2F" and "%2" of
    // its seed; the library has the run ended refused, as the window ends one.
    void aRefusingSiteIsAskedNoMoreUnlessKeptAsking()
    {
        for (const bool keepAsking : {false, true}) {
            PracticeSiteProcess blocking(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                         {QStringLiteral("--block-after"), QStringLiteral("1")});
            QVERIFY(blocking.IsServing());
            QTemporaryDir dir;
            const QString library = dir.filePath(QStringLiteral("library.sqlite"));
            QStringList options{QStringLiteral("--engines"),     QStringLiteral("baidu,sogou"),
                                QStringLiteral("--block-pause"), QStringLiteral("0"),
                                QStringLiteral("--library"),     library};
            if (keepAsking)
                options << QStringLiteral("--keep-asking");
            QByteArray err;
            const int status = RunBatch(blocking.SitesServed(),
                                        Arguments(SeedFile(dir, "%1打折%2F%2促销\n"),
                                                  dir.filePath(QStringLiteral("out")), options),
                                        &err);
            QCOMPARE(blocking.Stop(), 0);
            // Which worker meets the index site first is up to the threads: when Sogou's refusals
            // come in before Baidu's seed lookup is sent, that lookup is not asked and Baidu's run
            // ends in an error, as when the lookup fails.
            QVERIFY2(status == 0 || (!keepAsking && status == 1), err.constData());
            const QByteArray notice = keepAsking
                ? "百度指数（" + QByteArray::fromStdString(blocking.SitesServed().indexHost) +
                    "）拒绝了请求（HTTP 403），请加大间隔后再试"
                : QByteArray("百度指数连续拒绝，已停止向它请求，请过一段时间再试");
            const QList<QByteArray> lines = err.split('\n');
            const auto seedLine =
                std::find_if(lines.begin(), lines.end(), [](const QByteArray &line) {
                    return line.startsWith("seed 1 of 1: %1打折%2F%2促销: ") &&
                        line.contains("lines found");
                });
            QVERIFY2(seedLine != lines.end(), err.constData());
            QVERIFY2(seedLine->contains("; baidu: ") && seedLine->contains("; sogou: ") &&
                         seedLine->count(notice) == 2,
                     seedLine->constData());
            // The index site had the one lookup it served, the three refusals in a row, and one
            // lookup that the other worker sent before the third came back; two refusals that
            // came back before the served answer did are not in the row. Kept asking, Sogou
            // alone looks up all its hundred hints there. The hints site is asked once either way.
            const int indexRequests = blocking.RequestsServed("index");
            if (keepAsking)
                QVERIFY2(indexRequests > 100, QByteArray::number(indexRequests).constData());
            else
                QVERIFY2(indexRequests >= 3 && indexRequests <= 7,
                         QByteArray::number(indexRequests).constData());
            QCOMPARE(blocking.RequestsServed("hints"), 1);

            const std::vector<RunSummary> runs = LibraryView(library).Runs();
            QCOMPARE(runs.size(), std::size_t(1));
            QCOMPARE(runs[0].outcome, RunOutcome::Refused);
        }
    }

    void stopSignalEndsAPauseAtOnce()
    {
        // Seed 1's index lookup is served, those of the keywords on its search page are refused.
        PracticeSiteProcess blocking(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--block-after"), QStringLiteral("1")});
        QVERIFY(blocking.IsServing());
        QTemporaryDir dir;
        ChildProcess program =
            StartBatch(blocking.SitesServed(),
                       Arguments(SeedFile(dir, "手机\n汽车\n"), dir.path(),
                                 {QStringLiteral("--block-pause"), QStringLiteral("600")}));
        const QByteArray waiting = "seed 1 was blocked; waiting 600 s before the next seed\n";
        const QByteArray err = InterruptOnceSaid(program, waiting);
        QVERIFY2(err.contains(waiting), err.constData());
        QCOMPARE(program.ExitCode().value_or(-1), 130);
        // The blocked seed did not get what it would have: the batch resumes at it.
        QVERIFY2(!err.contains("seed 2 of 2") &&
                     err.endsWith(waiting + "vornix: stopped: resume with --from 1\n"),
                 err.constData());
        QCOMPARE(blocking.Stop(), 0);
    }

    void folderOfAnEarlierBatchIsRefusedUnlessOverwritten_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::newRow("its CSV") << QStringLiteral("results.csv");
        QTest::newRow("a seed's list") << QStringLiteral("012_sogou_result.txt");
    }

    void folderOfAnEarlierBatchIsRefusedUnlessOverwritten()
    {
        QFETCH(QString, earlier);
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        WriteFile(out + QLatin1Char('/') + earlier, "old");
        // A user's files that look like a batch's but are none of its.
        for (const char *mine : {"notes.txt", "2023_sales_result.txt", "001_draft_result.txt"})
            WriteFile(out + QLatin1Char('/') + QLatin1StringView(mine), "mine");
        const QStringList before = QDir(out).entryList(QDir::Files);

        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, out), &err), 2);
        // The folder has no list of seed 1: that is where the batch resumes.
        QVERIFY2(QString::fromUtf8(err).contains(
                     QStringLiteral("holds an earlier batch's results (%1); resume it with "
                                    "--from 1 or")
                         .arg(earlier)),
                 err.constData());
        QCOMPARE(QDir(out).entryList(QDir::Files), before);
        QCOMPARE(FileBytes(out + QLatin1Char('/') + earlier), std::string("old"));

        QCOMPARE(
            RunBatch(m_site.SitesServed(), Arguments(seeds, out, {QStringLiteral("--overwrite")})),
            0);
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 (QStringList{QStringLiteral("001_baidu_result.txt"),
                              QStringLiteral("001_draft_result.txt"),
                              QStringLiteral("2023_sales_result.txt"), QStringLiteral("notes.txt"),
                              QStringLiteral("results.csv")}));
        for (const char *mine : {"notes.txt", "2023_sales_result.txt", "001_draft_result.txt"})
            QCOMPARE(FileBytes(out + QLatin1Char('/') + QLatin1StringView(mine)),
                     std::string("mine"));
        // A batch that ran to its end leaves nothing to resume.
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, out), &err), 2);
        QVERIFY2(err.contains("holds the results of an earlier batch whose every seed ended") &&
                     !err.contains("--from"),
                 err.constData());
    }

    // --limit N runs N seeds and says where to go on; quiet, a batch that goes well prints
    // nothing but that.
    void limitRunsSoManySeedsAndQuietSaysNothingOfSeedsThatWentWell()
    {
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n汽车\n电脑\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--limit"), QStringLiteral("1")}),
                          &err),
                 0);
        QVERIFY2(err.endsWith("\nvornix: --limit 1 reached: resume with --from 2\n") &&
                     !err.contains("seed 2 of 3"),
                 err.constData());
        QCOMPARE(QDir(out).entryList({QStringLiteral("*_result.txt")}, QDir::Files),
                 QStringList{QStringLiteral("001_baidu_result.txt")});
        // Seed 2 alone with seed 3 left, then the rest: quiet, neither says anything.
        for (const auto &[from, limit, quiet] :
             {std::tuple{"2", "1", "--quiet"}, {"3", "5", "-q"}}) {
            QCOMPARE(RunBatch(m_site.SitesServed(),
                              Arguments(seeds, out,
                                        {QStringLiteral("--from"), QString::fromLatin1(from),
                                         QStringLiteral("--limit"), QString::fromLatin1(limit),
                                         QString::fromLatin1(quiet)}),
                              &err),
                     0);
            QCOMPARE(err, QByteArray());
        }
        QCOMPARE(QDir(out).entryList({QStringLiteral("*_result.txt")}, QDir::Files),
                 (QStringList{QStringLiteral("001_baidu_result.txt"),
                              QStringLiteral("002_baidu_result.txt"),
                              QStringLiteral("003_baidu_result.txt")}));
        const QString whole = dir.filePath(QStringLiteral("whole"));
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, whole)), 0);
        QCOMPARE(WithoutTimes(FileBytes(out + QStringLiteral("/results.csv"))),
                 WithoutTimes(FileBytes(whole + QStringLiteral("/results.csv"))));
    }

    // A batch begun by the version before 竞争度 and 时间 resumes with them: its kept rows get the
    // two cells empty, values intact, and the new seeds' rows follow; a CSV of no batch's layout
    // is refused and left as it was.
    void aBatchCsvOfThePreviousLayoutResumesInTheCurrentOne()
    {
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n汽车\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--limit"), QStringLiteral("1")})),
                 0);
        const QString csvPath = out + QStringLiteral("/results.csv");
        const std::string mark(kUtf8Bom);
        // Seed 1's rows as the version before wrote them, and a row of seed 2, which the resumed
        // batch runs again.
        WriteFile(csvPath,
                  QByteArray::fromStdString(
                      mark +
                      "种子,引擎,层级,关键字,百度指数,百度收录量,来源,状态\r\n"
                      "手机,百度,1,手机壳,500,42,手机,\r\n"
                      "手机,搜狗,2,\"壳,\"\"新\"\"\r\n款\",,,\"手机,壳\",低指数已过滤\r\n"
                      "手机,百度,2,膜,,,手机壳,\"查询失败：超时, 已重试\"\r\n"
                      "汽车,百度,1,汽车,900,7,汽车,\r\n"));
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--from"), QStringLiteral("2")}),
                          &err),
                 0);
        QVERIFY2(!err.contains("seed 1 of 2"), err.constData());

        const QString whole = dir.filePath(QStringLiteral("whole"));
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, whole)), 0);
        const std::string wholeCsv = FileBytes(whole + QStringLiteral("/results.csv"));
        const std::size_t secondSeed = wholeCsv.find("\r\n汽车,");
        QVERIFY(secondSeed != std::string::npos);
        QCOMPARE(WithoutTimes(FileBytes(csvPath)),
                 WithoutTimes(mark + ResultCsvHeader({QStringLiteral("种子")}) +
                              "手机,百度,1,手机壳,500,42,手机,,,\r\n"
                              "手机,搜狗,2,\"壳,\"\"新\"\"\r\n款\",,,\"手机,壳\",,,低指数已过滤\r\n"
                              "手机,百度,2,膜,,,手机壳,,,\"查询失败：超时, 已重试\"\r\n" +
                              wholeCsv.substr(secondSeed + 2)));

        const QByteArray foreign =
            mark.c_str() + QByteArray("种子,引擎,关键字\r\n手机,百度,手机壳\r\n");
        WriteFile(csvPath, foreign);
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--from"), QStringLiteral("2")}),
                          &err),
                 2);
        QVERIFY2(err.endsWith(QStringLiteral("vornix: %1: not the CSV of a batch: its header is "
                                             "neither this version's nor the previous version's, "
                                             "cannot resume it\n")
                                  .arg(csvPath)
                                  .toUtf8()),
                 err.constData());
        QCOMPARE(FileBytes(csvPath), foreign.toStdString());
    }

    // On a terminal a seed's progress is a line rewritten in place (carriage return, erase to
    // the line's end) with its time, requests and each engine's counts; under --quiet nothing
    // is drawn, and the seed that went well has no line either.
    void progressIsDrawnOnATerminalUnlessQuiet()
    {
        // At 10 ms an answer a depth-2 seed keeps each engine busy about two seconds: several
        // of the five redraws a second.
        PracticeSiteProcess slowSite(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--latency-ms"), QStringLiteral("10")});
        QVERIFY(slowSite.IsServing());
        for (const bool quiet : {false, true}) {
            QTemporaryDir dir;
            QStringList more{QStringLiteral("--depth"), QStringLiteral("2"),
                             QStringLiteral("--engines"), QStringLiteral("baidu,sogou"),
                             QStringLiteral("--keep-low-index")};
            if (quiet)
                more << QStringLiteral("--quiet");
            ChildProcess program = StartBatch(
                slowSite.SitesServed(),
                Arguments(SeedFile(dir, "手机\n"), dir.filePath(QStringLiteral("out")), more),
                RLIM_INFINITY, ChildProcess::Errors::Terminal);
            QVERIFY(program.WaitForExit(std::chrono::seconds(120)));
            QCOMPARE(program.ExitCode().value_or(-1), 0);
            const QByteArray err = QByteArray::fromStdString(program.TakeErrors());
            if (quiet) {
                QCOMPARE(err, QByteArray());
                continue;
            }
            const QRegularExpression drawn(
                QStringLiteral("\r\x1b\\[Kseed 1 of 1: \\d+ ms, \\d+ requests; baidu \\d+ listed, "
                               "\\d+ failed; sogou \\d+ listed, \\d+ failed\r"));
            const QString text = QString::fromUtf8(err);
            QVERIFY2(text.count(drawn) >= 3, err.constData());
            // The progress is taken away before the seed's own line, which stays whole.
            const QString counts =
                QStringLiteral("\\d+ listed, \\d+ filtered, \\d+ failed, \\d+ requests");
            QVERIFY2(QRegularExpression(QStringLiteral("failed\r\x1b\\[Kseed 1 of 1: 手机: "
                                                       "\\d+ lines found, \\d+ ms; baidu: %1; "
                                                       "sogou: %1\r\n")
                                            .arg(counts))
                         .match(text)
                         .hasMatch(),
                     err.constData());
            QVERIFY2(err.endsWith("\r\n") && !err.endsWith("\x1b[K\r\n"), err.constData());
        }
        QCOMPARE(slowSite.Stop(), 0);
    }

    void unusableLibraryIsRefusedAndLeftAsItIs_data()
    {
        QTest::addColumn<QString>("library");  // empty: the seed file itself
        QTest::addColumn<QString>("said");
        QTest::newRow("no database") << QString() << QStringLiteral("不是SQLite数据库");
        // The sentence says where a password goes, and never repeats it.
        QTest::newRow("password in the address")
            << QStringLiteral("postgresql://kw:s3cret@127.0.0.1:1/keywords")
            << QStringLiteral("~/.pgpass");
    }

    void unusableLibraryIsRefusedAndLeftAsItIs()
    {
        QFETCH(QString, library);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n汽车\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        if (library.isEmpty())
            library = seeds;
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out, {QStringLiteral("--library"), library}), &err),
                 2);
        QVERIFY2(QString::fromUtf8(err).contains(said), err.constData());
        QVERIFY2(!err.contains("s3cret"), err.constData());
        QCOMPARE(FileBytes(seeds), std::string("手机\n汽车\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("seeds.txt")});
        QVERIFY(!QDir(out).exists());
    }

    // A library file that cannot be made (its folder would be a file) keeps nothing: the batch
    // runs all the same, says so once, and ends with 4 instead of 0.
    void libraryNotWrittenEndsWithItsOwnStatus()
    {
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n汽车\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, out,
                                    {QStringLiteral("--library"),
                                     seeds + QStringLiteral("/library.sqlite")}),
                          &err),
                 kBatchNotInLibraryStatus);
        QCOMPARE(QString::fromUtf8(err).count(kLibraryCannotWrite), 1);
        QVERIFY2(err.contains("seed 2 of 2: 汽车: "), err.constData());
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/002_baidu_result.txt")));
    }

    void stopSignalEndsWithinASecondWhileTheLibraryIsHeld()
    {
        SlowBatch batch;
        auto &[slowSite, dir, library, out] = batch;
        QVERIFY(slowSite.IsServing());
        // About two seconds a seed: the batch still crawls when the lock has been held 10 s.
        ChildProcess program = StartBatch(
            slowSite.SitesServed(),
            Arguments(SeedFile(dir, "手机\n汽车\n电脑\n相机\n手表\n耳机\n鼠标\n键盘\n"), out,
                      {QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--engines"),
                       QStringLiteral("baidu,sogou"), QStringLiteral("--keep-low-index"),
                       QStringLiteral("--library"), library}));
        // Once the run is in the library, another program takes its write lock and keeps it.
        QByteArray err;
        const QString holder = QStringLiteral("holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            db.setDatabaseName(library);
            QSqlQuery query(db);
            bool begun = false;
            for (int i = 0; i < 300 && !begun; ++i) {
                program.WaitForOutput(std::chrono::milliseconds(100));
                begun = db.isOpen() || db.open();
                begun = begun && query.exec(QStringLiteral("SELECT count(*) FROM runs")) &&
                    query.next() && query.value(0).toInt() > 0;
                query.finish();
            }
            QVERIFY(begun);
            QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            const auto held = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < held && program.Running())
                program.WaitForOutput(std::chrono::milliseconds(100));
            QVERIFY(program.Running());
            program.Signal(SIGINT);
            const auto start = std::chrono::steady_clock::now();
            QVERIFY(program.WaitForExit(std::chrono::seconds(30)));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            qInfo("the batch ended %.3f s after SIGINT with the library held 10 s", seconds);
            QVERIFY2(seconds < 1, qPrintable(QString::number(seconds)));
            QCOMPARE(program.ExitCode().value_or(-1), 130);
            QVERIFY(query.exec(QStringLiteral("COMMIT")));
            err = QByteArray::fromStdString(program.TakeErrors());
        }
        QSqlDatabase::removeDatabase(holder);
        QVERIFY2(QString::fromUtf8(err).contains(kLibraryJournalLeft.section(u'%', 0, 0)),
                 err.constData());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files),
                 QStringList());
        // The next program to open the library writes what the journal kept: every seed's run
        // with all its CSV rows, the last one stopped; opening it again adds nothing.
        const QStringList expected = SeedRowsFromCsv(out, RunOutcome::Stopped);
        QVERIFY(expected.size() >= 4);
        qInfo("runs and records (seed|outcome|records) the next opening must hold: %s",
              qPrintable(expected.join(u' ')));
        for (int opening = 0; opening < 2; ++opening) {
            LibraryWriter(library).Flush();
            QCOMPARE(RunsWithRecords(library), expected);
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.outbox-*")}, QDir::Files),
                 QStringList());
        QCOMPARE(slowSite.Stop(), 0);
    }

    // kill -9 just after a seed's end line: the line comes only once the seed's records are
    // synced, so the next program finds the seed's run whole, and a batch resumed after it adds
    // the later seeds beside it.
    void killAtASeedsEndLineLosesNoneOfItsRecords()
    {
        SlowBatch batch;
        auto &[slowSite, dir, library, out] = batch;
        QVERIFY(slowSite.IsServing());
        const QStringList arguments =
            Arguments(SeedFile(dir, "手机\n汽车\n电脑\n"), out,
                      {QStringLiteral("--depth"), QStringLiteral("2"), QStringLiteral("--engines"),
                       QStringLiteral("baidu,sogou"), QStringLiteral("--keep-low-index"),
                       QStringLiteral("--library"), library});
        ChildProcess program = StartBatch(slowSite.SitesServed(), arguments);
        const QByteArray label = "seed 1 of 3: 手机: ";
        QByteArray err;
        const auto ended = [&] {
            const qsizetype started = err.indexOf(label + "started\n");
            const qsizetype line = started < 0 ? -1 : err.indexOf(label, started + 1);
            return line >= 0 && err.indexOf('\n', line) >= 0;
        };
        for (int i = 0; i < 3000 && !ended(); ++i) {
            program.WaitForOutput(std::chrono::milliseconds(10));
            err += QByteArray::fromStdString(program.TakeErrors());
        }
        QVERIFY2(ended(), err.constData());
        program.Signal(SIGKILL);
        QVERIFY(program.WaitForExit(std::chrono::seconds(30)));

        LibraryWriter(library).Flush();
        const QStringList rows = SeedRowsFromCsv(out, RunOutcome::Completed);
        QVERIFY(!rows.isEmpty());
        const QStringList runs = RunsWithRecords(library);
        qInfo("killed at seed 1's end line: the CSV holds %s, the library %s", qPrintable(rows[0]),
              qPrintable(runs.join(u' ')));
        QVERIFY2(runs.contains(rows[0]),
                 qPrintable(runs.join(u' ') + QStringLiteral(" / ") + rows[0]));

        // Resumed: seed 1's run as it was, seeds 2 and 3 each a whole run beside the one cut off.
        QCOMPARE(RunBatch(slowSite.SitesServed(),
                          arguments + QStringList{QStringLiteral("--from"), QStringLiteral("2")}),
                 0);
        const QStringList resumed = SeedRowsFromCsv(out, RunOutcome::Completed);
        QCOMPARE(resumed.size(), 3);
        QCOMPARE(resumed[0], rows[0]);
        QStringList afterResume = RunsWithRecords(library);
        for (const QString &seed : resumed)
            QVERIFY2(afterResume.removeOne(seed),
                     qPrintable(afterResume.join(u' ') + QStringLiteral(" / ") + seed));
        // What is left is the run that the kill cut off, interrupted.
        QCOMPARE(afterResume.size(), 1);
        QVERIFY2(afterResume[0].startsWith(QStringLiteral("汽车|interrupted|")),
                 qPrintable(afterResume[0]));
        QCOMPARE(slowSite.Stop(), 0);
    }

    void csvRowsTheDiskRefusesAreNamedAndLeaveNoCutRow()
    {
        QTemporaryDir dir;
        const QString seeds = SeedFile(dir, "手机\n汽车\n");
        const QString whole = dir.filePath(QStringLiteral("whole"));
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, whole)), 0);
        const std::string csv = FileBytes(whole + QStringLiteral("/results.csv"));
        const std::size_t firstSeedEnd = csv.find("\r\n汽车,") + 2;
        QVERIFY(firstSeedEnd > 2);

        // Room for seed 1's rows and a few bytes of seed 2's.
        const QString out = dir.filePath(QStringLiteral("out"));
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(seeds, out), &err, firstSeedEnd + 10), 1);
        QCOMPARE(WithoutTimes(FileBytes(out + QStringLiteral("/results.csv"))),
                 WithoutTimes(csv.substr(0, firstSeedEnd)));
        const QString expected = QStringLiteral("%1/results.csv: File too large").arg(out);
        const QStringList lines = QString::fromUtf8(err).split(QLatin1Char('\n'));
        const auto seedEnd = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QStringLiteral("seed 2 of 2: 汽车: ")) &&
                line.contains(QStringLiteral(" lines found"));
        });
        QVERIFY2(seedEnd != lines.end() && seedEnd->endsWith(expected), err.constData());
    }

    // Seeds run while one answer in ten fails, so that keywords and a seed's whole search page
    // fail: a retry against a site that refuses everything fails again (3 when every run was
    // blocked, 1 for one run), one against the healthy site finds what a clean batch finds,
    // the descent below the failed page too, and nothing is left for a further retry.
    void retryFailedRecoversWhatAFailingBatchMissed()
    {
        constexpr double kShare = 0.1;
        const FailurePlan plan(kGraphSeed, kShare);
        const PracticeGraph graph(kGraphSeed);
        const auto fate = [&](PracticeSite site, const std::string &keyword) {
            return plan.FateOf(site, keyword);
        };
        // A seed whose search page fails, and two whose keywords fail fast (no silent answer).
        std::string pageFails;
        std::vector<std::string> keywordsFail;
        for (const std::string &candidate : graph.Related(*ToGbk(QStringLiteral("手机")))) {
            for (const std::string &seed : graph.Related(candidate)) {
                if (fate(PracticeSite::Index, seed) != AnswerFate::Serve)
                    continue;
                const AnswerFate page = fate(PracticeSite::Baidu, seed);
                if (page == AnswerFate::NotFound && pageFails.empty()) {
                    pageFails = seed;
                    continue;
                }
                bool silent = page != AnswerFate::Serve;
                bool fails = false;
                for (const std::string &keyword : graph.Related(seed)) {
                    for (const PracticeSite site : {PracticeSite::Index, PracticeSite::Baidu}) {
                        silent = silent || fate(site, keyword) == AnswerFate::Silent;
                        fails = fails || fate(site, keyword) == AnswerFate::NotFound;
                    }
                }
                if (!silent && fails && keywordsFail.size() < 2 &&
                    std::find(keywordsFail.begin(), keywordsFail.end(), seed) == keywordsFail.end())
                    keywordsFail.push_back(seed);
            }
        }
        QVERIFY(!pageFails.empty() && keywordsFail.size() == 2);
        QTemporaryDir dir;
        const QString seeds =
            SeedFile(dir,
                     QByteArray::fromStdString(pageFails + "\n" + keywordsFail[0] + "\n" +
                                               keywordsFail[1] + "\n"));
        const QString library = dir.filePath(QStringLiteral("library.sqlite"));
        const QString clean = dir.filePath(QStringLiteral("clean.sqlite"));
        QCOMPARE(RunBatch(m_site.SitesServed(),
                          Arguments(seeds, dir.filePath(QStringLiteral("clean")),
                                    {QStringLiteral("--library"), clean})),
                 0);
        {
            PracticeSiteProcess failing(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                        {QStringLiteral("--fail-share"), QString::number(kShare)});
            QVERIFY2(failing.IsServing(), failing.Banner().constData());
            QCOMPARE(RunBatch(failing.SitesServed(),
                              Arguments(seeds, dir.filePath(QStringLiteral("failing")),
                                        {QStringLiteral("--library"), library})),
                     1);
            QCOMPARE(failing.Stop(), 0);
        }
        // The descent below the seed's failed search page is what a retry must make.
        QCOMPARE(Count(library,
                       "SELECT count(*) FROM records WHERE failed_lookup = 'page' AND "
                       "level = 0"),
                 1);
        QVERIFY(Count(library,
                      "SELECT count(*) FROM records WHERE status = 'skipped' AND "
                      "level = 1") >= 2);
        QVERIFY(Listed(library) != Listed(clean));

        const auto retry = [&](const Sites &sites, const char *out, QByteArray *err) {
            return RunBatch(sites,
                            {QStringLiteral("--retry-failed"), QStringLiteral("--library"), library,
                             QStringLiteral("--out"), dir.filePath(QString::fromLatin1(out)),
                             QStringLiteral("--block-pause"), QStringLiteral("0")},
                            err);
        };
        QByteArray err;
        {
            PracticeSiteProcess refusing(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                         {QStringLiteral("--block-after"), QStringLiteral("0")});
            QVERIFY2(refusing.IsServing(), refusing.Banner().constData());
            QCOMPARE(retry(refusing.SitesServed(), "refused", &err), 3);
            // A retry takes no --from: it is run again.
            QVERIFY2(err.contains("seed 3 of 3: ") &&
                         err.endsWith("; stopping here: run --retry-failed again for the rest\n"),
                     err.constData());
            QCOMPARE(refusing.Stop(), 0);
        }
        QCOMPARE(retry(m_site.SitesServed(), "healthy", &err), 0);
        QVERIFY2(!err.contains("no failed runs to retry"), err.constData());
        QCOMPARE(Listed(library), Listed(clean));
        // Each retry names the run it retried; the merged table has the values a page showed.
        QCOMPARE(Count(library,
                       "SELECT count(*) FROM runs WHERE kind = 'retry' AND retry_of IS "
                       "NULL"),
                 0);
        QVERIFY(Count(library,
                      "SELECT count(*) FROM runs WHERE kind = 'retry' AND outcome = "
                      "'completed'") >= 3);
        QCOMPARE(Count(library,
                       "SELECT count(*) FROM keywords k WHERE k.index_value IS NULL AND EXISTS "
                       "(SELECT 1 FROM records r WHERE r.keyword_gbk = k.keyword_gbk "
                       "AND r.status = 'listed' AND r.level > 0)"),
                 0);
        QCOMPARE(Count(library,
                       "SELECT count(*) FROM keywords k WHERE k.keyword_gbk IN "
                       "(SELECT keyword_gbk FROM records WHERE failed_lookup = 'page') "
                       "AND k.times <> (SELECT count(*) FROM records r WHERE "
                       "r.keyword_gbk = k.keyword_gbk AND r.failed_lookup IS NOT 'page')"),
                 0);
        QCOMPARE(retry(m_site.SitesServed(), "again", &err), 0);
        QVERIFY2(err.contains("no failed runs to retry"), err.constData());

        // One run that fails again: status 1, and it stays to be retried.
        const QString single = dir.filePath(QStringLiteral("single.sqlite"));
        const QString one = SeedFile(dir, "手机\n");
        PracticeSiteProcess refusing(QStringLiteral(PRACTICE_SITE), kGraphSeed,
                                     {QStringLiteral("--block-after"), QStringLiteral("0")});
        QVERIFY2(refusing.IsServing(), refusing.Banner().constData());
        RunBatch(refusing.SitesServed(),
                 Arguments(one, dir.filePath(QStringLiteral("one")),
                           {QStringLiteral("--library"), single}));
        for (const char *out : {"single1", "single2"}) {
            QCOMPARE(
                RunBatch(refusing.SitesServed(),
                         {QStringLiteral("--retry-failed"), QStringLiteral("--library"), single,
                          QStringLiteral("--out"), dir.filePath(QString::fromLatin1(out)),
                          QStringLiteral("--block-pause"), QStringLiteral("0")},
                         &err),
                1);
            QVERIFY2(err.contains("seed 1 of "), err.constData());
        }
        QCOMPARE(refusing.Stop(), 0);
    }

private:
    // The first column of the first row.
    static qint64 Count(const QString &library, const char *sql)
    {
        const QString name = QStringLiteral("retry-check");
        qint64 count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(library);
            QSqlQuery query(db);
            if (db.open() && query.exec(QString::fromUtf8(sql)) && query.next())
                count = query.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    }

    // Every keyword listed or filtered below a seed, over all runs: "seed|level|keyword|status".
    static QStringList Listed(const QString &library)
    {
        const QString name = QStringLiteral("retry-listed");
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(library);
            QSqlQuery query(db);
            if (db.open() &&
                query.exec(QStringLiteral(
                    "SELECT DISTINCT ru.seed || '|' || r.level || '|' || r.keyword || '|' || "
                    "r.status FROM records r JOIN runs ru ON ru.id = r.run "
                    "WHERE r.level > 0 AND r.status <> 'skipped' ORDER BY 1"))) {
                while (query.next())
                    rows << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_MAIN(BatchModeTest)
#include "BatchModeTest.moc"
