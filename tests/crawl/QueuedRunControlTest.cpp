// The hand-over between crawl workers and the event loop's thread, driven from real threads: the
// order of changes, Wait, the end of the owner and the settings copy. Under the tsan preset the
// same tests check that every hand-over orders memory as the workers rely on.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "crawl/QueuedRunControl.h"

namespace {

constexpr int kWaitMs = 5000;
// Well past one batch, so the queue is carried out in several.
constexpr int kBacklog = 1000;

// Stands in for the window: notes every change it is asked to carry out, and whether one came
// on any thread but the event loop's. Unguarded on purpose: the sanitizer then sees whether the
// hand-over orders the workers' and the loop's accesses.
class RecordingTarget : public RunChanges
{
public:
    void AddResultLine(Engine, const std::string &line, std::optional<ResultRecord>) override
    {
        Note("line " + line);
    }
    void ScrollToLastLine(Engine engine) override { Note("scroll", engine); }
    void BeginWorkerRun(Engine engine) override { Note("begin", engine); }
    void StepProgress(Engine engine) override { Note("step", engine); }
    void FillProgress(Engine engine) override { Note("fill", engine); }
    void AddRecord(Engine engine, ResultRecord) override { Note("record", engine); }
    void CountRequest(Engine engine) override { Note("request", engine); }
    void NoteRefusal(Engine engine, FailureCause) override { Note("refusal", engine); }
    void NotePageFailure(Engine engine, ResultRecord) override { Note("page failure", engine); }
    void ReportRunError(Engine engine, std::optional<FailureCause>) override
    {
        Note("error", engine);
    }
    void FinishRunIfLast(Engine engine) override { Note("finish", engine); }

    std::vector<std::string> events;
    bool offLoopThread = false;

private:
    void Note(const std::string &what, Engine engine)
    {
        Note(what + ' ' + std::to_string(IndexOf(engine)));
    }
    void Note(std::string event)
    {
        offLoopThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        events.push_back(std::move(event));
    }
};

// The control with its owner and target as the window holds them.
struct Fixture
{
    RecordingTarget target;
    bool accepting = true;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    std::shared_ptr<QueuedRunControl> control =
        std::make_shared<QueuedRunControl>(owner.get(), &target, [this] { return accepting; });
};

// A crawl worker's thread. The test waits for it with the event loop running, since a worker in
// Wait goes on only once the loop has carried its change out.
class WorkerThread
{
public:
    explicit WorkerThread(std::function<void()> run)
        : m_thread([this, run = std::move(run)] {
            run();
            m_done = true;
        })
    {
    }
    ~WorkerThread()
    {
        // A worker stuck in Wait would hang the join: fail clearly instead.
        if (!QTest::qWaitFor([this] { return Done(); }, kWaitMs))
            qFatal("a worker thread did not finish");
        m_thread.join();
    }
    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Waits for `flag` while the event loop stays still, so whatever was queued stays queued.
bool WaitWithoutEvents(const std::atomic<bool> &flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

// Posts a run's worth of changes for both engines, ending as a worker ends; returns what the
// target must see, in order.
std::vector<std::string> PostBacklog(RunControl &control)
{
    std::vector<std::string> expected;
    for (int i = 0; i < kBacklog; ++i) {
        const Engine engine = i % 3 == 0 ? Engine::Sogou : Engine::Baidu;
        control.AddResultLine(engine, std::to_string(i), std::nullopt);
        expected.push_back("line " + std::to_string(i));
        if (i % 10 == 0) {
            control.StepProgress(engine);
            expected.push_back("step " + std::to_string(IndexOf(engine)));
        }
    }
    control.ScrollToLastLine(Engine::Baidu);
    control.FillProgress(Engine::Sogou);
    // Asks for a batch at once, behind all the others.
    control.FinishRunIfLast(Engine::Baidu);
    expected.insert(expected.end(), {"scroll 0", "fill 1", "finish 0"});
    return expected;
}

std::string Shown(const RunSettings &settings)
{
    return settings.typedKeyword + '|' + settings.encodedKeyword + '|' + settings.depth + '|' +
        settings.interval + '|' + (settings.lowIndexFilter ? "filter" : "all") + '|' +
        (settings.stopRequested ? "stop" : "go");
}

}  // namespace

class QueuedRunControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesRunInTheirOrderOnTheLoopThread_data()
    {
        QTest::addColumn<bool>("loopRunsMeanwhile");
        QTest::newRow("backlog queued before the loop runs") << false;
        QTest::newRow("loop running while the worker posts") << true;
    }

