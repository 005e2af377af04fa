// The built program in batch mode with http_proxy set and the sites' own host names, through a
// proxy on 127.0.0.1 that forwards to the practice site.

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchProgram.h"
#include "crawl/GbkText.h"
#include "e2e/PracticeSiteProcess.h"
#include "support/LoopbackServer.h"
#include "web/BrowserClient.h"
#include "web/PageError.h"

namespace {

constexpr std::uint32_t kGraphSeed = 7;

// Sets a variable of this process, and so of the programs it starts, while it lives.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::string &value)
        : m_name(name)
    {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { unsetenv(m_name); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
};

// A forwarding proxy that knows the three sites' default host names and fetches their pages
// from the practice site; it keeps the targets and credentials it was sent.
class ForwardingProxy
{
public:
    // All set before the server's thread starts, which reads them.
    ForwardingProxy(const Sites &practice, std::string wantedAuthorization = {})
        : m_hosts{{"www.baidu.com", practice.baiduHost},
                  {"index.baidu.com", practice.indexHost},
                  {"www.sogou.com", practice.sogouHost}}
        , m_wanted(std::move(wantedAuthorization))
    {
    }

    std::string HostPort() const { return m_server.HostPort(); }

    std::vector<std::string> Targets() const
    {
        std::lock_guard lock(m_mutex);
        return m_targets;
    }

private:
    ScriptedAnswer Forward(const RecordedRequest &request)
    {
        {
            std::lock_guard lock(m_mutex);
            m_targets.push_back(request.target);
        }
        ScriptedAnswer answer;
        if (request.Header("Proxy-Authorization") != m_wanted) {
            answer.bytes = HttpAnswer(407, "", {"Proxy-Authenticate: Basic realm=\"p\""});
            return answer;
        }
        for (const auto &[name, practiceHost] : m_hosts) {
            const std::string base = "http://" + name;
            if (!request.target.starts_with(base + "/"))
                continue;
            try {
                answer.bytes = HttpAnswer(
                    200,
                    NewBrowserClient(request.Header("Referer"))
                        ->Get("http://" + practiceHost + request.target.substr(base.size())));
            } catch (const HttpStatusError &error) {
                answer.bytes = HttpAnswer(error.Status(), "");
            } catch (const PageError &) {
                answer.bytes = HttpAnswer(504, "");
            }
            return answer;
        }
        answer.bytes = HttpAnswer(502, "");
        return answer;
    }

    std::map<std::string, std::string> m_hosts;
    std::string m_wanted;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
    LoopbackServer m_server{[this](const RecordedRequest &request) { return Forward(request); }};
};

// A result file's lines but its start and end times, which two runs need not share.
QList<QByteArray> LinesWithoutTimes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray started = QByteArray::fromStdString(*ToGbk(QStringLiteral("开始时间：")));
    const QByteArray ended = QByteArray::fromStdString(*ToGbk(QStringLiteral("结束时间：")));
    QList<QByteArray> lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith(started) && !line.startsWith(ended))
            lines << line;
    }
    return lines;
}

QStringList Arguments(const QTemporaryDir &dir, const QString &out)
{
    QFile seeds(dir.filePath(QStringLiteral("seeds.txt")));
    if (seeds.open(QIODevice::WriteOnly))
        seeds.write("手机\n");
    return {QStringLiteral("--batch"),     seeds.fileName(),
            QStringLiteral("--out"),       out,
            QStringLiteral("--engines"),   QStringLiteral("baidu,sogou"),
            QStringLiteral("--no-library")};
}

}  // namespace

class BatchProxyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_site.IsServing(), m_site.Banner().constData()); }
    void cleanupTestCase() { QCOMPARE(m_site.Stop(), 0); }

    // The same files as a batch that asks the practice site directly; the proxy saw every
    // request in the whole address's form, the sites' own names in it, and the credentials of
    // the address, which no message repeats.
    void aBatchThroughAProxyWritesWhatADirectOneWrites()
    {
        QTemporaryDir dir;
        const QString direct = dir.filePath(QStringLiteral("direct"));
        QByteArray err;
        QCOMPARE(RunBatch(m_site.SitesServed(), Arguments(dir, direct), &err), 0);

        ForwardingProxy proxy(m_site.SitesServed(), "Basic dXNlcjpzM2NyM3Q=");  // user:s3cr3t
        const QString proxied = dir.filePath(QStringLiteral("proxied"));
        {
            const ScopedVariable variable("http_proxy", "http://user:s3cr3t@" + proxy.HostPort());
            QCOMPARE(RunBatch(Sites(), Arguments(dir, proxied), &err), 0);
        }
        QVERIFY2(!err.contains("s3cr3t"), err.constData());
        for (const char *file : {"/001_baidu_result.txt", "/001_sogou_result.txt"}) {
            const QList<QByteArray> written = LinesWithoutTimes(proxied + QLatin1String(file));
            QVERIFY(written.size() > 3);
            QCOMPARE(written, LinesWithoutTimes(direct + QLatin1String(file)));
        }
        const std::vector<std::string> targets = proxy.Targets();
        QVERIFY(targets.size() > 20);
        for (const std::string &target : targets) {
            QVERIFY2(target.starts_with("http://www.baidu.com/") ||
                         target.starts_with("http://index.baidu.com/") ||
                         target.starts_with("http://www.sogou.com/"),
                     target.c_str());
        }
    }

    // A proxy that cannot be reached, or that wants credentials it was not given, is named as
    // the proxy in the seed's line, and the batch says that something failed.
    void theProxysOwnFailuresAreNamedAsTheProxys()
    {
        ForwardingProxy wantsCredentials(m_site.SitesServed(), "Basic c29tZW9uZTplbHNl");
        const std::string nowhere = "127.0.0.1:1";
        const struct
        {
            std::string proxy;
            QByteArray words;
        } cases[] = {
            {nowhere, "无法连接代理 127.0.0.1:1：连接被拒绝"},
            {wantsCredentials.HostPort(),
             "代理 " + QByteArray::fromStdString(wantsCredentials.HostPort()) +
                 " 要求认证（HTTP 407）"},
        };
        for (const auto &c : cases) {
            QTemporaryDir dir;
            QByteArray err;
            const ScopedVariable variable("http_proxy", "http://" + c.proxy);
            QCOMPARE(RunBatch(Sites(), Arguments(dir, dir.filePath(QStringLiteral("out"))), &err),
                     1);
            QVERIFY2(err.contains(c.words), err.constData());
            QVERIFY2(!err.contains("拒绝了请求"), err.constData());
        }
    }

    void aProxyOfAnotherSchemeIsRefusedAtStartUp()
    {
        QTemporaryDir dir;
        QByteArray err;
        const ScopedVariable variable("http_proxy", "socks5://user:s3cr3t@127.0.0.1:1080");
        QCOMPARE(RunBatch(Sites(), Arguments(dir, dir.filePath(QStringLiteral("out"))), &err), 2);
        QVERIFY2(err.contains("http_proxy") && !err.contains("s3cr3t"), err.constData());
    }

private:
    PracticeSiteProcess m_site{QStringLiteral(PRACTICE_SITE), kGraphSeed};
};

QTEST_GUILESS_MAIN(BatchProxyTest)
#include "BatchProxyTest.moc"
