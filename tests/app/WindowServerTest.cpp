// The window keeping its runs in a library on the throwaway server that pg_virtualenv starts
// (see library/ThrowawayServer.h).
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/LibraryWindow.h"
#include "app/WindowFixture.h"
#include "library/LibraryPath.h"
#include "library/LibraryTexts.h"
#include "library/LibraryView.h"
#include "library/LibraryWriter.h"
#include "library/StoredValues.h"
#include "library/ThrowawayServer.h"

namespace {

// The library's address as the role vornix_member, made anew with `grants` on the tables and the
// superuser's password (PGPASSWORD, which libpq reads for any user); empty when it could not be.
QString MemberAddress(const QString &grants)
{
    const QString role = QStringLiteral("vornix_member");
    if (const QString error = RunOnThrowaway(RoleStatements(role, grants)); !error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return ThrowawayAddressAs(role);
}

}  // namespace

class WindowServerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

private Q_SLOTS:
    void initTestCase()
    {
        // The local library a refused run goes to is the test's own.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    }

    // A role that may only read: the status bar says before any run that runs go into the local
    // file, and the window's run goes there; the library window looks all the same, and says
    // before 同步 what the role lacks.
    void readOnlyRoleIsToldBeforeItsRunAndKeepsItLocally()
    {
        if (!ThrowawayServerGiven())
            QSKIP(kNoThrowawayServer);
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        {
            // Another's run, for the reader to look at.
            LibraryWriter writer(ThrowawayAddress());
            const RunId run = writer.BeginRun(RunInfo{});
            ResultRecord found;
            found.keyword = "a";
            found.indexValue = 500;
            found.indexMeasured = true;
            writer.AddRecord(run, found);
            writer.EndRun(run, RunOutcome::Completed, {});
        }
        const QString reader = MemberAddress(QStringLiteral("SELECT"));
        QVERIFY(!reader.isEmpty());
        FakeSearchSites sites;
        sites.SetRelated("seed", {"a", "b"});
        LoopbackServer server(sites.Handler());
        {
            WindowUnderTest window(SitesAt(server), reader);
            window.form->show();
            auto *said = window.Control<QLabel>("StatusBar1_library");
            QTRY_VERIFY(said->toolTip().startsWith(kLibraryCannotWrite));
            QVERIFY2(said->toolTip().contains(QStringLiteral("INSERT")),
                     qPrintable(said->toolTip()));
            QVERIFY(said->toolTip().contains(QDir::toNativeSeparators(LocalLibraryPath())));
            window.Keyword()->setText(QStringLiteral("seed"));
            window.Start()->click();
            QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 15000);

            LibraryWindow library(reader);
            library.show();
            auto *runs = library.findChild<QTableView *>(QStringLiteral("runs"));
            // 全部 and the other's run, read after what the role may do.
            QTRY_COMPARE(runs->model()->rowCount(), 2);
            SeenBox box;
            CloseNextMessageBox(box);
            library.findChild<QPushButton *>(QStringLiteral("syncLibrary"))->click();
            QVERIFY(box.seen);
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY2(box.text.contains(QStringLiteral("runs INSERT, UPDATE")),
                     qPrintable(box.text));

            // 更新指数 asks first, saying where its values would go; No starts nothing.
            LibraryWriter refreshWriter(reader);
            library.EnableRefresh(&refreshWriter, SitesAt(server), [] { return std::string("0"); });
            SeenBox asked;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&asked] {
                if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    asked = {true, open->windowTitle(), open->text(), open->icon(), nullptr};
                    open->done(QMessageBox::No);
                }
            });
            closer.start(20);
            library.findChild<QPushButton *>(QStringLiteral("refresh"))->click();
            QTRY_VERIFY(asked.seen);
            QCOMPARE(asked.icon, QMessageBox::Question);
            QVERIFY2(asked.text.contains(QDir::toNativeSeparators(LocalLibraryPath())),
                     qPrintable(asked.text));
            QVERIFY(!library.findChild<QPushButton *>(QStringLiteral("stopRefresh"))->isEnabled());
            window.form->close();
        }
        QCOMPARE(LibraryView(LocalLibraryPath()).Runs().size(), std::size_t(1));
        QCOMPARE(LibraryView(ThrowawayAddress()).Runs().size(), std::size_t(1));
    }

    // A role that may write but not delete keeps its run on the server, and 删除运行 says what
    // it lacks instead of asking; the run stays.
    void roleWithoutDeleteIsToldBeforeDeleting()
    {
        if (!ThrowawayServerGiven())
            QSKIP(kNoThrowawayServer);
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        QVERIFY(LibraryView(ThrowawayAddress()).Usable());
        const QString member = MemberAddress(QStringLiteral("SELECT, INSERT, UPDATE"));
        QVERIFY(!member.isEmpty());
        {
            LibraryWriter writer(member);
            writer.EndRun(writer.BeginRun(RunInfo{}), RunOutcome::Completed, {});
            writer.Flush();
            QVERIFY(writer.ReachedLibrary());
        }
        LibraryWindow library(member);
        library.show();
        auto *runs = library.findChild<QTableView *>(QStringLiteral("runs"));
        // 全部 and the run, which is chosen.
        QTRY_COMPARE(runs->model()->rowCount(), 2);
        runs->selectRow(1);
        auto *remove = library.findChild<QPushButton *>(QStringLiteral("deleteRuns"));
        QTRY_VERIFY(remove->isEnabled());
        SeenBox box;
        CloseNextMessageBox(box);
        remove->click();
        QVERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY2(box.text.contains(QStringLiteral("runs DELETE")), qPrintable(box.text));
        QTest::qWait(200);
        QCOMPARE(LibraryView(ThrowawayAddress()).Runs().size(), std::size_t(1));
    }

    // A run of the window is kept on the server, with what its run counted.
    void runIsKeptOnTheServer()
    {
        if (!ThrowawayServerGiven())
            QSKIP(kNoThrowawayServer);
        QCOMPARE(EmptyThrowawayDatabase(), QString());
        FakeSearchSites sites;
        sites.SetRelated("seed", {"a", "low"});
        sites.SetIndex("low", 7);
        LoopbackServer server(sites.Handler());
        {
            WindowUnderTest window(SitesAt(server), ThrowawayAddress());
            window.form->show();
            window.Keyword()->setText(QStringLiteral("seed"));
            window.Start()->click();
            QTRY_VERIFY_WITH_TIMEOUT(window.Start()->isEnabled(), 15000);
            window.form->close();
        }
        const LibraryView view(ThrowawayAddress());
        QVERIFY(view.Usable());
        QStringList runs;
        for (const RunSummary &run : view.Runs()) {
            runs << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(run.seed, StoredName(run.mode), StoredName(run.outcome),
                             QString::number(run.counts.listed),
                             QString::number(run.counts.filtered),
                             QString::number(run.counts.requests));
        }
        QCOMPARE(runs, QStringList{QStringLiteral("seed|window|completed|1|1|5")});
    }
};

QTEST_MAIN(WindowServerTest)
#include "WindowServerTest.moc"
