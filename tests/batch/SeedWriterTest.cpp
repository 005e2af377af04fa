/*
 * Runs SeedWriter with a CSV sink in memory and real list files in a temporary folder, then checks
 * which bytes and files remain and what failure is reported for each seed. The sink appends to a
 * string owned by the test, so the CSV can be read once the writer is gone. Each writer lives in
 * an inner block and the expectations follow it, because the queue is sure to be written only when
 * the destructor has returned.
 */
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "batch/SeedWriter.h"

namespace {

// The CSV as bytes in memory that accept only up to a limit, as a full disk would: the bytes
// up to it arrive, then the write fails.
class FullDiskSink : public AppendSink
{
public:
    FullDiskSink(std::string &bytes, std::size_t limit)
        : m_bytes(bytes)
        , m_limit(limit)
    {
    }

    qint64 Size() const override { return qint64(m_bytes.size()); }
    bool Append(std::string_view bytes, QString &reason) override
    {
        // Sizes are unsigned: without the comparison, a string already past the limit would wrap
        // round to a huge room.
        const std::size_t room = m_limit > m_bytes.size() ? m_limit - m_bytes.size() : 0;
        m_bytes += bytes.substr(0, room);
        if (bytes.size() <= room)
            return true;
        reason = QStringLiteral("No space left on device");
        return false;
    }
    bool CutBack(qint64 size, QString &) override
    {
        // Expects a size no larger than the present one; resize would otherwise pad the CSV with
        // NULs.
        m_bytes.resize(std::size_t(size));
        return true;
    }
    bool Sync(QString &) override { return true; }

private:
    std::string &m_bytes;
    std::size_t m_limit;
};

TEST(SeedWriter, ASeedsRowsGoOutWholeOrNotAtAllAndTheNextSeedTriesAgain)
{
    QTemporaryDir dir;
    std::string csv = "header\r\n";
    std::map<int, QString> failures;
    std::mutex mutex;
    {
        SeedWriter writer(std::make_unique<FullDiskSink>(csv, 20),
                          QStringLiteral("out/results.csv"), [&](int seed, const QString &failure) {
                              const std::lock_guard lock(mutex);
                              failures[seed] = failure;
                          });
        // The header's 8 bytes and this row's 5 make 13 of 20. Seed 2 then gets 7 bytes in before
        // it fails and must be cut back to 13, which leaves room for seed 3's 5.
        writer.Write({1, {{dir.filePath(QStringLiteral("001_a.txt")), "one"}}, "1,a\r\n"});
        // Past the limit in its second row: nothing of it may stay.
        writer.Write(
            {2, {{dir.filePath(QStringLiteral("002_a.txt")), "two"}}, "2,a\r\n2,bbbbbbbbbbb\r\n"});
        writer.Write({3, {{dir.filePath(QStringLiteral("003_a.txt")), "three"}}, "3,a\r\n"});
        // The destructor writes what is queued before it returns.
    }
    EXPECT_EQ(csv, "header\r\n1,a\r\n3,a\r\n");
    // Checked before the lookups below, as operator[] would add a missing seed with an empty text,
    // which reads as success.
    EXPECT_EQ(failures.size(), 3U);
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(failures[2], QStringLiteral("out/results.csv: No space left on device"));
    EXPECT_TRUE(failures[3].isEmpty()) << failures[3].toStdString();
    // The lists do not depend on the CSV.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(SeedWriter, AListThatCannotBeWrittenIsNamedAndTheRowsStillGoOut)
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so no list can be created below it.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::string csv;
    QString failure;
    {
        SeedWriter writer(std::make_unique<FullDiskSink>(csv, 100), QStringLiteral("r.csv"),
                          [&](int, const QString &text) { failure = text; });
        writer.Write({1,
                      {{dir.filePath(QStringLiteral("001_a.txt")), "a"},
                       {notAFolder + QStringLiteral("/001_b.txt"), "b"}},
                      "1,a\r\n"});
    }
    // Only the start is compared, since the reason after the path is not fixed here.
    EXPECT_TRUE(failure.startsWith(notAFolder + QStringLiteral("/001_b.txt: ")))
        << failure.toStdString();
    // The first list could be written, yet it may not stay: a seed's lists are kept together or
    // not at all.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("001_a.txt"))));
    EXPECT_EQ(csv, "1,a\r\n");
}

}  // namespace
