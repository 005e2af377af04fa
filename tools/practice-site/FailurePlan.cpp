/*
 * Decides which requests fail by hashing the seed, the kind of failure and the keyword into
 * repeatable random draws. FateOfRequest asks for the lasting fate first and looks at the one-time
 * failure only when that fate is Serve. The only state that changes is the set of keywords already
 * asked for, guarded by its mutex.
 */
#include "FailurePlan.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "practice-site/StableHash.h"
#include "practice-site/StableRandom.h"

namespace {

double Clamped(double share)
{
    // A NaN share fails the comparison and becomes 0.0, like a negative one.
    return share > 0.0 ? std::min(share, 1.0) : 0.0;
}

}  // namespace

// The keywords that FailsFirst has let fail once, by site; sessions on several threads ask.
struct FailurePlan::AskedKeywords
{
    std::mutex mutex;
    std::set<std::pair<PracticeSite, std::string>> asked;
};

FailurePlan::FailurePlan(std::uint32_t seed, double share, double firstShare)
    : m_seed(seed)
    , m_share(Clamped(share))
    , m_firstShare(Clamped(firstShare))
    , m_asked(std::make_shared<AskedKeywords>())
{
}

double FailurePlan::Share() const
{
    return m_share;
}

double FailurePlan::FirstShare() const
{
    return m_firstShare;
}

StableRandom FailurePlan::RandomFor(std::string_view kind, std::optional<PracticeSite> site,
                                    std::string_view keyword) const
{
    StableHash hash;
    // The kind keeps the "fate" and "first" draws for one keyword apart.
    hash.Add(m_seed).Add(kind);
    if (site)
        hash.Add(static_cast<std::uint64_t>(*site));
    return StableRandom(hash.Add(keyword).Value());
}

AnswerFate FailurePlan::FateOf(PracticeSite site, std::string_view keyword) const
{
    if (m_share <= 0.0)
        return AnswerFate::Serve;
    StableRandom random = RandomFor("fate", site, keyword);
    if (random.Fraction() >= m_share)
        return AnswerFate::Serve;
    return (random.Next() & 1U) != 0 ? AnswerFate::NotFound : AnswerFate::Silent;
}

bool FailurePlan::FailsFirst(PracticeSite site, std::string_view keyword) const
{
    if (m_firstShare <= 0.0)
        return false;
    // One site per keyword: its other lookups pass at once, so one retry recovers it.
    StableRandom random = RandomFor("first", std::nullopt, keyword);
    // Without a site in the hash, every site sees the same draws and so the same chosen site,
    // which only one of them matches.
    return random.Fraction() < m_firstShare &&
        kPracticeSites[random.Below(std::uint32_t(kPracticeSites.size()))] == site;
}

AnswerFate FailurePlan::FateOfRequest(PracticeSite site, std::string_view keyword) const
{
    const AnswerFate fate = FateOf(site, keyword);
    if (fate != AnswerFate::Serve || !FailsFirst(site, keyword))
        return fate;
    const std::lock_guard lock(m_asked->mutex);
    // Looking up and inserting are one step under the lock, so of two simultaneous first requests
    // only one gets the ServerError.
    return m_asked->asked.emplace(site, std::string(keyword)).second ? AnswerFate::ServerError
                                                                     : AnswerFate::Serve;
}
