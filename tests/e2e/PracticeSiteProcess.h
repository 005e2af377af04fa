#pragma once

#include <cstdint>

#include <QByteArray>
#include <QStringList>

#include "support/ChildProcess.h"
#include "web/Sites.h"

// The practice site run as a process of its own, with the sites it announced on start-up.
class PracticeSiteProcess
{
public:
    // `options` are further practice-site options, such as a latency.
    PracticeSiteProcess(const QString &program, std::uint32_t graphSeed,
                        const QStringList &options = {});
    ~PracticeSiteProcess();

    // True once the three host settings have been read and are valid.
    bool IsServing() const { return m_serving; }
    const Sites &SitesServed() const { return m_sites; }
    const QByteArray &Banner() const { return m_banner; }

    // SIGTERM, then the exit status (0 for a clean stop); -1 when it did not end in time.
    int Stop();
    // After Stop: the requests one kind of page ("search", "index" or "hints") had; -1 when the
    // site did not say.
    int RequestsServed(const QByteArray &kind) const;

private:
    ChildProcess m_process;
    QByteArray m_banner;
    QByteArray m_farewell;  // what it printed once stopped
    Sites m_sites;
    bool m_serving = false;
};
