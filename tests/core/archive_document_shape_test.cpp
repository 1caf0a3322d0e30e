// Documents the core hands the page are render-safe, whichever way they came in: malformed
// archives and resumes through every way in, and the repairs themselves.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "agent/resume_tools.hpp"
#include "app/app_core.hpp"
#include "app/app_state_agent.hpp"
#include "app/archive_flows.hpp"
#include "archive/document_shape.hpp"
#include "archive/file_x.hpp"
#include "archive_library_fixture.hpp"
#include "import/import_flow.hpp"
#include "resume/diagnostics.hpp"
#include "resume/resume_shape.hpp"
#include "support/case_name.hpp"
#include "support/fake_host_services.hpp"
#include "support/fixed_clock.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Every clock and host in this file reports this time, so meta stamps in built resumes are known
// in advance.
constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// --- What the page relies on ----------------------------------------------------------------

using Problems = std::vector<std::string>;

// For each member of the blank form that the record also has, a text in the form requires text in
// the record, and a list requires a list of texts. Record members the form lacks, members the
// record lacks, and form members of other kinds go unchecked. Example: form {"highlights":[]} and
// record {"highlights":"x"} report "item.highlights is no list".
void checkTextMembers(const Json& record, const Json& form, const std::string& where,
                      Problems& problems) {
    for (const auto& [key, blank] : form.items()) {
        const auto member = record.find(key);
        if (member == record.end()) {
            continue;
        }
        if (blank.is_string() && !member->is_string()) {
            problems.push_back(where + "." + key + " is no text");
        }
        if (blank.is_array()) {
            if (!member->is_array()) {
                problems.push_back(where + "." + key + " is no list");
                // A member that is not a list has no entries to check, so that member stops here.
                continue;
            }
            for (const Json& entry : *member) {
                if (!entry.is_string()) {
                    problems.push_back(where + "." + key + " holds no text");
                }
            }
        }
    }
}

// The profile is checked against the blank profile, minus links. Links are a list of objects,
// which the form check cannot express, so each link is checked below against a label/url form.
void checkProfile(const Json& profile, Problems& problems) {
    if (!profile.is_object()) {
        problems.push_back("profile is no object");
        return;
    }
    Json form = createBlankProfile();
    form.erase("links");
    checkTextMembers(profile, form, "profile", problems);
    // A missing links member counts as an empty list.
    for (const Json& link : profile.value("links", Json::array())) {
        if (!link.is_object()) {
            problems.push_back("a link is no object");
            continue;
        }
        checkTextMembers(link, Json{{"label", ""}, {"url", ""}}, "link", problems);
    }
}

// Ids must be non-empty texts and unique across all sections. Type and title must be text, and
// items a list of objects whose members match the blank item of the section's kind.
void checkSections(const Json& sections, Problems& problems) {
    if (!sections.is_array()) {
        problems.push_back("sections is no list");
        return;
    }
    std::set<std::string> ids;
    for (const Json& section : sections) {
        if (!section.is_object()) {
            problems.push_back("a section is no object");
            continue;
        }
        // A missing id reads as null, so missing, empty and non-text ids all report the same
        // problem.
        const Json id = section.value("id", Json());
        if (!id.is_string() || id.get<std::string>().empty()) {
            problems.push_back("a section has no id");
        } else if (!ids.insert(id.get<std::string>()).second) {
            problems.push_back("id " + id.get<std::string>() + " is repeated");
        }
        const Json type = section.value("type", Json());
        if (!type.is_string() || !section.value("title", Json()).is_string()) {
            problems.push_back("a section's type or title is no text");
            // Without a text type the item form cannot be chosen, so this section's items are not
            // checked.
            continue;
        }
        const Json items = section.value("items", Json());
        if (!items.is_array()) {
            problems.push_back("items of " + id.dump() + " is no list");
            continue;
        }
        const std::string kind = type.get<std::string>();
        // A kind for which sectionTitleFor gives nothing, such as "unknown-kind", is checked
        // against the custom item's form.
        const Json form = createBlankItem(sectionTitleFor(kind) ? kind : "custom");
        for (const Json& item : items) {
            if (!item.is_object()) {
                problems.push_back("an item of " + id.dump() + " is no object");
            } else {
                checkTextMembers(item, form, "item", problems);
            }
        }
    }
}

