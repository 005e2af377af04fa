#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/PageError.h"

// Where the bytes of answers come from: the connection, or a text in tests.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Waits for data and stores what has arrived, up to size bytes; 0 once the other side has
    // closed. Throws PageError when the wait fails.
    virtual std::size_t ReadSome(char *buffer, std::size_t size) = 0;
    // "host:port" of the other side as the caller wrote it, for messages and causes.
    virtual const std::string &Name() const = 0;
};

// The head of one answer: status line and header lines.
struct AnswerHead
{
    std::string statusLine;
    std::string version;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

    // The value of the first header of that name, nullptr when there is none.
    const std::string *Find(std::string_view lowerName) const;
    bool HasBody() const { return status != 204 && status != 304 && status / 100 != 1; }
};

// The source closed before any byte of an answer: a kept-alive connection that the server had
// already closed, so the request may be sent again on a fresh one.
class StaleConnection : public PageError
{
public:
    using PageError::PageError;
};

// The largest page a request takes.
inline constexpr std::size_t kMaxPageBytes = std::size_t{32} << 20;

// Reads HTTP/1.1 answers one after the other from a source: the head (skipping "100 Continue"),
// then the body framed by Content-Length, by chunks or by the close of the source. A line, the
// headers and the trailers are bounded at 1 MB each and a body at `maxBodyBytes`, which only a
// fuzz program makes smaller than a page.
class AnswerReader
{
public:
    explicit AnswerReader(ByteSource &source, std::size_t maxBodyBytes = kMaxPageBytes);

    // Throws StaleConnection when the source closes before a byte of the status line, PageError
    // for anything else that is not a head.
    AnswerHead ReadHead();
    // The body of the answer whose head was just read (chunks joined); nothing stays buffered.
    std::string ReadBody(const AnswerHead &head);
    // Whether the last body ended where its framing said and nothing after it had arrived: only
    // then may the source carry another answer.
    bool EndedAtItsFrame() const { return m_endedAtFrame; }
    // Drops whatever was received but not read, when the source is closed.
    void Clear();

private:
    AnswerHead ParseStatusLine(std::string line) const;
    std::string ReadExactly(unsigned long long size);
    std::string ReadChunked();
    std::string ReadUntilClose();
    std::optional<std::string> ReadLine();
    bool Fill();
    void DropConsumed();
    [[noreturn]] void Fail(FailureKind kind, std::string detail, const std::string &what) const;

    ByteSource &m_source;
    std::size_t m_maxBodyBytes;
    // Received bytes; those before m_pos are consumed.
    std::string m_in;
    std::size_t m_pos = 0;
    bool m_endedAtFrame = false;
};
