#pragma once

#include <array>
#include <mutex>

#include "web/Sites.h"

// How each site has answered one run so far, shared by the run's workers, since both ask Baidu's
// search and index sites: after three refusals in a row from one site, with no other answer
// from it in between (a page, a 404, a page without data), the run asks that site nothing more.
// Asking on would only lengthen its ban.
class SiteRefusals
{
public:
    // With `keepAsking`, every site is asked however often it refuses.
    explicit SiteRefusals(bool keepAsking = false);

    // Whether the run still sends requests to `site`.
    bool Asks(SearchSite site) const;
    // The site answered a request: with a refusal, or with anything else. A failure that is no
    // answer (a time-out, a lost connection) is not noted.
    void Note(SearchSite site, bool refused);

private:
    static constexpr int kRefusalsInRow = 3;

    bool m_keepAsking;
    mutable std::mutex m_mutex;
    std::array<int, 3> m_inRow{};  // by SearchSite; guarded by m_mutex
};
