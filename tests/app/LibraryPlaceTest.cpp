#include <memory>

#include <QAction>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "NextFileDialog.h"
#include "TestSettings.h"
#include "WindowFixture.h"
#include "app/LibraryPlaceButton.h"
#include "app/LibraryWindow.h"
#include "app/LibraryWindowTexts.h"
#include "library/LibraryPath.h"
#include "library/LibrarySetting.h"
#include "library/LibraryView.h"

namespace {

// Answers the file dialog that `action` opens with `path`.
bool ChooseFileWith(QAction *action, const QString &path)
{
    bool answered = false;
    ChooseInNextFileDialog(path, answered);
    action->trigger();
    return answered;
}

// Types `address` into the dialog that `action` opens, and notes the box that answers it.
void EnterAddressWith(QAction *action, const QString &address, SeenBox &box)
{
    QTimer::singleShot(0, [address, &box] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            dialog->setTextValue(address);
            CloseNextMessageBox(box);
            dialog->accept();
        }
    });
    action->trigger();
}

}  // namespace

// 词库… in the library window: where the library lives from now on, for the window, the main
// window's next run and LibraryPath.
class LibraryPlaceTest : public QObject
{
    Q_OBJECT

private:
    LibraryWindow *OpenLibraryWindow() const
    {
        m_window->Control<QPushButton>("btn_library")->click();
        return m_window->form->findChild<LibraryWindow *>();
    }

