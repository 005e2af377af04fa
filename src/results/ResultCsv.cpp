#include "ResultCsv.h"

#include <algorithm>
#include <optional>

#include <QDateTime>

#include "crawl/Engines.h"
#include "crawl/GbkText.h"
#include "crawl/RunTexts.h"
#include "results/TableCell.h"
#include "web/FailureText.h"

namespace {

// The record's own cells follow the leading text cells.
std::string RecordLine(const QStringList &leading, const std::vector<CsvCell> &cells)
{
    std::vector<CsvCell> line;
    for (const QString &text : leading)
        line.push_back({text});
    line.insert(line.end(), cells.begin(), cells.end());
    return CsvLine(line);
}

// An unknown value becomes an empty cell, not 0, and still counts as a number cell.
CsvCell Number(std::optional<std::int32_t> value)
{
    return {value ? QString::number(*value) : QString(), true};
}

// The index value is unknown where the failure came before or in its lookup.
std::optional<std::int32_t> KnownIndex(const ResultRecord &record)
{
    // A failed page count lookup leaves the index value known, so only that kind of skipped record
    // keeps it.
    if (record.status == RecordStatus::Skipped && record.failedLookup != Lookup::PageCount)
        return std::nullopt;
    return record.indexValue;
}

// Page count ÷ index value, as the library window shows it, where both were read off their pages.
CsvCell Competition(const ResultRecord &record)
{
    if (!record.indexMeasured || !record.pageCountMeasured || !record.pageCount ||
        record.indexValue <= 0)
        return {QString(), true};
    return {TableCellText(ThreeSignificantDigits(double(*record.pageCount) / record.indexValue)),
            true};
}

// Local time to the second: spreadsheets read it as a date and time.
CsvCell SettledTime(const ResultRecord &record)
{
    if (record.settledMs == 0)
        return {QString(), true};
    return {QDateTime::fromMSecsSinceEpoch(record.settledMs)
                .toLocalTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            true};
}

}  // namespace

QString StatusText(const ResultRecord &record)
{
    // A page without its data gave the stand-in that the line shows.
    const bool noData = record.cause && record.cause->kind == FailureKind::UnexpectedPage;
    const QString noDataText =
        noData ? QString::fromStdString(FailureText(*record.cause)) : QString();
    switch (record.status) {
    case RecordStatus::Listed:
        return noDataText;
    case RecordStatus::Filtered:
        return noData ? kFilteredWhyStatusText.arg(noDataText) : kFilteredStatusText;
    case RecordStatus::Skipped:
        break;
    }
    if (!record.cause)
        return kSkippedStatusText;
    return kSkippedWhyStatusText.arg(QString::fromStdString(FailureText(*record.cause)));
}

std::string ResultCsvHeader(const QStringList &leadingColumns)
{
    std::vector<CsvCell> cells;
    for (const char16_t *name : {u"引擎", u"层级", u"关键字", u"百度指数", u"百度收录量", u"来源",
                                 u"竞争度", u"时间", u"状态"})
        cells.push_back({QString::fromUtf16(name)});
    return RecordLine(leadingColumns, cells);
}

std::string ResultCsvRow(const ResultRecord &record, const QStringList &leadingCells)
{
    const std::string_view engine = EntryOf(record.engine).name;
    return RecordLine(leadingCells,
                      {{QString::fromUtf8(engine.data(), qsizetype(engine.size()))},
                       Number(record.level),
                       {FromGbk(record.keyword)},
                       Number(KnownIndex(record)),
                       Number(record.pageCount),
                       {OriginText(record)},
                       Competition(record),
                       SettledTime(record),
                       {StatusText(record)}});
}

std::string ResultCsv(const std::vector<ResultRecord> &records)
{
    std::string csv(kUtf8Bom);
    csv += ResultCsvHeader();
    for (const ResultRecord &record : records)
        csv += ResultCsvRow(record);
    return csv;
}

// `header` is compared byte for byte and its length is counted, so it has to include the
// byte-order mark when the file starts with one. With a header of 10 bytes, a kept row of 8 and
// then a row that is not kept, the result is 18.
std::optional<std::size_t> KeptCsvLength(std::string_view csv, std::string_view header,
                                         const QStringList &kept)
{
    if (!csv.starts_with(header))
        return std::nullopt;
    std::vector<std::string> leads;
    for (const QString &text : kept) {
        // The cell as a line of its own writes it, then the comma that follows it in a row.
        std::string lead = CsvLine({{text}});
        // Takes off the CR LF. The comma added next makes the match cover the whole cell: "ab,"
        // does not match a row that starts with "abc,".
        lead.resize(lead.size() - 2);
        leads.push_back(lead + ',');
    }
    std::size_t length = header.size();
    while (length < csv.size()) {
        // A row ends at the first CR LF outside quotes; a quoted cell may hold line ends.
        bool quoted = false;
        std::size_t end = length;
        while (end + 1 < csv.size() && (quoted || csv.substr(end, 2) != "\r\n")) {
            // Each quote flips the state, so a doubled quote inside a quoted cell flips it twice
            // and leaves it as it was.
            quoted = quoted != (csv[end] == '"');
            ++end;
        }
        if (end + 1 >= csv.size())
            break;  // a row cut short
        const std::string_view row = csv.substr(length, end - length);
        if (std::none_of(leads.begin(), leads.end(),
                         [row](const std::string &lead) { return row.starts_with(lead); }))
            break;
        // Only whole rows are counted, with their CR LF, so the length always falls on a line
        // boundary where new rows can follow.
        length = end + 2;
    }
    return length;
}
