#include "app/theme_presets.hpp"

#include <filesystem>
#include <system_error>

#include "util/file.hpp"

namespace kestrova {

namespace {

Json legacyPresets(SettingsStores& stores) {
    const std::optional<Json> stored = stores.open(kSettingsFileName).get(kLegacyThemePresetsKey);
    return stored && stored->is_array() ? *stored : Json::array();
}

Result<void> writePresetsFile(const std::string& themesFile, const Json& presets) {
    const std::string folder = folderOfThemesFile(themesFile);
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        if (Result<void> made = makeFolders(folder); !made.ok()) {
            return made;
        }
    }
    return writeFileAtomic(themesFile, serializeJson(presets, 2));
}

// The themes file's list, the copied legacy list, or nothing when a step failed.
std::optional<Json> readOrMigrate(const std::string& themesFile, SettingsStores& stores) {
    std::error_code error;
    const bool exists = std::filesystem::exists(themesFile, error);
    if (error) {
        return std::nullopt;
    }
    if (exists) {
        const Result<std::string> bytes = readFileBytes(themesFile);
        if (!bytes.ok()) {
            return std::nullopt;
        }
        const Result<Json> parsed = parseJson(bytes.value());
        if (!parsed.ok()) {
            return std::nullopt;
        }
        return parsed.value().is_array() ? parsed.value() : Json::array();
    }
    Json legacy = legacyPresets(stores);
    if (!legacy.empty() && !writePresetsFile(themesFile, legacy).ok()) {
        return std::nullopt;
    }
    return legacy;
}

}  // namespace

Json loadThemePresets(const ArchiveLibrary& library, SettingsStores& stores) {
    if (std::optional<Json> presets = readOrMigrate(library.getStoragePaths().themesFile, stores)) {
        return std::move(*presets);
    }
    return legacyPresets(stores);
}

Result<void> saveThemePresets(const ArchiveLibrary& library, const Json& presets) {
    return writePresetsFile(library.getStoragePaths().themesFile, presets);
}

}  // namespace kestrova
