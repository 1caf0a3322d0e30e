/*
 * Tests resume diagnostics. diagnoseResume returns level and message records, and findingsOf
 * flattens them to "level message" strings so one table can check both. Errors come first, then
 * one warning for each visible section in layout order that has no non-blank item.
 * diagnosticsToJson turns the records into an array of objects. The last test checks the fixed
 * list of compact section types.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "resume/diagnostics.hpp"
#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

Json parse(std::string_view text) {
    return parseJson(text).value();
}

// visibleSections runs over the table shared with the page: resume_render_rules_test.cpp.

// --- Diagnostics ------------------------------------------------------------------------

using Findings = std::vector<std::string>;

// Joining level and message lets a case compare both, and their order, in a single vector.
Findings findingsOf(const Json& document) {
    Findings findings;
    for (const Diagnostic& diagnostic : diagnoseResume(document)) {
        findings.push_back(diagnostic.level + " " + diagnostic.message);
    }
    return findings;
}

struct DiagnoseCase {
    const char* name;
    const char* document;
    Findings findings;
};

class DiagnoseResumeTest : public ::testing::TestWithParam<DiagnoseCase> {};

TEST_P(DiagnoseResumeTest, ReportsInOrder) {
    EXPECT_EQ(findingsOf(parse(GetParam().document)), GetParam().findings);
}

// Names made only of ASCII, ideographic (U+3000) or no-break (U+00A0) spaces, or names that are
// not text, count as empty. A section without "visible" counts as visible. With no visible section
// there is an error and no warnings. A section with no items member, or only blank items, warns
// like an empty one. Warnings follow layout.sectionOrder and skip hidden sections. A section
// missing from a present sectionOrder is not reported, while a resume with no layout still checks
// its sections.
const DiagnoseCase kDiagnoseCases[] = {
    {"NothingToReport",
     R"({"content": {"profile": {"name": "张三"},
        "sections": [{"id": "a", "title": "教育经历", "visible": true, "items": [{"school": "甲"}]}]},
        "layout": {"sectionOrder": ["a"]}})",
     {}},
    {"BlankNameAndAllHiddenGiveTwoErrorsAndNoWarning",
     "{\"content\": {\"profile\": {\"name\": \" \u3000\u00a0\"}, \"sections\": ["
     "{\"id\": \"a\", \"title\": \"教育经历\", \"visible\": false, \"items\": []}]},"
     "\"layout\": {\"sectionOrder\": [\"a\"]}}",
     {"error 姓名为空", "error 没有可见板块"}},
    {"MissingProfileAndSections", R"({"id": "r"})", {"error 姓名为空", "error 没有可见板块"}},
    {"NameThatIsNoText",
     R"({"content": {"profile": {"name": 7},
        "sections": [{"id": "a", "title": "x", "items": [{"school": "甲"}]}]}})",
     {"error 姓名为空"}},
    {"VisibleSectionWithoutItemsWarns",
     R"({"content": {"profile": {"name": "张三"},
        "sections": [{"id": "p", "title": "项目经历", "visible": true, "items": []}]}})",
     {"warn 板块「项目经历」无条目"}},
    // Its blank items are left out of the preview and every export, so it prints as empty.
    {"SectionOfOnlyBlankItemsWarnsAsAnEmptyOne",
     "{\"content\": {\"profile\": {\"name\": \"张三\"}, \"sections\": [{\"id\": \"p\", "
     "\"title\": \"项目经历\", \"items\": [{\"name\": \"　\", \"highlights\": [\" \"]}, {}]}]}}",
     {"warn 板块「项目经历」无条目"}},
    {"WarningsInVisibleOrderAfterErrors",
     R"({"content": {"profile": {"name": ""},
        "sections": [{"id": "a", "title": "甲", "items": []},
                     {"id": "b", "title": "乙"},
                     {"id": "c", "title": "丙", "visible": false, "items": []},
                     {"id": "d", "title": "丁", "items": []}]},
        "layout": {"sectionOrder": ["d", "b", "a", "c"]}})",
     {"error 姓名为空", "warn 板块「丁」无条目", "warn 板块「乙」无条目", "warn 板块「甲」无条目"}},
    {"UnlistedSectionWithoutItemsNotReported",
     R"({"content": {"profile": {"name": "张三"},
        "sections": [{"id": "a", "title": "甲", "items": [{"school": "甲"}]},
                     {"id": "b", "title": "乙", "items": []}]},
        "layout": {"sectionOrder": ["a"]}})",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Documents, DiagnoseResumeTest, ::testing::ValuesIn(kDiagnoseCases),
                         test::caseName);

// Both errors appear as records, in the order diagnoseResume gave them.
TEST(DiagnosticsToJsonTest, WritesLevelAndMessageRecords) {
    const Json document = parse(R"({"content": {"profile": {}, "sections": []}})");
    EXPECT_EQ(
        serializeJson(diagnosticsToJson(diagnoseResume(document)), 0),
        R"([{"level":"error","message":"姓名为空"},{"level":"error","message":"没有可见板块"}])");
    // No diagnostics gives an empty array, not null.
    EXPECT_EQ(diagnosticsToJson({}), Json::array());
}

// --- Compact sections -------------------------------------------------------------------

TEST(ResumeCompactSectionTest, KnowsTheFourSideColumnTypes) {
    // The list holds exactly these four types, in this order.
    EXPECT_EQ(
        std::vector<std::string_view>(COMPACT_SECTION_TYPES.begin(), COMPACT_SECTION_TYPES.end()),
        (std::vector<std::string_view>{"skill", "language", "interest", "certificate"}));
    for (const std::string_view type : COMPACT_SECTION_TYPES) {
        EXPECT_TRUE(isCompactSection(type)) << type;
    }
    // Matching is exact: another type, a different case, a plural or an empty name is not compact.
    for (const std::string_view type : {"award", "summary", "custom", "Skill", "skills", ""}) {
        EXPECT_FALSE(isCompactSection(type)) << type;
    }
}

}  // namespace
}  // namespace kestrova
