/*
 * Tests the theme defaults and catalogues, the clamping and normalising of a stored theme,
 * building a resume document from an archive, and the accessors that read it. Theme tests compare
 * whole Json values and check member order separately through keysOf. Build tests pass a
 * FixedClock so createdAt and updatedAt are predictable, and they compare the result member by
 * member against the archive it came from. The accessors are expected to give empty objects or
 * arrays, or nullptr, when members are missing.
 */
#include "resume/resume_document.hpp"

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/sample_archive.hpp"
#include "resume/theme.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// A fixed instant with milliseconds, which FixedClock hands to every build so the meta timestamps
// can be compared exactly.
constexpr const char* kNow = "2026-07-21T08:30:15.123Z";

// Unwraps the parse result; every text passed here is expected to be valid JSON.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

using Keys = std::vector<std::string>;

// Member names in the order the object holds them, used where the order matters and not just the
// contents.
Keys keysOf(const Json& object) {
    Keys keys;
    for (const auto& [key, member] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// --- Theme and catalogues ---------------------------------------------------------------

TEST(ResumeThemeTest, DefaultThemeHoldsEveryMemberWithItsDefaultInOrder) {
    const Json expected = parse(R"({
        "fontFamily": "\"AR PL UMing CN\", \"AR PL UMing\", UMing, serif",
        "nameSize": 26, "headingSize": 13, "bodySize": 11,
        "textColor": "#1a1a1a", "headingColor": "#111111", "accentColor": "#3a6ea5",
        "blockColor": "#e8eef5", "backgroundColor": "#ffffff",
        "pageMarginMm": 14, "pageMarginTopMm": 14, "pageMarginSideMm": 14,
        "letterSpacingEm": 0, "lineHeight": 1.45, "sectionGapMm": 3, "avatarSizePx": 72,
        "avatarDuotone": false, "avatarHighlight": "#d9e6f4", "avatarShadow": "#3a6ea5"})");
    EXPECT_EQ(defaultTheme(), expected);
    // The second check compares member order, which these tests treat as a property of its own
    // beside the values.
    EXPECT_EQ(keysOf(defaultTheme()), keysOf(expected));
    // Whole sizes stay integers in the text form.
    EXPECT_EQ(serializeJson(defaultTheme()["nameSize"]), "26");
}

TEST(ResumeThemeTest, CataloguesListFontsAndTemplatesInOrder) {
    std::vector<std::string> fonts;
    // Each font is flattened to "label | value | shipped or system" so the whole catalogue
    // compares as one list, in order.
    for (const FontOption& font : fontOptions) {
        fonts.push_back(std::string(font.label) + " | " + std::string(font.value) + " | " +
                        (font.shipped ? "shipped" : "system"));
    }
    EXPECT_EQ(fonts, (std::vector<std::string>{
                         R"(文鼎 UMing | "AR PL UMing CN", "AR PL UMing", UMing, serif | shipped)",
                         R"(水木黑体 | "Mizuki Gothic", "水木黑体", sans-serif | system)",
                         R"(霞鹜晰黑 | "LXGW XiHei CL", "霞鹜晰黑", sans-serif | system)",
                         R"(粗柳仿新24X | "C24X CN", "粗柳仿新24X", serif | system)"}));

    std::vector<std::string> templates;
    for (std::size_t i = 0; i < templateCatalog.size(); ++i) {
        // templateCatalog and templateIds are expected to hold the same id at the same index.
        EXPECT_EQ(templateCatalog[i].id, templateIds[i]);
        templates.push_back(std::string(templateCatalog[i].id) + " " +
                            std::string(templateCatalog[i].name) + " " +
                            std::string(templateCatalog[i].description));
    }
    EXPECT_EQ(templates,
              (std::vector<std::string>{
                  "classic 单栏 上名片 + 下单列时间线", "sidebar 左轨 左侧色轨/姓名区，右侧主内容",
                  "twoColumn 双栏 左联系技能，右经历项目", "banner 上轨 顶部色带标题 + 单栏模块"}));
    EXPECT_EQ(DEFAULT_TEMPLATE_ID, "classic");
}

// value is a Json so one table can feed numbers, text, null, booleans and lists to
// clampNonNegative.
struct ClampCase {
    const char* name;
    Json value;
    double fallback;
    double expected;
};

class ResumeThemeClampTest : public ::testing::TestWithParam<ClampCase> {};

// A finite number below zero becomes 0 rather than the fallback, so -3.5 with fallback 72 gives 0.
// Anything that is not a finite number, including the numeric text "12", infinity and NaN, gives
// the fallback unchanged.
TEST_P(ResumeThemeClampTest, KeepsFiniteNumbersAtOrAboveZeroElseFallsBack) {
    EXPECT_EQ(clampNonNegative(GetParam().value, GetParam().fallback), GetParam().expected);
}

const ClampCase kClampCases[] = {
    {"PositiveInteger", 12, 0, 12},
    {"Fraction", 1.45, 0, 1.45},
    {"NegativeBecomesZero", -3.5, 72, 0},
    {"Zero", 0, 72, 0},
    {"NumericTextFallsBack", "12", 0, 0},
    {"NullFallsBack", nullptr, 72, 72},
    {"BooleanFallsBack", true, 5, 5},
    {"ListFallsBack", Json::array({1}), 5, 5},
    {"InfinityFallsBack", std::numeric_limits<double>::infinity(), 72, 72},
    {"NaNFallsBack", std::nan(""), 72, 72},
};

INSTANTIATE_TEST_SUITE_P(Values, ResumeThemeClampTest, ::testing::ValuesIn(kClampCases),
                         test::caseName);

// For these sizes the fallback is 0, not the default: nameSize -4 clamps to 0, and bodySize "12"
// also becomes 0 instead of the default 11. Members not given stay at their defaults, and the
// default member order is kept.
TEST(ResumeThemeTest, NormalizeThemeClampsGivenSizesAndLeavesTheRestAtDefaults) {
    const Json theme = normalizeTheme(parse(R"({"nameSize": -4, "bodySize": "12"})"));
    Json expected = defaultTheme();
    expected["nameSize"] = 0;
    expected["bodySize"] = 0;
    EXPECT_EQ(theme, expected);
    EXPECT_EQ(keysOf(theme), keysOf(defaultTheme()));
}

// The avatar members fall back to their defaults instead. A null size gives 72, an empty or null
// colour gives the default colour, and a null duotone gives false. A size of -10 still clamps to
// 0, while the text "96" is not a number and gives 72.
TEST(ResumeThemeTest, NormalizeThemeRestoresAvatarFallbacks) {
    const Json theme = normalizeTheme(parse(R"({"avatarSizePx": null, "avatarHighlight": "",
        "avatarShadow": null, "avatarDuotone": null})"));
    EXPECT_EQ(theme["avatarSizePx"], 72);
    EXPECT_EQ(theme["avatarHighlight"], "#d9e6f4");
    EXPECT_EQ(theme["avatarShadow"], "#3a6ea5");
    EXPECT_EQ(theme["avatarDuotone"], false);
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarSizePx": -10})"))["avatarSizePx"], 0);
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarSizePx": "96"})"))["avatarSizePx"], 72);
}

