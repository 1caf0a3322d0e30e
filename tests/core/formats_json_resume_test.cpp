// JSON Resume both ways: the sample files under tests/data/json-resume imported and exported
// again, the sample archive through its own export and back, the value rules, and a .json
// picked for import.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "archive/file_x.hpp"
#include "archive/sample_archive.hpp"
#include "formats/json_resume.hpp"
#include "formats/json_resume_rules.hpp"
#include "import/import_errors.hpp"
#include "import/import_flow.hpp"
#include "resume/resume_document.hpp"
#include "support/assertions.hpp"
#include "support/fixed_clock.hpp"
#include "support/temp_dir.hpp"
#include "util/json.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace json_resume;

// Runs JSON Resume files through archiveFromJsonResume and jsonResumeFromArchive and checks what
// survives each direction. readSample loads a file from the samples folder. sectionOf and
// withoutBlanks pick pieces out of an archive or a list so that expectations can name them.
// allText turns any value into one serialized string, so a test can search for a value wherever it
// landed. Every call that takes a clock gets the same fixed clock, so results do not depend on
// when the test runs. The parameterized suite runs the round-trip checks over three sample files;
// the other tests pin down single mappings, the date, address and keyword rules, refusals, and the
// import flow.
const fs::path kSamples = KESTROVA_TEST_DATA_DIR "/json-resume";
const test::FixedClock kClock("2026-07-21T08:30:00.000Z");

// Reads the whole sample as one string through the stream buffer, then parses it. The folder comes
// from the build through KESTROVA_TEST_DATA_DIR.
Json readSample(const std::string& name) {
    std::ostringstream text;
    text << std::ifstream(kSamples / name).rdbuf();
    return parseJson(text.str()).value();
}

// Returns the first section whose type matches and, when a title is given, whose title matches
// too; an empty title matches any title. Returns nullptr when nothing matches. Callers that
// dereference the result rely on the sample holding that section, and OddShapes compares with
// nullptr to assert a section is absent.
const Json* sectionOf(const Json& archive, std::string_view type, std::string_view title = "") {
    for (const Json& section : archive["sections"]) {
        if (section["type"] == type && (title.empty() || section["title"] == title)) {
            return &section;
        }
    }
    return nullptr;
}

// Drops the array elements that equal the empty string and returns any other value unchanged;
// ["a","","b"] becomes ["a","b"]. Only an exact "" counts, so " " stays.
Json withoutBlanks(const Json& value) {
    if (!value.is_array()) {
        return value;
    }
    Json kept = Json::array();
    for (const Json& element : value) {
        if (element != "") {
            kept.push_back(element);
        }
    }
    return kept;
}

// Every text of a value, flattened, to find where a leftover went.
std::string allText(const Json& value) {
    // In this text, strings keep their quotes and JSON escapes, which is why NothingIsDropped
    // searches for a string in its serialized form with the outer quotes cut off.
    return serializeJson(value);
}

// Each test instance receives one sample file name under the samples folder.
class JsonResumeSampleTest : public ::testing::TestWithParam<std::string> {};

// Each member the archive has a place for comes back at its own place, with the same value.
TEST_P(JsonResumeSampleTest, RoundTripKeepsEveryMappedMember) {
    // Three stages: the original, its archive, and the re-export. Only the first and last are
    // compared, schema list by schema list, using the mapping tables that kindMaps() returns.
    const Json original = readSample(GetParam());
    const Json archive = archiveFromJsonResume(original, kClock);
    const Json again = jsonResumeFromArchive(archive);
    // Each KindMap names a schema list and the members of its entries that map to archive fields,
    // and only those members are compared here.
    for (const KindMap& kind : kindMaps()) {
        // An entry that holds nothing comes back as nothing: the export leaves blank items out.
        const Json before = withoutBlankItems(listMember(original, kind.schemaList));
        const Json& after = listMember(again, kind.schemaList);
        // Counts must match once blank entries are removed from the original, so an entry that
        // holds nothing is expected to vanish, not to come back empty.
        ASSERT_EQ(after.size(), before.size()) << kind.schemaList;
        for (std::size_t i = 0; i < before.size(); ++i) {
            for (const FieldMap& field : kind.fields) {
                const Json* value = findMember(before[i], field.schemaMember);
                // A member counts as blank when it is missing, an empty string or an empty array.
                // The export may leave such members out, so they are not compared.
                const bool blank =
                    value == nullptr || *value == "" || (value->is_array() && value->empty());
                if (!blank) {
                    // Empty points are left out of the schema's lists (the archive keeps them
                    // under x-kestrova).
                    EXPECT_EQ(after[i][std::string(field.schemaMember)], withoutBlanks(*value))
                        << kind.schemaList << "[" << i << "]." << field.schemaMember;
                }
            }
        }
    }
    // These basics members are not checked at a fixed place. Each is searched for, as the text
    // javaScriptString makes of it, anywhere in the serialized exported basics, so a member may
    // move or change type as long as that text survives.
    for (const char* member : {"name", "phone", "email"}) {
        const Json* value = findMember(objectMember(original, "basics"), member);
        if (value != nullptr) {
            const std::string text = javaScriptString(*value);
            EXPECT_NE(allText(again["basics"]).find(text), std::string::npos) << member;
        }
    }
}

