#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "practice-site/PracticeGraph.h"

// The three pages of the practice site as GBK bytes, built from the graph. Each carries the
// markers a reader of the real sites looks for and little else.

// Baidu's result page: the count sentence (left out when the count is 0) and, when the keyword
// has related keywords, the related-searches block with one link per keyword.
std::string SearchPage(const PracticeGraph &graph, std::string_view keyword);
// Baidu Index's page: today's row (unless the graph says there is none), then older rows.
std::string IndexPage(const PracticeGraph &graph, std::string_view keyword);
// Sogou's hints page: the hints table (left out when there are no hints), then the search box.
std::string HintsPage(const PracticeGraph &graph, std::string_view keyword);
// Baidu Index's login page, which it shows a client it no longer trusts: no data table at all.
std::string LoginPage();
// The body of every 404 answer.
std::string NotFoundPage();
// The body of every 500 answer.
std::string ServerErrorPage();

// A page count the way Baidu writes it: "约" and thousands commas from 1000 on, the bare
// digits below.
std::string FormatPageCount(std::int32_t count);
