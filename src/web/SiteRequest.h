#pragma once

#include "web/CausedError.h"
#include "web/Sites.h"

// Runs `request`, a page request to `site`, and names the site in the cause of its failure.
template <class Request>
auto OnSite(const Sites &sites, SearchSite site, Request &&request)
{
    try {
        return request();
    } catch (CausedError &error) {
        error.NameSite(sites, site);
        throw;
    }
}
