// The result lists' selection, keyboard scrolling, context menu, clipboard commands, tooltips and
// CSV export, on the real window, headless.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/FileSizeLimit.h"
#include "app/WindowFixture.h"
#include "crawl/GbkText.h"
#include "results/ResultCsv.h"

namespace {

std::string Gbk(const QString &text)
{
    return *ToGbk(text);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What the file dialog proposed before the test answered it.
struct SeenDialog
{
    bool seen = false;
    QString proposed;
};

// Answers the next save dialog with `path`, noting the file it proposed.
void AnswerNextFileDialog(SeenDialog &seen, const QString &path)
{
    QTimer::singleShot(0, [&seen, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const QStringList selected = dialog->selectedFiles();
        seen = {true, selected.value(0)};
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
}

// Lines enough to fill many pages of the list.
void AddManyLines(ResultList *list)
{
    for (int i = 0; i < 500; ++i)
        list->AddLine(" > k" + std::to_string(i) + " - 1 - 2");
}

// The line's whole height is in view; lines may be wider than the list.
bool InView(const ResultList *list, int row)
{
    const QRect line = list->visualItemRect(list->item(row));
    return line.top() >= 0 && line.bottom() < list->viewport()->height();
}

}  // namespace

Q_DECLARE_METATYPE(Qt::Key)

class ResultListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // No run starts here, so the window needs no sites to reach.
        m_window = std::make_unique<WindowUnderTest>(Sites{});
        m_window->form->show();
        m_dir = std::make_unique<QTemporaryDir>();
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        FillBaiduList();
    }

    void cleanup()
    {
        QDir::setCurrent(m_previousDir);
        m_window.reset();
    }

    void menuOffersTheFourCommandsWithTheirKeys()
    {
        for (ResultList *list : {m_window->BaiduList(), m_window->SogouList()}) {
            QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
            QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
            QStringList texts;
            for (const QAction *action : list->actions())
                texts << action->text();
            QCOMPARE(texts,
                     (QStringList{QStringLiteral("复制"), QStringLiteral("复制关键字"),
                                  QStringLiteral("全选"), QStringLiteral("导出CSV…")}));
            QCOMPARE(Action(list, "copyLines")->shortcut(), QKeySequence(QKeySequence::Copy));
            QCOMPARE(Action(list, "selectAll")->shortcut(), QKeySequence(QKeySequence::SelectAll));
        }
    }

    void copyPutsSelectedLinesOrKeywordsOnTheClipboard()
    {
        ResultList *list = m_window->BaiduList();
        // Selected out of order, copied in list order; row 0 has no record, row 1 is the seed.
        for (const int row : {3, 0, 1, 2})
            list->item(row)->setSelected(true);
        Action(list, "copyLines")->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("开始时间：x\n @ 手机的百度指数是：900\n > 手机%20壳 - 800 - 70\n"
                                " >> 手机壳定制 - 500 - 60"));
        Action(list, "copyKeywords")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("手机 壳\n手机壳定制"));

