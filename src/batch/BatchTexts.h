#pragma once

#include <QString>

// The texts a batch prints, in one place.

// "seed 2 of 5: 手机"
inline const QString kSeedLabelText = QStringLiteral("seed %1 of %2: %3");
// The end of a seed's line once its files are written: "12 lines found, 3.4 s" and the counts.
inline const QString kSeedEndText = QStringLiteral("%1 lines found, %2 s%3");
// Added to the seed's line when some of its files could not be written.
inline const QString kNotWrittenText = QStringLiteral("; not written: %1");
// One file that could not be written: its path and the system's reason.
inline const QString kFileFailureText = QStringLiteral("%1: %2");
inline const QString kPauseText =
    QStringLiteral("seed %1 was blocked; waiting %2 s before the next seed");
inline const QString kBlockedStopText =
    QStringLiteral("seeds %1 to %2 were all blocked; stopping here: resume with --from %1");
// --retry-failed when no run of the library has failed records without a completed retry.
inline const QString kNothingToRetryText = QStringLiteral("no failed runs to retry");
inline const QString kNoSeedsText = QStringLiteral("no seeds in the file");
inline const QString kNoSuchSeedText = QStringLiteral("--from %1: the file has %2 seeds");
inline const QString kEarlierBatchText =
    QStringLiteral("holds an earlier batch's results (%1); resume it with --from N or "
                   "replace them with --overwrite");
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
    QStringLiteral("%1 keywords re-checked, %2 s; measured %3, failed %4, refused %5");
// After the summary when the values did not all reach the library asked for.
inline const QString kNotInLibraryText =
    QStringLiteral("; not stored in the library asked for (see above)");
inline const QString kNoKeywordsToRefreshText = QStringLiteral("no saved keywords to re-check");

// --library-copy, once it ends: runs copied, records copied, runs the library copied to had
// already, runs still running in the library copied from.
inline const QString kLibraryCopyText = QStringLiteral(
    "复制了 %1 次运行、%2 条记录；%3 次运行目标词库中已有；%4 次运行尚未结束，未复制");
