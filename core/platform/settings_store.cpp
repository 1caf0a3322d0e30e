#include "platform/settings_store.hpp"

#include <system_error>
#include <utility>

#include "util/file.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// The loaded object, or nothing when the file exists but holds no settings object.
std::optional<Json> loadObject(const fs::path& file) {
    const Result<std::string> bytes = readFileBytes(file);
    if (!bytes.ok()) {
        return std::nullopt;
    }
    Result<Json> parsed = parseJson(bytes.value());
    if (!parsed.ok() || !parsed.value().is_object()) {
        return std::nullopt;
    }
    return std::move(parsed).value();
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) : m_file(std::move(file)) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_file, error);
    if (!fs::exists(status)) {
        return;  // never saved yet: an empty store
    }
    if (std::optional<Json> loaded = loadObject(m_file)) {
        m_values = std::move(*loaded);
    } else {
        m_fileIsDamaged = true;
    }
}

std::optional<Json> SettingsStore::get(const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return *found;
}

void SettingsStore::set(const std::string& key, Json value) {
    const std::lock_guard lock(m_mutex);
    m_values[key] = std::move(value);
}

void SettingsStore::remove(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_values.erase(key);
}

Result<void> SettingsStore::save() {
    const std::lock_guard lock(m_mutex);
    if (m_file.has_parent_path()) {
        if (Result<void> made = makeFolders(m_file.parent_path()); !made.ok()) {
            return made;
        }
    }
    if (m_fileIsDamaged) {
        if (Result<void> kept = keepDamagedFileAside(); !kept.ok()) {
            return kept;
        }
    }
    return writeFileAtomic(m_file, serializeJson(m_values, 2));
}

// A rename, not a copy: it works for a file we could not even read, and it cannot leave a
// half-written copy. An older "<name>.damaged" is replaced by the newer damaged file.
Result<void> SettingsStore::keepDamagedFileAside() {
    fs::path aside = m_file;
    aside += ".damaged";
    std::error_code error;
    fs::rename(m_file, aside, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return Result<void>::failure("cannot keep the damaged settings file aside as \"" +
                                     aside.string() + "\": " + error.message());
    }
    m_fileIsDamaged = false;
    return Result<void>::success();
}

SettingsStores::SettingsStores(fs::path folder) : m_folder(std::move(folder)) {}

SettingsStore& SettingsStores::open(const std::string& fileName) {
    const std::lock_guard lock(m_mutex);
    std::unique_ptr<SettingsStore>& store = m_stores[fileName];
    if (!store) {
        store = std::make_unique<SettingsStore>(m_folder / fileName);
    }
    return *store;
}

}  // namespace kestrova
