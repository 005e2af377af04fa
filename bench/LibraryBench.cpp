// The keyword library at the size of years of use: 1,000,000 records of 5,000 runs, about
// 200,000 distinct keywords (VORNIX_BENCH_LIBRARY_RECORDS=10000000 for ten times as many, over
// 50,000 runs), built once (one transaction, prepared statements, then the merged table filled
// as a version 1 library's upgrade fills it) and kept for later runs in the folder that
// VORNIX_BENCH_CACHE names, or bench-cache beside this program. Measures what the library
// window reads: its first 100 rows of the merged table (opening the file included), each sort by
// one column, a filter with one include and one exclude word, the filters the window offers
// (alternatives, -alternatives, an intent) with the count under the table, and the keywords of 1 to
// 1,000 chosen runs; then the window itself, offscreen: how long choosing runs, sorting, a refresh
// and an export take to show, and the longest the UI thread was held by any one event
// meanwhile; then the process's resident memory. With VORNIX_BENCH_LIBRARY naming a PostgreSQL
// server's empty database (postgresql://user@host:port/database, the password from ~/.pgpass or
// PGPASSWORD), the built file is copied there once, the copy timed, and everything is measured
// on the server instead.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "bench/ResidentMemory.h"
#include "crawl/GbkText.h"
#include "library/KeywordMerge.h"
#include "library/LibraryConnection.h"
#include "library/LibraryCopy.h"
#include "library/LibraryLocation.h"
#include "library/LibrarySchema.h"
#include "library/LibraryView.h"
#include "library/StoredValues.h"

namespace {

constexpr int kRecordsPerRun = 200;
constexpr int kRecordsPerKeyword = 5;
constexpr int kFirstRows = 100;
// Built in this many transactions, so that the WAL stays small.
constexpr int kBuildTransactions = 50;

int g_records = 1'000'000;
int g_runCount = 0;
int g_keywords = 0;

QString g_path;

// Distinct keywords: a common word, then two or three characters that spell the number.
QString KeywordText(int number)
{
    static const QStringList words =
        QStringLiteral(
            "手机 汽车 电脑 衣服 鞋子 旅游 装修 保险 贷款 医院 学校 考试 减肥 美食 游戏 电影 "
            "音乐 宠物 家具 相机")
            .split(QLatin1Char(' '));
    static const QString letters = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也"
        "能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现"
        "实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表"
        "间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系");
    QString text = words[number % words.size()];
    for (int rest = number / int(words.size()); rest > 0; rest /= int(letters.size()))
        text += letters[rest % letters.size()];
    return text;
}

bool Check(bool done, const QSqlQuery &query)
{
    if (!done)
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
    return done;
}

// The last `count` runs, which are the newest.
std::vector<RunId> LastRuns(int count)
{
    std::vector<RunId> runs;
    for (RunId id = g_runCount - count + 1; id <= g_runCount; ++id)
        runs.push_back(id);
    return runs;
}

