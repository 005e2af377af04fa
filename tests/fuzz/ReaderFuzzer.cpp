#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "support/TextByteSource.h"
#include "web/AnswerReader.h"

// The answer reader alone, on bytes in memory: each part of the input is what one connection
// delivers, read answer after answer as over a kept-alive connection until the reader fails, the
// bytes end or bytes beyond an answer arrived with it (the client closes the connection then).
// Each part is read as it stands and byte by byte. Checks that only PageError comes out, that a
// body is at most the reader's cap, and that how the bytes arrive changes nothing: the same
// bodies, then the same failure. The cap is far below a page's, so that each run does not pay
// for reserving room for the largest page; the framing is the same under any cap.

namespace {

const std::string kPeer = "fuzz.example:80";
constexpr std::size_t kBodyCap = std::size_t{64} << 10;

struct Reading
{
    std::vector<std::string> bodies;
    bool cutShort = false;  // more than the last answer arrived at once
    bool stale = false;
    FailureKind kind = FailureKind::Unreachable;
    std::string failure;
};

Reading ReadAll(const std::string &bytes, std::size_t piece)
{
    TextByteSource source(bytes, piece, kPeer);
    AnswerReader reader(source, kBodyCap);
    Reading reading;
    // Each answer takes at least the bytes of its status line, and the end of the bytes fails
    // the next head, so the loop ends.
    try {
        for (;;) {
            const AnswerHead head = reader.ReadHead();
            std::string body = reader.ReadBody(head);
            Require(body.size() <= kBodyCap, "a body is at most the reader's cap");
            reading.bodies.push_back(std::move(body));
            if (!reader.EndedAtItsFrame()) {
                reading.cutShort = true;
                return reading;
            }
        }
    } catch (const StaleConnection &e) {
        reading.stale = true;
        reading.failure = e.what();
    } catch (const PageError &e) {
        reading.kind = e.Cause().kind;
        reading.failure = e.what();
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (const std::string &delivery : InputParts(data, size)) {
        const Reading whole = ReadAll(delivery, delivery.size() + 1);
        const Reading bytewise = ReadAll(delivery, 1);
        // Byte by byte, nothing arrives beyond an answer, so that reading goes on further.
        const bool prefix = whole.bodies.size() <= bytewise.bodies.size() &&
            std::equal(whole.bodies.begin(), whole.bodies.end(), bytewise.bodies.begin());
        Require(prefix && (whole.cutShort || whole.bodies.size() == bytewise.bodies.size()),
                "bodies do not depend on how the bytes arrive", delivery);
        Require(whole.cutShort ||
                    (whole.stale == bytewise.stale && whole.kind == bytewise.kind &&
                     whole.failure == bytewise.failure),
                "the failure does not depend on how the bytes arrive",
                whole.failure + "\n" + bytewise.failure);
    }
    return 0;
}
