#include "LibraryFile.h"

#include <atomic>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include "library/LibraryConnection.h"
#include "library/LibraryLocation.h"
#include "library/LibrarySchema.h"
#include "library/LibraryTexts.h"
#include "library/ServerLibrary.h"
#include "library/SqliteAggregates.h"

namespace {

enum class FileState
{
    Ready,
    Unreadable,  // damaged, or not a library of ours: to be moved aside
    Failed,
};

struct FileCheck
{
    FileState state;
    QString reason;
    std::optional<QString> notice = std::nullopt;  // usable, but not as it should be
    bool busy = false;  // failed only for another connection's lock
};

// SQLite's primary result codes, whether or not the driver asked for extended ones.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

int ResultCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

// While another program sets up the same file, the first statements on it may fail with "database
// is locked" at once, without the connection's busy wait; they are tried again for a while.
bool ExecWaiting(QSqlQuery &query, const QString &statement)
{
    constexpr qint64 kWaitMs = 5000;
    QElapsedTimer waited;
    waited.start();
    while (!query.exec(statement)) {
        if (!LockedByAnother(query.lastError()) || waited.elapsed() > kWaitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

FileCheck Failure(const QSqlError &error)
{
    const int code = ResultCode(error);
    const bool unreadable = code == kSqliteCorrupt || code == kSqliteNotADatabase;
    return {unreadable ? FileState::Unreadable : FileState::Failed, error.text(), std::nullopt,
            LockedByAnother(error)};
}

// Whether the file is a library of ours, and of which version; reads only, so that a file that
// is not ours is moved aside as it was.
FileCheck Inspect(QSqlDatabase &db, int &version)
{
    // One statement, so that both come from one state of the file even while another program
    // makes the tables.
    QSqlQuery query(db);
    if (!ExecWaiting(query,
                     QStringLiteral(
                         "SELECT user_version, (SELECT group_concat(name, ' ') FROM sqlite_master "
                         "WHERE type = 'table') FROM pragma_user_version")) ||
        !query.next())
        return Failure(query.lastError());
    version = query.value(0).toInt();
    const QStringList tables =
        query.value(1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);

    if (version > kLibraryVersion)
        return {FileState::Failed, kLibraryFromNewerVersion};
    const bool ours = version == 0
        ? tables.isEmpty()
        : tables.contains(QStringLiteral("runs")) && tables.contains(QStringLiteral("records"));
    return {ours ? FileState::Ready : FileState::Unreadable, {}};
}

FileCheck PrepareTables(QSqlDatabase &db)
{
    int version = 0;
    const FileCheck check = Inspect(db, version);
    if (check.state != FileState::Ready)
        return check;
    const QSqlError error = MigrateLibrary(db, version);
    return error.isValid() ? Failure(error) : check;
}

// Whether every page of the file reads as SQLite expects.
FileCheck CheckPages(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!ExecWaiting(query, QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return Failure(query.lastError());
    const QString answer = query.value(0).toString();
    if (answer == QStringLiteral("ok"))
        return {FileState::Ready, {}};
    return {FileState::Unreadable, answer};
}

FileCheck OpenAndPrepare(const QString &connection, const LibraryLocation &file,
                         const QString &options, LibraryCheck pages)
{
    QSqlDatabase db = LibraryConnection(connection, file, options);
    if (!db.open())
        return Failure(db.lastError());
    if (const std::optional<QSqlError> error = AddSqliteAggregates(db))
        return Failure(*error);

    int version = 0;
    if (const FileCheck check = Inspect(db, version); check.state != FileState::Ready)
        return check;
    if (pages == LibraryCheck::Pages) {
        if (const FileCheck check = CheckPages(db); check.state != FileState::Ready)
            return check;
    }
    QSqlQuery query(db);
    // WAL: the window and a batch write at once, and readers read while they do. A file that
    // keeps another mode (some network file systems) still works, with longer waits.
    if (!ExecWaiting(query, QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return Failure(query.lastError());
    std::optional<QString> notice;
    if (const QString mode = query.value(0).toString(); mode != QStringLiteral("wal"))
        notice = kLibraryWithoutWal.arg(mode);
    query.finish();
    // A commit is on the disk when it returns, power loss included; commits come a few times a
    // second at most, where this costs nothing measurable.
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return Failure(query.lastError());
    // Another program may be making or upgrading the tables now: decide again under the write
    // lock.
    if (!ExecWaiting(query, QStringLiteral("BEGIN IMMEDIATE")))
        return Failure(query.lastError());
    const FileCheck check = PrepareTables(db);
    if (check.state != FileState::Ready) {
        query.exec(QStringLiteral("ROLLBACK"));
        return check;
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return Failure(query.lastError());
    return {check.state, check.reason, notice};
}

QString AsideName(const QString &path)
{
    const QString base = path + QStringLiteral(".corrupt-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) && n < 100; ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// The file with its journal files, renamed whole; false when the file itself stays.
bool MoveAside(const QString &path, const QString &aside)
{
    if (!QFile::rename(path, aside))
        return false;
    for (const QString &journal : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + journal))
            QFile::rename(path + journal, aside + journal);
    }
    return true;
}

LibraryOpening OpenOnServer(const QString &connection, const LibraryLocation &server)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return {false, CannotWriteLibrary(kLibraryServerDriverMissing)};
    QSqlDatabase db = LibraryConnection(connection, server);
    if (!db.open()) {
        return {false,
                CannotWriteLibrary(kLibraryServerUnreachable.arg(
                    server.Display(), db.lastError().text().simplified()))};
    }
    if (std::optional<QString> problem = PrepareServerLibrary(db)) {
        db.close();
        return {false, std::move(problem)};
    }
    return {true, std::nullopt};
}

// Why the file at `path` may not be used as a library without opening it: it exists, holds bytes
// and does not start as an SQLite database does ("词库无法写入：..."); nothing when it may.
std::optional<QString> ForeignLibraryFile(const QString &path)
{
    // An empty file becomes a database when opened.
    if (const QFileInfo file(path); !file.exists() || file.size() == 0)
        return std::nullopt;
    // Asked of SQLite, not read through a descriptor of our own: closing that would drop every
    // lock this program holds on the file, and a program closing the library then would delete
    // its write-ahead log under this program's open connections, with what they write next.
    static std::atomic<int> checks{0};
    const QString name = QStringLiteral("vornix-file-check-%1").arg(++checks);
    bool foreign = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // One that cannot be read, or is busy, is for the opening to say so.
        if (db.open()) {
            QSqlQuery query(db);
            foreign = !query.exec(QStringLiteral("PRAGMA schema_version")) &&
                ResultCode(query.lastError()) == kSqliteNotADatabase;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!foreign)
        return std::nullopt;
    return CannotWriteLibrary(kLibraryNotADatabase.arg(QDir::toNativeSeparators(path)));
}

}  // namespace

LibraryOpening OpenLibrary(const QString &connection, const QString &library,
                           const QString &options, LibraryCheck pages)
{
    const LocationReading reading = ReadLibraryLocation(library);
    if (!reading.location)
        return {false, CannotWriteLibrary(*reading.problem)};
    if (reading.location->kind == LibraryLocation::Kind::Server)
        return OpenOnServer(connection, *reading.location);
    const LibraryLocation &file = *reading.location;
    const QString &path = file.path;
    if (auto foreign = ForeignLibraryFile(path))
        return {false, foreign};
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return {false,
                CannotWriteLibrary(kLibraryFolderMissing.arg(QDir::toNativeSeparators(folder)))};

    FileCheck check = OpenAndPrepare(connection, file, options, pages);
    std::optional<QString> movedAside;
    if (check.state == FileState::Unreadable) {
        QSqlDatabase::database(connection, false).close();
        const QString aside = AsideName(path);
        if (!MoveAside(path, aside)) {
            return {
                false,
                CannotWriteLibrary(kLibraryCannotMoveAside.arg(QDir::toNativeSeparators(aside)))};
        }
        movedAside = kLibraryMovedAside.arg(QDir::toNativeSeparators(aside));
        check = OpenAndPrepare(connection, file, options, pages);
    }
    if (check.state != FileState::Ready)
        return {false, CannotWriteLibrary(check.reason), check.busy};
    return {true, movedAside ? movedAside : check.notice};
}

std::optional<QString> UnusableLibrary(const QString &library)
{
    const LocationReading reading = ReadLibraryLocation(library);
    if (!reading.location)
        return CannotWriteLibrary(*reading.problem);
    if (reading.location->kind == LibraryLocation::Kind::File)
        return ForeignLibraryFile(reading.location->path);
    return std::nullopt;
}

bool LockedByAnother(const QSqlError &error)
{
    // PostgreSQL's codes (SQLSTATE) have five characters, SQLite's numbers fewer digits. A
    // serialization failure or a deadlock rolled the transaction back only for another's, and it
    // goes through when tried again.
    const QString state = error.nativeErrorCode();
    if (state.size() == 5)
        return state == QStringLiteral("40001") || state == QStringLiteral("40P01");
    const int code = ResultCode(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

QString CannotWriteLibrary(const QString &reason)
{
    return kLibraryCannotWrite + reason;
}
