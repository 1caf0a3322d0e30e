/*
 * Tests the two steps that turn a model's edit into a changed resume. normalizePatch takes a JSON
 * value or JSON text, in plain form with an "op" member or in wrapped form with an op name as key.
 * It either gives one plain patch or refuses with a fixed teaching text. applyPatch then applies a
 * plain patch to a resume and returns a new document, stamping meta.updatedAt with the clock's
 * time. The tables pin the exact texts, the precedence among op keys, and which members each op
 * changes; a FixedClock makes the stamp predictable.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "resume/diagnostics.hpp"
#include "resume/patch.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Every test input is written as valid JSON, so the parse result is unwrapped without a check.
// Static case tables call this while they are built.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// The texts the model reads, exactly.
constexpr const char* kNotJson =
    R"(patch 无效：字符串不是合法 JSON。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})";
// Given for any input that parses but is not an object, including JSON text whose value is a
// string or a list.
constexpr const char* kNotObject =
    R"(patch 无效：需要对象。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})";
// Given when there is no text op and no op name appears as a key in exactly that letter case.
constexpr const char* kNoOp =
    R"(patch 无效：缺少 op。正确示例：{"op":"set_section_items","sectionId":"<板块id>","items":[...]})";
// In plain form this one text covers a missing section id for every op that needs one.
constexpr const char* kNoSectionId = "patch 缺少 sectionId";
// kItems, kReplaceSection and kToggle are the ops' own refusals. The wrapped form gives them even
// when only the section id is missing.
constexpr const char* kItems =
    R"(set_section_items 需要 sectionId/id 与 items。示例：{"op":"set_section_items","sectionId":"...","items":[...]})";
constexpr const char* kReplaceSection = "replace_section 需要 sectionId/id";
constexpr const char* kToggle = "toggle_section 需要 sectionId/id 与 visible";
constexpr const char* kTemplate = "set_template 需要 templateId";
constexpr const char* kOrder = "reorder_sections 需要 order 数组";
constexpr const char* kDocument = "replace_document 需要完整 document";

// --- normalizePatch: refusals -----------------------------------------------------------

struct RefusalCase {
    const char* name;
    Json input;  // a JSON value; a text stands for JSON text the model sent
    const char* error;
};

class NormalizePatchRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NormalizePatchRefusalTest, FailsWithTheTextThatTeachesTheForm) {
    // The result must be a refusal matching the case's error text. The texts are pinned because
    // the model reads them to correct itself.
    EXPECT_TRUE(test::failsWith(normalizePatch(GetParam().input), GetParam().error));
}

// JSON text is parsed only once, so text holding a quoted object is still refused as no object. An
// empty text fails to parse. A sectionId that is null, empty or missing counts as missing unless
// id is usable. Wrapped set_template and reorder_sections need an object, unless the value sits
// beside the key.
const RefusalCase kRefusalCases[] = {
    {"TextThatIsNoJson", R"({"op": "set_theme",)", kNotJson},
    {"EmptyText", "", kNotJson},
    {"TextOfAText", R"("{\"op\":\"set_theme\"}")", kNotObject},
    {"TextOfAList", "[]", kNotObject},
    {"Null", nullptr, kNotObject},
    {"Array", parse(R"([{"op": "set_theme"}])"), kNotObject},
    {"Number", 3, kNotObject},
    {"Boolean", true, kNotObject},
    {"ObjectWithoutOp", parse(R"({"sectionId": "a", "items": []})"), kNoOp},
    {"OpNotAText", parse(R"({"op": 6, "sectionId": "a"})"), kNoOp},
    {"OpNameInLetterCaseOfAnother", parse(R"({"Set_Theme": {}})"), kNoOp},
    // Plain form.
    {"PlainToggleWithoutSectionIdOrId", parse(R"({"op": "toggle_section", "visible": true})"),
     kNoSectionId},
    {"PlainItemsWithEmptySectionId",
     parse(R"({"op": "set_section_items", "sectionId": "", "items": []})"), kNoSectionId},
    {"PlainReplaceWithNullSectionIdAndNullId",
     parse(R"({"op": "replace_section", "sectionId": null, "id": null})"), kNoSectionId},
    {"PlainItemsWithoutItems", parse(R"({"op": "set_section_items", "sectionId": "a"})"), kItems},
    {"PlainItemsAsObject",
     parse(R"({"op": "set_section_items", "id": "a", "items": {"content": "x"}})"), kItems},
    {"PlainToggleWithTextVisible",
     parse(R"({"op": "toggle_section", "sectionId": "a", "visible": "false"})"), kToggle},
    {"PlainTemplateMissing", parse(R"({"op": "set_template"})"), kTemplate},
    {"PlainTemplateEmpty", parse(R"({"op": "set_template", "templateId": ""})"), kTemplate},
    {"PlainOrderAsText", parse(R"({"op": "reorder_sections", "order": "a,b"})"), kOrder},
    {"PlainDocumentWithoutContent",
     parse(R"({"op": "replace_document", "document": {"layout": {}}})"), kDocument},
    {"PlainDocumentWithNullContent",
     parse(R"({"op": "replace_document", "document": {"content": null}})"), kDocument},
    {"PlainDocumentMissing", parse(R"({"op": "replace_document", "content": {}})"), kDocument},
    // Wrapped form: each op's own text, a missing section id included.
    {"WrappedItemsWithoutItems", parse(R"({"set_section_items": {"sectionId": "a"}})"), kItems},
    {"WrappedItemsWithoutSectionId", parse(R"({"set_section_items": {"items": []}})"), kItems},
    {"WrappedItemsAsText", parse(R"({"set_section_items": "a"})"), kItems},
    {"WrappedReplaceWithoutId", parse(R"({"replace_section": {"title": "新标题"}})"),
     kReplaceSection},
    {"WrappedToggleWithoutVisible", parse(R"({"toggle_section": {"id": "a"}})"), kToggle},
    {"WrappedToggleWithoutId", parse(R"({"toggle_section": {"visible": false}})"), kToggle},
    {"WrappedTemplateAsBareText", parse(R"({"set_template": "sidebar"})"), kTemplate},
    {"WrappedTemplateEmpty", parse(R"({"set_template": {"templateId": ""}})"), kTemplate},
    {"WrappedOrderMissing", parse(R"({"reorder_sections": {}})"), kOrder},
    {"WrappedOrderAsList", parse(R"({"reorder_sections": ["a", "b"]})"), kOrder},
    {"WrappedDocumentWithoutContent", parse(R"({"replace_document": {"document": {"theme": {}}}})"),
     kDocument},
    {"WrappedDocumentNotAnObject", parse(R"({"replace_document": [{"content": {}}]})"), kDocument},
};

INSTANTIATE_TEST_SUITE_P(Inputs, NormalizePatchRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         test::caseName);

// --- normalizePatch: accepted forms -----------------------------------------------------

struct AcceptCase {
    const char* name;
    // Both fields are JSON text: input is what the model sent, and patch is the plain patch
    // expected from it.
    const char* input;
    const char* patch;
};

class NormalizePatchAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(NormalizePatchAcceptTest, GivesThePlainPatch) {
    // Only parsed objects are fed here; the text route is covered by
    // JsonTextNormalisesLikeTheObject.
    const Result<ResumePatch> result = normalizePatch(parse(GetParam().input));
    ASSERT_TRUE(result.ok()) << result.error();
    // Member order counts: ordered JSON compares it.
    EXPECT_EQ(result.value(), parse(GetParam().patch));
}

// Plain form: the object is copied member for member, unknown ops, extra keys and wrapped keys
// included, and templateId is not checked. A missing sectionId is appended from id, a null one is
// filled in place, and a present one is kept over id. Wrapped form: a missing or non-object record
// (section, profile, theme, document) is replaced by the whole wrapper, and a text wrapper for
// set_theme gives an empty theme. templateId or order beside the key is used only when the wrapper
// lacks one.
const AcceptCase kAcceptCases[] = {
    // Plain form: copied as it is, sectionId taken from id and id kept.
    {"PlainAsItIs", R"({"op": "set_section_items", "sectionId": "a", "items": [{"content": "x"}]})",
     R"({"op": "set_section_items", "sectionId": "a", "items": [{"content": "x"}]})"},
    {"PlainSectionIdFromId", R"({"op": "toggle_section", "id": "a", "visible": false})",
     R"({"op": "toggle_section", "id": "a", "visible": false, "sectionId": "a"})"},
    {"PlainNullSectionIdFromId", R"({"op": "replace_section", "sectionId": null, "id": "b"})",
     R"({"op": "replace_section", "sectionId": "b", "id": "b"})"},
    {"PlainSectionIdWinsOverId", R"({"op": "toggle_section", "sectionId": "a", "id": "b",
        "visible": true})",
     R"({"op": "toggle_section", "sectionId": "a", "id": "b", "visible": true})"},
    {"PlainProfileKeepsOtherFields", R"({"op": "set_profile", "name": "李四"})",
     R"({"op": "set_profile", "name": "李四"})"},
    {"PlainUnknownOpPassesUnchanged", R"({"op": "rename_section", "title": "x"})",
     R"({"op": "rename_section", "title": "x"})"},
    {"PlainTemplateNotCheckedAgainstTheFour", R"({"op": "set_template", "templateId": "zigzag"})",
     R"({"op": "set_template", "templateId": "zigzag"})"},
    {"PlainOpWinsOverWrappedKeys",
     R"({"set_theme": {"nameSize": 30}, "op": "set_template", "templateId": "banner"})",
     R"({"set_theme": {"nameSize": 30}, "op": "set_template", "templateId": "banner"})"},
    {"PlainEmptyOrder", R"({"op": "reorder_sections", "order": []})",
     R"({"op": "reorder_sections", "order": []})"},
    // Wrapped form.
    {"WrappedItemsSectionIdThroughId", R"({"set_section_items": {"id": "a", "items": []}})",
     R"({"op": "set_section_items", "sectionId": "a", "items": []})"},
    {"WrappedReplaceWithSection",
     R"({"replace_section": {"sectionId": "a", "section": {"title": "新"}}})",
     R"({"op": "replace_section", "sectionId": "a", "section": {"title": "新"}})"},
    {"WrappedReplaceReadsTheWrapper", R"({"replace_section": {"id": "a", "title": "新"}})",
     R"({"op": "replace_section", "sectionId": "a", "section": {"id": "a", "title": "新"}})"},
    {"WrappedToggle", R"({"toggle_section": {"sectionId": "a", "visible": false}})",
     R"({"op": "toggle_section", "sectionId": "a", "visible": false})"},
    {"WrappedProfileRecord", R"({"set_profile": {"profile": {"name": "李四"}}})",
     R"({"op": "set_profile", "profile": {"name": "李四"}})"},
    {"WrappedProfileReadsTheWrapper", R"({"set_profile": {"name": "李四", "city": "杭州"}})",
     R"({"op": "set_profile", "profile": {"name": "李四", "city": "杭州"}})"},
    {"WrappedThemeNullRecordReadsTheWrapper", R"({"set_theme": {"theme": null}})",
     R"({"op": "set_theme", "theme": {"theme": null}})"},
    {"WrappedThemeAsTextGivesEmptyTheme", R"({"set_theme": "dark"})",
     R"({"op": "set_theme", "theme": {}})"},
    {"WrappedTemplate", R"({"set_template": {"templateId": "twoColumn"}})",
     R"({"op": "set_template", "templateId": "twoColumn"})"},
    {"WrappedTemplateBesideTheKey", R"({"set_template": "banner", "templateId": "sidebar"})",
     R"({"op": "set_template", "templateId": "sidebar"})"},
    {"WrappedTemplateInsideWins", R"({"set_template": {"templateId": "banner"},
        "templateId": "sidebar"})",
     R"({"op": "set_template", "templateId": "banner"})"},
    {"WrappedOrderBesideTheKey", R"({"reorder_sections": {}, "order": ["b", "a"]})",
     R"({"op": "reorder_sections", "order": ["b", "a"]})"},
    {"WrappedOrderInside", R"({"reorder_sections": {"order": ["a"]}})",
     R"({"op": "reorder_sections", "order": ["a"]})"},
    {"WrappedDocumentRecord", R"({"replace_document": {"document": {"content": {}}}})",
     R"({"op": "replace_document", "document": {"content": {}}})"},
    {"WrappedDocumentReadsTheWrapper", R"({"replace_document": {"id": "r", "content": {}}})",
     R"({"op": "replace_document", "document": {"id": "r", "content": {}}})"},
    // Several op keys: the first in PATCH_OPS wins, whatever their order in the object.
    {"ThemeWinsOverItemsWhenFirst", R"({"set_theme": {"nameSize": 30},
        "set_section_items": {"sectionId": "a", "items": []}})",
     R"({"op": "set_theme", "theme": {"nameSize": 30}})"},
    {"ThemeWinsOverItemsWhenLast", R"({"set_section_items": {"sectionId": "a", "items": []},
        "set_theme": {"nameSize": 30}})",
     R"({"op": "set_theme", "theme": {"nameSize": 30}})"},
    {"NonTextOpFallsBackToWrappedKey", R"({"op": null, "set_template": {"templateId": "banner"}})",
     R"({"op": "set_template", "templateId": "banner"})"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, NormalizePatchAcceptTest, ::testing::ValuesIn(kAcceptCases),
                         test::caseName);

// JSON text, with blanks around it, must give exactly the patch its parsed object gives, in both
// plain and wrapped form.
TEST(NormalizePatchTest, JsonTextNormalisesLikeTheObject) {
    for (const char* text : {R"({"op": "toggle_section", "id": "a", "visible": true})",
                             R"({"set_section_items": {"id": "a", "items": [{"content": "x"}]}})",
                             R"(  {"set_template": "banner", "templateId": "sidebar"} )"}) {
        const Result<ResumePatch> fromText = normalizePatch(Json(text));
        const Result<ResumePatch> fromObject = normalizePatch(parse(text));
        ASSERT_TRUE(fromText.ok()) << text;
        ASSERT_TRUE(fromObject.ok()) << text;
        EXPECT_EQ(fromText.value(), fromObject.value()) << text;
    }
}

// The order is also the precedence: when one object carries several op keys, the earliest one here
// is taken, wherever it stands in the object.
TEST(NormalizePatchTest, ListsTheEightOpsInPrecedenceOrder) {
    EXPECT_EQ(std::vector<std::string_view>(PATCH_OPS.begin(), PATCH_OPS.end()),
              (std::vector<std::string_view>{"replace_document", "set_theme", "set_template",
                                             "set_profile", "replace_section", "reorder_sections",
                                             "toggle_section", "set_section_items"}));
}

// --- applyPatch -------------------------------------------------------------------------

constexpr const char* kBuiltAt = "2026-07-21T08:00:00.000Z";
// The instant the FixedClock reports in most applyPatch tests, so meta.updatedAt must read exactly
// this afterwards. kBuiltAt equals the sample's createdAt and updatedAt.
constexpr const char* kPatchedAt = "2026-07-21T09:15:30.250Z";

// Three sections a, b, c; b is hidden and c has no items.
Json sampleResume() {
    // Each call parses afresh, so every test compares against its own untouched copy.
    // avatarDataUrl lets the replace_document test show that nothing of the old document carries
    // over.
    return parse(R"({
      "id": "11111111-2222-4333-8444-555555555555",
      "content": {
        "profile": {"name": "张三", "city": "上海", "links": []},
        "sections": [
          {"id": "a", "type": "education", "title": "教育经历", "visible": true,
           "items": [{"school": "甲大学"}]},
          {"id": "b", "type": "skill", "title": "专业技能", "visible": false,
           "items": [{"category": "语言", "items": "C++"}]},
          {"id": "c", "type": "project", "title": "项目经历", "visible": true, "items": []}
        ]
      },
      "layout": {"templateId": "classic", "sectionOrder": ["a", "b", "c"]},
      "theme": {"nameSize": 26, "accentColor": "#3a6ea5"},
      "meta": {"createdAt": "2026-07-21T08:00:00.000Z", "updatedAt": "2026-07-21T08:00:00.000Z"},
      "avatarDataUrl": "data:image/jpeg;base64,AAAA"
    })");
}

struct ApplyCase {
    const char* name;
    // A plain patch as JSON text, handed to applyPatch without passing through normalizePatch.
    const char* patch;
    // What the patch changes in the document, beside meta.updatedAt.
    std::function<void(Json& document)> change;
};

class ApplyPatchTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyPatchTest, ChangesExactlyWhatTheOpSaysAndStampsTheTime) {
    const test::FixedClock clock(kPatchedAt);
    const Json original = sampleResume();
    Json expected = sampleResume();
    expected["meta"]["updatedAt"] = kPatchedAt;
    // The callback edits only the expected copy, so anything it leaves alone must come out of
    // applyPatch unchanged.
    GetParam().change(expected);

    EXPECT_EQ(applyPatch(original, parse(GetParam().patch), clock), expected);
    // applyPatch returns a new document and must leave its input as it was.
    EXPECT_EQ(original, sampleResume());
}

// set_theme and set_profile merge one level deep and keep keys they do not name. A plain
// set_profile reads only its profile member. replace_section merges the given fields over the
// matching section, id included. set_section_items replaces the list whole. An unknown section id
// or op changes nothing but the stamp. reorder_sections puts unlisted sections first in content
// order, then the listed ones in order, so [b, a] gives c, b, a. It stores the order as given.
const ApplyCase kApplyCases[] = {
    {"ThemeMergedShallow", R"({"op": "set_theme", "theme": {"nameSize": 30, "bodySize": 12}})",
     [](Json& d) {
         d["theme"]["nameSize"] = 30;
         d["theme"]["bodySize"] = 12;
     }},
    {"Template", R"({"op": "set_template", "templateId": "twoColumn"})",
     [](Json& d) { d["layout"]["templateId"] = "twoColumn"; }},
    {"ProfileMergedShallow", R"({"op": "set_profile", "profile": {"name": "李四", "wechat": "w"}})",
     [](Json& d) {
         d["content"]["profile"]["name"] = "李四";
         d["content"]["profile"]["wechat"] = "w";
     }},
    {"PlainProfileReadsOnlyTheProfileField", R"({"op": "set_profile", "name": "李四"})",
     [](Json&) {}},
    {"ReplaceSectionTitleOnly",
     R"({"op": "replace_section", "sectionId": "c", "section": {"title": "科研项目"}})",
     [](Json& d) { d["content"]["sections"][2]["title"] = "科研项目"; }},
    {"ReplaceSectionAnyField", R"({"op": "replace_section", "sectionId": "a",
        "section": {"id": "a2", "type": "custom", "items": []}})",
     [](Json& d) {
         Json& section = d["content"]["sections"][0];
         section["id"] = "a2";
         section["type"] = "custom";
         section["items"] = Json::array();
     }},
    {"ReplaceSectionUnknownId",
     R"({"op": "replace_section", "sectionId": "zzz", "section": {"title": "x"}})", [](Json&) {}},
    {"ToggleShows", R"({"op": "toggle_section", "sectionId": "b", "visible": true})",
     [](Json& d) { d["content"]["sections"][1]["visible"] = true; }},
    {"ToggleUnknownId", R"({"op": "toggle_section", "sectionId": "zzz", "visible": false})",
     [](Json&) {}},
    {"ItemsReplacedNotMerged",
     R"({"op": "set_section_items", "sectionId": "a", "items": [{"school": "乙大学"}, {}]})",
     [](Json& d) {
         d["content"]["sections"][0]["items"] = parse(R"([{"school": "乙大学"}, {}])");
     }},
    {"ItemsUnknownId", R"({"op": "set_section_items", "sectionId": "zzz", "items": []})",
     [](Json&) {}},
    {"ReorderPutsUnlistedSectionsFirst", R"({"op": "reorder_sections", "order": ["b", "a"]})",
     [](Json& d) {
         const Json sections = d["content"]["sections"];
         d["content"]["sections"] = Json::array({sections[2], sections[1], sections[0]});
         d["layout"]["sectionOrder"] = parse(R"(["b", "a"])");
     }},
    {"ReorderKeepsUnknownIdsInTheOrder",
     R"({"op": "reorder_sections", "order": ["c", "ghost", "a", "b"]})",
     [](Json& d) {
         const Json sections = d["content"]["sections"];
         // "ghost" matches no section, so it moves nothing, yet it stays in sectionOrder as
         // written.
         d["content"]["sections"] = Json::array({sections[2], sections[0], sections[1]});
         d["layout"]["sectionOrder"] = parse(R"(["c", "ghost", "a", "b"])");
     }},
    {"ReorderEmptyKeepsContentOrder", R"({"op": "reorder_sections", "order": []})",
     [](Json& d) { d["layout"]["sectionOrder"] = Json::array(); }},
    {"UnknownOpChangesOnlyTheTime", R"({"op": "rename_section", "sectionId": "a"})", [](Json&) {}},
};

INSTANTIATE_TEST_SUITE_P(Ops, ApplyPatchTest, ::testing::ValuesIn(kApplyCases), test::caseName);

TEST(ApplyPatchReplaceDocumentTest, TakesTheGivenDocumentWithANewUpdateTime) {
    const test::FixedClock clock(kPatchedAt);
    const Json original = sampleResume();
    // Every member differs from the sample, and meta carries an extra note, so the given document
    // must be taken whole.
    const Json given = parse(R"({"id": "other", "content": {"profile": {}, "sections": []},
        "layout": {"templateId": "banner", "sectionOrder": []}, "theme": {},
        "meta": {"createdAt": "2020-01-01T00:00:00.000Z", "updatedAt": "2020-01-02T00:00:00.000Z",
                 "note": "kept"}})");
    Json expected = given;
    // Only updatedAt is restamped; the given createdAt and note stay.
    expected["meta"]["updatedAt"] = kPatchedAt;
    // Nothing of the old document remains, its avatar included.
    EXPECT_EQ(applyPatch(original, Json{{"op", "replace_document"}, {"document", given}}, clock),
              expected);
    EXPECT_EQ(original, sampleResume());
}

// The views read the section list, the layout and the theme of every resume: a replacement
// without usable ones takes them from the resume it replaces.
TEST(ApplyPatchReplaceDocumentTest, CompletesWhatTheViewsReadFromTheReplacedResume) {
    const test::FixedClock clock(kPatchedAt);
    const Json original = sampleResume();
    // Sections that are not a list, a templateId that is not a text and a null theme each count as
    // unusable; profile is absent altogether.
    const Json replaced = applyPatch(
        original, parse(R"({"op": "replace_document", "document": {"content": {"sections": "none"},
            "layout": {"templateId": 7}, "theme": null, "extra": 1}})"),
        clock);
    EXPECT_EQ(replaced["content"]["sections"], original["content"]["sections"]);
    EXPECT_EQ(replaced["content"]["profile"], original["content"]["profile"]);
    // A layout whose templateId is not a text comes out equal to the old layout as a whole, not
    // merged.
    EXPECT_EQ(replaced["layout"], original["layout"]);
    EXPECT_EQ(replaced["theme"], original["theme"]);
    EXPECT_EQ(replaced["extra"], 1);
    // The given document had no meta, so the result holds only the fresh stamp and no createdAt.
    EXPECT_EQ(replaced["meta"], parse(R"({"updatedAt": "2026-07-21T09:15:30.250Z"})"));
}

TEST(ApplyPatchTest, StampsTheTimeOfEachPatchAndLeavesEarlierDocumentsAlone) {
    // Starting at the sample's build time, each advance moves the clock before the next patch, so
    // each stamp shows the clock at its own call.
    test::FixedClock clock(kBuiltAt);
    const Json first = sampleResume();
    clock.advance(90s);
    const Json second =
        applyPatch(first, parse(R"({"op": "set_template", "templateId": "banner"})"), clock);
    clock.advance(1500ms);
    const Json third = applyPatch(second, parse(R"({"op": "set_theme", "theme": {}})"), clock);
    // 90 s after the build, then 1.5 s later, with the milliseconds written out in full.
    EXPECT_EQ(second["meta"]["updatedAt"], "2026-07-21T08:01:30.000Z");
    EXPECT_EQ(third["meta"]["updatedAt"], "2026-07-21T08:01:31.500Z");
    // createdAt is left as built by both patches.
    EXPECT_EQ(third["meta"]["createdAt"], kBuiltAt);
    EXPECT_EQ(second["layout"]["templateId"], "banner");
    // Chaining patches leaves each earlier result as it was.
    EXPECT_EQ(first, sampleResume());
}

TEST(ApplyPatchTest, CompletesMissingMembersThatAnOpWritesInto) {
    const test::FixedClock clock(kPatchedAt);
    const Json bare = parse(R"({"id": "r"})");
    // Member order is compared, and meta precedes layout in the expected JSON. So meta is added
    // before the op creates layout.
    EXPECT_EQ(applyPatch(bare, parse(R"({"op": "set_template", "templateId": "banner"})"), clock),
              parse(R"({"id": "r", "meta": {"updatedAt": "2026-07-21T09:15:30.250Z"},
                        "layout": {"templateId": "banner"}})"));
    // toggle_section on a resume without sections adds no content members; only meta appears.
    EXPECT_EQ(applyPatch(bare, parse(R"({"op": "toggle_section", "sectionId": "a",
                                         "visible": true})"),
                         clock),
              parse(R"({"id": "r", "meta": {"updatedAt": "2026-07-21T09:15:30.250Z"}})"));
}

TEST(ApplyPatchTest, RefusesADocumentThatIsNoObject) {
    const test::FixedClock clock(kPatchedAt);
    // A document that is not a JSON object is refused with std::invalid_argument rather than
    // completed.
    EXPECT_THROW(applyPatch(Json(), parse(R"({"op": "set_theme", "theme": {}})"), clock),
                 std::invalid_argument);
    // applyPatch refuses a non-object replace_document payload itself, for patches that do not
    // pass through normalizePatch.
    EXPECT_THROW(
        applyPatch(sampleResume(), parse(R"({"op": "replace_document", "document": 1})"), clock),
        std::invalid_argument);
}

// Reordering as the model does it, then what the preview shows.
TEST(ApplyPatchTest, ReorderShowsOnlyTheListedSectionsInTheirOrder) {
    const test::FixedClock clock(kPatchedAt);
    Json resume = sampleResume();
    // Making b visible lets both listed sections appear in the preview.
    resume["content"]["sections"][1]["visible"] = true;
    // Goes through normalizePatch from JSON text with the wrapped form, the route a model's
    // reorder takes.
    const Result<ResumePatch> patch =
        normalizePatch(Json(R"({"reorder_sections": {"order": ["b", "a"]}})"));
    ASSERT_TRUE(patch.ok()) << patch.error();
    const Json reordered = applyPatch(resume, patch.value(), clock);

    std::vector<std::string> contentIds;
    for (const Json& section : reordered["content"]["sections"]) {
        contentIds.push_back(section["id"]);
    }
    // Unlisted c moves to the front of the content list.
    EXPECT_EQ(contentIds, (std::vector<std::string>{"c", "b", "a"}));
    // visibleSections follows sectionOrder: c is visible but unlisted, so only b and a show, in
    // listed order.
    const Json shown = visibleSections(reordered);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["id"], "b");
    EXPECT_EQ(shown[1]["id"], "a");

    // An empty order makes visibleSections fall back to content order, so all three visible
    // sections show as c, b, a.
    const Json cleared =
        applyPatch(reordered, parse(R"({"op": "reorder_sections", "order": []})"), clock);
    std::vector<std::string> shownIds;
    for (const Json& section : visibleSections(cleared)) {
        shownIds.push_back(section["id"]);
    }
    EXPECT_EQ(shownIds, (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
}  // namespace kestrova
