/*
 * Feeds argument lists to ParsePracticeOptions() and checks the three outcomes it can have:
 * options, a request for help, or an error text. The accepted and refused lists meet at the
 * limits, so a changed range has to be changed in both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "practice-site/PracticeOptions.h"

TEST(PracticeOptions, DefaultsWithoutArguments)
{
    const ParsedOptions parsed = ParsePracticeOptions({});
    // Stops the test here, since the lines below read through the optional.
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->seed, 1U);
    EXPECT_EQ(parsed.options->ports, (std::array<std::uint16_t, 3>{0, 0, 0}));
    EXPECT_EQ(parsed.options->latency.count(), 0);
    EXPECT_EQ(parsed.options->failShare, 0.0);
    EXPECT_EQ(parsed.options->failFirstShare, 0.0);
    EXPECT_EQ(parsed.options->silenceLimit.count(), 15000);
    EXPECT_FALSE(parsed.options->blockAfter.has_value());
}

TEST(PracticeOptions, AcceptedForms)
{
    // Mixes the two spellings, value as the next argument and value after an equals sign. The
    // first seed is the largest accepted, though a later one replaces it.
    const ParsedOptions parsed =
        ParsePracticeOptions({"--seed", "4294967295", "--baidu-port=8081", "--index-port", "65535",
                              "--sogou-port", "0", "--latency-ms", "250", "--fail-share=0.25",
                              "--seed", "9", "--block-after", "0", "--fail-first-share", "0.5"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->seed, 9U) << "the last occurrence wins";
    EXPECT_EQ(parsed.options->Port(PracticeSite::Baidu), 8081);
    EXPECT_EQ(parsed.options->Port(PracticeSite::Index), 65535);
    EXPECT_EQ(parsed.options->Port(PracticeSite::Sogou), 0);
    EXPECT_EQ(parsed.options->latency.count(), 250);
    EXPECT_EQ(parsed.options->failShare, 0.25);
    EXPECT_EQ(parsed.options->failFirstShare, 0.5);
    // A limit of 0 is a set value, unlike the empty optional that the defaults leave.
    EXPECT_EQ(parsed.options->blockAfter, 0U);

    const ParsedOptions help = ParsePracticeOptions({"--seed", "3", "--help"});
    // Help wins over options that are valid themselves.
    EXPECT_TRUE(help.help);
    EXPECT_FALSE(help.options.has_value());
}

TEST(PracticeOptions, RefusedForms)
{
    // Several values lie one step past a limit: 4294967296, 65536 and 600001.
    const std::vector<std::vector<std::string>> cases = {
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "12abc"},
        {"--seed", ""},
        {"--seed="},
        {"--baidu-port", "65536"},
        {"--index-port", "+80"},
        {"--sogou-port", " 80"},
        {"--latency-ms", "600001"},
        {"--latency-ms", "1.5"},
        {"--fail-share", "1.01"},
        {"--fail-share", "-0.1"},
        {"--fail-share", "nan"},
        {"--fail-share", "inf"},
        {"--fail-share", "0.5x"},
        {"--fail-first-share", "1.5"},
        {"--fail-first-share"},
        {"--block-after", "-1"},
        {"--block-after", "1000000001"},
        {"--block-after", "two"},
        {"--port", "80"},
        {"seed", "1"},
        {"-s", "1"},
    };
    for (const auto &arguments : cases) {
        const ParsedOptions parsed = ParsePracticeOptions(arguments);
        std::string shown;
        // The brackets make empty and blank arguments visible: [--seed][] is a different case from
        // [--seed].
        for (const std::string &argument : arguments)
            shown += "[" + argument + "]";
        EXPECT_FALSE(parsed.options.has_value()) << shown;
        EXPECT_FALSE(parsed.help) << shown;
        EXPECT_FALSE(parsed.error.empty()) << shown;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << shown;
    }
}
