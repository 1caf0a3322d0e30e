/*
 * Tests the job-match vocabulary and the requirement reader. canonicalTerm folds written aliases
 * to one spelling, and termForms lists the folded forms a term may take. containsTerm finds whole
 * terms in folded text, while degreeRank and languageLevelMeets put degrees and language levels in
 * order. extractJobRequirements reads free Chinese or English job text into JobRequirement
 * records. Most cases pass through describe, which flattens each record into one comparable line,
 * so a table can state kinds, names, must/nice flags and levels in order. Later tests check the
 * fields describe leaves out, whole descriptions, blank input, a size cap and inputs shaped to
 * stress the reader.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "match/job_requirements.hpp"
#include "match/match_vocabulary.hpp"
#include "resume/fact_text.hpp"
#include "support/case_name.hpp"

namespace kestrova {
namespace {

// --- The vocabulary ----------------------------------------------------------------------

struct AliasCase {
    const char* name;
    const char* written;
    const char* canonical;
};

class MatchAliasTest : public ::testing::TestWithParam<AliasCase> {};

// canonicalTerm trims, folds full-width characters and case, and maps known aliases to one
// spelling; an unknown term comes back trimmed but otherwise as written.
TEST_P(MatchAliasTest, NamesTheTermCanonically) {
    EXPECT_EQ(canonicalTerm(GetParam().written), GetParam().canonical);
}

// Each row is case name, written form and expected canonical form. The software-exam row shows
// that a known Chinese term maps to itself. The REST rows show that plural and adjective variants
// fold to one term.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchAliasTest,
    ::testing::Values(AliasCase{"K8s", "K8s", "Kubernetes"},
                      AliasCase{"FullWidthK8s", "ｋ８ｓ", "Kubernetes"},
                      AliasCase{"Js", "JS", "JavaScript"}, AliasCase{"Ts", "ts", "TypeScript"},
                      AliasCase{"Pg", "PG", "PostgreSQL"},
                      AliasCase{"Postgres", "postgres", "PostgreSQL"},
                      AliasCase{"Golang", "Golang", "Go"},
                      AliasCase{"SpacingFolded", "spring boot", "Spring Boot"},
                      AliasCase{"ChineseToCertificate", "注册会计师", "CPA"},
                      AliasCase{"EnglishWritten", "英文", "英语"},
                      AliasCase{"EnglishInEnglish", "English", "英语"},
                      AliasCase{"SoftwareExam", "信息系统项目管理师", "信息系统项目管理师"},
                      AliasCase{"UnknownKeptTrimmed", "  Airflow ", "Airflow"},
                      AliasCase{"RestApisFoldToOneTerm", "REST APIs", "REST API"},
                      AliasCase{"RestfulApiFoldsToOneTerm", "RESTful API", "REST API"}),
    test::caseName);

// termForms puts the folded canonical spelling first and the folded aliases after it. A term with
// no aliases yields only its own folded form.
TEST(MatchVocabularyTest, TermFormsHoldEveryAliasFolded) {
    const std::vector<std::string> forms = termForms("Kubernetes");
    EXPECT_EQ(forms.front(), "kubernetes");
    EXPECT_NE(std::find(forms.begin(), forms.end(), "k8s"), forms.end());
    EXPECT_EQ(termForms("PostgreSQL"), (std::vector<std::string>{"postgresql", "pg", "postgres"}));
    EXPECT_EQ(termForms("Airflow"), std::vector<std::string>{"airflow"});
}

// text is built in the table by factMatchKey or foldTermText, and form goes through factMatchKey
// in the test, so both sides are folded before containsTerm compares them.
struct ContainsCase {
    const char* name;
    std::string text;  // folded
    const char* form;
    bool contained;
};

class MatchContainsTest : public ::testing::TestWithParam<ContainsCase> {};

// containsTerm accepts a form only where it stands whole. A letter or one of '+', '#', '.', '&'
// next to it hides it, as in JavaScript, C++, C#, Next.js and C&B. Chinese characters and spaces
// bound it.
TEST_P(MatchContainsTest, FindsWholeTermsOnly) {
    EXPECT_EQ(containsTerm(GetParam().text, factMatchKey(GetParam().form)), GetParam().contained);
}

// Besides the whole-term rule, containsTerm skips spaces inside the text while matching a form, so
// two spaces in 'Spring  Boot' still match. Full-width uppercase text folds to the same key as its
// ASCII lowercase form.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchContainsTest,
    ::testing::Values(
        ContainsCase{"GoNotInGoogle", factMatchKey("Google Analytics"), "go", false},
        ContainsCase{"CNotInCpp", factMatchKey("C++开发"), "c", false},
        ContainsCase{"CNotInCSharp", factMatchKey("C#"), "c", false},
        ContainsCase{"JavaNotInJavaScript", factMatchKey("JavaScript"), "java", false},
        ContainsCase{"CppStandsBeforeChinese", factMatchKey("精通C++开发"), "c++", true},
        ContainsCase{"ChineseFormAnywhere", factMatchKey("负责数据分析工作"), "数据分析", true},
        ContainsCase{"K8sAmongChinese", factMatchKey("熟悉K8s和Docker"), "k8s", true},
        // factMatchKey runs space-parted words together; foldTermText keeps them apart.
        ContainsCase{"RunTogetherHidesGo", factMatchKey("Python Go"), "go", false},
        ContainsCase{"SpacesBoundTerms", foldTermText("Python Go SQL"), "go", true},
        ContainsCase{"SpacesSkippedInsideAForm", foldTermText("Spring  Boot 2"), "Spring Boot",
                     true},
        ContainsCase{"FoldedWidthAndCase", foldTermText("ＰＯＳＴＧＲＥＳ"), "postgres", true},
        ContainsCase{"JsInsideADottedNameIsNoTerm", foldTermText("Next.js"), "js", false},
        ContainsCase{"CInsideAnAmpersandNameIsNoTerm", foldTermText("C&B"), "c", false}),
    test::caseName);

// degreeRank reads a degree out of free text on a 0..4 scale: 1 大专, 2 bachelor's, 3 master's (MBA
// included) and 4 doctorate. degreeName maps a rank back to its Chinese name.
TEST(MatchVocabularyTest, DegreesRankInOrder) {
    EXPECT_EQ(degreeRank("大专"), 1);
    EXPECT_EQ(degreeRank("全日制本科"), 2);
    EXPECT_EQ(degreeRank("Bachelor's degree"), 2);
    EXPECT_EQ(degreeRank("硕士研究生"), 3);
    EXPECT_EQ(degreeRank("MBA"), 3);
    EXPECT_EQ(degreeRank("Ph.D. in Physics"), 4);
    EXPECT_EQ(degreeRank("本科及以上，硕士优先"), 3);  // the highest named
    // 'Mastery' begins with 'Master' yet ranks 0, so a degree word must end where the text's word
    // ends.
    EXPECT_EQ(degreeRank("Mastery of Excel"), 0);
    // 高中 is not on the scale, so it ranks 0, the same as no degree; degreeName(0) below is empty
    // to match.
    EXPECT_EQ(degreeRank("高中"), 0);
    EXPECT_LT(degreeRank("本科"), degreeRank("硕士"));
    EXPECT_LT(degreeRank("硕士"), degreeRank("博士"));
    EXPECT_EQ(degreeName(2), "本科");
    EXPECT_EQ(degreeName(4), "博士");
    EXPECT_EQ(degreeName(0), "");
}

struct LevelCase {
    const char* name;
    const char* asked;
    const char* held;
    bool meets;
};

class MatchLanguageLevelTest : public ::testing::TestWithParam<LevelCase> {};

// languageLevelMeets compares levels within one exam family, written in Chinese or English. CET-4
// is below CET-6, which is below TEM-8; JLPT N1 is above N2, which is above N3. IELTS and TOEFL
// compare by score, and the words basic, fluent and native form their own scale. An empty ask
// passes, an empty holding fails, and levels from different families do not meet.
TEST_P(MatchLanguageLevelTest, MeetsTheSameOrAHigherLevel) {
    EXPECT_EQ(languageLevelMeets(GetParam().asked, GetParam().held), GetParam().meets);
}

// Worked scores: 雅思7.0 against an ask of IELTS 6.5 meets because 7.0 ≥ 6.5, and 托福 105 分 meets
// TOEFL 90. IELTS 6.5 against an ask of 7 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchLanguageLevelTest,
    ::testing::Values(LevelCase{"NothingAsked", "", "基础", true},
                      LevelCase{"SameLevel", "CET-6", "大学英语六级", true},
                      LevelCase{"HigherLevel", "CET-4", "CET-6", true},
                      LevelCase{"LowerLevel", "CET-6", "英语四级", false},
                      LevelCase{"Tem8AboveCet6", "CET-6", "专业八级", true},
                      LevelCase{"JlptN1AboveN2", "N2", "JLPT N1", true},
                      LevelCase{"JlptN3BelowN2", "N2", "日语N3", false},
                      LevelCase{"IeltsByValue", "IELTS 6.5", "雅思7.0", true},
                      LevelCase{"IeltsTooLow", "IELTS 7", "IELTS 6.5", false},
                      LevelCase{"ToeflByValue", "TOEFL 90", "托福 105 分", true},
                      LevelCase{"FluencyWords", "流利", "fluent", true},
                      LevelCase{"NativeAboveFluent", "流利", "母语", true},
                      LevelCase{"BasicBelowFluent", "流利", "基础", false},
                      LevelCase{"OtherScaleDoesNotCount", "N2", "CET-6", false},
                      LevelCase{"NothingHeld", "CET-4", "", false}),
    test::caseName);

// --- Requirements from sentences ---------------------------------------------------------

// Each requirement as "kind name must|nice", with a language's level or a major's options
// after a colon.
std::vector<std::string> describe(const std::vector<JobRequirement>& requirements) {
    std::vector<std::string> out;
    for (const JobRequirement& requirement : requirements) {
        // requirementKindName gives the lowercase kind word used in the tables: skill, years,
        // degree, major, language, certificate or duty.
        std::string line = std::string(requirementKindName(requirement.kind)) + " " +
                           requirement.name + (requirement.must ? " must" : " nice");
        // Only Language requirements get a colon suffix, and only their first option. A major's
        // choices show through its slash-joined name instead, as in 'major 计算机/统计学/数学'.
        if (requirement.kind == RequirementKind::Language && !requirement.options.empty())
            line += ":" + requirement.options.front();
        out.push_back(std::move(line));
    }
    return out;
}

// One description and the lines describe must produce for it, in the order extractJobRequirements
// returns them.
struct ExtractCase {
    const char* name;
    const char* jd;
    std::vector<std::string> requirements;
};

class MatchExtractTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(MatchExtractTest, ReadsTheRequirements) {
    EXPECT_EQ(describe(extractJobRequirements(GetParam().jd)), GetParam().requirements);
}

// Digits, Chinese numerals and ranges reduce to a minimum year count (3-5年 gives 3), while a
// calendar year such as 2023年 gives nothing. 优先 and 加分 make a clause nice, and so does 了解, while
// 熟悉 and 精通 keep it must. Majors listed before 专业 form one requirement, but 专业知识 and 英语专业 are not
// read as a major list or a language. Certificates are read by their Chinese names, and an exam
// level names its language.
INSTANTIATE_TEST_SUITE_P(
    Chinese, MatchExtractTest,
    ::testing::Values(
        ExtractCase{
            "YearsWithDigits", "3年以上数据分析经验", {"years 3 年 must", "skill 数据分析 must"}},
        ExtractCase{"YearsInChineseNumerals", "三年及以上工作经验", {"years 3 年 must"}},
        ExtractCase{"YearsRangeTakesItsLowerEnd", "3-5年后端开发经验", {"years 3 年 must"}},
        ExtractCase{"CalendarYearIsNoRequirement", "2023年入职，负责增长", {}},
        ExtractCase{"DegreeThenNiceDegree",
                    "本科及以上学历，硕士优先",
                    {"degree 本科 must", "degree 硕士 nice"}},
        ExtractCase{"MajorsOfOneRequirement",
                    "计算机、统计学、数学等相关专业",
                    {"major 计算机/统计学/数学 must"}},
        ExtractCase{"MajorBeforeDegree",
                    "计算机相关专业本科及以上学历",
                    {"major 计算机 must", "degree 本科 must"}},
        ExtractCase{"ProfessionalKnowledgeIsNoMajor", "具备扎实的专业知识", {}},
        ExtractCase{"MajorNamedWithJiQi",
                    "机械设计制造及其自动化、工业设计专业",
                    {"major 机械/工业设计 must"}},
        ExtractCase{
            "SubjectTaughtIsNoLanguage", "持有高中英语教师资格证", {"certificate 教师资格证 must"}},
        ExtractCase{"LanguageMajorIsNoLanguage",
                    "英语专业，专八优先",
                    {"major 英语 must", "language 英语 nice:TEM-8"}},
        ExtractCase{
            "SlashParts", "熟悉 Docker/K8s", {"skill Docker must", "skill Kubernetes must"}},
        ExtractCase{"EnumerationComma",
                    "熟练使用Python、SQL、Hive",
                    {"skill Python must", "skill SQL must", "skill Hive must"}},
        ExtractCase{"UnknownAsciiTool", "熟悉Airflow调度", {"skill Airflow must"}},
        ExtractCase{"ChineseSkillFromTheTable",
                    "有新媒体运营和活动策划经验",
                    {"skill 新媒体运营 must", "skill 活动策划 must"}},
        ExtractCase{"PreferredClauseOnly",
                    "熟悉Java，有Go开发经验者优先",
                    {"skill Java must", "skill Go nice"}},
        ExtractCase{"KnowingIsNice", "了解Kafka", {"skill Kafka nice"}},
        ExtractCase{"PlusIsNice", "有PMP证书加分", {"certificate PMP nice"}},
        ExtractCase{"CertificatesByTheirChineseNames",
                    "持有注册会计师或法律职业资格证",
                    {"certificate CPA must", "certificate 法律职业资格证 must"}},
        ExtractCase{"LanguageWithExamLevel", "英语六级以上", {"language 英语 must:CET-6"}},
        ExtractCase{"ExamNamesItsLanguage", "CET-6", {"language 英语 must:CET-6"}},
        ExtractCase{"JapaneseLevel", "日语N2及以上优先", {"language 日语 nice:N2"}},
        ExtractCase{"FluencyLevel", "英语口语流利", {"language 英语 must:流利"}},
        ExtractCase{"ProductSideIsNoLanguageC", "熟悉C端产品，用户研究", {"skill 用户研究 must"}},
        ExtractCase{"DemandIsNoMarker", "需求分析能力", {"skill 需求分析 must"}},
        ExtractCase{"ParenthesesPartClauses", "本科（985/211优先）", {"degree 本科 must"}}),
    test::caseName);

// English text uses the same reader. '3+' and number words give years, and degree words map to the
// Chinese degree names, with majors mapped to Chinese canonical names (Computer Science to 计算机).
// 'is a plus' marks a clause nice. A capitalised unknown word counts as a tool unless it opens the
// sentence or is a common word, so Snowflake and Delta Lake are read but dbt and Excellent are
// not. C++, C# and .NET are read even at a sentence start, and links give nothing.
INSTANTIATE_TEST_SUITE_P(
    English, MatchExtractTest,
    ::testing::Values(
        ExtractCase{"YearsPlus",
                    "3+ years of experience with Python and SQL",
                    {"years 3 年 must", "skill Python must", "skill SQL must"}},
        ExtractCase{"YearsInWords", "At least five years of experience", {"years 5 年 must"}},
        ExtractCase{"DegreeAndMajor",
                    "Bachelor's degree in Computer Science or related field",
                    {"degree 本科 must", "major 计算机 must"}},
        ExtractCase{"MajorsListed",
                    "BS in Statistics, Mathematics or a related field",
                    {"degree 本科 must", "major 统计学/数学 must"}},
        ExtractCase{"PlusMakesNice",
                    "Experience with Kubernetes or Terraform is a plus",
                    {"skill Kubernetes nice", "skill Terraform nice"}},
        ExtractCase{"CapitalisedUnknownTools",
                    "Hands-on with Snowflake, dbt and Delta Lake",
                    {"skill Snowflake must", "skill Delta Lake must"}},
        ExtractCase{"OpeningWordIsNoTool", "Excellent communication skills", {}},
        ExtractCase{"FluentEnglish", "Fluent English required", {"language 英语 must:流利"}},
        ExtractCase{"ShapedNamesOpeningASentence",
                    "C++ and C# on .NET",
                    {"skill C++ must", "skill C# must", "skill .NET must"}},
        ExtractCase{"LinksAreNoTools", "Apply at https://jobs.example.com/Role", {}},
        ExtractCase{"MajorsAfterIn",
                    "Bachelor's in Design, HCI, or equivalent experience",
                    {"degree 本科 must", "major 设计学/HCI must"}}),
    test::caseName);

// List numbers in any style (1、, （1）, ②) and semicolon or line breaks split clauses without being
// read as numbers, while a version such as 3.x stays in its clause. A heading like 加分项 or 'Nice to
// have' makes the lines under it nice, but 必须 keeps its own line must. When one skill is asked
// twice, it is reported once and must wins. Benefit sections are skipped. The first line of a
// longer text may be a title that asks for nothing, but a lone line or a numbered first item is
// read.
INSTANTIATE_TEST_SUITE_P(
    Lists, MatchExtractTest,
    ::testing::Values(
        ExtractCase{"NumberedRunOn",
                    "1、本科学历 2、熟悉Vue 3、了解React",
                    {"degree 本科 must", "skill Vue must", "skill React nice"}},
        ExtractCase{"ParenthesisedAndCircledNumbers",
                    "（1）熟悉Excel；②掌握SPSS",
                    {"skill Excel must", "skill SPSS must"}},
        ExtractCase{"FullWidthSemicolonsAndSlash",
                    "熟悉ＰＧ；熟悉Ｐｙｔｈｏｎ／Ｇｏ。",
                    {"skill PostgreSQL must", "skill Python must", "skill Go must"}},
        ExtractCase{"VersionNumberIsNoListNumber", "熟悉Python 3.x", {"skill Python must"}},
        ExtractCase{"OnceEachMustWins",
                    "了解Docker\n熟悉docker与Linux",
                    {"skill Docker must", "skill Linux must"}},
        ExtractCase{"NiceHeadingMakesLinesNice",
                    "任职要求：\n熟悉SQL\n加分项：\n熟悉Go\n必须有Linux经验",
                    {"skill SQL must", "skill Go nice", "skill Linux must"}},
        ExtractCase{
            "InlineHeading", "Nice to have: Rust, Go", {"skill Rust nice", "skill Go nice"}},
        ExtractCase{"BenefitsAreNotRead", "福利待遇\n提供MacBook Pro", {}},
        ExtractCase{"TitleLineAsksForNothing",
                    "Sales Development Representative\nExperience with HubSpot",
                    {"skill HubSpot must"}},
        ExtractCase{"ALoneLineIsNoTitle",
                    "数据分析、Tableau",
                    {"skill 数据分析 must", "skill Tableau must"}},
        ExtractCase{"AFirstListItemIsNoTitle",
                    "1. Python\n2. SQL",
                    {"skill Python must", "skill SQL must"}}),
    test::caseName);

// Faults a held-out measurement found, each named after the rule that was wrong.
INSTANTIATE_TEST_SUITE_P(
    Regressions, MatchExtractTest,
    ::testing::Values(
        ExtractCase{"ListNumberGluedToYears",
                    "1.大专\n2.3年以上互联网营销经验",
                    {"degree 大专 must", "years 3 年 must"}},
        ExtractCase{"ListNumberGluedToYearsInARunOnLine",
                    "1.大专；2.3年以上经验",
                    {"degree 大专 must", "years 3 年 must"}},
        ExtractCase{"DecimalYearsOutsideAListStayDecimal", "1.5年以上经验", {"years 1 年 must"}},
        ExtractCase{"BilingualHeadingWithSlash",
                    "Nice to have / 加分项\n会使用 Principle、After Effects 制作动效",
                    {"skill Principle nice", "skill After Effects nice"}},
        ExtractCase{"BilingualHeadingWithBar",
                    "加分项 | Nice to have\n会使用 Principle",
                    {"skill Principle nice"}},
        ExtractCase{"BilingualHeadingInBrackets",
                    "加分项（Nice to have）\n会使用 Principle",
                    {"skill Principle nice"}},
        ExtractCase{"BilingualHeadingWithColon",
                    "Nice to have：加分项\n会使用 Principle",
                    {"skill Principle nice"}},
        ExtractCase{"LawyerLicenceIsNoLegalQualification",
                    "持有律师执业证或法律职业资格证",
                    {"certificate 律师执业证 must", "certificate 法律职业资格证 must"}},
        ExtractCase{"NurseLicenceIsNoNurseQualification",
                    "护士资格证，护士执业证优先",
                    {"certificate 护士资格证 must", "certificate 护士执业证 nice"}},
        ExtractCase{
            "LowerCaseLatinWordsAreNoTools", "提升forecast accuracy，熟悉supplier management", {}},
        ExtractCase{"CapitalisedEverydayWordsAreNoTools",
                    "负责Key Account，参与Code Review，对接Planner",
                    {}},
        ExtractCase{"RunOfEverydayWordsIsNoTool", "熟悉Human Interface Guidelines", {}},
        ExtractCase{"RunOfCapitalisedWordsIsOneName",
                    "熟悉SAP SuccessFactors",
                    {"skill SAP SuccessFactors must"}},
        ExtractCase{
            "TitleWordsAndPlacesAreNoTools", "Join us as a Site Reliability Engineer in Tokyo", {}},
        ExtractCase{"LowerCaseOfficeIsAPlace",
                    "Work from our Tokyo office with Snowflake",
                    {"skill Snowflake must"}},
        ExtractCase{"NamedSuiteIsOffice", "Proficient in MS Office", {"skill Office must"}},
        ExtractCase{"AmpersandNameIsReadWhole",
                    "熟悉S&OP流程和C&B模块",
                    {"skill S&OP must", "skill C&B must"}},
        ExtractCase{"AmpersandBetweenWordsLists",
                    "熟悉SQL&Python",
                    {"skill SQL must", "skill Python must"}},
        ExtractCase{"CertificateAcronymsListedBeforeCertificateWord",
                    "持有BLS、ACLS证书",
                    {"certificate BLS must", "certificate ACLS must"}},
        ExtractCase{
            "CertificateAcronymBeforeRenZheng", "APICS CPIM 认证", {"certificate APICS CPIM must"}},
        ExtractCase{"CertificateAcronymBeforeCertification",
                    "CKA certification preferred",
                    {"certificate CKA nice"}},
        ExtractCase{"AsideLinesAreNotRead",
                    "英语教师\n（2025学年招聘）\n薪酬结构：底薪+提成\n面试流程：初试-复试-HRD终面\n"
                    "熟悉Excel",
                    {"skill Excel must"}},
        ExtractCase{
            "PayLabelKeepsThePartGoing", "加分项：\n薪资：8-15K\n熟悉Excel", {"skill Excel nice"}},
        ExtractCase{"MajorsAfterDegreeAbbreviations",
                    "BS/MS in Computer Science, Electrical Engineering or equivalent.",
                    {"degree 本科 must", "major 计算机/电子信息 must"}},
        ExtractCase{"MajorsAfterBackgroundIn",
                    "A background in Finance or Accounting",
                    {"major 金融/会计 must"}},
        ExtractCase{"MajorsAfterDegreeIn",
                    "Bachelor's degree in Computer Science",
                    {"degree 本科 must", "major 计算机 must"}},
        ExtractCase{"DottedNameBeforeSentenceEnd",
                    "Experience with Next.js. Node.js is a plus.",
                    {"skill Next.js must", "skill Node.js nice"}},
        ExtractCase{"RestApisAreOneTerm",
                    "Experience with REST APIs and GraphQL APIs",
                    {"skill REST API must", "skill GraphQL must"}}),
    test::caseName);

// requirement text keeps the alias as written (K8s) while name is canonical. sentence holds the
// clause without its list number or the separating '；'.
TEST(MatchExtractTest, KeepsTheSentenceAndTheWrittenForm) {
    const std::vector<JobRequirement> requirements =
        extractJobRequirements("1. 熟悉 K8s；2. 精通Go");
    ASSERT_EQ(requirements.size(), 2u);
    EXPECT_EQ(requirements[0].name, "Kubernetes");
    EXPECT_EQ(requirements[0].text, "K8s");
    EXPECT_EQ(requirements[0].sentence, "熟悉 K8s");
    EXPECT_EQ(requirements[1].sentence, "精通Go");
}

// minimum carries the year count for years and the degree rank for a degree (硕士 gives 3, as
// degreeRank does). options hold a major's choices and a language's level, with 雅思6.5 written as
// 'IELTS 6.5'.
TEST(MatchExtractTest, GivesEachRequirementItsNumbers) {
    const std::vector<JobRequirement> requirements =
        extractJobRequirements("5年以上经验，硕士及以上，金融或经济学专业，雅思6.5");
    ASSERT_EQ(requirements.size(), 4u);
    EXPECT_EQ(requirements[0].minimum, 5);
    EXPECT_EQ(requirements[1].minimum, 3);
    EXPECT_EQ(requirements[2].options, (std::vector<std::string>{"金融", "经济学"}));
    EXPECT_EQ(requirements[3].options, std::vector<std::string>{"IELTS 6.5"});
}

// --- Whole descriptions ------------------------------------------------------------------

TEST(MatchExtractTest, ReadsAChineseDescriptionEndToEnd) {
    // The title line, the benefits line and duty item 5 yield nothing. The other 负责 items become
    // duties with the verb stripped and, for item 2, cut at the comma, and any skills named in a
    // duty line are read as well. 数据分析 comes from the years line, and R comes from Python/R.
    const char* jd = R"(数据分析师（增长方向）
岗位职责：
1. 负责用户增长数据体系的搭建；
2. 负责A/B测试的设计与分析，输出结论与建议；
3. 使用SQL、Python
4. 负责周报
5. 负责第四项职责
任职要求：
1. 本科及以上学历，统计学、数学、计算机等相关专业；
2. 3年以上互联网数据分析经验；
3. 熟练使用SQL，熟悉Python/R；
4. 英语四级以上。
加分项：
有Tableau或Power BI使用经验；硕士优先。
福利待遇：五险一金，弹性工作，MacBook)";
    // Requirements come back in the order the text names them, must and nice mixed; the nice ones
    // come last here only because their heading does.
    EXPECT_EQ(describe(extractJobRequirements(jd)),
              (std::vector<std::string>{
                  "duty 用户增长数据体系的搭建 must", "duty A/B测试的设计与分析 must",
                  "skill A/B测试 must", "skill SQL must", "skill Python must", "duty 周报 must",
                  "degree 本科 must", "major 统计学/数学/计算机 must", "years 3 年 must",
                  "skill 数据分析 must", "skill R must", "language 英语 must:CET-4",
                  "skill Tableau nice", "skill Power BI nice", "degree 硕士 nice"}));
}

// The first line is a title. 'What you'll do' items become duties, with Kafka read out of one of
// them. 'Requirements' lines are must and 'Nice to have' lines are nice. K8s is reported as
// Kubernetes, and the certificate line yields only AWS as a nice skill.
TEST(MatchExtractTest, ReadsAnEnglishDescriptionEndToEnd) {
    const char* jd = R"(Senior Backend Engineer

What you'll do
- Design and operate our payment services
- Own the on-call rotation for Kafka pipelines

Requirements
- 5+ years building backend systems in Go or Java
- BS/MS in Computer Science or a related field
- Strong SQL skills; experience with PostgreSQL
- Fluent English

Nice to have
- Experience with K8s and Terraform
- AWS Certified Solutions Architect)";
    EXPECT_EQ(describe(extractJobRequirements(jd)),
              (std::vector<std::string>{"duty Design and operate our payment services must",
                                        "duty Own the on-call rotation for Kafka pipelines must",
                                        "skill Kafka must", "years 5 年 must", "skill Go must",
                                        "skill Java must", "degree 本科 must", "major 计算机 must",
                                        "skill SQL must", "skill PostgreSQL must",
                                        "language 英语 must:流利", "skill Kubernetes nice",
                                        "skill Terraform nice", "skill AWS nice"}));
}

// Tabs, newlines and the full-width space all count as blank.
TEST(MatchExtractTest, BlankTextHasNone) {
    EXPECT_TRUE(extractJobRequirements("").empty());
    EXPECT_TRUE(extractJobRequirements(" \n\t　\n").empty());
}

// A pasted megabyte is read only up to the cap; what lies past it is not read at all.
TEST(MatchExtractTest, HugeTextIsReadOnlyUpToTheCap) {
    // Each line is 43 bytes of UTF-8 and is repeated past 1 MiB, so the final 熟悉Rust lies beyond
    // the cap and must not appear. Python and SQL appear once each because a repeated requirement
    // is merged, and 了解业务 names no requirement.
    std::string jd;
    while (jd.size() < 1024 * 1024)
        jd += "熟悉Python；精通SQL，了解业务。\n";
    jd += "熟悉Rust";
    EXPECT_EQ(describe(extractJobRequirements(jd)),
              (std::vector<std::string>{"skill Python must", "skill SQL must"}));
}

// Shapes that could make the reading go quadratic or run off the text, each as one long line.
TEST(MatchExtractTest, HostileTextNeverFails) {
    // repeated concatenates the given number of copies of a piece. Every input below is one long
    // line, so no line break bounds the work on any part of it.
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    // The inputs are an unbalanced run of 200,000 '(' ending in raw bytes, and 20,000 repeats each
    // of a major marker, a list number, a language name and a capitalised word. The rest are a
    // 20,000-digit number before 年, long runs of 'http', and a repeated requirements heading.
    for (const std::string& hostile :
         {std::string(200000, '(') + "\xff\xfe", repeated("专业", 20000), repeated("1、", 20000),
          repeated("英语", 20000), repeated("Ab ", 20000), repeated("9", 20000) + "年",
          repeated("http", 10000), repeated("任职要求：", 8000)}) {
        // Only the absence of exceptions is checked; the returned requirements are not inspected.
        EXPECT_NO_THROW(extractJobRequirements(hostile));
    }
}

}  // namespace
}  // namespace kestrova
