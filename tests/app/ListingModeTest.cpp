#include <map>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/KeywordExport.h"
#include "app/ListingMode.h"
#include "crawl/GbkText.h"
#include "library/FoundRecord.h"
#include "library/KeywordWords.h"
#include "library/LibraryWriter.h"
#include "library/ThrowawayServer.h"
#include "results/TableCsv.h"
#include "results/TableXlsx.h"

// Failures show texts as texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two workbooks hold the same sheets, styles and strings: every member but the moment each was
// made at (docProps/core.xml).
bool SameWorkbooks(const QString &a, const QString &b, QString &why)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        why = QStringLiteral("no python3");
        return false;
    }
    QProcess compare;
    compare.start(python,
                  {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
names = sorted(n for n in a.namelist() if n != 'docProps/core.xml')
other = sorted(n for n in b.namelist() if n != 'docProps/core.xml')
sys.exit(0 if names == other and all(a.read(n) == b.read(n) for n in names) else 1)
)"),
                   a, b});
    compare.waitForFinished(30000);
    why = QString::fromUtf8(compare.readAllStandardError());
    return compare.exitStatus() == QProcess::NormalExit && compare.exitCode() == 0;
}

struct Listing
{
    int status = -1;
    QByteArray data;
    QString messages;
};

Listing List(int (*mode)(const ListingOptions &, const ByteSink &, QTextStream &),
             const ListingOptions &options)
{
    Listing listing;
    QTextStream err(&listing.messages);
    listing.status = mode(
        options, [&](std::string_view bytes) { listing.data.append(bytes.data(), bytes.size()); },
        err);
    err.flush();
    return listing;
}

// The CSV's lines without the byte-order mark and the header, each split at commas (the test's
// keywords and values hold no comma or quote).
std::vector<QStringList> CsvRows(const QByteArray &csv)
{
    std::vector<QStringList> rows;
    QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    lines.removeFirst();
    lines.removeLast();  // after the last line end
    for (const QString &line : lines)
        rows.push_back(line.split(QLatin1Char(',')));
    return rows;
}

enum class Store
{
    File,
    Server,
};

// The same library, filled by the writer, on a file and on the throwaway server.
class ListingModes : public testing::TestWithParam<Store>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            if (!ThrowawayServerGiven())
                GTEST_SKIP() << kNoThrowawayServer;
            ASSERT_EQ(EmptyThrowawayDatabase(), QString());
            m_library = ThrowawayAddress();
        }
        LibraryWriter writer(m_library);
        const std::vector<std::vector<ResultRecord>> runs = {
            {Found(Engine::Baidu, 0, "手机", 900, 1000),
             Found(Engine::Baidu, 1, "华为手机怎么截屏", 300, 1001),
             Found(Engine::Baidu, 1, "华为手机壳", 120, 1001),
             Found(Engine::Baidu, 2, "二手笔记本电脑", 80, 1002),
             Found(Engine::Baidu, 2, "手机膜", 5, 1002, RecordStatus::Filtered)},
            {Found(Engine::Sogou, 1, "华为手机壳", 150, 1001),
             Found(Engine::Sogou, 1, "iPhone15ProMax手机壳", std::nullopt, 1001),
             Found(Engine::Baidu, 1, "笔记本电脑和手机的区别", 40, 1001),
             Found(Engine::Baidu, 2, "苹果手机价格多少钱", 700, 1002)},
        };
        KeepRuns(writer, runs);
        ASSERT_FALSE(writer.Problem()) << writer.Problem().value_or(QString()).toStdString();
    }

    // The file that the library window's export of the same choice writes.
    QString WindowExport(KeywordExport::Save save, const QString &name, const QString &filter = {})
    {
        const QString path = m_dir.filePath(name);
        KeywordFilter words;
        words.words = filter;
        auto *running =
            new KeywordExport(nullptr, save, path, m_library, {{}, words, {}}, std::nullopt);
        QSignalSpy finished(running, &KeywordExport::Finished);
        EXPECT_TRUE(finished.wait(30000));
        EXPECT_TRUE(finished.value(0).value(0).toBool())
            << finished.value(0).value(1).toString().toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    QString m_library = m_dir.filePath(QStringLiteral("library.sqlite"));
};

