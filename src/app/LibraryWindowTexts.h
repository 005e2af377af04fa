#pragma once

#include <array>

#include <QString>

#include "library/KeywordSelect.h"

// The library window's texts that users read.

inline const QString kLibraryWindowTitle = QStringLiteral("词库");
// The first entry of the runs, and of the engine choice: no restriction.
inline const QString kAllText = QStringLiteral("全部");

// The run table's header, and how a run ended.
inline const std::array<QString, 9> kRunColumnNames = {
    QStringLiteral("时间"), QStringLiteral("种子"), QStringLiteral("引擎"),
    QStringLiteral("结果"), QStringLiteral("列出"), QStringLiteral("过滤"),
    QStringLiteral("失败"), QStringLiteral("类型"), QStringLiteral("制作者")};
// A retry names the run it retried by its start and seed.
inline const QString kRetryOfText = QStringLiteral("重试 %1 %2");
// Retries the chosen run's failed keywords and pages in the main window.
inline const QString kRetryRunText = QStringLiteral("重试失败");
inline const QString kRunningText = QStringLiteral("进行中");
inline const QString kCompletedText = QStringLiteral("完成");
inline const QString kStoppedText = QStringLiteral("已停止");
inline const QString kErrorText = QStringLiteral("出错");
inline const QString kRefusedText = QStringLiteral("被拒绝");
inline const QString kClosedText = QStringLiteral("已关闭");
inline const QString kInterruptedText = QStringLiteral("中断");
// What a run did.
inline const QString kCrawlKindText = QStringLiteral("抓取");
inline const QString kRetryKindText = QStringLiteral("重试");
inline const QString kRefreshKindText = QStringLiteral("更新");

// The keyword table's header, in the order of KeywordColumn.
inline const std::array<QString, kKeywordColumnCount> kKeywordColumnNames = {
    QStringLiteral("关键字"), QStringLiteral("百度指数"), QStringLiteral("百度收录量"),
    QStringLiteral("竞争度"), QStringLiteral("引擎"),     QStringLiteral("层级"),
    QStringLiteral("次数"),   QStringLiteral("首次发现"), QStringLiteral("最近更新"),
    QStringLiteral("来源"),   QStringLiteral("状态")};

// Under the keyword table.
inline const QString kLoadingText = QStringLiteral("正在读取…");
// %1: how many keywords the table shows.
inline const QString kKeywordCountText = QStringLiteral("共 %1 个关键字");
inline const QString kNoKeywordsText = QStringLiteral("没有符合条件的关键字");
// %1: the range's name (百度指数 or 百度收录量).
inline const QString kReversedRangeText = QStringLiteral("%1的下限大于上限，没有关键字能符合");

// The filter bar.
inline const QString kWordsPlaceholder = QStringLiteral("包含的词，-词 表示不含");
inline const QString kIndexRangeText = QStringLiteral("百度指数");
inline const QString kPageRangeText = QStringLiteral("百度收录量");
inline const QString kRangeToText = QStringLiteral("至");
inline const QString kNoBoundPlaceholder = QStringLiteral("不限");
inline const QString kEngineChoiceText = QStringLiteral("引擎");
inline const QString kShowUnlistedText = QStringLiteral("显示过滤和跳过的关键字");

// The trend: %1 the run's start, %2 the index value.
inline const QString kTrendPointText = QStringLiteral("%1  百度指数 %2");

inline const QString kExportCsvText = QStringLiteral("导出CSV");
inline const QString kExportExcelText = QStringLiteral("导出Excel");
inline const QString kDeleteRunsText = QStringLiteral("删除运行");
// The name an export proposes, before its suffix.
inline const QString kExportFileName = QStringLiteral("词库");
// %1: the file being written.
inline const QString kExportingText = QStringLiteral("正在导出 %1…");
inline const QString kCancelText = QStringLiteral("取消");
inline const QString kExportCancelledText = QStringLiteral("导出已取消");

