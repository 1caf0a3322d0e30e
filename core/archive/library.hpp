#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_services.hpp"
#include "platform/settings_store.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

namespace kestrova {

/// The name of the sample archive that ensureSampleArchive() puts in place.
inline constexpr const char* kSampleArchiveName = "示例档案";

/// Where archives and theme presets live.
struct StoragePaths {
    std::string archivesDir;  ///< the folder of the archive files
    std::string themesFile;   ///< the full path of the theme presets file

    bool operator==(const StoragePaths&) const = default;
};

/// One archive of the library, identified by its stored name.
struct ArchiveSummary {
    std::string id;         ///< equal to `name`
    std::string name;       ///< the stored name, without ".resumex"
    std::string updatedAt;  ///< ISO 8601 UTC with milliseconds, or "" when unknown

    bool operator==(const ArchiveSummary&) const = default;
};

/// {"archivesDir", "themesFile"}.
Json toJson(const StoragePaths& paths);

/// Reads both members of a JSON object; a missing member is "" (which saving refuses).
/// Refuses a value that is not an object, or a member that is not a text, with
/// "存储路径格式无效".
Result<StoragePaths> storagePathsFromJson(const Json& value);

/// {"id", "name", "updatedAt"}.
Json toJson(const ArchiveSummary& summary);

/// Reads the three members of a JSON object; a missing member is "". Refuses a value that
/// is not an object, or a member that is not a text, with "档案信息格式无效".
Result<ArchiveSummary> archiveSummaryFromJson(const Json& value);

/// The folder part of a themes file path: up to the last backslash when there is one, else
/// up to the last slash; "" when there is no separator.
std::string folderOfThemesFile(const std::string& themesFile);

/// The stored form of an archive name as the user typed it: trimmed, without the
/// characters < > : " / \ | ? * and U+0000..U+001F, without one trailing ".resumex" (any
/// letter case), cut to 80 UTF-16 code units (a character that would be split is left
/// out). Empty means the name is invalid.
std::string sanitizeArchiveName(std::string_view name);

/// The archives, stored as "{name}.resumex" files in the archives folder, and the storage
/// paths kept in the settings file. Archive texts are stored as given, never parsed. Each
/// call resolves the paths afresh, so a new archives folder takes effect at once. Every
/// name argument goes through sanitizeArchiveName first. Failures of the file system
/// carry a text describing the cause, for which callers show their own fallback.
class ArchiveLibrary {
public:
    ArchiveLibrary(HostServices& host, SettingsStores& stores);

    /// "archives" and "theme-presets.json" in the application data folder.
    StoragePaths defaultStoragePaths() const;

    /// The stored paths, trimmed; a member that is missing or blank gives its default,
    /// and a member that is not a text gives the defaults whole.
    StoragePaths getStoragePaths() const;

    /// Stores both paths, trimmed, saves the settings file, then creates the archives
    /// folder and the themes file's folder when they are missing. Refuses a path that is
    /// blank with "存储路径不能为空。" (nothing is written then). A folder that cannot be
    /// created fails, while the saved settings stay.
    Result<void> saveStoragePaths(const StoragePaths& paths);

    /// The archives folder, created with its parents when missing.
    Result<std::string> ensureArchivesDir();

    /// Every "*.resumex" entry of the archives folder (ending in any letter case), newest
    /// first by modification time; entries whose time cannot be read come last.
    Result<std::vector<ArchiveSummary>> listArchives();

    /// The archive's text (invalid UTF-8 replaced by U+FFFD), or nothing when the name is
    /// invalid or no such archive exists.
    Result<std::optional<std::string>> readArchiveText(std::string_view name);

    /// Stores `text` as the archive `name`, replacing one of that name. Refuses an invalid
    /// name with "档案名无效".
    Result<ArchiveSummary> writeArchiveText(std::string_view name, std::string_view text);

    /// Removes the archive; an invalid name or a missing archive does nothing.
    Result<void> deleteArchive(std::string_view name);

    /// Stores the archive's bytes unchanged under the new name, then removes the old one.
    /// The same name succeeds without touching anything. Refuses "档案名无效",
    /// "原档案不存在", "目标档案名已存在".
    Result<ArchiveSummary> renameArchive(std::string_view oldName, std::string_view newName);

    /// Stores a new archive. Refuses an invalid name with "请输入档案名" and an existing one
    /// with "同名档案已存在".
    Result<ArchiveSummary> createArchive(std::string_view name, std::string_view text);

    /// Stores the sample archive "示例档案" when it is missing: the resource folder's
    /// "resources/sample-archive.resumex" or "sample-archive.resumex" when present, else
    /// SAMPLE_ARCHIVE_TEXT. Never fails; every failure is ignored.
    void ensureSampleArchive();

private:
    Result<std::filesystem::path> archivesFolder();
    Result<std::optional<std::filesystem::path>> existingArchiveFile(const std::string& name);
    Result<void> storeArchiveBytes(const std::string& name, std::string_view bytes);
    ArchiveSummary summaryNow(const std::string& name) const;

    HostServices& m_host;
    SettingsStores& m_stores;
};

}  // namespace kestrova
