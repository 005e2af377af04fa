#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The practice pages read back by the rules the program reads the real sites with, written
// out here on their own so the tests do not lean on the page builders they check.
namespace reading {
// Pieces between the markers; an empty text has none.
std::vector<std::string> SplitAt(std::string_view text, std::string_view marker);
// The text from the first start marker to the first end marker of the whole text.
std::string Between(std::string_view text, std::string_view start, std::string_view end);

// The keywords of the related-searches block, links 0 .. 9; nullopt without a block.
std::optional<std::vector<std::string>> RelatedKeywords(std::string_view searchPage);
// The count the search page reports, 0 without the count sentence; nullopt if unreadable.
std::optional<long long> PageCount(std::string_view searchPage);
// Today's index value, 1 without a row for today; nullopt if unreadable.
std::optional<long long> IndexValue(std::string_view indexPage);
// The hint keywords of rows 1 .. 100; nullopt without the hints table.
std::optional<std::vector<std::string>> HintKeywords(std::string_view hintsPage);
}  // namespace reading
