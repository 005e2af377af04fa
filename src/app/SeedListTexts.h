#pragma once

#include <QString>

// The seed list's texts that users read.

inline const QString kSeedListCaption = QStringLiteral("批量");
inline const QString kSeedListTitle = QStringLiteral("批量查询：种子列表");
inline const QString kSeedListHint =
    QStringLiteral("每行一个种子：可直接粘贴，或导入文本文件（UTF-8或GBK）、CSV文件的第一列");
inline const QString kImportCaption = QStringLiteral("导入…");
inline const QString kImportTitle = QStringLiteral("导入种子");
inline const QString kImportFilter = QStringLiteral("文本或CSV (*.txt *.csv);;所有文件 (*)");
inline const QString kStartCaption = QStringLiteral("开始");
inline const QString kStopCaption = QStringLiteral("停止");
inline const QString kResumeCaption = QStringLiteral("继续");
// "120 个种子，去掉重复 3 行、空行 5 行"
inline const QString kSeedCountText = QStringLiteral("%1 个种子，去掉重复 %2 行、空行 %3 行");
// A file that could not be read: its path and the system's reason.
inline const QString kImportFailedText = QStringLiteral("无法读取文件 %1：%2");
inline const QString kSeedListEmptyText = QStringLiteral("种子列表是空的");
// A line that holds NUL or another control character: its number.
inline const QString kSeedControlText =
    QStringLiteral("第 %1 行含有控制字符（如 NUL），关键字里不能有，请删去后再试");
inline const QString kWindowBusyText = QStringLiteral("主窗口正在查询，请等它结束后再开始");
// "种子 3 / 120：手机"
inline const QString kSeedProgressText = QStringLiteral("种子 %1 / %2：%3");
inline const QString kSeedStoppedText =
    QStringLiteral("已停止于种子 %1 / %2：%3。点“继续”从这个种子重新开始");
// The seed, then the site that refused: "种子 1 / 2：手机 遇到百度指数拒绝，列表已停止。…".
inline const QString kSeedRefusedText =
    QStringLiteral("种子 %1 / %2：%3 遇到%4拒绝，列表已停止。"
                   "请过一段时间或调大间隔后点“继续”，从这个种子重新开始");
// Where no site is known by name.
inline const QString kSomeSiteText = QStringLiteral("网站");
inline const QString kSeedsDoneText = QStringLiteral("%1 个种子全部查询完毕");
// Seeds that hold a character GBK lacks: how many, and the first of them.
inline const QString kSeedsPassedOverText =
    QStringLiteral("%1 个种子含有GBK没有的字符，未查询（如：%2）");
