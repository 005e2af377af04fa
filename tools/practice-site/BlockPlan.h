#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "practice-site/PracticeSite.h"

// After a set number of requests for one kind of page, that kind answers as a site that has
// started to refuse us. The requests are counted with or without a block, for the closing report.
// The kinds are told apart by the target's path, not by the port, so the count is right even when
// the three sites share one.
class BlockPlan
{
public:
    // after: requests each kind serves before it blocks; nullopt never blocks.
    explicit BlockPlan(std::optional<std::uint64_t> after);

    // Counts one request and says whether it is to be refused. `site` is where it arrived, for
    // a target that names none of the pages.
    bool CountAndBlock(PracticeSite site, std::string_view target) const;
    // The requests counted so far for one kind of page, blocked or not.
    std::uint64_t Requests(PracticeSite kind) const;

private:
    std::optional<std::uint64_t> m_after;
    // Shared by every session; the plan itself is read-only once the server runs.
    std::shared_ptr<std::array<std::atomic<std::uint64_t>, 3>> m_requests;
};

// The page kind the target's path asks for, if any.
std::optional<PracticeSite> PageKindOf(std::string_view target);
