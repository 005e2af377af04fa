#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "practice-site/PracticeSite.h"
#include "practice-site/StableRandom.h"

enum class AnswerFate
{
    Serve,
    NotFound,  // a 404 answer
    Silent,  // no answer at all; the connection is held open
    ServerError,  // a 500 answer: a keyword's first request only, later ones are served
};

// Which answers fail. There are two kinds of failing keyword, each a share of all. A keyword
// that always fails (`share`) fails every request to that site the same way, half of them as
// 404s, half as silences. A keyword whose first answer fails (`firstShare`) gets a 500 on its
// first request to one of the three sites and is served from then on, as a site's passing
// trouble is. Which
// keywords fail hangs on the seed, the site and the decoded keyword only, so a keyword fails
// the same way however it was encoded, and a test can tell in advance which keywords a run must
// miss; only whether a keyword has been asked for before is kept, shared by copies of the plan.
class FailurePlan
{
public:
    // Shares: 0.0 (nothing fails) .. 1.0 (everything fails); values outside are clamped.
    FailurePlan(std::uint32_t seed, double share, double firstShare = 0.0);

    double Share() const;
    double FirstShare() const;
    // The fate of every request for the keyword on the site: Serve, NotFound or Silent.
    AnswerFate FateOf(PracticeSite site, std::string_view keyword) const;
    // Whether the keyword's first request to the site fails (when FateOf serves it); true for
    // one site at most.
    bool FailsFirst(PracticeSite site, std::string_view keyword) const;
    // The fate of a request arriving now: FateOf, or ServerError for the first request of a
    // keyword that FailsFirst.
    AnswerFate FateOfRequest(PracticeSite site, std::string_view keyword) const;

private:
    struct AskedKeywords;

    // The keyword's own draws for one kind of failure, on one site or on all, the same on every
    // call.
    StableRandom RandomFor(std::string_view kind, std::optional<PracticeSite> site,
                           std::string_view keyword) const;

    std::uint32_t m_seed;
    double m_share;
    double m_firstShare;
    std::shared_ptr<AskedKeywords> m_asked;
};
