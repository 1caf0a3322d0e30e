// "岗位匹配": each requirement against a resume and its archive, the page's record, and
// "加入简历".
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/job_match.hpp"
#include "match_archive_fixture.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// Parsed once and shared by every test as a const reference. A test that needs a changed archive
// copies it first, as DegreeOrderTest does.
const Json& archive() {
    static const Json value = parseJson(test::kMatchArchive).value();
    return value;
}

// Fixed at kMatchNow, so year counts and the updatedAt stamp are reproducible.
const test::FixedClock& clock() {
    static const test::FixedClock value{test::kMatchNow};
    return value;
}

// Looks a section up by id in the built resume's content. An unknown id throws, so the test aborts
// with the id in the message.
Json& sectionOf(Json& resume, std::string_view id) {
    for (Json& section : resume["content"]["sections"]) {
        if (section["id"] == id) {
            return section;
        }
    }
    throw std::invalid_argument("no section " + std::string(id));
}

// Removes the section from both content.sections and layout.sectionOrder so the two stay
// consistent. The id must be present in both lists.
void dropSection(Json& resume, std::string_view id) {
    Json& sections = resume["content"]["sections"];
    sections.erase(std::find_if(sections.begin(), sections.end(),
                                [&](const Json& section) { return section["id"] == id; }));
    Json& order = resume["layout"]["sectionOrder"];
    order.erase(std::find(order.begin(), order.end(), Json(id)));
}

using ResumeEdit = std::function<void(Json& resume)>;

// Builds the resume from the shared archive with the classic template and the fixed clock, then
// applies the edit; an empty ResumeEdit, such as kAsBuilt, leaves the build unchanged.
Json resumeWith(const ResumeEdit& edit) {
    Json resume = buildResumeFromFileX(archive(), "classic", Json(), clock());
    if (edit) {
        edit(resume);
    }
    return resume;
}

const ResumeEdit kAsBuilt;
const ResumeEdit kHideCertificates = [](Json& resume) {
    sectionOf(resume, "certs")["visible"] = false;
};
// Item 1 of the skills section is the 运维工具 list. Leaving only Docker there removes Kubernetes from
// the resume while the archive keeps it.
const ResumeEdit kWithoutKubernetes = [](Json& resume) {
    sectionOf(resume, "skills")["items"][1]["items"] = "Docker";
};
// Drops the 乙网络 job, leaving only 2018.01–2020.12, 36 months, in the resume.
const ResumeEdit kWithoutSecondJob = [](Json& resume) {
    sectionOf(resume, "exp")["items"].erase(1);
};

// Builds a requirement the way the reader would. text equals name, sentence stays empty, and must
// keeps JobRequirement's default, which the record test shows is true.
JobRequirement asking(RequirementKind kind, std::string name, int minimum = 0,
                      std::vector<std::string> options = {}) {
    JobRequirement requirement;
    requirement.kind = kind;
    requirement.name = std::move(name);
    requirement.text = requirement.name;
    requirement.minimum = minimum;
    requirement.options = std::move(options);
    return requirement;
}

// Matches one requirement alone against the shared archive and clock; at(0) throws if no match
// comes back.
RequirementMatch matchOne(const JobRequirement& requirement, const Json& resume) {
    return matchRequirements({requirement}, resume, archive(), clock()).requirements.at(0);
}

// The page's record of one requirement.
Json recordOf(const RequirementMatch& match) {
    // Wraps the match in an otherwise empty JobMatch so jobMatchToJson's record for it can be read
    // at index 0.
    JobMatch alone;
    alone.requirements.push_back(match);
    return jobMatchToJson(alone)["requirements"][0];
}

// value returns null when the record has no such member, which is how the tables write 'none'.
Json placeOf(const RequirementMatch& match) {
    return recordOf(match).value("where", Json());
}

Json sourceOf(const RequirementMatch& match) {
    return recordOf(match).value("source", Json());
}

struct VerdictCase {
    std::string name;
    JobRequirement requirement;
    ResumeEdit edit;
    std::string verdict;
    Json where;   // null for none
    Json source;  // null for none
};

