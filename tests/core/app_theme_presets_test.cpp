// The theme presets file: reading it, the copy of an older installation's list, writing it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/theme_presets.hpp"
#include "support/fake_host_services.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class ThemePresetsTest : public ::testing::Test {
protected:
    fs::path themesFile() const { return library.getStoragePaths().themesFile; }

    void writeThemesFile(const std::string& text) {
        ASSERT_TRUE(makeFolders(themesFile().parent_path()).ok());
        ASSERT_TRUE(writeFileAtomic(themesFile(), text).ok());
    }

    Json fileContent() const { return parseJson(readFileBytes(themesFile()).value()).value(); }

    test::FakeHostServices host;
    SettingsStores stores{host.appDataFolder()};
    ArchiveLibrary library{host, stores};
    const Json preset = Json::array({{{"name", "蓝"}, {"theme", {{"accentColor", "#1e88e5"}}}}});
};

TEST_F(ThemePresetsTest, NothingStoredGivesAnEmptyListAndWritesNothing) {
    EXPECT_EQ(loadThemePresets(library, stores), Json::array());
    EXPECT_FALSE(fs::exists(themesFile()));
}

TEST_F(ThemePresetsTest, AnOlderListInTheSettingsIsCopiedIntoANewThemesFile) {
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);
    EXPECT_EQ(loadThemePresets(library, stores), preset);
    EXPECT_EQ(fileContent(), preset);
    EXPECT_EQ(readFileBytes(themesFile()).value(), serializeJson(preset, 2));
}

TEST_F(ThemePresetsTest, AnObjectInTheThemesFileGivesAnEmptyListThenSavingWritesAnArray) {
    writeThemesFile(R"({"name": "不是列表"})");
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);  // not read: a file exists
    EXPECT_EQ(loadThemePresets(library, stores), Json::array());
    ASSERT_TRUE(saveThemePresets(library, preset).ok());
    EXPECT_EQ(fileContent(), preset);
}

TEST_F(ThemePresetsTest, AThemesFileThatDoesNotParseFallsBackToTheOlderList) {
    writeThemesFile("[{");
    stores.open(kSettingsFileName).set(kLegacyThemePresetsKey, preset);
    EXPECT_EQ(loadThemePresets(library, stores), preset);
}

TEST_F(ThemePresetsTest, SavingCreatesTheFolderOfACustomThemesFile) {
    const fs::path custom = host.root() / "elsewhere" / "deep" / "themes.json";
    stores.open(kSettingsFileName).set("themesFile", custom.string());
    ASSERT_TRUE(saveThemePresets(library, preset).ok());
    EXPECT_EQ(parseJson(readFileBytes(custom).value()).value(), preset);
}

TEST_F(ThemePresetsTest, SavingFailsWhenTheFolderIsAFile) {
    const fs::path blocker = host.root() / "blocker";
    ASSERT_TRUE(writeFileAtomic(blocker, "x").ok());
    stores.open(kSettingsFileName).set("themesFile", (blocker / "themes.json").string());
    EXPECT_FALSE(saveThemePresets(library, preset).ok());
}

}  // namespace
}  // namespace kestrova
