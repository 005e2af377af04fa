#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

struct Seed
{
    int number;  // from 1, in file order
    QString text;
    std::optional<std::string> gbk;  // nullopt when GBK cannot represent the text
};

// The seeds read from a file, and what was left out of it.
struct SeedRead
{
    std::vector<Seed> seeds;
    int repeats = 0;  // lines that repeated an earlier seed
    int blanks = 0;  // lines empty once trimmed
    // The first line (from 1) that holds a control character; then the file gives no seeds.
    std::optional<int> controlLine;
};

// The seeds of a seed file, one per line (CR LF, CR or LF ends one), each line read as UTF-8
// when it is valid UTF-8 and as GBK otherwise; a byte-order mark at the start is dropped. Each
// line is trimmed of spaces and tabs, ideographic ones included; blank lines and repeats are
// left out before numbering. A file with a control character (NUL, or another below space but
// tab) in a line is refused: no seeds, and the line's number.
SeedRead ReadSeedLines(const QByteArray &bytes);

// The seeds of a CSV file's first column, one per record, read as ReadSeedLines reads lines:
// a quoted field may hold commas, doubled quotes and line breaks (read as spaces).
SeedRead ReadSeedCsv(const QByteArray &bytes);
