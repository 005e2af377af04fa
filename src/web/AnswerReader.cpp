/*
 * Reads HTTP answers from a ByteSource, one after another on the same connection. For each answer,
 * ReadHead comes first and ReadBody follows with the head it returned, which tells how the body is
 * framed. Both take their bytes from m_in, where m_pos marks how far they are consumed and Fill
 * adds what the source delivers. Failures leave as exceptions: PageError through Fail, or
 * StaleConnection when the connection closed before the first byte of an answer.
 */
#include "AnswerReader.h"

#include <array>
#include <charconv>
#include <optional>

#include "web/HeaderText.h"

namespace {

// Guards against a server that never ends a line or a body; far above any real page.
constexpr std::size_t kMaxHeadBytes = 1 << 20;
// Result pages are well under 1 MB; a bigger body is refused rather than held in memory.
constexpr std::size_t kReadPiece = 16384;

// The details of the causes the reader gives; FailureText words them for users.
constexpr const char *kClosedEarly = "connection closed early";
constexpr const char *kMalformed = "malformed answer";
// The wording is fixed while the limit checked is m_maxBodyBytes, so the two have to agree.
constexpr const char *kOverCap = "over 32 MB";

}  // namespace

// Compares exactly, which works because ReadHead stores names in lower case. Of repeated headers
// the first is returned. The pointer is good only while `headers` stays unchanged.
const std::string *AnswerHead::Find(std::string_view lowerName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerName)
            return &value;
    }
    return nullptr;
}

AnswerReader::AnswerReader(ByteSource &source, std::size_t maxBodyBytes)
    : m_source(source)
    , m_maxBodyBytes(maxBodyBytes)
{
}

// Reads heads until one has a status other than 100, since an interim 100 answer is followed by
// the real one. Each round starts with a fresh head, so headers of the interim answer are dropped.
AnswerHead AnswerReader::ReadHead()
{
    AnswerHead head;
    bool first = true;
    do {
        std::optional<std::string> line = ReadLine();
        if (!line) {
            const std::string why = "connection to " + m_source.Name() +
                " closed before a complete status line arrived";
            // Nothing is buffered between answers, so an empty buffer means no byte came.
            if (first && m_in.empty())
                throw StaleConnection(
                    FailureCause{FailureKind::Unreachable, 0, m_source.Name(), kClosedEarly}, why);
            Fail(FailureKind::Unreachable, kClosedEarly, why);
        }
        // From here on the source has sent something, so a later close is an ordinary failure and
        // not a stale connection.
        first = false;
        head = ParseStatusLine(std::move(*line));
        std::size_t headBytes = 0;
        for (;;) {
            std::optional<std::string> header = ReadLine();
            if (!header)
                Fail(FailureKind::Unreachable, kClosedEarly,
                     "connection to " + m_source.Name() + " closed inside the headers");
            if (header->empty())
                break;
            headBytes += header->size();
            if (headBytes > kMaxHeadBytes)
                Fail(FailureKind::TooLarge, "oversized headers",
                     "answer from " + m_source.Name() + " has oversized headers");
            // A line that starts with a blank continues the header before it: "X-A: one" followed
            // by "  two" gives the value "one two".
            if ((header->front() == ' ' || header->front() == '\t') && !head.headers.empty()) {
                head.headers.back().second += ' ';
                head.headers.back().second += TrimBlanks(*header);
                continue;
            }
            const std::size_t colon = header->find(':');
            if (colon == std::string::npos)
                continue;
            head.headers.emplace_back(
                AsciiLower(TrimBlanks(std::string_view(*header).substr(0, colon))),
                std::string(TrimBlanks(std::string_view(*header).substr(colon + 1))));
        }
    } while (head.status == 100);
    return head;
}

