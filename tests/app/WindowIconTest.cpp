#include <functional>
#include <memory>

#include <QImage>
#include <QTest>

#include "app/Unit1.h"
#include "dialogs/about.h"
#include "dialogs/help.h"
#include "web/Sites.h"

using MakeWindow = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(MakeWindow)

class WindowIconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheProgramPicture_data();
    void showsTheProgramPicture();
};

void WindowIconTest::showsTheProgramPicture_data()
{
    QTest::addColumn<MakeWindow>("makeWindow");
    QTest::newRow("main window") << MakeWindow([] { return std::make_unique<TForm1>(Sites{}); });
    QTest::newRow("about box") << MakeWindow([] { return std::make_unique<Tfrm_about>(); });
    QTest::newRow("help box") << MakeWindow([] { return std::make_unique<Tfrm_help>(); });
}

// Each window carries the rendered picture itself, small and large, not a default icon.
void WindowIconTest::showsTheProgramPicture()
{
    QFETCH(MakeWindow, makeWindow);
    const std::unique_ptr<QWidget> window = makeWindow();
    for (const int size : {16, 256}) {
        const QImage drawn(QStringLiteral(":/vornix/icons/vornix-%1.png").arg(size));
        QVERIFY(!drawn.isNull());
        const QImage shown = window->windowIcon().pixmap(QSize(size, size)).toImage();
        QCOMPARE(shown, drawn.convertToFormat(shown.format()));
    }
}

QTEST_MAIN(WindowIconTest)
#include "WindowIconTest.moc"
