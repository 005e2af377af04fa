/*
 * Counts page requests per kind and decides, from the count before the current one, whether that
 * kind now refuses.
 */
#include "BlockPlan.h"

BlockPlan::BlockPlan(std::optional<std::uint64_t> after)
    : m_after(after)
    , m_requests(std::make_shared<std::array<std::atomic<std::uint64_t>, 3>>())
{
}

bool BlockPlan::CountAndBlock(PracticeSite site, std::string_view target) const
{
    const PracticeSite kind = PageKindOf(target).value_or(site);
    // The atomic fetch_add gives concurrent requests distinct numbers: with a limit of 2 they see
    // 0, 1 and 2, and the third is refused.
    const std::uint64_t before = (*m_requests)[static_cast<std::size_t>(kind)].fetch_add(1);
    return m_after && before >= *m_after;
}

std::uint64_t BlockPlan::Requests(PracticeSite kind) const
{
    return (*m_requests)[static_cast<std::size_t>(kind)].load();
}

std::optional<PracticeSite> PageKindOf(std::string_view target)
{
    const std::string_view path = target.substr(0, target.find('?'));
    for (const PracticeSite site : kPracticeSites) {
        const std::string_view prefix = TargetPrefix(site);
        if (path == prefix.substr(0, prefix.find('?')))
            return site;
    }
    return std::nullopt;
}