// Needs only the first two fields: "HTTP/1.1 200 OK" gives "HTTP/1.1" and "200", and the rest is
// kept only in statusLine.
AnswerHead AnswerReader::ParseStatusLine(std::string line) const
{
    AnswerHead head;
    std::vector<std::string_view> fields;
    const std::string_view view(line);
    std::size_t start = 0;
    while (start < view.size() && fields.size() < 2) {
        const std::size_t blank = view.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? view.size() : blank;
        if (end > start)
            fields.push_back(view.substr(start, end - start));
        start = end + 1;
    }
    int status = 0;
    // The status must be three digits from 100 up. "2x0" stops the parse early and "099" is too
    // small; both end as 0 and fail below.
    if (fields.size() == 2 && fields[0].substr(0, 5) == "HTTP/" && fields[1].size() == 3) {
        const auto r = std::from_chars(fields[1].data(), fields[1].data() + 3, status);
        if (r.ec != std::errc{} || r.ptr != fields[1].data() + 3 || status < 100)
            status = 0;
    }
    if (status == 0)
        Fail(FailureKind::Unreachable, kMalformed,
             "answer from " + m_source.Name() + " has no usable status line: \"" +
                 line.substr(0, 200) + "\"");
    // The fields are views into `line`, so the version is copied before the line is moved away.
    head.version = std::string(fields[0]);
    head.status = status;
    head.statusLine = std::move(line);
    return head;
}

// Chooses the framing from the headers. With neither a Content-Length nor chunked coding nothing
// marks the end, so the body runs until the source closes. An answer that has no body by its head
// gives an empty string without reading.
std::string AnswerReader::ReadBody(const AnswerHead &head)
{
    std::string body;
    bool untilClose = false;
    if (head.HasBody()) {
        const std::string *length = head.Find("content-length");
        const std::string *coding = head.Find("transfer-encoding");
        long long size = 0;
        if (length != nullptr) {
            // The whole value has to be a number: "12a" leaves r.ptr short of the end and is
            // refused.
            const char *end = length->data() + length->size();
            const auto r = std::from_chars(length->data(), end, size);
            if (length->empty() || r.ec != std::errc{} || r.ptr != end)
                Fail(FailureKind::Unreachable, kMalformed,
                     "answer from " + m_source.Name() + " has a malformed Content-Length \"" +
                         length->substr(0, 40) + "\"");
        }
        if (size > 0) {
            body = ReadExactly(static_cast<unsigned long long>(size));
        } else if (coding != nullptr && ContainsNoCase(*coding, "chunked")) {
            body = ReadChunked();
        } else if (length == nullptr) {
            untilClose = true;
            body = ReadUntilClose();
        }
    }
    // True when the body's end was known from its framing and no bytes are left over. It has to be
    // worked out before Clear resets m_pos and m_in. Clear in turn gives ReadHead the empty buffer
    // it relies on to recognise a stale connection.
    m_endedAtFrame = !untilClose && m_pos == m_in.size();
    Clear();
    return body;
}

// Returns the next `size` bytes, counting those already buffered. The cap is checked before the
// reserve, so a huge announced size fails without asking for the memory.
std::string AnswerReader::ReadExactly(unsigned long long size)
{
    if (size > m_maxBodyBytes)
        Fail(FailureKind::TooLarge, kOverCap,
             "page from " + m_source.Name() + " is too large (" + std::to_string(size) + " bytes)");
    if (m_in.size() - m_pos < size) {
        // The body lands in a buffer of its size that is then handed over, not copied.
        DropConsumed();
        m_in.reserve(size);
    }
    while (m_in.size() - m_pos < size) {
        if (!Fill())
            Fail(FailureKind::Unreachable, kClosedEarly,
                 "connection to " + m_source.Name() + " closed after " +
                     std::to_string(m_in.size() - m_pos) + " of " + std::to_string(size) +
                     " body bytes");
    }
    // Moves the buffer out when it holds exactly the body. If Fill brought more, say 110 bytes for
    // a size of 100, the 100 are copied and the other 10 stay for the next read.
    if (m_pos == 0 && m_in.size() == size) {
        std::string bytes = std::move(m_in);
        // A moved-from string has no specified content, so it is emptied explicitly.
        m_in.clear();
        return bytes;
    }
    std::string bytes = m_in.substr(m_pos, size);
    m_pos += size;
    return bytes;
}

