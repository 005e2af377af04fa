#pragma once

#include <vector>

#include <QString>

#include "library/RelatedMap.h"

// A depth-3 run on both engines for 手机 as the records table holds it: `fanOut` related searches
// below the seed and below each of them, down to level 3, then `hints` of Sogou's.
inline std::vector<MapRecord> DenseMapRun(int fanOut, int hints)
{
    std::vector<MapRecord> records;
    const auto add = [&](Engine engine, int level, const QString &keyword, QStringList origin) {
        MapRecord record;
        record.engine = engine;
        record.level = level;
        record.keyword = keyword;
        record.indexValue = qint64(keyword.size()) * 97 % 5000;
        record.origin = std::move(origin);
        records.push_back(std::move(record));
    };
    const QString seed = QStringLiteral("手机");
    add(Engine::Baidu, 0, seed, {});
    for (int a = 0; a < fanOut; ++a) {
        const QString one = seed + QStringLiteral("款%1").arg(a);
        add(Engine::Baidu, 1, one, {seed});
        for (int b = 0; b < fanOut; ++b) {
            const QString two = one + QStringLiteral("型%1").arg(b);
            add(Engine::Baidu, 2, two, {seed, one});
            for (int c = 0; c < fanOut; ++c)
                add(Engine::Baidu, 3, two + QStringLiteral("色%1").arg(c), {seed, one, two});
        }
    }
    for (int h = 0; h < hints; ++h)
        add(Engine::Sogou, 1, seed + QStringLiteral("提示%1").arg(h), {seed});
    return records;
}
