#pragma once

#include <array>

#include <QString>

#include "library/KeywordSelect.h"

// Texts of the library window that users read.

inline const QString kLibraryWindowTitle = QStringLiteral("词库");
// Heads the list of runs; chooses all of them.
inline const QString kAllRunsText = QStringLiteral("全部");
inline const QString kShowUnlistedText = QStringLiteral("显示过滤和跳过的关键字");
inline const QString kFilterHint = QStringLiteral("包含的词，-不含的词，以空格分开");
// A run in the list: start time, seed, engines, then how many keywords it listed, filtered and
// skipped.
inline const QString kRunLineText = QStringLiteral("%1  %2  %3  列出 %4 · 过滤 %5 · 跳过 %6");

// The keyword table's column heads, in KeywordColumn order.
inline const std::array<QString, kKeywordColumnCount> kKeywordColumnHeads{
    QStringLiteral("关键字"), QStringLiteral("百度指数"), QStringLiteral("百度收录量"),
    QStringLiteral("竞争度"), QStringLiteral("引擎"),     QStringLiteral("层级"),
    QStringLiteral("次数"),   QStringLiteral("首次发现"), QStringLiteral("最近更新"),
    QStringLiteral("来源"),
};