std::ostream& operator<<(std::ostream& out, const VerdictCase& entry) {
    return out << entry.name;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// Each case checks the verdict word and which of where (found in the resume) or source (offered
// from the archive) is set. A gap has neither.
TEST_P(VerdictTest, NamesTheVerdictAndItsPlace) {
    const VerdictCase& entry = GetParam();
    const RequirementMatch match = matchOne(entry.requirement, resumeWith(entry.edit));
    EXPECT_EQ(recordOf(match)["verdict"], entry.verdict);
    EXPECT_EQ(placeOf(match), entry.where);
    EXPECT_EQ(sourceOf(match), entry.source);
}

// item is the index within the section and field is the member that matched. Item -1 with an empty
// field marks the section as a whole, as the years case shows.
Json place(std::string id, std::string title, int item, std::string field) {
    return {{"sectionId", id}, {"sectionTitle", title}, {"item", item}, {"field", field}};
}

// skill is set only when the archive item is a skill list, and it names the one skill to add from
// it.
Json source(std::string id, std::string title, int item, std::string label,
            std::string skill = "") {
    return {{"sectionId", id},
            {"sectionTitle", title},
            {"item", item},
            {"label", label},
            {"skill", skill}};
}

using Kind = RequirementKind;

// Years: the jobs cover 2018.01–2020.12 (36 months) and 2020.06 to the clock's 2024.06 (49
// months). Merged, the overlap counts once, giving 78 months and 6 whole years, so 6 is met and 7
// is not. Without the second job the resume has 36 months, and 36 + 49 reaches 60, so 乙网络 is
// offered. With no experience section, neither job reaches 60 alone, so the verdict is archive but
// no single source is offered.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VerdictTest,
    ::testing::Values(
        VerdictCase{"SkillInTheResume", asking(Kind::Skill, "Python"), kAsBuilt, "resume",
                    place("skills", "专业技能", 0, "items"), nullptr},
        VerdictCase{"SkillByItsAlias", asking(Kind::Skill, "Kubernetes"),
                    [](Json& resume) {
                        sectionOf(resume, "skills")["items"][1]["items"] = "Docker、ｋ８ｓ";
                    },
                    "resume", place("skills", "专业技能", 1, "items"), nullptr},
        // The one skill of the list is offered, as the archive writes it.
        VerdictCase{"SkillOnlyInTheArchive", asking(Kind::Skill, "Kubernetes"), kWithoutKubernetes,
                    "archive", nullptr,
                    source("skills", "专业技能", 1, "运维工具：Docker、Kubernetes", "Kubernetes")},
        VerdictCase{"SkillNowhere", asking(Kind::Skill, "Go"), kAsBuilt, "gap", nullptr, nullptr},
        VerdictCase{"CertificateInAHiddenSection", asking(Kind::Certificate, "PMP"),
                    kHideCertificates, "archive", nullptr, source("certs", "证书", 0, "PMP · PMI")},
        VerdictCase{"LanguageAboveTheLevelAsked", asking(Kind::Language, "英语", 0, {"CET-4"}),
                    kAsBuilt, "resume", place("langs", "语言", 0, "level"), nullptr},
        VerdictCase{"LanguageBelowTheLevelAsked", asking(Kind::Language, "英语", 0, {"TEM-8"}),
                    kAsBuilt, "gap", nullptr, nullptr},
        VerdictCase{"LanguageNotHeld", asking(Kind::Language, "日语"), kAsBuilt, "gap", nullptr,
                    nullptr},
        // "计算机科学与技术" counts for "计算机".
        VerdictCase{"MajorHoldingAnOption",
                    asking(Kind::Major, "计算机/软件工程", 0, {"计算机", "软件工程"}), kAsBuilt,
                    "resume", place("edu", "教育经历", 0, "major"), nullptr},
        VerdictCase{"MajorNotHeld", asking(Kind::Major, "统计学", 0, {"统计学"}), kAsBuilt, "gap",
                    nullptr, nullptr},
        VerdictCase{"DegreeOnlyInTheArchive", asking(Kind::Degree, "本科", 2),
                    [](Json& resume) { dropSection(resume, "edu"); }, "archive", nullptr,
                    source("edu", "教育经历", 0, "某大学 · 硕士")},
        VerdictCase{"DutyByMostOfItsPieces", asking(Kind::Duty, "搭建数据看板"), kAsBuilt, "resume",
                    place("exp", "工作经历", 0, "highlights[0]"), nullptr},
        VerdictCase{"DutySharingOneCommonWordIsAGap", asking(Kind::Duty, "数据治理体系建设"),
                    kAsBuilt, "gap", nullptr, nullptr},
        VerdictCase{"YearsFromOverlappingJobs", asking(Kind::Years, "6 年", 6), kAsBuilt, "resume",
                    place("exp", "工作经历", -1, ""), nullptr},
        VerdictCase{"OverlappingMonthsCountOnce", asking(Kind::Years, "7 年", 7), kAsBuilt, "gap",
                    nullptr, nullptr},
        // The resume's three years and the second job's four reach five together.
        VerdictCase{"YearsReachedByOneArchiveJob", asking(Kind::Years, "5 年", 5),
                    kWithoutSecondJob, "archive", nullptr,
                    source("exp", "工作经历", 1, "乙网络 · 高级数据分析师")},
        VerdictCase{"YearsHeldOnlyAcrossJobsOfferNothing", asking(Kind::Years, "5 年", 5),
                    [](Json& resume) { dropSection(resume, "exp"); }, "archive", nullptr, nullptr}),
    test::caseName);

