#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include "support/ChildProcess.h"
#include "web/Sites.h"

// The built program (VORNIX_PROGRAM_FILE) started in batch mode against the practice site's
// hosts, for the batch tests.

// While it lives, processes started get a soft file-size limit and an ignored SIGXFSZ, so that
// a write past the limit fails with EFBIG, for root too, as on a full disk; none for no limit.
class ChildFileSizeLimit
{
public:
    explicit ChildFileSizeLimit(rlim_t limit)
        : m_active(limit != RLIM_INFINITY)
    {
        if (!m_active)
            return;
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limited{limit, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~ChildFileSizeLimit()
    {
        if (!m_active)
            return;
        std::signal(SIGXFSZ, m_previousHandler);
        setrlimit(RLIMIT_FSIZE, &m_previous);
    }
    ChildFileSizeLimit(const ChildFileSizeLimit &) = delete;
    ChildFileSizeLimit &operator=(const ChildFileSizeLimit &) = delete;

private:
    bool m_active;
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

// The program with the practice site's hosts, without DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM: creating any window-system object would make it fail.
inline ChildProcess StartBatch(const Sites &sites, const QStringList &arguments,
                               rlim_t fileSizeLimit = RLIM_INFINITY,
                               ChildProcess::Errors errors = ChildProcess::Errors::Pipe)
{
    ChildProcess::Environment environment;
    environment.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // Batches keep their runs in a library of the tests' own unless told otherwise.
    static const QTemporaryDir libraryDir;
    environment.set = {
        {"VORNIX_BAIDU_HOST", sites.baiduHost},
        {"VORNIX_INDEX_HOST", sites.indexHost},
        {"VORNIX_SOGOU_HOST", sites.sogouHost},
        {"VORNIX_LIBRARY", libraryDir.filePath(QStringLiteral("library.sqlite")).toStdString()}};
    std::vector<std::string> texts;
    for (const QString &argument : arguments)
        texts.push_back(argument.toStdString());
    const ChildFileSizeLimit limit(fileSizeLimit);
    return ChildProcess(VORNIX_PROGRAM_FILE, texts, environment, errors);
}

inline int RunBatch(const Sites &sites, const QStringList &arguments, QByteArray *err = nullptr,
                    rlim_t fileSizeLimit = RLIM_INFINITY)
{
    ChildProcess program = StartBatch(sites, arguments, fileSizeLimit);
    if (!program.WaitForExit(std::chrono::seconds(240)) || !program.ExitCode())
        return -1;
    if (err)
        *err = QByteArray::fromStdString(program.TakeErrors());
    return *program.ExitCode();
}
