#pragma once

#include <QString>

// The texts a batch prints, in one place.

// "seed 2 of 5: 手机"
inline const QString kSeedLabelText = QStringLiteral("seed %1 of %2: %3");
// The end of a seed's line once its files are written: "12 lines found, 850 ms" and the counts;
// a seed that a stop cut short says so first.
inline const QString kSeedEndText = QStringLiteral("%1 lines found, %2%3");
inline const QString kSeedStoppedEndText = QStringLiteral("stopped, %1 lines found, %2%3");
// An engine's counts in a seed's line and its progress, by the name --engines takes:
// "baidu: 12 listed, 5 filtered, 3 failed, 48 requests".
inline const QString kEngineCountsText =
    QStringLiteral("%1: %2 listed, %3 filtered, %4 failed, %5 requests");
// While a seed runs, on a terminal, short enough for a terminal's width with both engines:
// "seed 2 of 5: 3200 ms, 45 requests; baidu 12 listed, 1 failed; sogou 30 listed, 0 failed".
inline const QString kProgressText = QStringLiteral("seed %1 of %2: %3, %4 requests; %5");
inline const QString kProgressEngineText = QStringLiteral("%1 %2 listed, %3 failed");
// Added to the seed's line when some of its files could not be written.
inline const QString kNotWrittenText = QStringLiteral("; not written: %1");
// One file that could not be written: its path and the system's reason.
inline const QString kFileFailureText = QStringLiteral("%1: %2");
inline const QString kPauseText =
    QStringLiteral("seed %1 was blocked; waiting %2 s before the next seed");
inline const QString kBlockedStopText =
    QStringLiteral("seeds %1 to %2 were all blocked; stopping here: %3");
// How the user goes on where the batch ended: its first seed not finished, or for a retry of
// failed runs, the runs it did not retry.
inline const QString kResumeText = QStringLiteral("resume with --from %1");
inline const QString kRetryAgainText = QStringLiteral("run --retry-failed again for the rest");
// Ctrl+C or SIGTERM ended the batch; then how to go on, or that nothing was left.
inline const QString kBatchStoppedText = QStringLiteral("stopped: %1");
inline const QString kStoppedAfterAllText =
    QStringLiteral("stopped after the last seed had run; nothing is left to resume");
// --limit ended the batch with seeds left.
inline const QString kLimitReachedText = QStringLiteral("--limit %1 reached: %2");
// --retry-failed when no run of the library has failed records without a completed retry.
inline const QString kNothingToRetryText = QStringLiteral("no failed runs to retry");
inline const QString kNoSeedsText = QStringLiteral("no seeds in the file");
inline const QString kSeedNotGbkText =
    QStringLiteral("holds a character that GBK cannot represent; skipped");
inline const QString kControlCharacterText =
    QStringLiteral("line %1 holds a control character (NUL or another below space), which no "
                   "keyword has; nothing was run");
inline const QString kNoSuchSeedText = QStringLiteral("--from %1: the file has %2 seeds");
// A folder that holds an earlier batch's files: which, and where that batch resumes.
inline const QString kEarlierBatchText =
    QStringLiteral("holds an earlier batch's results (%1); resume it with --from %2 or "
                   "replace them with --overwrite");
inline const QString kEndedBatchText =
    QStringLiteral("holds the results of an earlier batch whose every seed ended (%1); replace "
                   "them with --overwrite or choose another --out");
inline const QString kRetryIntoBatchText =
    QStringLiteral("holds an earlier batch's results (%1); replace them with --overwrite or "
                   "choose another --out");
inline const QString kNotABatchCsvText = QStringLiteral("not the CSV of a batch, cannot resume it");
inline const QString kFolderNotMadeText = QStringLiteral("the folder cannot be made");
// The CSV's leading column.
inline const QString kSeedColumnText = QStringLiteral("种子");

// A re-check of saved keywords: "keyword 3 of 20: 手机壳: index 1234, pages 5678", or why it
// failed.
inline const QString kRefreshKeywordText = QStringLiteral("keyword %1 of %2: %3: %4");
inline const QString kRefreshValuesText = QStringLiteral("index %1, pages %2");
// In place of a value that the page did not show (an index page without today's row).
inline const QString kNotMeasuredText = QStringLiteral("none");
inline const QString kRefreshSummaryText =
    QStringLiteral("%1 keywords re-checked, %2; measured %3, failed %4, refused %5");
// After the summary when the values did not all reach the library asked for.
inline const QString kNotInLibraryText =
    QStringLiteral("; not stored in the library asked for (see above)");
inline const QString kNoKeywordsToRefreshText = QStringLiteral("no saved keywords to re-check");

// --library-copy, once it ends: runs copied, records copied, runs the library copied to had
// already, runs still running in the library copied from.
inline const QString kLibraryCopyText =
    QStringLiteral("runs copied: %1, records copied: %2; runs there already: %3; runs still "
                   "running, left for later: %4");
