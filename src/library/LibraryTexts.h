#pragma once

#include <QString>

// The library's texts that users read.

// "词库无法写入：", followed by the reason; the library then drops further work.
inline const QString kLibraryCannotWrite = QStringLiteral("词库无法写入：");

// The reasons after kLibraryCannotWrite that are the library's own.
inline const QString kLibraryFolderMissing = QStringLiteral("无法建立文件夹 %1");
inline const QString kLibraryFromNewerVersion = QStringLiteral("词库由较新版本的程序建立");
inline const QString kLibraryCannotMoveAside =
    QStringLiteral("词库文件已损坏或不是本程序的词库，且无法改名为 %1");

// A damaged or foreign file was renamed to %1 and a new library started in its place.
inline const QString kLibraryMovedAside =
    QStringLiteral("词库文件已损坏或不是本程序的词库，已改名为 %1，并新建了词库");

// "词库无法读取：", followed by the reason: a read of the library window failed.
inline const QString kLibraryCannotRead = QStringLiteral("词库无法读取：%1");
