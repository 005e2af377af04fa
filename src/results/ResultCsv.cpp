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

CsvCell Number(std::optional<std::int32_t> value)
{
    return {value ? QString::number(*value) : QString(), true};
}

// The index value is unknown where the failure came before or in its lookup.
std::optional<std::int32_t> KnownIndex(const ResultRecord &record)
{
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

// The columns 竞争度 and 时间 came in a later version than the rest.
std::string HeaderLine(const QStringList &leadingColumns, bool addedColumns)
{
    std::vector<CsvCell> cells;
    for (const char16_t *name : {u"引擎", u"层级", u"关键字", u"百度指数", u"百度收录量", u"来源"})
        cells.push_back({QString::fromUtf16(name)});
    if (addedColumns) {
        for (const char16_t *name : {u"竞争度", u"时间"})
            cells.push_back({QString::fromUtf16(name)});
    }
    cells.push_back({QString::fromUtf16(u"状态")});
    return RecordLine(leadingColumns, cells);
}

// Where a row that begins at `start` ends and where its last cell begins.
struct RowSpan
{
    std::size_t end;  // its CR LF
    std::size_t lastComma;  // the comma before its last cell; npos for a row of one cell
};

// The row that begins at `start`; nullopt for a row cut short. A row ends at the first CR LF
// outside quotes, and its cells at commas outside quotes: a quoted cell may hold both.
std::optional<RowSpan> RowAt(std::string_view csv, std::size_t start)
{
    bool quoted = false;
    RowSpan row{start, std::string_view::npos};
    while (row.end + 1 < csv.size() && (quoted || csv.substr(row.end, 2) != "\r\n")) {
        if (csv[row.end] == '"')
            quoted = !quoted;
        else if (!quoted && csv[row.end] == ',')
            row.lastComma = row.end;
        ++row.end;
    }
    if (row.end + 1 >= csv.size())
        return std::nullopt;
    return row;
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
    return HeaderLine(leadingColumns, true);
}

std::string PreviousResultCsvHeader(const QStringList &leadingColumns)
{
    return HeaderLine(leadingColumns, false);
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

std::optional<std::size_t> KeptCsvLength(std::string_view csv, std::string_view header,
                                         const QStringList &kept)
{
    if (!csv.starts_with(header))
        return std::nullopt;
    std::vector<std::string> leads;
    for (const QString &text : kept) {
        // The cell as a line of its own writes it, then the comma that follows it in a row.
        std::string lead = CsvLine({{text}});
        lead.resize(lead.size() - 2);
        leads.push_back(lead + ',');
    }
    std::size_t length = header.size();
    while (length < csv.size()) {
        const std::optional<RowSpan> span = RowAt(csv, length);
        if (!span)
            break;
        const std::string_view row = csv.substr(length, span->end - length);
        if (std::none_of(leads.begin(), leads.end(),
                         [row](const std::string &lead) { return row.starts_with(lead); }))
            break;
        length = span->end + 2;
    }
    return length;
}

std::string InCurrentLayout(std::string_view csv, std::string_view previousHeader,
                            std::string_view header)
{
    std::string converted(header);
    std::size_t start = previousHeader.size();
    while (start < csv.size()) {
        const std::optional<RowSpan> row = RowAt(csv, start);
        if (!row)
            break;
        const std::size_t last = row->lastComma == std::string_view::npos ? start : row->lastComma;
        converted.append(csv.substr(start, last - start));
        converted.append(",,");
        converted.append(csv.substr(last, row->end + 2 - last));
        start = row->end + 2;
    }
    return converted;
}
