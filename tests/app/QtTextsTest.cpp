/*
 * Drives real widgets and compares the texts that Qt itself supplies with their Chinese wording.
 * initTestCase installs the translation on the application object once, and the tests after it
 * rely on that: one saves and reads the message box, one asks the default QLocale, one reads the
 * keyword box's context menu.
 */
#include <memory>

#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/QtTranslation.h"
#include "app/WindowFixture.h"

namespace {

// An action's label without its mnemonic, as a user reads it ("复制(&C)" reads "复制").
QString Label(const QAction *action)
{
    QString text = action->text();
    // This goes before the bare ampersands are removed, as the pattern needs them:
    // "复制(&C)\tCtrl+C" becomes "复制\tCtrl+C", and the cut at the tab leaves "复制".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

}  // namespace

// Qt draws some texts of its own (message box buttons, edit menus); they are Chinese too.
class QtTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(InstallQtTranslation(*QCoreApplication::instance())); }

    void saveConfirmationButtonIsChinese()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        WindowUnderTest window{Sites{}};
        window.form->show();
        window.form->AddResultLine(Engine::Baidu, "line");
        QString confirmation;
        QStringList buttons;
        // Queued before the click, because the modal box's own event loop runs it while click()
        // has not yet returned. Without a box both captures stay empty and the comparisons fail.
        QTimer::singleShot(0, [&confirmation, &buttons] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            confirmation = box->text();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            box->done(QMessageBox::Ok);
        });
        window.Save()->click();
        // Restored ahead of the comparisons, since a failing QCOMPARE leaves the function at once.
        QDir::setCurrent(previous);
        QCOMPARE(confirmation, QStringLiteral(u"查询结果已保存在baidu和sogou的result.txt中"));
        QCOMPARE(buttons, QStringList{QStringLiteral(u"确定")});
    }

    // Qt's dialogs show dates, sizes and month names as a Chinese user reads them.
    void qtsDialogsUseTheChineseLocale()
    {
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().toString(QDate(2027, 1, 5), QStringLiteral("MMMM")),
                 QStringLiteral(u"一月"));
    }

    void keywordBoxMenuIsChinese()
    {
        WindowUnderTest window{Sites{}};
        // The caller owns the menu that createStandardContextMenu() returns.
        const std::unique_ptr<QMenu> menu(window.Keyword()->createStandardContextMenu());
        QStringList labels;
        for (const QAction *action : menu->actions())
            labels << Label(action);
        QVERIFY2(labels.contains(QStringLiteral(u"复制")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(QStringLiteral(u"粘贴")), qPrintable(labels.join(u'|')));
    }
};

QTEST_MAIN(QtTextsTest)
#include "QtTextsTest.moc"
