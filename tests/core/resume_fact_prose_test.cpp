// The fact guard in prose: organisations, schools, job titles, certificates and works named
// in summaries and descriptions, checked against the archive like the structured fields.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resume/fact_guard.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// A fixed clock keeps every built resume the same on each run.
const test::FixedClock kClock("2026-07-21T00:00:00.000Z");

// An archive with Chinese and English employers, a school, a certificate and a project for the
// prose cases to match.
Json proseArchive() {
    return parseJson(R"({
      "schemaVersion": "1.0",
      "profile": {"name": "李华", "links": []},
      "sections": [
        {"id": "sum", "type": "summary", "title": "个人总结", "items": [{"content": ""}]},
        {"id": "exp", "type": "experience", "title": "工作经历", "items": [
          {"company": "杭州示例网络科技有限公司", "title": "数据分析师", "highlights": []},
          {"company": "Contoso Analytics Ltd.", "title": "Data Engineer", "highlights": []}]},
        {"id": "edu", "type": "education", "title": "教育经历", "items": [
          {"school": "浙江大学", "degree": "硕士", "major": "统计学", "highlights": []}]},
        {"id": "cert", "type": "certificate", "title": "证书", "items": [
          {"name": "CPA 注册会计师证书", "issuer": "中国注册会计师协会"}]},
        {"id": "proj", "type": "project", "title": "项目经历", "items": [
          {"name": "晨读小程序", "role": "开发者", "highlights": []}]}
      ]})")
        .value();
}

// The resume built from the archive, its summary saying `summary`.
Json resumeSaying(const std::string& summary) {
    // The summary is the first section of the built resume, so sections[0] is the one with id
    // "sum".
    Json resume = buildResumeFromFileX(proseArchive(), "classic", nullptr, kClock);
    resume["content"]["sections"][0]["items"][0]["content"] = summary;
    return resume;
}

// Each claim as "kind:text@start-end", the span in UTF-16 code units.
std::vector<std::string> describe(const std::vector<FactClaim>& claims) {
    // Start and end are joined with "-" after "@", for example "organisation:北京大学@1-5".
    std::vector<std::string> out;
    for (const FactClaim& claim : claims) {
        out.push_back(claim.kind + ":" + claim.text + "@" + std::to_string(claim.start) + "-" +
                      std::to_string(claim.end));
    }
    return out;
}

struct ProseCase {
    const char* name;
    const char* summary;
    std::vector<std::string> claims;
};

class FactProseTest : public ::testing::TestWithParam<ProseCase> {};

