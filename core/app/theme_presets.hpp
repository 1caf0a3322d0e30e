#pragma once

#include "platform/settings_store.hpp"
#include "archive/library.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

// Named copies of complete themes, kept as one JSON array in the themes file whose path
// the storage settings give.
namespace kestrova {

/// The settings key under which older installations kept their presets.
inline constexpr const char* kLegacyThemePresetsKey = "themePresets";

/// The stored presets: the themes file's array (anything else there gives an empty list).
/// Without a themes file, the older list of settings.json is copied into a new themes file
/// and returned. Never fails: whatever cannot be read or written gives the older list, or
/// an empty one.
Json loadThemePresets(const ArchiveLibrary& library, SettingsStores& stores);

/// Replaces the themes file with `presets` (two-space JSON, written atomically), creating
/// its folder when missing. Fails with the file system's description of the cause.
Result<void> saveThemePresets(const ArchiveLibrary& library, const Json& presets);

}  // namespace kestrova
