#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include <QString>

// Another program writing the same library while a benchmark runs: every 20 ms it takes the
// write lock for an empty transaction and notes how long it had to wait, which is how long the
// writer under test held the lock when it met it.
class SecondWriter
{
public:
    explicit SecondWriter(QString path);
    ~SecondWriter();

    // Ends the thread; then the waits, in milliseconds.
    void Stop();
    std::vector<double> Waits() const;

private:
    void Run();

    const QString m_path;
    std::atomic<bool> m_stop{false};
    std::vector<double> m_waits;  // the thread's until Stop
    std::thread m_thread;
};
