// Lines that fit their width: cut only at a word's or a Chinese character's end, with "…".
#include <QFontMetrics>
#include <QTest>

#include "app/FittingLabel.h"

namespace {

const QChar kEllipsis(0x2026);

// A letter, digit or sign inside a word as a reader sees one: a host with its port is one word.
bool InsideWord(QChar c)
{
    return c.unicode() < 0x80 && !c.isSpace();
}

}  // namespace

class FittingLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elidedTextEndsAtAWordsEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("failures with a host")
            << QStringLiteral("21个关键字查询失败，多为：百度指数（127.0.0.1:8080）超时");
        QTest::newRow("counts") << QStringLiteral("百度：列出 12 · 过滤 5 · 失败 3 · 请求 48");
        QTest::newRow("latin words") << QStringLiteral("could not connect to index.baidu.com:80");
        QTest::newRow("one long word") << QStringLiteral("verification.example.com/check?next=1");
        QTest::newRow("beyond the basic plane") << QStringLiteral("种子𠀀𠀁𠀂𠀃");
    }

    // At every width from none to the whole: the line fits, and is the text or a start of it
    // that ends where a word does, with "…".
    void elidedTextEndsAtAWordsEnd()
    {
        QFETCH(QString, text);
        const QFontMetrics metrics(QFont{});
        const int whole = metrics.horizontalAdvance(text);
        for (int width = 0; width <= whole + 4; ++width) {
            const QString shown = ElideAtWordEnd(text, metrics, width);
            QVERIFY2(metrics.horizontalAdvance(shown) <= width,
                     qPrintable(QStringLiteral("%1 at %2").arg(shown, QString::number(width))));
            if (width >= whole) {
                QCOMPARE(shown, text);
                continue;
            }
            if (shown.isEmpty())
                continue;
            QVERIFY2(shown.endsWith(kEllipsis), qPrintable(shown));
            const QString kept = shown.chopped(1);
            QVERIFY2(text.startsWith(kept), qPrintable(shown));
            if (kept.isEmpty())
                continue;
            const qsizetype at = kept.size();
            QVERIFY2(!(InsideWord(text[at - 1]) && InsideWord(text[at])), qPrintable(shown));
            QVERIFY2(!text[at].isLowSurrogate(), qPrintable(shown));
            QVERIFY2(!kept.back().isSpace(), qPrintable(shown));
        }
    }

    void theHostIsKeptWholeOrLeftOut()
    {
        const QString text =
            QStringLiteral("21个关键字查询失败，多为：百度指数（127.0.0.1:8080）超时");
        const QFontMetrics metrics(QFont{});
        const QString head = QStringLiteral("21个关键字查询失败，多为：百度指数（127.0.0.1");
        const int width = metrics.horizontalAdvance(head + kEllipsis);
        QCOMPARE(ElideAtWordEnd(text, metrics, width),
                 QStringLiteral("21个关键字查询失败，多为：百度指数…"));
    }

    // The first form that fits, else the last one cut; on every resize again, and never a wish
    // for more width than it has.
    void aLabelShowsTheFullestFormThatFits()
    {
        FittingLabel label;
        const QString full = QStringLiteral("百度：列出 12 · 过滤 5 · 失败 3 · 请求 48");
        const QString brief = QStringLiteral("百度：列出12 过滤5 失败3");
        const QString notice = QStringLiteral("3个关键字查询失败，多为：超时");
        label.SetLines({{full, brief}, {notice}});
        label.show();
        const QFontMetrics metrics = label.fontMetrics();
        label.resize(metrics.horizontalAdvance(full) + 10, 40);
        QCOMPARE(label.text(), full + QLatin1Char('\n') + notice);
        label.resize(metrics.horizontalAdvance(brief) + 2, 40);
        const QStringList lines = label.text().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), brief);
        QVERIFY(lines.value(1).endsWith(kEllipsis));
        label.resize(metrics.horizontalAdvance(brief) / 2, 40);
        QVERIFY(label.text().section(QLatin1Char('\n'), 0, 0).endsWith(kEllipsis));
        QVERIFY(label.sizeHint().width() < metrics.horizontalAdvance(brief) / 4);
        QCOMPARE(label.sizeHint().height(), 2 * metrics.lineSpacing());
        // Outside text is shown as it is, never as markup.
        label.SetLine(QStringLiteral("<b>种子</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(FittingLabelTest)
#include "FittingLabelTest.moc"