// --export writes what the window's 导出CSV and 导出Excel write, byte for byte (a workbook but for
// the moment it was made); CSV to standard output without --out; .txt one keyword a line.
TEST_P(ListingModes, ExportWritesTheWindowsBytesInEachFormat)
{
    ListingOptions options;
    options.library = m_library;
    const Listing out = List(RunExport, options);
    ASSERT_EQ(out.status, 0) << out.messages.toStdString();
    EXPECT_TRUE(out.messages.isEmpty());
    EXPECT_EQ(out.data, FileBytes(WindowExport(SaveTableCsv, QStringLiteral("window.csv"))));

    options.out = m_dir.filePath(QStringLiteral("export.CSV"));
    const Listing csv = List(RunExport, options);
    ASSERT_EQ(csv.status, 0) << csv.messages.toStdString();
    EXPECT_TRUE(csv.data.isEmpty());
    EXPECT_EQ(FileBytes(options.out), out.data);
    EXPECT_TRUE(csv.messages.contains(QStringLiteral("7 keywords written")))
        << csv.messages.toStdString();

    options.out = m_dir.filePath(QStringLiteral("export.xlsx"));
    options.quiet = true;
    const Listing xlsx = List(RunExport, options);
    ASSERT_EQ(xlsx.status, 0) << xlsx.messages.toStdString();
    EXPECT_TRUE(xlsx.messages.isEmpty());
    QString why;
    EXPECT_TRUE(
        SameWorkbooks(options.out, WindowExport(SaveTableXlsx, QStringLiteral("w.xlsx")), why))
        << why.toStdString();

    options.out = m_dir.filePath(QStringLiteral("export.txt"));
    ASSERT_EQ(List(RunExport, options).status, 0);
    QStringList keywords;
    for (const QStringList &row : CsvRows(out.data))
        keywords << row.front() + QLatin1Char('\n');
    EXPECT_EQ(QString::fromUtf8(FileBytes(options.out)), keywords.join(QString()));
    EXPECT_EQ(keywords.size(), 7);  // the filtered 手机膜 is not shown, as in the window
    EXPECT_EQ(keywords.front(), QStringLiteral("手机\n"));  // the largest index value first
}

// The filter is the window's: words a keyword must hold, -words it must not.
TEST_P(ListingModes, ExportAndGroupsTakeTheWindowsFilter)
{
    ListingOptions options;
    options.library = m_library;
    options.filter = QStringLiteral("手机 -华为 -壳");
    const Listing out = List(RunExport, options);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.data,
              FileBytes(WindowExport(SaveTableCsv, QStringLiteral("f.csv"), options.filter)));
    QStringList keywords;
    for (const QStringList &row : CsvRows(out.data))
        keywords << row.front();
    EXPECT_EQ(keywords,
              QStringList({QStringLiteral("手机"), QStringLiteral("苹果手机价格多少钱"),
                           QStringLiteral("笔记本电脑和手机的区别")}));
    const Listing groups = List(RunGroups, options);
    ASSERT_EQ(groups.status, 0);
    EXPECT_EQ(CsvRows(groups.data).front(),
              QStringList({QStringLiteral("手机"), QStringLiteral("3"), QStringLiteral("1640")}));
}

