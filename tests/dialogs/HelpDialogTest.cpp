/*
 * Opens the help dialog and checks its window, usage text, read-only memo, tab order and fixed
 * layout. Each test builds a dialog of its own and finds the controls by their object names, Memo1
 * and btn_ok, so renaming one breaks the tests. The text is checked partly line by line and partly
 * by the words it must mention, and offsets are taken from the total line count, so a line added
 * to the text means changing that constant too.
 */
#include <iterator>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>

#include "dialogs/help.h"
#include "library/KeywordIntent.h"

namespace {

// Lines 1 to 29 of the usage text, leading blanks included.
const char16_t *const kFixedUsageLines[] = {
    u"                  >>>>> Vornix <<<<<",
    u"",
    u"简介：关键词的百度相关查询(三级深度查询)，搜狗相关查询(100个",
    u"相关),以及这些词的百度指数及百度收录量查询，多线程开发，功能",
    u"强大，占用资源少，速度快。",
    u"",
    u"详细功能：",
    u"",
    u"  百度相关搜索三级查询，最多可同时查询一千个关键词的百度指数",
    u"及百度收录数量。(一级深度，十个，二级深度，一百个，三级深度，",
    u"一千个)。实际使用过程中深度设置为1或2即可，设置成3，百度相关",
    u"重复率过高。",
    u"  查询搜狗相关搜索中的一百个相关关键词，及这些词的百度指数及",
    u"百度收录数量。",
    u"  百度查询和搜狗查询既可分开查询，也可同时查询，自由设定，随",
    u"心所欲。",
    u"  自动过滤百度指数低于300的关键词，使搜索结果更有价值。",
    u"  防屏蔽设置，当搜索引擎封锁查询IP时，调大间隔时间即可，单位",
    u"秒。",
    u"  手工保存查询后的搜索结果。",
    u"",
    u"使用技巧：",
    u"",
    u"  双击关键词输入框即可自动清除内容，方便使用。",
    u"  关键词输入完毕后，无需单击“开始”，只需回车即可自动开始搜",
    u"索。",
    u"  双击搜索结果列，搜索关键词自动填入输入框，免却手工再次输入",
    u"烦恼。",
    u"",
};

// The fixed lines, what the window, its library, its seed list, the retry, pages without data,
// dropped seed files, the proxy and a run's related-search map offer (24 lines), the filter's
// syntax and the intents with their table (16 lines), then six closing lines.
constexpr int kUsageLineCount = 75;

// Reads text blocks, not rows on the screen: the memo wraps at its width, and a wrapped line is
// still one entry here.
QStringList MemoLines(const QPlainTextEdit &memo)
{
    QStringList lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

}  // namespace

class HelpDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void usageText();
    void memoLooks();
    void memoIsReadOnly();
    void memoSelectsAndCopies();
    void scrollReachesLastLine();
    void tabOrder();
    // Qt Test pairs this with the slot of the same name without _data and runs that once for each
    // row given here.
    void controlsKeepGeometryOnResize_data();
    void controlsKeepGeometryOnResize();
};

void HelpDialogTest::window()
{
    Tfrm_help dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral(u"帮助"));
    QCOMPARE(dialog.pos(), QPoint(278, 239));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    // Room to grow: a dialog of fixed size would have its own width as the maximum.
    QVERIFY(dialog.maximumSize().width() > dialog.width());
    // In pixels, so it does not depend on the screen's resolution; a font set in points would give
    // -1.
    QCOMPARE(dialog.font().pixelSize(), 12);
}

void HelpDialogTest::usageText()
{
    Tfrm_help dialog;
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    const QStringList lines = MemoLines(*memo);
    // Checked before anything else, because the positions used below count from this total.
    QCOMPARE(lines.size(), kUsageLineCount);

    const qsizetype fixedCount = std::size(kFixedUsageLines);
    for (qsizetype i = 0; i < fixedCount; ++i)
        QCOMPARE(lines.at(i), QString::fromUtf16(kFixedUsageLines[i]));

    // Our own closing lines keep the fixed lines' width of about 60 GBK bytes.
    QStringEncoder gbk("GBK");
    // A Qt without this codec gives an encoder that is not valid, and the widths could not be
    // measured.
    QVERIFY(gbk.isValid());
    for (qsizetype i = fixedCount; i < lines.size(); ++i) {
        // Blank lines are allowed only among the fixed ones. The number printed on failure counts
        // from 1.
        QVERIFY2(!lines.at(i).isEmpty(), qPrintable(QString::number(i + 1)));
        // GBK takes one byte for an ASCII character and two for a Chinese one, so the bytes give
        // the width in columns: 62 is 31 Chinese characters. A character GBK lacks shows up as an
        // encoder error.
        const QByteArray bytes = gbk.encode(lines.at(i));
        QVERIFY(!gbk.hasError());
        QVERIFY2(bytes.size() <= 62, qPrintable(lines.at(i)));
    }
    // The status bar, the library with its shortcut, the lists' menu, the seed list and the retry
    // are told of; the text ends with the licence, the author, where newer versions are and the
    // maker's services.
    const QString added = lines.mid(fixedCount, 15).join(QString());
    // The lines searched here are joined with nothing between them, so a word broken at a line's
    // end is still found.
    for (const QString &told :
         {QStringLiteral("状态栏"), QStringLiteral("失败"), QStringLiteral("词库"),
          QStringLiteral("Ctrl+L"), QStringLiteral("右键"), QStringLiteral("导出为CSV"),
          QStringLiteral("批量"), QStringLiteral("重试失败")})
        QVERIFY2(added.contains(told), qPrintable(told));
    // The filter's syntax, and every intent of the table with every word of it.
    const QString all = lines.join(QLatin1Char(' '));
    // Here the lines are joined with a blank, which keeps the last word of one apart from the
    // first of the next for the split below.
    for (const QString &told : {QStringLiteral("词1|词2"), QStringLiteral("-词"),
                                QStringLiteral("去掉否定词"), QStringLiteral("--filter")})
        QVERIFY2(all.contains(told), qPrintable(told));
    for (const IntentRule &rule : IntentRules()) {
        const qsizetype at = all.indexOf(QStringLiteral("  ") + rule.name + QStringLiteral("："));
        QVERIFY2(at >= 0, qPrintable(rule.name));
        // The first word clings to the name: "  name：w1 w2" splits into "name：w1" and "w2". So the
        // first is looked for at the end of item 0, the others as whole items; a word that is only
        // part of another does not pass.
        const QStringList told = all.mid(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : rule.words)
            QVERIFY2(told.contains(word) || told.value(0).endsWith(QStringLiteral("：") + word),
                     qPrintable(rule.name + QLatin1Char(' ') + word));
    }
    const QString notice = lines.at(kUsageLineCount - 4) + lines.at(kUsageLineCount - 3);
    QVERIFY(notice.contains(QStringLiteral("https://vornix.example.com")));
}

