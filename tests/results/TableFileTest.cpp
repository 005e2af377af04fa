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

    void xlsxHasNumbersAndDatesAsDataAndAFilteredFrozenHeader()
    {
        const QString python = Python3();
        if (python.isEmpty())
            QSKIP("python3 is needed to read the workbook back and is not on the PATH");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("表.xlsx"));
        QString reason;
        QVERIFY2(SaveTableXlsx(path, Sample(), reason), qPrintable(reason));

        QString error;
        const QJsonObject cells = ReadSheetCells(python, path, error);
        QVERIFY2(!cells.isEmpty(), qPrintable(error));
        const auto cell = [&cells](const char *at) {
            const QJsonObject c = cells.value(QLatin1String(at)).toObject();
            return QStringList{c.value(QLatin1String("kind")).toString(),
                               c.value(QLatin1String("value")).toString(),
                               c.value(QLatin1String("bold")).toBool() ? QStringLiteral("bold")
                                                                       : QString(),
                               c.value(QLatin1String("format")).toString()};
        };
        const auto expect = [](const char *kind, const char *value, bool bold = false,
                               const char *format = "General") {
            return QStringList{QLatin1String(kind), QString::fromUtf8(value),
                               bold ? QStringLiteral("bold") : QString(), QLatin1String(format)};
        };
        QCOMPARE(cell("A1"), expect("text", "关键字", true));
        QCOMPARE(cell("E1"), expect("text", "来源", true));
        QCOMPARE(cell("A2"), expect("text", "汽车报价"));
        QCOMPARE(cell("B2"), expect("number", "1200"));
        QCOMPARE(cell("C2"), expect("number", "0.125", false, "0.00"));
        QCOMPARE(cell("A3"), expect("text", "=1+1"));
        QCOMPARE(cell("B3"), expect("number", "-5"));
        for (const char *empty : {"C3", "D3", "E3"})
            QVERIFY2(!cells.contains(QLatin1String(empty)), empty);

        // A date cell: days since 1899-12-30 in local time, the time of day as their fraction.
        const QStringList moment = cell("D2");
        QCOMPARE(moment.value(0), QStringLiteral("number"));
        QCOMPARE(moment.value(3), QStringLiteral("yyyy-mm-dd hh:mm"));
        const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))) +
            (8 * 3600 + 5 * 60 + 59) / 86400.0;
        QVERIFY2(qAbs(moment.value(1).toDouble() - day) < 1e-6, qPrintable(moment.value(1)));

        QCOMPARE(cells.value(QLatin1String("autoFilter")).toString(), QStringLiteral("A1:E3"));
        const QJsonObject pane = cells.value(QLatin1String("pane")).toObject();
        QCOMPARE(pane.value(QLatin1String("ySplit")).toString(), QStringLiteral("1"));
        QCOMPARE(pane.value(QLatin1String("state")).toString(), QStringLiteral("frozen"));
        QCOMPARE(pane.value(QLatin1String("topLeftCell")).toString(), QStringLiteral("A2"));
        // Each column as wide as its widest cell, a Chinese character counting two.
        const QJsonObject widths = cells.value(QLatin1String("widths")).toObject();
        const auto width = [&widths](int column) {
            return widths.value(QString::number(column)).toDouble();
        };
        QCOMPARE(widths.size(), 5);
        QVERIFY2(width(1) >= 8 && width(1) < width(5), qPrintable(QString::number(width(1))));
        QVERIFY2(width(4) >= 16, qPrintable(QString::number(width(4))));
        QVERIFY2(width(5) >= 15, qPrintable(QString::number(width(5))));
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
