#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

// The program keeps all text as code page 936 bytes; these are the only crossings to and from
// the window's Unicode strings.

// nullopt when the text holds a character that code page 936 cannot represent.
std::optional<std::string> ToGbk(const QString &text);

// As ToGbk, with every character that code page 936 cannot represent written as "?".
std::string ToGbkReplacing(const QString &text);

// Bytes that are not valid GBK show as replacement characters.
QString FromGbk(std::string_view bytes);