// Joins the chunks into one body. Each is a size line, that many bytes and an empty line; a size
// of 0 ends them, and trailer lines follow.
std::string AnswerReader::ReadChunked()
{
    // Never returns, because Fail throws; the code after each call relies on that when it
    // dereferences the line.
    const auto closedInside = [this] {
        Fail(FailureKind::Unreachable, kClosedEarly,
             "connection to " + m_source.Name() + " closed inside a chunked body");
    };
    std::string body;
    for (;;) {
        const std::optional<std::string> sizeLine = ReadLine();
        if (!sizeLine)
            closedInside();
        // The size is hexadecimal and anything from a semicolon on is ignored: "1a;x=y" means 26
        // bytes.
        const std::string_view digits =
            TrimBlanks(std::string_view(*sizeLine).substr(0, sizeLine->find(';')));
        unsigned long long size = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
        if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size())
            Fail(FailureKind::Unreachable, kMalformed,
                 "answer from " + m_source.Name() + " has a malformed chunk size \"" +
                     sizeLine->substr(0, 40) + "\"");
        if (size == 0)
            break;
        // The subtraction can't wrap around: this same check has kept `body` within the cap for
        // every earlier chunk.
        if (size > m_maxBodyBytes - body.size())
            Fail(FailureKind::TooLarge, kOverCap, "page from " + m_source.Name() + " is too large");
        // The first chunk is taken over without a copy, which spares an answer of one chunk from
        // being copied here.
        if (body.empty())
            body = ReadExactly(size);
        else
            body += ReadExactly(size);
        const std::optional<std::string> end = ReadLine();
        if (!end || !end->empty())
            Fail(FailureKind::Unreachable, kMalformed,
                 "answer from " + m_source.Name() + " has a malformed chunk end");
    }
    // Trailer lines, up to the empty line.
    std::size_t trailerBytes = 0;
    // The trailers are not kept, but they have to be consumed so that m_pos ends up behind the
    // whole answer.
    for (;;) {
        const std::optional<std::string> trailer = ReadLine();
        if (!trailer)
            closedInside();
        if (trailer->empty())
            return body;
        trailerBytes += trailer->size();
        if (trailerBytes > kMaxHeadBytes)
            Fail(FailureKind::TooLarge, "oversized trailers",
                 "answer from " + m_source.Name() + " has oversized trailers");
    }
}

std::string AnswerReader::ReadUntilClose()
{
    // The whole buffer becomes the body, so the bytes of the head must go first.
    DropConsumed();
    // Room for the largest page at once: growing by doubling would copy it and hold twice its
    // size. Reserved pages that are never written cost no memory.
    m_in.reserve(m_maxBodyBytes + kReadPiece);
    // The cap is checked after each read, so the buffer can pass it by at most one piece, which
    // the reserve above allows for.
    while (Fill()) {
        if (m_in.size() > m_maxBodyBytes)
            Fail(FailureKind::TooLarge, kOverCap, "page from " + m_source.Name() + " is too large");
    }
    std::string body = std::move(m_in);
    m_in.clear();
    return body;
}

// The next line without its LF (and a CR before it); nullopt when the source closed first.
std::optional<std::string> AnswerReader::ReadLine()
{
    std::size_t searched = 0;  // counted from m_pos, since Fill may drop consumed bytes
    for (;;) {
        const std::size_t newline = m_in.find('\n', m_pos + searched);
        if (newline != std::string::npos) {
            std::string line = m_in.substr(m_pos, newline - m_pos);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_pos = newline + 1;
            return line;
        }
        if (m_in.size() - m_pos > kMaxHeadBytes)
            Fail(FailureKind::TooLarge, "oversized line",
                 "answer from " + m_source.Name() + " has an oversized line");
        // The next search starts behind the bytes already looked at, so a line that arrives in
        // many pieces isn't scanned from its start each time.
        searched = m_in.size() - m_pos;
        if (!Fill())
            return std::nullopt;
    }
}

// One read from the source; false when it has closed.
bool AnswerReader::Fill()
{
    // Erasing moves the unread bytes to the front, so it waits until there are none left or over 1
    // MiB is consumed.
    if (m_pos > 0 && (m_pos == m_in.size() || m_pos > kMaxHeadBytes))
        DropConsumed();
    std::array<char, kReadPiece> chunk;
    const std::size_t received = m_source.ReadSome(chunk.data(), chunk.size());
    if (received == 0)
        return false;
    m_in.append(chunk.data(), received);
    return true;
}

// Positions in m_in change here. Code that calls Fill must count from m_pos, as ReadLine does, and
// not keep an absolute index.
void AnswerReader::DropConsumed()
{
    m_in.erase(0, m_pos);
    m_pos = 0;
}

void AnswerReader::Clear()
{
    m_in.clear();
    m_pos = 0;
}

// Always throws, so callers go on as if the failed check had passed. `detail` goes into the cause,
// while `what` is the exception's own message.
void AnswerReader::Fail(FailureKind kind, std::string detail, const std::string &what) const
{
    throw PageError(FailureCause{kind, 0, m_source.Name(), std::move(detail)}, what);
}
