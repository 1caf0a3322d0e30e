/*
 * Keeps each resume as a JSON file named by its id in one folder; every public method holds
 * m_mutex, so reads, listings, writes and removals never interleave. read and list both go through
 * readFileLocked, which returns a valid entry, hides an entry of a newer schema version, and
 * renames anything else to "{file}.damaged" with a refusal carrying its report. write stamps
 * schemaVersion and updatedAt and replaces the file atomically, after readFileLocked has moved a
 * damaged file of that id aside.
 */
#include "app/resume_store.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "util/file.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileEnding = ".json";

// Only schemaVersion (an integer), document (an object) and id (a string) are checked; names,
// dates and targets may be missing.
bool isEntry(const Json& value) {
    if (!value.is_object()) {
        return false;
    }
    const auto version = value.find("schemaVersion");
    const auto document = value.find("document");
    const auto id = value.find("id");
    return version != value.end() && version->is_number_integer() && document != value.end() &&
           document->is_object() && id != value.end() && id->is_string();
}

Result<void> keepAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".damaged";
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        return Result<void>::failure("cannot keep \"" + file.string() +
                                     "\" aside: " + error.message());
    }
    return Result<void>::success();
}

}  // namespace

std::string damagedResumeReport(const std::string& fileName) {
    return "简历文件「" + fileName + "」无法读取，已另存为「" + fileName + ".damaged」。";
}

ResumeStore::ResumeStore(fs::path folder, const Clock& clock)
    : m_folder(std::move(folder)), m_clock(clock) {}

bool ResumeStore::isValidId(std::string_view id) {
    // Letters, digits, "-" and "_" only, so an id can hold no separator or dot and fileOf stays
    // inside m_folder; "a1-B_2" passes, "a.b", "" and 65 characters do not.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

fs::path ResumeStore::fileOf(std::string_view id) const {
    return m_folder / (std::string(id) + std::string(kFileEnding));
}

Result<std::optional<Json>> ResumeStore::readFileLocked(const fs::path& file) {
    using Entry = Result<std::optional<Json>>;
    const Result<std::string> bytes = readFileBytes(file);
    // A file whose bytes cannot be read is a failure and is not renamed; only content that is not
    // a valid entry counts as damaged.
    if (!bytes.ok()) {
        return Entry::failure(bytes.error());
    }
    Result<Json> parsed = parseJson(bytes.value());
    if (parsed.ok() && isEntry(parsed.value())) {
        // A file with schemaVersion 2 reads as no entry: it is neither listed nor renamed.
        if (parsed.value()["schemaVersion"].get<std::int64_t>() > kResumeFileSchemaVersion) {
            return Entry::success(std::nullopt);  // written by a newer program: left alone
        }
        return Entry::success(std::move(parsed).value());
    }
    if (Result<void> kept = keepAside(file); !kept.ok()) {
        return Entry::failure(kept.error());
    }
    // list() collects the error of every result that is not ok, so both these reports and rename
    // failures end up in Listing::damaged.
    return Entry::refusal(damagedResumeReport(file.filename().string()));
}

ResumeStore::Listing ResumeStore::list() {
    const std::lock_guard lock(m_mutex);
    Listing listing;
    std::error_code error;
    std::vector<fs::path> files;
    // With an error_code, a missing folder ends the loop at once and gives an empty listing; an
    // error part way stops at the files found so far.
    for (fs::directory_iterator entry(m_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Only "{valid id}.json" counts, so "x.json.damaged" files kept aside are never read
        // again.
        if (name.ends_with(kFileEnding) &&
            isValidId(name.substr(0, name.size() - kFileEnding.size()))) {
            files.push_back(entry->path());
        }
    }
    // Files are read only after the iteration, since readFileLocked may rename files in the folder
    // being walked.
    for (const fs::path& file : files) {
        Result<std::optional<Json>> entry = readFileLocked(file);
        if (!entry.ok()) {
            listing.damaged.push_back(entry.error());
        } else if (entry.value()) {
            listing.entries.push_back(std::move(*entry.value()));
        }
    }
    // updatedAt is compared as text, which orders ISO times; stable_sort keeps folder order for
    // equal times.
    std::stable_sort(listing.entries.begin(), listing.entries.end(),
                     [](const Json& a, const Json& b) {
                         return textMember(a, "updatedAt") > textMember(b, "updatedAt");
                     });
    return listing;
}

Result<std::optional<Json>> ResumeStore::read(std::string_view id) {
    const std::lock_guard lock(m_mutex);
    if (!isValidId(id)) {
        return Result<std::optional<Json>>::success(std::nullopt);
    }
    const fs::path file = fileOf(id);
    std::error_code error;
    // A failed existence check also reads as no entry.
    if (!fs::exists(file, error)) {
        return Result<std::optional<Json>>::success(std::nullopt);
    }
    return readFileLocked(file);
}

Result<void> ResumeStore::write(Json entry) {
    const std::string id = textMember(entry, "id");
    if (!isValidId(id)) {
        return Result<void>::failure("invalid resume id");
    }
    const std::lock_guard lock(m_mutex);
    if (Result<void> made = makeFolders(m_folder); !made.ok()) {
        return made;
    }
    const fs::path file = fileOf(id);
    std::error_code error;
    if (fs::exists(file, error)) {
        // A damaged file in the way is kept aside, never overwritten.
        (void)readFileLocked(file);
    }
    // Whatever the caller put in these two members is overwritten.
    entry["schemaVersion"] = kResumeFileSchemaVersion;
    entry["updatedAt"] = nowIso(m_clock);
    return writeFileAtomic(file, serializeJson(entry, 2));
}

Result<void> ResumeStore::remove(std::string_view id) {
    const std::lock_guard lock(m_mutex);
    if (!isValidId(id)) {
        return Result<void>::success();
    }
    std::error_code error;
    // Removing a missing file sets no error, which makes a missing entry a success.
    fs::remove(fileOf(id), error);
    if (error) {
        return Result<void>::failure("cannot remove resume \"" + std::string(id) +
                                     "\": " + error.message());
    }
    return Result<void>::success();
}

}  // namespace kestrova