// The duotone flag becomes a boolean by truthiness, not by reading text: the non-empty string
// "false" gives true, 1 gives true, and 0 and "" give false.
TEST(ResumeThemeTest, NormalizeThemeMakesTheDuotoneFlagABoolean) {
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarDuotone": "false"})"))["avatarDuotone"], true);
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarDuotone": 1})"))["avatarDuotone"], true);
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarDuotone": 0})"))["avatarDuotone"], false);
    EXPECT_EQ(normalizeTheme(parse(R"({"avatarDuotone": ""})"))["avatarDuotone"], false);
}

// Unlike the avatar colours, an empty backgroundColor is kept as "". Fractional lineHeight and
// letterSpacingEm pass through unclamped, and an unknown member is kept after all the known ones.
TEST(ResumeThemeTest, NormalizeThemePassesFontColoursAndUnknownMembersThrough) {
    const Json theme = normalizeTheme(parse(R"({"fontFamily": "serif", "textColor": "red",
        "backgroundColor": "", "lineHeight": 1.6, "letterSpacingEm": 0.02, "presetNote": [1]})"));
    EXPECT_EQ(theme["fontFamily"], "serif");
    EXPECT_EQ(theme["textColor"], "red");
    EXPECT_EQ(theme["backgroundColor"], "");
    EXPECT_EQ(theme["lineHeight"], 1.6);
    EXPECT_EQ(theme["letterSpacingEm"], 0.02);
    EXPECT_EQ(keysOf(theme).back(), "presetNote");
    EXPECT_EQ(theme["presetNote"], Json::array({1}));
}

