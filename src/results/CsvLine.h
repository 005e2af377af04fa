#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

// The rules every CSV file of the program follows, so that a spreadsheet opens it as written:
// UTF-8 with a byte-order mark (so that a double-click opens Chinese text correctly), CR LF line
// ends, cells quoted as RFC 4180 says. Text cells that a spreadsheet would take for a formula get
// a leading apostrophe; number cells are written as they are.

inline constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

struct CsvCell
{
    QString text;
    bool isNumber = false;
};

// The cells as one line, CR LF included.
std::string CsvLine(const std::vector<CsvCell> &cells);
