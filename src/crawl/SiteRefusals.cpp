/*
 * Counts each site's refusals in a row, under a mutex since several workers share the counts.
 */
#include "SiteRefusals.h"

#include <cstddef>

namespace {

std::size_t IndexOf(SearchSite site)
{
    return static_cast<std::size_t>(site);
}

}  // namespace

SiteRefusals::SiteRefusals(bool keepAsking)
    : m_keepAsking(keepAsking)
{
}

bool SiteRefusals::Asks(SearchSite site) const
{
    std::lock_guard lock(m_mutex);
    return m_keepAsking || m_inRow[IndexOf(site)] < kRefusalsInRow;
}

void SiteRefusals::Note(SearchSite site, bool refused)
{
    std::lock_guard lock(m_mutex);
    int &inRow = m_inRow[IndexOf(site)];
    // Refused, refused, answered, refused leaves 1, so the site is still asked.
    inRow = refused ? inRow + 1 : 0;
}
