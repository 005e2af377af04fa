#pragma once

#include <vector>

#include <QString>

#include "crawl/Engine.h"

// What a batch runs with; the defaults are the window's start-up settings.
struct BatchOptions
{
    QString seedsFile;  // "-" for standard input
    QString outDir = QStringLiteral(".");
    int depth = 1;
    int interval = 0;
    std::vector<Engine> engines{Engine::Baidu};
    bool lowIndexFilter = true;
};
