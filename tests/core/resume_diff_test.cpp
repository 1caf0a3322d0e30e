/*
 * Checks the text diff at three levels: diffWords splits a string into tokens, diffTexts lines up
 * the tokens of two strings as same, inserted and removed spans, and isRewrite judges those spans.
 * diffResumes then compares two whole resume documents. The resume tests build one document from
 * the sample archive with a fixed clock, copy it, change the copy through sectionOf and read the
 * report's members: texts, removed, sections, theme, template, orderChanged and the changes count.
 * Table cases take their instance names from test::caseName.
 */
#include "resume/resume_diff.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/sample_archive.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// Spans written compactly: "=same", "+inserted", "-removed".
std::vector<std::string> describe(const std::vector<DiffSpan>& spans) {
    std::vector<std::string> out;
    for (const DiffSpan& span : spans) {
        // Any change other than Same or Inserted gets '-', so a result reads like {"=整理", "+全部",
        // "=文献"} and a whole table row compares as one string vector.
        const char mark = span.change == DiffSpan::Change::Same       ? '='
                          : span.change == DiffSpan::Change::Inserted ? '+'
                                                                      : '-';
        out.push_back(mark + span.text);
    }
    return out;
}

// Each CJK character is its own token, while runs of letters and digits stay whole: "Python3" is
// one token, "12.5" keeps its point and "12,000" its comma. The full-width comma and "%" stand
// alone, and a run of two spaces is one token "  ".
TEST(DiffWords, CjkByCharacterLatinAndNumbersWhole) {
    EXPECT_EQ(diffWords("负责Python3开发，延迟降低12.5%"),
              (std::vector<std::string>{"负", "责", "Python3", "开", "发", "，", "延", "迟", "降",
                                        "低", "12.5", "%"}));
    EXPECT_EQ(diffWords("led a team  of 12,000"),
              (std::vector<std::string>{"led", " ", "a", " ", "team", "  ", "of", " ", "12,000"}));
}

// One row of the diffTexts table: name labels the instance, and spans holds the expected result in
// describe form.
struct TextCase {
    const char* name;
    const char* before;
    const char* after;
    std::vector<std::string> spans;
};

class DiffTextsTest : public ::testing::TestWithParam<TextCase> {};

// Neighbouring tokens with the same change come back as one span, so "=Built a " covers a word, a
// space, a word and a space. A changed figure such as 30 to 45 is removed and inserted whole, not
// digit by digit.
TEST_P(DiffTextsTest, MarksWhatChanged) {
    EXPECT_EQ(describe(diffTexts(GetParam().before, GetParam().after)), GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiffTextsTest,
    ::testing::Values(
        TextCase{"Unchanged", "整理文献", "整理文献", {"=整理文献"}},
        TextCase{"CjkInsertedCharacter", "整理文献", "整理全部文献", {"=整理", "+全部", "=文献"}},
        TextCase{"CjkReplaced", "负责接口设计", "主导接口设计", {"-负责", "+主导", "=接口设计"}},
        TextCase{
            "FigureChangedWhole", "延迟降低30%", "延迟降低45%", {"=延迟降低", "-30", "+45", "=%"}},
        TextCase{"LatinWordNotSplit",
                 "Built a Go service",
                 "Built a Rust service",
                 {"=Built a ", "-Go", "+Rust", "= service"}},
        TextCase{"MixedScripts", "使用Go开发", "使用Go与Rust开发", {"=使用Go", "+与Rust", "=开发"}},
        TextCase{"FromEmpty", "", "新增", {"+新增"}}, TextCase{"ToEmpty", "删除", "", {"-删除"}}),
    test::caseName);

// One row of the isRewrite table; rewritten is the expected verdict for the spans of before
// against after.
struct RewriteCase {
    const char* name;
    const char* before;
    const char* after;
    bool rewritten;
};

class IsRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// Whitespace tokens do not count as kept words: in LatinRewritten only "the" is shared, 1 of 6, so
// it is a rewrite, while in HalfKept 2 of 4 characters stay and it is not. The rows also show that
// text only added to, only cut from, or written into an empty field is never called a rewrite,
// however little of it is kept.
TEST_P(IsRewriteTest, RewrittenWhenLessThanHalfTheWordsAreKept) {
    EXPECT_EQ(isRewrite(diffTexts(GetParam().before, GetParam().after)), GetParam().rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsRewriteTest,
    ::testing::Values(RewriteCase{"CjkVerbChanged", "负责接口设计与联调", "主导接口设计与联调",
                                  false},
                      RewriteCase{"CjkSummaryRewritten", "热爱技术，善于沟通。",
                                  "五年数据分析经验，擅长建模。", true},
                      RewriteCase{"LatinWordChanged", "Built a Go service for billing",
                                  "Built a Rust service for billing", false},
                      // The spaces both keep are no words: only "the" is kept of six.
                      RewriteCase{"LatinRewritten", "Managed the billing team",
                                  "Designed the search engine in Rust", true},
                      RewriteCase{"MixedScriptsRewritten", "使用Go开发", "负责Rust重构", true},
                      // Exactly half kept is still an edit.
                      RewriteCase{"HalfKept", "甲乙丙丁", "甲乙戊己", false},
                      RewriteCase{"OnlyAdded", "整理文献", "整理文献与实验日志，形成纪要", false},
                      RewriteCase{"OnlyRemoved", "整理文献与实验日志", "整理", false},
                      RewriteCase{"FromEmpty", "", "新增", false}),
    test::caseName);

// The fixed clock makes the meta timestamps of separate builds equal, so two calls of sampleResume
// differ only in the id each build draws.
const test::FixedClock kClock("2026-07-21T00:00:00.000Z");

Json sampleResume() {
    return buildResumeFromFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), "classic", nullptr, kClock);
}

