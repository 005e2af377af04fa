#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

#include "crawl/ResultRecord.h"

// The results as a spreadsheet reads them: UTF-8 with a byte-order mark (so that a double-click
// opens Chinese text correctly), CR LF line ends, cells quoted as RFC 4180 says. One row per
// record, listed or not, in crawl order: 引擎,层级,关键字,百度指数,百度收录量,来源,状态. Text cells
// that a spreadsheet would take for a formula get a leading apostrophe; number cells are written as
// they are.

inline constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

// "" for a listed keyword, "低指数已过滤", or "查询失败：" and the cause.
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
