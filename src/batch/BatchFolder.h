#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "batch/SeedList.h"
#include "results/FileAppendSink.h"

struct EngineEntry;

// The output folder of a batch: the files an earlier batch left there, and the CSV.

// The names of the files of an earlier batch in the folder: exactly those a batch writes,
// NNN_baidu_result.txt, NNN_sogou_result.txt and results.csv, never a user's look-alike such as
// 2023_sales_result.txt.
QStringList EarlierBatchFiles(const QString &dir);

// The name of a seed's list of an engine: 001_baidu_result.txt.
QString SeedListName(int seed, const EngineEntry &entry);

// The first of `seeds` whose lists the folder lacks, or holds as a stopped or cut-off run left
// them: where an earlier batch of these seeds resumes. None when every seed's lists ended.
std::optional<int> FirstUnfinishedSeed(const QString &dir, const std::vector<Seed> &seeds);

// Removes the named files of the folder; false with the first that would not go and why.
bool RemoveFiles(const QString &dir, const QStringList &names, QString &reason);

// results.csv of the folder, open for the seeds' rows. Started afresh with its header, synced,
// unless `kept` names seeds to resume after: then an existing file keeps its header and those
// seeds' rows and loses the rest. Null with the reason when it cannot be opened or is not the
// CSV of a batch.
std::unique_ptr<FileAppendSink> OpenResultsCsv(const QString &dir, bool resume,
                                               const QStringList &kept, QString &reason);
