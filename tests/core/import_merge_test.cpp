// Merging an imported archive into the open one: the profile with its links,
// and the sections' matching rules.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "archive/file_x.hpp"
#include "import/merge.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// The instant every merge stamps as meta.updatedAt.
constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// ---------------------------------------------------------------------------------------
// mergeProfile

TEST(ImportMergeProfile, FillsBlankFieldsOnlyAndTakesImportedValuesAsTheyAre) {
    // Current fields that are set (name, city, wechat) stay. Blank current fields (gender " ",
    // phone "") take the imported value untrimmed, as " 女 " shows. Imported blanks, including the
    // ideographic space in email and " " in qq, add nothing. New keys (birthday) and non-string
    // values (age 30) are added.
    const Json current = Json::parse(
        R"({"name":"林晓雯","gender":" ","phone":"","city":"上海","links":[],"wechat":"lx"})");
    const Json imported =
        Json::parse(R"({"name":"Lin","gender":" 女 ","phone":"138","city":"","email":"\u3000",)"
                    R"("links":[],"birthday":"2000-01","wechat":"other","qq":" ","age":30})");

    EXPECT_EQ(mergeProfile(current, imported),
              Json::parse(R"({"name":"林晓雯","gender":" 女 ","phone":"138","city":"上海",)"
                          R"("links":[],"wechat":"lx","birthday":"2000-01","age":30})"));
}

// Each member is JSON text for a links array, parsed in the test body.
struct LinksCase {
    std::string name;
    const char* current;
    const char* imported;
    const char* expected;
};

// Prints only the case name in gtest output instead of the whole struct.
void PrintTo(const LinksCase& c, std::ostream* out) {
    *out << c.name;
}

class MergeProfileLinks : public ::testing::TestWithParam<LinksCase> {};

// A non-empty current name ensures the current profile is not entirely blank, so only the links
// are under test.
TEST_P(MergeProfileLinks, Merge) {
    const Json current{{"name", "A"}, {"links", Json::parse(GetParam().current)}};
    const Json imported{{"links", Json::parse(GetParam().imported)}};
    EXPECT_EQ(mergeProfile(current, imported)["links"], Json::parse(GetParam().expected));
}

// The expected arrays show the rules. Imported rows with both label and url empty are dropped. A
// pair is appended only if it differs in label and url from every current link, and extra members
// such as "pinned" are ignored in that comparison. Current empty rows go once something is
// appended, but stay when nothing is.
INSTANTIATE_TEST_SUITE_P(
    Import, MergeProfileLinks,
    ::testing::Values(
        LinksCase{"NoCurrentLinksTakesTheFilledImportedOnes", R"([{"label":"","url":""}])",
                  R"([{"label":"","url":""},{"label":"","url":"g.com"},{"label":"主页","url":""}])",
                  R"([{"label":"","url":"g.com"},{"label":"主页","url":""}])"},
        LinksCase{"BothAppendsNewPairsAndDropsEmptyRows",
                  R"([{"label":"主页","url":"a.com"},{"label":"","url":""}])",
                  R"([{"label":"主页","url":"a.com","pinned":true},{"label":"GitHub","url":"g"},)"
                  R"({"label":"主页","url":"b.com"},{"label":"GitHub","url":"g"}])",
                  // Pairs compare with the current links only: a pair repeated in the
                  // import comes twice.
                  R"([{"label":"主页","url":"a.com"},{"label":"GitHub","url":"g"},)"
                  R"({"label":"主页","url":"b.com"},{"label":"GitHub","url":"g"}])"},
        LinksCase{"NoTrimming", R"([{"label":"主页","url":"a.com"}])",
                  R"([{"label":" ","url":""},{"label":"主页","url":"a.com "}])",
                  R"([{"label":"主页","url":"a.com"},{"label":" ","url":""},)"
                  R"({"label":"主页","url":"a.com "}])"},
        LinksCase{"AllImportedEmptyLeavesTheLinksAsTheyWere",
                  R"([{"label":"主页","url":"a.com"},{"label":"","url":""}])",
                  R"([{"label":"","url":""},{}])",
                  R"([{"label":"主页","url":"a.com"},{"label":"","url":""}])"}),
    test::caseName);

// ---------------------------------------------------------------------------------------
// mergeImportedArchive

Json section(const char* type, const char* title, const char* items, const char* id = "") {
    // With the default empty id, the merge must supply a new id if it appends the section.
    Json out{{"id", id}, {"type", type}, {"title", title}, {"items", Json::parse(items)}};
    return out;
}