// Collects every shape problem of an archive. An empty result means the archive has the shape the
// page relies on.
Problems archiveProblems(const Json& archive) {
    Problems problems;
    if (!archive.is_object()) {
        problems.push_back("the archive is no object");
        return problems;
    }
    checkProfile(archive.value("profile", Json()), problems);
    checkSections(archive.value("sections", Json()), problems);
    return problems;
}

// A resume is held to more than its content. Each section object needs a boolean "visible", the
// layout a text templateId and a sectionOrder list of texts, and theme and meta must be objects.
// avatarDataUrl may be absent or null, but otherwise must be text.
Problems resumeProblems(const Json& resume) {
    Problems problems;
    if (!resume.is_object() || !resume.value("content", Json()).is_object()) {
        problems.push_back("the resume or its content is no object");
        return problems;
    }
    checkProfile(resume["content"].value("profile", Json()), problems);
    checkSections(resume["content"].value("sections", Json()), problems);
    // Sections that are not objects were already reported by checkSections, so only objects are
    // checked for "visible".
    for (const Json& section : resume["content"].value("sections", Json::array())) {
        if (section.is_object() && !section.value("visible", Json()).is_boolean()) {
            problems.push_back("a section's visible is no boolean");
        }
    }
    const Json layout = resume.value("layout", Json());
    if (!layout.is_object() || !layout.value("templateId", Json()).is_string() ||
        !layout.value("sectionOrder", Json()).is_array()) {
        problems.push_back("the layout is incomplete");
    } else {
        for (const Json& id : layout["sectionOrder"]) {
            if (!id.is_string()) {
                problems.push_back("the section order holds no text");
            }
        }
    }
    if (!resume.value("theme", Json()).is_object() || !resume.value("meta", Json()).is_object()) {
        problems.push_back("theme or meta is no object");
    }
    const Json avatar = resume.value("avatarDataUrl", Json());
    if (!avatar.is_null() && !avatar.is_string()) {
        problems.push_back("avatarDataUrl is no text");
    }
    return problems;
}

// --- The malformed documents ----------------------------------------------------------------

struct MalformedCase {
    // Each case holds raw JSON text for the sections and the profile, parsed anew on every use.
    std::string name;
    const char* sections;  // the content of a `sections` member
    const char* profile;
};

// gtest prints a parameter through this operator in failure messages.
std::ostream& operator<<(std::ostream& out, const MalformedCase& c) {
    return out << c.name;
}

// The cases cover items that are not lists, nulls and numbers where objects belong, objects and
// numbers where text belongs, missing, empty, numeric and repeated ids, lists held as text and
// lists holding other things, a null profile, and sections given as one object.
const MalformedCase kMalformed[] = {
    {"ItemsNotAList",
     R"([{"id":"e","type":"experience","title":"工作经历","items":"负责后端"},
         {"id":"p","type":"project","title":"项目经历","items":{"name":"K"}},
         {"id":"s","type":"summary","title":"个人总结","items":7}])",
     R"({"name":"林晓雯"})"},
    {"NullItemAndSection",
     R"([null,{"id":"e","type":"education","title":"教育经历","items":[null,{"school":"复旦"},5]},
         "a section as text",[1]])",
     R"({"name":"林晓雯"})"},
    {"ObjectTitleAndMembers",
     R"([{"id":"k","type":"skill","title":{"zh":"技能"},"items":[{"category":["语言","工具"],
         "items":["C++","Go"]}]},{"id":"a","type":"award","title":12,"items":[{"name":{"x":1},
         "date":2024,"description":null}]}])",
     R"({"name":{"first":"晓雯"},"phone":13800000000,"links":{"url":"x"}})"},
    {"MissingAndRepeatedIds",
     R"([{"type":"summary","title":"个人总结","items":[]},
         {"id":"x","type":"project","title":"项目经历","items":[]},
         {"id":"x","type":"custom","title":"其他","items":[]},
         {"id":"","type":"award","title":"获奖荣誉","items":[]},
         {"id":7,"type":"language","title":"语言能力","items":[]},
         {"id":null,"type":"interest","items":[]},{"title":"无类型","items":[]}])",
     R"({"name":"林晓雯","links":[null,"example.com",{"label":5,"url":["a"]}]})"},
    {"ListsOfAnotherShape",
     R"([{"id":"e","type":"education","title":"教育经历","items":[{"school":"复旦",
         "highlights":"第一\n\n 第二 ","note":{"k":1}}]},{"id":"c","type":"custom",
         "title":"自定义","items":[{"leftBold":null,"bullets":3},{"bullets":[null,"a",{"b":1}]}]},
         {"id":"u","type":"unknown-kind","title":"其他","items":[{"leftPlain":4}, "文本"]}])",
     R"(null)"},
    {"SectionsNotAList", R"({"id":"a","type":"summary"})", R"("林晓雯")"},
};

