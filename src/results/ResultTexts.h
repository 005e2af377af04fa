#pragma once

#include <QString>

// The texts of written result files that users read.

// Why an .xlsx file was not written: its rows, with the header, pass what a sheet holds (%1).
inline const QString kTooManyRowsForExcelText = QStringLiteral("行数超过Excel工作表的上限（%1行）");
// Why an .xlsx file was not written: the library that writes it could not start one.
inline const QString kCannotStartWorkbookText = QStringLiteral("无法建立Excel工作簿");