    void changesRunInTheirOrderOnTheLoopThread()
    {
        QFETCH(bool, loopRunsMeanwhile);
        Fixture fixture;
        std::vector<std::string> expected;
        std::atomic<bool> posted{false};
        WorkerThread worker([&] {
            expected = PostBacklog(*fixture.control);
            posted = true;
        });
        if (!loopRunsMeanwhile) {
            QVERIFY(WaitWithoutEvents(posted));
            // The loop gets control back between batches: painting and input are not held up
            // until the whole backlog is through.
            QCoreApplication::processEvents();
            QVERIFY(!fixture.target.events.empty());
            QVERIFY(fixture.target.events.size() < expected.size());
        }
        QTRY_VERIFY_WITH_TIMEOUT(worker.Done(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.target.events.size(), expected.size(), kWaitMs);
        QCOMPARE(fixture.target.events, expected);
        QVERIFY(!fixture.target.offLoopThread);
    }

    void waitReturnsOnlyOnceItsChangeHasRun()
    {
        Fixture fixture;
        std::vector<std::string> seenOnReturn;
        WorkerThread worker([&] {
            for (int i = 0; i < 300; ++i)
                fixture.control->AddResultLine(Engine::Baidu, std::to_string(i), std::nullopt);
            fixture.control->BeginWorkerRun(Engine::Sogou);
            seenOnReturn = fixture.target.events;
        });
        // Nothing can carry the change out while the loop is held up, so the worker must wait.
        QTest::qSleep(200);
        QVERIFY(!worker.Done());
        QTRY_VERIFY_WITH_TIMEOUT(worker.Done(), kWaitMs);
        QCOMPARE(seenOnReturn.size(), std::size_t(301));
        QCOMPARE(seenOnReturn.front(), std::string("line 0"));
        QCOMPARE(seenOnReturn.back(), std::string("begin 1"));
        QVERIFY(!fixture.target.offLoopThread);
    }

    void nothingRunsOnceTheTargetIsOff_data()
    {
        QTest::addColumn<bool>("deleteOwner");
        QTest::newRow("owner deleted") << true;
        QTest::newRow("not accepting") << false;
    }

    // The changes are queued while the target still takes them and the end comes before the
    // loop gets to them; the worker must still go on from Wait.
    void nothingRunsOnceTheTargetIsOff()
    {
        QFETCH(bool, deleteOwner);
        Fixture fixture;
        std::atomic<bool> posted{false};
        WorkerThread worker([&] {
            PostBacklog(*fixture.control);
            posted = true;
            fixture.control->BeginWorkerRun(Engine::Baidu);
        });
        QVERIFY(WaitWithoutEvents(posted));
        if (deleteOwner)
            fixture.owner.reset();
        else
            fixture.accepting = false;
        QTRY_VERIFY_WITH_TIMEOUT(worker.Done(), kWaitMs);
        // Changes that come after the end are dropped too.
        fixture.control->AddResultLine(Engine::Baidu, "late", std::nullopt);
        fixture.control->FinishRunIfLast(Engine::Baidu);
        QTest::qWait(100);
        QCOMPARE(fixture.target.events, std::vector<std::string>{});
    }

    // The worker keeps reading until it sees the stop the second Publish carries, then reads
    // everything else: all of it must come from that Publish.
    void readsSeeTheLastPublishedSettings()
    {
        Fixture fixture;
        const RunSettings first{"k1", "e1", "2", "3", false, false};
        const RunSettings last{"k2", "e2", "4", "5", true, true};
        fixture.control->Publish(first);
        std::atomic<bool> started{false};
        RunSettings read;
        WorkerThread worker([&] {
            QueuedRunControl &control = *fixture.control;
            started = true;
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
            while (!control.StopRequested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            read = {control.ReadTypedKeyword(),   control.ReadEncodedKeyword(),
                    control.ReadDepth(),          control.ReadInterval(),
                    control.ReadLowIndexFilter(), control.StopRequested()};
        });
        QVERIFY(WaitWithoutEvents(started));
        QTest::qSleep(20);
        fixture.control->Publish(last);
        QTRY_VERIFY_WITH_TIMEOUT(worker.Done(), kWaitMs);
        QCOMPARE(Shown(read), Shown(last));
    }
};

QTEST_GUILESS_MAIN(QueuedRunControlTest)
#include "QueuedRunControlTest.moc"
