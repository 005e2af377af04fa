/*
 * Opens a new about box in each test and checks its window, controls, version, picture, link and
 * tab stops. Controls are found by object name, so renaming one in the dialog breaks the lookups
 * here. Qt Test runs the private slots as tests and calls controls once for each row from
 * controls_data. Only the link test changes something outside the dialog: it routes https
 * addresses to a UrlRecorder and undoes that afterwards.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "dialogs/about.h"

// Stands in for the browser: records what the about box asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> m_opened;

public Q_SLOTS:
    // Has to be a slot taking one QUrl, because QDesktopServices calls it by name.
    void open(const QUrl &url) { m_opened.append(url); }
};

class AboutDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void versionOfRunningProgram();
    void picture();
    void linkOpensWebAddress();
    void onlyButtonTakesTab();
};

void AboutDialogTest::window()
{
    Tfrm_about dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral(u"关于"));
    QCOMPARE(dialog.size(), QSize(422, 236));
    // Equal minimum and maximum sizes mean the user can't resize the box.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.pos(), QPoint(278, 239));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Only the first family is compared; fallback families may follow it.
    QCOMPARE(dialog.font().families().value(0), QStringLiteral(u"宋体"));
    QCOMPARE(dialog.font().pixelSize(), 12);
}

void AboutDialogTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");  // empty: fits its text

    QTest::newRow("Image2") << QStringLiteral("Image2") << QPoint(0, 0) << QSize(120, 180);
    // The four labels stand 32 pixels apart. Their QSize() is invalid, which sends them to the
    // label branch in controls.
    QTest::newRow("lbl_ver") << QStringLiteral("lbl_ver") << QPoint(144, 16) << QSize();
    QTest::newRow("lbl_copyright") << QStringLiteral("lbl_copyright") << QPoint(144, 48) << QSize();
    QTest::newRow("lbl_com") << QStringLiteral("lbl_com") << QPoint(144, 80) << QSize();
    QTest::newRow("lbl_qq") << QStringLiteral("lbl_qq") << QPoint(144, 112) << QSize();
    QTest::newRow("Button1") << QStringLiteral("Button1") << QPoint(288, 176) << QSize(75, 25);
}

void AboutDialogTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);

    Tfrm_about dialog;
    auto *control = dialog.findChild<QWidget *>(name);
    // findChild returns null for an unknown name, and a failing QVERIFY leaves the test before the
    // pointer is used.
    QVERIFY(control);
    QCOMPARE(control->pos(), pos);
    // A valid size is compared exactly. Text labels depend on the font, so for them it is enough
    // that the text fits and the label stays inside the box.
    if (size.isValid()) {
        QCOMPARE(control->size(), size);
    } else {
        // A label cut short would hide part of the version or the address.
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        QVERIFY(label->width() >= label->sizeHint().width());
        // geometry() is in the parent's coordinates, so this comparison holds for labels placed
        // directly on the dialog.
        QVERIFY(dialog.rect().contains(label->geometry()));
    }
}

// This test program links the about box, so it carries the same version block as Vornix.
void AboutDialogTest::versionOfRunningProgram()
{
    Tfrm_about dialog;
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lbl_ver"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Vornix V 1.0.0.0"));
}

// Fails when the compiled-in resources do not reach the program.
void AboutDialogTest::picture()
{
    Tfrm_about dialog;
    auto *image = dialog.findChild<QLabel *>(QStringLiteral("Image2"));
    QVERIFY(image);
    // The size and alpha checks below would mean little for a null pixmap, so that is ruled out
    // first.
    const QPixmap pixmap = image->pixmap();
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(120, 180));
    QVERIFY(!pixmap.hasAlphaChannel());
}

void AboutDialogTest::linkOpensWebAddress()
{
    const QString address = QStringLiteral("https://vornix.example.com");
    UrlRecorder recorder;
    // Set before the click; otherwise the address would go to the desktop's real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    {
        Tfrm_about dialog;
        auto *link = dialog.findChild<QLabel *>(QStringLiteral("lbl_com"));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral(u"Vornix 团队  ") + address);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Without a position the click lands in the middle of the label.
        QTest::mouseClick(link, Qt::LeftButton);
    }
    // Gives https back before the comparison, which leaves the test at once when it fails.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Comparing whole lists also catches a click that opens the address twice.
    QCOMPARE(recorder.m_opened, QList<QUrl>{QUrl(address)});
}

void AboutDialogTest::onlyButtonTakesTab()
{
    Tfrm_about dialog;
    QStringList tabStops;
    // The search covers nested children too, so a tab stop inside another control would show up.
    for (QWidget *child : dialog.findChildren<QWidget *>()) {
        // Tests the Tab bit alone, which strong and wheel focus policies also contain.
        if (child->focusPolicy() & Qt::TabFocus)
            tabStops.append(child->objectName());
    }
    QCOMPARE(tabStops, QStringList{QStringLiteral("Button1")});
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(button);
    // As the default button it answers Enter even when it lacks the focus.
    QVERIFY(button->isDefault());
}

// Supplies main() with a QApplication. The moc file is included because classes with Q_OBJECT are
// defined in this source file itself.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
