/*
 * Tests the settings store. SettingsStores hands out one shared SettingsStore per file name under
 * a data folder. Values stay in memory until save() writes them, and a fresh SettingsStores over
 * the same folder reads them back. Each test gets its own temporary data folder, which does not
 * exist yet. A file that holds no settings object is left untouched on open and moved aside to
 * settings.json.damaged on the first save.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings_store.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Returns the file's bytes, or a marker holding the read error, so a missing or unreadable file
// fails the comparison and the failure message shows why.
std::string contentOf(const fs::path& path) {
    const Result<std::string> bytes = readFileBytes(path);
    return bytes.ok() ? bytes.value() : "<unreadable: " + bytes.error() + ">";
}

class SettingsStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // The folder sits two levels below the temporary directory and is never created here, so a
    // save has to create it.
    fs::path dataFolder = dir.path() / "data" / "com.kestrova.desktop";
    fs::path settingsFile = dataFolder / kSettingsFileName;
    // Declared after dataFolder because members initialise in declaration order, and stores needs
    // the folder path.
    SettingsStores stores{dataFolder};
};

TEST_F(SettingsStoreTest, TwoOpensShareValuesBeforeSaving) {
    SettingsStore& first = stores.open(kSettingsFileName);
    SettingsStore& second = stores.open(kSettingsFileName);
    first.set("archivesDir", "/home/me/档案");

    // Opening the same name twice returns the very same object, so a value set through first is
    // visible through second.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.get("archivesDir"), Json("/home/me/档案"));
    EXPECT_EQ(second.get("themesFile"), std::nullopt);
    EXPECT_FALSE(fs::exists(settingsFile)) << "nothing is written before save()";
    // A different file name gets its own store.
    EXPECT_NE(&stores.open("other.json"), &first);
}

TEST_F(SettingsStoreTest, SaveWritesOneTwoSpaceObjectInInsertionOrderCreatingTheFolder) {
    SettingsStore& store = stores.open(kSettingsFileName);
    store.set("llm", Json{{"baseUrl", "https://api.example.com"}, {"model", "m-1"}});
    store.set("archivesDir", "/档案");
    // Setting an existing key replaces its value but keeps its first position, so llm (now m-2)
    // still comes before archivesDir.
    store.set("llm", Json{{"baseUrl", "https://b.example.com"}, {"model", "m-2"}});  // keeps place

    ASSERT_TRUE(store.save().ok());
    // Expected format: two-space indentation, non-ASCII text written as is, and no trailing
    // newline.
    EXPECT_EQ(contentOf(settingsFile),
              "{\n"
              "  \"llm\": {\n"
              "    \"baseUrl\": \"https://b.example.com\",\n"
              "    \"model\": \"m-2\"\n"
              "  },\n"
              "  \"archivesDir\": \"/档案\"\n"
              "}");
}

// The seeded file has a member the code never uses (themePresets); it must survive a load and
// save, along with the original member order.
TEST_F(SettingsStoreTest, NextRunLoadsSavedValuesKeepingUnknownMembersAndOrder) {
    fs::create_directories(dataFolder);
    ASSERT_TRUE(
        writeFileAtomic(settingsFile, R"({"themePresets":[{"name":"a"}],"zeta":1,"alpha":2})")
            .ok());
    SettingsStore& store = stores.open(kSettingsFileName);
    EXPECT_EQ(store.get("zeta"), Json(1));
    store.remove("alpha");
    // Removing a key that is not there must not fail or disturb the other members.
    store.remove("absent");
    store.set("archivesDir", "/x");
    ASSERT_TRUE(store.save().ok());

    // A separate SettingsStores has no cached store, so this reads what save() put on disk.
    SettingsStores nextRun(dataFolder);
    EXPECT_EQ(serializeJson(*nextRun.open(kSettingsFileName).get("themePresets"), 0),
              R"([{"name":"a"}])");
    EXPECT_EQ(contentOf(settingsFile),
              "{\n  \"themePresets\": [\n    {\n      \"name\": \"a\"\n    }\n  ],\n"
              "  \"zeta\": 1,\n  \"archivesDir\": \"/x\"\n}");
}

// With no earlier file there is nothing to set aside, so no damaged copy may appear.
TEST_F(SettingsStoreTest, MissingFileLeavesNoDamagedCopy) {
    SettingsStore& store = stores.open(kSettingsFileName);
    store.set("k", true);
    ASSERT_TRUE(store.save().ok());
    EXPECT_FALSE(fs::exists(dataFolder / "settings.json.damaged"));
}

TEST_F(SettingsStoreTest, SaveFailureDescribesTheCauseAndKeepsValuesInMemory) {
    const fs::path blocker = dir.path() / "not-a-folder";
    // A plain file stands where a folder is needed, so creating the data folder beneath it has to
    // fail.
    ASSERT_TRUE(writeFileAtomic(blocker, "file").ok());
    SettingsStores blocked(blocker / "data");
    SettingsStore& store = blocked.open(kSettingsFileName);
    store.set("k", "v");

    const Result<void> saved = store.save();
    ASSERT_FALSE(saved.ok());
    // The error must name the path that blocked the save.
    EXPECT_NE(saved.error().find("not-a-folder"), std::string::npos) << saved.error();
    // A failed save keeps the values in memory.
    EXPECT_EQ(store.get("k"), Json("v"));
}

TEST_F(SettingsStoreTest, ConcurrentCallsLoseNothing) {
    SettingsStore& store = stores.open(kSettingsFileName);
    std::vector<std::thread> workers;
    // Four workers each set 100 distinct keys and save when i is 0, 25, 50 and 75, so sets, gets
    // and saves interleave across threads.
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&store, worker] {
            for (int i = 0; i < 100; ++i) {
                store.set("w" + std::to_string(worker) + "-" + std::to_string(i), i);
                (void)store.get("w0-0");
                if (i % 25 == 0) {
                    EXPECT_TRUE(store.save().ok());
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    ASSERT_TRUE(store.save().ok());
    const Result<Json> saved = parseJson(contentOf(settingsFile));
    ASSERT_TRUE(saved.ok());
    // 4 workers × 100 distinct keys gives 400 members; any lost update makes the count smaller.
    EXPECT_EQ(saved.value().size(), 400u);
}

// Files an earlier run or another program left that hold no settings object.
struct DamagedCase {
    std::string name;
    std::string content;
};

// The test name says which case failed; its raw bytes would say nothing more.
void PrintTo(const DamagedCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Combines the temporary-folder fixture with one DamagedCase per instance.
class DamagedSettingsFileTest : public SettingsStoreTest,
                                public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsFileTest, StartsEmptyAndKeepsTheFileAsideBeforeSaving) {
    fs::create_directories(dataFolder);
    ASSERT_TRUE(writeFileAtomic(settingsFile, GetParam().content).ok());
    SettingsStore& store = stores.open(kSettingsFileName);
    EXPECT_EQ(store.get("llm"), std::nullopt);
    // Opening a damaged file only starts the store empty; the bytes on disk stay the same until a
    // save.
    EXPECT_EQ(contentOf(settingsFile), GetParam().content) << "opening changes nothing";

    store.set("archivesDir", "/a");
    ASSERT_TRUE(store.save().ok());
    // The first save moves the original bytes, unchanged, to settings.json.damaged and then writes
    // the new object.
    EXPECT_EQ(contentOf(dataFolder / "settings.json.damaged"), GetParam().content);
    EXPECT_EQ(contentOf(settingsFile), "{\n  \"archivesDir\": \"/a\"\n}");

    // Only the first save moves the damaged file; later saves leave the copy alone.
    store.set("themesFile", "/t.json");
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(contentOf(dataFolder / "settings.json.damaged"), GetParam().content);
}

// Covers truncated JSON, an empty file, an array, a bare string, and bytes that are not JSON at
// all; test::caseName supplies the instance names.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSettingsFileTest,
    ::testing::Values(DamagedCase{"CutShort", "{\"llm\": {\"baseUrl\": \"https://a"},
                      DamagedCase{"EmptyFile", ""}, DamagedCase{"ListInsteadOfObject", "[1, 2]"},
                      DamagedCase{"TextInsteadOfObject", "\"settings\""},
                      DamagedCase{"NotJsonAtAll", "\xFF\xFE garbage"}),
    test::caseName);

}  // namespace
}  // namespace kestrova