// What the archive has no place for is shown in a custom section and leaves again with it.
TEST_P(JsonResumeSampleTest, NothingIsDropped) {
    const Json original = readSample(GetParam());
    const Json archive = archiveFromJsonResume(original, kClock);
    // Both texts are built once, and every scalar of the original is searched for in each of them.
    const std::string archiveText = allText(archive);
    const std::string exportText = allText(jsonResumeFromArchive(archive));
    // Walks the original depth first. The path only labels failures, for example
    // .work[].highlights[].
    std::function<void(const Json&, const std::string&)> visit = [&](const Json& value,
                                                                     const std::string& path) {
        if (value.is_object()) {
            for (const auto& [member, inner] : value.items()) {
                // meta and $schema are not resume content, so this test does not require them to
                // survive.
                if (member != "meta" && member != "$schema") {
                    visit(inner, path + "." + member);
                }
            }
        } else if (value.is_array()) {
            for (const Json& inner : value) {
                visit(inner, path + "[]");
            }
        } else if (!value.is_null() && javaScriptString(value) != "") {
            // Strings are searched in their escaped form so that quotes and backslashes match the
            // way allText wrote them. The outer quotes are cut so the string may sit inside a
            // longer one, such as a leftover line. Numbers and booleans are searched as plain
            // text.
            const std::string text =
                value.is_string() ? serializeJson(value) : javaScriptString(value);
            const std::string bare = value.is_string() ? text.substr(1, text.size() - 2) : text;
            EXPECT_NE(archiveText.find(bare), std::string::npos) << path << " not in the archive";
            EXPECT_NE(exportText.find(bare), std::string::npos) << path << " not in the export";
        }
    };
    visit(original, "");
}

INSTANTIATE_TEST_SUITE_P(Samples, JsonResumeSampleTest,
                         ::testing::Values("every-kind.json", "odd-shapes.json",
                                           "basics-only.json"),
                         [](const auto& info) {
                             // Builds the case name from the file name up to the first dot with
                             // hyphens removed, so every-kind.json becomes everykind; gtest names
                             // may hold only letters, digits and underscores.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

TEST(JsonResumeImport, MapsEachKindToItsSection) {
    const Json archive = archiveFromJsonResume(readSample("every-kind.json"), kClock);
    EXPECT_EQ(archive["profile"]["name"], "Richard Hendricks");
    EXPECT_EQ(archive["profile"]["city"], "San Francisco");
    const Json& links = archive["profile"]["links"];
    // The sample's profiles come back as three links, in the file's order.
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0],
              (Json{{"label", "个人主页"}, {"url", "http://richardhendricks.example.com"}}));
    EXPECT_EQ(links[1]["label"], "Twitter");
    EXPECT_EQ(links[1]["url"], "https://twitter.com/neutralthoughts");
    EXPECT_EQ(links[2]["url"], "dandymusicnl");  // a profile with only a user name

    // Dereferenced directly, because the sample holds every one of these kinds.
    const Json& work = (*sectionOf(archive, "experience"))["items"][0];
    EXPECT_EQ(work["company"], "Pied Piper");
    EXPECT_EQ(work["title"], "CEO/President");
    EXPECT_EQ(work["start"], "2013-12-01");
    EXPECT_EQ(work["highlights"].size(), 2u);
    // A skill's keyword list is joined into one text with a comma and a space.
    EXPECT_EQ((*sectionOf(archive, "skill"))["items"][0]["items"], "HTML, CSS, JavaScript");
    EXPECT_EQ((*sectionOf(archive, "project"))["items"][0]["role"], "Team Lead, Designer");
    // Only the opening of the summary is compared, so the rest of its text can change without
    // breaking this check.
    EXPECT_EQ(
        (*sectionOf(archive, "summary"))["items"][0]["content"].get<std::string>().substr(0, 14),
        "Richard hails ");
    // Section order follows the file; the kinds without a place come as custom sections.
    std::vector<std::string> titles;
    // Collects every section's title in archive order, for built-in and custom sections alike.
    for (const Json& section : archive["sections"]) {
        titles.push_back(section["title"]);
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"求职意向", "个人总结", "工作经历", "志愿经历", "教育经历",
                                        "获奖荣誉", "证书资质", "论文著作", "专业技能", "语言能力",
                                        "兴趣爱好", "推荐人", "项目经历", "其他信息"}));
    // A kind with no archive section becomes custom items. The name and position are joined by a
    // middle dot on the bold left, and the date range, joined by a dash, goes on the right.
    const Json& volunteer = (*sectionOf(archive, "custom", "志愿经历"))["items"][0];
    EXPECT_EQ(volunteer["leftBold"], "CoderDojo · Teacher");
    EXPECT_EQ(volunteer["rightPlain"], "2012-01-01 — 2013-01-01");
    // Members with no place at all become label, colon and value lines in the catch-all custom
    // section, which is searched as serialized text.
    const std::string leftovers = allText(*sectionOf(archive, "custom", "其他信息"));
    for (const char* line :
         {"成绩：4.0", "网址：https://piedpiper.example.com", "地址：2712 Broadway St"}) {
        EXPECT_NE(leftovers.find(line), std::string::npos) << line;
    }
}