TEST_P(FactProseTest, ReportsNamesTheArchiveDoesNotHold) {
    const std::vector<FactClaim> claims =
        findUnsupportedClaims(resumeSaying(GetParam().summary), proseArchive());
    // The full list is compared, so a name reported twice or split in two fails the case.
    EXPECT_EQ(describe(claims), GetParam().claims);
    // Every claim must come from the summary's content field, none from the structured fields left
    // as the archive has them.
    for (const FactClaim& claim : claims) {
        EXPECT_EQ(claim.sectionId, "sum");
        EXPECT_EQ(claim.field, "content");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FactProseTest,
    ::testing::Values(
        // organisations and schools: from the lead word to the tail
        ProseCase{"EmployerAndTitleInvented",
                  "曾任某某科技公司数据分析经理",
                  {"organisation:某某科技公司@2-8", "title:数据分析经理@8-14"}},
        ProseCase{"SchoolInvented", "在北京大学获得硕士学位", {"organisation:北京大学@1-5"}},
        ProseCase{"SchoolHeld", "在浙江大学获得硕士学位", {}},
        ProseCase{"EmployerShortenedHeld", "在示例网络科技负责指标体系", {}},
        ProseCase{"EmployerWithAnotherLegalFormHeld", "就职于杭州示例网络科技公司", {}},
        ProseCase{"InstituteAndLabInvented",
                  "与星火研究院合作，在类脑重点实验室完成验证",
                  {"organisation:星火研究院@1-6", "organisation:类脑重点实验室@10-17"}},
        // no lead word fixes its start: each shorter form is tried, none is empty
        ProseCase{"EmployerOpeningTheText",
                  "星河数据有限公司提供数据支持",
                  {"organisation:星河数据有限公司@0-8"}},
        ProseCase{"OrdinaryWordsEndingInATail", "大学期间参与公司业务梳理，偏爱学院派的方法", {}},
        ProseCase{"GenericEmployers", "服务过多家互联网公司与一家银行", {}},
        ProseCase{"EverydayWeakTail", "推动科技创新", {}},
        // a cover letter addresses "your company" without naming it
        ProseCase{
            "TheCompanyALetterAddresses", "我希望应聘贵公司的数据分析岗位，感谢贵公司的关注", {}},
        ProseCase{"InventedEmployerInALetter",
                  "希望应聘贵公司，我曾在星河数据有限公司实习",
                  {"organisation:星河数据有限公司@11-19"}},
        // job titles: the person's own, not a colleague's
        ProseCase{"TitleOfAColleague", "与产品总监一起评审方案", {}},
        ProseCase{"TitleOfATeam", "组建数据分析师团队", {}},
        ProseCase{"BareTitleAfterARoleLead", "后晋升为经理", {"title:经理@4-6"}},
        ProseCase{"TitleWithASectorWord", "担任技术总监", {"title:技术总监@2-6"}},
        ProseCase{"TitleHeld", "担任数据分析师，负责报表", {}},
        // certificates: their tails, listed names and "Certified"
        ProseCase{"CertificateHeldWithoutItsTail", "取得CPA证书", {}},
        ProseCase{"CertificateInvented", "通过法律职业资格考试", {"title:法律职业资格@2-8"}},
        ProseCase{"CertificateGeneric", "持有多项相关证书", {}},
        // works in book brackets
        ProseCase{"WorkHeld", "上线《晨读》小程序", {}},
        ProseCase{"WorkInvented", "发布《夜航》桌面版", {"product:夜航@3-5"}},
        // English
        ProseCase{"EnglishTitleInvented",
                  "Senior Data Engineer at Contoso Analytics",
                  {"title:Senior Data Engineer@0-20"}},
        ProseCase{"EnglishHeldInAnotherWidthAndLegalForm",
                  "Data Engineer at ＣＯＮＴＯＳＯ Analytics Co., Ltd.",
                  {}},
        ProseCase{"EnglishEmployerAndTitleInvented",
                  "Joined Fabrikam Bank as a Team Lead",
                  {"organisation:Fabrikam Bank@7-20", "title:Team Lead@26-35"}},
        ProseCase{"EnglishOrdinaryWords", "acted as team lead for the school fair", {}},
        ProseCase{"EnglishColleague", "paired with the Engineering Manager on hiring", {}},
        ProseCase{"EnglishUniversityOf",
                  "Exchange term at the University of Tokyo",
                  {"organisation:University of Tokyo@21-40"}},
        ProseCase{"EnglishCertified",
                  "Certified Kubernetes Administrator since last year",
                  {"title:Certified Kubernetes Administrator@0-34"}},
        // spans count UTF-16 code units, as the page does
        ProseCase{"SpanAfterAnAstralCharacter", "🎓毕业于北京大学", {"organisation:北京大学@5-9"}}),
    test::caseName);

TEST(FactProse, ANameFieldIsCheckedWholeAndOnce) {
    Json resume = resumeSaying("");
    // sections[1] is the experience section, and its first job's company becomes a name the
    // archive lacks.
    resume["content"]["sections"][1]["items"][0]["company"] = "星河数据科技有限公司";
    // The company field is reported once, over its whole ten units, and not again as a name found
    // by the prose scan.
    EXPECT_EQ(describe(findUnsupportedClaims(resume, proseArchive())),
              (std::vector<std::string>{"organisation:星河数据科技有限公司@0-10"}));
}

TEST(FactProse, GivesTheTextAroundAName) {
    const std::vector<FactClaim> claims = findUnsupportedClaims(
        resumeSaying(
            "多年专注增长分析与指标建设，曾任某某科技公司数据分析经理，带队完成指标体系重建"),
        proseArchive());
    // ASSERT stops before claims[0] is read from an empty list.
    ASSERT_FALSE(claims.empty());
    // The context keeps 12 units on each side of the claim. Before 某某科技公司 that is 增长分析与指标建设，曾任,
    // and after it 数据分析经理，带队完成指. An ellipsis marks each side where the text was cut.
    EXPECT_EQ(claims[0].context, "…增长分析与指标建设，曾任某某科技公司数据分析经理，带队完成指…");
}

}  // namespace
}  // namespace kestrova
