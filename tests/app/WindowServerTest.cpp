// The window keeping its runs in a library on the throwaway server that pg_virtualenv starts
// (see library/ThrowawayServer.h).
#include <QTest>

#include "app/WindowFixture.h"
#include "library/LibraryView.h"
#include "library/StoredValues.h"
#include "library/ThrowawayServer.h"

class WindowServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
