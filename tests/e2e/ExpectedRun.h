#pragma once

#include <string>
#include <vector>

#include "crawl/Engine.h"
#include "practice-site/PracticeGraph.h"

// What a whole run against the practice site must list and which requests it makes, worked out
// from the site's graph rather than by crawling.
struct ExpectedRun
{
    struct Request
    {
        enum class Site
        {
            Baidu,
            Index,
            Sogou
        } site;
        std::string target;
    };

    std::string seedLine;  // " @ <seed>的百度指数是：<value>"
    std::vector<std::string> baiduResults;  // " > ", " >> ", " >>> " lines in list order
    std::vector<std::string> sogouResults;
    // Keywords found but not listed (the filter's, and level 3's index of 1 or below): each
    // still has a record.
    int baiduUnlisted = 0;
    int sogouUnlisted = 0;
    std::vector<Request> requests;  // in the order the workers make them, Baidu first
};

// `seed` is the typed keyword as GBK bytes; the filter is either on (drop index <= 300) or off.
ExpectedRun ExpectRun(const PracticeGraph &graph, const std::string &seed, int depth,
                      bool lowIndexFilter);

// How the run behind a saved list ended: at its end-time line, or stopped on the way, which
// leaves no end-time line and the lines listed until then.
enum class ListEnd
{
    Whole,
    Stopped
};

// What is wrong with the bytes of an engine's saved list after that run, as Save writes it
// (waiting line, start-time line, for Baidu the seed line, the result lines, end-time line,
// each ended by CR LF); empty when nothing is.
std::string SavedListFault(const std::string &bytes, Engine engine, const ExpectedRun &expected,
                           ListEnd end = ListEnd::Whole);
