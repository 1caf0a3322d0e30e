#include "app/llm_settings.hpp"

#include <string>

#include "util/json_access.hpp"

namespace kestrova {
namespace {

constexpr const char* kLlmKey = "llm";
// The member in which an older installation kept the key in the settings file.
constexpr const char* kLegacyApiKey = "apiKey";

}  // namespace

LlmSettings::LlmSettings(HostServices& host, SettingsStores& stores)
    : m_host(host), m_stores(stores) {}

Result<void> LlmSettings::saveLlmConfig(const LlmConfig& config) {
    SettingsStore& store = m_stores.open(kSettingsFileName);
    store.set(kLlmKey, Json{{"baseUrl", config.baseUrl}, {"model", config.model}});
    if (Result<void> saved = store.save(); !saved.ok()) {
        return saved;
    }
    CredentialStore& credentials = m_host.credentials();
    if (config.apiKey.empty()) {
        if (!credentials.deleteSecret(kLlmApiKeyEntry).ok()) {
            return Result<void>::failure("无法清除 API Key：系统凭据存储不可用");
        }
    } else if (!credentials.writeSecret(kLlmApiKeyEntry, config.apiKey).ok()) {
        return Result<void>::failure("无法保存 API Key：系统凭据存储不可用");
    }
    return Result<void>::success();
}

std::optional<LlmConfig> LlmSettings::loadLlmConfig() {
    const std::optional<Json> stored = m_stores.open(kSettingsFileName).get(kLlmKey);
    if (!stored || !stored->is_object()) {
        return std::nullopt;
    }
    Json visible = *stored;
    visible.erase(kLegacyApiKey);
    Result<LlmConfig> config = llmConfigFromJson(visible);
    if (!config.ok()) {
        return std::nullopt;
    }
    // The credential storage wins; the file's key counts only while the storage has none.
    const Result<std::optional<std::string>> secret =
        m_host.credentials().readSecret(kLlmApiKeyEntry);
    if (secret.ok() && secret.value() && !secret.value()->empty()) {
        config.value().apiKey = *secret.value();
    } else {
        config.value().apiKey = textMember(*stored, kLegacyApiKey);
    }
    return std::move(config).value();
}

}  // namespace kestrova