// The fixture builds an archive and a resume from the same malformed parts, so both ways in see
// identical damage.
class MalformedDocuments : public ::testing::TestWithParam<MalformedCase> {
protected:
    Json sections() const { return Json::parse(GetParam().sections); }
    Json profile() const { return Json::parse(GetParam().profile); }

    Json archive() const {
        return Json{{"schemaVersion", "1.0"},
                    {"profile", profile()},
                    {"sections", sections()},
                    {"customSectionTypes", Json::array()}};
    }

    // A resume as a model or the JSON editor would write it: the malformed content, an
    // order naming every id it has.
    Json resume() const {
        // sectionOrder holds the text "7". One case carries 7 as a number id, and the repairs turn
        // such an id into "7".
        return Json{{"id", "r1"},
                    {"content", {{"profile", profile()}, {"sections", sections()}}},
                    {"layout", {{"templateId", "classic"}, {"sectionOrder", {"e", "x", "7"}}}},
                    {"theme", defaultTheme()},
                    {"meta", {{"createdAt", kNow}, {"updatedAt", kNow}}}};
    }

    test::FixedClock clock{kNow};
};

// --- Every way a resume comes in --------------------------------------------------------------

struct ResumeWay {
    const char* name;
    // bringIn pushes a document into the state by one route. The name labels the route in the
    // trace.
    std::function<void(AppState&, const Json& document, const Clock&)> bringIn;
};

// The second argument is passed as nullptr. The tool must accept the malformed patch, and any
// error result fails the test with the tool's text. Because this is ASSERT in a void function, it
// ends only this helper.
void throughTool(AppState& state, const Json& patch, const Clock& clock) {
    const ToolRegistry tools = createResumeTools(resumeToolHostFor(state, nullptr), clock);
    const ToolResult result = tools.callTool("apply_resume_patch", Json{{"patch", patch}});
    ASSERT_FALSE(result.isError) << result.text();
}

const ResumeWay kResumeWays[] = {
    {"setResume",
     [](AppState& state, const Json& document, const Clock&) { state.setResume(document); }},
    {"replace_document",
     [](AppState& state, const Json& document, const Clock&) {
         // The same malformed resume goes through the state's patch entry instead of setResume.
         state.patchResume(Json{{"op", "replace_document"}, {"document", document}});
     }},
    {"JSON editor", [](AppState& state, const Json& document,
                       const Clock&) { state.replaceResumeDocument(document); }},
    {"agent replace_document",
     [](AppState& state, const Json& document, const Clock& clock) {
         // This patch names its operation by key, where the two routes below use an "op" member.
         throughTool(state, Json{{"replace_document", {{"document", document}}}}, clock);
     }},
    {"agent replace_section",
     [](AppState& state, const Json& document, const Clock& clock) {
         const Json& sections = document["content"]["sections"];
         // The first section replaces s1. When sections is empty or not a list, the whole sections
         // value is sent as the section instead.
         const Json first = sections.is_array() && !sections.empty() ? sections[0] : sections;
         throughTool(state,
                     Json{{"op", "replace_section"}, {"sectionId", "s1"}, {"section", first}},
                     clock);
     }},
    {"agent set_section_items",
     [](AppState& state, const Json& document, const Clock& clock) {
         // Every section and, when present, its "items" value are sent together as the items of
         // s2. Section objects, lists, text and numbers therefore all arrive where items are
         // expected.
         const Json& sections = document["content"]["sections"];
         Json items = Json::array();
         for (const Json& section : sections.is_array() ? sections : Json::array()) {
             items.push_back(section);  // sections of another kind, read as items
             if (section.is_object() && section.contains("items")) {
                 items.push_back(section["items"]);
             }
         }
         throughTool(state,
                     Json{{"op", "set_section_items"}, {"sectionId", "s2"}, {"items", items}},
                     clock);
     }},
};

