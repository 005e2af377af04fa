#include "LibraryReader.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The reading thread and its queue. It speaks to the reader only while the reader lives.
class LibraryReader::Thread
{
public:
    using Task = std::function<void(LibraryView &)>;

    Thread(LibraryReader *owner, QString path, QString options, std::chrono::milliseconds idleRead)
        : m_owner(owner)
        , m_idleRead(idleRead)
        , m_thread(&Thread::Run, this, std::move(path), std::move(options))
    {
    }

    // No more signals; the read under way is interrupted and the thread ends.
    ~Thread()
    {
        {
            const std::lock_guard lock(m_ownerMutex);
            m_owner = nullptr;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_tasks.clear();
            m_changed.notify_one();
        }
        {
            const std::lock_guard lock(m_interruptMutex);
            if (m_cancel)
                m_cancel();
        }
        m_thread.join();
    }

    void Post(Task task)
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_changed.notify_one();
    }

    // Has the reader's thread call `emit` with the reader, if the reader still lives then. The
    // calls wait in a queue of the thread's own, under its own lock, so that the hand-over is
    // ordered where a thread checker sees it.
    void Tell(std::function<void(LibraryReader &)> emit)
    {
        const std::lock_guard lock(m_ownerMutex);
        if (!m_owner)
            return;
        {
            const std::lock_guard out(m_outMutex);
            m_out.push_back(std::move(emit));
        }
        QMetaObject::invokeMethod(m_owner, "Deliver", Qt::QueuedConnection);
    }

    // On the reader's thread: what the thread has told so far.
    std::deque<std::function<void(LibraryReader &)>> Told()
    {
        const std::lock_guard out(m_outMutex);
        return std::exchange(m_out, {});
    }

    const std::atomic<bool> &StopFlag() const { return m_stopping; }

    // While the thread reads the keywords of `generation`, a newer read may interrupt it.
    void Reading(std::uint64_t generation)
    {
        const std::lock_guard lock(m_interruptMutex);
        m_reading = generation;
    }
    void Overtake(std::uint64_t generation)
    {
        const std::lock_guard lock(m_interruptMutex);
        if (m_reading != 0 && m_reading < generation && m_interrupt)
            m_interrupt();
    }

    std::atomic<std::uint64_t> latestKeywords{0};
    std::atomic<std::uint64_t> latestRuns{0};
    std::atomic<std::uint64_t> latestTrend{0};

    // Reads the first `rows` rows of the keywords that `choice` names and tells them, then their
    // count; the pages that follow come from `keywords`.
    void ReadKeywords(LibraryView &view, std::uint64_t generation, const KeywordChoice &choice,
                      int rows);

    // The keyword read whose pages are being read, on the thread only; once it is ended for
    // idling, `keywords` is empty and the rest of it read again from the start.
    std::uint64_t keywordsGeneration = 0;
    KeywordChoice keywordsChoice;
    std::size_t keywordsGiven = 0;  // rows told so far
    std::chrono::steady_clock::time_point keywordsTold;  // when the last page was told
    std::optional<KeywordRows> keywords;

private:
    void Run(QString path, QString options)
    {
        LibraryView view(path, options);
        {
            const std::lock_guard lock(m_interruptMutex);
            m_interrupt = view.Interrupter();
            m_cancel = view.Canceller();
        }
        Tell([usable = view.Usable(), problem = view.Problem()](LibraryReader &owner) {
            Q_EMIT owner.Opened(usable, problem);
        });
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                const auto asked = [this] { return m_stopping || !m_tasks.empty(); };
                if (!keywords)
                    m_changed.wait(lock, asked);
                else if (!m_changed.wait_until(lock, keywordsTold + m_idleRead, asked)) {
                    lock.unlock();
                    keywords.reset();
                    continue;
                }
                if (m_stopping)
                    break;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // An overtaken read's statement goes first: while it is open, an interruption meant
            // for it would end the next statement too.
            if (keywords && keywordsGeneration != latestKeywords)
                keywords.reset();
            if (view.Usable())
                task(view);
        }
        {
            const std::lock_guard lock(m_interruptMutex);
            m_interrupt = nullptr;
            m_cancel = nullptr;
        }
        // The query goes before its connection.
        keywords.reset();
    }

    std::mutex m_ownerMutex;
    LibraryReader *m_owner;
    const std::chrono::milliseconds m_idleRead;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    std::mutex m_outMutex;
    std::deque<std::function<void(LibraryReader &)>> m_out;
    std::mutex m_interruptMutex;
    std::function<void()> m_interrupt;  // for an overtaken read
    std::function<void()> m_cancel;  // for the read under way as the reader goes
    std::uint64_t m_reading = 0;
    std::thread m_thread;
};

namespace {

// Reads up to `limit` of the query's rows.
KeywordPage ReadPage(KeywordRows &rows, std::uint64_t generation, bool first, int limit)
{
    KeywordPage page{generation, first, {}, false, std::nullopt, {}};
    page.rows.reserve(std::size_t(limit));
    while (int(page.rows.size()) < limit && (page.more = rows.Next())) {
        QVariantList row;
        row.reserve(kKeywordQueryColumnCount);
        for (int column = 0; column < kKeywordQueryColumnCount; ++column)
            row << rows.Value(column);
        page.rows.push_back(std::move(row));
        if (page.rows.size() == 1)
            page.total = rows.Value(kKeywordTotalColumn);
    }
    page.problem = rows.Problem();
    return page;
}

}  // namespace

