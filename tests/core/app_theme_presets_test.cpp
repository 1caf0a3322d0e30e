// The theme presets file: reading it, the copy of an older installation's list, writing it;
// the naming rules of the dialog "管理主题".
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/theme_presets.hpp"
#include "support/fake_host_services.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fake host, settings stores on its app data folder and a library over
// both. themesFile() asks the library for the path on every call, so a test that sets "themesFile"
// in the settings later sees that path.
class ThemePresetsTest : public ::testing::Test {
protected:
    fs::path themesFile() const { return library.getStoragePaths().themesFile; }

    // ASSERT_TRUE inside this void helper returns only from the helper, so a failed setup write
    // ends the helper but not the calling test.
    void writeThemesFile(const std::string& text) {
        // The folder is created first because nothing exists yet under the fake app data folder.
        ASSERT_TRUE(makeFolders(themesFile().parent_path()).ok());
        ASSERT_TRUE(writeFileAtomic(themesFile(), text).ok());
    }

    // Both value() calls take for granted that the file exists and parses, so call this only after
    // a write the test expects to succeed.
    Json fileContent() const { return parseJson(readFileBytes(themesFile()).value()).value(); }

    test::FakeHostServices host;
    SettingsStores stores{host.appDataFolder()};
    ArchiveLibrary library{host, stores};
    // One entry named "蓝" with an accent color. The dialog cases below add, rename, duplicate and
    // delete this name.
    const Json preset = Json::array({{{"name", "蓝"}, {"theme", {{"accentColor", "#1e88e5"}}}}});
};

// With no themes file and no older list in the settings, loading returns an empty list and does
// not create the file.
TEST_F(ThemePresetsTest, NothingStoredGivesAnEmptyListAndWritesNothing) {
    EXPECT_EQ(loadThemePresets(library, stores), Json::array());
    EXPECT_FALSE(fs::exists(themesFile()));
}

TEST_F(ThemePresetsTest, AnOlderListInTheSettingsIsCopiedIntoANewThemesFile) {
    // An older installation kept the list under kLegacyThemePresetsKey in the main settings file.
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);
    EXPECT_EQ(loadThemePresets(library, stores), preset);
    EXPECT_EQ(fileContent(), preset);
    // The copy is written as JSON indented by two spaces, byte for byte.
    EXPECT_EQ(readFileBytes(themesFile()).value(), serializeJson(preset, 2));
}

// A themes file that parses but holds an object still counts as present. It shadows the older
// list, loading gives an empty list, and the next save replaces the object with the array.
TEST_F(ThemePresetsTest, AnObjectInTheThemesFileGivesAnEmptyListThenSavingWritesAnArray) {
    writeThemesFile(R"({"name": "不是列表"})");
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);  // not read: a file exists
    EXPECT_EQ(loadThemePresets(library, stores), Json::array());
    ASSERT_TRUE(saveThemePresets(library, preset).ok());
    EXPECT_EQ(fileContent(), preset);
}

// Unlike the object case, text that does not parse counts as no file, so the older list is
// returned.
TEST_F(ThemePresetsTest, AThemesFileThatDoesNotParseFallsBackToTheOlderList) {
    writeThemesFile("[{");
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);
    EXPECT_EQ(loadThemePresets(library, stores), preset);
}

TEST_F(ThemePresetsTest, SavingCreatesTheFolderOfACustomThemesFile) {
    // Neither "elsewhere" nor "deep" exists, so saving has to create both folder levels.
    const fs::path custom = host.root() / "elsewhere" / "deep" / "themes.json";
    stores.open(kSettingsFileName).set("themesFile", custom.string());
    ASSERT_TRUE(saveThemePresets(library, preset).ok());
    EXPECT_EQ(parseJson(readFileBytes(custom).value()).value(), preset);
}

