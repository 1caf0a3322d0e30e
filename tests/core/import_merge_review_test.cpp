// The review of an import: what a merge would add, entry by entry, and the merge of only
// the entries the user kept.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "app/archive_flows.hpp"
#include "archive/file_x.hpp"
#include "archive/sample_archive.hpp"
#include "import/merge.hpp"
#include "import/merge_review.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// The merged archive with the random ids of appended sections made "new", so that two
// merges of the same archives compare equal.
Json withNewIdsMarked(Json merged) {
    for (Json& section : merged["sections"]) {
        if (test::isUuidV4(section["id"])) {
            section["id"] = "new";
        }
    }
    return merged;
}

Json section(const char* type, const char* title, const char* items, const char* id = "") {
    return Json{{"id", id}, {"type", type}, {"title", title}, {"items", Json::parse(items)}};
}

Json archive(Json profile, Json sections) {
    return Json{{"schemaVersion", "1.0"},
                {"meta", {{"createdAt", "2020-01-01T00:00:00.000Z"}}},
                {"profile", std::move(profile)},
                {"sections", std::move(sections)},
                {"customSectionTypes", Json::array()}};
}

// The open archive of most cases: a name, a link, two sections and an empty default.
Json openArchive() {
    return archive(Json::parse(R"({"name":"林晓雯","email":"","city":"上海",)"
                               R"("links":[{"label":"主页","url":"a.com"}]})"),
                   Json::array({section("education", "教育经历",
                                        R"([{"school":"复旦","degree":"本科"}])", "e"),
                                section("experience", "工作经历", R"([{"company":""}])", "x"),
                                section("custom", "作品", R"([{"leftBold":"A"}])", "c")}));
}

// An import touching every kind of entry: fields, links, items joining sections, a new
// kind, a custom section of another title, and one that joins the appended section.
Json importedArchive() {
    return archive(
        Json::parse(R"({"name":"Lin","email":"lin@x.com","phone":" 138 ","city":"",)"
                    R"("links":[{"label":"主页","url":"a.com"},{"label":"GitHub","url":"g.com"},)"
                    R"({"label":"","url":""}]})"),
        Json::array({
            section("education", "学历",
                    R"([{"school":"交大","degree":"硕士","major":"CS","start":"2019.09",)"
                    R"("end":"2022.06"},{"school":""}])"),
            section("experience", "工作",
                    R"([{"company":"字节","title":"工程师","start":"2022.07"},)"
                    R"({"company":"阿里","title":"实习"}])"),
            section("custom", "作品", R"([{"leftBold":"B"}])"),
            section("custom", "开源", R"([{"leftBold":"kestrel","rightPlain":"2023"}])"),
            section("publication", "论文", R"([{"title":"P1","venue":"ICSE"},{"title":""}])"),
            section("publication", "论文二", R"([{"title":"P2"}])"),
        }));
}

std::set<std::string> without(std::set<std::string> ids, const std::vector<std::string>& out) {
    for (const std::string& id : out) {
        ids.erase(id);
    }
    return ids;
}

class ImportMergeReview : public ::testing::Test {
protected:
    test::FixedClock clock{kNow};
};

TEST_F(ImportMergeReview, ListsWhatTheMergeAddsWhereItLands) {
    const Json review = importReviewJson(planImportMerge(openArchive(), importedArchive()));

    EXPECT_EQ(review, Json::parse(R"({"groups":[
      {"kind":"profile","title":"","sectionType":"","newSectionId":"","entries":[
        {"id":"profile:email","field":"email","title":"lin@x.com","detail":""},
        {"id":"profile:phone","field":"phone","title":"138","detail":""}]},
      {"kind":"links","title":"","sectionType":"","newSectionId":"","entries":[
        {"id":"link:1","field":"","title":"GitHub","detail":"g.com"}]},
      {"kind":"section","title":"教育经历","sectionType":"education","newSectionId":"","entries":[
        {"id":"item:0:0","field":"","title":"交大","detail":"硕士 · CS · 2019.09 – 2022.06"}]},
      {"kind":"section","title":"工作经历","sectionType":"experience","newSectionId":"","entries":[
        {"id":"item:1:0","field":"","title":"字节","detail":"工程师 · 2022.07"},
        {"id":"item:1:1","field":"","title":"阿里","detail":"实习"}]},
      {"kind":"section","title":"作品","sectionType":"custom","newSectionId":"","entries":[
        {"id":"item:2:0","field":"","title":"B","detail":""}]},
      {"kind":"section","title":"开源","sectionType":"custom","newSectionId":"section:3","entries":[
        {"id":"item:3:0","field":"","title":"kestrel","detail":"2023"}]},
      {"kind":"section","title":"论文","sectionType":"publication","newSectionId":"section:4",
       "entries":[
        {"id":"item:4:0","field":"","title":"P1","detail":"ICSE"},
        {"id":"item:5:0","field":"","title":"P2","detail":""}]}
    ],
    "notImported":[{"field":"name","current":"林晓雯","imported":"Lin"}]})"));
}

