#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Hands items to a handler on a thread of its own, in order and several at a time, so that the
// thread that gives them never waits for the disk. The seed writer and the library writer both
// keep their work in one.
template <typename Item>
class QueueThread
{
public:
    using Clock = std::chrono::steady_clock;
    // Called on the queue's thread with the items taken, in order; when it returns, they count
    // as handled.
    using Handle = std::function<void(std::vector<Item> &items)>;
    struct Hooks
    {
        // On the queue's thread, before the first item and after the last.
        std::function<void()> started;
        std::function<void()> ending;
    };

    // `gather`: how long the items that follow the first are waited for before they are handed
    // over together; a Flush or the end hands them over at once.
    explicit QueueThread(Handle handle, std::chrono::milliseconds gather = {}, Hooks hooks = {})
        : m_handle(std::move(handle))
        , m_gather(gather)
        , m_hooks(std::move(hooks))
        , m_thread([this] { Run(); })
    {
    }

    // Hands over what waits, unless the owner has given up on it, and ends the thread.
    ~QueueThread()
    {
        Finish(Clock::time_point::max());
        m_thread.join();
    }

    QueueThread(const QueueThread &) = delete;
    QueueThread &operator=(const QueueThread &) = delete;

    // False, and the item not taken, once `bound` items wait (zero: no bound) or the queue is
    // finishing.
    bool Push(Item item, std::size_t bound = 0)
    {
        bool first = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_closing || (bound > 0 && m_queue.size() >= bound))
                return false;
            first = m_queue.empty();
            m_queue.push_back(std::move(item));
            ++m_queued;
        }
        // Only the first item wakes the thread: the others wait for it to gather them, and a
        // wake-up for each would cost the giving thread a switch per item.
        if (first)
            m_changed.notify_all();
        return true;
    }

    // Waits until the started hook has run and every item pushed so far is handled, or until
    // `deadline`; true when handled.
    bool Flush(Clock::time_point deadline = Clock::time_point::max())
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t target = m_queued;
        ++m_flushing;
        m_changed.notify_all();
        const bool done = m_changed.wait_until(
            lock, deadline, [&] { return (m_started && m_handled >= target) || m_finished; });
        --m_flushing;
        return done;
    }

    // Takes no more items, hands over what waits at once and waits for the thread to finish, or
    // until `deadline`; true when it has.
    bool Finish(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
        return m_changed.wait_until(lock, deadline, [this] { return m_finished; });
    }

    // What waits is dropped, and the handler is told (GivenUp) to stop waiting; the thread ends
    // once the handler returns.
    void GiveUp()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            m_givenUp = true;
            m_queue.clear();
        }
        m_changed.notify_all();
    }

    // For a handler that waits on something outside: the owner no longer waits for it.
    bool GivenUp() const
    {
        const std::lock_guard lock(m_mutex);
        return m_givenUp;
    }

    // Sleeps up to `duration`, less when the owner gives up.
    void Pause(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, duration, [this] { return m_givenUp; });
    }

private:
    // Waits for items and hands them over; `spare`, emptied, takes the items that come next. In a
    // vector a queued item costs its own size, where a deque gives an item the size of a record
    // a node of nearly twice that.
    std::vector<Item> Take(std::vector<Item> spare)
    {
        spare.clear();
        // Room grown by a long backlog (a busy library) goes back instead of staying for good.
        if (spare.capacity() > kKeptRoom)
            spare = {};
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_gather.count() > 0 && !m_queue.empty()) {
            m_changed.wait_for(lock, m_gather,
                               [this] { return m_closing || m_flushing > 0 || m_givenUp; });
        }
        std::swap(spare, m_queue);
        return spare;
    }

    void Run()
    {
        if (m_hooks.started)
            m_hooks.started();
        {
            const std::lock_guard lock(m_mutex);
            m_started = true;
        }
        m_changed.notify_all();
        for (std::vector<Item> items = Take({}); !items.empty(); items = Take(std::move(items))) {
            const std::size_t count = items.size();
            m_handle(items);
            {
                const std::lock_guard lock(m_mutex);
                m_handled += count;
            }
            m_changed.notify_all();
        }
        if (m_hooks.ending)
            m_hooks.ending();
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            // What was given up counts as handled, so that no Flush waits for it.
            m_handled = m_queued;
        }
        m_changed.notify_all();
    }

    // Room for this many items is kept from one hand-over to the next: about a megabyte of
    // library records, more than a batch hands over in one gathering.
    static constexpr std::size_t kKeptRoom = 4096;

    const Handle m_handle;
    const std::chrono::milliseconds m_gather;
    const Hooks m_hooks;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Item> m_queue;
    std::uint64_t m_queued = 0;
    std::uint64_t m_handled = 0;
    int m_flushing = 0;
    bool m_closing = false;
    bool m_givenUp = false;
    bool m_started = false;  // the started hook has run
    bool m_finished = false;
    std::thread m_thread;  // last: it starts once everything else is in place
};