TEST_F(ThemePresetsTest, SavingFailsWhenTheFolderIsAFile) {
    // A plain file named "blocker" stands where the themes file's folder would have to be, so the
    // folders cannot be created and the save reports failure.
    const fs::path blocker = host.root() / "blocker";
    ASSERT_TRUE(writeFileAtomic(blocker, "x").ok());
    stores.open(kSettingsFileName).set("themesFile", (blocker / "themes.json").string());
    EXPECT_FALSE(saveThemePresets(library, preset).ok());
}

// --- The dialog's flows ----------------------------------------------------------------

std::vector<std::string> namesOf(const Json& outcome) {
    // Collects the entry names of an outcome's "presets" list, in order.
    std::vector<std::string> names;
    for (const Json& entry : outcome["presets"]) {
        names.push_back(entry["name"]);
    }
    return names;
}

// Each case starts again from the saved one-entry list. The outcome's presets must equal what the
// file holds afterwards, refused cases included, where the file is left as saved.
TEST_F(ThemePresetsTest, NamesAreTrimmedAndCheckedBeforeAnythingIsWritten) {
    const Json theme = {{"accentColor", "#445566"}};
    const struct {
        const char* flow;
        const char* name;
        const char* kind;
        const char* message;
        std::vector<std::string> names;
    } cases[] = {
        {"add", " \u3000", "refused", "请输入主题名称", {"蓝"}},
        {"add", " 蓝 ", "refused", "同名主题已存在", {"蓝"}},
        {"add", " 绿 ", "done", "已保存「绿」", {"蓝", "绿"}},
        {"rename", "", "refused", "请输入主题名称", {"蓝"}},
        {"rename", " 蓝 ", "done", "已重命名为「蓝」", {"蓝"}},  // its own name
        {"rename", "青", "done", "已重命名为「青」", {"青"}},
        {"delete", "蓝", "done", "", {}},
    };
    // Cases in order: a space plus an ideographic space trims to nothing; " 蓝 " trims to the
    // existing name; renaming "蓝" to " 蓝 " is its own name and is accepted; delete leaves an empty
    // list with an empty message.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " " + c.name);
        // Rewriting the file at the start of each case keeps every case independent of the one
        // before it.
        ASSERT_TRUE(saveThemePresets(library, preset).ok());
        const Json outcome =
            std::string(c.flow) == "add"      ? addThemePreset(library, preset, c.name, theme)
            : std::string(c.flow) == "rename" ? renameThemePreset(library, preset, "蓝", c.name)
                                              : deleteThemePreset(library, preset, c.name);
        EXPECT_EQ(outcome["kind"], c.kind);
        // "ok" must be true exactly when "kind" is "done".
        EXPECT_EQ(outcome["ok"], std::string(c.kind) == "done");
        EXPECT_EQ(outcome["message"], c.message);
        EXPECT_EQ(namesOf(outcome), c.names);
        EXPECT_EQ(fileContent(), outcome["presets"]) << "the file holds what is shown";
    }
    // The current list is passed in, not read from the file, so the new entry lands after "蓝" at
    // index 1 with its theme stored as given.
    const Json added = addThemePreset(library, preset, "绿", theme);
    EXPECT_EQ(added["presets"][1]["theme"], theme);
}

// The themes file is moved under a plain file, so the write fails.
TEST_F(ThemePresetsTest, AFailedWriteStillShowsTheChangeWithoutAMessage) {
    ASSERT_TRUE(saveThemePresets(library, preset).ok());
    const fs::path blocker = host.root() / "blocker";
    ASSERT_TRUE(writeFileAtomic(blocker, "x").ok());
    stores.open(kSettingsFileName).set("themesFile", (blocker / "themes.json").string());

    // The outcome still carries the list with the added entry, kind "failed" and an empty message.
    const Json outcome = addThemePreset(library, preset, "绿", Json::object());
    EXPECT_EQ(outcome["kind"], "failed");
    EXPECT_EQ(outcome["message"], "");
    EXPECT_EQ(namesOf(outcome), (std::vector<std::string>{"蓝", "绿"}));
}

}  // namespace
}  // namespace kestrova
