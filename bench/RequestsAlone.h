#pragma once

#include <vector>

#include "e2e/ExpectedRun.h"
#include "web/Sites.h"

// How long the given requests take made back to back by a minimal client, one connection per
// request as the program makes them, and nothing else; the addresses are looked up before the
// clock starts.
double RequestsAloneSeconds(const std::vector<ExpectedRun::Request> &requests, const Sites &sites);

// The same, made by the program's own client: the requests' cost without the crawl's threads and
// hand-overs around them.
double ProgramClientSeconds(const std::vector<ExpectedRun::Request> &requests, const Sites &sites);
