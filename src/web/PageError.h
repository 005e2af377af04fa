#pragma once

#include <string>
#include <utility>

#include "web/CausedError.h"

// A page request that did not yield a page: no connection, a time limit run out, a refused
// redirect, a malformed answer. Its cause says which, as data.
class PageError : public CausedError
{
public:
    using CausedError::CausedError;
};

// The final answer of a call had a status outside 2xx.
class HttpStatusError : public PageError
{
public:
    HttpStatusError(int status, std::string statusLine, std::string address)
        : PageError(PageCause(status, statusLine, std::move(address)),
                    "HTTP status " + std::to_string(status) + ": " + statusLine)
        , m_status(status)
        , m_statusLine(std::move(statusLine))
    {
    }

    int Status() const { return m_status; }
    const std::string &StatusLine() const { return m_statusLine; }

private:
    // The status line is the server's, in the pages' GBK.
    static FailureCause PageCause(int status, const std::string &statusLine, std::string address)
    {
        FailureCause cause{FailureKind::HttpStatus, status, std::move(address), statusLine};
        cause.detailInGbk = true;
        return cause;
    }

    int m_status;
    std::string m_statusLine;
};