// Blank name and links, with createdAt fixed at 2020, so any change to meta or profile comes from
// the merge.
Json archiveWith(Json sections) {
    return Json{{"schemaVersion", "1.0"},
                {"meta", {{"createdAt", "2020-01-01T00:00:00.000Z"}}},
                {"profile", {{"name", ""}, {"links", Json::array()}}},
                {"sections", std::move(sections)},
                {"customSectionTypes", Json::array()}};
}

class ImportMergeArchive : public ::testing::Test {
protected:
    test::FixedClock clock{kNow};
};

// The blank archive has six sections, and the one appended publication section makes seven.
// Education drops the imported empty item and replaces the blank's single empty item with 复旦 and
// 交大. Skill keeps its default 综合 item and appends after it. An experience section with only " "
// leaves the default untouched.
TEST_F(ImportMergeArchive, IntoABlankArchiveReplacesTheEmptyDefaultItemsButNotTheSkillOne) {
    const test::FixedClock created("2026-01-01T00:00:00.000Z");
    const Json blank = createBlankArchive(created);
    const Json imported = archiveWith(Json::array({
        section("education", "学历", R"([{"school":""},{"school":"复旦"},{"school":"交大"}])",
                "i1"),
        section("skill", "技能", R"([{"category":"语言","items":"C++"}])", "i2"),
        section("summary", "总结", R"([{"content":"十年经验"}])", "i3"),
        section("experience", "工作", R"([{"company":" "}])", "i4"),
        section("publication", "论文", R"([{"title":"P"},{"title":""}])", "i5"),
    }));

    const Json merged = mergeImportedArchive(blank, imported, clock);

    const Json& sections = merged["sections"];
    ASSERT_EQ(sections.size(), 7u);
    // Matched by kind, whatever the title; ids and titles of the open archive stay.
    EXPECT_EQ(sections[0]["id"], blank["sections"][0]["id"]);
    EXPECT_EQ(sections[0]["title"], "个人总结");
    EXPECT_EQ(sections[0]["items"], Json::parse(R"([{"content":"十年经验"}])"));
    EXPECT_EQ(sections[1]["items"], Json::parse(R"([{"school":"复旦"},{"school":"交大"}])"));
    // Only empty imported items: the default item stays.
    EXPECT_EQ(sections[2]["items"], blank["sections"][2]["items"]);
    EXPECT_EQ(sections[3]["items"], blank["sections"][3]["items"]);
    EXPECT_EQ(sections[4]["items"], Json::parse(R"([{"category":"综合","items":"","level":""},)"
                                                R"({"category":"语言","items":"C++"}])"));
    EXPECT_EQ(sections[5], blank["sections"][5]);
    // A kind the archive lacks comes at the end, whole, under a new id.
    EXPECT_TRUE(test::isUuidV4(sections[6]["id"])) << sections[6]["id"];
    EXPECT_NE(sections[6]["id"], "i5");
    Json appended = sections[6];
    appended["id"] = "i5";
    // Apart from its new id, the appended section matches the import exactly, so its empty
    // {"title":""} item is kept because it was appended whole.
    EXPECT_EQ(appended, imported["sections"][4]);
    // Everything else from the open archive, stamped now.
    EXPECT_EQ(merged["meta"]["createdAt"], "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(merged["meta"]["updatedAt"], kNow);
}

TEST_F(ImportMergeArchive, TheSameImportTwiceAppendsItsItemsTwiceAndItsLinksOnce) {
    Json current = archiveWith(Json::array({section("project", "项目", R"([{"name":"A"}])", "p")}));
    current["profile"]["links"] = Json::parse(R"([{"label":"主页","url":"a.com"}])");
    Json imported = archiveWith(Json::array({section("project", "项目", R"([{"name":"B"}])")}));
    imported["profile"]["links"] = Json::parse(R"([{"label":"GitHub","url":"g"}])");

    // The second merge starts from the first one's result, so GitHub is then a current link and is
    // not added again, while project items have no such duplicate check.
    const Json once = mergeImportedArchive(current, imported, clock);
    const Json twice = mergeImportedArchive(once, imported, clock);

    EXPECT_EQ(twice["sections"][0]["items"],
              Json::parse(R"([{"name":"A"},{"name":"B"},{"name":"B"}])"));
    EXPECT_EQ(twice["profile"]["links"],
              Json::parse(R"([{"label":"主页","url":"a.com"},{"label":"GitHub","url":"g"}])"));
}

// The four imported sections give three results. 作品 joins c1, keeping c1's empty item and dropping
// the imported " ". 其他 appends X after c2's empty item. " 作品" differs by its leading space, so it
// is appended as a new section with a new id and keeps its empty item. The last " 作品" joins that
// new section.
TEST_F(ImportMergeArchive, CustomSectionsJoinOnlyASectionOfExactlyTheSameTitle) {
    const Json current = archiveWith(Json::array({
        section("custom", "作品", R"([{"leftBold":""},{"leftBold":"A"}])", "c1"),
        section("custom", "其他", R"([{"leftBold":""}])", "c2"),
    }));
    const Json imported = archiveWith(Json::array({
        section("custom", "作品", R"([{"leftBold":"B"},{"leftBold":" "}])"),
        section("custom", "其他", R"([{"leftBold":"X"}])"),
        section("custom", " 作品", R"([{"leftBold":""},{"leftBold":"C"}])", "k"),
        // Joins the section the step before appended.
        section("custom", " 作品", R"([{"leftBold":"D"}])"),
    }));

    const Json sections = mergeImportedArchive(current, imported, clock)["sections"];

    ASSERT_EQ(sections.size(), 3u);
    // An empty item already there stays; custom sections never swap their one empty item.
    EXPECT_EQ(sections[0]["items"],
              Json::parse(R"([{"leftBold":""},{"leftBold":"A"},{"leftBold":"B"}])"));
    EXPECT_EQ(sections[1]["items"], Json::parse(R"([{"leftBold":""},{"leftBold":"X"}])"));
    EXPECT_EQ(sections[2]["title"], " 作品");
    EXPECT_TRUE(test::isUuidV4(sections[2]["id"]));
    EXPECT_EQ(sections[2]["items"],
              Json::parse(R"([{"leftBold":""},{"leftBold":"C"},{"leftBold":"D"}])"));
}

// Four sections result. The imported award joins a1, the first award, and leaves a2 untouched,
// with its empty item dropped. The two empty language items are not treated as a default, so 英语 is
// appended. The first publication is appended, and the second joins it without its empty title,
// giving [P1, P2].
TEST_F(ImportMergeArchive, OtherKindsJoinTheFirstSectionOfTheirKind) {
    const Json current = archiveWith(Json::array({
        section("award", "奖项", R"([{"name":"一等奖"}])", "a1"),
        section("award", "奖项二", R"([{"name":""}])", "a2"),
        section("language", "语言", R"([{"language":""},{"language":""}])", "l"),
    }));
    const Json imported = archiveWith(Json::array({
        section("award", "荣誉", R"([{"name":"二等奖"},{"name":""}])"),
        section("language", "语言", R"([{"language":"英语"}])"),
        section("publication", "论文", R"([{"title":"P1"}])"),
        section("publication", "论文2", R"([{"title":""},{"title":"P2"}])"),
    }));

    const Json sections = mergeImportedArchive(current, imported, clock)["sections"];

    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0]["items"], Json::parse(R"([{"name":"一等奖"},{"name":"二等奖"}])"));
    EXPECT_EQ(sections[1]["items"], Json::parse(R"([{"name":""}])"));
    // Two empty items are not the one default item: the imported ones are appended.
    EXPECT_EQ(sections[2]["items"],
              Json::parse(R"([{"language":""},{"language":""},{"language":"英语"}])"));
    EXPECT_EQ(sections[3]["items"], Json::parse(R"([{"title":"P1"},{"title":"P2"}])"));
}