// basics.label once landed in "其他信息" as "头衔：…", and skills[].level as "水平：…", away
// from the skills they rate.
TEST(JsonResumeImport, HeadlineAndSkillLevelTakeTheirOwnPlaces) {
    const Json archive = archiveFromJsonResume(readSample("every-kind.json"), kClock);
    // The headline gets a custom section of its own holding exactly one item.
    const Json& headline = (*sectionOf(archive, "custom", "求职意向"))["items"];
    ASSERT_EQ(headline.size(), 1u);
    EXPECT_EQ(headline[0]["leftBold"], "Programmer");
    const Json& skills = (*sectionOf(archive, "skill"))["items"];
    EXPECT_EQ(skills[0]["category"], "Web Development");
    EXPECT_EQ(skills[0]["level"], "Master");
    const std::string leftovers = allText(*sectionOf(archive, "custom", "其他信息"));
    // None of these labels or values may also appear among the leftovers, so each value is placed
    // only once.
    for (const char* gone : {"头衔", "Programmer", "水平", "Master"}) {
        EXPECT_EQ(leftovers.find(gone), std::string::npos) << gone;
    }
}

TEST(JsonResumeExport, HeadlineAndSkillLevelGoOutAndComeBackOnce) {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    // Adds a headline section whose first item is blank and whose second is padded with spaces.
    // The export must skip the blank item and trim the padded one.
    archive["sections"].push_back(Json::parse(R"({"id":"h","type":"custom","title":"求职意向",
        "items":[{"leftBold":"","rightPlain":"","leftPlain":"","bullets":[]},
                 {"leftBold":" 产品经理 ","rightPlain":"","leftPlain":"","bullets":[]}]})"));
    for (Json& section : archive["sections"]) {
        if (section["type"] == "skill") {
            section["items"][0]["level"] = "精通";
        }
    }
    const Json exported = jsonResumeFromArchive(archive);
    EXPECT_EQ(exported["basics"]["label"], "产品经理");  // the first item that is not blank
    EXPECT_EQ(exported["skills"][0]["level"], "精通");
    // Importing the export must not duplicate the headline section.
    const Json back = archiveFromJsonResume(exported, kClock);
    int headlines = 0;
    for (const Json& section : back["sections"]) {
        headlines += section["title"] == "求职意向" ? 1 : 0;
    }
    EXPECT_EQ(headlines, 1);
    // The way back restores the padded text, not the trimmed label that the export wrote.
    EXPECT_EQ((*sectionOf(back, "custom", "求职意向"))["items"][0]["leftBold"], " 产品经理 ");
    EXPECT_EQ((*sectionOf(back, "skill"))["items"][0]["level"], "精通");
}

