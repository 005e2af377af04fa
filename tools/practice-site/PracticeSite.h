#pragma once

#include <array>
#include <string_view>

// The three sites the practice server stands in for, one listening port each.
enum class PracticeSite
{
    Baidu,
    Index,
    Sogou,
};

inline constexpr std::array<PracticeSite, 3> kPracticeSites = {
    PracticeSite::Baidu, PracticeSite::Index, PracticeSite::Sogou};

// The environment variable through which the program is pointed at the site.
constexpr std::string_view HostVariable(PracticeSite site)
{
    switch (site) {
    case PracticeSite::Baidu:
        return "VORNIX_BAIDU_HOST";
    case PracticeSite::Index:
        return "VORNIX_INDEX_HOST";
    case PracticeSite::Sogou:
        return "VORNIX_SOGOU_HOST";
    }
    return {};
}

// The fixed start of the site's page target; the keyword follows it.
constexpr std::string_view TargetPrefix(PracticeSite site)
{
    switch (site) {
    case PracticeSite::Baidu:
        return "/s?wd=";
    case PracticeSite::Index:
        return "/main/word.php?word=";
    case PracticeSite::Sogou:
        return "/websearch/morehint.jsp?query=";
    }
    return {};
}

// The kind of page the site serves, as the closing report names it.
constexpr std::string_view KindName(PracticeSite site)
{
    switch (site) {
    case PracticeSite::Baidu:
        return "search";
    case PracticeSite::Index:
        return "index";
    case PracticeSite::Sogou:
        return "hints";
    }
    return {};
}
