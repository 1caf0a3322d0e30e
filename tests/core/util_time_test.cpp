#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

system_clock::time_point fromMillis(std::int64_t millis) {
    return system_clock::time_point(std::chrono::milliseconds(millis));
}

struct IsoCase {
    const char* name;
    std::int64_t millisSinceEpoch;
    const char* iso;
};

class IsoTimeTest : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoTimeTest, FormatsAndParsesBack) {
    const system_clock::time_point time = fromMillis(GetParam().millisSinceEpoch);
    EXPECT_EQ(formatIsoUtc(time), GetParam().iso);
    EXPECT_EQ(parseIsoUtc(GetParam().iso), time);
}

// node: new Date(ms).toISOString().
const IsoCase kIsoCases[] = {
    IsoCase{"Epoch", 0, "1970-01-01T00:00:00.000Z"},
    IsoCase{"Midnight", 1784592000000, "2026-07-21T00:00:00.000Z"},
    IsoCase{"LeapDayWithMilliseconds", 1709210096789, "2024-02-29T12:34:56.789Z"},
    IsoCase{"OneMillisecondBefore1970", -1, "1969-12-31T23:59:59.999Z"},
    IsoCase{"OneSecondAndMoreBefore1970", -1001, "1969-12-31T23:59:58.999Z"},
    IsoCase{"YearBefore1970", -31536000000, "1969-01-01T00:00:00.000Z"},
};

INSTANTIATE_TEST_SUITE_P(Node, IsoTimeTest, ::testing::ValuesIn(kIsoCases), test::caseName);

TEST(FormatIsoUtcTest, DropsSubMillisecondsTowardThePast) {
    EXPECT_EQ(formatIsoUtc(fromMillis(1784592000000) + 999us), "2026-07-21T00:00:00.000Z");
    EXPECT_EQ(formatIsoUtc(fromMillis(1784592000123) + 999999ns), "2026-07-21T00:00:00.123Z");
    // Before 1970 the floor is the earlier millisecond, not the one nearer to zero.
    EXPECT_EQ(formatIsoUtc(system_clock::time_point(-1ns)), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(formatIsoUtc(fromMillis(-1000) - 1us), "1969-12-31T23:59:58.999Z");
}

TEST(ParseIsoUtcTest, AcceptsTheFormWithoutMilliseconds) {
    EXPECT_EQ(parseIsoUtc("2026-07-21T08:30:15Z"), fromMillis(1784622615000));
}

TEST(ParseIsoUtcTest, RefusesOtherForms) {
    const char* cases[] = {
        "",                           // empty
        "2026-07-21",                 // date only
        "2026-07-21T00:00:00.000",    // no Z
        "2026-07-21T00:00:00.000z",   // lower-case z
        "2026-07-21 00:00:00.000Z",   // space instead of T
        "2026-07-21T00:00:00.00Z",    // two fraction digits
        "2026-07-21T00:00:00.0000Z",  // four fraction digits
        "2026-07-21T00:00:00+00:00",  // offset instead of Z
        " 2026-07-21T00:00:00.000Z",  // leading space
        "2026-7-21T00:00:00.000Z",    // one-digit month
        "2026-0a-21T00:00:00.000Z",   // letter in a number
        "+2026-07-21T00:00:00.000Z",  // signed year
        "2026-02-29T00:00:00.000Z",   // no leap day in 2026
        "2026-04-31T00:00:00.000Z",   // April has 30 days
        "2026-13-01T00:00:00.000Z",   // month 13
        "2026-00-10T00:00:00.000Z",   // month 0
        "2026-07-00T00:00:00.000Z",   // day 0
        "2026-07-21T24:00:00.000Z",   // hour 24
        "2026-07-21T00:60:00.000Z",   // minute 60
        "2026-07-21T00:00:60.000Z",   // leap second
    };
    for (const char* text : cases) {
        EXPECT_EQ(parseIsoUtc(text), std::nullopt) << text;
    }
}

TEST(ParseIsoUtcTest, NeverWrapsTimesTheClockCannotHold) {
    // The system clock's range depends on its resolution: a time is either read exactly
    // or refused, never turned into another time by overflow.
    for (const char* text : {"0001-01-01T00:00:00.000Z", "1677-09-21T00:12:43.146Z",
                             "2262-04-11T23:47:16.854Z", "9999-12-31T23:59:59.999Z"}) {
        const auto time = parseIsoUtc(text);
        if (time) {
            EXPECT_EQ(formatIsoUtc(*time), text);
        }
    }
}

TEST(ClockTest, NowIsoReadsTheGivenClock) {
    test::FixedClock clock("2026-07-21T00:00:00.000Z");
    EXPECT_EQ(nowIso(clock), "2026-07-21T00:00:00.000Z");
    clock.advance(1500ms);
    EXPECT_EQ(nowIso(clock), "2026-07-21T00:00:01.500Z");
    clock.set(fromMillis(0));
    EXPECT_EQ(nowIso(clock), "1970-01-01T00:00:00.000Z");
}

TEST(ClockTest, SystemClockGivesAReadableTime) {
    const std::string now = nowIso(SystemClock());
    EXPECT_TRUE(parseIsoUtc(now).has_value()) << now;
}

}  // namespace
}  // namespace kestrova
