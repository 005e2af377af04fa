#pragma once

#include <string>

#include <QString>

// The texts of a run that users read, as GBK bytes for the lists and as QString for messages.

// "请稍候，百度数据读取中......" and "请稍候，搜狗数据读取中......": each worker's first line.
inline const std::string kBaiduWaitingLine =
    "\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xb0\xd9\xb6\xc8\xca\xfd\xbe\xdd\xb6\xc1\xc8\xa1\xd6\xd0"
    "......";
inline const std::string kSogouWaitingLine =
    "\xc7\xeb\xc9\xd4\xba\xf2\xa3\xac\xcb\xd1\xb9\xb7\xca\xfd\xbe\xdd\xb6\xc1\xc8\xa1\xd6\xd0"
    "......";

// "开始时间：" and "结束时间：", followed by the time text.
inline const std::string kStartTimePrefix = "\xbf\xaa\xca\xbc\xca\xb1\xbc\xe4\xa3\xba";
inline const std::string kEndTimePrefix = "\xbd\xe1\xca\xf8\xca\xb1\xbc\xe4\xa3\xba";

// "的百度指数是：", between the seed and its index value in the Baidu seed line.
inline const std::string kSeedIndexText =
    "\xb5\xc4\xb0\xd9\xb6\xc8\xd6\xb8\xca\xfd\xca\xc7\xa3\xba";

// "出现错误": the line a worker's list ends with when its run fails.
inline const std::string kErrorLine = "\xb3\xf6\xcf\xd6\xb4\xed\xce\xf3";

// Why a keyword cannot be searched for.
inline const QString kNotGbkText = QStringLiteral("查询关键字含有无法用GBK表示的字符");

// The status bar and a batch's seed line: counts, then what went wrong.
inline const QString kTallyCountsText = QStringLiteral("%1：列出 %2 · 过滤 %3 · 失败 %4 · 请求 %5");
// The site that refused, with its host, then how: "百度指数（index.baidu.com）拒绝了请求（…）…".
inline const QString kBlockedText = QStringLiteral("%1拒绝了请求（%2），请加大间隔后再试");
// The same in the status bar's width: the site's name alone; its host and how are in the tooltip.
inline const QString kBlockedShortText = QStringLiteral("%1拒绝了请求，请加大间隔后再试");
// A site that refused three times in a row and was asked nothing more in the run.
inline const QString kStoppedAskingText =
    QStringLiteral("%1连续拒绝，已停止向它请求，请过一段时间再试");
// The three sites by name, and a site with its host.
inline const QString kBaiduSearchSiteText = QStringLiteral("百度搜索");
inline const QString kBaiduIndexSiteText = QStringLiteral("百度指数");
inline const QString kSogouSiteText = QStringLiteral("搜狗");
inline const QString kSiteWithHostText = QStringLiteral("%1（%2）");
// A kind of failure on a site, for the tooltip: "百度指数（index.baidu.com）超时".
inline const QString kSiteFailureText = QStringLiteral("%1%2");
// How a refusal looked, briefly; the address it led to is in the records and the tooltip.
inline const QString kSentAwayText = QStringLiteral("跳转到验证页面");
inline const QString kRunErrorText = QStringLiteral("%1出现错误");
inline const QString kRunErrorWhyText = QStringLiteral("%1出现错误：%2");
inline const QString kBadIntervalText = QStringLiteral("间隔不是整数，关键字都查询失败");
inline const QString kBadDepthText = QStringLiteral("深度不是整数，不再向下查询");
inline const QString kFailureCountText = QStringLiteral("%1：%2");
inline const QString kSkippedNoticeText = QStringLiteral("%1个关键字查询失败，多为：%2");

// A record's status as exports show it; a listed keyword's is empty, or the cause of the
// stand-in its line shows.
inline const QString kFilteredStatusText = QStringLiteral("低指数已过滤");
inline const QString kFilteredWhyStatusText = QStringLiteral("低指数已过滤：%1");
inline const QString kSkippedStatusText = QStringLiteral("查询失败");
inline const QString kSkippedWhyStatusText = QStringLiteral("查询失败：%1");

// Shorter words for the status bar when the whole line does not fit its width.
inline const QString kTallyCountsCompactText = QStringLiteral("%1：列出%2 过滤%3 失败%4 请求%5");
inline const QString kTallyCountsBriefText = QStringLiteral("%1：列出%2 过滤%3 失败%4");
inline const QString kBlockedBriefText = QStringLiteral("%1拒绝了请求");
inline const QString kStoppedAskingBriefText = QStringLiteral("%1连续拒绝，已停止向它请求");
inline const QString kSkippedBriefText = QStringLiteral("%1个查询失败，多为%2");
// Sites named together: "百度指数、搜狗".
inline const QString kSiteListSeparator = QStringLiteral("、");
