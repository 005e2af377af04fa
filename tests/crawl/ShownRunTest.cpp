// Where a run's lines go in its list: one after another, and a retry's among them at the places
// of the records it makes again. The window's tests run whole retries; these the edges.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crawl/RunTexts.h"
#include "crawl/ShownRun.h"

namespace {

using Kind = ShownRun::Place::Kind;

ResultRecord Keyword(int level, const std::string &keyword, Origin origin)
{
    ResultRecord record;
    record.level = level;
    record.keyword = keyword;
    record.origin = std::move(origin);
    return record;
}

ResultRecord FailedAt(ResultRecord record, Lookup lookup)
{
    record.status = RecordStatus::Skipped;
    record.failedLookup = lookup;
    return record;
}

// The lines of a list as the places say, from the lines given in turn, each record kept first
// as the window keeps it.
class PlacedList
{
public:
    void Add(ShownRun &places, const std::string &line,
             const std::optional<ResultRecord> &record = std::nullopt)
    {
        if (record)
            places.KeepRecord(*record);
        const ShownRun::Place place = places.PlaceLine(line, record);
        if (place.kind == Kind::Insert)
            lines.insert(lines.begin() + place.row, line);
        else if (place.kind == Kind::Replace)
            lines[std::size_t(place.row)] = line;
    }

    std::vector<std::string> lines;
};

// The records' keywords, a skipped one marked "!".
std::vector<std::string> Kept(const ShownRun &places)
{
    std::vector<std::string> keywords;
    for (const ResultRecord &record : places.Records())
        keywords.push_back(record.keyword + (record.status == RecordStatus::Skipped ? "!" : ""));
    return keywords;
}

}  // namespace

// Another run's failures are not the run shown: nothing changes, and its own retry still fits.
TEST(ShownRun, ARetryOfOtherFailuresIsRefused)
{
    ShownRun places;
    places.BeginRun();
    const ResultRecord a = FailedAt(Keyword(1, "a", {"seed"}), Lookup::Index);
    places.KeepRecord(a);
    EXPECT_FALSE(places.BeginRetry({}));
    EXPECT_FALSE(places.BeginRetry({FailedAt(Keyword(1, "b", {"seed"}), Lookup::Index)}));
    EXPECT_FALSE(places.BeginRetry({FailedAt(Keyword(1, "a", {"seed"}), Lookup::Page)}));
    EXPECT_FALSE(places.BeginRetry({a, a}));
    EXPECT_TRUE(places.BeginRetry({a}));
}

// A retry that fails again leaves its failures where it met them, and the next retry fills them
// in there, lines and records alike; a keyword the run shows already is not shown or kept twice,
// and the retry's own frame lines go nowhere while the run ended well.
TEST(ShownRun, RetriesOfRetriesFillInAtTheirPlaces)
{
    ShownRun places;
    PlacedList list;
    places.BeginRun();
    list.Add(places, "wait");
    list.Add(places, kStartTimePrefix + "1");
    const ResultRecord seed = Keyword(0, "seed", {});
    list.Add(places, "@seed", seed);
    places.KeepRecord(FailedAt(Keyword(1, "a", {"seed"}), Lookup::Index));
    places.KeepRecord(FailedAt(Keyword(1, "b", {"seed"}), Lookup::Index));
    list.Add(places, ">c", Keyword(1, "c", {"seed"}));
    list.Add(places, kEndTimePrefix + "1");

    ASSERT_TRUE(places.BeginRetry({FailedAt(Keyword(1, "a", {"seed"}), Lookup::Index),
                                   FailedAt(Keyword(1, "b", {"seed"}), Lookup::Index)}));
    list.Add(places, "wait");
    list.Add(places, kStartTimePrefix + "2");
    // a fails again; b is listed with what lies below it, and one keyword below fails.
    places.KeepRecord(FailedAt(Keyword(1, "a", {"seed"}), Lookup::PageCount));
    list.Add(places, ">b", Keyword(1, "b", {"seed"}));
    list.Add(places, ">>b1", Keyword(2, "b1", {"seed", "b"}));
    places.KeepRecord(FailedAt(Keyword(2, "b2", {"seed", "b"}), Lookup::Index));
    list.Add(places, ">>b3", Keyword(2, "b3", {"seed", "b"}));
    list.Add(places, kEndTimePrefix + "2");
    EXPECT_EQ(list.lines,
              (std::vector<std::string>{"wait", kStartTimePrefix + "1", "@seed", ">b", ">>b1",
                                        ">>b3", ">c", kEndTimePrefix + "1"}));

    EXPECT_EQ(Kept(places), (std::vector<std::string>{"seed", "a!", "b", "b1", "b2!", "b3", "c"}));

    ASSERT_TRUE(places.BeginRetry({FailedAt(Keyword(1, "a", {"seed"}), Lookup::PageCount),
                                   FailedAt(Keyword(2, "b2", {"seed", "b"}), Lookup::Index)}));
    list.Add(places, "@seed", seed);
    list.Add(places, ">a", Keyword(1, "a", {"seed"}));
    list.Add(places, ">>b2", Keyword(2, "b2", {"seed", "b"}));
    list.Add(places, kErrorLine);
    EXPECT_EQ(list.lines,
              (std::vector<std::string>{"wait", kStartTimePrefix + "1", "@seed", ">a", ">b", ">>b1",
                                        ">>b2", ">>b3", ">c", kEndTimePrefix + "1"}));
    EXPECT_EQ(Kept(places), (std::vector<std::string>{"seed", "a", "b", "b1", "b2", "b3", "c"}));
}