        list->clearSelection();
        Action(list, "selectAll")->trigger();
        QCOMPARE(list->selectedItems().size(), list->count());
    }

    void keysBringTheCurrentLineIntoView_data()
    {
        // The current line is the first or the last, the view shows the top or the bottom: the
        // line the key leads to is out of view. The list holds the fixture's 4 lines and 500.
        QTest::addColumn<bool>("firstLine");
        QTest::addColumn<bool>("viewAtTop");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("row");  // where the key leads; -1 one page on

        QTest::newRow("End") << true << true << Qt::Key_End << 503;
        QTest::newRow("Home") << false << false << Qt::Key_Home << 0;
        QTest::newRow("Page Down") << true << false << Qt::Key_PageDown << -1;
        QTest::newRow("Page Up") << false << true << Qt::Key_PageUp << -1;
        QTest::newRow("Down") << true << false << Qt::Key_Down << 1;
        QTest::newRow("Up") << false << true << Qt::Key_Up << 502;
    }

    void keysBringTheCurrentLineIntoView()
    {
        QFETCH(bool, firstLine);
        QFETCH(bool, viewAtTop);
        QFETCH(Qt::Key, key);
        QFETCH(int, row);

        ResultList *list = m_window->BaiduList();
        AddManyLines(list);
        const int start = firstLine ? 0 : list->count() - 1;
        list->setCurrentRow(start);
        viewAtTop ? list->scrollToTop() : list->scrollToBottom();

        QTest::keyClick(list, key);
        QVERIFY(list->currentRow() != start);
        if (row >= 0)
            QCOMPARE(list->currentRow(), row);
        QVERIFY(InView(list, list->currentRow()));
    }

    void arrivingLinesLeaveTheViewAtTheTop()
    {
        ResultList *list = m_window->BaiduList();
        AddManyLines(list);
        QTest::keyClick(list, Qt::Key_Home);
        AddManyLines(list);
        QCoreApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QVERIFY(InView(list, 0));
    }

    void resultLinesShowTheirOriginAsTooltip()
    {
        const ResultList *list = m_window->BaiduList();
        QCOMPARE(list->item(3)->toolTip(), QStringLiteral("手机 > 手机 壳"));
        QCOMPARE(list->item(2)->toolTip(), QStringLiteral("手机"));
        QCOMPARE(list->item(1)->toolTip(), QString());
    }

    void exportWritesTheRecordsToTheChosenFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("chosen.csv"));
        SeenDialog dialog;
        AnswerNextFileDialog(dialog, path);
        Action(m_window->BaiduList(), "exportCsv")->trigger();

        QVERIFY(dialog.seen);
        QCOMPARE(QFileInfo(dialog.proposed).fileName(), QStringLiteral("baidu_result.csv"));
        QCOMPARE(QFileInfo(dialog.proposed).absolutePath(),
                 QFileInfo(m_dir->path()).absoluteFilePath());
        QCOMPARE(
            ReadAll(path),
            QByteArray("\xef\xbb\xbf引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态\r\n"
                       "百度,0,手机,900,,,,,\r\n"
                       "百度,1,手机 壳,800,70,手机,,,\r\n"
                       "百度,2,手机壳定制,500,60,手机 > 手机 壳,,,\r\n"));

        AnswerNextFileDialog(dialog, path);
        Action(m_window->SogouList(), "exportCsv")->trigger();
        QCOMPARE(QFileInfo(dialog.proposed).fileName(), QStringLiteral("sogou_result.csv"));
        QCOMPARE(ReadAll(path),
                 QByteArray(
                     "\xef\xbb\xbf引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态\r\n"));
    }

    void exportRefusesDuringARun()
    {
        m_window->form->BeginWorkerRun(Engine::Baidu);
        SeenBox box;
        CloseNextMessageBox(box);
        Action(m_window->BaiduList(), "exportCsv")->trigger();
        m_window->form->FinishRunIfLast(Engine::Baidu);

        QCOMPARE(box.text, QStringLiteral("请等待查询结束后进行保存工作"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    }

    void failedExportLeavesTheOldFileWhole()
    {
        const QString path = m_dir->filePath(QStringLiteral("old.csv"));
        const QByteArray old = "old contents\r\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        for (int i = 0; i < 100; ++i)
            m_window->form->AddResultLine(
                Engine::Baidu, " > k",
                ResultRecord{Engine::Baidu, 1, std::string(100, 'k'), {}, 1, 2, {"s"}});

        SeenDialog dialog;
        SeenBox box;
        {
            ScopedFileSizeLimit limit(1024);
            AnswerNextFileDialog(dialog, path);
            // The error box opens after the dialog has closed.
            QTimer::singleShot(0, [&box] { CloseNextMessageBox(box); });
            Action(m_window->BaiduList(), "exportCsv")->trigger();
        }
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("old.csv")});
    }

private:
    static QAction *Action(ResultList *list, const char *name)
    {
        return list->findChild<QAction *>(QString::fromLatin1(name));
    }

    // A Baidu run's lines: a time line, the seed line and two result lines.
    void FillBaiduList()
    {
        const std::string seed = Gbk(QStringLiteral("手机"));
        const std::string level1 = Gbk(QStringLiteral("手机 壳"));
        const std::string level2 = Gbk(QStringLiteral("手机壳定制"));
        TForm1 *form = m_window->form.get();
        form->AddResultLine(Engine::Baidu, Gbk(QStringLiteral("开始时间：x")));
        form->AddResultLine(Engine::Baidu, Gbk(QStringLiteral(" @ 手机的百度指数是：900")),
                            ResultRecord{Engine::Baidu, 0, seed, seed, 900, std::nullopt, {}});
        form->AddResultLine(Engine::Baidu, Gbk(QStringLiteral(" > 手机%20壳 - 800 - 70")),
                            ResultRecord{Engine::Baidu, 1, level1, {}, 800, 70, {seed}});
        form->AddResultLine(Engine::Baidu, Gbk(QStringLiteral(" >> 手机壳定制 - 500 - 60")),
                            ResultRecord{Engine::Baidu, 2, level2, {}, 500, 60, {seed, level1}});
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    std::unique_ptr<WindowUnderTest> m_window;
};

QTEST_MAIN(ResultListTest)
#include "ResultListTest.moc"