TEST(JsonResumeImport, OddShapes) {
    const Json archive = archiveFromJsonResume(readSample("odd-shapes.json"), kClock);
    EXPECT_EQ(archive["profile"]["name"], "李雷 🚀");
    EXPECT_EQ(archive["profile"]["phone"], "13800138000");  // a number read as text
    const Json& jobs = (*sectionOf(archive, "experience"))["items"];
    EXPECT_EQ(jobs[0]["start"], "");
    EXPECT_EQ(jobs[0]["end"], "");                        // no dates at all: not "until now"
    EXPECT_EQ(jobs[1]["end"], "至今");                    // a start without an end: still there
    EXPECT_EQ(sectionOf(archive, "education"), nullptr);  // an empty list gives no section
    EXPECT_EQ((*sectionOf(archive, "skill"))["items"][0]["items"], "React, Vue, TypeScript");
    EXPECT_NE(
        allText(*sectionOf(archive, "custom", "其他信息")).find("an extension of another tool"),
        std::string::npos);
    // The imported archive must still pass the archive's own validation despite the odd input.
    EXPECT_TRUE(validateFileX(archive).ok());
}

// The archive's export read back is the archive, apart from members it never had, which
// come back blank.
TEST(JsonResumeExport, SampleArchiveComesBackFromItsOwnExport) {
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    const Json back = archiveFromJsonResume(jsonResumeFromArchive(archive), kClock);
    // The profile must match as a whole. Items are compared only over the members the original
    // item has, so extra members in the result do not fail the test.
    EXPECT_EQ(back["profile"], archive["profile"]);
    ASSERT_EQ(back["sections"].size(), archive["sections"].size());
    for (std::size_t s = 0; s < archive["sections"].size(); ++s) {
        const Json& before = archive["sections"][s];
        const Json& after = back["sections"][s];
        EXPECT_EQ(after["id"], before["id"]);
        EXPECT_EQ(after["title"], before["title"]);
        ASSERT_EQ(after["items"].size(), before["items"].size());
        for (std::size_t i = 0; i < before["items"].size(); ++i) {
            for (const auto& [member, value] : before["items"][i].items()) {
                EXPECT_EQ(after["items"][i][member], value) << before["title"] << " " << member;
            }
        }
    }
}

TEST(JsonResumeExport, WritesSchemaValuesAndKeepsTheRestBeside) {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    // This email is not a valid address. It must stay out of basics.email and be kept under
    // x-kestrova.
    archive["profile"]["email"] = "不是邮箱";
    const Json exported = jsonResumeFromArchive(archive);
    const Json& basics = exported["basics"];
    EXPECT_EQ(findMember(basics, "email"), nullptr);
    EXPECT_EQ(basics["x-kestrova"]["email"], "不是邮箱");
    EXPECT_EQ(basics["profiles"][0]["url"], "https://example.com/me");
    const Json& job = exported["work"][0];
    // The sample's typed 2024.07 goes out in ISO form, 2024-07, by the isoDateOf rule.
    EXPECT_EQ(job["startDate"], "2024-07");
    EXPECT_EQ(job["x-kestrova"]["start"], "2024.07");  // the typed form, for the way back
    // "至今" is an end left out.
    bool ongoing = false;
    // At least one project must have a start date but no end date, which is how an ongoing project
    // is written.
    for (const Json& project : exported["projects"]) {
        ongoing = ongoing || (findMember(project, "endDate") == nullptr &&
                              findMember(project, "startDate") != nullptr);
    }
    EXPECT_TRUE(ongoing);
}

TEST(JsonResumeExport, ResumeExportHoldsOnlyVisibleSectionsInLayoutOrder) {
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    ResumeDocument resume = buildResumeFromFileX(archive, "classic", nullptr, kClock);
    // Hiding the experience section must remove work from the export entirely, while a visible
    // section such as education stays.
    for (Json& section : resume["content"]["sections"]) {
        if (section["type"] == "experience") {
            section["visible"] = false;
        }
    }
    const Json exported = jsonResumeFromResume(resume);
    EXPECT_EQ(findMember(exported, "work"), nullptr);
    EXPECT_NE(findMember(exported, "education"), nullptr);
}

// One typed date and the ISO form it is expected to give.
struct DateCase {
    const char* typed;
    const char* iso;  // nullptr: no ISO form
};

