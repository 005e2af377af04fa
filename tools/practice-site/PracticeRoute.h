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
    int status = 200;  // 200 or 404; meaningless when silent
    std::string body;  // GBK page
};

// What the site answers to one request: a GET of its page gets the page unless the failure plan
// says otherwise; anything else gets a 404.
RoutedAnswer RouteRequest(const PracticeGraph &graph, const FailurePlan &plan, PracticeSite site,
                          std::string_view method, std::string_view target);
