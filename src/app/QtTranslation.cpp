#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "resources/VornixResources.h"

bool InstallQtTranslation(QCoreApplication &app)
{
    InitVornixResources();
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/vornix/i18n/qtbase_zh_CN.qm"))) {
        delete translator;
        return false;
    }
    if (!app.installTranslator(translator))
        return false;
    // Qt's dialogs in Chinese throughout: the file dialog's dates and sizes too, not only its
    // words.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return true;
}
