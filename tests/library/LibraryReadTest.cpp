#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "crawl/GbkText.h"
#include "library/FoundRecord.h"
#include "library/LibraryReader.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"

// Failures show texts as texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every row the query gives, each as its cells joined, without the count that may come last.
QStringList Rows(KeywordRows keywords)
{
    QStringList rows;
    while (keywords.Next()) {
        QStringList cells;
        for (int column = 0; column < kKeywordQueryColumnCount; ++column)
            cells << keywords.Value(column).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_FALSE(keywords.Problem()) << keywords.Problem().value_or(QString()).toStdString();
    return rows;
}

class LibraryRead : public testing::Test
{
protected:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("library.sqlite"));
};

// The window merges chosen runs in a query of its own; over every run it must give what the
// writer's merged table holds, cell for cell, statuses and causes included.
TEST_F(LibraryRead, ChosenRunsMergeAsTheMergedTable)
{
    std::vector<RunId> runs;
    {
        LibraryWriter writer(m_path);
        const std::vector<std::vector<ResultRecord>> kept = {
            {Found(Engine::Baidu, 0, "手机", 900, 50), Found(Engine::Baidu, 1, "手机壳", 300, 60),
             Found(Engine::Baidu, 1, "手机膜", 8, 1, RecordStatus::Filtered),
             Found(Engine::Baidu, 2, "旧手机", std::nullopt, std::nullopt, RecordStatus::Skipped)},
            // Found twice in one run, by both engines; a lookup that measured nothing.
            {Found(Engine::Sogou, 1, "手机壳", 500, std::nullopt),
             Found(Engine::Baidu, 2, "手机壳", std::nullopt, 70, RecordStatus::Skipped),
             Found(Engine::Sogou, 1, "手机膜", 9, 2, RecordStatus::Filtered),
             Found(Engine::Sogou, 1, "旧手机", 40, std::nullopt, RecordStatus::Skipped)},
            {Found(Engine::Baidu, 1, "手机膜", 7, 3, RecordStatus::Filtered),
             Found(Engine::Baidu, 1, "新手机", 1200, 30)},
        };
        runs = KeepRuns(writer, kept);
        ASSERT_FALSE(writer.Problem()) << writer.Problem().value_or(QString()).toStdString();
    }
    LibraryView view(m_path);
    ASSERT_TRUE(view.Usable());
    KeywordFilter everything;
    everything.showUnlisted = true;
    // Rows that tie on the sorted column may come in either order; keywords never tie.
    const auto sorted = [](KeywordColumn column, QStringList rows) {
        if (column != KeywordColumn::Keyword)
            rows.sort();
        return rows;
    };
    for (int column = 0; column < kKeywordColumnCount; ++column) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const KeywordOrder by{KeywordColumn(column), order};
            const QStringList merged = Rows(view.Keywords({}, everything, by));
            EXPECT_EQ(merged.size(), 5) << column;
            EXPECT_EQ(sorted(by.column, Rows(view.Keywords(runs, everything, by))),
                      sorted(by.column, merged))
                << column << order;
        }
    }
    EXPECT_EQ(view.CountKeywords(runs, everything), 5);
    EXPECT_EQ(view.CountKeywords({}, {}), 3);
}

