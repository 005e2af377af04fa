#pragma once

#include <string>

#include <QString>

// Texts of a run that more than one place shows.

// "出现错误": the line a worker's list ends with when its run fails.
inline const std::string kErrorLine = "\xb3\xf6\xcf\xd6\xb4\xed\xce\xf3";

// Why a keyword cannot be searched for.
inline const QString kNotGbkText = QStringLiteral("查询关键字含有无法用GBK表示的字符");
