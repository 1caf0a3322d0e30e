/*
 * Covers the edits the page applies to a loaded archive through applyArchiveEdit and the direct
 * helpers it stands on, such as addArchiveSection, moveArchiveSection and sectionTitleEdit. Each
 * edit is a JSON object naming a kind and its arguments. A successful edit returns a new archive
 * with meta.updatedAt stamped from the clock, leaves the archive passed in unchanged, and changes
 * nothing outside its own part. Refusals come back as failed results with a message shown to the
 * user, matched by failsWith. The fixture archive carries unknown members, highlights held as one
 * text and a section without items, to show that these survive other edits as they are.
 */
#include "archive/archive_edits.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/file_x.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using test::failsWith;

constexpr const char* kNow = "2026-07-21T08:30:15.123Z";
// This is kNow in milliseconds since the Unix epoch: 20655 days to 2026-07-21 give 1784592000
// seconds, plus 30615 for 08:30:15, then the .123. Custom section type ids are built from it.
constexpr const char* kNowMilliseconds = "1784622615123";

// A loaded archive with members unknown at every level, an item whose highlights are one
// text, and a section without items.
constexpr std::string_view kArchive = R"json({"schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
    "locale": "zh-CN", "editor": "x"},
  "profile": {"name": "林晓雯", "gender": "", "birthday": "", "phone": "", "email": "",
    "city": "", "politicalStatus": "", "links": [], "nickname": "小林"},
  "sections": [
    {"id": "sum", "type": "summary", "title": "个人总结", "items": [{"content": "总结"}],
      "pinned": true},
    {"id": "edu", "type": "education", "title": "教育经历",
      "items": [{"school": "复旦", "highlights": ["a"], "gpa": 3.9},
                {"school": "交大", "highlights": "第一行\n第二行"}]},
    {"id": "work", "type": "experience", "title": "工作经历"},
    {"id": "cus", "type": "custom", "title": "作品", "customTypeId": "custom_1",
      "items": [{"leftBold": "x", "bullets": []}]}],
  "customSectionTypes": [{"typeId": "custom_1", "label": "作品"}],
  "extra": {"keep": [1, 2]}})json";

Json parse(std::string_view text) {
    return parseJson(text).value();
}

class ArchiveEditsTest : public ::testing::Test {
protected:
    test::FixedClock clock{kNow};
    const Json archive = parse(kArchive);

    // Every fixture edit runs against the same unchanged archive, so tests can compare results
    // with it directly.
    Result<Json> apply(const Json& edit) const { return applyArchiveEdit(archive, edit, clock); }

    // A failure records the error and the edit and returns null, so the test goes on and reports
    // its other checks.
    Json applied(const Json& edit) const {
        Result<Json> result = apply(edit);
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error()) << " for " << edit;
        return result.ok() ? result.value() : Json();
    }

    // Expects every section to carry a text id.
    static std::vector<std::string> sectionIds(const Json& value) {
        std::vector<std::string> ids;
        for (const Json& section : value["sections"]) {
            ids.push_back(section["id"].get<std::string>());
        }
        return ids;
    }
};

// Every edit changes only its own part: putting the original part back (and the old time
// stamp) gives the archive as it was, member order included. The archive passed in stays
// as it was.
struct EditCase {
    std::string name;
    std::string edit;
    // This is a JSON pointer to the one part the edit may change.
    std::string changedPart;  // JSON pointer to the one part the edit may change
};

class EditChangesOnlyItsPart : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditChangesOnlyItsPart, AndStampsTheTime) {
    test::FixedClock clock{kNow};
    const Json archive = parse(kArchive);
    const Json::json_pointer part(GetParam().changedPart);

    const Result<Json> result = applyArchiveEdit(archive, parse(GetParam().edit), clock);

    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(archive, parse(kArchive));
    Json restored = result.value();
    EXPECT_EQ(restored["meta"]["updatedAt"], kNow);
    // The part must really differ, so an edit that silently did nothing cannot pass.
    EXPECT_NE(restored[part], archive[part]);
    restored[part] = archive[part];
    restored["meta"]["updatedAt"] = archive["meta"]["updatedAt"];
    EXPECT_EQ(serializeJson(restored), serializeJson(archive));
}