// The reader answers on the thread that made it, each answer with the generation it answers.
TEST_F(LibraryRead, ReaderAnswersWithTheGenerationAsked)
{
    {
        LibraryWriter writer(m_path);
        const RunId run = writer.BeginRun({});
        writer.AddRecord(run, Found(Engine::Baidu, 1, "手机", 900, 50));
        writer.EndRun(run, RunOutcome::Stopped, {1, 0, 0, 2});
        writer.Flush();
    }
    LibraryReader reader(m_path);
    QSignalSpy opened(&reader, &LibraryReader::Opened);
    QSignalSpy runs(&reader, &LibraryReader::RunsRead);
    QSignalSpy pages(&reader, &LibraryReader::KeywordsRead);
    QSignalSpy counts(&reader, &LibraryReader::KeywordsCounted);
    const std::uint64_t overtaken = reader.ReadKeywords({});
    const std::uint64_t asked = reader.ReadKeywords({});
    const std::uint64_t runsAsked = reader.ReadRuns();
    ASSERT_TRUE(runs.wait(5000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0][0].toBool());
    const auto answer = runs[0][0].value<RunsAnswer>();
    EXPECT_EQ(answer.generation, runsAsked);
    ASSERT_EQ(answer.runs.size(), 1u);
    EXPECT_EQ(answer.runs[0].outcome, RunOutcome::Stopped);
    // Answers come in the order asked: the newest read's page last, before the runs.
    ASSERT_GE(pages.size(), 1);
    const auto page = pages.last()[0].value<KeywordPage>();
    EXPECT_NE(overtaken, asked);
    EXPECT_EQ(page.generation, asked);
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_EQ(page.rows[0].value(int(KeywordColumn::Keyword)).toString(), QStringLiteral("手机"));
    ASSERT_GE(counts.size(), 1);
    EXPECT_EQ(counts.last()[0].value<KeywordCount>().generation, asked);
    EXPECT_EQ(counts.last()[0].value<KeywordCount>().count, 1);
}

// A read left unfinished ends once it idles, so that the file's journal can be folded back while
// the window shows its first rows; the next page then comes with the rows shown before it, as the
// library holds them now, a keyword written meanwhile among them.
TEST_F(LibraryRead, IdleReadEndsAndGoesOnAsTheLibraryIsNow)
{
    const auto keep = [this](int from, int to, std::int32_t index) {
        LibraryWriter writer(m_path);
        const RunId run = writer.BeginRun({});
        for (int n = from; n < to; ++n) {
            const std::string keyword = "词" + std::to_string(n);
            writer.AddRecord(run, Found(Engine::Baidu, 1, keyword.c_str(), index + n, 5));
        }
        writer.EndRun(run, RunOutcome::Completed, {});
        writer.Flush();
        ASSERT_FALSE(writer.Problem()) << writer.Problem().value_or(QString()).toStdString();
    };
    keep(0, kKeywordPageRows + 44, 100);
    LibraryReader reader(m_path, {}, std::chrono::seconds(1));
    QSignalSpy pages(&reader, &LibraryReader::KeywordsRead);
    const std::uint64_t generation = reader.ReadKeywords({});
    ASSERT_TRUE(pages.wait(5000));
    const auto first = pages.takeFirst()[0].value<KeywordPage>();
    ASSERT_EQ(first.rows.size(), std::size_t(kKeywordPageRows));
    ASSERT_TRUE(first.more);
    keep(1000, 1001, 100000);

    const QString name = QStringLiteral("checkpoint");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
        // Whether every reader has let go of the journal: it is then folded back whole.
        const auto foldedBack = [&db] {
            QSqlQuery query(db);
            return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && query.next() &&
                query.value(0).toInt() == 0;
        };
        EXPECT_FALSE(foldedBack()) << "the open read holds the journal";
        EXPECT_TRUE(QTest::qWaitFor(foldedBack, 5000))
            << "the read still held the journal after 5 s";
    }
    QSqlDatabase::removeDatabase(name);

    reader.ReadMoreKeywords(generation);
    ASSERT_TRUE(pages.wait(5000));
    const auto again = pages.takeFirst()[0].value<KeywordPage>();
    EXPECT_EQ(again.generation, generation);
    EXPECT_TRUE(again.first);
    EXPECT_FALSE(again.more);
    ASSERT_EQ(again.rows.size(), std::size_t(kKeywordPageRows + 45));
    EXPECT_EQ(again.rows[0].value(int(KeywordColumn::Keyword)).toString(),
              QStringLiteral("词1000"));
    EXPECT_EQ(again.rows[1].value(int(KeywordColumn::Keyword)).toString(),
              first.rows[0].value(int(KeywordColumn::Keyword)).toString());
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
