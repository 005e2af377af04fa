/*
 * Checks GetFileVersionText against files made on the spot and against the built program. The
 * helpers assemble version block bytes from known numbers, and fileContents_data places them in
 * filler at chosen offsets with the text wanted for a mode. fileContents writes a row's bytes into
 * the shared temporary directory and reads the version back by path. Unreadable paths must give
 * empty text.
 */
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/GetFileVersionText.h"
#include "dialogs/VersionBlock.h"

namespace {

namespace L = VersionBlockLayout;

QByteArray BlockBytes(const FixedFileInfo &info)
{
    const VersionBlockBytes bytes = SerializeVersionBlock(info);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

FixedFileInfo Version(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                      std::uint16_t pa, std::uint16_t pb)
{
    // The last word, the lower half of the product version, stays zero because the expected texts
    // use only its first two parts.
    return {MakeVersionWord(a, b), MakeVersionWord(c, d), MakeVersionWord(pa, pb),
            MakeVersionWord(0, 0)};
}

// The key alone, as the reader's own copy of it may sit in a program file.
QByteArray KeyOnly()
{
    // Keeps the bytes before the fixed part and puts zeros where that part would be, so the key
    // matches but no signature follows it.
    return BlockBytes({}).mid(0, L::kFixedOffset) + QByteArray(L::kFixedSize, '\0');
}

QByteArray Filler(qsizetype size)
{
    return QByteArray(size, 'x');
}

}  // namespace

class VersionTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileContents_data();
    void fileContents();
    void unreadablePaths_data();
    void unreadablePaths();
    void builtProgram_data();
    void builtProgram();

private:
    QTemporaryDir m_dir;
};

void VersionTextTest::initTestCase()
{
    // A failure here keeps the test functions from running, since they build their paths in this
    // directory.
    QVERIFY(m_dir.isValid());
}

void VersionTextTest::fileContents_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");

    // File and product versions differ, so a mode that reads the wrong one gives 2.5 instead of
    // 7.3.
    const QByteArray v2501 = BlockBytes(Version(2, 5, 0, 13, 7, 3));
    const QByteArray vMax = BlockBytes(Version(65535, 65535, 65535, 65535, 65535, 65535));
    const QByteArray program = Filler(300) + v2501 + Filler(300);

    QTest::newRow("mode 0: all four file version parts")
        << program << 0 << QStringLiteral("2.5.0.13");
    QTest::newRow("mode 1: product version, not file version")
        << program << 1 << QStringLiteral("7.3");
    QTest::newRow("mode 2: build part") << program << 2 << QStringLiteral("13");
    QTest::newRow("mode 3 is empty") << program << 3 << QString();
    QTest::newRow("negative mode is empty") << program << -1 << QString();
    // Read as a signed 16-bit number, 65535 would come out as -1.
    QTest::newRow("65535 stays unsigned, mode 0")
        << vMax << 0 << QStringLiteral("65535.65535.65535.65535");
    QTest::newRow("65535 stays unsigned, mode 1") << vMax << 1 << QStringLiteral("65535.65535");
    QTest::newRow("65535 stays unsigned, mode 2") << vMax << 2 << QStringLiteral("65535");

    // The first match of the key leads nowhere, so the search has to go on past it to reach
    // 2.5.0.13.
    QTest::newRow("key without block, then a block")
        << KeyOnly() + Filler(10) + v2501 << 0 << QStringLiteral("2.5.0.13");
    QTest::newRow("key without block only")
        << Filler(100) + KeyOnly() + Filler(100) << 0 << QString();
    QByteArray badSignature = v2501;
    badSignature[L::kFixedOffset] = '\x00';
    QTest::newRow("wrong signature") << badSignature << 0 << QString();
    QTest::newRow("block cut off at end of file")
        << Filler(100) + v2501.left(L::kSize - 1) << 0 << QString();
    QTest::newRow("block at very start") << v2501 << 0 << QStringLiteral("2.5.0.13");
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
    // escape.
    QTest::newRow("no block") << QByteArray("\x7f"
                                            "ELF plain text, no version here")
                              << 0 << QString();
    QTest::newRow("empty file") << QByteArray() << 0 << QString();

    // The reader scans in pieces; blocks across piece boundaries must still be found.
    for (const qsizetype offset : {4096 - 40, 65536 - 91, 65536 - 46, 65536 - 40, 65536 - 1,
                                   65536 + 1, 131072 - 50, 1048576 - 40}) {
        // With offset 65536 - 40, the first 40 bytes of the block lie before 65536 and the rest
        // after it. The cast makes the argument match %lld whatever type qsizetype is.
        QTest::addRow("block at offset %lld", static_cast<long long>(offset))
            << Filler(offset) + v2501 + Filler(1000) << 0 << QStringLiteral("2.5.0.13");
    }
}

void VersionTextTest::fileContents()
{
#ifdef _WIN32
    QSKIP("Windows reads real version resources, which these files do not have");
#endif
    QFETCH(QByteArray, contents);
    QFETCH(int, mode);
    QFETCH(QString, expected);

    const QString path = m_dir.filePath(QStringLiteral("program.bin"));
    QFile file(path);
    // Rows reuse one file name, so Truncate is needed to keep the tail of a longer earlier row out
    // of a shorter one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
    // Closing flushes the buffered bytes before the reader opens the same path.
    file.close();

    QCOMPARE(GetFileVersionText(path, mode), expected);
}

void VersionTextTest::unreadablePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("no-such-file"));
    QTest::newRow("directory") << m_dir.path();
    QTest::newRow("empty name") << QString();
}

void VersionTextTest::unreadablePaths()
{
    QFETCH(QString, path);
    // These modes give text for a readable program, so an empty result here comes from the path
    // and not from the mode.
    for (int mode = 0; mode <= 2; ++mode)
        QCOMPARE(GetFileVersionText(path, mode), QString());
}

void VersionTextTest::builtProgram_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mode 0") << 0 << QStringLiteral("1.0.0.0");
    QTest::newRow("mode 1") << 1 << QStringLiteral("1.0");
    // A part that is zero is the text 0, unlike the empty text that stands for no version.
    QTest::newRow("mode 2") << 2 << QStringLiteral("0");
}

void VersionTextTest::builtProgram()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    const QString program = QStringLiteral(VORNIX_PROGRAM_FILE);
    // Checked first because a missing file also reads as empty text, which would look like a wrong
    // version.
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QCOMPARE(GetFileVersionText(program, mode), expected);
}

QTEST_GUILESS_MAIN(VersionTextTest)
#include "VersionTextTest.moc"