// The built resume holds 硕士 (rank 3), which meets a rank-2 ask. The 大专 copy (rank 1) is matched
// against itself, so the archive cannot offer a higher degree, and the verdict is Missing.
TEST(DegreeOrderTest, AHigherDegreeCountsAndALowerOneDoesNot) {
    const JobRequirement bachelorOrAbove = asking(Kind::Degree, "本科", 2);
    EXPECT_EQ(matchOne(bachelorOrAbove, resumeWith(kAsBuilt)).verdict, MatchVerdict::InResume);

    Json college = archive();
    college["sections"][1]["items"][0]["degree"] = "大专";
    const Json resume = buildResumeFromFileX(college, "classic", Json(), clock());
    const JobMatch match = matchRequirements({bachelorOrAbove}, resume, college, clock());
    EXPECT_EQ(match.requirements.at(0).verdict, MatchVerdict::Missing);
}

// Must-haves come first, each group in the description's order; the figures and the feed's
// line follow the verdicts.
TEST(JobMatchRecordTest, OrdersMustHavesFirstAndCountsEachVerdict) {
    // Python is made nice to show the order rule: the must-haves come first in input order (Go,
    // then Kubernetes), and Python follows.
    JobRequirement python = asking(Kind::Skill, "Python");
    python.must = false;
    python.sentence = "有 Python 经验者优先";
    const JobMatch match =
        matchRequirements({python, asking(Kind::Skill, "Go"), asking(Kind::Skill, "Kubernetes")},
                          resumeWith(kWithoutKubernetes), archive(), clock());

    // Python is in the resume, Kubernetes only in the archive, and Go nowhere. archiveCovered is
    // 2, so it counts every requirement the archive holds, including ones the resume already
    // shows.
    const Json record = jobMatchToJson(match);
    EXPECT_EQ(
        serializeJson(record, 0),
        R"({"requirementCount":3,"resumeCovered":1,"archiveCovered":2,"gapCount":1,)"
        R"("requirements":[)"
        R"({"kind":"skill","name":"Go","text":"Go","must":true,"sentence":"","verdict":"gap"},)"
        R"({"kind":"skill","name":"Kubernetes","text":"Kubernetes","must":true,)"
        R"("sentence":"","verdict":"archive","source":{"sectionId":"skills",)"
        R"("sectionTitle":"专业技能","item":1,"label":"运维工具：Docker、Kubernetes",)"
        R"("skill":"Kubernetes"}},)"
        R"({"kind":"skill","name":"Python","text":"Python","must":false,)"
        R"("sentence":"有 Python 经验者优先","verdict":"resume","where":{"sectionId":"skills",)"
        R"("sectionTitle":"专业技能","item":0,"field":"items"}}]})");
    // The summary states resume coverage as covered/total plus the count the archive lacks; read
    // back from the record, it gives the same line.
    EXPECT_EQ(jobMatchSummary(match), "岗位匹配：简历覆盖 1/3 项要求，1 项档案中没有");
    EXPECT_EQ(jobMatchSummary(record), jobMatchSummary(match));

    const JobMatch covered = matchRequirements({python}, resumeWith(kAsBuilt), archive(), clock());
    // With no gap, the second clause is left out.
    EXPECT_EQ(jobMatchSummary(covered), "岗位匹配：简历覆盖 1/1 项要求");
}

