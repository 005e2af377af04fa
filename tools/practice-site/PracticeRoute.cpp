/*
 * Decides what a request is answered with, without doing any network work itself. RouteRequest
 * extracts the keyword, asks the failure plan for the request's fate and only then builds a page,
 * while BlockedAnswer gives the refusal used once a site blocks.
 */
#include "PracticeRoute.h"

#include "practice-site/PracticePages.h"
#include "practice-site/QueryKeyword.h"

std::optional<std::string> KeywordOfTarget(PracticeSite site, std::string_view target)
{
    const std::string_view prefix = TargetPrefix(site);
    if (!target.starts_with(prefix))
        return std::nullopt;
    return DecodeQueryKeyword(target.substr(prefix.size()));
}

RoutedAnswer RouteRequest(const PracticeGraph &graph, const FailurePlan &plan, PracticeSite site,
                          std::string_view method, std::string_view target)
{
    const std::optional<std::string> keyword =
        method == "GET" ? KeywordOfTarget(site, target) : std::nullopt;
    // Returning before the plan is consulted keeps other methods and foreign paths from counting
    // as a keyword's first request.
    if (!keyword)
        return {AnswerFate::NotFound, 404, NotFoundPage(), {}};

    // Ask once per request: the call also counts it, so a second call would use up a first-request
    // failure early.
    switch (plan.FateOfRequest(site, *keyword)) {
    case AnswerFate::NotFound:
        return {AnswerFate::NotFound, 404, NotFoundPage(), {}};
    case AnswerFate::ServerError:
        return {AnswerFate::ServerError, 500, ServerErrorPage(), {}};
    case AnswerFate::Silent:
        return {AnswerFate::Silent, 0, {}, {}};
    case AnswerFate::Serve:
        break;
    }
    switch (site) {
    case PracticeSite::Baidu:
        return {AnswerFate::Serve, 200, SearchPage(graph, *keyword), {}};
    case PracticeSite::Index:
        return {AnswerFate::Serve, 200, IndexPage(graph, *keyword), {}};
    case PracticeSite::Sogou:
        return {AnswerFate::Serve, 200, HintsPage(graph, *keyword), {}};
    }
    return {AnswerFate::NotFound, 404, NotFoundPage(), {}};
}

RoutedAnswer BlockedAnswer(PracticeSite kind, std::string_view host, std::string_view target)
{
    if (kind == PracticeSite::Index)
        return {AnswerFate::Serve, 403, LoginPage(), {}};
    // Cuts off the port: "localhost:8080" becomes "localhost". Without a colon rfind gives npos
    // and the whole host is kept; an empty result falls back to the loopback address below.
    const std::string_view name = host.substr(0, host.rfind(':'));
    return {AnswerFate::Serve,
            302,
            {},
            "https://verify." + std::string(name.empty() ? "127.0.0.1" : name) +
                "/check?from=" + EncodeQueryKeyword(target)};
}
