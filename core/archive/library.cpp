/*
 * Keeps the archives as files named by the archive plus ".resumex" in a folder chosen through the
 * settings store. Each name the user gives passes through sanitizeArchiveName, and the folder is
 * reached through archivesFolder, which reads the paths from the settings on every call and
 * creates the folder when it is missing. Reads go through existingArchiveFile and readFileBytes,
 * and writes go through storeArchiveBytes, which uses writeFileAtomic. A rename copies the bytes
 * to the new name and then deletes the old file. ensureSampleArchive seeds the sample from a
 * resource file or, failing that, from the built-in text.
 */
#include "archive/library.hpp"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "archive/sample_archive.hpp"
#include "util/file.hpp"
#include "util/text.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kArchiveEnding = ".resumex";
// Counted in UTF-16 units after sanitising, so a name of 100 ASCII letters keeps its first 80.
constexpr std::size_t kMaxNameUnits = 80;
constexpr const char* kArchivesDirKey = "archivesDir";
constexpr const char* kThemesFileKey = "themesFile";
constexpr const char* kSampleFileName = "sample-archive.resumex";

bool isForbiddenInName(char c) {
    // Bytes of multi-byte UTF-8 characters are at least 0x80 once cast to unsigned char, so CJK
    // names keep all their bytes.
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

char asciiLower(char c) {
    // Only ASCII letters change, so bytes of UTF-8 sequences compare as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasArchiveEnding(std::string_view fileName) {
    if (fileName.size() < kArchiveEnding.size()) {
        return false;
    }
    const std::string_view tail = fileName.substr(fileName.size() - kArchiveEnding.size());
    // Only the file's tail is lowered, so "Plan.RESUMEX" matches the lowercase ending.
    return std::equal(tail.begin(), tail.end(), kArchiveEnding.begin(),
                      [](char a, char b) { return asciiLower(a) == b; });
}

std::string withoutArchiveEnding(std::string_view fileName) {
    // Callers use this only after hasArchiveEnding holds, which guarantees the name is at least as
    // long as the ending.
    return std::string(fileName.substr(0, fileName.size() - kArchiveEnding.size()));
}

fs::path archiveFileIn(const fs::path& folder, const std::string& name) {
    return folder / (name + std::string(kArchiveEnding));
}

bool pathExists(const fs::path& path) {
    std::error_code ignored;  // an unreadable entry counts as missing; creating it then fails
    return fs::exists(path, ignored);
}

std::optional<fs::path> firstExisting(std::initializer_list<fs::path> candidates) {
    // Candidates are tried in the order given, and the first one that exists wins.
    for (const fs::path& candidate : candidates) {
        if (pathExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The entry's modification time as ISO text, or "" when it cannot be read (a dangling
// symbolic link, a file removed meanwhile).
std::string modificationTimeOf(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) {
        return "";
    }
    const auto systemTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(time));
    return formatIsoUtc(systemTime);
}

}  // namespace

std::string folderOfThemesFile(const std::string& themesFile) {
    // Any backslash makes backslash the separator: "C:\a\t.json" gives "C:\a", and a bare "t.json"
    // gives "", which saveStoragePaths takes as no folder to create.
    const char separator = themesFile.find('\\') != std::string::npos ? '\\' : '/';
    const std::size_t last = themesFile.rfind(separator);
    return last == std::string::npos ? std::string() : themesFile.substr(0, last);
}

std::string sanitizeArchiveName(std::string_view name) {
    std::string kept;
    // The name is trimmed before the forbidden characters go, so "  my/cv.RESUMEX " becomes
    // "mycv.RESUMEX" and then "mycv".
    for (const char c : trim(toValidUtf8(name))) {
        if (!isForbiddenInName(c)) {
            kept += c;
        }
    }
    if (hasArchiveEnding(kept)) {
        kept = withoutArchiveEnding(kept);
    }
    return utf16Cut(kept, kMaxNameUnits);
}

// Only references are kept, so `host` and `stores` must outlive the library.
ArchiveLibrary::ArchiveLibrary(HostServices& host, SettingsStores& stores)
    : m_host(host), m_stores(stores) {}

StoragePaths ArchiveLibrary::defaultStoragePaths() const {
    const fs::path data = m_host.appDataFolder();
    return StoragePaths{(data / "archives").string(), (data / "theme-presets.json").string()};
}

StoragePaths ArchiveLibrary::getStoragePaths() const {
    const StoragePaths defaults = defaultStoragePaths();
    const SettingsStore& store = m_stores.open(kSettingsFileName);
    const std::optional<Json> archivesDir = store.get(kArchivesDirKey);
    const std::optional<Json> themesFile = store.get(kThemesFileKey);
    // A stored value that is not text in either key sends both paths back to their defaults, not
    // only the bad one.
    if ((archivesDir && !archivesDir->is_string()) || (themesFile && !themesFile->is_string())) {
        return defaults;
    }
    const auto chosen = [](const std::optional<Json>& stored, const std::string& fallback) {
        const std::string typed = stored ? trim(stored->get<std::string>()) : std::string();
        // A missing or blank stored path falls back to its default on its own.
        return typed.empty() ? fallback : typed;
    };
    return StoragePaths{chosen(archivesDir, defaults.archivesDir),
                        chosen(themesFile, defaults.themesFile)};
}

Result<void> ArchiveLibrary::saveStoragePaths(const StoragePaths& paths) {
    const std::string archivesDir = trim(paths.archivesDir);
    const std::string themesFile = trim(paths.themesFile);
    if (archivesDir.empty() || themesFile.empty()) {
        return Result<void>::refusal("存储路径不能为空。");
    }
    SettingsStore& store = m_stores.open(kSettingsFileName);
    store.set(kArchivesDirKey, archivesDir);
    store.set(kThemesFileKey, themesFile);
    // The settings are saved before any folder is made, so a failure below leaves the new paths
    // saved.
    if (Result<void> saved = store.save(); !saved.ok()) {
        return saved;
    }
    if (!pathExists(archivesDir)) {
        if (Result<void> made = makeFolders(archivesDir); !made.ok()) {
            return made;
        }
    }
    const std::string themesFolder = folderOfThemesFile(themesFile);
    if (!themesFolder.empty() && !pathExists(themesFolder)) {
        return makeFolders(themesFolder);
    }
    return Result<void>::success();
}

Result<std::string> ArchiveLibrary::ensureArchivesDir() {
    Result<fs::path> folder = archivesFolder();
    if (!folder.ok()) {
        return Result<std::string>::failure(folder.error());
    }
    return Result<std::string>::success(folder.value().string());
}

Result<std::vector<ArchiveSummary>> ArchiveLibrary::listArchives() {
    using Summaries = Result<std::vector<ArchiveSummary>>;
    const Result<fs::path> folder = archivesFolder();
    if (!folder.ok()) {
        return Summaries::failure(folder.error());
    }
    std::vector<ArchiveSummary> archives;
    std::error_code error;
    // increment(error) sets `error` and the loop stops, so a folder that cannot be read fully is
    // reported below rather than listed in part.
    for (fs::directory_iterator entry(folder.value(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string fileName = entry->path().filename().string();
        if (hasArchiveEnding(fileName)) {
            // The listed name keeps the file's own letter case, with the ending removed in any
            // case.
            const std::string name = toValidUtf8(withoutArchiveEnding(fileName));
            archives.push_back({name, name, modificationTimeOf(entry->path())});
        }
    }
    if (error) {
        return Summaries::failure("cannot list folder \"" + folder.value().string() +
                                  "\": " + error.message());
    }
    // Newest first; ISO texts sort by time, and "" sorts after every time.
    std::stable_sort(
        archives.begin(), archives.end(),
        [](const ArchiveSummary& a, const ArchiveSummary& b) { return a.updatedAt > b.updatedAt; });
    return Summaries::success(std::move(archives));
}

Result<std::optional<std::string>> ArchiveLibrary::readArchiveText(std::string_view name) {
    using Text = Result<std::optional<std::string>>;
    const std::string stored = sanitizeArchiveName(name);
    // A name that sanitises to nothing reads as a missing archive, not as a failure.
    if (stored.empty()) {
        return Text::success(std::nullopt);
    }
    const Result<std::optional<fs::path>> file = existingArchiveFile(stored);
    if (!file.ok()) {
        return Text::failure(file.error());
    }
    if (!file.value()) {
        return Text::success(std::nullopt);
    }
    const Result<std::string> bytes = readFileBytes(*file.value());
    if (!bytes.ok()) {
        return Text::failure(bytes.error());
    }
    // Invalid UTF-8 bytes are repaired before the text is returned; the file itself is left as it
    // is.
    return Text::success(toValidUtf8(bytes.value()));
}

Result<ArchiveSummary> ArchiveLibrary::writeArchiveText(std::string_view name,
                                                        std::string_view text) {
    const std::string stored = sanitizeArchiveName(name);
    if (stored.empty()) {
        return Result<ArchiveSummary>::refusal("档案名无效");
    }
    // The time is taken before writing and not read back from the file. An existing archive of the
    // same name is overwritten.
    const ArchiveSummary summary = summaryNow(stored);
    if (Result<void> written = storeArchiveBytes(stored, text); !written.ok()) {
        return Result<ArchiveSummary>::failure(written.error());
    }
    return Result<ArchiveSummary>::success(summary);
}

Result<void> ArchiveLibrary::deleteArchive(std::string_view name) {
    const std::string stored = sanitizeArchiveName(name);
    if (stored.empty()) {
        return Result<void>::success();
    }
    const Result<fs::path> folder = archivesFolder();
    if (!folder.ok()) {
        return Result<void>::failure(folder.error());
    }
    const fs::path file = archiveFileIn(folder.value(), stored);
    std::error_code error;
    // fs::remove reports a missing file by returning false without setting `error`.
    fs::remove(file, error);  // a missing file is no error here
    if (error) {
        return Result<void>::failure("cannot remove \"" + file.string() + "\": " + error.message());
    }
    return Result<void>::success();
}

Result<ArchiveSummary> ArchiveLibrary::renameArchive(std::string_view oldName,
                                                     std::string_view newName) {
    using Summary = Result<ArchiveSummary>;
    const std::string from = sanitizeArchiveName(oldName);
    const std::string to = sanitizeArchiveName(newName);
    if (from.empty() || to.empty()) {
        return Summary::refusal("档案名无效");
    }
    if (from == to) {
        // Names equal after sanitising need no file work, and the source is not even checked to
        // exist.
        return Summary::success(summaryNow(to));
    }
    const Result<std::optional<fs::path>> source = existingArchiveFile(from);
    if (!source.ok()) {
        return Summary::failure(source.error());
    }
    if (!source.value()) {
        return Summary::refusal("原档案不存在");
    }
    // On a file system that ignores letter case, "a" and "A" are one file: this check
    // refuses that rename before anything is removed.
    const Result<std::optional<fs::path>> target = existingArchiveFile(to);
    if (!target.ok()) {
        return Summary::failure(target.error());
    }
    if (target.value()) {
        return Summary::refusal("目标档案名已存在");
    }
    // The raw bytes, not the decoded text, so that the copy is exact even for bytes that are
    // not valid UTF-8.
    const Result<std::string> bytes = readFileBytes(*source.value());
    if (!bytes.ok()) {
        return Summary::failure(bytes.error());
    }
    const ArchiveSummary summary = summaryNow(to);
    if (Result<void> written = storeArchiveBytes(to, bytes.value()); !written.ok()) {
        return Summary::failure(written.error());
    }
    // The source is deleted only after the copy is written; if the delete fails, both files remain
    // and the failure is returned.
    if (Result<void> removed = deleteArchive(from); !removed.ok()) {
        return Summary::failure(removed.error());
    }
    return Summary::success(summary);
}

Result<ArchiveSummary> ArchiveLibrary::createArchive(std::string_view name, std::string_view text) {
    const std::string stored = sanitizeArchiveName(name);
    if (stored.empty()) {
        return Result<ArchiveSummary>::refusal("请输入档案名");
    }
    const Result<std::optional<fs::path>> existing = existingArchiveFile(stored);
    if (!existing.ok()) {
        return Result<ArchiveSummary>::failure(existing.error());
    }
    if (existing.value()) {
        return Result<ArchiveSummary>::refusal("同名档案已存在");
    }
    // writeArchiveText sanitises the name once more before it writes.
    return writeArchiveText(stored, text);
}

void ArchiveLibrary::ensureSampleArchive() {
    const Result<std::optional<fs::path>> existing = existingArchiveFile(kSampleArchiveName);
    // A folder that cannot be reached ends the call in silence, since writing there would fail
    // too.
    if (!existing.ok() || existing.value()) {
        return;  // present, or the folder is out of reach and writing would fail as well
    }
    const fs::path resources = m_host.resourceFolder();
    // The resource folder's "resources" subfolder is tried before the folder itself.
    if (const auto file = firstExisting(
            {resources / "resources" / kSampleFileName, resources / kSampleFileName})) {
        const Result<std::string> bytes = readFileBytes(*file);
        // If the resource file cannot be read or written, the built-in text is tried next.
        if (bytes.ok() && writeArchiveText(kSampleArchiveName, toValidUtf8(bytes.value())).ok()) {
            return;
        }
    }
    // The built-in text is written only when it is not blank, and any failure is ignored.
    if (!isBlank(SAMPLE_ARCHIVE_TEXT)) {
        (void)writeArchiveText(kSampleArchiveName, SAMPLE_ARCHIVE_TEXT);
    }
}

Result<fs::path> ArchiveLibrary::archivesFolder() {
    // Nothing is cached: a change made through saveStoragePaths takes effect on the next call.
    const fs::path folder = getStoragePaths().archivesDir;
    if (!pathExists(folder)) {
        if (Result<void> made = makeFolders(folder); !made.ok()) {
            return Result<fs::path>::failure(made.error());
        }
    }
    return Result<fs::path>::success(folder);
}

Result<std::optional<fs::path>> ArchiveLibrary::existingArchiveFile(const std::string& name) {
    using File = Result<std::optional<fs::path>>;
    const Result<fs::path> folder = archivesFolder();
    if (!folder.ok()) {
        return File::failure(folder.error());
    }
    fs::path file = archiveFileIn(folder.value(), name);
    // A path that cannot be checked counts as missing, so callers then try to create it.
    if (!pathExists(file)) {
        return File::success(std::nullopt);
    }
    return File::success(std::move(file));
}

Result<void> ArchiveLibrary::storeArchiveBytes(const std::string& name, std::string_view bytes) {
    const Result<fs::path> folder = archivesFolder();
    if (!folder.ok()) {
        return Result<void>::failure(folder.error());
    }
    return writeFileAtomic(archiveFileIn(folder.value(), name), bytes);
}

ArchiveSummary ArchiveLibrary::summaryNow(const std::string& name) const {
    // Both fields carry the sanitised name, and the time comes from the host's clock at the moment
    // of the call.
    return ArchiveSummary{name, name, nowIso(m_host.clock())};
}

}  // namespace kestrova
