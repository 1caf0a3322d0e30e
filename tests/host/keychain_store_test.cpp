// Runs against a real Secret Service (gnome-keyring in a private D-Bus session,
// see with_keyring.sh), or against none at all for the "Unavailable" cases.
#include "services/keychain_store.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "app/app_core.hpp"
#include "services/qt_host_services.hpp"
#include "util/file.hpp"

namespace kestrova::host {
namespace {

const std::string kKey = "kestrova-test-key";

TEST(KeychainStoreWithService, StoresReadsReplacesAndDeletes) {
    KeychainStore store(QCoreApplication::instance());
    ASSERT_TRUE(store.deleteSecret(kKey).ok());
    EXPECT_EQ(store.readSecret(kKey).value(), std::nullopt);

    ASSERT_TRUE(store.writeSecret(kKey, "sk-第一").ok());
    EXPECT_EQ(store.readSecret(kKey).value(), std::optional<std::string>("sk-第一"));
    ASSERT_TRUE(store.writeSecret(kKey, "sk-second").ok());
    EXPECT_EQ(store.readSecret(kKey).value(), std::optional<std::string>("sk-second"));

    ASSERT_TRUE(store.deleteSecret(kKey).ok());
    EXPECT_EQ(store.readSecret(kKey).value(), std::nullopt);
    EXPECT_TRUE(store.deleteSecret(kKey).ok()) << "deleting a missing entry is no failure";
}

// Bridge methods run on worker threads; the jobs must still run on the GUI thread.
TEST(KeychainStoreWithService, WorksFromAWorkerThread) {
    KeychainStore store(QCoreApplication::instance());
    std::atomic<bool> done = false;
    std::optional<std::string> read;
    bool wrote = false;
    std::thread worker([&] {
        wrote = store.writeSecret(kKey, "from-worker").ok();
        auto result = store.readSecret(kKey);
        read = result.ok() ? result.value() : std::nullopt;
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    worker.join();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(read, std::optional<std::string>("from-worker"));
    EXPECT_TRUE(store.deleteSecret(kKey).ok());
}

// The program's own path for the key: saved settings keep it in the keyring only, and a
// later run (a new AppCore over the same data folder) gets it back from there.
TEST(KeychainStoreWithService, TheApiKeySurvivesARestartAndNeverReachesSettingsJson) {
    QtHostServices services(QCoreApplication::instance());
    {
        AppCore core(services);
        core.state().setLlm({"http://127.0.0.1:11434/v1", "qwen2.5", "sk-keyring-only"});
        ASSERT_TRUE(core.saveCurrentLlmConfig()["ok"].get<bool>());
    }
    const auto settings = readFileBytes(services.appDataFolder() / "settings.json");
    ASSERT_TRUE(settings.ok()) << settings.error();
    EXPECT_EQ(settings.value().find("sk-keyring-only"), std::string::npos) << settings.value();
    EXPECT_NE(settings.value().find("qwen2.5"), std::string::npos);

    AppCore restarted(services);
    restarted.loadStoredLlmConfig();
    EXPECT_EQ(restarted.state().llm().apiKey, "sk-keyring-only");

    restarted.state().setLlm({"http://127.0.0.1:11434/v1", "qwen2.5", ""});
    ASSERT_TRUE(restarted.saveCurrentLlmConfig()["ok"].get<bool>());
    EXPECT_EQ(services.credentials().readSecret(kLlmApiKeyEntry).value(), std::nullopt)
        << "an empty key removes the entry";
}

TEST(KeychainStoreWithoutService, EveryOperationFailsAsUnavailable) {
    KeychainStore store(QCoreApplication::instance(), std::chrono::seconds(5));
    const auto read = store.readSecret(kKey);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "系统凭据存储不可用");
    EXPECT_EQ(store.writeSecret(kKey, "secret").error(), "系统凭据存储不可用");
    EXPECT_EQ(store.deleteSecret(kKey).error(), "系统凭据存储不可用");
}

}  // namespace
}  // namespace kestrova::host

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
