#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "web/FailureCause.h"

// A failure that carries why it happened as data. PageError and ConversionError are the two
// kinds; a caller that only wants the cause catches this.
class CausedError : public std::runtime_error
{
public:
    CausedError(FailureCause cause, const std::string &what)
        : std::runtime_error(what)
        , m_cause(std::move(cause))
    {
    }

    const FailureCause &Cause() const { return m_cause; }

    // Names the site whose page request this was, on its way up to the caller.
    void NameSite(const Sites &sites, SearchSite site) { ::NameSite(m_cause, sites, site); }

private:
    FailureCause m_cause;
};