// matchJob reads the requirements and then matches them; blank text, full-width space included,
// yields none.
TEST(JobMatchRecordTest, ABlankDescriptionAsksForNothing) {
    EXPECT_TRUE(matchJob(" \n　", resumeWith(kAsBuilt), archive(), clock()).requirements.empty());
}

struct SourceReadCase {
    std::string name;
    std::string json;
    bool read;
};

std::ostream& operator<<(std::ostream& out, const SourceReadCase& entry) {
    return out << entry.name;
}

class ArchiveSourceReadTest : public ::testing::TestWithParam<SourceReadCase> {};

// Every accepted source must round-trip: placed on an archive-only match, the record's source
// equals the input JSON.
TEST_P(ArchiveSourceReadTest, ReadsOnlyAWellFormedSource) {
    const std::optional<ArchiveSource> read =
        archiveSourceFromJson(parseJson(GetParam().json).value());
    ASSERT_EQ(read.has_value(), GetParam().read);
    if (read) {
        RequirementMatch offered;
        offered.verdict = MatchVerdict::InArchiveOnly;
        offered.source = read;
        EXPECT_EQ(recordOf(offered)["source"], parseJson(GetParam().json).value());
    }
}

// sectionId is required, item must be a whole number of zero or more, and skill must be text.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ArchiveSourceReadTest,
    ::testing::Values(SourceReadCase{"Whole",
                                     R"({"sectionId":"skills","sectionTitle":"专业技能","item":1,)"
                                     R"("label":"运维工具：Docker","skill":"Docker"})",
                                     true},
                      SourceReadCase{"NotAnObject", R"(["skills",1])", false},
                      SourceReadCase{"WithoutASection", R"({"item":1})", false},
                      SourceReadCase{"ItemAsText", R"({"sectionId":"skills","item":"1"})", false},
                      SourceReadCase{"ItemBelowZero", R"({"sectionId":"skills","item":-1})", false},
                      SourceReadCase{"ItemNotWhole", R"({"sectionId":"skills","item":1.5})", false},
                      SourceReadCase{"SkillAsANumber",
                                     R"({"sectionId":"skills","item":1,"skill":3})", false}),
    test::caseName);

// --- "加入简历" -------------------------------------------------------------------------

ArchiveSource kubernetes() {
    return {"skills", "专业技能", 1, "运维工具：Docker、Kubernetes", "Kubernetes"};
}

// Runs the add and also checks that the shared archive was left untouched, since archive() hands
// the same object to every test.
std::optional<Json> added(const Json& resume, const ArchiveSource& what) {
    const Json archiveBefore = archive();
    std::optional<Json> next = resumeWithArchiveSource(resume, archive(), what, clock());
    EXPECT_EQ(archive(), archiveBefore);
    return next;
}