// The merge never overwrites a profile field the archive has, and the review once did not say
// so: the import's other name and e-mail vanished without a word.
TEST_F(ImportMergeReview, SaysWhichProfileFieldsTheArchiveKeeps) {
    const Json current = archive(Json::parse(R"({"name":"林晓雯","email":"lin@old.com",)"
                                             R"("phone":"138","city":" 上海 ","gender":""})"),
                                 Json::array());
    const Json imported = archive(Json::parse(R"({"email":"lin@new.com","name":"Lin\nXiao",)"
                                              R"("phone":"  ","city":"上海","gender":"女",)"
                                              R"("links":[{"label":"a","url":"b"}]})"),
                                  Json::array());
    // In the import's order; a blank import, the same value and a field it fills are not kept.
    EXPECT_EQ(importReviewJson(planImportMerge(current, imported))["notImported"],
              Json::parse(R"([{"field":"email","current":"lin@old.com","imported":"lin@new.com"},
                              {"field":"name","current":"林晓雯","imported":"Lin Xiao"}])"));
    EXPECT_TRUE(summarizeImport(imported).notImported.empty());
}

// Every box checked: the merge the rules make without a review, for imports of every shape.
struct EqualityCase {
    std::string name;
    Json current;
    Json imported;
};

void PrintTo(const EqualityCase& c, std::ostream* out) {
    *out << c.name;
}

class AllChecked : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(AllChecked, EqualsTheMergeWithoutReview) {
    const test::FixedClock clock(kNow);
    const Json& current = GetParam().current;
    const Json& imported = GetParam().imported;
    const std::set<std::string> all = allReviewIds(planImportMerge(current, imported));

    EXPECT_EQ(withNewIdsMarked(applyImportMerge(current, imported, all, clock)),
              withNewIdsMarked(mergeImportedArchive(current, imported, clock)));
}

Json blankArchive() {
    const test::FixedClock created("2026-01-01T00:00:00.000Z");
    return createBlankArchive(created);
}

Json sampleArchive() {
    return Json::parse(SAMPLE_ARCHIVE_TEXT);
}

INSTANTIATE_TEST_SUITE_P(
    Import, AllChecked,
    ::testing::Values(
        EqualityCase{"EveryKindOfEntry", openArchive(), importedArchive()},
        EqualityCase{"IntoABlankArchive", blankArchive(), importedArchive()},
        EqualityCase{"TheSampleIntoItself", sampleArchive(), sampleArchive()},
        EqualityCase{"AnImportIntoTheSample", sampleArchive(), importedArchive()},
        // Nothing but duplicate links: the current empty rows still go, as without review.
        EqualityCase{
            "OnlyKnownLinks",
            archive(Json::parse(R"({"links":[{"label":"a","url":"b"},{}]})"), Json::array()),
            archive(Json::parse(R"({"links":[{"label":"a","url":"b"}]})"), Json::array())},
        // Empty items only: a section of a new kind still comes, with its empty item.
        EqualityCase{
            "EmptyItemsOnly", openArchive(),
            archive(Json::object(), Json::array({section("education", "", R"([{"school":" "}])"),
                                                 section("award", "", R"([{"name":""}])")}))},
        EqualityCase{"NotObjects", openArchive(),
                     Json::parse(R"({"profile":[],"sections":[1,"x",{"type":"skill"}]})")}),
    test::caseName);

// Boxes left unchecked: what the merged archive then holds.
TEST_F(ImportMergeReview, UncheckedEntriesAreLeftOutAndTheRestMerged) {
    const Json current = openArchive();
    const Json imported = importedArchive();
    const std::set<std::string> all = allReviewIds(planImportMerge(current, imported));
    const Json full = mergeImportedArchive(current, imported, clock);

    const Json merged = applyImportMerge(
        current, imported,
        without(all, {"profile:email", "link:1", "item:1:0", "section:3", "item:3:0"}), clock);

    // A field left out keeps the current (blank) value; the other fields are filled.
    EXPECT_EQ(merged["profile"]["email"], "");
    EXPECT_EQ(merged["profile"]["phone"], " 138 ");
    EXPECT_EQ(merged["profile"]["links"], current["profile"]["links"]);
    const Json& sections = merged["sections"];
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0], full["sections"][0]);
    // The one empty default item makes way for the item kept.
    EXPECT_EQ(sections[1]["items"], Json::parse(R"([{"company":"阿里","title":"实习"}])"));
    EXPECT_EQ(sections[2], full["sections"][2]);
    // The new custom section left out; the new kind still comes, with its empty item.
    EXPECT_EQ(sections[3]["title"], "论文");
    EXPECT_EQ(sections[3]["items"], full["sections"][4]["items"]);
}

