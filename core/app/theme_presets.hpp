#pragma once

#include <string_view>

#include "archive/library.hpp"
#include "platform/settings_store.hpp"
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

/// The dialog "管理主题". Each flow takes the list as the dialog shows it, applies one change
/// by the naming rules (names are trimmed; empty: "请输入主题名称"; taken by another preset:
/// "同名主题已存在"), writes the changed list and answers {"ok", "kind", "message",
/// "presets"}, where "presets" is the list to show. A failed write still shows the change, with
/// kind "failed" and no message; the file keeps its earlier content.

/// "保存当前": appends `theme` under `name`; "已保存「{name}」".
Json addThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view name,
                    const Json& theme);

/// "重命名" confirmed: every preset named `oldName` takes the new name (its own name included);
/// "已重命名为「{name}」".
Json renameThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view oldName,
                       std::string_view newName);

/// "删除" confirmed: removes every preset named `name`; no message.
Json deleteThemePreset(const ArchiveLibrary& library, const Json& presets, std::string_view name);

}  // namespace kestrova
