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

// A file that is no SQLite database at all (%1 its path) is refused and left as it is.
inline const QString kLibraryNotADatabase =
    QStringLiteral("%1 不是词库文件（不是SQLite数据库），未作任何改动");

// The file would not take the write-ahead journal (%1 the journal mode it kept): the window and
// a batch then wait for each other while either writes.
inline const QString kLibraryWithoutWal =
    QStringLiteral("词库无法使用预写日志（日志模式为 %1），与其他程序同时写入时需要等待");

// While another program holds the library's write lock; the records wait in memory.
inline const QString kLibraryBusy = QStringLiteral("词库正被其他程序占用，记录稍后写入");

// The library was busy so long that %1 records waited in memory: later ones are not kept.
inline const QString kLibraryRecordsLost =
    QStringLiteral("词库被其他程序占用太久，等待写入的记录已达 %1 条，此后找到的关键字未存入词库");
// "词库无法读取：", followed by the reason: a read of the library window failed.
inline const QString kLibraryCannotRead = QStringLiteral("词库无法读取：%1");

// A re-check of saved keywords as it goes: done of all, then how the sites answered.
inline const QString kRefreshProgressText =
    QStringLiteral("已查 %1 / %2 · 更新 %3 · 失败 %4 · 被拒绝 %5");

// Reasons after kLibraryCannotWrite for a library address (postgresql://...): one with a
// password in it is refused whole, and the reason never repeats it.
inline const QString kLibraryAddressWithPassword =
    QStringLiteral("词库地址中含有密码，未连接；请把密码写入 ~/.pgpass 或环境变量 PGPASSWORD，"
                   "地址中只写用户名，例如 postgresql://用户名@主机/数据库");
inline const QString kLibraryAddressUnreadable =
    QStringLiteral("词库地址无法识别，应为 postgresql://用户名@主机:端口/数据库，"
                   "可带 ?sslmode=require 等连接参数");
// Qt's PostgreSQL driver is not installed.
inline const QString kLibraryServerDriverMissing = QStringLiteral(
    "缺少 Qt 的 PostgreSQL 驱动，无法连接词库服务器（Debian 软件包 libqt6sql6-psql）");
// The server at %1 (the address) could not be reached or refused the connection (%2 why).
inline const QString kLibraryServerUnreachable = QStringLiteral("无法连接词库服务器 %1：%2");