    // Runs `seed` to its end in the main window.
    void Run(const QString &seed) const
    {
        m_window->Keyword()->setText(seed);
        m_window->Start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);
    }

    // Every byte of the settings this test keeps.
    QByteArray SettingsBytes() const
    {
        QByteArray bytes;
        QDirIterator files(m_settings.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_dir;
    std::unique_ptr<FakeSearchSites> m_sites;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<WindowUnderTest> m_window;

private Q_SLOTS:
    void initTestCase()
    {
        KeepSettingsIn(m_settings.path());
        qunsetenv("VORNIX_LIBRARY");
    }

    void init()
    {
        QSettings(QCoreApplication::applicationName()).clear();
        m_sites = std::make_unique<FakeSearchSites>();
        m_server = std::make_unique<LoopbackServer>(m_sites->Handler());
        m_window = std::make_unique<WindowUnderTest>(
            SitesAt(*m_server), m_dir.filePath(QStringLiteral("first.sqlite")));
        m_window->form->show();
    }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 20000);
        m_window.reset();
        m_server.reset();
        m_sites.reset();
        qunsetenv("VORNIX_LIBRARY");
    }

    // The run under way ends in the library it began in; the window shows the chosen one at
    // once, and the next run goes there.
    void aChosenFileServesTheWindowAndTheNextRun()
    {
        const QString first = m_dir.filePath(QStringLiteral("first.sqlite"));
        const QString second = m_dir.filePath(QStringLiteral("second.sqlite"));
        m_sites->SetRelated("seed", {"a", "b"});
        m_sites->SetDelay(std::chrono::milliseconds(300));
        const QPointer<LibraryWindow> old = OpenLibraryWindow();
        QVERIFY(old);
        m_window->Keyword()->setText(QStringLiteral("seed"));
        m_window->Start()->click();
        QVERIFY(m_window->form->IsRunning());
        QVERIFY(
            ChooseFileWith(old->findChild<QAction *>(QStringLiteral("chooseLibraryFile")), second));
        QVERIFY2(m_window->form->IsRunning(), "the library changed while the run was under way");

        QTRY_VERIFY(!old);
        auto *shown = m_window->form->findChild<LibraryWindow *>();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->findChild<LibraryPlaceButton *>()->toolTip(),
                 kPlaceTip.arg(QDir::toNativeSeparators(second)));
        QCOMPARE(ChosenLibrary(), second);
        QCOMPARE(LibraryPath(), second);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Start()->isEnabled(), 15000);

        m_sites->SetDelay(std::chrono::milliseconds(0));
        Run(QStringLiteral("next"));
        // The window follows the new library's writer: 全部 and the run.
        auto *runs = shown->findChild<QTableView *>(QStringLiteral("runs"));
        QTRY_COMPARE(runs->model()->rowCount(), 2);
        m_window->form->close();

        const std::vector<RunSummary> before = LibraryView(first).Runs();
        QCOMPARE(before.size(), std::size_t(1));
        QCOMPARE(before[0].seed, QStringLiteral("seed"));
        QCOMPARE(before[0].outcome, RunOutcome::Completed);
        QCOMPARE(before[0].counts.listed, 2);
        const std::vector<RunSummary> after = LibraryView(second).Runs();
        QCOMPARE(after.size(), std::size_t(1));
        QCOMPARE(after[0].seed, QStringLiteral("next"));
    }

    // Refused with the reason, which does not repeat the password; nothing kept, nothing moved.
    void anAddressWithAPasswordIsRefusedAndNotKept()
    {
        const QPointer<LibraryWindow> shown = OpenLibraryWindow();
        SeenBox box;
        EnterAddressWith(shown->findChild<QAction *>(QStringLiteral("enterLibraryAddress")),
                         QStringLiteral("postgresql://li:s3cret-word@db.example/keywords"), box);
        QVERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(!box.text.isEmpty());
        QVERIFY(!box.text.contains(QStringLiteral("s3cret")));
        QVERIFY(!ChosenLibrary());
        QVERIFY(!SettingsBytes().contains("s3cret"));
        QTest::qWait(50);
        QCOMPARE(m_window->form->findChild<LibraryWindow *>(), shown.data());
        QVERIFY(shown->isVisible());
    }

    // An address without one is kept as typed. The window alone: the main window would reach for
    // the server.
    void anAddressWithoutAPasswordIsKept()
    {
        const QString address = QStringLiteral("postgresql://li@127.0.0.1:5433/keywords");
        QString settings;
        {
            QSettings other(QCoreApplication::applicationName());
            other.setValue(QStringLiteral("other"), 1);
            settings = other.fileName();
        }
        QFile::setPermissions(
            settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        LibraryWindow window(m_dir.filePath(QStringLiteral("first.sqlite")));
        QSignalSpy chosen(&window, &LibraryWindow::LibraryChosen);
        SeenBox box;
        EnterAddressWith(window.findChild<QAction *>(QStringLiteral("enterLibraryAddress")),
                         address, box);
        QVERIFY(!box.seen);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().front().toString(), address);
        QCOMPARE(ChosenLibrary(), address);
        QCOMPARE(LibraryPath(), address);
        // The settings were there before, readable by all: now the user's alone.
        QCOMPARE(QFileInfo(settings).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    void environmentThenSettingThenDataFolder_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        const QString dataFile =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QStringLiteral("library.sqlite"));
        QTest::newRow("neither") << QString() << QString() << dataFile;
        QTest::newRow("setting") << QString() << QStringLiteral("/srv/team.sqlite")
                                 << QStringLiteral("/srv/team.sqlite");
        QTest::newRow("environment wins")
            << QStringLiteral("/tmp/own.sqlite") << QStringLiteral("/srv/team.sqlite")
            << QStringLiteral("/tmp/own.sqlite");
    }

    void environmentThenSettingThenDataFolder()
    {
        QFETCH(QString, environment);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        if (!environment.isEmpty())
            qputenv("VORNIX_LIBRARY", environment.toLocal8Bit());
        if (!setting.isEmpty())
            QVERIFY(KeepChosenLibrary(setting));
        QCOMPARE(LibraryPath(), expected);
        // The button says what decides, and is off while the environment does.
        LibraryWindow window(expected);
        auto *place = window.findChild<LibraryPlaceButton *>();
        QCOMPARE(place->findChild<QPushButton *>(QStringLiteral("choosePlace"))->isEnabled(),
                 environment.isEmpty());
        QCOMPARE(place->toolTip().contains(QStringLiteral("VORNIX_LIBRARY")),
                 !environment.isEmpty());
    }
};

QTEST_MAIN(LibraryPlaceTest)
#include "LibraryPlaceTest.moc"