// AddItemToASectionWithoutItems changes the whole section because an items member is added to it.
// ItemList turns the highlights text of the second education item into a list.
INSTANTIATE_TEST_SUITE_P(
    Table, EditChangesOnlyItsPart,
    ::testing::Values(
        EditCase{"ProfileField", R"({"kind":"profileField","field":"city","value":"上海"})",
                 "/profile/city"},
        EditCase{"Links", R"({"kind":"links","links":[{"label":"","url":""}]})", "/profile/links"},
        EditCase{"SectionTitle", R"({"kind":"sectionTitle","sectionId":"edu","title":"学历"})",
                 "/sections/1/title"},
        EditCase{"AddSection", R"({"kind":"addSection","sectionType":"award"})", "/sections"},
        EditCase{"MoveSection", R"({"kind":"moveSection","from":0,"to":3})", "/sections"},
        EditCase{"DeleteSection", R"({"kind":"deleteSection","sectionId":"work"})", "/sections"},
        EditCase{"AddItem", R"({"kind":"addItem","sectionId":"sum"})", "/sections/0/items"},
        EditCase{"AddItemToASectionWithoutItems", R"({"kind":"addItem","sectionId":"work"})",
                 "/sections/2"},
        EditCase{"MoveItem", R"({"kind":"moveItem","sectionId":"edu","from":1,"to":0})",
                 "/sections/1/items"},
        EditCase{"DeleteItem", R"({"kind":"deleteItem","sectionId":"edu","index":0})",
                 "/sections/1/items"},
        EditCase{"ItemField",
                 R"({"kind":"itemField","sectionId":"edu","index":0,"field":"school","value":"x"})",
                 "/sections/1/items/0/school"},
        EditCase{"ItemList",
                 R"({"kind":"itemList","sectionId":"edu","index":1,"field":"highlights",
                     "text":"b","final":true})",
                 "/sections/1/items/1/highlights"}),
    test::caseName);

// Profile values keep their spaces. "nickname" exists in the fixture's profile but is not an
// editable field, so it is refused as an invalid edit.
TEST_F(ArchiveEditsTest, ProfileFieldsAreStoredExactlyAsTyped) {
    const Json edited =
        applied(parse(R"({"kind":"profileField","field":"name","value":"  张 三 "})"));
    EXPECT_EQ(edited["profile"]["name"], "  张 三 ");
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"profileField","field":"nickname","value":"x"})")),
                          "无效的编辑"));
}

// The links list replaces the stored one whole, members unknown to the page such as "pinned"
// included.
TEST_F(ArchiveEditsTest, TheLinkRowsAreWrittenBackWhole) {
    // An archive without links gains the one row shown on the page as soon as it is edited.
    const Json links = parse(R"([{"label":"主页","url":"lin.example.com","pinned":true},
                                 {"label":"","url":""}])");
    EXPECT_EQ(applied(Json{{"kind", "links"}, {"links", links}})["profile"]["links"], links);
    // A list holding anything other than objects is refused, and so is a links value that is not a
    // list.
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"links","links":["主页"]})")), "无效的编辑"));
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"links","links":{}})")), "无效的编辑"));
}

struct TitleCase {
    std::string name;
    std::string sectionId;
    std::string title;
    std::string refusal;  // "" when the title is accepted
};

class SectionTitleRule : public ::testing::TestWithParam<TitleCase> {};

