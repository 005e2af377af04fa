#include <ostream>

#include <gtest/gtest.h>

#include "web/FailureCause.h"

namespace {

struct BlockedCase
{
    const char *name;
    FailureCause cause;
    bool blocked;
    bool answer;  // the site answered: a refusal or not, it counts toward or ends a row
};

// Found by GoogleTest through argument-dependent lookup, so failures print the case name and not
// raw bytes.
void PrintTo(const BlockedCase &c, std::ostream *out)
{
    *out << c.name;
}

class Blocked : public testing::TestWithParam<BlockedCase>
{
};

TEST_P(Blocked, IsARefusalNotAFailure)
{
    EXPECT_EQ(IsBlocked(GetParam().cause), GetParam().blocked);
    EXPECT_EQ(IsAnswer(GetParam().cause), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    FailureCause, Blocked,
    testing::Values(BlockedCase{"RedirectToHttps",
                                {FailureKind::RedirectedAway, 0, "https://a.example/", {}},
                                true,
                                true},
                    BlockedCase{"RedirectToAnotherHost",
                                {FailureKind::RedirectedAway, 0, "http://b.example/", {}},
                                true,
                                true},
                    BlockedCase{"Status403", {FailureKind::HttpStatus, 403, {}, {}}, true, true},
                    BlockedCase{"Status429", {FailureKind::HttpStatus, 429, {}, {}}, true, true},
                    BlockedCase{"Status503", {FailureKind::HttpStatus, 503, {}, {}}, true, true},
                    // A page of the site asked without its data is an answer, and no refusal.
                    BlockedCase{
                        "UnexpectedPage", {FailureKind::UnexpectedPage, 0, {}, {}}, false, true},
                    BlockedCase{"Status404", {FailureKind::HttpStatus, 404, {}, {}}, false, true},
                    BlockedCase{"Status500", {FailureKind::HttpStatus, 500, {}, {}}, false, true},
                    BlockedCase{"TimedOut", {FailureKind::TimedOut, 0, {}, {}}, false, false},
                    BlockedCase{"Unreachable",
                                {FailureKind::Unreachable, 0, "a.example", "Connection refused"},
                                false,
                                false},
                    BlockedCase{"NotANumber", {FailureKind::NotANumber, 0, {}, {}}, false, true},
                    BlockedCase{"TooLarge", {FailureKind::TooLarge, 0, {}, {}}, false, true},
                    BlockedCase{"BadSetting", {FailureKind::BadSetting, 0, {}, {}}, false, false},
                    BlockedCase{"NotAsked", {FailureKind::NotAsked, 0, {}, {}}, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
