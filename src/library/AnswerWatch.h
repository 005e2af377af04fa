#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

// Counts a library server that gives no answer for kSilence as gone: the writer's transaction
// on it is watched, and once it has waited that long its connection's socket is shut down, so
// that libpq returns as for a lost connection and the writer goes on without the server. A
// stopped or hung server keeps its TCP connection answering (the kernel acknowledges what comes)
// where keepalives and tcp_user_timeout see nothing wrong; only a watch of the program's own
// sees that the statement itself gets no answer.
class AnswerWatch
{
public:
    using Clock = std::chrono::steady_clock;

    AnswerWatch();
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch &) = delete;
    AnswerWatch &operator=(const AnswerWatch &) = delete;

    // A transaction on `socket` begins (nothing for -1).
    void Begin(int socket);
    // It has ended; true when the watch cut it off.
    bool End();

    static constexpr std::chrono::seconds kSilence{10};

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_socket = -1;
    Clock::time_point m_deadline;
    std::uint64_t m_watch = 0;  // which transaction is watched
    bool m_cut = false;
    bool m_ending = false;
    std::thread m_thread;  // last: it starts once everything else is in place
};