// Each route starts from a fresh state holding a two-section resume with ids s1 and s2, the ids
// the agent routes target.
TEST_P(MalformedDocuments, EveryWayInHandsThePageARenderSafeResume) {
    for (const ResumeWay& way : kResumeWays) {
        SCOPED_TRACE(way.name);
        AppState state(clock);
        const Json start = Json::parse(
            R"({"schemaVersion":"1.0","profile":{"name":"甲"},"sections":[
                {"id":"s1","type":"summary","title":"个人总结","items":[{"content":"a"}]},
                {"id":"s2","type":"education","title":"教育经历","items":[]}]})");
        state.setResume(state.buildResumeFromFileX(start, "classic"));
        const ResumeDocument before = state.resume();
        // Both the resume the state holds and the snapshot given to the page must pass
        // resumeProblems.
        way.bringIn(state, resume(), clock);
        EXPECT_EQ(resumeProblems(state.resume()), Problems{});
        EXPECT_EQ(resumeProblems(state.snapshot()["resume"]), Problems{});
        // A version for each change; a document repaired into the one there is none.
        EXPECT_EQ(state.canUndo(), state.resume() != before);
        // The repaired document draws: the views' own rules run on it without fault.
        EXPECT_NO_THROW(diagnoseResume(state.resume()));
    }
}

// --- Every way an archive comes in ------------------------------------------------------------

TEST_P(MalformedDocuments, EveryWayInHandsThePageARenderSafeArchive) {
    // AppCore over a host fixed at kNow. The state is taken by reference so checks see the core's
    // own state.
    test::FakeHostServices host{kNow};
    AppCore core{host};
    AppState& state = core.state();

    state.setFileX(archive());
    EXPECT_EQ(archiveProblems(state.fileX()), Problems{}) << "setFileX";
    // Clearing the archive makes the named call start from nothing, not from the repaired archive
    // of the call before.
    state.setFileX(nullptr);
    state.setFileX(archive(), "甲");
    EXPECT_EQ(archiveProblems(state.fileX()), Problems{}) << "setFileX with a name";

    // An archive file opened from the library: repaired on open, not only on import. A file
    // without a profile object or a sections list is refused by validation instead.
    const std::string text = serializeJson(archive());
    // Of the six cases, ListsOfAnotherShape (null profile) and SectionsNotAList (sections an
    // object, profile text) are expected to be refused on open. The other four must open.
    const bool loadable = profile().is_object() && sections().is_array();
    fs::create_directories(host.appDataFolder() / "archives");
    // The file is placed in the archives folder under app data, and is opened below by its name
    // without the extension.
    test::writeFile(host.appDataFolder() / "archives" / "坏档案.resumex", text);
    const Result<Json> opened = openLibraryArchive(core, "坏档案");
    EXPECT_EQ(opened.ok(), loadable);
    if (opened.ok()) {
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(archiveProblems(opened.value()["archive"]), Problems{}) << "library open";
        state.setFileX(nullptr);
        openArchiveOnPage(core, opened.value()["archive"], "坏档案");
        EXPECT_EQ(state.fileX(), opened.value()["archive"]) << "the ids given on open stay";
    }

    // The import of the same file, opened as a new archive.
    const fs::path file = host.root() / "import.resumex";
    test::writeFile(file, text);
    // No outcome is expected of the import itself. A case that import refuses is simply not
    // checked further.
    const Result<Json> imported = loadImportFile(file, ImportKind::Resumex, {}, clock);
    if (imported.ok()) {
        EXPECT_EQ(archiveProblems(imported.value()), Problems{}) << "import";
        // The imported archive is opened as a new archive in the state, and the result is checked
        // once more.
        openImportedAsNew(state, imported.value(), clock);
        EXPECT_EQ(archiveProblems(state.fileX()), Problems{}) << "import as new";
    }
}