// The resume lacks exp item 1. Adding it appends the archive item unchanged and replaces the old
// updatedAt with the fixed clock's time.
TEST(ResumeWithArchiveSourceTest, AddsTheItemAtTheEndOfItsSectionAndStampsTheTime) {
    Json resume = resumeWith(kWithoutSecondJob);
    resume["meta"]["updatedAt"] = "2020-01-01T00:00:00.000Z";
    std::optional<Json> next = added(resume, {"exp", "工作经历", 1, "乙网络 · 高级数据分析师", ""});
    ASSERT_TRUE(next);
    Json& items = sectionOf(*next, "exp")["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], archive()["sections"][0]["items"][1]);
    EXPECT_EQ((*next)["meta"]["updatedAt"], "2024-06-15T00:00:00.000Z");
}

// PMP is already in the hidden section, so adding it only makes the section visible and leaves it
// at one item.
TEST(ResumeWithArchiveSourceTest, ShowsAHiddenSectionWithoutCopyingItsItem) {
    std::optional<Json> next =
        added(resumeWith(kHideCertificates), {"certs", "证书", 0, "PMP · PMI", ""});
    ASSERT_TRUE(next);
    EXPECT_EQ(sectionOf(*next, "certs")["visible"], true);
    EXPECT_EQ(sectionOf(*next, "certs")["items"].size(), 1u);
}

// With the section gone, it is recreated at the end of content with the archive's type and only
// the chosen item, and its id is appended to sectionOrder.
TEST(ResumeWithArchiveSourceTest, AddsAMissingSectionWithThatItemAloneAndOrdersIt) {
    Json resume = resumeWith([](Json& document) { dropSection(document, "langs"); });
    std::optional<Json> next = added(resume, {"langs", "语言", 0, "英语 · CET-6", ""});
    ASSERT_TRUE(next);
    const Json& last = (*next)["content"]["sections"].back();
    EXPECT_EQ(last["id"], "langs");
    EXPECT_EQ(last["type"], "language");
    EXPECT_EQ(last["visible"], true);
    EXPECT_EQ(last["items"], Json::array({archive()["sections"][4]["items"][0]}));
    EXPECT_EQ((*next)["layout"]["sectionOrder"].back(), "langs");
}

struct SkillCase {
    std::string name;
    Json resumeItems;  // the resume's skill items
    Json expected;
};

std::ostream& operator<<(std::ostream& out, const SkillCase& entry) {
    return out << entry.name;
}

class AddSkillTest : public ::testing::TestWithParam<SkillCase> {};

// The skill joins the category named before the label's colon (运维工具) and reuses the list's
// separator: '、' when there is none yet, or ', ' and ' / ' when already used. Without that
// category, a new item holds the skill alone.
TEST_P(AddSkillTest, JoinsTheSkillToItsCategory) {
    const Json resume = resumeWith(
        [&](Json& document) { sectionOf(document, "skills")["items"] = GetParam().resumeItems; });
    std::optional<Json> next = added(resume, kubernetes());
    ASSERT_TRUE(next);
    EXPECT_EQ(sectionOf(*next, "skills")["items"], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, AddSkillTest,
    ::testing::Values(
        SkillCase{"ByDefault", Json::parse(R"([{"category":"运维工具","items":"Docker"}])"),
                  Json::parse(R"([{"category":"运维工具","items":"Docker、Kubernetes"}])")},
        SkillCase{"Comma", Json::parse(R"([{"category":"运维工具","items":"Docker, Helm"}])"),
                  Json::parse(R"([{"category":"运维工具","items":"Docker, Helm, Kubernetes"}])")},
        SkillCase{"Slash", Json::parse(R"([{"category":"运维工具","items":"Docker / Helm"}])"),
                  Json::parse(R"([{"category":"运维工具","items":"Docker / Helm / Kubernetes"}])")},
        SkillCase{"NewCategory", Json::parse(R"([{"category":"编程语言","items":"Python"}])"),
                  Json::parse(R"([{"category":"编程语言","items":"Python"},)"
                              R"({"category":"运维工具","items":"Kubernetes"}])")}),
    test::caseName);

// Nothing is returned when the resume already shows the source. The same holds when the archive
// lacks that label in the section, that skill in the list, or the section itself.
TEST(ResumeWithArchiveSourceTest, ChangesNothingWhatTheResumeShowsOrTheArchiveLacks) {
    const Json resume = resumeWith(kAsBuilt);
    EXPECT_FALSE(added(resume, kubernetes()));
    EXPECT_FALSE(added(resume, {"certs", "证书", 0, "PMP · PMI", ""}));

    const ArchiveSource gone[] = {
        {"certs", "证书", 0, "CFA · CFA Institute", ""},  // another label
        {"skills", "专业技能", 1, "运维工具：Docker、Kubernetes", "Terraform"},
        {"awards", "奖项", 0, "PMP · PMI", ""},
    };
    for (const ArchiveSource& what : gone) {
        EXPECT_FALSE(archiveHoldsSource(archive(), what)) << what.label << " " << what.skill;
        EXPECT_FALSE(added(resumeWith(kHideCertificates), what));
    }
}

// The page's item index may be stale after an archive edit: the item is found by its label.
TEST(ResumeWithArchiveSourceTest, FindsAnItemTheArchiveMovedWithinItsSection) {
    // Index 0 points at 甲科技, but the label names 乙网络, so the label decides and the item lands last
    // in exp.
    const ArchiveSource stale{"exp", "工作经历", 0, "乙网络 · 高级数据分析师", ""};
    EXPECT_TRUE(archiveHoldsSource(archive(), stale));
    std::optional<Json> next = added(resumeWith(kWithoutSecondJob), stale);
    ASSERT_TRUE(next);
    EXPECT_EQ(sectionOf(*next, "exp")["items"].back()["company"], "乙网络");
}

}  // namespace
}  // namespace kestrova