// Each word's count and sum are a recount of the exported keywords' own words; most keywords
// first, then the larger sum; --limit keeps the first.
TEST_P(ListingModes, GroupsEqualARecountOfTheKeywordsWords)
{
    ListingOptions options;
    options.library = m_library;
    const Listing groups = List(RunGroups, options);
    ASSERT_EQ(groups.status, 0) << groups.messages.toStdString();
    EXPECT_TRUE(groups.data.startsWith(QByteArrayLiteral("\xef\xbb\xbf") +
                                       QStringLiteral("词根,关键字数,指数合计\r\n").toUtf8()));

    const KeywordWords words;
    std::map<QString, std::pair<qint64, qint64>> recount;
    for (const QStringList &row : CsvRows(List(RunExport, options).data)) {
        for (const QString &word : words.GroupWords(row.at(0))) {
            ++recount[word].first;
            recount[word].second += row.at(1).toLongLong();
        }
    }
    const std::vector<QStringList> rows = CsvRows(groups.data);
    ASSERT_EQ(rows.size(), recount.size());
    std::pair<qint64, qint64> previous{LLONG_MAX, LLONG_MAX};
    for (const QStringList &row : rows) {
        const std::pair<qint64, qint64> counted{row.at(1).toLongLong(), row.at(2).toLongLong()};
        EXPECT_EQ(recount[row.at(0)], counted) << row.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(counted.first < previous.first ||
                    (counted.first == previous.first && counted.second <= previous.second));
        previous = counted;
    }
    EXPECT_EQ(rows.front(),
              QStringList({QStringLiteral("手机"), QStringLiteral("4"), QStringLiteral("1940")}));
    // Kept whole by the word list, counted once for its keyword; nothing for single characters.
    EXPECT_EQ(recount[QStringLiteral("笔记本")].first, 2);
    EXPECT_EQ(recount[QStringLiteral("手机壳")], std::make_pair(qint64(2), qint64(150)));
    EXPECT_EQ(recount[QStringLiteral("iphone15promax")], std::make_pair(qint64(1), qint64(0)));
    EXPECT_EQ(recount.count(QStringLiteral("和")), 0U);

    options.limit = 2;
    const Listing first = List(RunGroups, options);
    ASSERT_EQ(CsvRows(first.data).size(), 2U);
    EXPECT_EQ(CsvRows(first.data), std::vector<QStringList>(rows.begin(), rows.begin() + 2));
}

INSTANTIATE_TEST_SUITE_P(OnAFileAndAServer, ListingModes,
                         testing::Values(Store::File, Store::Server));

// A library file that is not there is not made, and nothing is written; a file that cannot be
// written says so with status 1.
TEST(ListingModeFaults, MissingLibraryAndUnwritableFile)
{
    QTemporaryDir dir;
    ListingOptions options;
    options.library = dir.filePath(QStringLiteral("nowhere.sqlite"));
    options.out = dir.filePath(QStringLiteral("out.csv"));
    for (const auto mode : {RunExport, RunGroups}) {
        const Listing listing = List(mode, options);
        EXPECT_EQ(listing.status, 2);
        EXPECT_TRUE(listing.data.isEmpty());
        EXPECT_TRUE(listing.messages.contains(QStringLiteral("No keyword library at")))
            << listing.messages.toStdString();
    }
    EXPECT_FALSE(QFile::exists(options.library));
    EXPECT_FALSE(QFile::exists(options.out));

    options.library = dir.filePath(QStringLiteral("library.sqlite"));
    {
        LibraryWriter writer(options.library);
        RunInfo info;
        info.seed = Gbk("手机");
        const RunId run = writer.BeginRun(info);
        writer.AddRecord(run, Found(Engine::Baidu, 0, "手机", 9, 1000));
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
    }
    options.out = dir.filePath(QStringLiteral("no-such-folder/out.xlsx"));
    const Listing listing = List(RunExport, options);
    EXPECT_EQ(listing.status, 1);
    EXPECT_TRUE(listing.messages.contains(QStringLiteral("was not written")))
        << listing.messages.toStdString();
}

}  // namespace

int main(int argc, char *argv[])
{
    // The user's word list lives in the data folder: a temporary one, without one.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornix-test"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
