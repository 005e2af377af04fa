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

// The seeds of a seed file, one per line (CR LF, CR or LF ends one): UTF-8 with or without a
// byte-order mark, or GBK when the bytes are not valid UTF-8. Each line is trimmed of spaces and
// tabs, ideographic ones included; blank lines and repeats are left out before numbering.
std::vector<Seed> ReadSeeds(const QByteArray &bytes);
