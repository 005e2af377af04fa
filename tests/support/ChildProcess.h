#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// A program that a test runs as a child process, its standard output and error read through
// pipes. Started with posix_spawn, not QProcess: Qt 6.4's QProcess starts a child with
// clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer takes for a fork and answers by running its
// after-fork code in the child, on the parent's own memory. The starting thread is left with its
// sanitizer state off by one, and from then on no lock it takes is seen: every later race check
// on that thread is void (false reports on data it shares under a mutex, or none at all).
// Output is read only while the test waits on the child: a child that writes more than a pipe
// holds in between blocks until then.
class ChildProcess
{
public:
    struct Environment
    {
        std::vector<std::string> unset;  // names taken out of this process's environment
        std::vector<std::pair<std::string, std::string>> set;  // names and values set
    };

    // Where the child's standard error goes: a pipe, or a pseudo-terminal (120 columns) for a
    // program that writes otherwise to a terminal; read the same way either way, the terminal
    // turning each LF into CR LF.
    enum class Errors
    {
        Pipe,
        Terminal
    };

    ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                 const Environment &environment = {}, Errors errors = Errors::Pipe);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool Started() const { return m_pid > 0; }
    // What went wrong when it did not start.
    const std::string &StartError() const { return m_startError; }
    bool Running() const { return Started() && !m_status; }

    // Waits up to `timeout` for more output on either channel and reads what there is; true
    // when some came.
    bool WaitForOutput(std::chrono::milliseconds timeout);
    // Waits up to `timeout` for the child to end, reading its output meanwhile.
    bool WaitForExit(std::chrono::milliseconds timeout);
    void Signal(int signal);

    // The output read so far, handed over once.
    std::string TakeOutput() { return std::exchange(m_output, {}); }
    std::string TakeErrors() { return std::exchange(m_errors, {}); }
    // The exit code of a child that ended normally; nullopt while it runs or after a signal.
    std::optional<int> ExitCode() const;

private:
    void Reap(int options);

    pid_t m_pid = -1;
    std::string m_startError;
    int m_outputPipe = -1;
    int m_errorPipe = -1;
    std::string m_output;
    std::string m_errors;
    std::optional<int> m_status;  // as waitpid gives it, once the child has ended
};
