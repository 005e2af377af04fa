#pragma once

#include <array>

#include <QString>

#include "library/KeywordSelect.h"

// The library window's texts that users read.

inline const QString kLibraryWindowTitle = QStringLiteral("词库");
// The first entry of the runs, and of the engine choice: no restriction.
inline const QString kAllText = QStringLiteral("全部");
// A run: its start, seed, engines, then how many keywords it listed, filtered and skipped.
inline const QString kRunLineText = QStringLiteral("%1  %2  %3  列出 %4 / 过滤 %5 / 跳过 %6");

// The keyword table's header, in the order of KeywordColumn.
inline const std::array<QString, kKeywordColumnCount> kKeywordColumnNames = {
    QStringLiteral("关键字"), QStringLiteral("百度指数"), QStringLiteral("百度收录量"),
    QStringLiteral("竞争度"), QStringLiteral("引擎"),     QStringLiteral("层级"),
    QStringLiteral("次数"),   QStringLiteral("首次发现"), QStringLiteral("最近更新"),
    QStringLiteral("来源")};

// The filter bar.
inline const QString kWordsPlaceholder = QStringLiteral("包含的词，-词 表示不含");
inline const QString kIndexRangeText = QStringLiteral("百度指数");
inline const QString kPageRangeText = QStringLiteral("百度收录量");
inline const QString kRangeToText = QStringLiteral("至");
inline const QString kNoBoundPlaceholder = QStringLiteral("不限");
inline const QString kEngineChoiceText = QStringLiteral("引擎");
inline const QString kShowUnlistedText = QStringLiteral("显示过滤和跳过的关键字");

inline const QString kExportCsvText = QStringLiteral("导出CSV");
inline const QString kExportExcelText = QStringLiteral("导出Excel");
inline const QString kDeleteRunsText = QStringLiteral("删除运行");
// The name an export proposes, before its suffix.
inline const QString kExportFileName = QStringLiteral("词库");

inline const QString kMessageCaption = QStringLiteral("提示：");
// %1: how many runs are chosen.
inline const QString kConfirmDeleteRunsText =
    QStringLiteral("删除选中的 %1 次运行和它们的记录吗？其他运行找到的关键字不受影响。");
// %1: the file, %2: the system's reason.
inline const QString kCannotSaveText = QStringLiteral("无法保存文件 %1：%2");
