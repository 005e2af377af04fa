#include "FailureCause.h"

bool IsBlocked(const FailureCause &cause)
{
    switch (cause.kind) {
    case FailureKind::RedirectedAway:
        return true;
    case FailureKind::HttpStatus:
        return cause.status == 403 || cause.status == 429 || cause.status == 503;
    default:
        return false;
    }
}

bool IsAnswer(const FailureCause &cause)
{
    switch (cause.kind) {
    case FailureKind::HttpStatus:
    case FailureKind::RedirectedAway:
    case FailureKind::UnexpectedPage:
    case FailureKind::NotANumber:
    case FailureKind::TooLarge:
        return true;
    default:
        return false;
    }
}

void NameSite(FailureCause &cause, const Sites &sites, SearchSite site)
{
    cause.site = site;
    cause.siteHost = sites.HostOf(site);
}
