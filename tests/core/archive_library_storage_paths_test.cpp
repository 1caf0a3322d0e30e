/*
 * Tests how ArchiveLibrary resolves, saves and serialises its two storage paths: the archives
 * folder and the theme presets file. Reading takes them from the settings store, trims Unicode
 * spaces, and falls back to defaults in the data folder. Saving refuses blank paths before writing
 * anything, stores the trimmed paths, and then creates the folders, so a folder failure leaves the
 * settings already written. The JSON converters for StoragePaths and ArchiveSummary are checked
 * for their compact form and their error messages.
 */
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "archive/library.hpp"
#include "archive_library_fixture.hpp"
#include "support/assertions.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::ArchiveLibraryTest;
using test::contentOf;
using test::kLibraryNow;
using test::setModified;
using test::writeFile;

TEST_F(ArchiveLibraryTest, DefaultsLieInTheDataFolder) {
    const StoragePaths expected{(host.appDataFolder() / "archives").string(),
                                (host.appDataFolder() / "theme-presets.json").string()};
    EXPECT_EQ(library.defaultStoragePaths(), expected);
    EXPECT_EQ(library.getStoragePaths(), expected);
}

TEST_F(ArchiveLibraryTest, StoredPathsAreTrimmedAndBlankOnesFallBack) {
    SettingsStore& store = stores.open(kSettingsFileName);
    // The trailing character is the ideographic space, so trimming must handle more than ASCII
    // blanks.
    store.set("archivesDir", "  /data/档案\u3000");
    store.set("themesFile", "   ");
    // Only the blank themesFile falls back; the trimmed archives path is kept.
    EXPECT_EQ(library.getStoragePaths(),
              (StoragePaths{"/data/档案", library.defaultStoragePaths().themesFile}));
}

TEST_F(ArchiveLibraryTest, AStoredPathThatIsNotTextGivesTheDefaultsWhole) {
    SettingsStore& store = stores.open(kSettingsFileName);
    store.set("archivesDir", "/data/archives");
    // A non-string value drops both stored paths, unlike a blank one, which replaces only itself.
    store.set("themesFile", 42);
    EXPECT_EQ(library.getStoragePaths(), library.defaultStoragePaths());
}

TEST_F(ArchiveLibraryTest, SavingPathsStoresThemTrimmedAndCreatesTheirFolders) {
    const fs::path base = host.root() / "chosen";
    // The archives path has padding on both sides; the stored and created paths are the trimmed
    // ones.
    ASSERT_TRUE(library
                    .saveStoragePaths({"  " + (base / "archives" / "deep").string() + " ",
                                       (base / "themes" / "presets.json").string()})
                    .ok());
    EXPECT_TRUE(fs::is_directory(base / "archives" / "deep"));
    EXPECT_TRUE(fs::is_directory(base / "themes"));
    EXPECT_FALSE(fs::exists(base / "themes" / "presets.json")) << "only the folder is made";
    // The settings file is two-space indented JSON, archivesDir before themesFile, with no final
    // newline.
    EXPECT_EQ(contentOf(settingsFile), "{\n  \"archivesDir\": \"" +
                                           (base / "archives" / "deep").string() +
                                           "\",\n  \"themesFile\": \"" +
                                           (base / "themes" / "presets.json").string() + "\"\n}");

    // The library reads the new folder from then on.
    ASSERT_TRUE(library.writeArchiveText("新位置", "{}").ok());
    EXPECT_EQ(contentOf(base / "archives" / "deep" / "新位置.resumex"), "{}");
}

TEST_F(ArchiveLibraryTest, ThemesFileFolderIsSplitAtBackslashesWhenThereAreAny) {
    // On POSIX a backslash is an ordinary name character, so splitting at the last backslash
    // leaves a folder whose name contains one.
    const std::string folder = (host.root() / "win\\presets").string();
    ASSERT_TRUE(library.saveStoragePaths({(host.root() / "a").string(), folder + "\\t.json"}).ok());
    EXPECT_TRUE(fs::is_directory(folder)) << "one folder named with a backslash on POSIX";
}

TEST_F(ArchiveLibraryTest, ThemesFileWithoutSeparatorCreatesNoFolder) {
    // Counts the working directory's entries before and after, because a bare file name would
    // resolve there.
    const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
    ASSERT_TRUE(library.saveStoragePaths({(host.root() / "a").string(), "presets.json"}).ok());
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
    EXPECT_EQ(library.getStoragePaths().themesFile, "presets.json");
}

TEST_F(ArchiveLibraryTest, BlankStoragePathIsRefusedAndNothingIsWritten) {
    const std::string valid = (host.root() / "valid").string();
    // One or both paths are blank after trimming in each pair, including one that is only an
    // ideographic space.
    for (const StoragePaths& paths : {StoragePaths{"   ", valid + "/t.json"},
                                      StoragePaths{valid, "\u3000"}, StoragePaths{"", ""}}) {
        EXPECT_TRUE(test::failsWith(library.saveStoragePaths(paths), "存储路径不能为空。"));
    }
    EXPECT_FALSE(fs::exists(settingsFile));
    EXPECT_FALSE(fs::exists(valid));
    // The store also holds nothing in memory, so validation runs before any set.
    EXPECT_EQ(stores.open(kSettingsFileName).get("archivesDir"), std::nullopt);
}

TEST_F(ArchiveLibraryTest, FolderThatCannotBeMadeFailsButTheSettingsStayWritten) {
    writeFile(host.root() / "plain-file", "x");
    const std::string blocked = (host.root() / "plain-file" / "archives").string();
    // Settings are written before folders are created, so this fails after the new paths are
    // already stored.
    const Result<void> saved =
        library.saveStoragePaths({blocked, (host.root() / "t.json").string()});
    ASSERT_FALSE(saved.ok());
    // The error names the blocking path, not just the kind of failure.
    EXPECT_NE(saved.error().find("plain-file"), std::string::npos) << saved.error();
    EXPECT_NE(contentOf(settingsFile).find(blocked), std::string::npos);
}

TEST_F(ArchiveLibraryTest, StoragePathsJsonForms) {
    const StoragePaths paths{"/a", "/b.json"};
    // Indent 0 gives the compact form, keys in this order.
    EXPECT_EQ(serializeJson(toJson(paths), 0), R"({"archivesDir":"/a","themesFile":"/b.json"})");
    EXPECT_EQ(storagePathsFromJson(toJson(paths)).value(), paths);
    // An empty object parses to empty strings; the parser itself does not fill in the defaults.
    EXPECT_EQ(storagePathsFromJson(Json::object()).value(), (StoragePaths{"", ""}));
    EXPECT_TRUE(
        test::failsWith(storagePathsFromJson(Json{{"archivesDir", 1}}), "存储路径格式无效"));
    EXPECT_TRUE(test::failsWith(storagePathsFromJson(Json::array()), "存储路径格式无效"));

    const ArchiveSummary summary{"名", "名", kLibraryNow};
    EXPECT_EQ(serializeJson(toJson(summary), 0),
              std::string(R"({"id":"名","name":"名","updatedAt":")") + kLibraryNow + "\"}");
    EXPECT_EQ(archiveSummaryFromJson(toJson(summary)).value(), summary);
    // A null id fails the same way as a missing object.
    EXPECT_TRUE(test::failsWith(archiveSummaryFromJson(Json{{"id", nullptr}}), "档案信息格式无效"));
}

}  // namespace
}  // namespace kestrova
