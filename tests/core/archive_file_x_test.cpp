/*
 * Tests the archive module end to end: the section-title table, the blank item, profile and
 * archive factories, the blank-item check, validation, touching, the section-title rule and final
 * serialization. Every clock is a test::FixedClock started at kNow, so timestamps in expected
 * output can be written literally. Many checks compare member order as well as values, because
 * serialized text must match what JavaScript writes for the same object. The serializer tests run
 * on validated input, and their expected text comes from the shared sample header.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "archive/file_x.hpp"
#include "archive_file_x_samples.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// The instant each FixedClock starts at; blank archives and touched archives carry exactly this
// text, so expectations can spell it out.
constexpr const char* kNow = "2026-07-21T08:30:15.123Z";

// Every fixture here is well-formed JSON, so the parse result is unwrapped directly instead of
// being checked.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// Collects member names in the order items() yields them; the ordered key lists asserted below
// only hold if that is stored order.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, member] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

using Keys = std::vector<std::string>;

// --- Section titles ---------------------------------------------------------------------

TEST(SectionTitlesTest, ListsTheElevenTypesInOrderAndLooksThemUp) {
    // Each table entry must also be found by sectionTitleFor, so table and lookup cannot drift
    // apart.
    Keys types;
    for (const SectionTitle& entry : SECTION_TITLES) {
        types.emplace_back(entry.type);
        EXPECT_EQ(sectionTitleFor(entry.type), entry.title);
    }
    EXPECT_EQ(types, (Keys{"summary", "education", "experience", "project", "skill", "certificate",
                           "language", "award", "publication", "interest", "custom"}));
    EXPECT_EQ(sectionTitleFor("skill"), "专业技能");
    EXPECT_EQ(sectionTitleFor("custom"), "自定义板块");
    // Lookup is exact: an unlisted type and a different letter case both give nullopt instead of a
    // fallback title.
    EXPECT_EQ(sectionTitleFor("timeline"), std::nullopt);
    EXPECT_EQ(sectionTitleFor("Skill"), std::nullopt);
}

// --- Blank forms ------------------------------------------------------------------------

struct BlankItemCase {
    const char* name;
    const char* type;
    Keys members;
    Keys lists;  // the members that are lists; all others are ""
};

class BlankItemTest : public ::testing::TestWithParam<BlankItemCase> {};

// Checks both the exact member order and that each member starts as an empty list or an empty
// text, with nothing else allowed.
TEST_P(BlankItemTest, HasExactlyTheTypesMembersInOrder) {
    const Json item = createBlankItem(GetParam().type);
    ASSERT_TRUE(item.is_object());
    EXPECT_EQ(keysOf(item), GetParam().members);
    for (const auto& [key, member] : item.items()) {
        // Membership in the case's lists decides which of the two empty values is expected for
        // this member.
        const bool isList = std::find(GetParam().lists.begin(), GetParam().lists.end(), key) !=
                            GetParam().lists.end();
        // Streaming the key names the member whose starting value is wrong.
        EXPECT_EQ(member, isList ? Json::array() : Json("")) << key;
    }
}

// The last two cases show that an unknown or empty type yields an empty object rather than an
// error.
const BlankItemCase kBlankItemCases[] = {
    {"Summary", "summary", {"content"}, {}},
    {"Education",
     "education",
     {"school", "degree", "major", "start", "end", "note", "highlights"},
     {"highlights"}},
    {"Experience",
     "experience",
     {"company", "title", "start", "end", "location", "note", "highlights"},
     {"highlights"}},
    {"Project", "project", {"name", "role", "start", "end", "note", "highlights"}, {"highlights"}},
    {"SkillHasItemsAsOneTextAndALevel", "skill", {"category", "items", "level"}, {}},
    {"Certificate", "certificate", {"name", "issuer", "date"}, {}},
    {"Language", "language", {"language", "level"}, {}},
    {"Award", "award", {"name", "issuer", "date", "description"}, {}},
    {"Publication", "publication", {"title", "venue", "date", "url"}, {}},
    {"Interest", "interest", {"name", "description"}, {}},
    {"Custom", "custom", {"leftBold", "rightPlain", "leftPlain", "bullets"}, {"bullets"}},
    {"UnknownTypeIsEmpty", "timeline", {}, {}},
    {"EmptyTypeIsEmpty", "", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Types, BlankItemTest, ::testing::ValuesIn(kBlankItemCases),
                         test::caseName);

// ---------------------------------------------------------------------------------------
// isBlankItem

struct ItemCase {
    std::string name;
    const char* item;
    bool blank;
};

// Found by googletest for ItemCase parameters, so a failing case prints its raw JSON text.
void PrintTo(const ItemCase& c, std::ostream* out) {
    *out << c.item;
}

class IsBlankItem : public ::testing::TestWithParam<ItemCase> {};

// Parses the raw literal itself, so each case states exactly the JSON value given to isBlankItem.
TEST_P(IsBlankItem, Decides) {
    EXPECT_EQ(isBlankItem(Json::parse(GetParam().item)), GetParam().blank);
}

// Together the cases fix the rule: texts are blank when only whitespace remains, counting U+3000
// and U+00A0, null is blank, a list is blank when each entry is, and any number, boolean or nested
// object counts as filled, so {"rank":0} is not blank; a non-object is judged as one value.
INSTANTIATE_TEST_SUITE_P(
    Items, IsBlankItem,
    ::testing::Values(ItemCase{"NoMembers", "{}", true},
                      ItemCase{"BlankTextsAndEmptyList",
                               R"({"school":"","major":" \u3000\n","highlights":[]})", true},
                      ItemCase{"ListOfBlankTexts", R"({"highlights":[""," ",null]})", true},
                      ItemCase{"NullValue", R"({"note":null})", true},
                      ItemCase{"IdeographicAndNoBreakSpaces",
                               "{\"company\":\"\u3000\u3000\",\"title\":\"\u00a0\"}", true},
                      ItemCase{"OneFilledFieldAmongBlankOnes",
                               R"({"company":"","title":" 工程师 ","start":""})", false},
                      ItemCase{"OneFilledListEntry", R"({"highlights":[""," x"]})", false},
                      ItemCase{"BlankSkillItem", R"({"category":"","items":""})", true},
                      // The blank archive's skill item carries a category.
                      ItemCase{"DefaultSkillItem", R"({"category":"综合","items":""})", false},
                      ItemCase{"ZeroIsText", R"({"rank":0})", false},
                      ItemCase{"FalseIsText", R"({"done":false})", false},
                      ItemCase{"NestedObject", R"({"extra":{}})", false},
                      ItemCase{"NotAnObjectButBlank", R"("  ")", true},
                      ItemCase{"NotAnObjectWithText", R"("text")", false}),
    test::caseName);

// The profile form is seven empty texts followed by links, in that order.
TEST(BlankFormsTest, ProfileHasSevenEmptyTextsThenLinks) {
    const Json profile = createBlankProfile();
    EXPECT_EQ(keysOf(profile), (Keys{"name", "gender", "birthday", "phone", "email", "city",
                                     "politicalStatus", "links"}));
    EXPECT_EQ(profile["links"], Json::array());
    EXPECT_EQ(profile["politicalStatus"], "");
}

// Pushing into a returned list must not show up in the next call's result, so each call builds its
// lists anew.
TEST(BlankFormsTest, ListsAreNewOnEveryCall) {
    Json first = createBlankItem("education");
    first["highlights"].push_back("独自完成");
    EXPECT_EQ(createBlankItem("education")["highlights"], Json::array());
    Json profile = createBlankProfile();
    profile["links"].push_back(Json{{"label", "主页"}, {"url", "a.example"}});
    EXPECT_EQ(createBlankProfile()["links"], Json::array());
}

// A blank archive has five top-level members, meta stamped twice from the clock, and six sections
// each holding one blank item.
TEST(BlankArchiveTest, HasTheSixSectionsAndIsStampedWithTheClock) {
    const test::FixedClock clock(kNow);
    const Json archive = createBlankArchive(clock);
    EXPECT_EQ(keysOf(archive),
              (Keys{"schemaVersion", "meta", "profile", "sections", "customSectionTypes"}));
    EXPECT_EQ(archive["schemaVersion"], "1.0");
    EXPECT_EQ(archive["meta"], parse(R"({"createdAt": "2026-07-21T08:30:15.123Z",
                        "updatedAt": "2026-07-21T08:30:15.123Z", "locale": "zh-CN"})"));
    EXPECT_EQ(keysOf(archive["meta"]), (Keys{"createdAt", "updatedAt", "locale"}));
    EXPECT_EQ(archive["profile"], createBlankProfile());
    EXPECT_EQ(archive["customSectionTypes"], Json::array());

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"summary", "个人总结"}, {"education", "教育经历"}, {"experience", "工作经历"},
        {"project", "项目经历"}, {"skill", "专业技能"},     {"interest", "兴趣爱好"}};
    const Json& sections = archive["sections"];
    ASSERT_EQ(sections.size(), expected.size());
    // Lowercase version-4 UUID: the third group starts with 4 and the fourth group starts with 8,
    // 9, a or b.
    const std::regex uuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [type, title] = expected[i];
        const Json& section = sections[i];
        EXPECT_EQ(keysOf(section), (Keys{"id", "type", "title", "items"})) << type;
        EXPECT_TRUE(std::regex_match(section["id"].get<std::string>(), uuidV4)) << section["id"];
        EXPECT_EQ(section["type"], type);
        EXPECT_EQ(section["title"], title);
        Json item = createBlankItem(type);
        if (type == "skill") {
            item["category"] = "综合";  // only the blank archive names the first skill group
        }
        // Each section starts with exactly one item, matching a fresh blank item of its type.
        EXPECT_EQ(section["items"], Json::array({item})) << type;
    }
}

// Both archives see the same clock instant, so distinct ids show that ids cannot come from the
// clock alone.
TEST(BlankArchiveTest, GivesEverySectionAFreshId) {
    const test::FixedClock clock(kNow);
    std::vector<std::string> ids;
    for (const Json& archive : {createBlankArchive(clock), createBlankArchive(clock)}) {
        for (const Json& section : archive["sections"]) {
            ids.push_back(section["id"].get<std::string>());
        }
    }
    // Sorting places any duplicates side by side, so adjacent_find returning end means all twelve
    // ids differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// --- Validation -------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* input;
    const char* error;
};

class ValidateRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Each input fails only the check named by its error, which pins the order: object, then
// schemaVersion, then profile, then sections.
TEST_P(ValidateRefusalTest, RefusesWithTheFirstFailingCheck) {
    EXPECT_TRUE(test::failsWith(validateFileX(parse(GetParam().input)), GetParam().error));
}

constexpr const char* kNotObject = "fileX 必须是 JSON 对象";
constexpr const char* kNoVersion = "缺少 schemaVersion";
constexpr const char* kNoProfile = "缺少 profile";
constexpr const char* kNoSections = "缺少 sections";

// schemaVersion is refused when missing or falsy as JavaScript judges it: null, empty text, 0,
// 0.0, -0 and false. A list passes the object check, profile must be a non-list object, and
// sections must be a list.
const RefusalCase kRefusalCases[] = {
    {"Null", "null", kNotObject},
    {"Number", "42", kNotObject},
    {"Text", R"("fileX")", kNotObject},
    {"Boolean", "true", kNotObject},
    // A list counts as an object here, and then has no schemaVersion.
    {"EmptyList", "[]", kNoVersion},
    {"ListOfArchives", R"([{"schemaVersion": "1.0", "profile": {}, "sections": []}])", kNoVersion},
    {"EmptyObject", "{}", kNoVersion},
    {"VersionMissing", R"({"profile": {}, "sections": []})", kNoVersion},
    {"VersionNull", R"({"schemaVersion": null, "profile": {}, "sections": []})", kNoVersion},
    {"VersionEmptyText", R"({"schemaVersion": "", "profile": {}, "sections": []})", kNoVersion},
    {"VersionZero", R"({"schemaVersion": 0, "profile": {}, "sections": []})", kNoVersion},
    {"VersionZeroPointZero", R"({"schemaVersion": 0.0, "profile": {}, "sections": []})",
     kNoVersion},
    {"VersionNegativeZero", R"({"schemaVersion": -0, "profile": {}, "sections": []})", kNoVersion},
    {"VersionFalse", R"({"schemaVersion": false, "profile": {}, "sections": []})", kNoVersion},
    {"VersionCheckedBeforeProfile", R"({"schemaVersion": ""})", kNoVersion},
    {"ProfileMissing", R"({"schemaVersion": "1.0", "sections": []})", kNoProfile},
    {"ProfileNull", R"({"schemaVersion": "1.0", "profile": null, "sections": []})", kNoProfile},
    {"ProfileList", R"({"schemaVersion": "1.0", "profile": [], "sections": []})", kNoProfile},
    {"ProfileText", R"({"schemaVersion": "1.0", "profile": "林", "sections": []})", kNoProfile},
    {"ProfileCheckedBeforeSections", R"({"schemaVersion": "1.0"})", kNoProfile},
    {"SectionsMissing", R"({"schemaVersion": "1.0", "profile": {}})", kNoSections},
    {"SectionsNull", R"({"schemaVersion": "1.0", "profile": {}, "sections": null})", kNoSections},
    {"SectionsObject", R"({"schemaVersion": "1.0", "profile": {}, "sections": {}})", kNoSections},
};

INSTANTIATE_TEST_SUITE_P(Table, ValidateRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         test::caseName);

// A document that validation leaves exactly as it is.
constexpr const char* kCompleteTail = R"("profile": {"name": "", "gender": "", "birthday": "",
    "phone": "", "email": "", "city": "", "politicalStatus": "", "links": []},
    "sections": [], "customSectionTypes": []})";

// Any truthy schemaVersion passes, including the text "0" and a single space, which are truthy
// although the number 0 is not.
TEST(ValidateFileXTest, AcceptsAnyTruthySchemaVersionUnchanged) {
    for (const char* version : {R"("1.0")", R"("2.5")", R"("0")", R"(" ")", "2", "true", "{}"}) {
        // Splices the version in front of kCompleteTail, which already holds every member in
        // normal form.
        const Json input =
            parse(std::string(R"({"schemaVersion": )") + version + ", " + kCompleteTail);
        const Result<Json> result = validateFileX(input);
        ASSERT_TRUE(result.ok()) << version;
        // Comparing serialized text also proves that member order is unchanged.
        EXPECT_EQ(serializeJson(result.value()), serializeJson(input)) << version;
    }
}

struct ProfileCase {
    const char* name;
    // Spliced between the braces of the profile object, so an empty string gives an empty profile.
    const char* storedMembers;  // the members of the stored profile, without braces
    const char* politicalStatus;
    const char* links;
};

class ValidateProfileTest : public ::testing::TestWithParam<ProfileCase> {};

// politicalStatus always ends up as text and links as a list, whatever shape was stored.
TEST_P(ValidateProfileTest, MakesPoliticalStatusTextAndLinksAList) {
    const Json input = parse(std::string(R"({"schemaVersion": "1.0", "profile": {)") +
                             GetParam().storedMembers + R"(}, "sections": []})");
    // schemaVersion and sections are valid here, so value() reaches the normalized profile.
    const Json profile = validateFileX(input).value()["profile"];
    EXPECT_EQ(profile["politicalStatus"], GetParam().politicalStatus);
    EXPECT_EQ(profile["links"], parse(GetParam().links));
}

// politicalStatus as JavaScript's String() writes it (node: String(value)).
const ProfileCase kProfileCases[] = {
    {"BothMissing", "", "", "[]"},
    {"StatusNull", R"("politicalStatus": null)", "", "[]"},
    {"StatusText", R"("politicalStatus": "共青团员")", "共青团员", "[]"},
    {"StatusInteger", R"("politicalStatus": 123)", "123", "[]"},
    {"StatusFraction", R"("politicalStatus": 1.5)", "1.5", "[]"},
    {"StatusWholeDouble", R"("politicalStatus": 2.0)", "2", "[]"},
    {"StatusLargeNumber", R"("politicalStatus": 1e21)", "1e+21", "[]"},
    {"StatusTrue", R"("politicalStatus": true)", "true", "[]"},
    {"StatusFalse", R"("politicalStatus": false)", "false", "[]"},
    {"StatusList", R"("politicalStatus": [1, null, "党员", [2, 3]])", "1,,党员,2,3", "[]"},
    {"StatusObject", R"("politicalStatus": {"a": 1})", "[object Object]", "[]"},
    {"LinksObject", R"("links": {"label": "主页", "url": "a.example"})", "", "[]"},
    {"LinksText", R"("links": "a.example")", "", "[]"},
    {"LinksNull", R"("links": null)", "", "[]"},
    {"LinksListKeptAsStored", R"("links": [{"url": "a.example", "label": "主页", "x": 1}, 7])", "",
     R"([{"url": "a.example", "label": "主页", "x": 1}, 7])"},
};

INSTANTIATE_TEST_SUITE_P(Table, ValidateProfileTest, ::testing::ValuesIn(kProfileCases),
                         test::caseName);

// Blank-form members come first in their own order with stored values replacing the blanks, then
// unknown members follow in stored order.
TEST(ValidateFileXTest, OverlaysTheStoredProfileOnTheBlankOne) {
    const Json input = parse(R"({"schemaVersion": "1.0", "sections": [], "profile": {
        "wechat": "lin_x", "links": [], "city": "杭州", "name": 5, "age": null, "email": "l@x.cn"}})");
    const Json profile = validateFileX(input).value()["profile"];
    // Known members in the blank form's order, then unknown ones in their stored order.
    EXPECT_EQ(keysOf(profile), (Keys{"name", "gender", "birthday", "phone", "email", "city",
                                     "politicalStatus", "links", "wechat", "age"}));
    EXPECT_EQ(profile["name"], 5);  // stored members win, whatever their shape
    EXPECT_EQ(profile["gender"], "");
    EXPECT_EQ(profile["city"], "杭州");
    EXPECT_EQ(profile["email"], "l@x.cn");
    EXPECT_EQ(profile["wechat"], "lin_x");
    // A stored null for an unknown member is kept, not dropped.
    EXPECT_TRUE(profile["age"].is_null());
}

// An absent customSectionTypes is appended at the end as an empty list; a non-list one is replaced
// where it stands; a list is kept as stored.
TEST(ValidateFileXTest, MakesCustomSectionTypesAListInItsPlace) {
    const Json absent = validateFileX(parse(R"({"schemaVersion": "1.0", "profile": {},
        "sections": [], "zz": 1})"))
                            .value();
    EXPECT_EQ(keysOf(absent),
              (Keys{"schemaVersion", "profile", "sections", "zz", "customSectionTypes"}));
    EXPECT_EQ(absent["customSectionTypes"], Json::array());

    const Json notAList = validateFileX(parse(R"({"customSectionTypes": {"typeId": "a"},
        "schemaVersion": "1.0", "profile": {}, "sections": []})"))
                              .value();
    // The replacement keeps the first position the stored member had.
    EXPECT_EQ(keysOf(notAList),
              (Keys{"customSectionTypes", "schemaVersion", "profile", "sections"}));
    EXPECT_EQ(notAList["customSectionTypes"], Json::array());

    const Json kept = validateFileX(parse(R"({"schemaVersion": "1.0", "profile": {},
        "sections": [], "customSectionTypes": [{"typeId": "a", "x": [1]}, {"typeId": "a"}, 3]})"))
                          .value();
    // Duplicates and non-object entries survive: the list's content is not checked.
    EXPECT_EQ(kept["customSectionTypes"],
              parse(R"([{"typeId": "a", "x": [1]}, {"typeId": "a"}, 3])"));
}

// meta and sections pass through without inspection, even when sections hold numbers, null or an
// unknown type.
TEST(ValidateFileXTest, TakesMetaAndSectionsOverUnchecked) {
    const Json input = parse(R"({"schemaVersion": "1.0", "profile": {},
        "sections": [1, "x", null, {"type": "timeline", "items": [{"when": "至今"}]}, {}]})");
    const Json archive = validateFileX(input).value();
    EXPECT_FALSE(archive.contains("meta"));  // a missing meta is no failure and stays missing
    EXPECT_EQ(archive["sections"], input["sections"]);
}

// Validation works on a copy: politicalStatus 7 becomes "7", links {} becomes [] and
// customSectionTypes "none" becomes [], yet the input keeps its stored values.
TEST(ValidateFileXTest, LeavesItsInputUntouched) {
    const Json input = parse(R"({"schemaVersion": "1.0", "profile": {"politicalStatus": 7,
        "links": {}, "extra": 1}, "sections": [], "customSectionTypes": "none"})");
    const Json before = input;
    const Json archive = validateFileX(input).value();
    // Confirms normalization actually changed something, so the equality check below is
    // meaningful.
    EXPECT_NE(archive, input);
    EXPECT_EQ(serializeJson(input), serializeJson(before));
}

// --- touchArchive -----------------------------------------------------------------------

TEST(TouchArchiveTest, RefreshesUpdatedAtInPlaceAndKeepsTheRest) {
    // updatedAt sits first in meta here, so the test shows it is replaced where it stands rather
    // than moved.
    const test::FixedClock clock(kNow);
    const Json archive =
        parse(R"({"schemaVersion": "1.0", "meta": {"updatedAt": "2020-01-01T00:00:00.000Z",
        "createdAt": "2019-05-05T00:00:00.000Z", "x": [1]}, "profile": {}, "sections": [], "tail": 1})");
    // Returns a new archive; the const input is left as it was.
    const Json touched = touchArchive(archive, clock);
    // The second argument 0 gives the compact text compared here, so order and spacing of every
    // member are checked at once.
    EXPECT_EQ(
        serializeJson(touched, 0),
        R"({"schemaVersion":"1.0","meta":{"updatedAt":"2026-07-21T08:30:15.123Z",)"
        R"("createdAt":"2019-05-05T00:00:00.000Z","x":[1]},"profile":{},"sections":[],"tail":1})");
    EXPECT_EQ(archive["meta"]["updatedAt"], "2020-01-01T00:00:00.000Z");  // a copy was touched
}

// A missing meta is appended at the end of the archive, a missing updatedAt at the end of meta,
// and a null meta is replaced in place by a new object.
TEST(TouchArchiveTest, CreatesMetaOrUpdatedAtWhereMissing) {
    const test::FixedClock clock(kNow);
    EXPECT_EQ(
        serializeJson(touchArchive(parse(R"({"schemaVersion": "1.0", "sections": []})"), clock), 0),
        R"({"schemaVersion":"1.0","sections":[],"meta":{"updatedAt":"2026-07-21T08:30:15.123Z"}})");
    EXPECT_EQ(
        serializeJson(touchArchive(parse(R"({"meta": {"locale": "zh-CN"}, "a": 1})"), clock), 0),
        R"({"meta":{"locale":"zh-CN","updatedAt":"2026-07-21T08:30:15.123Z"},"a":1})");
    EXPECT_EQ(serializeJson(touchArchive(parse(R"({"meta": null, "a": 1})"), clock), 0),
              R"({"meta":{"updatedAt":"2026-07-21T08:30:15.123Z"},"a":1})");
}

// Only objects can be touched; a list or null throws std::invalid_argument.
TEST(TouchArchiveTest, RefusesAValueThatIsNoObject) {
    const test::FixedClock clock(kNow);
    EXPECT_THROW(touchArchive(Json::array(), clock), std::invalid_argument);
    EXPECT_THROW(touchArchive(Json(), clock), std::invalid_argument);
}

// --- checkSectionTitle ------------------------------------------------------------------

struct TitleCase {
    const char* name;
    // nullopt means a new section that is not yet in the list.
    std::optional<std::string> id;
    std::string type;
    std::string title;
    // nullopt means the title is accepted; otherwise the expected refusal message.
    std::optional<std::string> error;
};

class CheckSectionTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Built once as a function-local static and shared by all instances; it includes a custom title
// padded with spaces and an unknown type.
const Json& titleFixture() {
    static const Json sections = parse(R"([
        {"id": "s1", "type": "summary", "title": "个人总结", "items": []},
        {"id": "e1", "type": "education", "title": "教育经历", "items": []},
        {"id": "k1", "type": "skill", "title": "Skills", "items": []},
        {"id": "c1", "type": "custom", "title": "作品集", "items": []},
        {"id": "c2", "type": "custom", "title": " 开源\u3000", "items": []},
        {"id": "t1", "type": "timeline", "title": "时间线", "items": []}
    ])");
    return sections;
}

TEST_P(CheckSectionTitleTest, AppliesTheTitleRule) {
    const TitleCase& c = GetParam();
    // The braces build a SectionCandidate from id, type and title in that order.
    EXPECT_EQ(checkSectionTitle(titleFixture(), {c.id, c.type, c.title}), c.error);
}

// Titles are trimmed, Unicode spaces included, and compared exactly (letter case and full width
// count) with the other sections' trimmed titles. The section with the same id is skipped, the
// title is checked before the type, and only custom may repeat a type. E.g. c1 retitled to c2's
// title clashes with c2's padded stored title once both are trimmed.
const TitleCase kTitleCases[] = {
    {"RenameToOwnTitle", "e1", "education", "教育经历", std::nullopt},
    {"OwnTitlePadded", "e1", "education", "  教育经历 ", std::nullopt},
    {"NewUniqueSection", std::nullopt, "project", "项目经历", std::nullopt},
    {"EmptyTitle", std::nullopt, "project", "", "板块标题不能为空"},
    {"WhiteSpaceTitle", "e1", "education", " \u3000\u00a0\t\n", "板块标题不能为空"},
    {"DuplicateWithSpaces", std::nullopt, "project", " 教育经历 ", "标题「教育经历」已存在"},
    {"DuplicateWithUnicodeSpaces", std::nullopt, "custom", "\u3000作品集\u00a0",
     "标题「作品集」已存在"},
    {"DuplicateOfAPaddedStoredTitle", "c1", "custom", "开源", "标题「开源」已存在"},
    {"TitleCheckedBeforeType", std::nullopt, "education", "个人总结", "标题「个人总结」已存在"},
    {"SecondEducationUnderAnyTitle", std::nullopt, "education", "学历", "类型「教育经历」已存在"},
    {"ChangingTypeToATakenOne", "s1", "education", "个人总结", "类型「教育经历」已存在"},
    {"ManyCustomSections", std::nullopt, "custom", "奖学金", std::nullopt},
    {"RetitledCustomSection", "c2", "custom", "开源项目", std::nullopt},
    {"LetterCaseCounts", std::nullopt, "project", "skills", std::nullopt},
    {"FullWidthCounts", std::nullopt, "project", "Ｓｋｉｌｌｓ", std::nullopt},
    // An unknown type has no default title: its key names it.
    {"SecondOfAnUnknownType", std::nullopt, "timeline", "时间线二", "类型「timeline」已存在"},
};

INSTANTIATE_TEST_SUITE_P(Table, CheckSectionTitleTest, ::testing::ValuesIn(kTitleCases),
                         test::caseName);

// An empty list or a null sections value accepts any candidate.
TEST(CheckSectionTitleEdgeTest, ToleratesOddSectionLists) {
    const SectionCandidate candidate{std::nullopt, "education", "教育经历"};
    EXPECT_EQ(checkSectionTitle(Json::array(), candidate), std::nullopt);
    EXPECT_EQ(checkSectionTitle(Json(), candidate), std::nullopt);
    // Sections of another shape, and a title that is no text, never match.
    EXPECT_EQ(checkSectionTitle(parse(R"([null, 3, {"id": "a", "title": 5, "type": []}])"),
                                {std::nullopt, "education", "5"}),
              std::nullopt);
    // Two absent ids count as the same: such a section is the candidate itself.
    EXPECT_EQ(
        checkSectionTitle(parse(R"([{"type": "education", "title": "教育经历"}])"), candidate),
        std::nullopt);
}

// --- serializeFileX ---------------------------------------------------------------------

TEST(SerializeFileXTest, WritesWhatJavaScriptWritesAfterValidation) {
    const test::FixedClock clock(kNow);
    const Json archive = validateFileX(parse(test::kRichArchive)).value();
    EXPECT_EQ(serializeFileX(archive, clock), test::kRichArchiveText);
}

TEST(SerializeFileXTest, ReadsBackAsTheTouchedArchive) {
    const test::FixedClock clock(kNow);
    const Json archive = validateFileX(parse(test::kRichArchive)).value();
    // Reading the text back gives touchArchive's result, so serializing is touching plus
    // formatting, with nothing lost in the text.
    const Json readBack = validateFileX(parse(serializeFileX(archive, clock))).value();
    EXPECT_EQ(serializeJson(readBack), serializeJson(touchArchive(archive, clock)));
}

TEST(SerializeFileXTest, WritesABlankArchiveSchemaVersionFirst) {
    test::FixedClock clock(kNow);
    const Json archive = createBlankArchive(clock);
    // Advancing the clock after creation makes updatedAt differ from createdAt: 15.123 s plus 1.5
    // s gives 16.623 s.
    clock.advance(1500ms);
    const std::string text = serializeFileX(archive, clock);
    // '{' is at index 0 and the first newline at 1, so searching from 2 finds the end of the
    // second line; the substring is the brace line plus the schemaVersion line.
    EXPECT_EQ(text.substr(0, text.find('\n', 2) + 1), "{\n  \"schemaVersion\": \"1.0\",\n");
    // The text ends at the closing brace, with no trailing newline.
    EXPECT_EQ(text.back(), '}');
    // Lines end with LF only; no carriage return appears anywhere.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const Json meta = parse(text)["meta"];
    EXPECT_EQ(meta["createdAt"], kNow);
    EXPECT_EQ(meta["updatedAt"], "2026-07-21T08:30:16.623Z");
    // parseIsoUtc turns both stamps into time points, so the order is checked as time, not as
    // text.
    EXPECT_GE(parseIsoUtc(meta["updatedAt"].get<std::string>()),
              parseIsoUtc(meta["createdAt"].get<std::string>()));
}

}  // namespace
}  // namespace kestrova