// %1: how many runs are chosen.
inline const QString kConfirmDeleteRunsText =
    QStringLiteral("删除选中的 %1 次运行和它们的记录吗？其他运行找到的关键字不受影响。");
// What needs writing, on a library that does not let this user write (%1 why: the privileges
// missing), said before it starts.
inline const QString kCannotDeleteRunsText =
    QStringLiteral("不能删除运行：%1。请词库的管理员授予权限。");
inline const QString kCannotSyncText =
    QStringLiteral("不能同步到此词库：%1。请词库的管理员授予权限。");
// %2: the local file the re-check's values go to instead.
inline const QString kRefreshElsewhereText = QStringLiteral(
    "此词库不能写入：%1。更新的结果将保存在本机词库 %2 中，而不在此词库。仍要更新吗？");
// %1: the file, %2: the system's reason.
inline const QString kCannotSaveText = QStringLiteral("无法保存文件 %1：%2");

// The re-check of saved keywords.
inline const QString kRefreshText = QStringLiteral("更新指数");
inline const QString kStopRefreshText = QStringLiteral("停止");
// %1: how many keywords would be looked up again.
inline const QString kConfirmRefreshText =
    QStringLiteral("重新查询 %1 个关键字的百度指数和收录量吗？按设定的间隔可能需要较长时间。");
// The progress, then what went wrong.
inline const QString kRefreshNoticeText = QStringLiteral("%1 · %2");

// 同步: copies the runs of another library (the local file by default) into the window's.
inline const QString kSyncText = QStringLiteral("同步");
inline const QString kSyncPrompt =
    QStringLiteral("把哪个词库中的运行复制到当前词库？（词库文件的路径，或 postgresql:// 地址）");
// %1 of %2 runs copied so far.
inline const QString kSyncProgressText = QStringLiteral("正在同步：%1 / %2 次运行");
// Runs copied, records copied, runs already there, runs still running in the other library.
inline const QString kSyncDoneText = QStringLiteral(
    "同步完成：复制了 %1 次运行、%2 条记录；%3 次运行已有；%4 次运行尚未结束，未复制");
inline const QString kSyncFailedText = QStringLiteral("同步未完成");
// Reads the runs and the keywords again: runs that other machines wrote into a shared library.
inline const QString kReloadText = QStringLiteral("刷新");
// Where the library lives, and how to choose another.
inline const QString kChoosePlaceText = QStringLiteral("词库…");
inline const QString kChooseFileText = QStringLiteral("选择词库文件…");
inline const QString kEnterAddressText = QStringLiteral("输入服务器地址…");
inline const QString kLibraryFileFilter = QStringLiteral("词库 (*.sqlite);;所有文件 (*)");
inline const QString kAddressPrompt =
    QStringLiteral("PostgreSQL 服务器上的词库：postgresql://用户@主机:端口/数据库\n"
                   "密码不写在地址中，请放在 ~/.pgpass 或环境变量 PGPASSWORD 中。");
// %1: where the library lives.
inline const QString kPlaceTip =
    QStringLiteral("词库在 %1。另选的词库会被记住，主窗口的下一次运行也写入其中。");
// %1: where the library lives.
inline const QString kPlaceFixedTip =
    QStringLiteral("词库在 %1，由环境变量 VORNIX_LIBRARY 指定，它优先于这里的设置。");
inline const QString kCannotKeepPlaceText = QStringLiteral("无法保存设置，词库未更换。");
// %1: how many runs are chosen, %2: how many of them others made, %3: who made those.
inline const QString kConfirmDeleteOthersRunsText =
    QStringLiteral("删除选中的 %1 次运行和它们的记录吗？其中 %2 次由 %3 制作。"
                   "其他运行找到的关键字不受影响。");
// Between the makers named in the question.
inline const QString kMakerSeparator = QStringLiteral("、");
// A run of a library older than the makers' names.
inline const QString kUnknownMakerText = QStringLiteral("未记录的制作者");
