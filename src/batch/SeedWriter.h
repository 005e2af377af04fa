#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "library/QueueThread.h"
#include "results/AppendSink.h"
#include "results/ResultFile.h"

// What one finished seed leaves on disk: its lists and its CSV rows.
struct SeedOutput
{
    int seed = 0;
    std::vector<FileToWrite> files;
    std::string csvRows;
};

// Writes the finished seeds' files and CSV rows, in order, on a thread of its own, so that the
// disk's syncs never hold up the next seed's requests. The lists are replaced all or none, the
// rows are appended whole or not at all; a failure costs that seed only, the next one is written
// as if nothing had happened.
class SeedWriter
{
public:
    // Called on the writer's thread once a seed is written: `failure` is empty when everything
    // arrived, otherwise it names each file that did not and why.
    using Done = std::function<void(int seed, const QString &failure)>;

    SeedWriter(std::unique_ptr<AppendSink> csv, QString csvPath, Done done);
    // Writes whatever is queued, then ends the thread.
    ~SeedWriter() = default;
    SeedWriter(const SeedWriter &) = delete;
    SeedWriter &operator=(const SeedWriter &) = delete;

    void Write(SeedOutput output);

private:
    QString WriteOut(const SeedOutput &output);

    std::unique_ptr<AppendSink> m_csv;
    const QString m_csvPath;
    const Done m_done;
    QueueThread<SeedOutput> m_queue;  // last: its thread starts once everything else is in place
};
