#include "BatchMode.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "batch/BatchRun.h"
#include "batch/SeedList.h"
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

}  // namespace

int RunBatch(const BatchOptions &options, QTextStream &err)
{
    QByteArray bytes;
    QString reason;
    if (!ReadSeedFile(options.seedsFile, bytes, reason)) {
        err << "vornix: " << options.seedsFile << ": " << reason << '\n';
        return kUnusableInputStatus;
    }
    std::vector<Seed> seeds = ReadSeeds(bytes);
    if (seeds.empty()) {
        err << "vornix: " << options.seedsFile << ": no seeds in the file\n";
        return kUnusableInputStatus;
    }
    Sites sites;
    try {
        sites = SitesFromEnvironment();
    } catch (const SiteConfigError &error) {
        err << "vornix: " << error.what() << '\n';
        return kUnusableInputStatus;
    }
    if (!QDir().mkpath(options.outDir)) {
        err << "vornix: " << options.outDir << ": the folder cannot be made\n";
        return kUnusableInputStatus;
    }
    BatchRun run(options, std::move(seeds), std::move(sites), err);
    if (!run.Begin())
        return kBatchFailedStatus;
    return QCoreApplication::exec();
}