// Anything that is not an object, whether null or an array holding an object, yields the default
// theme unchanged.
TEST(ResumeThemeTest, NormalizeThemeOfNoObjectIsTheDefault) {
    EXPECT_EQ(normalizeTheme(Json()), defaultTheme());
    EXPECT_EQ(normalizeTheme(Json::array({parse(R"({"nameSize": 5})")})), defaultTheme());
}

// normalizeCustomItem runs over the table shared with the page: resume_render_rules_test.cpp.

// --- Building from an archive -----------------------------------------------------------

Json sampleArchive() {
    return parseJson(SAMPLE_ARCHIVE_TEXT).value();
}

// The snapshot copies profile and section data from the archive and gives each section visible
// true. It lists the section ids in archive order as sectionOrder, uses the default theme when
// none is given, and sets both timestamps from the clock.
TEST(BuildResumeTest, SnapshotsTheSampleArchive) {
    const test::FixedClock clock(kNow);
    const Json archive = sampleArchive();
    const ResumeDocument resume = buildResumeFromFileX(archive, "sidebar", Json(), clock);

    EXPECT_EQ(keysOf(resume), (Keys{"id", "content", "layout", "theme", "meta"}));
    // A version-4 UUID in lowercase hex: the version digit is 4 and the variant digit is 8, 9, a
    // or b.
    const std::regex uuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(resume["id"].get<std::string>(), uuidV4)) << resume["id"];
    EXPECT_EQ(keysOf(resume["content"]), (Keys{"profile", "sections"}));
    EXPECT_EQ(resumeProfile(resume), archive["profile"]);
    EXPECT_EQ(resume["layout"], parse(R"({"templateId": "sidebar", "sectionOrder": ["sum-sample",
        "edu-sample", "exp-sample", "proj-sample", "skill-sample", "cert-sample", "lang-sample",
        "interest-sample"]})"));
    EXPECT_EQ(resume["theme"], defaultTheme());
    EXPECT_EQ(resume["meta"], parse(R"({"createdAt": "2026-07-21T08:30:15.123Z",
        "updatedAt": "2026-07-21T08:30:15.123Z"})"));

    const Json& sections = resumeSections(resume);
    ASSERT_EQ(sections.size(), archive["sections"].size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Json& from = archive["sections"][i];
        Json expected = {{"id", from["id"]},
                         {"type", from["type"]},
                         {"title", from["title"]},
                         {"visible", true},
                         {"items", from["items"]}};
        EXPECT_EQ(sections[i], expected) << from["id"];
    }
    EXPECT_EQ(resumeSectionOrder(resume), resume["layout"]["sectionOrder"]);
}

// The given theme is laid over the default member by member without normalising, so nameSize -1
// stays -1 and an unknown member is added.
TEST(BuildResumeTest, OverlaysTheGivenThemeOnTheDefaultAsItStands) {
    const test::FixedClock clock(kNow);
    const Json theme = parse(R"({"accentColor": "#aa0000", "nameSize": -1, "presetNote": "x"})");
    const ResumeDocument resume = buildResumeFromFileX(sampleArchive(), "classic", theme, clock);
    Json expected = defaultTheme();
    expected["accentColor"] = "#aa0000";
    expected["nameSize"] = -1;  // overlaid, not normalised
    expected["presetNote"] = "x";
    EXPECT_EQ(resume["theme"], expected);
}

// Only the resume's own section members are copied: customTypeId only when present, and unknown
// members such as note are dropped. Items that are not a list become [], and an entry that is not
// an object is skipped and left out of sectionOrder too.
TEST(BuildResumeTest, CopiesCustomTypeIdOnlyWhereTheArchiveHasOne) {
    const test::FixedClock clock(kNow);
    const Json archive = parse(R"({"profile": {"name": "张三"}, "sections": [
        {"id": "c1", "type": "custom", "title": "社团", "customTypeId": "custom_1753000000000",
         "items": [{"leftBold": "x"}], "note": "unknown members are not copied"},
        {"id": "s1", "type": "skill", "title": "技能", "items": "not a list"},
        "not a section"]})");
    const ResumeDocument resume = buildResumeFromFileX(archive, "banner", Json(), clock);
    EXPECT_EQ(resumeSections(resume), parse(R"([
        {"id": "c1", "type": "custom", "title": "社团", "visible": true,
         "items": [{"leftBold": "x"}], "customTypeId": "custom_1753000000000"},
        {"id": "s1", "type": "skill", "title": "技能", "visible": true, "items": []}])"));
    EXPECT_EQ(resumeSectionOrder(resume), parse(R"(["c1", "s1"])"));
    EXPECT_EQ(resumeProfile(resume), parse(R"({"name": "张三"})"));
}

