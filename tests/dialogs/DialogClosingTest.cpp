/*
 * Runs the about and help boxes modally and checks which keys and commands close them. The _data
 * slots name a box by its kind, from which MakeDialog builds it and ButtonName finds its button.
 * ExecWith runs the given action while the dialog is open and returns the dialog's result, so the
 * action must always end with the box closed.
 */
#include <memory>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "dialogs/ModalRun.h"
#include "dialogs/about.h"
#include "dialogs/help.h"

namespace {

// Any kind other than "about" gives the help box, and ButtonName has to make the same choice.
std::unique_ptr<QDialog> MakeDialog(const QString &kind)
{
    if (kind == QLatin1String("about"))
        return std::make_unique<Tfrm_about>();
    return std::make_unique<Tfrm_help>();
}

QString ButtonName(const QString &kind)
{
    return kind == QLatin1String("about") ? QStringLiteral("Button1") : QStringLiteral("btn_ok");
}

}  // namespace

// Both boxes close only through their button, Enter while the button has the focus and the
// window's close commands.
class DialogClosingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void closeWays_data();
    void closeWays();
};

void DialogClosingTest::keys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toButton");
    QTest::addColumn<bool>("closes");
    // Set only in the help rows, since the key is then sent to Memo1.
    QTest::addColumn<bool>("focusInText");

    for (const QString &kind : {QStringLiteral("about"), QStringLiteral("help")}) {
        const QByteArray k = kind.toLatin1();
        QTest::addRow("%s: Return on the box", k.constData())
            << kind << int(Qt::Key_Return) << false << true << false;
        QTest::addRow("%s: Enter on the box", k.constData())
            << kind << int(Qt::Key_Enter) << false << true << false;
        QTest::addRow("%s: Return on the button", k.constData())
            << kind << int(Qt::Key_Return) << true << true << false;
        // Esc must leave both boxes open, although a plain QDialog closes on it.
        QTest::addRow("%s: Esc on the box", k.constData())
            << kind << int(Qt::Key_Escape) << false << false << false;
        QTest::addRow("%s: Esc on the button", k.constData())
            << kind << int(Qt::Key_Escape) << true << false << false;
    }
    // In the text neither Enter nor Esc closes the box, though Enter on the box itself does. The
    // key code in the row name keeps the three names apart.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)})
        QTest::addRow("help: key %x in the text", key)
            << QStringLiteral("help") << key << false << false << true;
}

void DialogClosingTest::keys()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(bool, toButton);
    QFETCH(bool, closes);
    QFETCH(bool, focusInText);

    const std::unique_ptr<QDialog> dialog = MakeDialog(kind);
    auto *button = dialog->findChild<QPushButton *>(ButtonName(kind));
    QVERIFY(button);
    // Used only when focusInText is set, so the about rows never touch this pointer.
    auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    // Shows that the action was carried out; without it a row expecting no close could pass with
    // nothing tested.
    bool ran = false;
    bool closedByKey = false;
    const int result = ExecWith(*dialog, [&] {
        ran = true;
        // The cast gives both branches a common type, which a button pointer and a dialog pointer
        // lack.
        QWidget *target = toButton ? static_cast<QWidget *>(button) : dialog.get();
        if (focusInText) {
            // The key goes to the text box; what it leaves unused reaches the box around it.
            text->setFocus(Qt::TabFocusReason);
            target = text;
        }
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        // Has to be read before the close below, which would hide whether the key did it.
        closedByKey = !dialog->isVisible();
        // If the key left the box open, it is closed here, or the modal loop would never return.
        if (dialog->isVisible())
            dialog->close();
    });
    QVERIFY(ran);
    QCOMPARE(closedByKey, closes);
    // The result is Rejected whichever way the box closed, so only closedByKey tells the key from
    // the fallback.
    QCOMPARE(result, int(QDialog::Rejected));
}

void DialogClosingTest::closeWays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    for (const QString &kind : {QStringLiteral("about"), QStringLiteral("help")}) {
        // Three ways for each of two boxes make six rows. The texts are compared again in
        // closeWays and must match there.
        for (const QString &way : {QStringLiteral("button click"), QStringLiteral("close()"),
                                   QStringLiteral("window close")}) {
            QTest::addRow("%s: %s", qPrintable(kind), qPrintable(way)) << kind << way;
        }
    }
}

// Every way of closing ends the modal loop with the result cancel.
void DialogClosingTest::closeWays()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);

    const std::unique_ptr<QDialog> dialog = MakeDialog(kind);
    auto *button = dialog->findChild<QPushButton *>(ButtonName(kind));
    QVERIFY(button);
    const int result = ExecWith(*dialog, [&] {
        // The last way closes the native window, as the window system does, and not the widget.
        // windowHandle() is null until that window exists, so this works only while the dialog is
        // shown.
        if (way == QLatin1String("button click"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (way == QLatin1String("close()"))
            dialog->close();
        else if (QWindow *window = dialog->windowHandle())
            window->close();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(DialogClosingTest)
#include "DialogClosingTest.moc"