// The background in numbers: 14215660 is 0xD8E9EC, which read as blue, green, red gives 216, 233,
// 236. QColor takes red first, hence 236, 233, 216.
void HelpDialogTest::memoLooks()
{
    Tfrm_help dialog;
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    // 14215660 in blue-green-red order.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(236, 233, 216));
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->font(), dialog.font());
}

void HelpDialogTest::memoIsReadOnly()
{
    Tfrm_help dialog;
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    const QString before = memo->toPlainText();
    // Something to paste, or Ctrl+V would change nothing even in a memo that can be edited.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    struct Edit
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The order matters: Ctrl+A selects the whole text, so the cut and the delete after it would
    // empty an editable memo.
    const Edit edits[] = {
        {Qt::Key_X, Qt::NoModifier},         {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},    {Qt::Key_Delete, Qt::NoModifier},
    };
    for (const Edit &edit : edits)
        QTest::keyClick(memo, edit.key, edit.modifiers);
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QCOMPARE(memo->toPlainText(), before);
    QVERIFY(memo->isReadOnly());
}

void HelpDialogTest::memoSelectsAndCopies()
{
    Tfrm_help dialog;
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    // Emptied first, so text left by another test cannot be taken for the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // Read-only must still allow selecting with the keyboard.
    QVERIFY(memo->textCursor().hasSelection());
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), memo->toPlainText());
}

void HelpDialogTest::scrollReachesLastLine()
{
    Tfrm_help dialog;
    dialog.show();
    // The scroll range depends on the layout, so the window must be up before it is read.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    QVERIFY(memo->verticalScrollBar()->isVisible());
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    const QPoint bottomLeft(1, memo->viewport()->height() - 2);
    // Block numbers count from 0, so the last line is 74. The point lies just above the viewport's
    // lower edge, where the last line must stand once scrolled down.
    QCOMPARE(memo->cursorForPosition(bottomLeft).blockNumber(), kUsageLineCount - 1);
}

void HelpDialogTest::tabOrder()
{
    Tfrm_help dialog;
    QStringList order;
    QWidget *widget = &dialog;
    // Bounded: the chain is a ring through the dialog's few widgets.
    for (int step = 0; step < 50; ++step) {
        widget = widget->nextInFocusChain();
        if (widget == &dialog)
            break;
        // The ring also holds widgets the Tab key passes over; only those that take focus by Tab
        // are listed.
        if (widget->focusPolicy() & Qt::TabFocus)
            order.append(widget->objectName());
    }
    QCOMPARE(order, (QStringList{QStringLiteral("btn_ok"), QStringLiteral("Memo1")}));
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btn_ok"));
    QVERIFY(button);
    QVERIFY(button->isDefault());
}

void HelpDialogTest::controlsKeepGeometryOnResize_data()
{
    QTest::addColumn<QSize>("size");
    // A default QSize is not valid, which tells the test to leave the dialog at the size it opened
    // with.
    QTest::newRow("as opened") << QSize();
    QTest::newRow("enlarged") << QSize(900, 700);
    // Smaller than the controls need: the button starts at y 200, below the dialog's 120. Even so
    // nothing may move.
    QTest::newRow("shrunk") << QSize(200, 120);
}

void HelpDialogTest::controlsKeepGeometryOnResize()
{
    QFETCH(QSize, size);
    Tfrm_help dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (size.isValid()) {
        dialog.resize(size);
        // Makes sure the size was taken; a minimum size would otherwise leave the shrunk case
        // untested.
        QCOMPARE(dialog.size(), size);
    }
    auto *memo = dialog.findChild<QWidget *>(QStringLiteral("Memo1"));
    auto *button = dialog.findChild<QWidget *>(QStringLiteral("btn_ok"));
    QVERIFY(memo && button);
    QCOMPARE(memo->geometry(), QRect(16, 16, 385, 169));
    QCOMPARE(button->geometry(), QRect(320, 200, 75, 25));
}

// The class with Q_OBJECT stands in this source file and not in a header, so its generated code
// must be included after it.
QTEST_MAIN(HelpDialogTest)
#include "HelpDialogTest.moc"
