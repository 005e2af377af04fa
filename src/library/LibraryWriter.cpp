#include "LibraryWriter.h"

#include <limits>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>

#include "library/AnswerWatch.h"
#include "library/JournalReplay.h"
#include "library/LeftJournal.h"
#include "library/LibraryConnection.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibraryPath.h"
#include "library/LibraryTexts.h"
#include "library/WriterConnection.h"

namespace {

// What arrives within this time after the first item goes into one transaction: what a crash
// (or a power loss, the journal being synced at each commit) can lose, and at most about how
// often another program finds the write lock taken.
constexpr std::chrono::milliseconds kGatherTime{250};

// How long a writer that found the library busy waits before it tries again, beside the
// connection's own busy wait.
constexpr std::chrono::milliseconds kBusyPause{50};

// A left journal's work goes into its library this much at a time: each transaction well within
// the time that a server is given to answer.
constexpr std::size_t kReplayedAtOnce = 5000;

// Why the library server that `library` names cannot be reached, when it names a server that
// cannot be: a connection of its own is tried. An address that is refused, or a server that
// answers, is for opening to say.
std::optional<QString> ServerUnreachable(const QString &library)
{
    const LocationReading reading = ReadLibraryLocation(library);
    if (!reading.location || reading.location->kind != LibraryLocation::Kind::Server ||
        !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return std::nullopt;
    const QString name = QStringLiteral("vornix-library-probe-") +
        QString::number(QRandomGenerator::system()->generate64(), 16);
    std::optional<QString> why;
    {
        QSqlDatabase db = LibraryConnection(name, *reading.location);
        if (!db.open())
            why = db.lastError().text().simplified();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

bool IsFile(const QString &library)
{
    const LocationReading reading = ReadLibraryLocation(library);
    return reading.location && reading.location->kind == LibraryLocation::Kind::File;
}

}  // namespace

LibraryWriter::LibraryWriter(QString path, QString options)
    : m_path(std::move(path))
    , m_options(std::move(options))
    , m_session(QString::number(QRandomGenerator::system()->generate64(), 16))
    , m_onFile(IsFile(m_path))
    , m_lock(m_onFile ? WriterConnection::LockName(m_path, m_session) : QString())
    , m_journal(m_path, m_session)
    , m_queue([this](std::vector<LibraryWork> &work) { Write(work); }, kGatherTime,
              {[this] { Open(); }, [this] { Shut(); }})
{
    // The folder and the lock file are a library file's; an address is OpenLibrary's to read.
    if (!m_onFile)
        return;
    // Without the lock (a folder that takes no new files) the writer still writes; another
    // program would then take its running runs for interrupted ones.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock.setStaleLockTime(0);
    m_lock.tryLock(0);
}

LibraryWriter::~LibraryWriter()
{
    // The thread first: the lock goes once the session's last transaction has.
    Close(Clock::time_point::max());
}

RunId LibraryWriter::BeginRun(const RunInfo &run)
{
    const RunId id =
        QRandomGenerator::system()->bounded(qint64(1), std::numeric_limits<qint64>::max());
    Hand(RunBegun{id, run});
    return id;
}

void LibraryWriter::AddRecord(RunId run, const ResultRecord &record)
{
    RecordFound found{run, record, QDateTime::currentMSecsSinceEpoch()};
    // The library keeps no query form (a retry makes it anew from the keyword), so none waits
    // in the queue.
    found.record.query = std::string();
    if (Hand(std::move(found), kKeptWhileBusy) || m_closed || m_dropping ||
        m_lostSaid.exchange(true))
        return;
    const QString bound = QString::number(kKeptWhileBusy);
    Report(m_journal.Usable()
               ? kLibraryRecordsJournaled.arg(bound, QDir::toNativeSeparators(m_journal.Path()))
               : kLibraryRecordsLost.arg(bound));
}

void LibraryWriter::EndRun(RunId run, RunOutcome outcome, const RunCounts &counts)
{
    Hand(RunEnded{run, outcome, counts, QDateTime::currentMSecsSinceEpoch()});
    m_journal.SyncSoon();
}

bool LibraryWriter::Hand(LibraryWork work, std::size_t bound)
{
    const std::lock_guard lock(m_handing);
    m_journal.Add(work);
    if (m_dropping || m_overflowed)
        return false;
    if (m_queue.Push(std::move(work), bound))
        return true;
    // Once an item is not queued, none after it is until the writer takes them up from the
    // journal: what the writer commits is always the journal's first items. Without a journal
    // only what does not fit is lost.
    if (m_journal.Usable()) {
        m_overflowed = true;
        m_overflowAt = m_journal.Entries() - 1;
    }
    return false;
}

void LibraryWriter::CatchUp()
{
    std::uint64_t end = 0;
    {
        const std::lock_guard lock(m_handing);
        if (!m_overflowed || m_kept < m_overflowAt || !m_journal.Usable() || m_closed)
            return;
        end = m_journal.Entries();
        m_overflowed = false;
    }
    // What is queued from now on comes after this, on this thread.
    while (m_kept < end && !m_dropping && !m_queue.GivenUp()) {
        std::optional<std::vector<LibraryWork>> work =
            m_journal.Read(m_kept, std::min<std::uint64_t>(end, m_kept + kReplayedAtOnce));
        if (!work) {
            Outage(CannotWriteLibrary(kLibraryJournalUnreadable));
            return;
        }
        Write(*work);
    }
}

void LibraryWriter::Flush()
{
    m_queue.Flush();
}

bool LibraryWriter::Close(Clock::time_point deadline, const std::function<bool()> &stop)
{
    m_closed = true;
    m_journal.SyncSoon();
    if (stop) {
        // Waits in short steps so that a stop request is seen soon after it comes.
        constexpr std::chrono::milliseconds kStep{50};
        while (!stop() && Clock::now() + kStep < deadline) {
            if (m_queue.Finish(Clock::now() + kStep))
                return true;
        }
        deadline = std::min(deadline, Clock::now() + kEndWait);
    }
    const bool finished = m_queue.Finish(deadline);
    if (!finished)
        m_queue.GiveUp();
    // What the library has not taken is on disk in the journal before the program goes on: the
    // wait for the queue is over by now (`deadline` may be the clock's end, past which nothing
    // adds).
    m_journal.Close(Clock::now() + kJournalWait);
    // The session ends here, written or not: the lock file says so, for the runs left running.
    if (m_lock.isLocked())
        m_lock.unlock();
    return finished;
}

bool LibraryWriter::ReachedLibrary() const
{
    // Past the memory bound the journal keeps the work for the writer to catch up; without one
    // it is lost.
    return !m_elsewhere && !m_dropping && (!m_lostSaid || m_journal.Usable());
}

std::optional<QString> LibraryWriter::Problem() const
{
    const std::lock_guard lock(m_mutex);
    return m_problem;
}

bool LibraryWriter::SyncJournal()
{
    return m_journal.Sync();
}

std::optional<QString> LibraryWriter::JournalLeft() const
{
    if (!m_closed || !m_journal.Usable() || !m_journal.HoldsUnkept())
        return std::nullopt;
    return m_journal.Path();
}

void LibraryWriter::Dispose(LibraryWriter *writer)
{
    if (writer && writer->m_queue.GivenUp() && !writer->m_queue.Finish(Clock::now()))
        return;
    delete writer;
}

void LibraryWriter::Open()
{
#ifdef __linux__
    // Below the run's own threads: the library may fall behind by a moment, a request may not.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
    if (!m_onFile) {
        m_watch = std::make_unique<AnswerWatch>();
        if (const std::optional<QString> why = ServerUnreachable(m_path)) {
            FallBack(kLibraryServerFallback, *why);
            return;
        }
    }
    if (Connect(m_path) && !m_local)
        Replay();
}

void LibraryWriter::Replay()
{
    bool replayed = false;
    for (const std::unique_ptr<LeftJournal> &left : LeftJournal::Claim(m_path, m_journal.Path())) {
        std::optional<WriteFailure> failure;
        const std::optional<std::vector<LibraryWork>> work =
            WorkToReplay(left->Contents(), [this, &failure](RunId run) -> std::optional<RunHeld> {
                RunHeld held;
                failure = Watched([&] { return m_connection->Holds(run, held); });
                return failure ? std::nullopt : std::optional(held);
            });
        if (!work)
            return;
        for (std::size_t first = 0; first < work->size(); first += kReplayedAtOnce) {
            const auto begin = work->begin() + std::ptrdiff_t(first);
            const auto end =
                work->begin() + std::ptrdiff_t(std::min(work->size(), first + kReplayedAtOnce));
            // Left as it is when the library fails midway: replayed again, it adds only what
            // is missing.
            if (!Commit({begin, end}))
                return;
            replayed = true;
        }
        left->Remove();
    }
    if (replayed)
        Q_EMIT Committed();
}

bool LibraryWriter::Commit(const std::vector<LibraryWork> &work)
{
    while (!m_queue.GivenUp()) {
        const std::optional<WriteFailure> failure =
            Watched([&] { return m_connection->Write(work); });
        if (!failure)
            return true;
        if (!failure->busy)
            return false;
        WaitBusy();
    }
    return false;
}

std::optional<WriteFailure>
LibraryWriter::Watched(const std::function<std::optional<WriteFailure>()> &write)
{
    if (!m_watch)
        return write();
    m_watch->Begin(m_connection->ServerSocket());
    std::optional<WriteFailure> failure = write();
    if (m_watch->End() && failure) {
        failure->text = kLibraryServerSilent.arg(
            std::chrono::duration_cast<std::chrono::seconds>(AnswerWatch::kSilence).count());
        failure->connectionLost = true;
    }
    return failure;
}

bool LibraryWriter::Connect(const QString &path)
{
    // A library that another program holds is waited for here as for any write.
    for (;;) {
        // The one before goes first: both would have the same connection name.
        m_connection.reset();
        m_connection = std::make_unique<WriterConnection>(path, m_options, m_session);
        if (!m_connection->Busy() || m_queue.GivenUp())
            break;
        WaitBusy();
    }
    if (m_connection->Problem()) {
        // A server's library that other programs hold back from its upgrade, or that refuses
        // this program's writing: its runs go into the local file meanwhile, which says so.
        if (!m_local && !m_onFile &&
            *m_connection->Problem() == CannotWriteLibrary(kLibraryUpgradeWaits))
            return FallBack(kLibraryServerUpgradeFallback, kLibraryUpgradeWaits);
        // An address that is refused unread is the user's to mend, not the server's refusal.
        if (!m_local && !m_onFile && !m_connection->Usable() && !UnusableLibrary(path))
            return FallBack(kLibraryServerRefusedFallback, *m_connection->Problem());
        if (!m_connection->Usable())
            Outage(*m_connection->Problem());
        else
            Report(*m_connection->Problem());
    }
    if (!m_connection->Usable()) {
        m_dropping = true;
        return false;
    }
    for (;;) {
        const std::optional<WriteFailure> failure =
            Watched([this] { return m_connection->MarkInterrupted(); });
        if (!failure)
            return true;
        if (failure->connectionLost && !m_local && !m_onFile)
            return FallBack(kLibraryServerLostFallback, failure->text);
        if (!failure->busy && !m_local && !m_onFile)
            return FallBack(kLibraryServerRefusedFallback, CannotWriteLibrary(failure->text));
        if (!failure->busy || m_queue.GivenUp()) {
            Outage(CannotWriteLibrary(failure->text));
            return false;
        }
        WaitBusy();
    }
}

bool LibraryWriter::FallBack(const QString &sentence, const QString &reason)
{
    const QString local = LocalLibraryPath();
    m_local = true;
    m_elsewhere = true;
    Report(sentence.arg(reason, QDir::toNativeSeparators(local)));
    // As for a library file from the start: the session's lock says that its runs are running.
    QDir().mkpath(QFileInfo(local).absolutePath());
    m_localLock = std::make_unique<QLockFile>(WriterConnection::LockName(local, m_session));
    m_localLock->setStaleLockTime(0);
    m_localLock->tryLock(0);
    return Connect(local);
}

void LibraryWriter::MoveOpenRuns(std::vector<LibraryWork> &work)
{
    std::vector<LibraryWork> moved;
    for (const auto &[run, info] : m_openRuns) {
        const RunId local =
            QRandomGenerator::system()->bounded(qint64(1), std::numeric_limits<qint64>::max());
        m_localIds.emplace(run, local);
        moved.emplace_back(RunBegun{run, info});
    }
    m_openRuns.clear();
    work.insert(work.begin(), moved.begin(), moved.end());
}

void LibraryWriter::Track(const std::vector<LibraryWork> &work)
{
    for (const LibraryWork &item : work) {
        if (const auto *begun = std::get_if<RunBegun>(&item))
            m_openRuns.emplace(begun->run, begun->info);
        else if (const auto *ended = std::get_if<RunEnded>(&item))
            m_openRuns.erase(ended->run);
    }
}

void LibraryWriter::WaitBusy()
{
    if (!std::exchange(m_busy, true))
        Q_EMIT BusyChanged(true);
    m_queue.Pause(kBusyPause);
}

void LibraryWriter::Write(std::vector<LibraryWork> &work)
{
    const std::size_t handed = work.size();
    while (!m_dropping && !m_queue.GivenUp()) {
        // Locally, a run that the server had begun goes on under its local id.
        for (LibraryWork &item : work) {
            std::visit(
                [this](auto &w) {
                    if (const auto local = m_localIds.find(w.run); local != m_localIds.end())
                        w.run = local->second;
                },
                item);
        }
        const std::optional<WriteFailure> failure =
            Watched([this, &work] { return m_connection->Write(work); });
        if (!failure) {
            m_kept += handed;
            m_journal.Keep(m_kept);
            if (!m_local)
                Track(work);
            if (std::exchange(m_busy, false))
                Q_EMIT BusyChanged(false);
            Q_EMIT Committed();
            CatchUp();
            return;
        }
        if (failure->connectionLost && !m_local && failure->mayHaveCommitted &&
            m_journal.Usable()) {
            // Written locally too, the work might be twice in the end: from here the journal
            // keeps it, and the next writer of the server adds only what the server lacks.
            Outage(kLibraryServerLostJournal.arg(failure->text,
                                                 QDir::toNativeSeparators(m_journal.Path())));
            return;
        }
        // A server that went away, or that refuses what it is given (rights, a constraint), is
        // left for the local file: the runs that the server has begun are begun again locally
        // with this work.
        if (!failure->busy && !m_local && !m_onFile) {
            MoveOpenRuns(work);
            // libpq's reasons run over several lines.
            const QString why = failure->text.simplified();
            const bool fellBack = failure->connectionLost
                ? FallBack(kLibraryServerLostFallback, why)
                : FallBack(kLibraryServerRefusedFallback, CannotWriteLibrary(why));
            if (fellBack)
                continue;
            return;
        }
        if (!failure->busy) {
            Outage(CannotWriteLibrary(failure->text));
            return;
        }
        // Another program holds the write lock: the work stays in hand and is tried again.
        WaitBusy();
    }
}

void LibraryWriter::Outage(const QString &problem)
{
    m_dropping = true;
    Report(problem);
}

void LibraryWriter::Shut()
{
    m_connection.reset();
    m_watch.reset();
    // The local file's session ends with its last transaction.
    if (m_localLock && m_localLock->isLocked())
        m_localLock->unlock();
}

void LibraryWriter::Report(const QString &problem)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_problem)
            return;
        m_problem = problem;
    }
    // Delivered on the thread that made the writer, once its event loop runs: by then whoever
    // made it has connected.
    QMetaObject::invokeMethod(
        this, [this, problem] { Q_EMIT ProblemFound(problem); }, Qt::QueuedConnection);
}