// A second education section is appended after "cus", so the archive holds the same kind twice.
TEST_P(SectionTitleRule, IsCheckedBeforeTheTitleChanges) {
    test::FixedClock clock{kNow};
    // The second education section is possible in a file, never by the page's edits.
    Json archive = parse(kArchive);
    archive["sections"].push_back(parse(R"({"id":"edu2","type":"education","title":"进修"})"));
    const TitleCase& c = GetParam();

    const Result<Json> result = applyArchiveEdit(
        archive, Json{{"kind", "sectionTitle"}, {"sectionId", c.sectionId}, {"title", c.title}},
        clock);

    if (c.refusal.empty()) {
        ASSERT_TRUE(result.ok()) << result.error();
        // Accepted cases edit either "sum" at position 0 or "cus" at position 3.
        const std::size_t position = c.sectionId == "cus" ? 3 : 0;
        EXPECT_EQ(result.value()["sections"][position]["title"], c.title);  // untrimmed
    } else {
        EXPECT_TRUE(failsWith(result, c.refusal));
    }
}

// Titles are trimmed only for comparison. A section's own title is no clash, custom sections may
// share the custom type, and with two education sections any title edit on either is refused by
// the kind rule, even an unchanged title.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionTitleRule,
    ::testing::Values(TitleCase{"NewTitleKeptAsTyped", "sum", " 自我评价 ", ""},
                      TitleCase{"ItsOwnTitle", "sum", "个人总结", ""},
                      TitleCase{"CustomSectionsMayShareAType", "cus", "作品集", ""},
                      TitleCase{"LastCharacterDeleted", "sum", "", "板块标题不能为空"},
                      TitleCase{"OnlySpaces", "sum", " \u3000 ", "板块标题不能为空"},
                      TitleCase{"AnotherSectionsTitleAfterTrimming", "sum", " 工作经历 ",
                                "标题「工作经历」已存在"},
                      TitleCase{"KindTwiceInTheFile", "edu", "学历", "类型「教育经历」已存在"},
                      TitleCase{"KindTwiceInTheFileEvenUnchanged", "edu2", "进修",
                                "类型「教育经历」已存在"},
                      TitleCase{"UnknownSection", "gone", "标题", "板块不存在"}),
    test::caseName);

// The generated id is checked for length, then removed so the rest can be compared as fixed text.
// That text shows member order and the blank certificate item.
TEST_F(ArchiveEditsTest, AddingASectionAppendsTheKindWithOneBlankItem) {
    const Json edited = applied(parse(R"({"kind":"addSection","sectionType":"certificate"})"));
    ASSERT_EQ(edited["sections"].size(), 5U);
    Json added = edited["sections"][4];
    EXPECT_EQ(added["id"].get<std::string>().size(), 36U);
    added.erase("id");
    EXPECT_EQ(
        serializeJson(added, 0),
        R"({"type":"certificate","title":"证书资质","items":[{"name":"","issuer":"","date":""}]})");
}

// The number in the title is the count of custom sections plus one. One custom section is present,
// so this one gets 2, and the next gets 3.
TEST_F(ArchiveEditsTest, CustomSectionsAreNumberedByCountAndGetATypeIdFromTheClock) {
    Json edited = applied(parse(R"({"kind":"addSection","sectionType":"custom"})"));
    Json added = edited["sections"][4];
    EXPECT_EQ(added["title"], "自定义 2");  // one custom section ("作品") is present
    EXPECT_EQ(added["customTypeId"], std::string("custom_") + kNowMilliseconds);
    EXPECT_EQ(added["items"],
              parse(R"([{"leftBold":"","rightPlain":"","leftPlain":"","bullets":[]}])"));
    // Adding a custom section does not extend customSectionTypes.
    EXPECT_EQ(edited["customSectionTypes"], archive["customSectionTypes"]);

    // Same fixed clock, yet the second section's id must differ from the first one's.
    edited = addArchiveSection(edited, "custom", clock).value();
    EXPECT_EQ(edited["sections"][5]["title"], "自定义 3");
    EXPECT_NE(edited["sections"][5]["id"], edited["sections"][4]["id"]);
}