// Returns the seconds it took, or a negative number when something failed.
double BuildLibrary()
{
    const auto started = std::chrono::steady_clock::now();
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(g_path);
        if (!db.open())
            return -1;
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(QStringLiteral("PRAGMA cache_size = -65536"));
        query.exec(QStringLiteral("BEGIN"));
        if (MigrateLibrary(db, 0).isValid())
            return -1;
        // The merged table starts empty, as a version 1 library's would.
        query.exec(QStringLiteral("DELETE FROM keywords"));

        std::vector<QString> texts(static_cast<std::size_t>(g_keywords));
        std::vector<QByteArray> bytes(static_cast<std::size_t>(g_keywords));
        for (int k = 0; k < g_keywords; ++k) {
            texts[k] = KeywordText(k);
            bytes[k] = QByteArray::fromStdString(*ToGbk(texts[k]));
        }
        QSqlQuery run(db);
        run.prepare(QStringLiteral(
            "INSERT INTO runs(id, session, started, ended, seed, seed_gbk, engines, depth, "
            "interval, low_index_filter, mode, outcome, listed, filtered, skipped, requests) "
            "VALUES(?, 'bench', ?, ?, ?, ?, 3, 3, 0, 1, 'batch', 'completed', ?, ?, ?, ?)"));
        QSqlQuery record(db);
        record.prepare(QStringLiteral(
            "INSERT INTO records(run, engine, level, keyword, keyword_gbk, index_value, "
            "page_count, origin, status, found) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        std::mt19937 random(7);
        const qint64 firstStart = 1'700'000'000'000;
        for (int r = 0; r < g_runCount; ++r) {
            const RunId id = r + 1;
            if (r > 0 && r % (g_runCount / kBuildTransactions) == 0 &&
                (!query.exec(QStringLiteral("COMMIT")) || !query.exec(QStringLiteral("BEGIN"))))
                return -1;
            const int seed = int(random() % g_keywords);
            const qint64 start = firstStart + qint64(r) * 3'600'000;
            for (const QVariant &value :
                 {QVariant(qint64(id)), QVariant(start), QVariant(start + kRecordsPerRun * 1000),
                  QVariant(texts[seed]), QVariant(bytes[seed]), QVariant(160), QVariant(30),
                  QVariant(10), QVariant(kRecordsPerRun * 3)})
                run.addBindValue(value);
            if (!Check(run.exec(), run))
                return -1;
            for (int j = 0; j < kRecordsPerRun; ++j) {
                const int k = int(random() % g_keywords);
                const unsigned roll = random() % 100;
                const QString status = roll < 80 ? StoredName(RecordStatus::Listed)
                    : roll < 95                  ? StoredName(RecordStatus::Filtered)
                                                 : StoredName(RecordStatus::Skipped);
                const bool skipped = roll >= 95;
                for (const QVariant &value :
                     {QVariant(qint64(id)), QVariant(1 + int(random() % 2)),
                      QVariant(1 + int(random() % 3)), QVariant(texts[k]), QVariant(bytes[k]),
                      skipped ? QVariant() : QVariant(int(random() % 20000)),
                      skipped || random() % 10 == 0 ? QVariant()
                                                    : QVariant(int(random() % 50'000'000)),
                      QVariant(texts[seed] + QStringLiteral(" > ") + texts[k]), QVariant(status),
                      QVariant(start + j * 1000)})
                    record.addBindValue(value);
                if (!Check(record.exec(), record))
                    return -1;
            }
        }
        if (FillKeywords(db).isValid() || !query.exec(QStringLiteral("COMMIT")))
            return -1;
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// As the window's reader reads a query: its first rows, every column of them.
void ShowFirstRows(KeywordRows keywords, benchmark::State &state)
{
    int rows = 0;
    for (; rows < kFirstRows && keywords.Next(); ++rows) {
        for (int column = 0; column < kKeywordQueryColumnCount; ++column)
            benchmark::DoNotOptimize(keywords.Value(column));
    }
    if (const std::optional<QString> problem = keywords.Problem())
        state.SkipWithError(qPrintable(*problem));
    state.counters["rows"] = rows;
}

void FirstRows(benchmark::State &state)
{
    for (auto _ : state) {
        LibraryView view(g_path);
        ShowFirstRows(view.Keywords({}, {}, {}), state);
    }
}
BENCHMARK(FirstRows)->Unit(benchmark::kMillisecond);

void SortBy(benchmark::State &state)
{
    const KeywordOrder order{KeywordColumn(state.range(0)),
                             state.range(1) ? Qt::AscendingOrder : Qt::DescendingOrder};
    LibraryView view(g_path);
    for (auto _ : state)
        ShowFirstRows(view.Keywords({}, {}, order), state);
}
BENCHMARK(SortBy)
    ->ArgNames({"column", "ascending"})
    ->ArgsProduct({{int(KeywordColumn::Keyword), int(KeywordColumn::IndexValue),
                    int(KeywordColumn::PageCount), int(KeywordColumn::Competition),
                    int(KeywordColumn::Engines), int(KeywordColumn::Level),
                    int(KeywordColumn::Times), int(KeywordColumn::FirstFound),
                    int(KeywordColumn::LastUpdated)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

void IncludeAndExclude(benchmark::State &state)
{
    KeywordFilter filter;
    filter.words = QStringLiteral("手机 -的");
    LibraryView view(g_path);
    for (auto _ : state)
        ShowFirstRows(view.Keywords({}, filter, {}), state);
}
BENCHMARK(IncludeAndExclude)->Unit(benchmark::kMillisecond);

// The filters the window offers, by number: a plain word, a word and a -word, alternatives and
// -alternatives, an intent (the bench's keywords hold purchase words rarely, so that the first
// rows are looked for far), and the keywords of no intent.
KeywordFilter FilterCase(std::int64_t number, std::string &name)
{
    KeywordFilter filter;
    switch (number) {
    case 0:
        filter.words = QStringLiteral("手机");
        break;
    case 1:
        filter.words = QStringLiteral("手机 -的");
        break;
    case 2:
        filter.words = QStringLiteral("手机|电脑 -的|了");
        break;
    case 3:
        filter.intents = IntentBit(Intent::Purchase);
        break;
    default:
        filter.intents = 0;
        break;
    }
    name = filter.intents ? IntentsText(*filter.intents).toStdString() : filter.words.toStdString();
    if (name.empty())
        name = "无意图";
    return filter;
}

void FilterFirstRows(benchmark::State &state)
{
    std::string name;
    const KeywordFilter filter = FilterCase(state.range(0), name);
    state.SetLabel(name);
    LibraryView view(g_path);
    for (auto _ : state)
        ShowFirstRows(view.Keywords({}, filter, {}), state);
}
BENCHMARK(FilterFirstRows)->ArgName("filter")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The count under the table, which reads every keyword the filter lets through.
void FilterCount(benchmark::State &state)
{
    std::string name;
    const KeywordFilter filter = FilterCase(state.range(0), name);
    state.SetLabel(name);
    LibraryView view(g_path);
    for (auto _ : state) {
        std::optional<QString> problem;
        const std::optional<qint64> count = view.CountKeywords({}, filter, &problem);
        if (problem)
            state.SkipWithError(qPrintable(*problem));
        state.counters["count"] = double(count.value_or(-1));
    }
}
BENCHMARK(FilterCount)->ArgName("filter")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void ChosenRuns(benchmark::State &state)
{
    const std::vector<RunId> runs = LastRuns(int(state.range(0)));
    LibraryView view(g_path);
    for (auto _ : state)
        ShowFirstRows(view.Keywords(runs, {}, {}), state);
}
BENCHMARK(ChosenRuns)
    ->ArgName("runs")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// The folder that keeps built libraries between runs.
QString CacheFolder()
{
    const QString named = qEnvironmentVariable("VORNIX_BENCH_CACHE");
    return named.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-cache"))
        : named;
}

// Times every event the UI thread handles, as the window benchmark times its hand-overs.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        QElapsedTimer took;
        took.start();
        const bool result = QApplication::notify(receiver, event);
        longest = std::max(longest, double(took.nsecsElapsed()) / 1e6);
        return result;
    }

    double longest = 0;
};

// Runs the event loop until `done`, at most a minute; the milliseconds it took, or -1. The loop
// sleeps between events, as the window's does, so that the reader has the processor.
template <typename Done>
double Until(Done done)
{
    QElapsedTimer took;
    took.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (took.elapsed() > 60'000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return double(took.nsecsElapsed()) / 1e6;
}

// What the user waits for in the window, and the longest the UI thread was held meanwhile.
void MeasureTheWindow(TimedApplication &app)
{
    LibraryWindow window(g_path);
    window.show();
    auto *keywords = window.findChild<QTableView *>(QStringLiteral("keywords"));
    auto *runs = window.findChild<QTableView *>(QStringLiteral("runs"));
    auto *state = window.findChild<QLabel *>(QStringLiteral("tableState"));
    // The first rows of a new read replace the table's rows; the count follows.
    bool reset = false;
    QObject::connect(keywords->model(), &QAbstractItemModel::modelReset,
                     [&reset] { reset = true; });
    const auto firstRows = [&] { return std::exchange(reset, false); };
    const auto counted = [&] { return state->text() != kLoadingText; };
    const auto report = [&](const std::string &what, double ms) {
        std::printf("window: %-40s %9.1f ms, UI thread held at most %6.1f ms\n", what.c_str(), ms,
                    app.longest);
        app.longest = 0;
    };
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("window: not shown within 5 s; the figures below include the wait\n");
    report("opened and painted", 0);
    report("opened, first rows",
           Until([&] { return runs->model()->rowCount() > 1 && firstRows(); }));
    report("opened, counted", Until(counted));
    for (const int count : {10, 100, 1000}) {
        QItemSelection chosen;
        // The newest runs are the top rows, under 全部.
        chosen.select(runs->model()->index(1, 0),
                      runs->model()->index(count, runs->model()->columnCount() - 1));
        runs->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
        report(std::to_string(count) + " runs chosen, first rows", Until(firstRows));
        report(std::to_string(count) + " runs chosen, counted", Until(counted));
    }
    keywords->horizontalHeader()->setSortIndicator(int(KeywordColumn::PageCount),
                                                   Qt::AscendingOrder);
    report("1000 runs, sorted by page count", Until(firstRows));
    // By keyword, each merged keyword's collation key is looked up as well.
    keywords->horizontalHeader()->setSortIndicator(int(KeywordColumn::Keyword), Qt::AscendingOrder);
    report("1000 runs, sorted by keyword", Until(firstRows));
    keywords->horizontalHeader()->setSortIndicator(int(KeywordColumn::PageCount),
                                                   Qt::AscendingOrder);
    Until(firstRows);
    window.Refresh();
    report("1000 runs, refreshed", Until(firstRows));

    // Beside the built library: g_path may name a server.
    const QString file = QDir(CacheFolder()).filePath(QStringLiteral("export.csv"));
    QFile::remove(file);
    QTimer::singleShot(0, [file] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    window.findChild<QPushButton *>(QStringLiteral("csvExport"))->click();
    report("1000 runs, all exported as CSV", Until([&] { return QFile::exists(file); }));
    keywords->horizontalHeader()->setSortIndicator(int(KeywordColumn::IndexValue),
                                                   Qt::DescendingOrder);
    runs->selectionModel()->select(runs->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    report("all runs again, first rows", Until(firstRows));
    QFile::remove(file);
}

// The runs a library holds, or -1 when it cannot be read; 0 for a database without a library.
int RunsIn(const QString &library)
{
    const LocationReading reading = ReadLibraryLocation(library);
    if (!reading.location)
        return -1;
    int runs = -1;
    {
        QSqlDatabase db = LibraryConnection(QStringLiteral("count"), *reading.location);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT to_regclass('runs') IS NOT NULL")) &&
            query.next())
            runs = !query.value(0).toBool() ? 0
                : query.exec(QStringLiteral("SELECT count(*) FROM runs")) && query.next()
                ? query.value(0).toInt()
                : -1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return runs;
}

// The server that VORNIX_BENCH_LIBRARY names, holding the built library: copied there from the
// file when its database holds none; false when it holds another.
bool OnServer(const QString &server)
{
    const int runs = RunsIn(server);
    if (runs == g_runCount)
        return true;
    if (runs != 0) {
        std::fprintf(stderr,
                     "%s holds %d runs, not the %d of this library: give an empty database\n",
                     qPrintable(server), runs, g_runCount);
        return false;
    }
    QElapsedTimer took;
    took.start();
    const LibraryCopyResult copy = CopyLibrary(g_path, server);
    if (copy.problem) {
        std::fprintf(stderr, "copying to the server failed: %s\n", qPrintable(*copy.problem));
        return false;
    }
    std::printf("copied to the server in %.1f s: %d runs, %lld records\n",
                double(took.elapsed()) / 1000, copy.runsCopied, qint64(copy.recordsCopied));
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    // The window is measured without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (const int records = qEnvironmentVariableIntValue("VORNIX_BENCH_LIBRARY_RECORDS"))
        g_records = records;
    g_runCount = g_records / kRecordsPerRun;
    g_keywords = g_records / kRecordsPerKeyword;
    QDir().mkpath(CacheFolder());
    g_path = QDir(CacheFolder())
                 .filePath(QStringLiteral("library-%1-v%2.sqlite")
                               .arg(QString::number(g_records), QString::number(kLibraryVersion)));
    if (!QFileInfo::exists(g_path)) {
        // Built aside and renamed whole, so that an interrupted build is not taken for one.
        const QString building = g_path + QStringLiteral(".building");
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(building + suffix);
        const QString kept = std::exchange(g_path, building);
        const double seconds = BuildLibrary();
        g_path = kept;
        if (seconds < 0 || !QFile::rename(building, g_path)) {
            std::fprintf(stderr, "building the library failed\n");
            return 1;
        }
        std::printf("built in %.1f s\n", seconds);
    }
    std::printf("library of %d records over %d runs, %d keywords: %s, %.0f MB on disk\n", g_records,
                g_runCount, g_keywords, qPrintable(g_path),
                double(QFileInfo(g_path).size()) / (1024 * 1024));
    if (const QString server = qEnvironmentVariable("VORNIX_BENCH_LIBRARY"); !server.isEmpty()) {
        if (!OnServer(server))
            return 1;
        g_path = server;
        std::printf("measured on the server: %s\n",
                    qPrintable(ReadLibraryLocation(server).location->Display()));
    }
    benchmark::RunSpecifiedBenchmarks();
    MeasureTheWindow(app);
    std::printf("resident memory: now %.1f MB, peak %.1f MB\n", ProcessStatusKiB("VmRSS") / 1024.0,
                ProcessStatusKiB("VmHWM") / 1024.0);
    benchmark::Shutdown();
    return 0;
}
