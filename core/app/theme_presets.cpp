/*
 * Stores the theme presets as one JSON array in the themes file and runs the add, rename and
 * delete flows of the preset dialog. loadThemePresets reads that file or, without one, copies the
 * array kept in the settings file under kLegacyThemePresetsKey into it, falling back to that
 * legacy list when a step fails. Each flow keeps only the objects of the list the page sent,
 * applies one change, writes the result through saveThemePresets and wraps it with flowOutcome
 * together with the list to show.
 */
#include "app/theme_presets.hpp"

#include <filesystem>
#include <system_error>

#include "app/flow_outcome.hpp"
#include "util/file.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {

namespace {

Json legacyPresets(SettingsStores& stores) {
    // A missing key or anything but an array under it gives an empty list.
    const std::optional<Json> stored = stores.open(kSettingsFileName).get(kLegacyThemePresetsKey);
    return stored && stored->is_array() ? *stored : Json::array();
}

Result<void> writePresetsFile(const std::string& themesFile, const Json& presets) {
    const std::string folder = folderOfThemesFile(themesFile);
    std::error_code error;
    // An empty folder part means the file has no folder to create.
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
    // A failed check is a failed step, not an absent file, so it never starts a migration over an
    // existing file.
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
        // Parsed JSON that is not an array gives an empty list; JSON that does not parse gives
        // nothing, and loadThemePresets then returns the legacy list.
        return parsed.value().is_array() ? parsed.value() : Json::array();
    }
    Json legacy = legacyPresets(stores);
    // An empty legacy list writes no file, so the migration is tried again at the next load.
    if (!legacy.empty() && !writePresetsFile(themesFile, legacy).ok()) {
        return std::nullopt;
    }
    return legacy;
}

// The presets of a list the page sent: only objects count.
Json presetList(const Json& presets) {
    Json list = Json::array();
    // A list that is not an array counts as an empty one.
    for (const Json& preset : presets.is_array() ? presets : Json::array()) {
        if (preset.is_object()) {
            list.push_back(preset);
        }
    }
    return list;
}

bool nameTaken(const Json& presets, std::string_view name) {
    for (const Json& preset : presets) {
        if (textMember(preset, "name") == name) {
            return true;
        }
    }
    return false;
}

Json withPresets(Json outcome, Json presets) {
    outcome["presets"] = std::move(presets);
    return outcome;
}

Json refusal(const char* message, const Json& presets) {
    return withPresets(flowOutcome("refused", message), presets);
}

// The changed list written; a failed write still shows the change, without a message.
Json stored(const ArchiveLibrary& library, Json presets, std::string message) {
    // The outcome still carries the changed list, with kind "failed" and an empty message.
    if (!saveThemePresets(library, presets).ok()) {
        return withPresets(flowOutcome("failed", ""), std::move(presets));
    }
    return withPresets(flowOutcome("done", std::move(message)), std::move(presets));
}

constexpr const char* kNameMissing = "请输入主题名称";
constexpr const char* kNameTaken = "同名主题已存在";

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

Json addThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view name,
                    const Json& theme) {
    Json list = presetList(presets);
    const std::string trimmed = trim(name);
    // A name of only spaces trims to empty and is refused.
    if (trimmed.empty()) {
        return refusal(kNameMissing, list);
    }
    if (nameTaken(list, trimmed)) {
        return refusal(kNameTaken, list);
    }
    list.push_back(Json{{"name", trimmed}, {"theme", theme}});
    return stored(library, std::move(list), "已保存「" + trimmed + "」");
}

Json renameThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view oldName,
                       std::string_view newName) {
    Json list = presetList(presets);
    const std::string trimmed = trim(newName);
    if (trimmed.empty()) {
        return refusal(kNameMissing, list);
    }
    // Keeping the old name skips the taken check; renaming "A" to " A " trims to "A", is not
    // refused for its own name, and rewrites the unchanged list.
    if (trimmed != oldName && nameTaken(list, trimmed)) {
        return refusal(kNameTaken, list);
    }
    for (Json& preset : list) {
        // Every preset with the old name is renamed, not just the first; the old name is matched
        // as given, untrimmed.
        if (textMember(preset, "name") == oldName) {
            preset["name"] = trimmed;
        }
    }
    return stored(library, std::move(list), "已重命名为「" + trimmed + "」");
}

Json deleteThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view name) {
    Json list = Json::array();
    // Deleting a name that is not in the list still writes the list, without its non-object
    // members.
    for (Json& preset : presetList(presets)) {
        if (textMember(preset, "name") != name) {
            list.push_back(std::move(preset));
        }
    }
    return stored(library, std::move(list), "");
}

}  // namespace kestrova
