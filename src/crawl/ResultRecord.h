#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "crawl/Engine.h"

// The keywords that led to a keyword, seed first.
using Origin = std::vector<std::string>;

// The data behind a listed keyword, kept beside its display line so that nothing has to read
// the line back. Keywords are GBK bytes.
struct ResultRecord
{
    Engine engine = Engine::Baidu;
    int level = 0;  // 0 for the seed line, then 1 to 3
    std::string keyword;  // as cut from the page; the seed as typed
    std::string query;  // the form its lookups used
    std::int32_t indexValue = 0;
    std::optional<std::int32_t> pageCount;  // none for the seed line
    Origin origin;

    bool IsResult() const { return level > 0; }
};

// The origin as the user reads it, joined by " > ": "手机 > 手机壳 > 手机壳定制".
QString OriginText(const ResultRecord &record);

// What a double-click puts into the keyword box: the keyword with each "%20" as a space.
std::string KeywordForBox(const ResultRecord &record);