// The expected result is the current archive with three changes: the t2 type entries appended, the
// blank city filled and updatedAt stamped. schemaVersion 2.0, "other", the t1 label "b" and the
// name "Lin" are all ignored, and both t2 entries come because types are checked against the
// current list only.
TEST_F(ImportMergeArchive, KeepsTheOpenArchivesMembersAndAddsOnlyNewCustomSectionTypes) {
    Json current = archiveWith(Json::array());
    current["customSectionTypes"] = Json::parse(R"([{"typeId":"t1","label":"a"}])");
    current["extra"] = "mine";
    current["profile"]["name"] = "林";
    Json imported = archiveWith(Json::array());
    imported["schemaVersion"] = "2.0";
    imported["customSectionTypes"] =
        Json::parse(R"([{"typeId":"t1","label":"b"},{"typeId":"t2"},{"typeId":"t2","x":1}])");
    imported["other"] = "theirs";
    imported["profile"]["name"] = "Lin";
    imported["profile"]["city"] = "上海";

    const Json merged = mergeImportedArchive(current, imported, clock);

    Json expected = current;
    expected["customSectionTypes"] =
        Json::parse(R"([{"typeId":"t1","label":"a"},{"typeId":"t2"},{"typeId":"t2","x":1}])");
    expected["profile"]["city"] = "上海";
    expected["meta"]["updatedAt"] = kNow;
    EXPECT_EQ(merged, expected);
}

}  // namespace
}  // namespace kestrova
