/*
 * Tests the cover letter code. renderSafeCoverLetter turns any JSON into the letter shape the page
 * reads, and renderSafeResume applies it to a resume's coverLetter member.
 * coverLetterFromToolArguments checks set_cover_letter tool arguments and returns either a dated
 * letter or an error message ending with an example of the right form. applyPatch with the
 * set_cover_letter op replaces or removes the letter, and coverLetterToPlainText flattens a letter
 * into lines. A fixed clock makes the default date and the updatedAt stamp predictable.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "resume/cover_letter.hpp"
#include "resume/patch.hpp"
#include "resume/resume_shape.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// The inputs here are known to be valid JSON, so value() is taken without checking.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// Noon UTC, so the local date is the 21st wherever the tests run.
const test::FixedClock kClock("2026-07-21T12:00:00.000Z");

// The company has spaces on both sides to show trimming; date and recipient.person are left out so
// that their defaults show.
const char* kGoodArguments = R"({
  "recipient": {"company": " 星河数据 ", "role": "数据分析师"},
  "salutation": "尊敬的招聘负责人：",
  "paragraphs": ["第一段。", "第二段。"],
  "closing": "此致\n敬礼",
  "signature": "张三"
})";

// --- renderSafeCoverLetter ---------------------------------------------------------------

struct ShapeCase {
    const char* name;
    const char* letter;
    const char* shaped;
};

class RenderSafeCoverLetterTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RenderSafeCoverLetterTest, GivesEveryMemberTheShapeThePageReads) {
    const Json shaped = renderSafeCoverLetter(parse(GetParam().letter));
    EXPECT_EQ(shaped, parse(GetParam().shaped));
    // Shaping an already shaped letter must return it unchanged.
    EXPECT_EQ(renderSafeCoverLetter(shaped), shaped) << "shaping twice changes nothing more";
}

// What each member defaults to: empty texts, an empty paragraph list, and a recipient with three
// empty fields.
constexpr const char* kEmptyLetter =
    R"({"recipient": {"company": "", "role": "", "person": ""}, "paragraphs": [], "date": "",
        "salutation": "", "closing": "", "signature": ""})";

// Non-object input becomes null. Scalars become their text (2026 → "2026", true → "true"), while
// objects and null become "". A recipient given as text becomes the company. Paragraph text is
// split into lines, trimmed, and blank lines are dropped ("一\n\n  二 \n" → ["一","二"]). In a
// paragraph array, null and objects are dropped, 3 becomes "3", and "" is kept. Members the shape
// does not know are kept.
const ShapeCase kShapeCases[] = {
    {"NoObjectIsNoLetter", "[1, 2]", "null"},
    {"TextIsNoLetter", R"("亲爱的")", "null"},
    {"EmptyObjectGetsEveryMember", "{}", kEmptyLetter},
    {"WellShapedStaysAsItIs",
     R"({"recipient": {"company": "甲", "role": "乙", "person": "丙"}, "date": "2026年7月1日",
         "salutation": "您好：", "paragraphs": ["一"], "closing": "此致", "signature": "张三"})",
     R"({"recipient": {"company": "甲", "role": "乙", "person": "丙"}, "date": "2026年7月1日",
         "salutation": "您好：", "paragraphs": ["一"], "closing": "此致", "signature": "张三"})"},
    {"ScalarsBecomeTextOthersEmpty",
     R"({"date": 2026, "salutation": true, "closing": {"a": 1}, "signature": null})",
     R"({"date": "2026", "salutation": "true", "closing": "", "signature": "",
         "recipient": {"company": "", "role": "", "person": ""}, "paragraphs": []})"},
    {"RecipientTextIsTheCompany", R"({"recipient": "甲公司"})",
     R"({"recipient": {"company": "甲公司", "role": "", "person": ""}, "paragraphs": [],
         "date": "", "salutation": "", "closing": "", "signature": ""})"},
    {"RecipientMembersMadeTextUnknownKept",
     R"({"recipient": {"role": 7, "company": ["甲"], "note": "x"}})",
     R"({"recipient": {"role": "7", "company": "", "note": "x", "person": ""}, "paragraphs": [],
         "date": "", "salutation": "", "closing": "", "signature": ""})"},
    {"ParagraphsTextReadAsItsLines", R"({"paragraphs": "一\n\n  二 \n"})",
     R"({"paragraphs": ["一", "二"], "recipient": {"company": "", "role": "", "person": ""},
         "date": "", "salutation": "", "closing": "", "signature": ""})"},
    {"ParagraphsOfOtherShapesDropped", R"({"paragraphs": ["一", null, {"t": 1}, 3, ""]})",
     R"({"paragraphs": ["一", "3", ""], "recipient": {"company": "", "role": "", "person": ""},
         "date": "", "salutation": "", "closing": "", "signature": ""})"},
    {"UnknownMembersKeptInOrder", R"({"tone": "calm", "signature": "张三"})",
     R"({"tone": "calm", "signature": "张三", "recipient": {"company": "", "role": "",
         "person": ""}, "paragraphs": [], "date": "", "salutation": "", "closing": ""})"},
};

INSTANTIATE_TEST_SUITE_P(Table, RenderSafeCoverLetterTest, ::testing::ValuesIn(kShapeCases),
                         test::caseName);

// A resume without a letter gets no coverLetter member; a letter that is not an object is kept as
// null rather than removed.
TEST(RenderSafeResume, ShapesAPresentLetterAndLeavesAnAbsentOneAbsent) {
    EXPECT_FALSE(renderSafeResume(parse(R"({"content": {}})")).contains("coverLetter"));
    const Json resume = renderSafeResume(parse(R"({"coverLetter": {"paragraphs": "一"}})"));
    EXPECT_EQ(resume["coverLetter"], renderSafeCoverLetter(parse(R"({"paragraphs": ["一"]})")));
    EXPECT_TRUE(renderSafeResume(parse(R"({"coverLetter": 3})"))["coverLetter"].is_null());
}

// --- The tool's arguments ----------------------------------------------------------------

TEST(CoverLetterFromToolArguments, TrimsTheTextsAndDatesALetterWithoutADateToday) {
    // " 星河数据 " is trimmed to "星河数据", person is filled with "", and the date comes from kClock as
    // 2026年7月21日.
    const Result<Json> letter = coverLetterFromToolArguments(parse(kGoodArguments), kClock);
    ASSERT_TRUE(letter.ok()) << letter.error();
    EXPECT_EQ(letter.value(), parse(R"({
      "recipient": {"company": "星河数据", "role": "数据分析师", "person": ""},
      "date": "2026年7月21日", "salutation": "尊敬的招聘负责人：",
      "paragraphs": ["第一段。", "第二段。"], "closing": "此致\n敬礼", "signature": "张三"})"));
    // The tool's result is already in render-safe shape.
    EXPECT_EQ(renderSafeCoverLetter(letter.value()), letter.value());
}

// A supplied date and person are kept instead of defaulted.
TEST(CoverLetterFromToolArguments, KeepsAGivenDateAndPerson) {
    Json args = parse(kGoodArguments);
    args["date"] = "2026年8月1日";
    args["recipient"]["person"] = "王经理";
    const Result<Json> letter = coverLetterFromToolArguments(args, kClock);
    ASSERT_TRUE(letter.ok()) << letter.error();
    EXPECT_EQ(letter.value()["date"], "2026年8月1日");
    EXPECT_EQ(letter.value()["recipient"]["person"], "王经理");
}

struct ArgumentCase {
    const char* name;
    const char* changes;  // merged over the good arguments; null removes a member
    std::string problem;  // the text before the right form
};

class CoverLetterArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

// Appended to every argument error, starting with a full stop; it shows a well-formed argument
// object.
constexpr std::string_view kRightForm =
    R"(。正确示例：{"recipient":{"company":"<公司>","role":"<职位>"},"salutation":"尊敬的招聘负责人：","paragraphs":["<第一段>","<第二段>"],"closing":"此致\n敬礼","signature":"<姓名>"})";

TEST_P(CoverLetterArgumentTest, NamesTheFirstWrongMemberAndShowsTheRightForm) {
    Json args = parse(kGoodArguments);
    // merge_patch merges nested objects and removes members set to null, so
    // {"recipient":{"company":"  "}} changes only the company.
    args.merge_patch(parse(GetParam().changes));
    EXPECT_TRUE(test::failsWith(coverLetterFromToolArguments(args, kClock),
                                GetParam().problem + std::string(kRightForm)));
}

// A recipient that is missing or given as text fails as a whole. A company that is blank after
// trimming counts as missing. Person and date may be left out but must be text when present.
// Paragraphs must be an array of 1 to 8 non-blank texts; the error reports the count received (0,
// 9) or the index of the first bad entry (paragraphs[1]). With several faults, only the first in
// check order is named: salutation before signature.
const ArgumentCase kArgumentCases[] = {
    {"NoRecipient", R"({"recipient": null})",
     "set_cover_letter 缺少 recipient 对象（含 company 与 role）"},
    {"RecipientAsText", R"({"recipient": "星河"})",
     "set_cover_letter 缺少 recipient 对象（含 company 与 role）"},
    {"BlankCompany", R"({"recipient": {"company": "  "}})",
     "set_cover_letter 缺少 recipient.company（文本）"},
    {"NoRole", R"({"recipient": {"role": null}})", "set_cover_letter 缺少 recipient.role（文本）"},
    {"PersonNotText", R"({"recipient": {"person": 3}})",
     "set_cover_letter 的 recipient.person 须为文本"},
    {"DateNotText", R"({"date": 20260721})",
     "set_cover_letter 的 date 须为文本（可省略，默认今天）"},
    {"NoSalutation", R"({"salutation": null})", "set_cover_letter 缺少 salutation（文本）"},
    {"ParagraphsAsText", R"({"paragraphs": "一段"})",
     "set_cover_letter 缺少 paragraphs（1 至 8 段文本组成的数组）"},
    {"NoParagraph", R"({"paragraphs": []})",
     "set_cover_letter 的 paragraphs 须为 1 至 8 段，收到 0 段"},
    {"NineParagraphs", R"({"paragraphs": ["1", "2", "3", "4", "5", "6", "7", "8", "9"]})",
     "set_cover_letter 的 paragraphs 须为 1 至 8 段，收到 9 段"},
    {"BlankParagraph", R"({"paragraphs": ["一", " "]})",
     "set_cover_letter 的 paragraphs[1] 为空或不是文本"},
    {"ParagraphNotText", R"({"paragraphs": [{"text": "一"}]})",
     "set_cover_letter 的 paragraphs[0] 为空或不是文本"},
    {"NoClosing", R"({"closing": ""})", "set_cover_letter 缺少 closing（文本）"},
    {"NoSignature", R"({"signature": null})", "set_cover_letter 缺少 signature（文本）"},
    {"FirstOfSeveralIsNamed", R"({"salutation": null, "signature": null})",
     "set_cover_letter 缺少 salutation（文本）"},
};

INSTANTIATE_TEST_SUITE_P(Table, CoverLetterArgumentTest, ::testing::ValuesIn(kArgumentCases),
                         test::caseName);

// Non-object arguments get their own message, still followed by the right form.
TEST(CoverLetterFromToolArguments, RefusesArgumentsThatAreNoObject) {
    EXPECT_TRUE(test::failsWith(coverLetterFromToolArguments(Json::array(), kClock),
                                "set_cover_letter 的参数须为对象" + std::string(kRightForm)));
}

// --- The patch and the plain text --------------------------------------------------------

TEST(SetCoverLetterPatch, ReplacesTheLetterShapedAndNullRemovesIt) {
    // The new letter gives paragraphs as text, so the stored letter is the shaped form with ["新"],
    // and meta.updatedAt takes the clock's time.
    const Json resume = parse(R"({"content": {}, "coverLetter": {"signature": "旧"}})");
    const Json written = applyPatch(
        resume, parse(R"({"op": "set_cover_letter", "coverLetter": {"paragraphs": "新"}})"),
        kClock);
    EXPECT_EQ(written["coverLetter"], renderSafeCoverLetter(parse(R"({"paragraphs": ["新"]})")));
    EXPECT_EQ(written["meta"]["updatedAt"], "2026-07-21T12:00:00.000Z");
    // A null coverLetter removes the member, and coverLetterOf then reads null.
    const Json removed =
        applyPatch(written, parse(R"({"op": "set_cover_letter", "coverLetter": null})"), kClock);
    EXPECT_FALSE(removed.contains("coverLetter"));
    EXPECT_TRUE(coverLetterOf(removed).is_null());
}

// Members are listed out of order to show that the output order is fixed: company, role, date,
// salutation, paragraphs, closing, signature. The empty person and the blank paragraph " " yield
// no line.
TEST(CoverLetterToPlainText, ReadsTheLetterInOrderLeavingBlankLinesOut) {
    const Json letter = parse(R"({
      "signature": "张三", "closing": "此致", "paragraphs": ["一。", " ", "二。"],
      "salutation": "尊敬的招聘负责人：", "date": "2026年7月21日",
      "recipient": {"person": "", "role": "数据分析师", "company": "星河数据"}})");
    EXPECT_EQ(coverLetterToPlainText(letter),
              "星河数据\n数据分析师\n2026年7月21日\n尊敬的招聘负责人：\n一。\n二。\n此致\n张三");
    // A null letter flattens to empty text.
    EXPECT_EQ(coverLetterToPlainText(Json()), "");
}

}  // namespace
}  // namespace kestrova