// Returns a reference into the document, so tests change the copy in place; an id that matches no
// section throws, which fails the test instead of silently editing nothing.
Json& sectionOf(Json& resume, const char* id) {
    for (Json& section : resume["content"]["sections"]) {
        if (section["id"] == id)
            return section;
    }
    throw std::logic_error("no section");
}

// The two builds differ in id, yet no change is counted, so the id is not compared; an unchanged
// template shows as null, not as an equal pair.
TEST(DiffResumes, SameResumeHasNoChanges) {
    const Json diff = diffResumes(sampleResume(), sampleResume());
    EXPECT_EQ(diff["changes"], 0);
    EXPECT_TRUE(diff["texts"].empty());
    EXPECT_TRUE(diff["template"].is_null());
}

TEST(DiffResumes, ItemTextsByPlaceWithDroppedItemNotShiftingTheRest) {
    const Json before = sampleResume();
    Json after = before;
    Json& jobs = sectionOf(after, "exp-sample")["items"];
    jobs[1]["highlights"][0] = "产出 12 版方案草图并参与评审迭代";
    // After the erase, the old second job sits at index 0. The report still pairs its edited
    // highlight with the old one and names its new place, item 0, listing only that field rather
    // than every field of a shifted item.
    jobs.erase(0);  // the first job goes; the second is now item 0
    const Json diff = diffResumes(before, after);

    ASSERT_EQ(diff["texts"].size(), 1u);
    const Json& text = diff["texts"][0];
    EXPECT_EQ(text["sectionId"], "exp-sample");
    EXPECT_EQ(text["item"], 0);
    EXPECT_EQ(text["field"], "highlights[0]");
    // The spaces around 12 are whitespace tokens inserted next to the number, so they join the one
    // inserted span.
    EXPECT_EQ(text["spans"], parseJson(R"([{"change":"same","text":"产出"},
        {"change":"removed","text":"多"},{"change":"inserted","text":" 12 "},
        {"change":"same","text":"版方案草图并参与评审迭代"}])")
                                 .value());
    ASSERT_EQ(diff["removed"].size(), 1u);
    EXPECT_EQ(diff["removed"][0]["sectionTitle"], "工作经历");
    // rfind with position 0 can only match at the start, so this is a prefix test on the removed
    // job's text.
    EXPECT_EQ(diff["removed"][0]["text"].get<std::string>().rfind("示例研究院 · 研究助理", 0), 0u);
}

// When isRewrite holds, the spans are just the old text removed and the new text inserted whole; a
// small edit keeps its finer word spans.
TEST(DiffResumes, RewrittenTextGivesOldAndNewWholeSmallEditKeepsWordMarks) {
    const Json before = sampleResume();
    Json after = before;
    const std::string oldSummary =
        sectionOf(after, "sum-sample")["items"][0]["content"].get<std::string>();
    sectionOf(after, "sum-sample")["items"][0]["content"] = "五年数据分析经验，擅长建模与可视化。";
    after["content"]["profile"]["email"] = "me@example.org";
    const Json diff = diffResumes(before, after);

    // Profile texts come before section texts, so the email is at index 0 and the summary at 1.
    ASSERT_EQ(diff["texts"].size(), 2u);
    const Json& summary = diff["texts"][1];
    EXPECT_EQ(summary["field"], "content");
    EXPECT_TRUE(summary["rewritten"].get<bool>());
    EXPECT_EQ(summary["spans"],
              (Json{{{"change", "removed"}, {"text", oldSummary}},
                    {{"change", "inserted"}, {"text", "五年数据分析经验，擅长建模与可视化。"}}}));
    const Json& email = diff["texts"][0];
    EXPECT_EQ(email["field"], "email");
    EXPECT_FALSE(email["rewritten"].get<bool>());
    EXPECT_GT(email["spans"].size(), 2u) << "a small edit keeps its word marks";
    EXPECT_TRUE(diff["removed"].empty()) << "the summary replaced in place is not also dropped";
}

