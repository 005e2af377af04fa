/*
 * Saves small tables as CSV and as an Excel workbook, reads them back, and makes saves fail to see
 * that the old file survives. A TableSource is a header and a function that fills one row per call
 * until it returns false, so a source can be read once and each save needs a fresh one. Save is
 * the common signature of both writers, which lets one test body run over either of them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/FileSizeLimit.h"
#include "results/ResultTexts.h"
#include "results/TableCsv.h"
#include "results/TableXlsx.h"
#include "results/XlsxSheet.h"

namespace {

using Save = bool (*)(const QString &, const TableSource &, QString &);

enum class Fault
{
    // Writing fails part of the way, as the process may not make a file larger than the limit.
    FileSizeLimit,
    // The rows stop, and the source then reports a problem.
    RowsEndEarly,
    // One row more than a sheet can take, counting the header.
    PastTheSheet,
};

// A source over rows at hand.
TableSource Rows(QStringList header, std::vector<std::vector<TableCell>> rows)
{
    // The position and the rows are shared, so copies of the function go on from the same row
    // instead of starting over.
    auto at = std::make_shared<std::size_t>(0);
    auto all = std::make_shared<std::vector<std::vector<TableCell>>>(std::move(rows));
    return {std::move(header), [at, all](std::vector<TableCell> &row) {
                if (*at == all->size())
                    return false;
                row = (*all)[(*at)++];
                return true;
            }};
}

// The first row has a value of each kind used here; the second has a text that looks like a
// formula, a negative number and three kinds of empty cell: NaN, an invalid date and no value.
TableSource Sample()
{
    // The 59 seconds show that times are cut to the minute, not rounded: 08:05, not 08:06.
    const QDateTime found(QDate(2026, 3, 1), QTime(8, 5, 59));
    return Rows({QStringLiteral("关键字"), QStringLiteral("百度指数"), QStringLiteral("竞争度"),
                 QStringLiteral("最近更新"), QStringLiteral("来源")},
                {{QStringLiteral("汽车报价"), qint64(1200), TableDecimal{0.125}, found,
                  QStringLiteral("汽车 > 汽车报价")},
                 {QStringLiteral("=1+1"), qint64(-5), TableDecimal{qQNaN()}, QDateTime(),
                  std::monostate()}});
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TableFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvKeepsTheListExportsRules()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QString reason;
        QVERIFY2(SaveTableCsv(path, Sample(), reason), qPrintable(reason));
        // CSV rounds 0.125 to 0.13 and guards =1+1 with an apostrophe. The number -5 gets none,
        // and the three empty values leave bare commas.
        QCOMPARE(ReadAll(path),
                 QByteArray("\xef\xbb\xbf"
                            "关键字,百度指数,竞争度,最近更新,来源\r\n"
                            "汽车报价,1200,0.13,2026-03-01 08:05,汽车 > 汽车报价\r\n"
                            "'=1+1,-5,,,\r\n"));
    }

    void xlsxHasNumbersAsNumbersAndTextAsText()
    {
        const QString python = Python3();
        if (python.isEmpty())
            QSKIP("python3 is needed to read the workbook back and is not on the PATH");
        QTemporaryDir dir;
        // The name is not ASCII, so the path's encoding is tested along the way.
        const QString path = dir.filePath(QStringLiteral("表.xlsx"));
        QString reason;
        QVERIFY2(SaveTableXlsx(path, Sample(), reason), qPrintable(reason));

        QString error;
        const QJsonObject cells = ReadSheetCells(python, path, error);
        // An empty object means that python3 failed or printed no cells; the script's error text
        // then explains the failure.
        QVERIFY2(!cells.isEmpty(), qPrintable(error));
        // A missing cell gives three empty strings, which match none of the expected values.
        const auto cell = [&cells](const char *at) {
            const QJsonObject c = cells.value(QLatin1String(at)).toObject();
            return QStringList{c.value(QLatin1String("kind")).toString(),
                               c.value(QLatin1String("value")).toString(),
                               c.value(QLatin1String("bold")).toBool() ? QStringLiteral("bold")
                                                                       : QString()};
        };
        const auto expect = [](const char *kind, const char *value, bool bold = false) {
            return QStringList{QLatin1String(kind), QString::fromUtf8(value),
                               bold ? QStringLiteral("bold") : QString()};
        };
        QCOMPARE(cell("A1"), expect("text", "关键字", true));
        QCOMPARE(cell("E1"), expect("text", "来源", true));
        QCOMPARE(cell("A2"), expect("text", "汽车报价"));
        QCOMPARE(cell("B2"), expect("number", "1200"));
        // The workbook keeps the full 0.125, unlike the CSV file.
        QCOMPARE(cell("C2"), expect("number", "0.125"));
        QCOMPARE(cell("D2"), expect("text", "2026-03-01 08:05"));
        // No apostrophe here: the cell is stored as text, so a spreadsheet does not run it as a
        // formula.
        QCOMPARE(cell("A3"), expect("text", "=1+1"));
        QCOMPARE(cell("B3"), expect("number", "-5"));
        // Empty values must leave no cell at all, not a cell with empty text.
        for (const char *empty : {"C3", "D3", "E3"})
            QVERIFY2(!cells.contains(QLatin1String(empty)), empty);
    }

    void failureKeepsTheOldFileWholeAndLeavesNothingBehind_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Fault>("fault");
        // Both writers go through the first two faults; the limit on rows belongs to sheets alone.
        for (const auto &[name, save] :
             {std::pair{"csv", Save(SaveTableCsv)}, std::pair{"xlsx", Save(SaveTableXlsx)}}) {
            QTest::addRow("%s, file size limit", name) << save << Fault::FileSizeLimit;
            QTest::addRow("%s, rows end early", name) << save << Fault::RowsEndEarly;
        }
        QTest::newRow("xlsx, more rows than a sheet holds")
            << Save(SaveTableXlsx) << Fault::PastTheSheet;
    }

    void failureKeepsTheOldFileWholeAndLeavesNothingBehind()
    {
        QFETCH(Save, save);
        QFETCH(Fault, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out"));
        const QByteArray old = "old contents";
        {
            // The inner block closes the file, so the old contents are on disk before the save
            // starts.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Distinct texts, so that not even a compressed workbook fits in the limit; past the
        // sheet the rows need no cells.
        const bool pastTheSheet = fault == Fault::PastTheSheet;
        // 1048576 data rows plus the header are one more than a sheet's 1048576 rows. For the
        // other faults 400 rows suffice: with one character and a line end each, they would
        // already take 1200 bytes, above the limit of 1024.
        std::size_t left = pastTheSheet ? 1048576 : 400;
        TableSource table{{QStringLiteral("k")},
                          [&left, pastTheSheet](std::vector<TableCell> &row) {
                              row.clear();
                              if (left == 0)
                                  return false;
                              --left;
                              // The first row has left at 399: 399 * 7919 % 100003 is 59588, or
                              // "19z8" in base 36. 100003 is prime and left stays below it, so no
                              // text repeats.
                              if (!pastTheSheet)
                                  row.push_back(QString::number(left * 7919 % 100003, 36));
                              return true;
                          }};
        // The row function just returns false at the end in either case; a non-empty problem text
        // is what tells a broken read from a finished one.
        if (fault == Fault::RowsEndEarly)
            table.problem = [] { return QStringLiteral("database is locked"); };
        QString reason;
        bool saved = true;
        if (fault == Fault::FileSizeLimit) {
            // The limit holds for this block alone, so the checks below and the test's own output
            // are not bound by it.
            ScopedFileSizeLimit limit(1024);
            saved = save(path, table, reason);
        } else {
            saved = save(path, table, reason);
            QCOMPARE(reason,
                     pastTheSheet ? kTooManyRowsForExcelText.arg(1048576)
                                  : QStringLiteral("database is locked"));
        }
        QVERIFY(!saved);
        QVERIFY(!reason.isEmpty());
        QCOMPARE(ReadAll(path), old);
        // Just the old file may be left in the folder, with no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out")});
    }

    void missingFolderIsAReasonNotACrash()
    {
        QTemporaryDir dir;
        // The folder "gone" is never created, so neither writer can create its file there.
        const QString path = dir.filePath(QStringLiteral("gone/t"));
        for (Save save : {Save(SaveTableCsv), Save(SaveTableXlsx)}) {
            QString reason;
            QVERIFY(!save(path, Sample(), reason));
            QVERIFY(!reason.isEmpty());
        }
    }
};

// These tests need no display, so a plain core application is enough.
QTEST_GUILESS_MAIN(TableFileTest)
#include "TableFileTest.moc"
