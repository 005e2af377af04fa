#pragma once

#include <QByteArray>
#include <QList>

// How the user left the library window: its place and size, the split between the runs and the
// keywords, the trend's height and the widths of the columns sized by hand (0 for the others).
// Kept in the program's settings file, beside the library chosen with 词库…; the main window keeps
// nothing.
struct LibraryWindowLayout
{
    QByteArray geometry;
    QByteArray content;
    int trendHeight = 0;
    QList<int> runWidths;
    QList<int> keywordWidths;
};

// Empty where nothing was kept, or what was kept is unreadable.
LibraryWindowLayout KeptLibraryWindowLayout();
void KeepLibraryWindowLayout(const LibraryWindowLayout &layout);
