/*
 * Keeps the language-model settings in two places: base address and model as the settings file's
 * "llm" member, the API key in the host's credential storage. Saving writes the file first and the
 * key second, recording in m_keyStorage where the key ended up; when the key write is refused, the
 * file is written again with a keyNotStored mark. Loading strips the legacy key and the mark
 * before parsing, takes a non-empty key from the credential storage, else the legacy member, and
 * reports Lost when the mark is set but no key was found.
 */
#include "app/llm_settings.hpp"

#include <string>

#include "util/json_access.hpp"

namespace kestrova {
namespace {

constexpr const char* kLlmKey = "llm";
// The member in which an older installation kept the key in the settings file.
constexpr const char* kLegacyApiKey = "apiKey";
// Marks settings whose key the credential storage refused: it lived only in that run.
constexpr const char* kKeyNotStored = "keyNotStored";

// Only baseUrl and model are written; because store.set replaces the whole member, each save drops
// a legacy apiKey and any earlier mark.
Json visibleSettings(const LlmConfig& config, bool keyNotStored) {
    Json settings{{"baseUrl", config.baseUrl}, {"model", config.model}};
    if (keyNotStored) {
        settings[kKeyNotStored] = true;
    }
    return settings;
}

}  // namespace

LlmSettings::LlmSettings(HostServices& host, SettingsStores& stores)
    : m_host(host), m_stores(stores) {}

Result<void> LlmSettings::saveLlmConfig(const LlmConfig& config) {
    // A settings file that cannot be saved stops here, before the credential storage is touched.
    if (Result<void> saved = saveVisibleSettings(config); !saved.ok()) {
        return saved;
    }
    return storeApiKey(config);
}

Result<void> LlmSettings::saveVisibleSettings(const LlmConfig& config) {
    SettingsStore& store = m_stores.open(kSettingsFileName);
    store.set(kLlmKey, visibleSettings(config, false));
    return store.save();
}

Result<void> LlmSettings::storeApiKey(const LlmConfig& config) {
    CredentialStore& credentials = m_host.credentials();
    if (config.apiKey.empty()) {
        // Stored is recorded before the delete and stays even when the delete is refused.
        m_keyStorage = ApiKeyStorage::Stored;
        if (!credentials.deleteSecret(kLlmApiKeyEntry).ok()) {
            return Result<void>::refusal("无法清除 API Key：系统凭据存储不可用");
        }
    } else if (!credentials.writeSecret(kLlmApiKeyEntry, config.apiKey).ok()) {
        m_keyStorage = ApiKeyStorage::ThisRunOnly;
        // The key stays in memory for this run; the marked file lets the next load report Lost.
        SettingsStore& store = m_stores.open(kSettingsFileName);
        store.set(kLlmKey, visibleSettings(config, true));
        (void)store.save();  // the failure below is the one to report
        return Result<void>::refusal("无法保存 API Key：系统凭据存储不可用");
    }
    m_keyStorage = ApiKeyStorage::Stored;
    return Result<void>::success();
}

std::optional<LlmConfig> LlmSettings::loadLlmConfig() {
    const std::optional<Json> stored = m_stores.open(kSettingsFileName).get(kLlmKey);
    if (!stored || !stored->is_object()) {
        return std::nullopt;
    }
    // A copy without the legacy key and the mark goes to llmConfigFromJson; the original is still
    // read for both below.
    Json visible = *stored;
    visible.erase(kLegacyApiKey);
    visible.erase(kKeyNotStored);
    Result<LlmConfig> config = llmConfigFromJson(visible);
    if (!config.ok()) {
        return std::nullopt;
    }
    // The credential storage wins; the file's key counts only while the storage has none.
    const Result<std::optional<std::string>> secret =
        m_host.credentials().readSecret(kLlmApiKeyEntry);
    // A read failure, a missing entry or an empty one all fall back to the legacy member.
    if (secret.ok() && secret.value() && !secret.value()->empty()) {
        config.value().apiKey = *secret.value();
    } else {
        config.value().apiKey = textMember(*stored, kLegacyApiKey);
    }
    const Json* notStored = findMember(*stored, kKeyNotStored);
    // Lost needs both a true mark and no key from either source; a marked file whose key is found
    // again loads as Stored.
    const bool keyLost = notStored != nullptr && notStored->is_boolean() &&
                         notStored->get<bool>() && config.value().apiKey.empty();
    m_keyStorage = keyLost ? ApiKeyStorage::Lost : ApiKeyStorage::Stored;
    return std::move(config).value();
}

}  // namespace kestrova
