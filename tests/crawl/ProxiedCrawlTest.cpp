#include <memory>
#include <string>
#include <vector>

#include "crawl/CrawlFixture.h"
#include "crawl/SiteRefusals.h"
#include "crawl/Tbaidu.h"
#include "crawl/Tsogou.h"
#include "web/HttpProxy.h"

namespace {

// A proxy on 127.0.0.1 that answers for the three sites' default host names from the scripted
// sites: it sees each request's whole address and takes the host off it.
class ProxiedCrawl : public CrawlFixture
{
protected:
    ScriptedAnswer Proxied(const RecordedRequest &request)
    {
        for (const std::string host : {"www.baidu.com", "index.baidu.com", "www.sogou.com"}) {
            const std::string base = "http://" + host;
            if (request.target.starts_with(base + "/") && request.Header("Host") == host) {
                RecordedRequest forwarded = request;
                forwarded.target = request.target.substr(base.size());
                return m_sites.Answer(forwarded);
            }
        }
        ScriptedAnswer unknown;
        unknown.bytes = HttpAnswer(502, "no such site");
        return unknown;
    }

    // Both workers' lines, the request targets the sites saw, and the requests counted.
    struct Seen
    {
        std::vector<std::string> baidu;
        std::vector<std::string> sogou;
        int requests = 0;
    };

    Seen Crawl(const Sites &sites)
    {
        m_control = std::make_shared<RecordingRunControl>();
        m_control->typedKeyword = m_control->encodedKeyword = "seed";
        m_control->depth = "2";
        m_control->lowIndexFilter = false;
        const auto refusals = std::make_shared<SiteRefusals>();
        Tbdthread(m_control, sites, refusals).Execute();
        Tsogouthread(m_control, sites, refusals).Execute();
        return {m_control->Lines(Engine::Baidu), m_control->Lines(Engine::Sogou),
                m_control->Requests(Engine::Baidu) + m_control->Requests(Engine::Sogou)};
    }

    LoopbackServer m_proxy{[this](const RecordedRequest &request) { return Proxied(request); }};
};

// The same run with the sites' own host names through the proxy as with the sites asked
// directly: the same lines and the same requests, each in the whole address's form.
TEST_F(ProxiedCrawl, WritesTheLinesOfARunWithoutAProxy)
{
    m_sites.SetIndex("seed", 4321);
    m_sites.SetRelated("seed", {"a", "b"});
    m_sites.SetRelated("a", {"a1"});
    m_sites.SetIndex("b", 55);
    m_sites.SetHints("seed", {"h1", "h2"});
    m_sites.SetIndex("h2", 700);
    const Seen direct = Crawl(Endpoints());
    const std::size_t directRequests = m_server.Requests().size();

    Sites proxied;
    proxied.limits = Endpoints().limits;
    proxied.proxy = ParseProxy(("http://" + m_proxy.HostPort()).c_str(), nullptr);
    const Seen through = Crawl(proxied);

    // The time lines differ by when they were written; every other line is the same.
    const auto withoutTimes = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string &line) {
            return line.starts_with(kStartTimePrefix) || line.starts_with(kEndTimePrefix);
        });
        return lines;
    };
    EXPECT_EQ(withoutTimes(through.baidu), withoutTimes(direct.baidu));
    EXPECT_EQ(withoutTimes(through.sogou), withoutTimes(direct.sogou));
    EXPECT_EQ(through.baidu.size(), 7u);
    EXPECT_EQ(through.sogou.size(), 5u);
    EXPECT_EQ(through.requests, direct.requests);
    const auto requests = m_proxy.Requests();
    EXPECT_EQ(requests.size(), directRequests);
    for (const RecordedRequest &request : requests)
        EXPECT_TRUE(request.target.starts_with("http://")) << request.target;
    EXPECT_EQ(m_server.Requests().size(), directRequests) << "the sites were asked only directly";
}

}  // namespace
