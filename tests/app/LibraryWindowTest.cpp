// The library window on a real library file, headless: its runs, the keyword table's cells,
// sorting by a column head, the filter line, choosing runs, and Ctrl+C.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/LibraryWindow.h"
#include "crawl/GbkText.h"
#include "library/LibraryWriter.h"

namespace {

ResultRecord Found(Engine engine, const QString &keyword, std::int32_t index, std::int32_t pages,
                   RecordStatus status = RecordStatus::Listed)
{
    const std::string gbk = *ToGbk(keyword);
    return {engine,
            1,
            gbk,
            gbk,
            index,
            pages,
            {*ToGbk(QStringLiteral("手机")), gbk},
            status,
            std::nullopt,
            std::nullopt};
}

RunId Kept(LibraryWriter &writer, const char *started, std::vector<Engine> engines,
           const std::vector<ResultRecord> &records)
{
    RunInfo info;
    info.started = QDateTime::fromString(QString::fromLatin1(started), Qt::ISODate);
    info.seed = *ToGbk(QStringLiteral("手机"));
    info.engines = std::move(engines);
    const RunId run = writer.BeginRun(info);
    for (const ResultRecord &record : records)
        writer.AddRecord(run, record);
    writer.EndRun(run, RunOutcome::Completed, {int(records.size()), 0, 0, 0});
    writer.Flush();
    return run;
}

QStringList Column(const QTableView *table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, column).data().toString();
    return cells;
}

}  // namespace

class LibraryWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One library for all: the window only reads it.
    void initTestCase()
    {
        LibraryWriter writer(m_path);
        Kept(writer, "2026-12-01T10:00:00", {Engine::Baidu},
             {Found(Engine::Baidu, QStringLiteral("手机壳"), 100, 50),
              Found(Engine::Baidu, QStringLiteral("手机膜"), 300, 30),
              Found(Engine::Baidu, QStringLiteral("手机套"), 5, 1, RecordStatus::Filtered)});
        Kept(writer, "2026-12-02T10:00:00", {Engine::Sogou},
             {Found(Engine::Sogou, QStringLiteral("手机壳"), 200, 40)});
    }

    void init()
    {
        m_window = std::make_unique<LibraryWindow>(m_path);
        m_window->show();
        m_runs = m_window->findChild<QListWidget *>(QStringLiteral("runs"));
        m_table = m_window->findChild<QTableView *>(QStringLiteral("keywords"));
        QVERIFY(m_runs && m_table);
    }

    void cleanup() { m_window.reset(); }

    void RunsNewestFirstUnderAll()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("词库"));
        QCOMPARE(m_runs->count(), 3);
        QCOMPARE(m_runs->item(0)->text(), QStringLiteral("全部"));
        QVERIFY(m_runs->item(1)->text().startsWith(QStringLiteral("2026-12-02 10:00  手机  搜狗")));
        QVERIFY(m_runs->item(2)->text().contains(QStringLiteral("百度  列出 3 · 过滤 0 · 跳过 0")));
    }

    void CellsSortAndFilter()
    {
        // All runs, by index value, largest first: the latest value, both engines.
        QCOMPARE(Column(m_table, 0),
                 (QStringList{QStringLiteral("手机膜"), QStringLiteral("手机壳")}));
        QCOMPARE(Column(m_table, 1), (QStringList{QStringLiteral("300"), QStringLiteral("200")}));
        QCOMPARE(Column(m_table, 3),
                 (QStringList{QStringLiteral("0.1000"), QStringLiteral("0.2000")}));
        QCOMPARE(Column(m_table, 4),
                 (QStringList{QStringLiteral("百度"), QStringLiteral("百度+搜狗")}));
        QCOMPARE(Column(m_table, 6), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(Column(m_table, 8).value(1))
                    .hasMatch());
        QCOMPARE(Column(m_table, 9).value(0), QStringLiteral("手机 > 手机膜"));

        m_table->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
        QCOMPARE(Column(m_table, 0),
                 (QStringList{QStringLiteral("手机膜"), QStringLiteral("手机壳")}));
        m_table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        QCOMPARE(Column(m_table, 0),
                 (QStringList{QStringLiteral("手机壳"), QStringLiteral("手机膜")}));

        auto *filter = m_window->findChild<QLineEdit *>(QStringLiteral("filter"));
        filter->setText(QStringLiteral("手机 -膜"));  // keyClicks types Latin-1 only
        QCOMPARE(Column(m_table, 0), QStringList{QStringLiteral("手机壳")});
        filter->clear();
        // Pinyin order: ke, mo, tao; the filtered keyword shows once asked for.
        m_window->findChild<QCheckBox *>(QStringLiteral("showUnlisted"))->setChecked(true);
        QCOMPARE(Column(m_table, 0),
                 (QStringList{QStringLiteral("手机壳"), QStringLiteral("手机膜"),
                              QStringLiteral("手机套")}));
    }

    void ChosenRunShowsItsOwnValues()
    {
        m_runs->setCurrentRow(2);
        QCOMPARE(Column(m_table, 0),
                 (QStringList{QStringLiteral("手机膜"), QStringLiteral("手机壳")}));
        QCOMPARE(Column(m_table, 1), (QStringList{QStringLiteral("300"), QStringLiteral("100")}));
        QCOMPARE(Column(m_table, 4), (QStringList{QStringLiteral("百度"), QStringLiteral("百度")}));
    }

    void CtrlCCopiesSelectedRowsWithAHeader()
    {
        m_table->selectRow(1);
        QTest::keyClick(m_table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0],
                 QStringLiteral("关键字\t百度指数\t百度收录量\t竞争度\t引擎\t层级\t次数\t"
                                "首次发现\t最近更新\t来源"));
        QVERIFY(lines[1].startsWith(QStringLiteral("手机壳\t200\t40\t0.2000\t百度+搜狗\t1\t2\t")));
        QVERIFY(lines[1].endsWith(QStringLiteral("\t手机 > 手机壳")));
        QCOMPARE(lines[2], QString());
    }

private:
    QTemporaryDir m_dir;
    const QString m_path = m_dir.filePath(QStringLiteral("library.sqlite"));
    std::unique_ptr<LibraryWindow> m_window;
    QListWidget *m_runs = nullptr;
    QTableView *m_table = nullptr;
};

QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
