/*
 * Feeds raw HTTP answers to AnswerReader from in-memory byte sources, with no socket involved, and
 * checks where it ends each one. A table of answers goes through ReadHead and then ReadBody in
 * three piece sizes, and each row names how that must end: a body, a StaleConnection, or a
 * PageError whose cause tells too large from unreachable. ReadBody works from the head that
 * ReadHead returned, so the two are called in that order for each answer. Separate tests cover the
 * fields of the head, two answers read in a row from one source, and a body that never ends.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/TextByteSource.h"
#include "web/AnswerReader.h"

using namespace std::string_literals;

namespace {

// Serves as the name of the sources; the tests expect it back as the address in a PageError cause
// and inside the too-large message.
const std::string kPeer = "test.example:80";

// A head followed by an endless body: only the reader's own limit ends it.
class EndlessSource : public ByteSource
{
public:
    explicit EndlessSource(std::string head)
        : m_head(std::move(head))
    {
    }

    // Hands out the head first, across several calls if the buffer is small, then fills the whole
    // buffer on each call. No call reports an end or throws, so a reader without a limit of its
    // own would loop here forever.
    std::size_t ReadSome(char *buffer, std::size_t size) override
    {
        if (m_at < m_head.size()) {
            const std::size_t count = std::min(size, m_head.size() - m_at);
            std::memcpy(buffer, m_head.data() + m_at, count);
            m_at += count;
            return count;
        }
        std::memset(buffer, 'x', size);
        return size;
    }

    const std::string &Name() const override { return kPeer; }

private:
    std::string m_head;
    // Number of head bytes already handed out, never above m_head.size(); reaching that size
    // switches ReadSome to the endless part.
    std::size_t m_at = 0;
};

enum class Outcome
{
    Body,  // the body, framed where the answer says
    Stale,  // closed before any byte: StaleConnection
    Unreachable,  // closed early or malformed
    TooLarge,
};

struct FramingCase
{
    const char *name;
    std::string answer;
    Outcome outcome;
    // Compared only when ReadBody returns, so rows that expect a failure leave it empty.
    std::string body = {};
    // False where bytes follow the frame, as EXTRA does after a length of 2, or where only the
    // close ends the body. With smaller pieces such a surplus may still lie unread in the source,
    // so the test compares this for the uncut run alone.
    bool endsAtFrame = true;  // when the whole answer arrives in one read
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// dumping the bytes of the struct.
void PrintTo(const FramingCase &c, std::ostream *out)
{
    *out << c.name;
}

class Framing : public testing::TestWithParam<FramingCase>
{
};

// Every answer is read whole, in pieces of three bytes and byte by byte: a line, a length or a
// chunk cut anywhere must read the same.
TEST_P(Framing, IsReadTheSameInAnyPieces)
{
    const FramingCase &c = GetParam();
    // The first size is larger than the answer, so the source has no reason to cut it. The + 1
    // also keeps the size at 1 for the empty answer, where size() alone would ask for pieces of no
    // bytes.
    for (const std::size_t piece : {c.answer.size() + 1, std::size_t{3}, std::size_t{1}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        TextByteSource source(c.answer, piece, kPeer);
        AnswerReader reader(source);
        try {
            const AnswerHead head = reader.ReadHead();
            const std::string body = reader.ReadBody(head);
            // Getting here means nothing was thrown, so a row that expects a failure fails on this
            // line. The message is cut to 80 characters to keep a large body out of the log.
            EXPECT_EQ(c.outcome, Outcome::Body) << "read as a page: " << body.substr(0, 80);
            EXPECT_EQ(body, c.body);
            if (piece > c.answer.size()) {
                EXPECT_EQ(reader.EndedAtItsFrame(), c.endsAtFrame);
            }
        } catch (const StaleConnection &e) {
            EXPECT_EQ(c.outcome, Outcome::Stale) << e.what();
        } catch (const PageError &e) {
            const Outcome seen =
                e.Cause().kind == FailureKind::TooLarge ? Outcome::TooLarge : Outcome::Unreachable;
            EXPECT_EQ(c.outcome, seen) << e.what();
            // The mapping above folds every kind but TooLarge into Unreachable; this check keeps
            // another kind, such as TimedOut, from passing under that name.
            EXPECT_TRUE(e.Cause().kind == FailureKind::TooLarge ||
                        e.Cause().kind == FailureKind::Unreachable)
                << e.what();
            EXPECT_EQ(e.Cause().address, kPeer);
        }
    }
}

// 1100 header lines of 1 kB each.
const std::string kOverAMegabyte = [] {
    // A line is 10 + 1000 + 2 = 1012 bytes, so the 1100 lines make 1113200 bytes, more than the
    // 1048576 of a mebibyte. Each line is short by itself, so only a limit on their sum can refuse
    // them.
    std::string lines;
    for (int i = 0; i < 1100; ++i)
        lines += "X-Filler: " + std::string(1000, 'h') + "\r\n";
    return lines;
}();

// Ends with the blank line, so a row can append its chunks directly.
const std::string kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Chunk sizes are hexadecimal: "A" announces the ten bytes of " world, ok", and 2000001 is
// 33554433, one byte over 32 MiB, like the Content-Length row. In ChunksAboveTheCapTogether
// neither chunk is over, but 1 + 33554432 is, so the sum has to be checked. These rows deliver few
// bytes or none, so the announced size must be judged before the data is awaited; otherwise the
// early close would give Unreachable. OversizedLine has no line end, so its length must be noticed
// while it is still being read.
INSTANTIATE_TEST_SUITE_P(
    AnswerReader, Framing,
    testing::Values(
        FramingCase{"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
                    Outcome::Body, "hello"},
        FramingCase{"ContentLengthAnyCaseLfOnly", "HTTP/1.1 200 OK\ncontent-LENGTH: 2\n\nokEXTRA",
                    Outcome::Body, "ok", false},
        FramingCase{"ZeroLength", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Outcome::Body},
        FramingCase{"Chunked",
                    kChunked + "5;ext=1\r\nhello\r\nA\r\n world, ok\r\n0\r\nX-Trailer: t\r\n\r\n",
                    Outcome::Body, "hello world, ok"},
        FramingCase{
            "ChunkedAnyCase",
            "HTTP/1.1 200 OK\r\ntransfer-encoding: gzip, Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
            Outcome::Body, "abc"},
        FramingCase{"ChunkSizeWithBlanksAndUpperHex", kChunked + " A \r\n0123456789\r\n0\r\n\r\n",
                    Outcome::Body, "0123456789"},
        FramingCase{"LengthWinsOverChunked",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\nabc",
                    Outcome::Body, "abc"},
        FramingCase{"UntilClose", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nuntil close\r\n",
                    Outcome::Body, "until close\r\n", false},
        FramingCase{"NoContentIgnoresMissingLength", "HTTP/1.1 204 No Content\r\n\r\n",
                    Outcome::Body},
        FramingCase{"NotModifiedHasNoBody", "HTTP/1.1 304 Not Modified\r\n\r\n", Outcome::Body},
        FramingCase{
            "ContinueSkipped",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nafter",
            Outcome::Body, "after"},
        FramingCase{"OtherSuccessStatus", "HTTP/1.1 203 Info\r\nContent-Length: 4\r\n\r\ninfo",
                    Outcome::Body, "info"},
        FramingCase{"ClosedBeforeStatusLine", "", Outcome::Stale},
        // Bytes of the answer came: the server did not just drop a kept-alive connection.
        FramingCase{"ClosedInsideStatusLine", "HTTP/1.1 20", Outcome::Unreachable},
        FramingCase{"ClosedAfterContinue", "HTTP/1.1 100 Continue\r\n\r\n", Outcome::Unreachable},
        FramingCase{"ClosedInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Le", Outcome::Unreachable},
        FramingCase{"ShortBody", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
                    Outcome::Unreachable},
        FramingCase{"ShortChunk", kChunked + "9\r\nabc", Outcome::Unreachable},
        FramingCase{"ClosedInsideTrailers", kChunked + "1\r\na\r\n0\r\nX-T: 1\r\n",
                    Outcome::Unreachable},
        FramingCase{"MalformedChunkSize", kChunked + "zz\r\nabc\r\n0\r\n\r\n",
                    Outcome::Unreachable},
        FramingCase{"MalformedChunkEnd", kChunked + "3\r\nabcd\r\n0\r\n\r\n", Outcome::Unreachable},
        FramingCase{"MalformedLength", "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\nabc",
                    Outcome::Unreachable},
        // Read as no length given but present: no body, and the bytes after it end the reuse.
        FramingCase{"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc",
                    Outcome::Body, "", false},
        FramingCase{"NotHttp", "SSH-2.0-OpenSSH_9.2\r\n\r\n", Outcome::Unreachable},
        FramingCase{"StatusBelow100", "HTTP/1.1 099 Odd\r\n\r\n", Outcome::Unreachable},
        FramingCase{"StatusOfFourDigits", "HTTP/1.1 2000 OK\r\n\r\n", Outcome::Unreachable},
        FramingCase{"LengthJustAboveTheCap",
                    "HTTP/1.1 200 OK\r\nContent-Length: 33554433\r\n\r\nabc", Outcome::TooLarge},
        FramingCase{"LengthOfAnExabyte",
                    "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000\r\n\r\n",
                    Outcome::TooLarge},
        FramingCase{"ChunkJustAboveTheCap", kChunked + "2000001\r\nabc", Outcome::TooLarge},
        FramingCase{"ChunksAboveTheCapTogether", kChunked + "1\r\na\r\n2000000\r\nabc",
                    Outcome::TooLarge},
        FramingCase{"OversizedLine", "HTTP/1.1 200 OK\r\nX: " + std::string(1 << 20, 'a'),
                    Outcome::TooLarge},
        FramingCase{"OversizedHeaders", "HTTP/1.1 200 OK\r\n" + kOverAMegabyte + "\r\n",
                    Outcome::TooLarge},
        FramingCase{"OversizedTrailers", kChunked + "1\r\na\r\n0\r\n" + kOverAMegabyte + "\r\n",
                    Outcome::TooLarge}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AnswerReader, HeadKeepsStatusVersionAndHeadersWithFoldedLinesJoined)
{
    TextByteSource source("HTTP/1.0   404   Not  Found\r\n"
                          "Set-Cookie: a=1;\r\n"
                          " \t Path=/\r\n"
                          "no colon here\r\n"
                          "LOCATION :  /next  \r\n"
                          "Set-Cookie: b=2\r\n"
                          "\r\n",
                          7, kPeer);
    AnswerReader reader(source);
    const AnswerHead head = reader.ReadHead();
    EXPECT_EQ(head.status, 404);
    EXPECT_EQ(head.version, "HTTP/1.0");
    EXPECT_EQ(head.statusLine, "HTTP/1.0   404   Not  Found");
    // Names are lower-cased, values trimmed, and order and repeats kept, so both cookies survive.
    // The folded line joins the value before it with a single blank, and the line without a colon
    // leaves no entry.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"set-cookie", "a=1; Path=/"}, {"location", "/next"}, {"set-cookie", "b=2"}};
    EXPECT_EQ(head.headers, expected);
    // ASSERT stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(head.Find("location"), nullptr);
    EXPECT_EQ(*head.Find("location"), "/next");
    EXPECT_EQ(head.Find("content-length"), nullptr);
}

// A kept-alive source carries answer after answer; each read takes only its own bytes.
TEST(AnswerReader, ReadsAnswersOneAfterTheOther)
{
    const std::string first = "HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 2\r\n\r\nab";
    const std::string second = kChunked + "2\r\ncd\r\n0\r\n\r\n";
    // With one byte per read the source shows exactly how far the reader got: what is unread after
    // the first body must be the whole second answer.
    TextByteSource source(first + second, 1, kPeer);
    AnswerReader reader(source);
    EXPECT_EQ(reader.ReadBody(reader.ReadHead()), "ab");
    EXPECT_TRUE(reader.EndedAtItsFrame());
    EXPECT_EQ(source.Unread(), second.size()) << "not a byte of the next answer is taken";
    EXPECT_EQ(reader.ReadBody(reader.ReadHead()), "cd");
    EXPECT_TRUE(reader.EndedAtItsFrame());
    // The source is used up, so this head ends before its first byte, just as when a server drops
    // a kept-alive connection between two answers.
    EXPECT_THROW(reader.ReadHead(), StaleConnection);
}

TEST(AnswerReader, BodyUntilCloseEndsAtThePageCap)
{
    // Neither a length nor chunking is given, so the body would run until a close that never
    // comes.
    EndlessSource source("HTTP/1.1 200 OK\r\n\r\n");
    AnswerReader reader(source);
    const AnswerHead head = reader.ReadHead();
    try {
        reader.ReadBody(head);
        ADD_FAILURE() << "an endless body was read to its end";
    } catch (const PageError &e) {
        EXPECT_EQ(e.Cause().kind, FailureKind::TooLarge);
        EXPECT_EQ(std::string(e.what()), "page from " + kPeer + " is too large");
    }
}

}  // namespace
