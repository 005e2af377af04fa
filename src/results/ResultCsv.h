#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include "crawl/ResultRecord.h"
#include "results/CsvLine.h"

// The results as a spreadsheet reads them, written as CsvLine.h says: one row per record, listed
// or not, in crawl order: 引擎,层级,关键字,百度指数,百度收录量,来源,竞争度,时间,状态 (状态 stays
// last, as readers rely on: columns are added before it).

// "" for a listed keyword, "低指数已过滤", or "查询失败：" and the cause; a listed or filtered
// keyword whose page had no data says so: "无今日数据", "低指数已过滤：无今日数据".
QString StatusText(const ResultRecord &record);

// The header line; `leadingColumns` go before the record's own columns.
std::string ResultCsvHeader(const QStringList &leadingColumns = {});

// One record's line; `leadingCells` are text cells that go before the record's own.
std::string ResultCsvRow(const ResultRecord &record, const QStringList &leadingCells = {});

// A whole file: the byte-order mark, the header and one line per record, in order.
std::string ResultCsv(const std::vector<ResultRecord> &records);

// How much of a CSV written with one leading column to keep: the header and the whole rows
// from the start whose leading cell is one of `kept`, up to the first row that is not. nullopt
// when the file does not start with `header`.
std::optional<std::size_t> KeptCsvLength(std::string_view csv, std::string_view header,
                                         const QStringList &kept);
