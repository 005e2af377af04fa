/*
 * A single thread sleeps until a socket is set, then until its deadline, while Begin and End
 * change the watched state under the mutex that it waits with.
 */
#include "AnswerWatch.h"

#include <sys/socket.h>

AnswerWatch::AnswerWatch()
    : m_thread([this] { Run(); })
{
}

AnswerWatch::~AnswerWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void AnswerWatch::Begin(int socket)
{
    {
        const std::lock_guard lock(m_mutex);
        m_socket = socket;
        m_deadline = Clock::now() + kSilence;
        m_cut = false;
        ++m_watch;
    }
    m_changed.notify_all();
}

bool AnswerWatch::End()
{
    const std::lock_guard lock(m_mutex);
    // The thread is not woken: at the old deadline it finds no socket and goes back to waiting.
    m_socket = -1;
    return std::exchange(m_cut, false);
}

void AnswerWatch::Run()
{
    // Held except while waiting, so End cannot return between the timeout and the shutdown, when
    // the descriptor might already be closed and reused.
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (m_socket < 0) {
            m_changed.wait(lock, [this] { return m_socket >= 0 || m_ending; });
            continue;
        }
        const std::uint64_t watch = m_watch;
        if (m_changed.wait_until(lock, m_deadline,
                                 [&] { return m_ending || m_socket < 0 || m_watch != watch; }))
            continue;
        // The socket stays open, libpq's to close: only its traffic ends.
        ::shutdown(m_socket, SHUT_RDWR);
        m_cut = true;
        m_socket = -1;
    }
}