TEST(JsonResumeRules, TypedDatesInIsoForm) {
    // These cases cover a year alone; dot, slash and dash separators; one-digit months padded to
    // two; year and month written with characters; and surrounding spaces trimmed. A month of 13,
    // the ongoing word, free text, a far-future year and empty text give no ISO form.
    const DateCase cases[] = {
        {"2022", "2022"},           {"2022.09", "2022-09"},
        {"2022.9", "2022-09"},      {"2022-09-01", "2022-09-01"},
        {"2022/9/1", "2022-09-01"}, {"2022年9月", "2022-09"},
        {" 2022.09 ", "2022-09"},   {"2022.13", nullptr},
        {"至今", nullptr},          {"大三暑假", nullptr},
        {"3022", nullptr},          {"", nullptr},
    };
    for (const DateCase& c : cases) {
        const auto iso = isoDateOf(c.typed);
        if (c.iso == nullptr) {
            EXPECT_FALSE(iso.has_value()) << c.typed;
        } else {
            // value_or keeps a missing result from throwing, so the failure message shows (none).
            EXPECT_EQ(iso.value_or("(none)"), c.iso) << c.typed;
        }
    }
    // The ongoing word is accepted in either language, with surrounding spaces ignored.
    EXPECT_TRUE(isOngoing("至今"));
    EXPECT_TRUE(isOngoing(" Present "));
    EXPECT_FALSE(isOngoing("2022"));
}

TEST(JsonResumeRules, AddressesAsUris) {
    EXPECT_EQ(uriOf("example.com/me").value(), "https://example.com/me");
    EXPECT_EQ(uriOf("mailto:a@b.c").value(), "mailto:a@b.c");
    // Non-ASCII characters and spaces are percent-encoded as their UTF-8 bytes. A complete
    // existing escape is kept, and a lone % becomes %25.
    EXPECT_EQ(uriOf("https://例子.cn/a b").value(), "https://%E4%BE%8B%E5%AD%90.cn/a%20b");
    EXPECT_EQ(uriOf("https://x.cn/%E4%BE").value(), "https://x.cn/%E4%BE");  // kept
    EXPECT_EQ(uriOf("https://x.cn/100%").value(), "https://x.cn/100%25");
    // Blank text gives no address.
    EXPECT_FALSE(uriOf("  ").has_value());
    // Keywords split on the enumeration comma, the full-width comma, the semicolon and the comma.
    // Each piece is trimmed, and the empty piece after the trailing comma is dropped.
    EXPECT_EQ(keywordsOf("React、Vue，Go; C++ ,"),
              (std::vector<std::string>{"React", "Vue", "Go", "C++"}));
}

TEST(JsonResumeImport, RefusesJsonThatIsNoJsonResume) {
    // Each text parses as JSON but is refused: an object without resume members, an array, and an
    // object whose work is not a list.
    for (const char* text : {R"({"hello":"world"})", "[1,2]", R"({"work":"not a list"})"}) {
        EXPECT_USER_ERROR(archiveFromJsonResume(parseJson(text).value(), kClock),
                          std::string(NOT_JSON_RESUME_MESSAGE))
            << text;
    }
}

// A .json picked for import: no model is needed; the refusal names the reason.
TEST(JsonResumeImport, ThroughTheImportFlow) {
    test::TempDir folder;
    // Writes a file into the temporary folder and returns its path, so each call can be passed
    // straight to loadImportFile.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder.path() / name) << text;
        return folder.path() / name;
    };
    // Empty model settings, so the import has to succeed without any model.
    const LlmConfig noModel{"", "", ""};
    const Result<Json> imported =
        loadImportFile(kSamples / "every-kind.json", ImportKind::JsonResume, noModel, kClock);
    ASSERT_TRUE(imported.ok()) << imported.error();
    EXPECT_EQ(imported.value()["profile"]["name"], "Richard Hendricks");
    // The extension is matched without regard to case.
    EXPECT_EQ(importKindOf("resume.JSON"), ImportKind::JsonResume);

    // Valid JSON that is not a resume and text that is not JSON at all fail with different
    // messages.
    EXPECT_TRUE(test::failsWith(
        loadImportFile(write("other.json", R"({"a":1})"), ImportKind::JsonResume, noModel, kClock),
        NOT_JSON_RESUME_MESSAGE));
    EXPECT_TRUE(test::failsWith(
        loadImportFile(write("broken.json", "{"), ImportKind::JsonResume, noModel, kClock),
        IMPORT_RESUME_MESSAGE));
    // An archive saved with the .json ending is read as the archive it is.
    const Result<Json> archive =
        loadImportFile(write("archive.json", std::string(SAMPLE_ARCHIVE_TEXT)),
                       ImportKind::JsonResume, noModel, kClock);
    ASSERT_TRUE(archive.ok());
    // The sample archive's first section id shows that the file was taken as is, not converted.
    EXPECT_EQ(archive.value()["sections"][0]["id"], "sum-sample");
}

}  // namespace
}  // namespace kestrova
