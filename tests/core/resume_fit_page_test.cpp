/*
 * Checks the page-fit squeeze. squeezedTheme maps a level to theme overrides: it lowers spacings
 * up to level 1, then type sizes up to FIT_LEVEL_MAX, and goes no lower than the floors.
 * nextFitStep is driven as a loop. Given the base theme and the measurements so far, it asks for
 * one more Measure at some level, or it ends with Apply or Refuse. fitMeasurementsFromJson turns
 * the page's report into those measurements.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resume/fit_page.hpp"
#include "resume/theme.hpp"

namespace kestrova {
namespace {

TEST(SqueezedThemeTest, LowersSpacingsFirstThenTypeSizesDownToTheFloors) {
    const Theme theme = defaultTheme();
    // Level 0 overrides nothing. Level 1 puts the four spacings at their floors and leaves every
    // type size alone.
    EXPECT_EQ(squeezedTheme(theme, 0), Json::object());
    EXPECT_EQ(squeezedTheme(theme, 1), (Json{{"lineHeight", 1.2},
                                             {"sectionGapMm", 1},
                                             {"pageMarginTopMm", 8},
                                             {"pageMarginSideMm", 8}}));
    // Beyond level 1 the type sizes shrink, so at FIT_LEVEL_MAX the body size and margins reach
    // their floors.
    const Json floors = squeezedTheme(theme, FIT_LEVEL_MAX);
    EXPECT_EQ(floors["bodySize"], FIT_BODY_FLOOR_PX);
    EXPECT_EQ(floors["pageMarginTopMm"], FIT_MARGIN_FLOOR_MM);
    EXPECT_EQ(floors["headingSize"], 10);
    EXPECT_EQ(floors["nameSize"], 18);
    // Halfway through the spacings: a step a user would type, no type size yet.
    const Json half = squeezedTheme(theme, 0.5);
    EXPECT_EQ(half["sectionGapMm"], 2);
    EXPECT_EQ(half["pageMarginSideMm"], 11);
    EXPECT_FALSE(half.contains("bodySize"));
}

TEST(SqueezedThemeTest, NeverRaisesAValueAlreadyBelowItsFloor) {
    Theme theme = defaultTheme();
    theme["bodySize"] = 8;
    theme.erase("pageMarginTopMm");
    theme["pageMarginMm"] = 6;  // the shared margin stands in for the missing one
    const Json floors = squeezedTheme(theme, FIT_LEVEL_MAX);
    // bodySize 8 is already under the floor, so the key is left out rather than raised. The top
    // margin, read through pageMarginMm 6, is left out the same way, while the side margin still
    // drops to 8.
    EXPECT_FALSE(floors.contains("bodySize"));
    EXPECT_FALSE(floors.contains("pageMarginTopMm"));
    EXPECT_EQ(floors["pageMarginSideMm"], 8);
}

// Runs the search against a resume that fits on one page from `fitsFrom` on.
std::vector<FitMeasurement> runSearch(double fitsFrom, FitStep& last) {
    std::vector<FitMeasurement> measured;
    for (last = nextFitStep(defaultTheme(), measured); last.kind == FitStep::Kind::Measure;
         last = nextFitStep(defaultTheme(), measured)) {
        // A Measure step carries the full theme to lay out. Its body size must equal the squeezed
        // one, or 11 when that level leaves body size untouched.
        EXPECT_EQ(last.theme["bodySize"],
                  squeezedTheme(defaultTheme(), last.level).value("bodySize", Json(11)));
        const bool fits = last.level >= fitsFrom;
        // Fake page report: one page using 900 of 1000 once the level reaches fitsFrom, otherwise
        // two pages at 1100 of 1000.
        measured.push_back({last.level, fits ? 1 : 2, fits ? 900.0 : 1100.0, 1000});
    }
    return measured;
}

TEST(NextFitStepTest, FindsTheSmallestSqueezeThatFitsInAFewMeasurements) {
    FitStep last;
    const std::vector<FitMeasurement> measured = runSearch(0.7, last);
    ASSERT_EQ(last.kind, FitStep::Kind::Apply);
    EXPECT_GE(last.level, 0.7);
    // The search narrows to within 1/32 of the threshold, here 0.7 to about 0.73, without going
    // under it.
    EXPECT_LE(last.level, 0.7 + 1.0 / 32);
    EXPECT_EQ(last.theme, squeezedTheme(defaultTheme(), last.level));
    EXPECT_FALSE(last.theme.contains("bodySize")) << "spacing alone was enough";
    EXPECT_EQ(measured.front().level, FIT_LEVEL_MAX) << "the floors are tried first";
    EXPECT_LE(measured.size(), 8u);
}

TEST(NextFitStepTest, RefusesWithHowMuchIsOverWhenEvenTheFloorsDoNotFit) {
    // A single measurement at the floors that still needs 3 pages ends the search at once. The
    // message gives the floors, the 3 pages and 2540 / 1000 − 1 = 154% over.
    const FitStep step = nextFitStep(defaultTheme(), {{FIT_LEVEL_MAX, 3, 2540, 1000}});
    ASSERT_EQ(step.kind, FitStep::Kind::Refuse);
    EXPECT_EQ(step.message,
              "即使压缩到下限（正文 9 px、页边距 8 mm）仍需 3 页，超出一页约 154%，未作更改");
    EXPECT_EQ(fitStepToJson(step), (Json{{"refuse", step.message}}));
}

TEST(NextFitStepTest, ReadsThePagesReport) {
    const Json report = Json::parse(
        R"([{"level": 2, "pages": 1, "used": 900, "capacity": 1000}, "junk", {"level": "x"}])");
    const std::vector<FitMeasurement> measured = fitMeasurementsFromJson(report);
    // "junk" is skipped because it is not an object. The object with a non-number level is kept,
    // with level 0.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].pages, 1);
    EXPECT_EQ(measured[1].level, 0);
    EXPECT_TRUE(fitMeasurementsFromJson(Json("no list")).empty());
}

}  // namespace
}  // namespace kestrova
