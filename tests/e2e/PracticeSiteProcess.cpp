/*
 * Starts the practice site as a child process, reads its host settings from the output and ends it
 * with signals. The constructor collects the banner and fills the sites; Stop must come before
 * RequestsServed, which searches the output kept at the end.
 */
#include "PracticeSiteProcess.h"

#include <csignal>

#include <QList>

namespace {

std::vector<std::string> Arguments(std::uint32_t graphSeed, const QStringList &options)
{
    std::vector<std::string> arguments{"--seed", std::to_string(graphSeed)};
    for (const QString &option : options)
        arguments.push_back(option.toStdString());
    return arguments;
}

}  // namespace

PracticeSiteProcess::PracticeSiteProcess(const QString &program, std::uint32_t graphSeed,
                                         const QStringList &options)
    : m_process(program.toStdString(), Arguments(graphSeed, options))
{
    if (!m_process.Started()) {
        // The start error takes the banner's place, so a test that prints the banner shows the
        // reason.
        m_banner = QByteArray::fromStdString(m_process.StartError());
        return;
    }
    // Output may arrive in pieces, so it is gathered until three lines are complete, for at most
    // 50 waits of 200 ms, or 10 seconds.
    for (int i = 0; i < 50 && m_banner.count('\n') < 3; ++i) {
        m_process.WaitForOutput(std::chrono::milliseconds(200));
        m_banner += QByteArray::fromStdString(m_process.TakeOutput());
    }
    std::string *const settings[] = {&m_sites.baiduHost, &m_sites.indexHost, &m_sites.sogouHost};
    const char *const names[] = {"VORNIX_BAIDU_HOST", "VORNIX_INDEX_HOST", "VORNIX_SOGOU_HOST"};
    int found = 0;
    for (const QByteArray &line : m_banner.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split('=');
        for (int k = 0; k < 3 && parts.size() == 2; ++k) {
            if (parts[0] == names[k] && IsValidHostSetting(parts[1].toStdString())) {
                *settings[k] = parts[1].toStdString();
                ++found;
            }
        }
    }
    m_serving = found == 3;
}

PracticeSiteProcess::~PracticeSiteProcess()
{
    // Covers a test that returned early without calling Stop.
    if (m_process.Running())
        Stop();
}

int PracticeSiteProcess::Stop()
{
    m_process.Signal(SIGTERM);
    if (!m_process.WaitForExit(std::chrono::seconds(10))) {
        m_process.Signal(SIGKILL);
        m_process.WaitForExit(std::chrono::seconds(5));
        // No farewell is kept on this path, so RequestsServed then gives -1.
        return -1;
    }
    m_farewell = QByteArray::fromStdString(m_process.TakeOutput());
    return m_process.ExitCode().value_or(-1);
}

int PracticeSiteProcess::RequestsServed(const QByteArray &kind) const
{
    // The trailing space makes the kind match as a whole word: "requests index 12" leaves "12" for
    // index.
    const QByteArray start = "requests " + kind + " ";
    for (const QByteArray &line : m_farewell.split('\n')) {
        bool number = false;
        const int count = line.startsWith(start) ? line.mid(start.size()).toInt(&number) : -1;
        if (number)
            return count;
    }
    return -1;
}
