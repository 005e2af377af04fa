#include <gtest/gtest.h>

#include "batch/DurationText.h"

namespace {

// Below ten seconds a time keeps its milliseconds, as "0.0 s" hid a fast seed's; above, tenths.
TEST(DurationText, MillisecondsBelowTenSecondsThenTenthsOfASecond)
{
    const struct
    {
        qint64 milliseconds;
        const char *text;
    } cases[] = {
        {0, "0 ms"},       {7, "7 ms"},       {850, "850 ms"},
        {9420, "9420 ms"}, {9999, "9999 ms"}, {10000, "10.0 s"},
        {12149, "12.1 s"}, {12150, "12.2 s"}, {3723456, "3723.5 s"},
    };
    for (const auto &[milliseconds, text] : cases)
        EXPECT_EQ(DurationText(milliseconds).toStdString(), text) << milliseconds;
}

}  // namespace
