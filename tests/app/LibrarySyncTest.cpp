/*
 * Clicks the 同步 button of a LibraryWindow and checks what it says and lists afterwards. init
 * writes a source library with two ended runs and opens the window on a second library that has
 * none yet. A test arms the answer to the input dialog first and then clicks. The copy ends later
 * than the click, so the status label and the run list are polled until they show the expected
 * result.
 */
#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestSettings.h"
#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/GbkText.h"
#include "dialogs/MessageBox.h"
#include "library/LibraryWriter.h"

namespace {

ResultRecord Found(const char *keyword, std::int32_t index)
{
    ResultRecord record;
    record.engine = Engine::Baidu;
    record.level = 1;
    record.keyword = record.query = *ToGbk(QString::fromUtf8(keyword));
    record.indexValue = index;
    record.pageCount = 10;
    record.indexMeasured = record.pageCountMeasured = true;
    record.status = RecordStatus::Listed;
    return record;
}

// Answers the next dialog that asks for a text with `text`, or cancels it when `text` is null.
void AnswerNextInput(const QString &text)
{
    // The timer fires once events are processed again, when the click has already opened the
    // dialog. This must therefore be called before the click, since a dialog with an event loop of
    // its own does not return until it is answered.
    QTimer::singleShot(0, [text] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (text.isNull()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
}

}  // namespace

// 同步 in the library window: the runs of the library the user names come into the window's, on a
// thread of their own, and the window says how it went.
class LibrarySyncTest : public QObject
{
    Q_OBJECT

    QTableView *Runs() const { return m_window->findChild<QTableView *>(QStringLiteral("runs")); }
    QPushButton *Sync() const
    {
        return m_window->findChild<QPushButton *>(QStringLiteral("syncLibrary"));
    }
    QString Status() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("syncStatus"))->text();
    }

    QTemporaryDir m_dir;
    QString m_from;
    QString m_to;
    std::unique_ptr<LibraryWindow> m_window;

    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() { KeepSettingsIn(m_settings.path()); }

    void init()
    {
        m_from = m_dir.filePath(QStringLiteral("local.sqlite"));
        m_to = m_dir.filePath(QStringLiteral("team.sqlite"));
        {
            // The block ends the writer's life before the window and its syncs exist.
            LibraryWriter writer(m_from);
            for (const char *seed : {"手机", "电脑"}) {
                const RunId run = writer.BeginRun(
                    {.seed = *ToGbk(QString::fromUtf8(seed)), .engines = {Engine::Baidu}});
                writer.AddRecord(run, Found(seed, 100));
                writer.EndRun(run, RunOutcome::Completed, {1, 0, 0, 2});
            }
        }
        m_window = std::make_unique<LibraryWindow>(m_to);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(Runs()->model()->rowCount(), 1);  // 全部 alone
    }

    void cleanup()
    {
        // The window goes before the files that it reads, and both libraries are removed so that
        // the next init starts from nothing.
        m_window.reset();
        QFile::remove(m_from);
        QFile::remove(m_to);
    }

    // The first copy reports 2, 2, 0, 0 and the repeat 0, 0, 2, 0: the two runs already there move
    // to the third count instead of being added again. The list stays at 3 rows, 全部 and the two
    // runs.
    void copiesTheNamedLibraryIntoTheWindowsAndListsItsRuns()
    {
        AnswerNextInput(m_from);
        Sync()->click();
        QTRY_COMPARE(Status(),
                     kSyncDoneText.arg(QStringLiteral("2"), QStringLiteral("2"),
                                       QStringLiteral("0"), QStringLiteral("0")));
        QVERIFY(Sync()->isEnabled());
        QTRY_COMPARE(Runs()->model()->rowCount(), 3);

        // Again: nothing more.
        AnswerNextInput(m_from);
        Sync()->click();
        QTRY_COMPARE(Status(),
                     kSyncDoneText.arg(QStringLiteral("0"), QStringLiteral("0"),
                                       QStringLiteral("2"), QStringLiteral("0")));
        QCOMPARE(Runs()->model()->rowCount(), 3);
    }

    void aLibraryThatIsNotThereIsSaidAndNothingChanges()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.sqlite"));
        AnswerNextInput(missing);
        // The failure opens a message box, whose answer has to be set before the click.
        MessageBox::SetNextAnswer(QMessageBox::Ok);
        Sync()->click();
        QTRY_COMPARE(Status(), kSyncFailedText);
        QVERIFY(Sync()->isEnabled());
        // Opening a SQLite file can create it, so the failed sync must not leave an empty library
        // behind.
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(Runs()->model()->rowCount(), 1);

        // Cancelled: no copy at all.
        AnswerNextInput(QString());
        Sync()->click();
        // The label still holds the text of the failed sync above, which a cancelled dialog leaves
        // alone.
        QCOMPARE(Status(), kSyncFailedText);
    }
};

QTEST_MAIN(LibrarySyncTest)
#include "LibrarySyncTest.moc"