// With no sections the build still creates an empty list and an empty order, and it adds no
// avatarDataUrl member that the archive lacks.
TEST(BuildResumeTest, ArchiveWithoutSectionsGivesEmptySectionsAndOrder) {
    const test::FixedClock clock(kNow);
    const ResumeDocument resume =
        buildResumeFromFileX(parse(R"({"schemaVersion": "1.0", "profile": {}, "sections": []})"),
                             "classic", Json(), clock);
    EXPECT_EQ(resumeSections(resume), Json::array());
    EXPECT_EQ(resumeSectionOrder(resume), Json::array());
    EXPECT_FALSE(resume.contains("avatarDataUrl"));
}

// The same archive and clock still give different ids, so each build draws a fresh id instead of
// deriving it from its inputs.
TEST(BuildResumeTest, GivesEachBuildANewId) {
    const test::FixedClock clock(kNow);
    const Json archive = sampleArchive();
    EXPECT_NE(buildResumeFromFileX(archive, "classic", Json(), clock)["id"],
              buildResumeFromFileX(archive, "classic", Json(), clock)["id"]);
}

// The build holds its own copies. Editing the archive afterwards leaves the resume equal to its
// snapshot, and editing the resume leaves the archive as it was.
TEST(BuildResumeTest, ResumeAndArchiveAreIndependentAfterTheBuild) {
    const test::FixedClock clock(kNow);
    Json archive = sampleArchive();
    const Json theme = parse(R"({"nameSize": 30})");
    ResumeDocument resume = buildResumeFromFileX(archive, "classic", theme, clock);
    const ResumeDocument resumeBefore = resume;

    archive["sections"][1]["items"][0]["school"] = "改过的大学";
    archive["sections"][1]["items"][0]["highlights"].push_back("新增一条");
    archive["profile"]["links"][0]["url"] = "changed.example";
    archive["sections"][0]["title"] = "改过的标题";
    EXPECT_EQ(resume, resumeBefore);

    const Json archiveBefore = archive;
    resume["content"]["sections"][2]["items"].clear();
    resume["content"]["profile"]["name"] = "别人";
    EXPECT_EQ(archive, archiveBefore);
}

// With duplicate ids the first section wins, and an unknown or null id gives nullptr. A missing
// profile, sectionOrder or sections member reads as an empty object or array rather than failing.
TEST(ResumeAccessorsTest, FindTheFirstSectionWithAnIdAndTolerateMissingMembers) {
    const Json resume = parse(R"({"content": {"sections": [{"id": "a", "title": "first"},
        {"id": "a", "title": "second"}, {"title": "no id"}]}})");
    ASSERT_NE(findResumeSection(resume, "a"), nullptr);
    EXPECT_EQ((*findResumeSection(resume, "a"))["title"], "first");
    EXPECT_EQ(findResumeSection(resume, "b"), nullptr);
    EXPECT_EQ(findResumeSection(resume, Json()), nullptr);
    EXPECT_EQ(resumeProfile(resume), Json::object());
    EXPECT_EQ(resumeSectionOrder(resume), Json::array());
    EXPECT_EQ(resumeSections(Json()), Json::array());
}

}  // namespace
}  // namespace kestrova
