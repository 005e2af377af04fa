#include "BlockPlan.h"

BlockPlan::BlockPlan(std::optional<std::uint64_t> after)
    : m_after(after)
    , m_requests(std::make_shared<std::array<std::atomic<std::uint64_t>, 3>>())
{
}

bool BlockPlan::CountAndBlock(PracticeSite site, std::string_view target) const
{
    if (!m_after)
        return false;
    const PracticeSite kind = PageKindOf(target).value_or(site);
    return (*m_requests)[static_cast<std::size_t>(kind)].fetch_add(1) >= *m_after;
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
