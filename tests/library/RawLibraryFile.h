#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "crawl/GbkText.h"
#include "crawl/ResultRecord.h"
#include "library/LibraryConnection.h"
#include "library/LibraryLocation.h"
#include "library/LibraryWriter.h"
#include "library/RunInfo.h"

// What the library tests share: records and runs to hand the writer, and a connection of the
// test's own to look at a library file or to prepare one.

// The tables of a version-1 library, as the first program to keep one made them.
inline const std::vector<const char *> kVersionOneTables{
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, session TEXT NOT NULL, "
    "started INTEGER NOT NULL, ended INTEGER, seed TEXT NOT NULL, "
    "seed_gbk BLOB NOT NULL, engines INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "interval INTEGER NOT NULL, low_index_filter INTEGER NOT NULL, "
    "mode TEXT NOT NULL, outcome TEXT NOT NULL, listed INTEGER NOT NULL DEFAULT 0, "
    "filtered INTEGER NOT NULL DEFAULT 0, skipped INTEGER NOT NULL DEFAULT 0, "
    "requests INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX runs_started ON runs(started)",
    "CREATE TABLE records(id INTEGER PRIMARY KEY, run INTEGER NOT NULL, "
    "engine INTEGER NOT NULL, level INTEGER NOT NULL, keyword TEXT NOT NULL, "
    "keyword_gbk BLOB NOT NULL, index_value INTEGER, page_count INTEGER, "
    "origin TEXT NOT NULL, status TEXT NOT NULL, cause_kind TEXT, "
    "cause_status INTEGER, cause_address BLOB, cause_detail BLOB, "
    "failed_lookup TEXT, found INTEGER NOT NULL)",
    "CREATE INDEX records_run ON records(run)",
    "CREATE INDEX records_keyword ON records(keyword_gbk, found)",
};

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline std::string Gbk(const char *utf8)
{
    return *ToGbk(QString::fromUtf8(utf8));
}

// With its values read off their pages, unless its status says a lookup failed.
inline ResultRecord Found(Engine engine, int level, const char *keyword, std::int32_t index,
                          std::optional<std::int32_t> pages,
                          RecordStatus status = RecordStatus::Listed)
{
    const bool measured = status != RecordStatus::Skipped;
    return {engine,
            level,
            Gbk(keyword),
            Gbk(keyword),
            index,
            pages,
            {Gbk("手机"), Gbk(keyword)},
            status,
            std::nullopt,
            std::nullopt,
            measured,
            measured && pages.has_value()};
}

inline RunInfo Started(const char *seed, std::vector<Engine> engines = {Engine::Baidu})
{
    RunInfo run;
    run.seed = Gbk(seed);
    run.engines = std::move(engines);
    return run;
}

// A whole run handed to the writer and written, so that the next run's records come later.
inline RunId Kept(LibraryWriter &writer, const RunInfo &info,
                  const std::vector<ResultRecord> &records)
{
    const RunId run = writer.BeginRun(info);
    for (const ResultRecord &record : records)
        writer.AddRecord(run, record);
    writer.EndRun(run, RunOutcome::Completed, {});
    writer.Flush();
    // A write may take less than a millisecond: the clock moves on before the next run begins.
    const qint64 written = QDateTime::currentMSecsSinceEpoch();
    while (QDateTime::currentMSecsSinceEpoch() <= written)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return run;
}

// The test's own connection to the file, or to the server that an address names, to look at it
// or to prepare it.
class RawFile
{
public:
    explicit RawFile(const QString &path, const QString &options = {})
        : m_name(QStringLiteral("raw-") + QString::number(++s_count))
    {
        QSqlDatabase db;
        const LocationReading reading = ReadLibraryLocation(path);
        if (reading.location && reading.location->kind == LibraryLocation::Kind::Server) {
            db = LibraryConnection(m_name, *reading.location);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(path);
            db.setConnectOptions(options);
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~RawFile() { QSqlDatabase::removeDatabase(m_name); }

    QSqlDatabase Database() const { return QSqlDatabase::database(m_name); }

    bool Exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        const bool done = query.exec(sql);
        EXPECT_TRUE(done) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return done;
    }

    // Each row's columns joined by "|", NULL as "-".
    QStringList Rows(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList columns;
            for (int c = 0; c < query.record().count(); ++c) {
                const QVariant value = query.value(c);
                columns << (value.isNull() ? QStringLiteral("-") : value.toString());
            }
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }

private:
    static inline int s_count = 0;
    const QString m_name;
};