TEST_F(ArchiveEditsTest, AddingASectionIsRefusedByTheTitleRule) {
    // The title is checked before the kind: the present education section carries the
    // kind's title, so that is what is reported first.
    EXPECT_TRUE(
        failsWith(addArchiveSection(archive, "education", clock), "标题「教育经历」已存在"));
    Json retitled = archive;
    retitled["sections"][1]["title"] = "学历";
    EXPECT_TRUE(
        failsWith(addArchiveSection(retitled, "education", clock), "类型「教育经历」已存在"));
    // The computed custom title is taken: refused until a title changes.
    Json taken = archive;
    taken["sections"][3]["title"] = "自定义 2";
    EXPECT_TRUE(failsWith(addArchiveSection(taken, "custom", clock), "标题「自定义 2」已存在"));
    // A built-in kind whose default title another section carries.
    Json titled = archive;
    titled["sections"][3]["title"] = "获奖荣誉";
    EXPECT_TRUE(failsWith(addArchiveSection(titled, "award", clock), "标题「获奖荣誉」已存在"));
    // A kind outside the known table is refused as an invalid edit rather than a title clash.
    EXPECT_TRUE(failsWith(addArchiveSection(archive, "timeline", clock), "无效的编辑"));
}

struct MoveCase {
    std::string name;
    std::int64_t from;
    std::int64_t to;
    std::vector<std::string> order;  // empty: nothing happens
};

class MoveRule : public ::testing::TestWithParam<MoveCase> {};

// A move takes the entry out at "from" and inserts it at "to" in the shortened list. Example: 0→2
// on [sum, edu, work, cus] leaves [edu, work, cus], and inserting at 2 gives [edu, work, sum,
// cus]. Equal positions, or any position outside 0..3, return the archive untouched.
TEST_P(MoveRule, TakesOutAndInsertsOrDoesNothing) {
    test::FixedClock clock{kNow};
    const Json archive = parse(kArchive);
    const MoveCase& c = GetParam();

    // A move that does nothing still succeeds, so value() is read in every case.
    const Json moved = moveArchiveSection(archive, c.from, c.to, clock).value();

    if (c.order.empty()) {
        EXPECT_EQ(moved, archive);  // not even stamped
        return;
    }
    std::vector<std::string> ids;
    for (const Json& section : moved["sections"]) {
        ids.push_back(section["id"].get<std::string>());
    }
    EXPECT_EQ(ids, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveRule,
    ::testing::Values(MoveCase{"Down", 0, 2, {"edu", "work", "sum", "cus"}},
                      MoveCase{"ToTheEnd", 1, 3, {"sum", "work", "cus", "edu"}},
                      MoveCase{"Up", 3, 0, {"cus", "sum", "edu", "work"}},
                      MoveCase{"SamePosition", 1, 1, {}}, MoveCase{"TargetPastTheEnd", 0, 4, {}},
                      MoveCase{"TargetNegative", 2, -1, {}}, MoveCase{"SourceOutside", 4, 0, {}}),
    test::caseName);

TEST_F(ArchiveEditsTest, ItemsMoveByTheSameRule) {
    const Json moved = applied(parse(R"({"kind":"moveItem","sectionId":"edu","from":0,"to":1})"));
    EXPECT_EQ(moved["sections"][1]["items"][0]["school"], "交大");
    EXPECT_EQ(moved["sections"][1]["items"][1]["school"], "复旦");
    // "to" is 2 in a two-item section, which is past the end, so nothing changes.
    EXPECT_EQ(applied(parse(R"({"kind":"moveItem","sectionId":"edu","from":0,"to":2})")), archive);
    // A section without items has no positions: nothing happens, nothing is added.
    EXPECT_EQ(applied(parse(R"({"kind":"moveItem","sectionId":"work","from":0,"to":0})")), archive);
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"moveItem","sectionId":"x","from":0,"to":1})")),
                          "板块不存在"));
}

// Deleting a section keeps the order of the rest.
TEST_F(ArchiveEditsTest, DeletingSectionsAndItems) {
    EXPECT_EQ(sectionIds(applied(parse(R"({"kind":"deleteSection","sectionId":"edu"})"))),
              (std::vector<std::string>{"sum", "work", "cus"}));
    // The only item goes too, leaving an empty section.
    const Json emptied = applied(parse(R"({"kind":"deleteItem","sectionId":"sum","index":0})"));
    EXPECT_EQ(emptied["sections"][0]["items"], Json::array());
    // Index 1 is past the only item, and a section without items has no index 0. Both report a
    // missing item.
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"deleteItem","sectionId":"sum","index":1})")),
                          "条目不存在"));
    EXPECT_TRUE(failsWith(apply(parse(R"({"kind":"deleteItem","sectionId":"work","index":0})")),
                          "条目不存在"));
    EXPECT_TRUE(
        failsWith(apply(parse(R"({"kind":"deleteSection","sectionId":"gone"})")), "板块不存在"));
}

