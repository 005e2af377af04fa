#include "LibraryWindowLayout.h"

#include <algorithm>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace {

const QString kGroup = QStringLiteral("libraryWindow");
const QString kGeometryKey = QStringLiteral("geometry");
const QString kContentKey = QStringLiteral("split");
const QString kTrendHeightKey = QStringLiteral("trendHeight");
const QString kRunWidthsKey = QStringLiteral("runColumns");
const QString kKeywordWidthsKey = QStringLiteral("keywordColumns");

// The file that the chosen library is kept in (vornix.conf): one settings file per user.
QString SettingsName()
{
    return QCoreApplication::applicationName();
}

// Widths as "120,0,64": readable in the file, and a hand-edited one that is no list reads as none.
QString WidthsText(const QList<int> &widths)
{
    QStringList texts;
    for (const int width : widths)
        texts << QString::number(width);
    return texts.join(QLatin1Char(','));
}

QList<int> WidthsOf(const QString &text)
{
    QList<int> widths;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int width = part.toInt(&number);
        if (!number || width < 0)
            return {};
        widths << width;
    }
    return widths;
}

}  // namespace

LibraryWindowLayout KeptLibraryWindowLayout()
{
    QSettings settings(SettingsName());
    settings.beginGroup(kGroup);
    LibraryWindowLayout layout;
    layout.geometry = settings.value(kGeometryKey).toByteArray();
    layout.content = settings.value(kContentKey).toByteArray();
    layout.trendHeight = std::max(0, settings.value(kTrendHeightKey).toInt());
    layout.runWidths = WidthsOf(settings.value(kRunWidthsKey).toString());
    layout.keywordWidths = WidthsOf(settings.value(kKeywordWidthsKey).toString());
    return layout;
}

void KeepLibraryWindowLayout(const LibraryWindowLayout &layout)
{
    QSettings settings(SettingsName());
    settings.beginGroup(kGroup);
    settings.setValue(kGeometryKey, layout.geometry);
    settings.setValue(kContentKey, layout.content);
    settings.setValue(kTrendHeightKey, layout.trendHeight);
    settings.setValue(kRunWidthsKey, WidthsText(layout.runWidths));
    settings.setValue(kKeywordWidthsKey, WidthsText(layout.keywordWidths));
}
