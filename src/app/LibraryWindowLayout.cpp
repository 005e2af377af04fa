#include "LibraryWindowLayout.h"

#include <algorithm>

#include <QSettings>
#include <QStringList>

#include "library/SettingsFile.h"

namespace {

const QString kGroup = QStringLiteral("libraryWindow");
const QString kGeometryKey = QStringLiteral("geometry");
const QString kContentKey = QStringLiteral("split");
const QString kTrendHeightKey = QStringLiteral("trendHeight");
const QString kRunWidthsKey = QStringLiteral("runColumns");
const QString kKeywordWidthsKey = QStringLiteral("keywordColumns");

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
    QSettings settings(ProgramSettingsName());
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
    QSettings settings(ProgramSettingsName());
    // The same file holds the chosen library's address: the user's alone, whoever writes first.
    KeepSettingsPrivate(settings);
    settings.beginGroup(kGroup);
    settings.setValue(kGeometryKey, layout.geometry);
    settings.setValue(kContentKey, layout.content);
    settings.setValue(kTrendHeightKey, layout.trendHeight);
    settings.setValue(kRunWidthsKey, WidthsText(layout.runWidths));
    settings.setValue(kKeywordWidthsKey, WidthsText(layout.keywordWidths));
}
