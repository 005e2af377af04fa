#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/FakeSearchSites.h"
#include "fakes/RecordingRunControl.h"
#include "support/LoopbackServer.h"
#include "web/Sites.h"

// Scripted search sites on 127.0.0.1 and a recording window; workers run on the test thread.
class CrawlFixture : public ::testing::Test
{
protected:
    CrawlFixture()
    {
        m_control->typedKeyword = "seed";
        m_control->encodedKeyword = "seed";
    }

    Sites Endpoints() const
    {
        Sites sites;
        sites.baiduHost = sites.indexHost = sites.sogouHost = m_server.HostPort();
        sites.limits.connect = sites.limits.wait = sites.limits.lookup =
            std::chrono::milliseconds(2000);
        return sites;
    }

    // The result lines (" > ", " >> ", " >>> ") of an engine's list, in order.
    std::vector<std::string> ResultLines(Engine engine) const
    {
        std::vector<std::string> results;
        for (const std::string &line : m_control->Lines(engine)) {
            if (line.rfind(" >", 0) == 0)
                results.push_back(line);
        }
        return results;
    }

    // The same server under another name: 127.0.0.1 and localhost are two registrable domains.
    std::string Elsewhere() const { return "http://localhost:" + std::to_string(m_server.Port()); }

    int EventCount(const std::string &event) const
    {
        int count = 0;
        for (const std::string &e : m_control->Events())
            count += e == event;
        return count;
    }

    FakeSearchSites m_sites;
    LoopbackServer m_server{m_sites.Handler()};
    std::shared_ptr<RecordingRunControl> m_control = std::make_shared<RecordingRunControl>();
};

// GBK texts the crawl writes.
inline const std::string kStartTimePrefix =
    "\xbf\xaa\xca\xbc\xca\xb1\xbc\xe4\xa3\xba";  // 开始时间：
inline const std::string kEndTimePrefix = "\xbd\xe1\xca\xf8\xca\xb1\xbc\xe4\xa3\xba";  // 结束时间：
