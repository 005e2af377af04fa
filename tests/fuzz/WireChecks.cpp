#include "WireChecks.h"

#include <string_view>

#include "fuzz/FuzzCheck.h"

void RequireWellFormedRequest(const std::string &raw)
{
    Require(raw.size() >= 4 && raw.compare(raw.size() - 4, 4, "\r\n\r\n") == 0,
            "a request ends with an empty line", raw);
    const std::string_view text(raw);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string_view line = text.substr(start, end - start);
        for (const char c : line)
            Require(static_cast<unsigned char>(c) >= 32, "no control byte inside a request line",
                    raw);
        Require(lines == 0 || line.empty() || line.find(": ") != std::string_view::npos,
                "every header line is \"Name: value\"", raw);
        ++lines;
        start = end + 2;
    }
    Require(text.substr(0, 5) == "GET /" && text.find(" HTTP/1.1\r\n") != std::string_view::npos,
            "the request line is \"GET /... HTTP/1.1\"", raw);
    Require(lines == 10 || lines == 11, "the profile's eight headers and at most a Cookie", raw);
}

std::string HostOf(const std::string &hostHeader)
{
    return hostHeader.substr(0, hostHeader.rfind(':'));
}
