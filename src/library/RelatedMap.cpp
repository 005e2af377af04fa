/*
 * Turns a run's records into map nodes with positions, in passes whose order matters. One record
 * is chosen to place each keyword, nodes are made with the seed at index 0, the records then add
 * their engines and measurements, and parents are read from origins once all nodes exist. Leaf
 * counts taken from those parents set the angles and the distance between levels. The ring comes
 * last, because its radius depends on the deepest level of the tree.
 */
#include "RelatedMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

// The room a leaf takes on its circle, and the least distance between levels, in map units.
constexpr double kLeafSpacing = 16;
constexpr double kLeastLevelStep = 160;
constexpr double kStartAngle = -std::numbers::pi / 2;  // the first subtree at the top

// Holds the nodes and their index by keyword; both must grow together, through NodeFor. Nodes are
// referred to by index, which stays valid when the vector reallocates.
struct Builder
{
    RelatedMap map;
    std::unordered_map<QString, std::size_t> nodeOf;

    // Gives the index of the keyword's node and makes one only if there is none, so a second
    // record of the same keyword changes neither level nor place.
    std::size_t NodeFor(const MapRecord &record, MapPlace place)
    {
        const auto known = nodeOf.find(record.keyword);
        if (known != nodeOf.end())
            return known->second;
        MapNode node;
        node.keyword = record.keyword;
        node.keywordGbk = record.keywordGbk;
        node.level = record.level;
        node.indexValue = record.indexValue;
        node.pageCount = record.pageCount;
        node.intents = IntentsOf(record.keyword);
        node.place = place;
        map.nodes.push_back(std::move(node));
        nodeOf.emplace(record.keyword, map.nodes.size() - 1);
        return map.nodes.size() - 1;
    }
};

// The record that places each keyword: the shallowest of Baidu's, the first of equals; Sogou's
// first where Baidu never found it.
std::vector<const MapRecord *> PlacingRecords(const std::vector<MapRecord> &records)
{
    std::unordered_map<QString, std::size_t> chosen;
    std::vector<const MapRecord *> placing;
    for (const MapRecord &record : records) {
        if (record.level == 0)
            continue;
        const auto known = chosen.find(record.keyword);
        if (known == chosen.end()) {
            chosen.emplace(record.keyword, placing.size());
            placing.push_back(&record);
            continue;
        }
        // A reference into the list, so a better record takes over the slot and the keyword keeps
        // its place in the order found. Sogou at level 1, then Baidu at 3, then Baidu at 2 leaves
        // Baidu's level 2.
        const MapRecord *&held = placing[known->second];
        const bool baidu = record.engine == Engine::Baidu;
        const bool heldBaidu = held->engine == Engine::Baidu;
        if ((baidu && !heldBaidu) || (baidu == heldBaidu && record.level < held->level))
            held = &record;
    }
    return placing;
}

void MeasureValues(MapNode &node, const MapRecord &record)
{
    // A later measurement stands; a record without one takes nothing away.
    if (record.indexValue)
        node.indexValue = record.indexValue;
    if (record.pageCount)
        node.pageCount = record.pageCount;
}

// Fills `leaves` from the bottom up. A childless node counts as one leaf, so each node gets some
// angle and PlaceSubtree does not divide by zero.
int LeavesBelow(const std::vector<std::vector<std::size_t>> &children, std::vector<int> &leaves,
                std::size_t node)
{
    int count = 0;
    for (const std::size_t child : children[node])
        count += LeavesBelow(children, leaves, child);
    leaves[node] = std::max(count, 1);
    return leaves[node];
}

// Splits `span` among the children by their leaves and puts each in the middle of its part. On a
// full circle from -90°, children with 3 and 1 leaves get 270° and 90° and stand at 45° and 225°.
// The node itself is not placed here; the seed keeps the default position at the centre.
void PlaceSubtree(RelatedMap &map, const std::vector<std::vector<std::size_t>> &children,
                  const std::vector<int> &leaves, std::size_t node, double from, double span)
{
    double start = from;
    for (const std::size_t child : children[node]) {
        const double share = span * leaves[child] / leaves[node];
        const double angle = start + share / 2;
        // The radius follows the keyword's own level, not its depth in the tree: a level 3 keyword
        // hung on the seed still stands three steps out.
        const double radius = map.levelStep * map.nodes[child].level;
        map.nodes[child].position = {radius * std::cos(angle), radius * std::sin(angle)};
        PlaceSubtree(map, children, leaves, child, start, share);
        start += share;
    }
}

}  // namespace

