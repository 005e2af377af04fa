#include "BatchMode.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "batch/BatchFolder.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "batch/SeedList.h"
#include "crawl/GbkText.h"
#include "library/FailedRuns.h"
#include "library/LibraryFile.h"
#include "library/LibraryPath.h"
#include "library/LibraryView.h"
#include "web/Sites.h"

namespace {

constexpr int kUnusableInputStatus = 2;

bool ReadSeedFile(const QString &path, QByteArray &bytes, QString &reason)
{
    QFile file(path);
    const bool opened = path == QStringLiteral("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : file.open(QIODevice::ReadOnly);
    if (!opened) {
        reason = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// The texts of the seeds a resumed batch has done already.
QStringList SeedsBefore(const std::vector<Seed> &seeds, int from)
{
    QStringList texts;
    for (const Seed &seed : seeds) {
        if (seed.number < from)
            texts.append(seed.text);
    }
    return texts;
}

// The seeds' run in the output folder, with the sites from the environment: the part that a
// batch of seeds and a retry of failed runs share.
int RunInFolder(const BatchOptions &options, std::vector<Seed> seeds, QTextStream &err,
                std::vector<FailedRun> retries = {})
{
    Sites sites;
    try {
        sites = SitesFromEnvironment();
    } catch (const SiteConfigError &error) {
        err << "vornix: " << error.what() << '\n';
        return kUnusableInputStatus;
    }
    const int from = options.from.value_or(1);
    const bool resume = options.from.has_value();
    QString reason;
    const QStringList earlier = EarlierBatchFiles(options.outDir);
    if (!earlier.isEmpty() && !resume && !options.overwrite) {
        const QString files = earlier.join(QStringLiteral(", "));
        const std::optional<int> unfinished =
            retries.empty() ? FirstUnfinishedSeed(options.outDir, seeds) : std::nullopt;
        err << "vornix: " << options.outDir << ": "
            << (!retries.empty() ? kRetryIntoBatchText.arg(files)
                    : unfinished ? kEarlierBatchText.arg(files, QString::number(*unfinished))
                                 : kEndedBatchText.arg(files))
            << '\n';
        return kUnusableInputStatus;
    }
    if (!QDir().mkpath(options.outDir)) {
        err << "vornix: " << options.outDir << ": " << kFolderNotMadeText << '\n';
        return kUnusableInputStatus;
    }
    if (options.overwrite && !RemoveFiles(options.outDir, earlier, reason)) {
        err << "vornix: " << reason << '\n';
        return kUnusableInputStatus;
    }
    std::unique_ptr<FileAppendSink> csv =
        OpenResultsCsv(options.outDir, resume, SeedsBefore(seeds, from), reason);
    if (!csv) {
        err << "vornix: " << reason << '\n';
        return kUnusableInputStatus;
    }
    const QString csvPath = csv->Path();
    BatchRun run(options, std::move(seeds), std::move(sites), std::move(csv), csvPath, err,
                 std::move(retries));
    run.Begin();
    return QCoreApplication::exec();
}

}  // namespace

int RunBatch(const BatchOptions &options, QTextStream &err)
{
    if (options.retryFailed)
        return RetryFailedRuns(options, err);
    QByteArray bytes;
    QString reason;
    if (!ReadSeedFile(options.seedsFile, bytes, reason)) {
        err << "vornix: " << options.seedsFile << ": " << reason << '\n';
        return kUnusableInputStatus;
    }
    SeedRead read = ReadSeedLines(bytes);
    if (read.controlLine) {
        err << "vornix: " << options.seedsFile << ": "
            << kControlCharacterText.arg(QString::number(*read.controlLine)) << '\n';
        return kUnusableInputStatus;
    }
    std::vector<Seed> seeds = std::move(read.seeds);
    if (seeds.empty()) {
        err << "vornix: " << options.seedsFile << ": " << kNoSeedsText << '\n';
        return kUnusableInputStatus;
    }
    const int from = options.from.value_or(1);
    if (from > int(seeds.size())) {
        err << "vornix: " << options.seedsFile << ": "
            << kNoSuchSeedText.arg(QString::number(from), QString::number(seeds.size())) << '\n';
        return kUnusableInputStatus;
    }
    // A file that is no library is neither written nor moved aside, and an address with a
    // password is not used: the batch does not start.
    if (options.keepInLibrary) {
        const QString library = options.library.isEmpty() ? LibraryPath() : options.library;
        if (const auto refusal = UnusableLibrary(library)) {
            err << "vornix: " << *refusal << '\n';
            return kUnusableInputStatus;
        }
    }
    return RunInFolder(options, std::move(seeds), err);
}

int RetryFailedRuns(const BatchOptions &options, QTextStream &err)
{
    const QString library = options.library.isEmpty() ? LibraryPath() : options.library;
    if (const auto refusal = UnusableLibrary(library)) {
        err << "vornix: " << *refusal << '\n';
        return kUnusableInputStatus;
    }
    std::vector<FailedRun> retries;
    std::vector<Seed> seeds;
    {
        const LibraryView view(library);
        std::optional<QString> problem;
        for (const RunId id : RunsToRetry(view, &problem)) {
            std::optional<FailedRun> failed;
            if (!problem)
                failed = FailedRunOf(view, id, &problem);
            if (failed && !failed->plan.Empty()) {
                seeds.push_back(
                    {int(seeds.size()) + 1, FromGbk(failed->plan.seed), failed->plan.seed});
                retries.push_back(*std::move(failed));
            }
        }
        if (problem) {
            err << "vornix: " << *problem << '\n';
            return kUnusableInputStatus;
        }
    }
    if (retries.empty()) {
        if (!options.quiet)
            err << "vornix: " << kNothingToRetryText << '\n';
        return 0;
    }
    return RunInFolder(options, std::move(seeds), err, std::move(retries));
}
