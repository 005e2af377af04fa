#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "web/FailureCause.h"

// A page request that did not yield a page: no connection, a time limit run out, a refused
// redirect, a malformed answer. Its cause says which, as data.
class PageError : public std::runtime_error
{
public:
    PageError(FailureCause cause, const std::string &what)
        : std::runtime_error(what)
        , m_cause(std::move(cause))
    {
    }

    const FailureCause &Cause() const { return m_cause; }

private:
    FailureCause m_cause;
};

// The final answer of a call had a status outside 2xx.
class HttpStatusError : public PageError
{
public:
    HttpStatusError(int status, std::string statusLine, std::string address)
        : PageError(FailureCause{FailureKind::HttpStatus, status, std::move(address), statusLine},
                    "HTTP status " + std::to_string(status) + ": " + statusLine)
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
