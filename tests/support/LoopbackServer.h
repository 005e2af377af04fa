#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as it arrived on the wire.
struct RecordedRequest
{
    std::string raw;  // every byte up to and including the empty line
    std::string method;
    std::string target;  // byte for byte as sent
    std::vector<std::pair<std::string, std::string>> headers;  // in wire order

    // Value of the first header of that name (case-insensitive); empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// What the server does with one request.
struct ScriptedAnswer
{
    std::string bytes;  // written as they stand (status line, headers, body)
    std::chrono::milliseconds delay{0};  // before the first byte is written
    bool closeAfter = false;  // close the connection after writing
    bool silent = false;  // write nothing and hold the connection open
    // Written after bytes, each after a pause, so that an answer can arrive in slow pieces.
    std::vector<std::string> moreBytes;
    std::chrono::milliseconds pause{0};
    // After the last piece and one more pause, the connection is reset (RST) instead of kept.
    bool resetAfter = false;
};

// A scripted HTTP server on 127.0.0.1 for tests. Each request is handed to the handler on a
// server thread; connections are kept alive until the client or a closeAfter answer ends them.
class LoopbackServer
{
public:
    using Handler = std::function<ScriptedAnswer(const RecordedRequest &)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    std::uint16_t Port() const;
    std::string HostPort() const;  // "127.0.0.1:<port>"

    std::vector<RecordedRequest> Requests() const;
    int ConnectionCount() const;  // connections accepted so far

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A complete answer: "HTTP/1.1 <status> <reason>", the extra header lines (each "Name: value"),
// "Content-Length" of the body unless extraHeaders already set a length or chunking, then body.
std::string HttpAnswer(int status, std::string_view body,
                       const std::vector<std::string> &extraHeaders = {});
