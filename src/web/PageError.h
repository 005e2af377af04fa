#pragma once

#include <stdexcept>
#include <string>

// A page request that did not yield a page: no connection, a time limit run out, a refused
// redirect, a malformed answer.
class PageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The final answer of a call had a status outside 2xx.
class HttpStatusError : public PageError
{
public:
    HttpStatusError(int status, std::string statusLine)
        : PageError("HTTP status " + std::to_string(status) + ": " + statusLine)
        , m_status(status)
        , m_statusLine(std::move(statusLine))
    {
    }

    int Status() const { return m_status; }
    const std::string &StatusLine() const { return m_statusLine; }

private:
    int m_status;
    std::string m_statusLine;
};
