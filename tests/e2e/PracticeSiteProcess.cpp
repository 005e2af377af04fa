#include "PracticeSiteProcess.h"

#include <QList>

PracticeSiteProcess::PracticeSiteProcess(const QString &program, std::uint32_t graphSeed,
                                         const QStringList &options)
{
    m_process.setProgram(program);
    m_process.setArguments(QStringList{QStringLiteral("--seed"), QString::number(graphSeed)} +
                           options);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return;
    for (int i = 0; i < 50 && m_banner.count('\n') < 3; ++i) {
        m_process.waitForReadyRead(200);
        m_banner += m_process.readAllStandardOutput();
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
    if (m_process.state() != QProcess::NotRunning)
        Stop();
}

int PracticeSiteProcess::Stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
