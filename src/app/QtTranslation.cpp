/*
 * Registers the compiled-in resources before loading the catalogue from them; the application owns
 * the translator, which a failed load deletes at once.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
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
    return app.installTranslator(translator);
}
