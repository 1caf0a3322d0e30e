#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kestrova {

/// The file of the program's persistent settings in the application data folder.
inline constexpr const char* kSettingsFileName = "settings.json";

/// One JSON object of settings kept in memory and written to its file on save(). Safe to
/// use from several threads; each call sees the values set before it.
class SettingsStore {
public:
    /// Loads the store from `file`. A missing file gives an empty store. A file that cannot
    /// be read, does not parse or is not a JSON object also gives an empty store; it is
    /// kept aside as "<name>.damaged" before the first save, so nothing is silently lost.
    explicit SettingsStore(std::filesystem::path file);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The value stored under `key`, or nothing when the key is absent.
    std::optional<Json> get(const std::string& key) const;

    /// Stores `value` under `key`; a new key goes after the existing ones.
    void set(const std::string& key, Json value);

    /// Removes `key`; an absent key is no failure.
    void remove(const std::string& key);

    /// Writes the whole object to the file, indented by two spaces, atomically, creating
    /// the folder when it is missing. Fails with a description of the cause when the folder
    /// cannot be made, the damaged file cannot be kept aside or the file cannot be written.
    Result<void> save();

    const std::filesystem::path& file() const { return m_file; }

private:
    Result<void> keepDamagedFileAside();

    const std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    Json m_values = Json::object();
    bool m_fileIsDamaged = false;  // the file holds something we could not load
};

/// The settings stores of one run, one per file name in one folder: opening the same name
/// again gives the same store, so values set earlier are seen before they are saved.
class SettingsStores {
public:
    /// Stores live in `folder` (the application data folder).
    explicit SettingsStores(std::filesystem::path folder);

    SettingsStores(const SettingsStores&) = delete;
    SettingsStores& operator=(const SettingsStores&) = delete;

    /// The store of the plain file name `fileName`, loaded from its file on first use. The
    /// reference stays valid as long as this registry.
    SettingsStore& open(const std::string& fileName);

private:
    const std::filesystem::path m_folder;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<SettingsStore>> m_stores;
};

}  // namespace kestrova