void LibraryReader::Thread::ReadKeywords(LibraryView &view, std::uint64_t generation,
                                         const KeywordChoice &choice, int rows)
{
    keywords.reset();
    keywordsGeneration = generation;
    keywordsChoice = choice;
    Reading(generation);
    keywords.emplace(view.Keywords(choice.runs, choice.filter, choice.order));
    const KeywordPage page = ReadPage(*keywords, generation, true, rows);
    keywordsGiven = page.rows.size();
    keywordsTold = std::chrono::steady_clock::now();
    Tell([page](LibraryReader &owner) { Q_EMIT owner.KeywordsRead(page); });
    if (page.problem || latestKeywords != generation) {
        Reading(0);
        return;
    }
    // A count of the rows read or fewer is known without asking, and so is one that came with the
    // rows.
    std::optional<qint64> count = qint64(page.rows.size());
    if (page.more && !page.total.isNull())
        count = page.total.toLongLong();
    else if (page.more)
        count = view.CountKeywords(choice.runs, choice.filter);
    Reading(0);
    if (count && latestKeywords == generation) {
        const KeywordCount answer{generation, *count};
        Tell([answer](LibraryReader &owner) { Q_EMIT owner.KeywordsCounted(answer); });
    }
}

LibraryReader::LibraryReader(const QString &path, const QString &options,
                             std::chrono::milliseconds idleRead)
    : m_thread(std::make_unique<Thread>(this, path, options, idleRead))
{
}

LibraryReader::~LibraryReader() = default;

void LibraryReader::Deliver()
{
    for (const std::function<void(LibraryReader &)> &emit : m_thread->Told())
        emit(*this);
}

std::uint64_t LibraryReader::Ask(std::atomic<std::uint64_t> &latest,
                                 std::function<void(LibraryView &, std::uint64_t)> read)
{
    const std::uint64_t generation = ++m_generation;
    latest = generation;
    m_thread->Post([&latest, generation, read = std::move(read)](LibraryView &view) {
        if (latest == generation)
            read(view, generation);
    });
    return generation;
}

std::uint64_t LibraryReader::ReadRuns()
{
    Thread *thread = m_thread.get();
    return Ask(thread->latestRuns, [thread](LibraryView &view, std::uint64_t generation) {
        RunsAnswer answer{generation, {}, std::nullopt};
        answer.runs = view.Runs(&answer.problem);
        thread->Tell([answer](LibraryReader &owner) { Q_EMIT owner.RunsRead(answer); });
    });
}

std::uint64_t LibraryReader::ReadKeywords(const KeywordChoice &choice)
{
    Thread *thread = m_thread.get();
    const std::uint64_t asked =
        Ask(thread->latestKeywords, [thread, choice](LibraryView &view, std::uint64_t generation) {
            thread->ReadKeywords(view, generation, choice, kKeywordPageRows);
        });
    thread->Overtake(asked);
    return asked;
}

void LibraryReader::ReadMoreKeywords(std::uint64_t generation)
{
    Thread *thread = m_thread.get();
    thread->Post([thread, generation](LibraryView &view) {
        if (thread->keywordsGeneration != generation || thread->latestKeywords != generation)
            return;
        if (!thread->keywords) {
            // Ended while it idled: what was shown and the next page, as they are now, so that
            // no row is shown twice or left out where the library changed meanwhile.
            thread->ReadKeywords(view, generation, thread->keywordsChoice,
                                 int(thread->keywordsGiven) + kKeywordPageRows);
            return;
        }
        const KeywordPage page = ReadPage(*thread->keywords, generation, false, kKeywordPageRows);
        thread->keywordsGiven += page.rows.size();
        thread->keywordsTold = std::chrono::steady_clock::now();
        thread->Tell([page](LibraryReader &owner) { Q_EMIT owner.KeywordsRead(page); });
    });
}

std::uint64_t LibraryReader::ReadTrend(const QByteArray &keywordGbk)
{
    Thread *thread = m_thread.get();
    return Ask(thread->latestTrend,
               [thread, keywordGbk](LibraryView &view, std::uint64_t generation) {
                   TrendAnswer answer{generation, {}, std::nullopt};
                   answer.points = view.IndexTrend(keywordGbk, &answer.problem);
                   thread->Tell([answer](LibraryReader &owner) { Q_EMIT owner.TrendRead(answer); });
               });
}

void LibraryReader::ReadThen(std::function<std::function<void()>(LibraryView &)> read)
{
    Thread *thread = m_thread.get();
    thread->Post([thread, read = std::move(read)](LibraryView &view) {
        thread->Tell([then = read(view)](LibraryReader &) { then(); });
    });
}

void LibraryReader::DeleteRuns(const std::vector<RunId> &runs)
{
    Thread *thread = m_thread.get();
    thread->Post([thread, runs](LibraryView &view) {
        // The shown query holds a read that the delete does not need to wait for.
        thread->keywords.reset();
        const bool deleted = view.DeleteRuns(runs, &thread->StopFlag());
        const std::optional<QString> problem =
            deleted ? std::nullopt : std::optional<QString>(view.Problem().value_or(QString()));
        thread->Tell([problem](LibraryReader &owner) { Q_EMIT owner.RunsDeleted(problem); });
    });
}
