#pragma once

#include <atomic>
#include <optional>

#include "llm/llm_config.hpp"
#include "platform/host_services.hpp"
#include "platform/settings_store.hpp"
#include "util/result.hpp"

namespace kestrova {

/// The credential-storage entry (under kCredentialService) that holds the API key.
inline constexpr const char* kLlmApiKeyEntry = "llm-api-key";

/// Where the API key saved last lives.
enum class ApiKeyStorage {
    /// In the credential storage (or no key was saved).
    Stored,
    /// The credential storage refused it in this run: the key works until the program ends.
    ThisRunOnly,
    /// An earlier run could not store its key: it ended with that run.
    Lost,
};

/// Keeps the language-model settings across runs: base address and model in the settings
/// file under `llm`, the API key only in the platform's credential storage.
class LlmSettings {
public:
    LlmSettings(HostServices& host, SettingsStores& stores);

    /// Stores `llm` = {baseUrl, model} (dropping a key left there by an older installation),
    /// saves the settings file, then puts the key into the credential storage; an empty key
    /// removes the entry. Passes a failure to save the file on (text for developers); when
    /// the credential storage is unavailable the rest stays saved and it is refused with
    /// "无法保存 API Key：系统凭据存储不可用" (or "无法清除 API Key：…" for an empty key).
    /// A key that could not be stored leaves a mark in the settings file, so the next run
    /// can say that the key is gone.
    Result<void> saveLlmConfig(const LlmConfig& config);

    /// The stored settings, or nothing when `llm` is absent or malformed. The key comes
    /// from the credential storage; when it holds none, a key an older installation left in
    /// `llm` is used (the next save moves it). When the credential storage cannot be read,
    /// the settings come with that older key or an empty one.
    std::optional<LlmConfig> loadLlmConfig();

    /// Where the key saved last lives, as learnt by the latest save or load of this run.
    ApiKeyStorage apiKeyStorage() const { return m_keyStorage.load(); }

private:
    Result<void> saveVisibleSettings(const LlmConfig& config);
    Result<void> storeApiKey(const LlmConfig& config);

    HostServices& m_host;
    SettingsStores& m_stores;
    std::atomic<ApiKeyStorage> m_keyStorage{ApiKeyStorage::Stored};
};

}  // namespace kestrova
