#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "crawl/Engine.h"
#include "library/KeywordIntent.h"
#include "library/StoredValues.h"

// A record of a run as its related-search map takes it: where it was found and from which page.
struct MapRecord
{
    Engine engine = Engine::Baidu;
    int level = 0;  // 0 for the seed
    QString keyword;
    QByteArray keywordGbk;
    std::optional<qint64> indexValue;  // none where it was not measured
    std::optional<qint64> pageCount;
    QStringList origin;  // the keywords that led to it, seed first
};

// Where a keyword stands on the map.
enum class MapPlace
{
    Seed,  // in the middle
    Tree,  // Baidu's related searches, a level further out per page
    Ring,  // Sogou's hints, found by Sogou alone, on a ring of their own
};

struct MapNode
{
    QString keyword;
    QByteArray keywordGbk;
    int level = 0;  // of the record that places it, the shallowest Baidu found it at
    EngineMask engines = 0;  // every engine that found it
    std::optional<qint64> indexValue;
    std::optional<qint64> pageCount;
    IntentMask intents = 0;
    MapPlace place = MapPlace::Tree;
    // The node whose page listed it (an index into the nodes); none for the seed. A keyword whose
    // origin is missing from the run hangs on the nearest keyword of its origin that is there,
    // else on the seed, and says so.
    std::optional<std::size_t> parent;
    bool originFound = true;
    QPointF position;
};

struct RelatedMap
{
    std::vector<MapNode> nodes;  // the seed first, then in the order the crawl found them
    double levelStep = 0;  // the radius of level 1; level n stands at n times it
    double ringRadius = 0;  // of Sogou's ring; 0 without one
};

// The map of a run's records in the order they were found: each keyword once, a radial tree of
// Baidu's levels around the seed in which each subtree takes an angle in proportion to its
// leaves, and Sogou's own hints evenly on a ring outside it. The same records give the same map.
RelatedMap LayOutRelatedMap(const QString &seed, const std::vector<MapRecord> &records);

// A node's radius on the map: on a log scale of its index value, smallest without one.
double NodeRadius(const std::optional<qint64> &indexValue);
