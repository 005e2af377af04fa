#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "results/FileAppendSink.h"
#include "results/ResultFile.h"

#ifdef Q_OS_UNIX
#include "app/FileSizeLimit.h"
#endif

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ReplaceFiles, ReplacesEveryFile)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString second = dir.filePath(QStringLiteral("b.txt"));
    WriteAll(first, "an older and longer file\r\n");
    QString failed;
    QString reason;
    ASSERT_TRUE(ReplaceFiles({{first, "one\r\n"}, {second, ""}}, failed, reason))
        << reason.toStdString();
    EXPECT_EQ(ReadAll(first), QByteArray("one\r\n"));
    EXPECT_EQ(ReadAll(second), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The second file's folder is a regular file, which no one, root included, can write into:
// the first file is written by then and must not replace its old one.
TEST(ReplaceFiles, FailedSecondWriteLeavesBothOldFilesAsTheyWere)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    const QString second = notAFolder + QStringLiteral("/b.txt");
    WriteAll(first, "old a");
    WriteAll(notAFolder, "old plain");
    QString failed;
    QString reason;
    EXPECT_FALSE(ReplaceFiles({{first, "new a"}, {second, "new b"}}, failed, reason));
    EXPECT_EQ(failed, second);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NE(reason, QStringLiteral("Unknown error"));
    EXPECT_EQ(ReadAll(first), QByteArray("old a"));
    EXPECT_EQ(ReadAll(notAFolder), QByteArray("old plain"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("plain")}));
}

#ifdef Q_OS_UNIX
// The real file at a size limit, which makes a write fail for root too, as a full disk would:
// the bytes that got in before the failure are cut off again, and the reason is the system's.
TEST(FileAppendSink, AWriteCutShortIsCutBackAndNamedBySystem)
{
    QTemporaryDir dir;
    FileAppendSink csv(dir.filePath(QStringLiteral("r.csv")));
    QString reason;
    ASSERT_TRUE(csv.Open(true, reason)) << reason.toStdString();
    ASSERT_TRUE(AppendWhole(csv, "header\r\n", reason)) << reason.toStdString();
    {
        ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(AppendWhole(csv, std::string(100, 'x'), reason));
    }
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(AppendWhole(csv, "row\r\n", reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(csv.Path()), QByteArray("header\r\nrow\r\n"));
}
#endif

}  // namespace