struct LeftOutCase {
    std::string name;
    std::vector<std::string> unchecked;
    // The merged archive's sections as [title, [item titles…]] pairs.
    const char* sections;
};

void PrintTo(const LeftOutCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftOut : public ::testing::TestWithParam<LeftOutCase> {};

// The titles of each section's items, by the member that names them in the fixture.
Json sectionOutline(const Json& merged) {
    Json outline = Json::array();
    for (const Json& section : merged["sections"]) {
        Json titles = Json::array();
        for (const Json& item : section["items"]) {
            for (const char* key : {"school", "company", "leftBold", "title"}) {
                if (item.contains(key)) {
                    titles.push_back(item[key]);
                    break;
                }
            }
        }
        outline.push_back(Json::array({section["title"], titles}));
    }
    return outline;
}

TEST_P(LeftOut, FromTheMergedSections) {
    const test::FixedClock clock(kNow);
    const Json current = openArchive();
    const Json imported = importedArchive();
    const std::set<std::string> all = allReviewIds(planImportMerge(current, imported));

    const Json merged =
        applyImportMerge(current, imported, without(all, GetParam().unchecked), clock);

    EXPECT_EQ(sectionOutline(merged), Json::parse(GetParam().sections));
}

INSTANTIATE_TEST_SUITE_P(
    Import, LeftOut,
    ::testing::Values(
        LeftOutCase{"Nothing",
                    {},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]],["论文",["P1","","P2"]]])"},
        LeftOutCase{"AnItemJoiningASection",
                    {"item:0:0"},
                    R"([["教育经历",["复旦"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]],["论文",["P1","","P2"]]])"},
        // Every imported item unchecked: the empty default item stays.
        LeftOutCase{"EveryItemForAnEmptyDefault",
                    {"item:1:0", "item:1:1"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",[""]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]],["论文",["P1","","P2"]]])"},
        LeftOutCase{"AnItemJoiningAnExistingCustomSection",
                    {"item:2:0"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A"]],["开源",["kestrel"]],["论文",["P1","","P2"]]])"},
        LeftOutCase{"ANewCustomSection",
                    {"section:3", "item:3:0"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["论文",["P1","","P2"]]])"},
        // The new section keeps just its empty item, which makes way for the one joining.
        LeftOutCase{"AnItemOfANewSection",
                    {"item:4:0"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]],["论文",["P2"]]])"},
        // The items that would have joined it go too.
        LeftOutCase{"ANewSectionWithEverythingInIt",
                    {"section:4", "item:4:0", "item:5:0"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]]])"},
        // An item kept from a section that would have joined one left out starts it anew.
        LeftOutCase{"ANewSectionButNotAnItemThatJoinsIt",
                    {"section:4", "item:4:0"},
                    R"([["教育经历",["复旦","交大"]],["工作经历",["字节","阿里"]],)"
                    R"(["作品",["A","B"]],["开源",["kestrel"]],["论文二",["P2"]]])"}),
    test::caseName);

TEST_F(ImportMergeReview, NothingCheckedAddsNothing) {
    const Json current = openArchive();

    const Json merged = applyImportMerge(current, importedArchive(), {}, clock);

    Json expected = current;
    expected["meta"]["updatedAt"] = kNow;
    EXPECT_EQ(merged, expected);
}

TEST_F(ImportMergeReview, IdsTheReviewNeverGaveAreIgnored) {
    const Json current = openArchive();
    const Json imported = importedArchive();
    std::set<std::string> ids = allReviewIds(planImportMerge(current, imported));
    ids.insert({"profile:name", "item:0:1", "section:0", "link:0", "bogus"});

    EXPECT_EQ(withNewIdsMarked(applyImportMerge(current, imported, ids, clock)),
              withNewIdsMarked(mergeImportedArchive(current, imported, clock)));
}

// What a row says for an item of each kind.
struct HeadingCase {
    std::string name;
    const char* type;
    const char* item;
    const char* title;
    const char* detail;
};

void PrintTo(const HeadingCase& c, std::ostream* out) {
    *out << c.item;
}

class ItemRow : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(ItemRow, NamesTheItem) {
    const Json imported =
        archive(Json::object(), Json::array({section(GetParam().type, "T", "[]")}));
    Json withItem = imported;
    withItem["sections"][0]["items"].push_back(Json::parse(GetParam().item));

