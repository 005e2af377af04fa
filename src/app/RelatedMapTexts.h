/*
 * Holds the Chinese texts of the map window: its title, buttons, legends and status lines. The two
 * legends repeat in HTML the colours that the view paints its nodes with, so the two places must
 * change together.
 */
#pragma once

#include <QString>

// The related-search map's texts that users read.

inline const QString kMapButtonText = QStringLiteral("关系图");
// Names the run: its start and seed.
inline const QString kMapTitleText = QStringLiteral("关系图 - %1");
inline const QString kColouringText = QStringLiteral("着色：");
inline const QString kColourByIntentText = QStringLiteral("按意图");
inline const QString kColourByEngineText = QStringLiteral("按引擎");
// The order and colours follow the bits in IntentColour: #1f77b4 here is its first entry, 0x1f,
// 0x77, 0xb4, and the grey stands for no intent.
inline const QString kIntentLegendText = QStringLiteral(
    "<span style='color:#1f77b4'>●</span> 问题 <span style='color:#ff7f0e'>●</span> 比较 "
    "<span style='color:#2ca02c'>●</span> 交易 <span style='color:#9467bd'>●</span> 导航 "
    "<span style='color:#999999'>●</span> 无");
// Matches EngineColour, with brown for a keyword that both engines gave.
inline const QString kEngineLegendText = QStringLiteral(
    "<span style='color:#1f77b4'>●</span> 百度 <span style='color:#d62728'>●</span> 搜狗 "
    "<span style='color:#8c564b'>●</span> 百度+搜狗");
inline const QString kZoomInText = QStringLiteral("放大 (+)");
inline const QString kZoomOutText = QStringLiteral("缩小 (-)");
inline const QString kWholeMapText = QStringLiteral("全图");
inline const QString kExportPngText = QStringLiteral("导出PNG");
inline const QString kExportSvgText = QStringLiteral("导出SVG");
inline const QString kMapFileName = QStringLiteral("关系图");
// The placeholder takes the number of nodes in the map.
inline const QString kMapSummaryText =
    QStringLiteral("%1 个关键字。滚轮或 +/- 缩放，拖动平移；点击关键字在词库表中选中它。");
inline const QString kMapKeywordChosenText = QStringLiteral("已在词库表中选中“%1”");
// The placeholder is split over two adjacent literals, which join into a whole %1.
inline const QString kMapKeywordNotShownText =
    QStringLiteral("“%"
                   "1”不在词库表现在显示的关键字中：表中是另选的运行，或它在筛选之外，或它是被过滤"
                   "、查询失败的关键字");
inline const QString kMapChooseOneRunText = QStringLiteral("请只选择一次抓取运行");
