#pragma once

#include <QString>

// The library's texts that users read.

// "词库无法写入：", followed by the reason; the library then drops further work.
inline const QString kLibraryCannotWrite = QStringLiteral("词库无法写入：");

// The reasons after kLibraryCannotWrite that are the library's own.
inline const QString kLibraryFolderMissing = QStringLiteral("无法建立文件夹 %1");
inline const QString kLibraryFromNewerVersion = QStringLiteral("词库由较新版本的程序建立");
// A server's library that other programs are reading cannot be brought up to this version yet.
inline const QString kLibraryUpgradeWaits =
    QStringLiteral("其他电脑正在读取词库，暂不能升级到本版本，请关闭其他电脑上的词库窗口后再试");
// A server's tables that need bringing up to this version (%1), which only their owner (%2) may.
inline const QString kLibraryUpgradeByOwner = QStringLiteral(
    "词库的表需要升级到第 %1 版，只有表的所有者 %2 可以升级：请 %2 先用本版本的程序打开一次词库");
inline const QString kLibraryCannotMoveAside =
    QStringLiteral("词库文件已损坏或不是本程序的词库，且无法改名为 %1");

// A damaged or foreign file was renamed to %1 and a new library started in its place.
inline const QString kLibraryMovedAside =
    QStringLiteral("词库文件已损坏或不是本程序的词库，已改名为 %1，并新建了词库");

// The server's user %1 lacks privileges on the library's tables (%2: "runs INSERT, UPDATE; ...").
inline const QString kLibraryMissingRights =
    QStringLiteral("词库服务器的用户 %1 没有所需的权限（缺少 %2）");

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
// Another secret (%1 the parameter's name, sslpassword): refused as a password is.
inline const QString kLibraryAddressWithSecret =
    QStringLiteral("词库地址中含有口令参数 %1，未连接；口令不写入地址，"
                   "请写入 libpq 的服务文件（~/.pg_service.conf，用环境变量 PGSERVICE 选用）");
// A parameter (%1 its name: host, port, user, dbname, passfile, service, ...) that would connect
// elsewhere than the address shows.
inline const QString kLibraryAddressOverridden =
    QStringLiteral("词库地址中的参数 %1 会改变地址所指的服务器、用户或数据库，未连接；"
                   "主机、端口、用户和数据库只写在地址本身：postgresql://用户名@主机:端口/数据库");
inline const QString kLibraryAddressUnreadable =
    QStringLiteral("词库地址无法识别，应为 postgresql://用户名@主机:端口/数据库，"
                   "可带 ?sslmode=require 等连接参数");
// Qt's PostgreSQL driver is not installed.
inline const QString kLibraryServerDriverMissing = QStringLiteral(
    "缺少 Qt 的 PostgreSQL 驱动，无法连接词库服务器（Debian 软件包 libqt6sql6-psql）");
// The server at %1 (the address) could not be reached or refused the connection (%2 why).
inline const QString kLibraryServerUnreachable = QStringLiteral("无法连接词库服务器 %1：%2");
// Copying the runs of one library into another (同步). The library to copy from is only read:
// one that is not there (%1 its path) is not made.
inline const QString kLibraryCopyFromMissing = QStringLiteral("词库文件 %1 不存在");
// The library at %1 holds no library tables.
inline const QString kLibraryCopyNoLibrary = QStringLiteral("%1 中没有词库");
// The library at %1 was made by an older version and is only read here, not brought up to date.
inline const QString kLibraryCopyFromOlder =
    QStringLiteral("词库 %1 由较旧版本的程序建立，请先用本程序打开它一次再复制");

// The library server could not be reached when the writer started (%1 why, %2 the local file's
// path): the run is kept in the local file instead.
inline const QString kLibraryServerFallback =
    QStringLiteral("词库服务器无法连接（%1），本次运行保存在本机词库 %2 中；"
                   "服务器恢复后请用“同步”或 vornix --library-copy 把它复制到服务器");
// The server's library could not be brought up to this version (%1 why, %2 the local file's
// path): the run is kept in the local file instead.
inline const QString kLibraryServerUpgradeFallback =
    QStringLiteral("词库服务器上的词库暂不能升级（%1），本次运行保存在本机词库 %2 中；"
                   "之后请用“同步”或 vornix --library-copy 把它复制到服务器");
// The server's library refuses this program's writing (%1 "词库无法写入：" and why: the user's
// rights, the tables' owner at an upgrade, a newer library, a constraint; %2 the local file's
// path): the runs are kept in the local file instead.
inline const QString kLibraryServerRefusedFallback = QStringLiteral(
    "%1；此后的运行和记录保存在本机词库 %2 中；词库可以写入后（有了权限，或换用新版本的程序），"
    "请用“同步”或 vornix --library-copy 把它们复制到服务器");
// The server went away during the run (%1 why, %2 the local file's path): the rest of the run,
// begun again there, is kept in the local file.
inline const QString kLibraryServerLostFallback =
    QStringLiteral("与词库服务器的连接中断（%1），本次运行此后的记录保存在本机词库 %2 中；"
                   "服务器恢复后请用“同步”或 vornix --library-copy 把它复制到服务器");
