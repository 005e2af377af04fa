#include "ChildProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// This process's environment with the changes made, as "NAME=value" entries.
std::vector<std::string> ChildEnvironment(const ChildProcess::Environment &changes)
{
    // Cuts at the first equals sign, since a value may contain more of them.
    const auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        // A name about to be set is dropped here as well, or it would stand in the list twice.
        const bool changed =
            std::find(changes.unset.begin(), changes.unset.end(), name) != changes.unset.end() ||
            std::any_of(changes.set.begin(), changes.set.end(),
                        [&](const auto &pair) { return pair.first == name; });
        if (!changed)
            entries.emplace_back(*entry);
    }
    for (const auto &[name, value] : changes.set)
        entries.push_back(name + '=' + value);
    return entries;
}

// The pointers lead into the given strings, which must outlive them and stay unchanged. The null
// at the end is what posix_spawn needs to find the length.
std::vector<char *> Pointers(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void Close(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // With -1 stored, a second Close does nothing instead of closing a number that may be in use
    // again.
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                           const Environment &environment, Errors errorsTo)
{
    int output[2];
    int errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_startError = std::strerror(errno);
        return;
    }
    // A terminal's two ends in place of a pipe's: the program writes to the second, the test
    // reads the first. Neither is left to the other programs that the tests start.
    winsize size{};
    size.ws_col = 120;
    size.ws_row = 40;
    const bool opened = errorsTo == Errors::Terminal
        ? ::openpty(&errors[0], &errors[1], nullptr, nullptr, &size) == 0 &&
            ::fcntl(errors[0], F_SETFD, FD_CLOEXEC) == 0 &&
            ::fcntl(errors[1], F_SETFD, FD_CLOEXEC) == 0
        : ::pipe2(errors, O_CLOEXEC) == 0;
    if (!opened) {
        m_startError = std::strerror(errno);
        ::close(output[0]);
        ::close(output[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = ChildEnvironment(environment);
    const int failed =
        ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, Pointers(argumentTexts).data(),
                      Pointers(environmentTexts).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(errors[1]);
    m_outputPipe = output[0];
    m_errorPipe = errors[0];
    if (failed != 0) {
        m_pid = -1;
        m_startError = std::strerror(failed);
        Close(m_outputPipe);
        Close(m_errorPipe);
    }
}

ChildProcess::~ChildProcess()
{
    if (Running()) {
        Signal(SIGKILL);
        // Waits without a limit, which is short because SIGKILL cannot be caught or ignored.
        Reap(0);
    }
    Close(m_outputPipe);
    Close(m_errorPipe);
}

// True only if bytes were read. A timeout, a failed poll or pipes that merely ended give false.
bool ChildProcess::WaitForOutput(std::chrono::milliseconds timeout)
{
    const std::array<std::pair<int *, std::string *>, 2> channels{
        {{&m_outputPipe, &m_output}, {&m_errorPipe, &m_errors}}};
    std::array<pollfd, 2> fds{};
    for (std::size_t i = 0; i < fds.size(); ++i)
        fds[i] = {*channels[i].first, POLLIN, 0};
    // Pipes already closed are -1, which poll passes over.
    if (::poll(fds.data(), fds.size(), int(timeout.count())) <= 0)
        return false;
    bool read = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        auto [fd, buffer] = channels[i];
        // Any event counts, not just data: a hang-up must lead to the read that finds the end and
        // closes the pipe.
        if (*fd < 0 || fds[i].revents == 0)
            continue;
        char chunk[4096];
        const ssize_t count = ::read(*fd, chunk, sizeof chunk);
        if (count > 0) {
            buffer->append(chunk, std::size_t(count));
            // A read broken off by a signal leaves the pipe open for the next call; the end of the
            // stream or another error closes it.
            read = true;
        } else if (count == 0 || errno != EINTR) {
            Close(*fd);
        }
    }
    return read;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        // Comes before the check of the time, so even a timeout of 0 notices a child that has
        // already ended.
        Reap(WNOHANG);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!Running() || left.count() <= 0)
            break;
        // The pipes are read meanwhile, so a child that writes much never blocks on them; with
        // both closed this only waits.
        WaitForOutput(std::min(left, std::chrono::milliseconds(20)));
    }
    // What the child wrote last, up to a bound: a grandchild may still hold a pipe open.
    for (int i = 0; i < 256 && WaitForOutput(std::chrono::milliseconds(0)); ++i) { }
    return !Running();
}

void ChildProcess::Signal(int signal)
{
    // Once the child is collected its number may belong to another process, so nothing is sent
    // then.
    if (Running())
        ::kill(m_pid, signal);
}

void ChildProcess::Reap(int options)
{
    int status = 0;
    // With WNOHANG a child still running gives 0 here, and m_status stays empty.
    if (::waitpid(m_pid, &status, options) == m_pid)
        m_status = status;
}

std::optional<int> ChildProcess::ExitCode() const
{
    // A child killed by a signal has a status but no exit code, so it gives nullopt, as does one
    // not yet collected.
    if (m_status && WIFEXITED(*m_status))
        return WEXITSTATUS(*m_status);
    return std::nullopt;
}
