// The keyword library at the size of years of use: 1,000,000 records of 5,000 runs, about
// 200,000 distinct keywords, built once in a temporary folder (one transaction, prepared
// statements, then the merged table filled as a version 1 library's upgrade fills it). Measures
// what the library window does: its first 100 rows of the merged table (opening the file
// included), each sort by one column, a filter with one include and one exclude word, and the
// keywords of chosen runs; then prints the process's resident memory.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include "bench/ResidentMemory.h"
#include "crawl/GbkText.h"
#include "library/KeywordMerge.h"
#include "library/LibrarySchema.h"
#include "library/LibraryView.h"
#include "library/StoredValues.h"

namespace {

constexpr int kRuns = 5000;
constexpr int kRecordsPerRun = 200;
constexpr int kKeywords = 200000;
constexpr int kFirstRows = 100;

QString g_path;
std::vector<RunId> g_runs;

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
        query.exec(QStringLiteral("BEGIN"));
        if (MigrateLibrary(db, 0).isValid())
            return -1;
        // The merged table starts empty, as a version 1 library's would.
        query.exec(QStringLiteral("DELETE FROM keywords"));

        std::vector<QString> texts(kKeywords);
        std::vector<QByteArray> bytes(kKeywords);
        for (int k = 0; k < kKeywords; ++k) {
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
        for (int r = 0; r < kRuns; ++r) {
            const RunId id = r + 1;
            g_runs.push_back(id);
            const int seed = int(random() % kKeywords);
            const qint64 start = firstStart + qint64(r) * 3'600'000;
            for (const QVariant &value :
                 {QVariant(qint64(id)), QVariant(start), QVariant(start + kRecordsPerRun * 1000),
                  QVariant(texts[seed]), QVariant(bytes[seed]), QVariant(160), QVariant(30),
                  QVariant(10), QVariant(kRecordsPerRun * 3)})
                run.addBindValue(value);
            if (!Check(run.exec(), run))
                return -1;
            for (int j = 0; j < kRecordsPerRun; ++j) {
                const int k = int(random() % kKeywords);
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
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// As the window shows a query: the model fetches until it holds the first rows, which are read.
void ShowFirstRows(QSqlQuery query, benchmark::State &state)
{
    QSqlQueryModel model;
    model.setQuery(std::move(query));
    while (model.rowCount() < kFirstRows && model.canFetchMore())
        model.fetchMore();
    if (model.lastError().isValid())
        state.SkipWithError(qPrintable(model.lastError().text()));
    for (int row = 0; row < std::min(kFirstRows, model.rowCount()); ++row) {
        for (int column = 0; column < kKeywordColumnCount; ++column)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.counters["rows"] = model.rowCount();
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

void ChosenRuns(benchmark::State &state)
{
    const std::vector<RunId> runs(g_runs.end() - state.range(0), g_runs.end());
    LibraryView view(g_path);
    for (auto _ : state)
        ShowFirstRows(view.Keywords(runs, {}, {}), state);
}
BENCHMARK(ChosenRuns)->ArgName("runs")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("library.sqlite"));
    const double seconds = BuildLibrary();
    if (seconds < 0) {
        std::fprintf(stderr, "building the library failed\n");
        return 1;
    }
    std::printf("library of %d records over %d runs built in %.1f s, %.0f MB on disk\n",
                kRuns * kRecordsPerRun, kRuns, seconds,
                double(QFileInfo(g_path).size()) / (1024 * 1024));
    benchmark::RunSpecifiedBenchmarks();
    std::printf("resident memory: now %.1f MB, peak %.1f MB\n", ProcessStatusKiB("VmRSS") / 1024.0,
                ProcessStatusKiB("VmHWM") / 1024.0);
    benchmark::Shutdown();
    return 0;
}