    const ImportReview review = summarizeImport(withItem);

    ASSERT_EQ(review.groups.size(), 1u);
    ASSERT_EQ(review.groups[0].entries.size(), 1u);
    EXPECT_EQ(review.groups[0].entries[0].title, GetParam().title);
    EXPECT_EQ(review.groups[0].entries[0].detail, GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(
    Import, ItemRow,
    ::testing::Values(
        HeadingCase{"Project", "project", R"({"name":"检索","role":"负责人","end":"2024"})", "检索",
                    "负责人 · 2024"},
        HeadingCase{"Skill", "skill", R"({"category":"语言","items":["C++"," ","Go"]})", "语言",
                    "C++；Go"},
        HeadingCase{"Language", "language", R"({"language":"英语","level":"CET-6"})", "英语",
                    "CET-6"},
        // No company: the first thing that describes it takes its place.
        HeadingCase{"ExperienceWithoutCompany", "experience",
                    R"({"company":" ","title":"顾问","location":"北京"})", "顾问", "北京"},
        HeadingCase{"UnknownKind", "patent", R"({"no":"","name":"专利 A"})", "专利 A", ""},
        // Line breaks and runs of spaces become one space; long texts end in "…".
        HeadingCase{"LongSummary", "summary",
                    R"({"content":"十年\n\n后端  经验。一二三四五六七八九十一二三四五六七八九十)"
                    R"(一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十)"
                    R"(一二三四五六七八九十"})",
                    // 60 units at most: 59 of the text and the "…".
                    "十年 后端 经验。一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"
                    "一二三四五六七八九十一二三四五六七八九十…",
                    ""}),
    test::caseName);

TEST_F(ImportMergeReview, ASummaryListsEachSectionOnItsOwnAsNew) {
    const ImportReview review = summarizeImport(importedArchive());

    std::vector<std::string> groups;
    for (const ImportReviewGroup& group : review.groups) {
        std::string line = group.kind + " " + group.title + " " + group.newSectionId + ":";
        for (const ImportReviewEntry& entry : group.entries) {
            line += " " + entry.id;
        }
        groups.push_back(line);
    }
    EXPECT_EQ(groups, (std::vector<std::string>{
                          "profile  : profile:name profile:email profile:phone",
                          "links  : link:0 link:1",
                          "section 学历 section:0: item:0:0",
                          "section 工作 section:1: item:1:0 item:1:1",
                          "section 作品 section:2: item:2:0",
                          "section 开源 section:3: item:3:0",
                          "section 论文 section:4: item:4:0",
                          "section 论文二 section:5: item:5:0",
                      }));
}

// The flow on the shared state: reviewing changes nothing, the merge is one edit.
TEST_F(ImportMergeReview, OnTheStateAReviewChangesNothingAndTheMergeIsOneEdit) {
    AppState state(clock);
    std::vector<Json> changes;
    state.setFileX(openArchive(), std::string("林晓雯"));
    state.setObserver([&changes](const Json& change) { changes.push_back(change); });
    const Json before = state.snapshot();

    const Result<Json> review = reviewImportMerge(state, importedArchive());

    ASSERT_TRUE(review.ok());
    EXPECT_EQ(review.value(), importReviewJson(planImportMerge(openArchive(), importedArchive())));
    EXPECT_EQ(state.snapshot(), before);
    EXPECT_TRUE(changes.empty());

    ASSERT_TRUE(mergeReviewedImport(state, importedArchive(), {"item:0:0"}, clock).ok());

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(state.archiveDirty());
    EXPECT_EQ(state.fileXPath(), "林晓雯");
    EXPECT_EQ(state.fileX()["sections"][0]["items"],
              Json::parse(R"([{"school":"复旦","degree":"本科"},{"school":"交大","degree":"硕士",)"
                          R"("major":"CS","start":"2019.09","end":"2022.06"}])"));
    EXPECT_EQ(state.fileX()["profile"], before["fileX"]["profile"]);
}

TEST_F(ImportMergeReview, WithoutAnOpenArchiveThereIsNothingToMergeInto) {
    AppState state(clock);

    const Result<Json> review = reviewImportMerge(state, importedArchive());
    const Result<Json> merged = mergeReviewedImport(state, importedArchive(), {}, clock);

    ASSERT_FALSE(review.ok());
    EXPECT_EQ(review.error(), IMPORT_NO_ARCHIVE_MESSAGE);
    ASSERT_FALSE(merged.ok());
    EXPECT_EQ(merged.error(), IMPORT_NO_ARCHIVE_MESSAGE);
    EXPECT_TRUE(state.fileX().is_null());
}

}  // namespace
}  // namespace kestrova
