#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "practice-site/FailurePlan.h"
#include "practice-site/PracticeGraph.h"
#include "practice-site/PracticeSite.h"

// The decoded keyword when the target asks for the site's page, that is when it starts with
// the site's prefix; the keyword is everything after it.
std::optional<std::string> KeywordOfTarget(PracticeSite site, std::string_view target);

struct RoutedAnswer
{
    AnswerFate fate = AnswerFate::Serve;
    int status = 200;  // 200, 302, 404 or 500; meaningless when silent
    std::string body;  // GBK page
    std::string location;  // where a 302 sends the client
};

// What the site answers to one request: a GET of its page gets the page unless the failure plan
// says otherwise (which counts the request for the plan's first-answer failures); anything else
// gets a 404.
RoutedAnswer RouteRequest(const PracticeGraph &graph, const FailurePlan &plan, PracticeSite site,
                          std::string_view method, std::string_view target);

// What a site that has started to refuse us answers to any request: the search and hints sites
// send the client to an https verification address on another host, the index site shows a
// login page in place of its data. `host` is the request's Host header.
RoutedAnswer BlockedAnswer(PracticeSite kind, std::string_view host, std::string_view target);
