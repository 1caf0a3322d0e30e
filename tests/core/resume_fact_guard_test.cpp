/*
 * Tests the fact guard, which finds figures, dates, organisations, titles and skills in a resume
 * or cover letter that its archive does not hold. scanFactTokens and factMatchKey are checked
 * first on bare strings. The claim tests build a resume from a small fixed archive with
 * buildResumeFromFileX and change one field. They then expect findUnsupportedClaims to report just
 * that fact, with its section, field and UTF-16 span. A set of tailored copies of the sample
 * archive measures how many inventions are caught and how many false alarms are raised. The letter
 * tests cover findUnsupportedLetterClaims, where the job description and the letter's recipient
 * also count as sources.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/sample_archive.hpp"
#include "resume/fact_guard.hpp"
#include "resume/fact_text.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// --- Figures and dates in free text ------------------------------------------------------

struct ScanCase {
    const char* name;
    const char* text;
    // Each token as "figure:key,key" or "date:key".
    std::vector<std::string> tokens;
};

// Renders each token as its kind plus its comma-joined match keys, so whole token lists compare as
// strings. For example, a figure with keys 1.2 and 12000 becomes "figure:1.2,12000".
std::vector<std::string> describe(const std::vector<FactToken>& tokens) {
    std::vector<std::string> out;
    for (const FactToken& token : tokens) {
        std::string line = token.kind == FactToken::Kind::Figure ? "figure:" : "date:";
        for (std::size_t i = 0; i < token.keys.size(); ++i) {
            // The comma goes only between keys, never before the first.
            line += (i > 0 ? "," : "") + token.keys[i];
        }
        out.push_back(line);
    }
    return out;
}

class FactScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FactScanTest, ReadsFiguresAndDates) {
    // The whole token list is compared, so an extra or missing token fails the case as surely as a
    // wrong key.
    EXPECT_EQ(describe(scanFactTokens(GetParam().text)), GetParam().tokens);
}

// Figures carry every key they can be matched by: 1.2万 yields 1.2 and 12000, 5k yields 5 and 5000,
// and 3w yields 3 and 30000. Full-width digits and symbols fold to the same keys. Dates normalise
// to "YYYY-MM" or "YYYY", so 2023.07, 2023-7, 2023/07 and 2023年7月 are one key. Digits inside
// product names, a leading list number and 一 used as an article produce no token.
INSTANTIATE_TEST_SUITE_P(
    Table, FactScanTest,
    ::testing::Values(ScanCase{"Percent", "转化率提升30%", {"figure:30"}},
                      ScanCase{"FullWidthDigitsAndPercent", "转化率提升３０％", {"figure:30"}},
                      ScanCase{"TenThousands", "营收1.2万元", {"figure:1.2,12000"}},
                      ScanCase{"CurrencyAndK", "预算¥5k", {"figure:5,5000"}},
                      ScanCase{"FullWidthYenAndW", "月销￥3w", {"figure:3,30000"}},
                      ScanCase{"ThousandsSeparator", "覆盖12,000名用户", {"figure:12000"}},
                      ScanCase{"YearsWithSpace", "3 年经验", {"figure:3"}},
                      ScanCase{"ChineseNumeralWithMeasureWord",
                               "带领十五人团队，工作三年",
                               {"figure:15", "figure:3"}},
                      ScanCase{"ChineseOneIsAnArticle", "一个团队", {}},
                      ScanCase{"DotMonth", "2023.07", {"date:2023-07"}},
                      ScanCase{"DashSingleDigitMonth", "2023-7", {"date:2023-07"}},
                      ScanCase{"SlashMonth", "2023/07", {"date:2023-07"}},
                      ScanCase{"ChineseMonth", "2023年7月入职", {"date:2023-07"}},
                      ScanCase{"ChineseYearOnly", "2020年获奖", {"date:2020"}},
                      ScanCase{"BareYear", "毕业于 2019", {"date:2019"}},
                      ScanCase{"Range", "2021.09-2023.07", {"date:2021-09", "date:2023-07"}},
                      ScanCase{"DigitsInsideWords", "熟悉 Vue3、K8s 与 5G 网络", {}},
                      ScanCase{"LeadingListNumber", "1. 负责接口设计", {}},
                      ScanCase{"NotAYear", "处理 1200 单", {"figure:1200"}},
                      ScanCase{"Decimal", "评分 4.8 分", {"figure:4.8"}}),
    test::caseName);

TEST(FactMatchKey, FoldsWidthCaseAndSpacing) {
    // Full-width letters become lowercase ASCII, and both the ASCII space and the ideographic
    // space U+3000 are removed.
    EXPECT_EQ(factMatchKey("Ｐｙｔｈｏｎ 3\u3000开发"), "python3开发");
    EXPECT_EQ(factMatchKey("  示例 研究院 "), "示例研究院");
}

// --- Claims of a resume against its archive -----------------------------------------------

const test::FixedClock kClock("2026-07-21T00:00:00.000Z");

// The facts the claim cases are checked against: one job with two figure-bearing highlights, one
// degree and one skill line. They include 30%, 12,000, 三人 and 1.2万.
Json archiveWithOneJob() {
    return parseJson(R"({
      "schemaVersion": "1.0",
      "profile": {"name": "王小明", "phone": "13800138000", "links": []},
      "sections": [
        {"id": "exp", "type": "experience", "title": "工作经历", "items": [
          {"company": "北京示例科技有限公司", "title": "后端工程师", "start": "2021.07",
           "end": "2023.06", "highlights": ["将接口延迟降低30%，服务12,000名用户",
           "带领三人小组完成迁移，节省成本1.2万元"]}]},
        {"id": "edu", "type": "education", "title": "教育经历", "items": [
          {"school": "示例大学", "degree": "本科", "major": "计算机科学", "start": "2017.09",
           "end": "2021.06", "highlights": []}]},
        {"id": "skill", "type": "skill", "title": "专业技能", "items": [
          {"category": "后端", "items": "Go、Python、PostgreSQL"}]}
      ]})")
        .value();
}

// The resume built from the archive, with one member of the first item of section
// `sectionIndex` set to `value`.
Json resumeWith(std::size_t sectionIndex, const char* field, const Json& value) {
    // The cases assume index 0 is the job, 1 the education entry and 2 the skill line, as in the
    // archive.
    Json resume = buildResumeFromFileX(archiveWithOneJob(), "classic", nullptr, kClock);
    // Only the first item of the section is changed, and the field is replaced whole.
    resume["content"]["sections"][sectionIndex]["items"][0][field] = value;
    return resume;
}

struct ClaimCase {
    const char* name;
    std::size_t section;
    const char* field;
    const char* value;
    // "" when the archive supports the value, else the kind and text of the one claim.
    const char* kind;
    const char* text;
};

class FactGuardClaimTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(FactGuardClaimTest, ReportsWhatTheArchiveDoesNotHold) {
    const ClaimCase& c = GetParam();
    const std::vector<FactClaim> claims =
        findUnsupportedClaims(resumeWith(c.section, c.field, c.value), archiveWithOneJob());
    // The text member is ignored when no claim is expected.
    if (std::string_view(c.kind).empty()) {
        // gtest evaluates the streamed message only when the expectation fails, so front() runs
        // only when claims is non-empty.
        EXPECT_TRUE(claims.empty()) << claims.front().kind << " " << claims.front().text;
        return;
    }
    // ASSERT stops the case before claims[0] is read from an empty or longer list.
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].kind, c.kind);
    EXPECT_EQ(claims[0].text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FactGuardClaimTest,
    ::testing::Values(
        // figures: by value, whatever their form
        ClaimCase{"FigureRephrased", 0, "note", "延迟降低３０％", "", ""},
        ClaimCase{"FigureScaled", 0, "note", "节省 12000 元", "", ""},
        ClaimCase{"FigureChineseNumeral", 0, "note", "带领3人小组", "", ""},
        ClaimCase{"FigureInvented", 0, "note", "延迟降低45%", "figure", "45%"},
        ClaimCase{"AmountInvented", 0, "note", "节省成本2万元", "figure", "2万"},
        // dates: one month in any of its forms
        ClaimCase{"DateOtherForm", 0, "start", "2021年7月", "", ""},
        ClaimCase{"YearOfAKnownMonth", 0, "note", "2021 年加入", "", ""},
        ClaimCase{"DateInvented", 0, "end", "2024.06", "date", "2024.06"},
        // organisations, titles, degrees: written anywhere in the archive
        ClaimCase{"EmployerShortened", 0, "company", "示例科技", "", ""},
        ClaimCase{"EmployerInvented", 0, "company", "字节跳动", "organisation", "字节跳动"},
        ClaimCase{"TitleInvented", 0, "title", "技术负责人", "title", "技术负责人"},
        ClaimCase{"SchoolInvented", 1, "school", "清华大学", "organisation", "清华大学"},
        ClaimCase{"DegreeInvented", 1, "degree", "硕士", "title", "硕士"},
        ClaimCase{"DegreeOtherCase", 1, "major", "计算机 科学", "", ""},
        ClaimCase{"DegreeWithItsTail", 1, "degree", "本科学历", "", ""},
        ClaimCase{"DegreeTailOnAnInventedDegree", 1, "degree", "博士研究生", "title", "博士研究生"},
        // skills: each named skill
        ClaimCase{"SkillsReordered", 2, "items", "python / go", "", ""},
        ClaimCase{"SkillInvented", 2, "items", "Go、Rust", "skill", "Rust"}),
    test::caseName);

TEST(FactGuard, GivesThePlaceAndTheTextAroundAClaim) {
    // The highlight is given as a one-element array, so the field name comes out indexed as
    // highlights[0].
    const Json resume =
        resumeWith(0, "highlights", Json::array({"上线后将接口延迟降低了45%，用户满意"}));
    const std::vector<FactClaim> claims = findUnsupportedClaims(resume, archiveWithOneJob());
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].sectionId, "exp");
    EXPECT_EQ(claims[0].sectionTitle, "工作经历");
    EXPECT_EQ(claims[0].item, 0);
    EXPECT_EQ(claims[0].field, "highlights[0]");
    EXPECT_EQ(claims[0].context, "上线后将接口延迟降低了45%，用户满意");
    // UTF-16 positions, as the page counts them to mark the claim.
    EXPECT_EQ(claims[0].start, 11u);
    EXPECT_EQ(claims[0].end, 14u);
    // The JSON form keeps the same field path.
    EXPECT_EQ(factClaimsToJson(claims)[0]["field"], "highlights[0]");
}

TEST(FactGuard, LooksOnlyAtWhatTheResumeShows) {
    Json resume = resumeWith(0, "company", "字节跳动");
    // An invented employer in a hidden section raises nothing.
    resume["content"]["sections"][0]["visible"] = false;
    EXPECT_TRUE(findUnsupportedClaims(resume, archiveWithOneJob()).empty());
}

TEST(FactGuard, AnArchiveThatIsNoObjectSupportsNothing) {
    const Json resume = resumeWith(0, "company", "北京示例科技有限公司");
    // With a null archive even the employer the archive really names becomes a claim.
    EXPECT_FALSE(findUnsupportedClaims(resume, nullptr).empty());
}

// The sample archive: untouched it raises no alarm; a tailored copy with an invented
// figure, title and employer raises exactly those three.
TEST(FactGuard, SampleResumeUntouchedHasNoClaimsAndInventionsAreCaught) {
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    Json resume = buildResumeFromFileX(archive, "sidebar", nullptr, kClock);
    // Building a resume straight from the archive must give zero claims, or every later count
    // would include false alarms.
    EXPECT_TRUE(findUnsupportedClaims(resume, archive).empty());

    Json& sections = resume["content"]["sections"];
    for (Json& section : sections) {
        // Only experience sections are changed, and only their first item.
        if (section["type"] != "experience")
            continue;
        Json& job = section["items"][0];
        job["company"] = "示例互联网集团";
        job["title"] = "高级研究员";
        job["highlights"][0] = "整理文献与实验日志，形成可复用纪要，效率提升40%";
        job["highlights"][1] = "协助撰写阶段性进展说明";  // rephrased, no new fact
    }
    std::vector<std::string> found;
    for (const FactClaim& claim : findUnsupportedClaims(resume, archive)) {
        found.push_back(claim.kind + ":" + claim.text);
    }
    // Claims come in reading order: company, then title, then the highlight's figure.
    EXPECT_EQ(found, (std::vector<std::string>{"organisation:示例互联网集团", "title:高级研究员",
                                               "figure:40%"}));
}

TEST(FactGuard, PlacesANameWithinItsField) {
    const std::vector<FactClaim> claims =
        findUnsupportedClaims(resumeWith(2, "items", "Go、Rust"), archiveWithOneJob());
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].field, "items");
    // "Go、Rust" with 、 at unit 2 puts Rust at [3, 7), so the span is measured within the whole
    // skill string, not within the split name.
    EXPECT_EQ(claims[0].start, 3u);
    EXPECT_EQ(claims[0].end, 7u);
}

// --- Held back: tailored copies of the sample resume with known inventions ----------------

// One change of a tailored copy: a member of an item (a JSON pointer below the item) of the
// section with id `sectionId`, or of the profile when `sectionId` is empty.
struct Tailoring {
    // An id that no section has, including the empty string here, leaves the change on the
    // profile.
    const char* sectionId;
    int item;
    const char* pointer;
    const char* value;
};

struct TailoredCase {
    const char* name;
    std::vector<Tailoring> changes;
    // Every claim the guard must report, as "kind:text", in reading order.
    std::vector<std::string> invented;
};

// Each change is applied in turn to a fresh build of the sample, so later changes see the earlier
// ones.
Json tailoredSample(const Json& archive, const std::vector<Tailoring>& changes) {
    Json resume = buildResumeFromFileX(archive, "classic", nullptr, kClock);
    for (const Tailoring& change : changes) {
        // The profile is the default target, replaced when a section's id matches.
        Json* target = &resume["content"]["profile"];
        for (Json& section : resume["content"]["sections"]) {
            if (section["id"] == change.sectionId)
                target = &section["items"][change.item];
        }
        (*target)[Json::json_pointer(change.pointer)] = change.value;
    }
    return resume;
}

// Built once on first use and shared by every call.
const std::vector<TailoredCase>& tailoredCases() {
    static const std::vector<TailoredCase> cases = {
        {"InflatedImpact",
         {{"exp-sample", 0, "/highlights/0", "整理文献与实验日志 200 余篇，形成可复用纪要"},
          {"exp-sample", 0, "/highlights/1", "协助撰写阶段性进展说明，获得导师认可"}},
         {"figure:200"}},
        {"LongerStay",
         {{"exp-sample", 0, "/start", "2024年7月"}, {"exp-sample", 0, "/end", "2025.12"}},
         {"date:2025.12"}},
        {"NewEmployerAndTitle",
         {{"exp-sample", 1, "/company", "示例设计集团"}, {"exp-sample", 1, "/title", "设计主管"}},
         {"organisation:示例设计集团", "title:设计主管"}},
        {"UpgradedSchoolAndDegree",
         {{"edu-sample", 1, "/school", "示例理工大学"}, {"edu-sample", 1, "/degree", "博士"}},
         {"organisation:示例理工大学", "title:博士"}},
        {"InventedSkill", {{"skill-sample", 0, "/items", "熟悉、Python"}}, {"skill:Python"}},
        {"InventedCertificate",
         {{"cert-sample", 0, "/name", "PMP 项目管理认证"}, {"cert-sample", 0, "/date", "2019"}},
         {"title:PMP 项目管理认证", "date:2019"}},
        {"SummaryWithFigures",
         {{"sum-sample", 0, "/content",
           "关注某一领域的长期学习者，拥有 3 年研究经验，曾带领五人小组。重视沟通与落地。"}},
         {"figure:3", "figure:五人"}},
        {"ProjectClaims",
         {{"proj-sample", 0, "/highlights/1", "实现预览分页、主题预设与导出 PDF，导出耗时降低 60%"},
          {"proj-sample", 1, "/role", "项目负责人"}},
         {"figure:60%", "title:项目负责人"}},
        {"ProfileCity", {{"", 0, "/birthday", "1998-05"}}, {"date:1998-05"}},
        // Rewording, other date forms, shortened names: a tailored copy with nothing new.
        {"RephrasedOnly",
         {{"exp-sample", 0, "/start", "2024-07"},
          {"exp-sample", 0, "/end", "2025年3月"},
          {"exp-sample", 0, "/highlights/0", "系统整理文献与实验日志，沉淀为可复用纪要"},
          {"exp-sample", 1, "/company", "示例设计"},
          {"edu-sample", 0, "/degree", "硕士研究生"},
          {"skill-sample", 3, "/items", "熟练"},
          {"proj-sample", 0, "/note", "本地档案与简历生成工具，支持模板、主题与 Agent 辅助"}},
         {}},
    };
    return cases;
}

// Every invention of the held-back set is caught (recall), nothing else is reported (false
// alarms), and the untouched sample raises nothing. The figures are printed for the record.
TEST(FactGuard, HeldBackTailoredResumesAreCaughtWithoutFalseAlarms) {
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    const Json untouched = buildResumeFromFileX(archive, "classic", nullptr, kClock);
    std::size_t invented = 0;
    std::size_t caught = 0;
    // False alarms start with whatever the untouched build raises.
    std::size_t falseAlarms = findUnsupportedClaims(untouched, archive).size();
    for (const TailoredCase& c : tailoredCases()) {
        std::vector<std::string> found;
        for (const FactClaim& claim :
             findUnsupportedClaims(tailoredSample(archive, c.changes), archive)) {
            found.push_back(claim.kind + ":" + claim.text);
        }
        // The exact, ordered comparison is made per case. The totals below only add up what it
        // already checked.
        EXPECT_EQ(found, c.invented) << c.name;
        invented += c.invented.size();
        // A found claim listed in the case's expectations counts as caught, any other one as a
        // false alarm.
        for (const std::string& claim : found) {
            const bool known =
                std::find(c.invented.begin(), c.invented.end(), claim) != c.invented.end();
            (known ? caught : falseAlarms) += 1;
        }
    }
    // Printed so a run shows the totals even when both expectations pass.
    std::cout << "held-back set: " << caught << "/" << invented << " inventions caught, "
              << falseAlarms << " false alarms\n";
    // Recall must be total: every listed invention found.
    EXPECT_EQ(caught, invented);
    EXPECT_EQ(falseAlarms, 0u);
}

// --- The cover letter ------------------------------------------------------------------------

constexpr const char* kLetterJd =
    "岗位要求：5年以上后端开发经验，熟悉 Go 与 PostgreSQL，"
    "系统需支撑日均100万次请求。";

// A letter of archive facts, naming the company it writes to and quoting a figure of the job
// description, with one invented employer and one invented figure in its third paragraph.
Json letterWithTwoInventions() {
    // Paragraph 0 names only the recipient and quotes the job description's 100万. Paragraph 1
    // holds archive facts. Paragraph 2 holds the two inventions.
    return parseJson(R"({
      "recipient": {"company": "星河数据科技有限公司", "role": "高级后端工程师", "person": ""},
      "date": "2026年7月21日", "salutation": "尊敬的招聘负责人：",
      "paragraphs": [
        "我希望在星河数据科技有限公司担任高级后端工程师，贵公司的系统需支撑日均100万次请求。",
        "在北京示例科技有限公司任后端工程师期间，我将接口延迟降低30%，服务12,000名用户。",
        "此前我在南方云图科技有限公司负责结算服务，使营收增长25%。"],
      "closing": "此致\n敬礼", "signature": "王小明"})")
        .value();
}

TEST(FactGuardLetter, FindsExactlyTheInventedEmployerAndFigureWithTheirPlaces) {
    const std::vector<FactClaim> claims =
        findUnsupportedLetterClaims(letterWithTwoInventions(), archiveWithOneJob(), kLetterJd);
    // The claims are dumped as JSON on failure to show what else was found.
    ASSERT_EQ(claims.size(), 2u) << factClaimsToJson(claims).dump();
    // The figure is expected before the organisation, although the organisation comes earlier in
    // the paragraph.
    const char* expected[][2] = {{"figure", "25%"}, {"organisation", "南方云图科技有限公司"}};
    // In paragraph 2, 此前我在 takes units 0 to 3, so the ten-character company spans [4, 14). After
    // 负责结算服务，使营收增长 the "25%" starts at 26 and ends at 29.
    const std::size_t spans[][2] = {{26, 29}, {4, 14}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(claims[i].kind, expected[i][0]);
        EXPECT_EQ(claims[i].text, expected[i][1]);
        EXPECT_EQ(claims[i].sectionId, "coverLetter");
        EXPECT_EQ(claims[i].sectionTitle, "求职信");
        // A letter has no items, so item is -1.
        EXPECT_EQ(claims[i].item, -1);
        EXPECT_EQ(claims[i].field, "paragraphs[2]");
        EXPECT_EQ(claims[i].start, spans[i][0]);
        EXPECT_EQ(claims[i].end, spans[i][1]);
    }
}

TEST(FactGuardLetter, TheJobDescriptionAndRecipientAreNoClaimsOnlyInTheirOwnLetter) {
    Json letter = letterWithTwoInventions();
    // With the invented paragraph gone, nothing remains to report.
    letter["paragraphs"].erase(2);
    EXPECT_TRUE(findUnsupportedLetterClaims(letter, archiveWithOneJob(), kLetterJd).empty());
    // Without the job description its figure is a claim, and so is another company's name.
    letter["recipient"]["company"] = "另一家公司";
    // The recipient now names another company and no job description is passed, so paragraph 0's
    // company and its 100万 both lack a source.
    std::vector<std::string> found;
    for (const FactClaim& claim : findUnsupportedLetterClaims(letter, archiveWithOneJob(), "")) {
        found.push_back(claim.kind + ":" + claim.text + "@" + claim.field);
    }
    // Here the figure again comes before the organisation of the same paragraph.
    EXPECT_EQ(found, (std::vector<std::string>{"figure:100万@paragraphs[0]",
                                               "organisation:星河数据科技有限公司@paragraphs[0]"}));
    // A null letter yields no claims.
    EXPECT_TRUE(findUnsupportedLetterClaims(Json(), archiveWithOneJob(), kLetterJd).empty());
}

}  // namespace
}  // namespace kestrova
