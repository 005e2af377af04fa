#include "TallyText.h"

#include <algorithm>
#include <vector>

#include <QStringList>

#include "crawl/Engines.h"
#include "crawl/RunTexts.h"
#include "web/FailureText.h"

namespace {

QString NameOf(Engine engine)
{
    return QString::fromUtf8(EntryOf(engine).name);
}

QString NameOf(SearchSite site)
{
    switch (site) {
    case SearchSite::BaiduIndex:
        return kBaiduIndexSiteText;
    case SearchSite::Sogou:
        return kSogouSiteText;
    case SearchSite::BaiduSearch:
        break;
    }
    return kBaiduSearchSiteText;
}

// The site a cause names, with its host.
QString SiteOf(const FailureCause &cause)
{
    // Needs a cause that names a site: both callers test for one first.
    return kSiteWithHostText.arg(NameOf(*cause.site), QString::fromStdString(cause.siteHost));
}

// The site a cause names; the engine where it names none.
QString WhoFailed(const FailureCause &cause, Engine engine)
{
    return cause.site ? SiteOf(cause) : NameOf(engine);
}

QString BlockText(const FailureCause &cause)
{
    if (cause.kind == FailureKind::RedirectedAway)
        return kSentAwayText;
    return QString::fromStdString(FailureReason(cause));
}

// One kind of failure as the tooltip and the notice name it, by its sample; in a narrow line, its
// site without the host.
QString GroupText(const FailureCount &group, bool withHost = true)
{
    if (!group.sample)
        return kSkippedStatusText;
    const QString words = QString::fromStdString(FailureText(*group.sample));
    if (!group.sample->site)
        return words;
    return kSiteFailureText.arg(withHost ? SiteOf(*group.sample) : NameOf(*group.sample->site),
                                words);
}

// The site a refusal names; the engine where it names none.
QString RefusingSite(const EngineTally &tally, Engine engine)
{
    if (tally.stopped)
        return NameOf(*tally.stopped);
    return tally.block->site ? NameOf(*tally.block->site) : NameOf(engine);
}

// The groups, most keywords first.
std::vector<const FailureCount *> ByCount(const EngineTally &tally)
{
    // The pointers lead into the tally's own map, so they hold only while that tally lives and is
    // not changed.
    std::vector<const FailureCount *> groups;
    for (const auto &[group, count] : tally.skippedBy)
        groups.push_back(&count);
    // A stable sort keeps groups of equal count in the map's key order, so the list does not
    // shuffle between two looks at the same tally.
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const FailureCount *a, const FailureCount *b) { return a->count > b->count; });
    return groups;
}

}  // namespace

QString TallyCounts(Engine engine, const EngineTally &tally)
{
    return kTallyCountsText.arg(NameOf(engine), QString::number(tally.listed),
                                QString::number(tally.filtered), QString::number(tally.skipped),
                                QString::number(tally.requests));
}

QString TallyNotice(Engine engine, const EngineTally &tally)
{
    // A tally can hold a stopped site and a block at once; the stopped site is told first, as the
    // stronger news.
    if (tally.stopped)
        return kStoppedAskingText.arg(NameOf(*tally.stopped));
    if (tally.block)
        return kBlockedText.arg(WhoFailed(*tally.block, engine), BlockText(*tally.block));
    if (tally.failed && tally.failure)
        return kRunErrorWhyText.arg(NameOf(engine),
                                    QString::fromStdString(FailureText(*tally.failure)));
    if (tally.failed)
        return kRunErrorText.arg(NameOf(engine));
    if (tally.badSetting)
        return tally.badSetting->detail == kDepthSetting ? kBadDepthText : kBadIntervalText;
    // The front group exists here, because RunTally raises `skipped` and fills a group in the same
    // step. The number is the total, the words are the largest group's: groups of 4 and 1 give 5
    // with the first one's text.
    if (tally.skipped > 0)
        return kSkippedNoticeText.arg(QString::number(tally.skipped),
                                      GroupText(*ByCount(tally).front()));
    return {};
}

QString TallyShortNotice(Engine engine, const EngineTally &tally)
{
    if (tally.block && !tally.stopped)
        return kBlockedShortText.arg(RefusingSite(tally, engine));
    return TallyNotice(engine, tally);
}

QString TallyFailures(const EngineTally &tally)
{
    QStringList lines;
    for (const FailureCount *group : ByCount(tally))
        lines.append(kFailureCountText.arg(GroupText(*group), QString::number(group->count)));
    if (tally.noData.count > 0)
        lines.append(
            kFailureCountText.arg(GroupText(tally.noData), QString::number(tally.noData.count)));
    return lines.join(QLatin1Char('\n'));
}

QStringList TallyCountsForms(Engine engine, const EngineTally &tally)
{
    const QString name = NameOf(engine);
    const QString listed = QString::number(tally.listed);
    const QString filtered = QString::number(tally.filtered);
    const QString skipped = QString::number(tally.skipped);
    return {TallyCounts(engine, tally),
            kTallyCountsCompactText.arg(name, listed, filtered, skipped,
                                        QString::number(tally.requests)),
            kTallyCountsBriefText.arg(name, listed, filtered, skipped)};
}

QStringList TallyNoticeForms(Engine engine, const EngineTally &tally)
{
    QStringList forms{TallyShortNotice(engine, tally)};
    if (tally.stopped)
        forms << kStoppedAskingBriefText.arg(NameOf(*tally.stopped));
    else if (tally.block)
        forms << kBlockedBriefText.arg(RefusingSite(tally, engine));
    else if (!tally.failed && !tally.badSetting && tally.skipped > 0) {
        const FailureCount &most = *ByCount(tally).front();
        const QString count = QString::number(tally.skipped);
        forms << kSkippedNoticeText.arg(count, GroupText(most, false))
              << kSkippedBriefText.arg(count, GroupText(most, false));
    }
    forms.removeAll(QString());
    forms.removeDuplicates();
    return forms;
}

QString RefusingSites(const RunTally &tally)
{
    QStringList sites;
    for (const EngineEntry &entry : AllEngines()) {
        const EngineTally &of = tally.Of(entry.engine);
        if (of.stopped || of.block)
            sites << RefusingSite(of, entry.engine);
    }
    sites.removeDuplicates();
    return sites.join(kSiteListSeparator);
}