// A text with no counterpart in before comes as one inserted span per field. The new highlight
// lands at highlights[3], after the three the project already had. The new certificate is item 2,
// with one entry for each of its members in the order the item holds them.
TEST(DiffResumes, NewItemsAndEntriesAreWhollyInserted) {
    const Json before = sampleResume();
    Json after = before;
    Json& highlights = sectionOf(after, "proj-sample")["items"][0]["highlights"];
    highlights.push_back("完成 Qt 桌面端打包");
    sectionOf(after, "cert-sample")["items"].push_back(
        {{"name", "新证书"}, {"issuer", "某机构"}, {"date", "2024"}});
    const Json diff = diffResumes(before, after);

    std::vector<std::string> places;
    for (const Json& text : diff["texts"]) {
        ASSERT_EQ(text["spans"].size(), 1u);
        EXPECT_EQ(text["spans"][0]["change"], "inserted");
        places.push_back(text["sectionId"].get<std::string>() + "/" +
                         std::to_string(text["item"].get<int>()) + "/" +
                         text["field"].get<std::string>());
    }
    EXPECT_EQ(places, (std::vector<std::string>{"proj-sample/0/highlights[3]", "cert-sample/2/name",
                                                "cert-sample/2/issuer", "cert-sample/2/date"}));
}

// Each section change is reported once by title: lang-sample goes from hidden to shown,
// interest-sample from shown to hidden, education is dropped and a custom section is added. The
// expected list fixes the report order, which is not the order of the sections in either document.
TEST(DiffResumes, SectionsHiddenShownAddedRemovedAndReordered) {
    Json before = sampleResume();
    sectionOf(before, "lang-sample")["visible"] = false;
    Json after = before;
    sectionOf(after, "lang-sample")["visible"] = true;
    sectionOf(after, "interest-sample")["visible"] = false;
    Json& sections = after["content"]["sections"];
    sections.erase(sections.begin() + 1);  // education
    sections.push_back({{"id", "custom-new"},
                        {"type", "custom"},
                        {"title", "志愿经历"},
                        {"visible", true},
                        {"items", Json::array({{{"leftBold", "社区服务"}}})}});
    after["layout"]["sectionOrder"] = Json::array();
    // Projects before work: the common sections come in another order.
    std::swap(sections[1], sections[2]);
    const Json diff = diffResumes(before, after);

    std::vector<std::string> changes;
    for (const Json& section : diff["sections"])
        changes.push_back(section["title"].get<std::string>() + ":" +
                          section["change"].get<std::string>());
    EXPECT_EQ(changes, (std::vector<std::string>{"语言能力:shown", "志愿经历:added",
                                                 "教育经历:removed", "兴趣爱好:hidden"}));
    EXPECT_TRUE(diff["orderChanged"].get<bool>());
}

// Each theme entry carries field, before and after. Here changes is 3, the template plus two theme
// members, and texts stays empty because no wording moved.
TEST(DiffResumes, ThemeAndTemplateChangesListed) {
    const Json before = sampleResume();
    Json after = before;
    after["theme"]["accentColor"] = "#0f766e";
    after["theme"]["bodySize"] = 10;
    after["layout"]["templateId"] = "sidebar";
    const Json diff = diffResumes(before, after);

    EXPECT_EQ(diff["template"], parseJson(R"({"before":"classic","after":"sidebar"})").value());
    std::vector<std::string> fields;
    for (const Json& change : diff["theme"]) {
        fields.push_back(change["field"].get<std::string>());
        EXPECT_NE(change["before"], change["after"]);
    }
    // In the order the theme holds its members.
    EXPECT_EQ(fields, (std::vector<std::string>{"bodySize", "accentColor"}));
    EXPECT_EQ(diff["changes"], 3);
    EXPECT_TRUE(diff["texts"].empty());
}

// Profile texts have an empty sectionId. A section title belongs to no item, so its item is -1. A
// profile member erased outright goes to removed, not texts.
TEST(DiffResumes, ProfileAndSectionTitleChanges) {
    const Json before = sampleResume();
    Json after = before;
    after["content"]["profile"]["email"] = "me@example.org";
    after["content"]["profile"].erase("politicalStatus");
    sectionOf(after, "exp-sample")["title"] = "实习与工作";
    const Json diff = diffResumes(before, after);

    ASSERT_EQ(diff["texts"].size(), 2u);
    EXPECT_EQ(diff["texts"][0]["sectionId"], "");
    EXPECT_EQ(diff["texts"][0]["field"], "email");
    EXPECT_EQ(diff["texts"][1]["field"], "title");
    EXPECT_EQ(diff["texts"][1]["item"], -1);
    ASSERT_EQ(diff["removed"].size(), 1u);
    EXPECT_EQ(diff["removed"][0]["text"], "政治面貌");
}

}  // namespace
}  // namespace kestrova
