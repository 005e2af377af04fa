/*
 * Checks which failure causes IsBlocked counts as a refusal by the site and which as an ordinary
 * failure. Each table row holds a complete FailureCause and the expected answer, and one
 * parameterised body compares the two.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "web/FailureCause.h"

namespace {

// One cause and its expected class; the name becomes the test name.
struct BlockedCase
{
    const char *name;
    FailureCause cause;
    bool blocked;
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
}

// The braces give kind, status, address and detail in that order. For HttpStatus the kind alone
// does not decide: 403, 429 and 503 count as blocked, while 404 and 500 do not. A redirect counts
// as blocked whether it changes the scheme or the host.
INSTANTIATE_TEST_SUITE_P(
    FailureCause, Blocked,
    testing::Values(BlockedCase{"RedirectToHttps",
                                {FailureKind::RedirectedAway, 0, "https://a.example/", {}},
                                true},
                    BlockedCase{"RedirectToAnotherHost",
                                {FailureKind::RedirectedAway, 0, "http://b.example/", {}},
                                true},
                    BlockedCase{"Status403", {FailureKind::HttpStatus, 403, {}, {}}, true},
                    BlockedCase{"Status429", {FailureKind::HttpStatus, 429, {}, {}}, true},
                    BlockedCase{"Status503", {FailureKind::HttpStatus, 503, {}, {}}, true},
                    BlockedCase{"UnexpectedPage", {FailureKind::UnexpectedPage, 0, {}, {}}, true},
                    BlockedCase{"Status404", {FailureKind::HttpStatus, 404, {}, {}}, false},
                    BlockedCase{"Status500", {FailureKind::HttpStatus, 500, {}, {}}, false},
                    BlockedCase{"TimedOut", {FailureKind::TimedOut, 0, {}, {}}, false},
                    BlockedCase{"Unreachable",
                                {FailureKind::Unreachable, 0, "a.example", "Connection refused"},
                                false},
                    BlockedCase{"NotANumber", {FailureKind::NotANumber, 0, {}, {}}, false},
                    BlockedCase{"TooLarge", {FailureKind::TooLarge, 0, {}, {}}, false},
                    BlockedCase{"BadSetting", {FailureKind::BadSetting, 0, {}, {}}, false},
                    BlockedCase{"NotAsked", {FailureKind::NotAsked, 0, {}, {}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