// test::caseName gives each instance its case's name.
INSTANTIATE_TEST_SUITE_P(Table, MalformedDocuments, ::testing::ValuesIn(kMalformed),
                         test::caseName);

// --- The repairs themselves -------------------------------------------------------------------

Json parse(const char* text) {
    // Throws on text that does not parse. Only fixed literals are passed.
    return Json::parse(text);
}

// One call repairs four sections of different kinds, each showing a kind of conversion.
TEST(RenderSafeSections, KeepWhatCanBeKeptAsText) {
    const Json sections = renderSafeSections(parse(R"([
        {"id":"k","type":"skill","title":{"zh":"技能"},"items":[{"category":["语言","工具"],
         "items":["C++","Go"],"rating":{"kept":true}}]},
        {"id":"e","type":"education","items":{"school":"复旦","highlights":"第一\n\n 第二 ",
         "note":null}},
        {"id":"s","type":"summary","items":["一段总结",null,3]},
        {"id":"u","type":"other","title":"其他","items":[{"leftBold":4,"bullets":[null,"",{"b":1}]}]}
    ])"));
    // A title that is an object becomes its JSON text.
    EXPECT_EQ(sections[0]["title"], R"({"zh":"技能"})");
    // Lists in text members are joined with "、", and an unknown member such as "rating" is kept
    // untouched.
    EXPECT_EQ(sections[0]["items"][0],
              parse(R"({"category":"语言、工具","items":"C++、Go","rating":{"kept":true}})"));
    EXPECT_EQ(sections[1]["title"], "教育经历");  // a missing title: the kind's own
    // Items given as one object are wrapped in a list. Highlights held as text are split into
    // lines, trimmed, with empty lines dropped, and a null text member becomes "".
    EXPECT_EQ(sections[1]["items"],
              parse(R"([{"school":"复旦","highlights":["第一","第二"],"note":""}])"));
    // Summary items given as bare values become content items: null is dropped and 3 becomes "3".
    EXPECT_EQ(sections[2]["items"], parse(R"([{"content":"一段总结"},{"content":"3"}])"));
    // In the unknown kind "other", the number 4 becomes "4". In bullets, null is dropped, "" is
    // kept and an object becomes its JSON text.
    EXPECT_EQ(sections[3]["items"][0], parse(R"({"leftBold":"4","bullets":["","{\"b\":1}"]})"));
}

// Seven entries go in. The trailing null is dropped, leaving six sections.
TEST(RenderSafeSections, GiveEveryOtherHolderOfAnIdAFreshOne) {
    const Json sections = renderSafeSections(parse(R"([
        {"id":"a","type":"summary","title":"个人总结","items":[]},
        {"id":"a","type":"education","title":"教育经历","items":[]},
        {"type":"project","title":"项目经历","items":[]},
        {"id":"","type":"skill","title":"专业技能","items":[]},
        {"id":7,"type":"award","title":"获奖荣誉","items":[]},
        {"id":"b","type":"custom","title":"其他","items":[]}, null])"));
    // The first "a" keeps its id, 7 becomes "7" and "b" stays. The second "a", the missing id and
    // the empty id each receive a new one.
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0]["id"], "a");
    EXPECT_EQ(sections[4]["id"], "7");
    EXPECT_EQ(sections[5]["id"], "b");
    std::set<std::string> ids;
    for (const Json& section : sections) {
        ids.insert(section["id"].get<std::string>());
    }
    // Six distinct ids show that no new id repeats an existing one or another new one.
    EXPECT_EQ(ids.size(), 6u);
    // A section that had no id gains it at the end; the others keep their member order.
    EXPECT_EQ(sections[1].begin().key(), "id");
    EXPECT_EQ(sections[2].begin().key(), "type");
}

