#include "RunTally.h"

#include <algorithm>

#include <QStringList>

#include "crawl/Engines.h"
#include "crawl/RunTexts.h"
#include "web/FailureText.h"

namespace {

QString NameOf(Engine engine)
{
    return QString::fromUtf8(EntryOf(engine).name);
}

QString BlockText(const FailureCause &cause)
{
    switch (cause.kind) {
    case FailureKind::RedirectedAway:
        return kSentAwayText;
    case FailureKind::UnexpectedPage:
        return kLoginPageText;
    default:
        return QString::fromStdString(FailureReason(cause));
    }
}

}  // namespace

void RunTally::Add(Engine engine, const ResultRecord &record)
{
    EngineTally &tally = m_engines[IndexOf(engine)];
    // The seed line is counted as no keyword found, but a refusal it met is one all the same.
    if (record.IsResult())
        Count(tally, record);
    if (!record.cause)
        return;
    if (IsBlocked(*record.cause) && !tally.block)
        tally.block = record.cause;
    if (record.cause->kind == FailureKind::BadSetting)
        tally.badSetting = record.cause;
}

void RunTally::Count(EngineTally &tally, const ResultRecord &record)
{
    switch (record.status) {
    case RecordStatus::Listed:
        ++tally.listed;
        break;
    case RecordStatus::Filtered:
        ++tally.filtered;
        break;
    case RecordStatus::Skipped:
        ++tally.skipped;
        ++tally.skippedBy[record.cause ? FailureText(*record.cause)
                                       : kSkippedStatusText.toStdString()];
        break;
    }
}

void RunTally::SetFailed(Engine engine, std::optional<FailureCause> cause)
{
    EngineTally &tally = m_engines[IndexOf(engine)];
    tally.failed = true;
    tally.failure = std::move(cause);
    if (tally.failure && IsBlocked(*tally.failure) && !tally.block)
        tally.block = tally.failure;
}

QString TallyCounts(Engine engine, const EngineTally &tally)
{
    return kTallyCountsText.arg(NameOf(engine))
        .arg(tally.listed)
        .arg(tally.filtered)
        .arg(tally.skipped)
        .arg(tally.requests);
}

QString TallyNotice(Engine engine, const EngineTally &tally)
{
    if (tally.block)
        return kBlockedText.arg(NameOf(engine), BlockText(*tally.block));
    if (tally.failed && tally.failure)
        return kRunErrorWhyText.arg(NameOf(engine),
                                    QString::fromStdString(FailureText(*tally.failure)));
    if (tally.failed)
        return kRunErrorText.arg(NameOf(engine));
    if (tally.badSetting)
        return tally.badSetting->detail == kDepthSetting ? kBadDepthText : kBadIntervalText;
    if (tally.skipped > 0) {
        const auto most =
            std::max_element(tally.skippedBy.begin(), tally.skippedBy.end(),
                             [](const auto &a, const auto &b) { return a.second < b.second; });
        return kSkippedNoticeText.arg(tally.skipped).arg(QString::fromStdString(most->first));
    }
    return {};
}

QString TallyFailures(const EngineTally &tally)
{
    QStringList lines;
    for (const auto &[text, count] : tally.skippedBy)
        lines.append(kFailureCountText.arg(QString::fromStdString(text)).arg(count));
    return lines.join(QLatin1Char('\n'));
}
