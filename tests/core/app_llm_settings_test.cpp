/*
 * Tests how LlmSettings keeps the model settings: the address and model go into the settings file
 * under "llm", and the API key goes into the host's credential store under kLlmApiKeyEntry.
 * FakeHostServices supplies the folder and fake credentials that can be made unavailable, and a
 * new SettingsStores over the same folder stands for the next run. The tests cover keys left in
 * the file by older installs, which source wins, and the order of a save (settings file first,
 * then the credential store). They also follow apiKeyStorage across runs and check the outcome
 * JSON that AppCore::saveCurrentLlmConfig gives the panel.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/app_core.hpp"
#include "app/llm_settings.hpp"
#include "archive/library.hpp"
#include "support/assertions.hpp"
#include "support/fake_host_services.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class LlmSettingsTest : public ::testing::Test {
protected:
    test::FakeHostServices host;
    // stores is declared before settings, which takes it, because members are built in declaration
    // order.
    SettingsStores stores{host.appDataFolder()};
    LlmSettings settings{host, stores};
    fs::path settingsFile = host.appDataFolder() / kSettingsFileName;

    // Returns the file's text, or a marker holding the read error so a failed assertion shows why.
    std::string settingsBytes() const {
        const Result<std::string> bytes = readFileBytes(settingsFile);
        return bytes.ok() ? bytes.value() : "<unreadable: " + bytes.error() + ">";
    }

    // A settings file as an earlier installation wrote it, with the key inside.
    void writeLegacySettings(const std::string& key) {
        fs::create_directories(host.appDataFolder());
        const Json legacy{
            {"llm",
             Json{{"baseUrl", "https://old.example.com"}, {"model", "old-model"}, {"apiKey", key}}},
            {"archivesDir", "/a"}};
        ASSERT_TRUE(writeFileAtomic(settingsFile, serializeJson(legacy, 2)).ok());
    }

    // What the fake credential store holds under the entry, or nullopt when it holds nothing.
    std::optional<std::string> storedKey() {
        return host.fakeCredentials().secret(kLlmApiKeyEntry);
    }
};

TEST_F(LlmSettingsTest, NothingStoredLoadsNothing) {
    // With no file and no stored key the result is nullopt, not an empty config.
    EXPECT_EQ(settings.loadLlmConfig(), std::nullopt);
}

TEST_F(LlmSettingsTest, SavedSettingsComeBackInTheNextRunWithTheKeyOnlyInTheCredentialStore) {
    const LlmConfig config{"https://api.example.com/v1", "model-x", "sk-secret-0123"};
    ASSERT_TRUE(settings.saveLlmConfig(config).ok());

    EXPECT_EQ(storedKey(), "sk-secret-0123");
    // The exact bytes show two-space JSON with only baseUrl and model inside "llm": no apiKey
    // field at all.
    EXPECT_EQ(settingsBytes(),
              "{\n  \"llm\": {\n    \"baseUrl\": \"https://api.example.com/v1\",\n"
              "    \"model\": \"model-x\"\n  }\n}");

    SettingsStores nextRun(host.appDataFolder());
    // A fresh store over the same folder rereads the file and fetches the key from the credential
    // store, giving back an equal config.
    EXPECT_EQ(LlmSettings(host, nextRun).loadLlmConfig(), config);
}

TEST_F(LlmSettingsTest, KeyNeverReachesTheSettingsFileThroughOtherSaves) {
    ASSERT_TRUE(settings.saveLlmConfig({"https://a.example.com", "m", "sk-never-in-file"}).ok());
    // ArchiveLibrary saves its storage paths through the same stores. Rewriting the shared file
    // must bring back neither the key nor the field name.
    ArchiveLibrary library(host, stores);
    ASSERT_TRUE(library
                    .saveStoragePaths({(host.root() / "archives").string(),
                                       (host.root() / "themes.json").string()})
                    .ok());
    EXPECT_EQ(settingsBytes().find("sk-never-in-file"), std::string::npos) << settingsBytes();
    EXPECT_EQ(settingsBytes().find("apiKey"), std::string::npos);
}

TEST_F(LlmSettingsTest, EmptyKeyRemovesTheCredentialEntry) {
    ASSERT_TRUE(settings.saveLlmConfig({"u", "m", "sk-1"}).ok());
    // An empty key deletes the entry instead of storing an empty secret. Loading then gives an
    // empty key rather than nullopt.
    ASSERT_TRUE(settings.saveLlmConfig({"u", "m", ""}).ok());
    EXPECT_EQ(storedKey(), std::nullopt);
    EXPECT_EQ(settings.loadLlmConfig(), (LlmConfig{"u", "m", ""}));
}

TEST_F(LlmSettingsTest, LegacyKeyIsUsedAndTheNextSaveMovesItIntoTheCredentialStore) {
    writeLegacySettings("sk-legacy-77");
    // With no entry in the credential store, loading takes the key from the legacy "llm" field of
    // the file.
    const std::optional<LlmConfig> loaded = settings.loadLlmConfig();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, (LlmConfig{"https://old.example.com", "old-model", "sk-legacy-77"}));

    // Saving what was loaded moves the key into the store and rewrites "llm" without it, while the
    // unrelated archivesDir stays.
    ASSERT_TRUE(settings.saveLlmConfig(*loaded).ok());
    EXPECT_EQ(storedKey(), "sk-legacy-77");
    EXPECT_EQ(settingsBytes().find("sk-legacy-77"), std::string::npos) << settingsBytes();
    EXPECT_NE(settingsBytes().find("\"archivesDir\": \"/a\""), std::string::npos);
    EXPECT_EQ(settings.loadLlmConfig(), loaded);
}

TEST_F(LlmSettingsTest, CredentialStoreKeyWinsOverALegacyKey) {
    writeLegacySettings("sk-legacy");
    ASSERT_TRUE(host.fakeCredentials().writeSecret(kLlmApiKeyEntry, "sk-current").ok());
    // When both hold a key, the credential store's key is used.
    EXPECT_EQ(settings.loadLlmConfig()->apiKey, "sk-current");
}

TEST_F(LlmSettingsTest, UnavailableCredentialStoreFailsAfterTheRestIsSaved) {
    host.fakeCredentials().setUnavailable(true);
    const Result<void> saved = settings.saveLlmConfig({"https://b.example.com", "m2", "sk-lost"});
    // The file is written before the credential store fails, so the address is saved. The failure
    // is refused with a user message, and the key is not put into the file instead.
    EXPECT_TRUE(test::failsWith(saved, "无法保存 API Key：系统凭据存储不可用"));
    EXPECT_TRUE(saved.refused());
    EXPECT_NE(settingsBytes().find("https://b.example.com"), std::string::npos);
    EXPECT_EQ(settingsBytes().find("sk-lost"), std::string::npos);

    // Clearing the key fails the same way, with its own wording.
    EXPECT_TRUE(test::failsWith(settings.saveLlmConfig({"u", "m", ""}),
                                "无法清除 API Key：系统凭据存储不可用"));
}

TEST_F(LlmSettingsTest, KeyTheCredentialStoreRefusedIsKnownAsLostInTheNextRun) {
    // Stored is the state before anything has failed.
    EXPECT_EQ(settings.apiKeyStorage(), ApiKeyStorage::Stored);
    host.fakeCredentials().setUnavailable(true);
    ASSERT_FALSE(settings.saveLlmConfig({"https://b.example.com", "m2", "sk-lost"}).ok());
    // After the store refused the key, apiKeyStorage reports ThisRunOnly, and the file still holds
    // no key.
    EXPECT_EQ(settings.apiKeyStorage(), ApiKeyStorage::ThisRunOnly);
    EXPECT_EQ(settingsBytes().find("sk-lost"), std::string::npos);

    // The next run finds no key: the settings come without one, and the key is known lost.
    host.fakeCredentials().setUnavailable(false);
    SettingsStores nextStores(host.appDataFolder());
    LlmSettings nextRun(host, nextStores);
    EXPECT_EQ(nextRun.loadLlmConfig(), (LlmConfig{"https://b.example.com", "m2", ""}));
    // A new LlmSettings on the same folder reports Lost, so the mark survives between runs even
    // though no key does.
    EXPECT_EQ(nextRun.apiKeyStorage(), ApiKeyStorage::Lost);

    // Saving a key that the store takes clears the mark, in this run and the next.
    ASSERT_TRUE(nextRun.saveLlmConfig({"https://b.example.com", "m2", "sk-kept"}).ok());
    // A save the store accepts sets Stored again, and a third run reads both the key and Stored.
    EXPECT_EQ(nextRun.apiKeyStorage(), ApiKeyStorage::Stored);
    SettingsStores thirdStores(host.appDataFolder());
    LlmSettings thirdRun(host, thirdStores);
    EXPECT_EQ(thirdRun.loadLlmConfig(), (LlmConfig{"https://b.example.com", "m2", "sk-kept"}));
    EXPECT_EQ(thirdRun.apiKeyStorage(), ApiKeyStorage::Stored);
}

TEST_F(LlmSettingsTest, UnreadableCredentialStoreStillLoadsAddressAndModel) {
    writeLegacySettings("sk-legacy");
    host.fakeCredentials().setUnavailable(true);
    // An unreadable credential store does not fail the load: the address, model and legacy key
    // from the file are still returned.
    EXPECT_EQ(settings.loadLlmConfig(),
              (LlmConfig{"https://old.example.com", "old-model", "sk-legacy"}));
}

TEST_F(LlmSettingsTest, MalformedStoredSettingsLoadNothing) {
    // store.set writes through the same stores the settings read. Each value is either not an
    // object or has a baseUrl that is not text, and each must load nullopt.
    SettingsStore& store = stores.open(kSettingsFileName);
    for (const char* stored :
         {R"("https://a")", R"(["u","m"])", R"({"baseUrl":1,"model":"m"})", "null"}) {
        store.set("llm", parseJson(stored).value());
        EXPECT_EQ(settings.loadLlmConfig(), std::nullopt) << stored;
    }
}

TEST_F(LlmSettingsTest, LegacyKeyOfAnotherShapeIsIgnored) {
    stores.open(kSettingsFileName)
        .set("llm", Json{{"baseUrl", "u"}, {"model", "m"}, {"apiKey", 5}});
    // A legacy apiKey that is not text is ignored, giving an empty key.
    EXPECT_EQ(settings.loadLlmConfig(), (LlmConfig{"u", "m", ""}));
}

TEST_F(LlmSettingsTest, SettingsFileFailureStopsBeforeTheCredentialStore) {
    ASSERT_TRUE(writeFileAtomic(host.root() / "plain-file", "x").ok());
    // The settings folder would lie under a plain file, so it cannot be created.
    SettingsStores blocked(host.root() / "plain-file" / "data");
    const Result<void> saved = LlmSettings(host, blocked).saveLlmConfig({"u", "m", "sk-1"});
    ASSERT_FALSE(saved.ok());
    // A settings-file failure is not refused, and its text names the blocked path.
    EXPECT_FALSE(saved.refused());  // a fault for developers, not words for the user
    EXPECT_NE(saved.error().find("plain-file"), std::string::npos) << saved.error();
    // The credential store is never reached, which shows the file is written first.
    EXPECT_EQ(storedKey(), std::nullopt);
}

// "保存配置" of the help panel: only the credential storage's failures have a line to show.
TEST(SaveLlmConfigFlow, SaysTheCredentialStoreFailuresAndNothingOfTheSettingsFile) {
    // Builds the expected outcome: ok is true only for kind "done".
    const auto outcome = [](const char* kind, const char* message) {
        return Json{{"ok", std::string(kind) == "done"}, {"kind", kind}, {"message", message}};
    };
    test::FakeHostServices host;
    AppCore core(host);
    // saveCurrentLlmConfig saves whatever config the state currently holds.
    core.state().setLlm({"https://a.example.com", "m", "sk-1"});
    EXPECT_EQ(core.saveCurrentLlmConfig(), outcome("done", ""));

    host.fakeCredentials().setUnavailable(true);
    EXPECT_EQ(core.saveCurrentLlmConfig(),
              outcome("failed", "无法保存 API Key：系统凭据存储不可用"));
    core.state().setLlm({"https://a.example.com", "m", ""});
    EXPECT_EQ(core.saveCurrentLlmConfig(),
              outcome("failed", "无法清除 API Key：系统凭据存储不可用"));

    test::FakeHostServices blockedHost;
    // A plain file sits at the app data folder's path, so the settings file cannot be written. The
    // outcome is "failed" with an empty message.
    ASSERT_TRUE(writeFileAtomic(blockedHost.appDataFolder(), "x").ok());
    AppCore blocked(blockedHost);
    blocked.state().setLlm({"https://a.example.com", "m", "sk-2"});
    EXPECT_EQ(blocked.saveCurrentLlmConfig(), outcome("failed", ""));
    EXPECT_EQ(blockedHost.fakeCredentials().secret(kLlmApiKeyEntry), std::nullopt)
        << "the key waits for settings that could be saved";
}

}  // namespace
}  // namespace kestrova