RelatedMap LayOutRelatedMap(const QString &seed, const std::vector<MapRecord> &records)
{
    Builder build;
    const auto seedRecord = std::find_if(records.begin(), records.end(),
                                         [](const MapRecord &r) { return r.level == 0; });
    // Used when no record has level 0, so that node 0, the root for everything below, exists
    // either way.
    MapRecord seedNode;
    seedNode.keyword = seed;
    build.NodeFor(seedRecord != records.end() ? *seedRecord : seedNode, MapPlace::Seed);
    std::vector<const MapRecord *> placing = PlacingRecords(records);
    // The seed listed among its own related searches stays in the middle.
    std::erase_if(placing, [&](const MapRecord *record) {
        return record->keyword == build.map.nodes[0].keyword;
    });
    for (const MapRecord *record : placing)
        build.NodeFor(*record, record->engine == Engine::Baidu ? MapPlace::Tree : MapPlace::Ring);
    // Every record adds its engine and what it measured; origins are read once all are nodes.
    for (const MapRecord &record : records) {
        const auto node = build.nodeOf.find(record.keyword);
        // Just the first level 0 record became the seed; a further one with another keyword may
        // have no node.
        if (node == build.nodeOf.end())
            continue;
        MapNode &held = build.map.nodes[node->second];
        held.engines |= EngineBit(record.engine);
        MeasureValues(held, record);
    }
    std::vector<MapNode> &nodes = build.map.nodes;
    // Sized once by the node count, so no node may be added from here on.
    std::vector<std::vector<std::size_t>> children(nodes.size());
    std::size_t ringCount = 0;
    int deepest = 1;
    for (const MapRecord *record : placing) {
        const std::size_t index = build.nodeOf.at(record->keyword);
        MapNode &node = nodes[index];
        std::size_t parent = 0;
        if (node.place == MapPlace::Tree) {
            // The nearest keyword of its origin that the run holds above it; parents stand on a
            // shallower level, so no keyword is its own ancestor.
            node.originFound = false;
            // With origin "手机 > 手机壳" and 手机壳 missing from the run, the seed 手机 becomes the parent
            // and originFound stays false. An empty origin skips the loop and also ends at the
            // seed.
            for (qsizetype i = record->origin.size() - 1; i >= 0; --i) {
                const auto above = build.nodeOf.find(record->origin[i]);
                if (above != build.nodeOf.end() && nodes[above->second].level < node.level &&
                    nodes[above->second].place != MapPlace::Ring) {
                    parent = above->second;
                    node.originFound = i == record->origin.size() - 1;
                    break;
                }
            }
            children[parent].push_back(index);
            deepest = std::max(deepest, node.level);
        } else {
            node.originFound =
                !record->origin.isEmpty() && record->origin.back() == nodes[0].keyword;
            ++ringCount;
        }
        node.parent = parent;
    }
    std::vector<int> leaves(nodes.size(), 1);
    // Ring nodes are nobody's children here, so they take no angle from the tree. With 100 leaves
    // the step below is 1600 / 2π, about 255, if the deepest level is 1; at level 2 that halves to
    // 127 and the least step of 160 holds.
    const int leafCount = LeavesBelow(children, leaves, 0);
    // The outermost level holds every leaf at its spacing, at the most.
    build.map.levelStep =
        std::max(kLeastLevelStep, leafCount * kLeafSpacing / (2 * std::numbers::pi * deepest));
    PlaceSubtree(build.map, children, leaves, 0, kStartAngle, 2 * std::numbers::pi);
    if (ringCount > 0) {
        build.map.ringRadius = std::max(build.map.levelStep * (deepest + 1),
                                        ringCount * kLeafSpacing / (2 * std::numbers::pi));
        std::size_t onRing = 0;
        for (MapNode &node : nodes) {
            if (node.place != MapPlace::Ring)
                continue;
            // The half step centres each hint in its part of the circle: two hints stand at 0° and
            // 180°.
            const double angle =
                kStartAngle + 2 * std::numbers::pi * (double(onRing++) + 0.5) / double(ringCount);
            node.position = {build.map.ringRadius * std::cos(angle),
                             build.map.ringRadius * std::sin(angle)};
        }
    }
    // A member of a local is not moved on return by itself; without std::move the map would be
    // copied.
    return std::move(build.map);
}

double NodeRadius(const std::optional<qint64> &indexValue)
{
    if (!indexValue)
        return 3;
    // An index of 0 gives 4 and 999 gives 13, so a measured zero is still larger than an
    // unmeasured keyword. Negative values count as 0, which keeps the logarithm defined.
    return 4 + 3 * std::log10(1 + double(std::max<qint64>(*indexValue, 0)));
}