// The appended item is the blank item of the section's kind. Existing items stay as they are.
TEST_F(ArchiveEditsTest, AddingAnItemAppendsTheBlankItemOfTheSectionsKind) {
    const Json added = applied(parse(R"({"kind":"addItem","sectionId":"sum"})"));
    EXPECT_EQ(added["sections"][0]["items"], parse(R"([{"content":"总结"},{"content":""}])"));
    // A section without items gets a list, added after its other members.
    const Json work = applied(parse(R"({"kind":"addItem","sectionId":"work"})"))["sections"][2];
    EXPECT_EQ(
        serializeJson(work, 0),
        R"({"id":"work","type":"experience","title":"工作经历","items":[)"
        R"({"company":"","title":"","start":"","end":"","location":"","note":"","highlights":[]}]})");
    // A kind outside the table adds an empty item.
    Json odd = archive;
    odd["sections"][2]["type"] = "timeline";
    // "timeline" has no blank item, so an empty object is appended.
    EXPECT_EQ(addSectionItem(odd, "work", clock).value()["sections"][2]["items"], parse(R"([{}])"));
}

// The field is replaced in place, so member order and the unknown "gpa" are kept.
TEST_F(ArchiveEditsTest, ItemFieldsAreStoredAsTypedInPlace) {
    const Json edited = applied(parse(
        R"({"kind":"itemField","sectionId":"edu","index":0,"field":"school","value":" 复旦大学 "})"));
    EXPECT_EQ(serializeJson(edited["sections"][1]["items"][0], 0),
              R"({"school":" 复旦大学 ","highlights":["a"],"gpa":3.9})");
    // An item that is no object in the file becomes one.
    Json odd = archive;
    odd["sections"][0]["items"][0] = "总结";
    // itemFieldEdit returns the changed item under "item". A text item becomes an object holding
    // only the edited field.
    EXPECT_EQ(itemFieldEdit(odd, "sum", 0, "content", "新", clock).value()["item"],
              parse(R"({"content":"新"})"));
    // A negative index is a missing item, not an invalid edit.
    EXPECT_TRUE(failsWith(
        apply(parse(
            R"({"kind":"itemField","sectionId":"sum","index":-1,"field":"content","value":""})")),
        "条目不存在"));
}

struct ListFieldCase {
    std::string name;
    std::string text;
    std::string typing;   // the entries while typing, as JSON
    std::string leaving;  // the entries when the field is left, as JSON
};

class ListFieldText : public ::testing::TestWithParam<ListFieldCase> {};

// While typing, lines are split on LF or CRLF and lose trailing white space only, and empty lines
// stay. When the field is left, lines are fully trimmed and empty ones dropped. Ideographic and
// no-break spaces count as white space, and a tab alone leaves an empty line.
TEST_P(ListFieldText, IsSplitIntoEntries) {
    const ListFieldCase& c = GetParam();
    EXPECT_EQ(listFieldEntries(c.text, false), parse(c.typing));
    EXPECT_EQ(listFieldEntries(c.text, true), parse(c.leaving));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListFieldText,
    ::testing::Values(
        // Trailing spaces, an empty line (where the cursor may stand) and an indented line.
        ListFieldCase{"TrailingSpacesAndAnEmptyLine", "a  \n\n c", R"(["a", "", " c"])",
                      R"(["a", "c"])"},
        ListFieldCase{"NewLineJustTyped", "要点一\n", R"(["要点一", ""])", R"(["要点一"])"},
        ListFieldCase{"EmptyField", "", R"([""])", "[]"},
        ListFieldCase{"WindowsLineEnds", "a\r\nb\r\n", R"(["a", "b", ""])", R"(["a", "b"])"},
        ListFieldCase{"UnicodeSpaces", "\u3000全角\u3000\u00a0\n\t", R"(["\u3000全角", ""])",
                      R"(["全角"])"}),
    test::caseName);