// Unknown members appear at every level: zeta, profile x, link rel, item extra, section note and
// the custom type list.
TEST(RenderSafeDocuments, LeaveWellShapedDocumentsAndUnknownMembersAsTheyAre) {
    const Json archive = parse(R"({"zeta":1,"schemaVersion":"1.0","profile":{"x":[1],"name":"甲",
        "links":[{"url":"a","label":"b","rel":"me"}]},"sections":[{"items":[{"content":"a",
        "extra":null}],"id":"s","type":"summary","title":"总结","note":{"k":[]}}],
        "customSectionTypes":[{"typeId":"t"}]})");
    // The serialized text is compared, so an archive already in shape returns with its members and
    // their order unchanged.
    EXPECT_EQ(serializeJson(renderSafeArchive(archive)), serializeJson(archive));

    test::FixedClock clock{kNow};
    AppState state(clock);
    // Applying the repair twice gives the same text.
    const Json resume = renderSafeResume(state.buildResumeFromFileX(archive, "banner"));
    EXPECT_EQ(serializeJson(renderSafeResume(resume)), serializeJson(resume));
    // "extra" is not a member of the summary form, so its null is left as null and not turned into
    // "".
    EXPECT_TRUE(resume["content"]["sections"][0]["items"][0]["extra"].is_null());
}

// The layout lacks a templateId, and the theme is text.
TEST(RenderSafeResume, ShowsSectionsThatGotANewIdAndDropsAnUnusableAvatar) {
    const Json resume = renderSafeResume(parse(R"({"content":{"sections":[
        {"id":"a","type":"summary","title":"个人总结","items":[]},
        {"id":"a","type":"skill","title":"专业技能","items":[],"visible":0},
        {"type":"award","title":"获奖荣誉","items":[],"visible":false}]},
        "layout":{"sectionOrder":["a",5,null]},"theme":"dark","avatarDataUrl":{"src":"x"}})"));
    const Json& sections = resume["content"]["sections"];
    // A missing template becomes "classic".
    EXPECT_EQ(resume["layout"]["templateId"], "classic");
    // In sectionOrder, 5 becomes "5" and null is dropped. The ids of the two sections that got new
    // ids, the repeated "a" and the one without an id, are appended, so those sections are shown.
    EXPECT_EQ(resume["layout"]["sectionOrder"],
              Json::array({"a", "5", sections[1]["id"], sections[2]["id"]}));
    EXPECT_EQ(sections[1]["visible"], true);  // only false hides, as before
    EXPECT_EQ(sections[2]["visible"], false);
    EXPECT_EQ(visibleSections(resume).size(), 2u);
    // A theme that is not an object is replaced by the default theme. Missing meta and id are
    // created, and an avatar that is not text is removed.
    EXPECT_EQ(resume["theme"], defaultTheme());
    EXPECT_TRUE(resume["meta"].is_object());
    EXPECT_TRUE(resume["id"].is_string());
    EXPECT_FALSE(resume.contains("avatarDataUrl"));
}

// Only the exact texts "en" and "zh-CN" are kept. A different case, another code, a number or null
// is removed, and an absent language stays absent.
TEST(RenderSafeResume, KeepsTheLanguagesItDrawsInAndDropsAnyOther) {
    const std::vector<std::pair<Json, std::optional<std::string>>> cases = {
        {"en", "en"},         {"zh-CN", "zh-CN"}, {"EN", std::nullopt},
        {"fr", std::nullopt}, {1, std::nullopt},  {nullptr, std::nullopt},
    };
    for (const auto& [given, kept] : cases) {
        Json document = parse(R"({"content":{"sections":[]}})");
        document["language"] = given;
        const Json resume = renderSafeResume(document);
        if (kept) {
            EXPECT_EQ(resume["language"], *kept) << given;
        } else {
            EXPECT_FALSE(resume.contains("language")) << given;
        }
    }
    EXPECT_FALSE(renderSafeResume(parse("{}")).contains("language"));
}

}  // namespace
}  // namespace kestrova
