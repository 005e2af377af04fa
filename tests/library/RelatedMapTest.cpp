/*
 * Lays out one fixed run as a map and checks which nodes come out, what hangs on what and where
 * each stands. FixtureRun feeds 13 records to LayOutRelatedMap, which has to merge them into nine
 * nodes: the seed in the centre, the tree on circles by level, and keywords that only Sogou found
 * on a ring outside them. NodeNamed and RadiusOf then read single nodes out of the result. The
 * last two tests cover a run without records and the size of a node, which follows from its index
 * value alone.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "library/RelatedMap.h"

namespace {

// The origin is the path of keywords from the seed down to the page that listed this one, so its
// last entry is the parent expected in the map. The bytes of the keyword are taken as they stand,
// which is enough to keep equal keywords equal and others apart.
MapRecord Found(Engine engine, int level, const char *keyword, QStringList origin,
                std::optional<qint64> index = std::nullopt)
{
    MapRecord record;
    record.engine = engine;
    record.level = level;
    record.keyword = QString::fromUtf8(keyword);
    record.keywordGbk = QByteArray(keyword);
    record.indexValue = index;
    // Ten pages for each point of index, 400 for an index of 40; a record without an index has no
    // page count either.
    record.pageCount = index ? std::optional<qint64>(*index * 10) : std::nullopt;
    record.origin = origin;
    return record;
}

// A depth-3 run on both engines, as the records table holds it, in the order it was found.
std::vector<MapRecord> FixtureRun()
{
    const QString seed = QStringLiteral("手机");
    const QString cover = QStringLiteral("手机壳");
    const QString custom = QStringLiteral("手机壳定制");
    return {
        Found(Engine::Baidu, 0, "手机", {}, 9000),
        Found(Engine::Baidu, 1, "手机壳", {seed}, 500),
        Found(Engine::Baidu, 2, "手机壳定制", {seed, cover}, 40),
        Found(Engine::Baidu, 3, "手机壳定制图片", {seed, cover, custom}),
        // Found twice: deeper first, then as a related search of the seed itself.
        Found(Engine::Baidu, 2, "华为手机", {seed, cover}, 700),
        Found(Engine::Baidu, 1, "华为手机", {seed}, 800),
        // The page that listed it is not in the run.
        Found(Engine::Baidu, 3, "二手手机",
              {seed, QStringLiteral("旧手机"), QStringLiteral("旧手机回收")}, 3),
        // No origin at all.
        Found(Engine::Baidu, 2, "手机排行", {}, 20),
        // The seed among its own related searches.
        Found(Engine::Baidu, 2, "手机", {seed, cover}),
        Found(Engine::Sogou, 0, "手机", {}),
        Found(Engine::Sogou, 1, "手机价格", {seed}),
        Found(Engine::Sogou, 1, "手机壳", {seed}),
        Found(Engine::Sogou, 1, "手机怎么截屏", {seed}),
    };
}

// Points into map.nodes, so the map must outlive the result. Null when no node has the keyword.
const MapNode *NodeNamed(const RelatedMap &map, const QString &keyword)
{
    for (const MapNode &node : map.nodes) {
        if (node.keyword == keyword)
            return &node;
    }
    return nullptr;
}

// Distance from the centre, where the seed stands at (0, 0).
double RadiusOf(const MapNode &node)
{
    return std::hypot(node.position.x(), node.position.y());
}

struct Expected
{
    const char *keyword;
    int level;
    MapPlace place;
    const char *parent;  // none for the seed
    // A bit for each engine: 1 for Baidu, 2 for Sogou, 3 for a keyword that both found.
    EngineMask engines;
    std::optional<qint64> indexValue;
    // False when the listing page is missing from the run or the record names none; such a node
    // hangs on the seed but keeps its own level.
    bool originFound;
};

TEST(RelatedMapTest, HoldsEveryKeywordOnceWithItsLevelAndTheKeywordThatListedIt)
{
    const RelatedMap map = LayOutRelatedMap(QStringLiteral("手机"), FixtureRun());
    const EngineMask both = 3;
    // 华为手机 was found at level 2 and again at level 1, and stands once at level 1 with 800. 手机壳
    // came from both engines, so it stays in the tree with Baidu's 500. 手机 turned up again at
    // level 2 and is still the seed at level 0.
    const Expected expected[] = {
        {"手机", 0, MapPlace::Seed, nullptr, both, 9000, true},
        {"手机壳", 1, MapPlace::Tree, "手机", both, 500, true},
        {"手机壳定制", 2, MapPlace::Tree, "手机壳", 1, 40, true},
        {"手机壳定制图片", 3, MapPlace::Tree, "手机壳定制", 1, std::nullopt, true},
        {"华为手机", 1, MapPlace::Tree, "手机", 1, 800, true},
        {"二手手机", 3, MapPlace::Tree, "手机", 1, 3, false},
        {"手机排行", 2, MapPlace::Tree, "手机", 1, 20, false},
        {"手机价格", 1, MapPlace::Ring, "手机", 2, std::nullopt, true},
        {"手机怎么截屏", 1, MapPlace::Ring, "手机", 2, std::nullopt, true},
    };
    ASSERT_EQ(map.nodes.size(), std::size(expected));
    std::set<QString> seen;
    // insert gives false in second for a keyword already seen, so a node that was not merged is
    // named in the failure.
    for (const MapNode &node : map.nodes)
        EXPECT_TRUE(seen.insert(node.keyword).second) << node.keyword.toStdString();
    EXPECT_EQ(map.nodes.front().keyword, QStringLiteral("手机"));
    for (const Expected &want : expected) {
        SCOPED_TRACE(want.keyword);
        const MapNode *node = NodeNamed(map, QString::fromUtf8(want.keyword));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->level, want.level);
        EXPECT_EQ(node->place, want.place);
        EXPECT_EQ(node->engines, want.engines);
        EXPECT_EQ(node->indexValue, want.indexValue);
        EXPECT_EQ(node->originFound, want.originFound);
        // The seed has no parent to look up and no circle to stand on, so the checks below are
        // left out for it.
        if (!want.parent) {
            EXPECT_FALSE(node->parent);
            EXPECT_EQ(node->position, QPointF(0, 0));
            continue;
        }
        ASSERT_TRUE(node->parent);
        EXPECT_EQ(map.nodes[*node->parent].keyword, QString::fromUtf8(want.parent));
        // The circle follows the level and not the parent: 二手手机 hangs on the seed but has level 3,
        // so it stands three steps out.
        const double radius =
            want.place == MapPlace::Ring ? map.ringRadius : map.levelStep * want.level;
        EXPECT_NEAR(RadiusOf(*node), radius, 1e-6);
    }
    // The deepest level of the run is 3, so the ring lies outside the whole tree.
    EXPECT_GT(map.ringRadius, map.levelStep * 3);
    EXPECT_TRUE(NodeNamed(map, QStringLiteral("手机怎么截屏"))->intents &
                IntentBit(Intent::Question));
}

TEST(RelatedMapTest, GivesEachSubtreeAnAngleInProportionToItsLeavesTheSameEachTime)
{
    const RelatedMap map = LayOutRelatedMap(QStringLiteral("手机"), FixtureRun());
    const RelatedMap again = LayOutRelatedMap(QStringLiteral("手机"), FixtureRun());
    for (std::size_t i = 0; i < map.nodes.size(); ++i)
        EXPECT_EQ(map.nodes[i].position, again.nodes[i].position);
    // Four leaves in the tree: 手机壳定制图片, 华为手机, 二手手机, 手机排行. The first subtree,
    // 手机壳's, holds one of them, a quarter of the circle from the top, and its one child
    // stands on its middle.
    const double pi = std::acos(-1);
    // Angles run from the top at -pi/2. atan2 gives values from -pi to pi, so only the first
    // quarters can be compared directly: the middle of the fourth, 5pi/4, would come back as
    // -3pi/4.
    const auto angle = [&](const char *keyword) {
        const QPointF at = NodeNamed(map, QString::fromUtf8(keyword))->position;
        return std::atan2(at.y(), at.x());
    };
    EXPECT_NEAR(angle("手机壳"), -pi / 2 + pi / 4, 1e-9);
    EXPECT_NEAR(angle("手机壳定制"), angle("手机壳"), 1e-9);
    EXPECT_NEAR(angle("手机壳定制图片"), angle("手机壳"), 1e-9);
    // The second leaf has the second quarter, from pi/2 to pi after the top, and stands on its
    // middle, 3pi/4.
    EXPECT_NEAR(angle("华为手机"), -pi / 2 + 3 * pi / 4, 1e-9);
}

// The seed's node comes from the argument and not from a record, and with nothing to put on a ring
// its radius is 0.
TEST(RelatedMapTest, WithoutRecordsHoldsTheSeedAlone)
{
    const RelatedMap map = LayOutRelatedMap(QStringLiteral("手机"), {});
    ASSERT_EQ(map.nodes.size(), 1U);
    EXPECT_EQ(map.nodes.front().place, MapPlace::Seed);
    EXPECT_EQ(map.ringRadius, 0);
}

TEST(RelatedMapTest, SizesNodesOnALogScaleOfTheirIndexValue)
{
    EXPECT_LT(NodeRadius(std::nullopt), NodeRadius(0));
    EXPECT_LT(NodeRadius(0), NodeRadius(9));
    // Equal steps for 9, 99 and 999 mean that the radius grows with the logarithm of the value
    // plus one: 10, 100, 1000. The one added is what lets an index of 0 have a size, which must
    // still differ from that of no index at all.
    EXPECT_NEAR(NodeRadius(999) - NodeRadius(99), NodeRadius(99) - NodeRadius(9), 1e-9);
}

}  // namespace