// The education item at index 1 holds its highlights as one text.
TEST_F(ArchiveEditsTest, AListFieldHeldAsTextIsReplacedByTheTypedEntries) {
    // Other edits keep the text as the file had it.
    const Json other = applied(parse(
        R"({"kind":"itemField","sectionId":"edu","index":1,"field":"school","value":"上交"})"));
    EXPECT_EQ(other["sections"][1]["items"][1]["highlights"], "第一行\n第二行");

    // With final false, the leading space of " 第二行" and the empty line stay, and the trailing
    // spaces go.
    const Json typed = applied(parse(R"({"kind":"itemList","sectionId":"edu","index":1,
        "field":"highlights","text":"第一行  \n\n 第二行","final":false})"));
    EXPECT_EQ(typed["sections"][1]["items"][1]["highlights"],
              parse(R"(["第一行", "", " 第二行"])"));
    const Json left = applied(parse(R"({"kind":"itemList","sectionId":"edu","index":1,
        "field":"highlights","text":"第一行  \n\n 第二行","final":true})"));
    EXPECT_EQ(left["sections"][1]["items"][1]["highlights"], parse(R"(["第一行", "第二行"])"));
}

// The edits lack a kind or name an unknown one, lack a value or give it the wrong type, give
// positions as text or fractions, lack a section id, give "final" as text, or are not objects at
// all.
TEST_F(ArchiveEditsTest, MalformedEditsAreRefused) {
    const std::string edits[] = {
        R"({"kind":"rename"})",
        R"({"field":"name","value":"x"})",
        R"({"kind":"profileField","field":"name"})",
        R"({"kind":"profileField","field":"name","value":1})",
        R"({"kind":"moveSection","from":"0","to":1})",
        R"({"kind":"moveSection","from":0.5,"to":1})",
        R"({"kind":"deleteSection"})",
        R"({"kind":"itemList","sectionId":"edu","index":0,"field":"highlights","text":"a","final":"true"})",
        R"("profileField")",
        R"(null)",
    };
    for (const std::string& edit : edits) {
        EXPECT_TRUE(failsWith(apply(parse(edit)), "无效的编辑")) << edit;
    }
    // A null archive is refused with its own message before the edit is read.
    EXPECT_TRUE(failsWith(
        applyArchiveEdit(nullptr, parse(R"({"kind":"addItem","sectionId":"sum"})"), clock),
        "没有打开的档案"));
}

// The direct helpers take the section id as JSON, so a number id matches too.
TEST_F(ArchiveEditsTest, SectionsAreFoundByIdsThatAreNoTexts) {
    // A file may carry numbers as ids; such a section is still retitled against the others.
    Json numbered = archive;
    numbered["sections"][0]["id"] = 7;
    EXPECT_EQ(addSectionItem(numbered, 7, clock).value()["sections"][0]["items"].size(), 2U);
    const Result<Json> retitled = sectionTitleEdit(numbered, 7, "总结", clock);
    ASSERT_TRUE(retitled.ok()) << retitled.error();
    // sectionTitleEdit returns only the changed part: its name, the id as given (a number), the
    // title, and the stamped meta with its unknown "editor" kept.
    EXPECT_EQ(retitled.value(), parse(R"({"part":"sectionTitle","sectionId":7,"title":"总结",
        "meta":{"createdAt":"2026-01-01T00:00:00.000Z","updatedAt":"2026-07-21T08:30:15.123Z",
                "locale":"zh-CN","editor":"x"}})"));
    // "作品" is the custom section's title, so the numbered section cannot take it.
    EXPECT_TRUE(failsWith(sectionTitleEdit(numbered, 7, "作品", clock), "标题「作品」已存在"));
}

}  // namespace
}  // namespace kestrova
