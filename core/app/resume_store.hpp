#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

namespace kestrova {

/// The version of the resume file format that this program writes and reads.
inline constexpr int kResumeFileSchemaVersion = 1;

/// The folder of the resume files, beside archives/ in the application data folder.
inline constexpr const char* kResumesFolderName = "resumes";

/// The line that reports a resume file that could not be read and was kept aside.
std::string damagedResumeReport(const std::string& fileName);

/// The resumes the user made, one file "{id}.json" per resume in the resumes folder, each a
/// JSON object indented by two spaces:
///
///   {"schemaVersion": 1, "id": "…", "name": "" (given by the user), "createdAt": "…",
///    "updatedAt": "…", "archiveName": the archive's stored name or null,
///    "targetCompany": "…", "targetRole": "…", "jd": "…",
///    "document": the ResumeDocument (content, layout, theme, avatarDataUrl, meta)}
///
/// Files are replaced atomically. A file that cannot be read as such an entry (not JSON, no
/// object, no schemaVersion, no document) is damaged: the first time the store meets it, it
/// is renamed to "{file}.damaged" and reported, so it is never overwritten. A file of a newer
/// schema version is left alone and not listed. Safe to use from several threads.
class ResumeStore {
public:
    ResumeStore(std::filesystem::path folder, const Clock& clock);

    ResumeStore(const ResumeStore&) = delete;
    ResumeStore& operator=(const ResumeStore&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }

    /// An id that can name a file: 1 to 64 letters, digits, "-" or "_".
    static bool isValidId(std::string_view id);

    struct Listing {
        std::vector<Json> entries;         ///< readable entries, newest `updatedAt` first
        std::vector<std::string> damaged;  ///< reports of the files kept aside just now
    };

    /// Every entry of the folder (none when it does not exist yet).
    Listing list();

    /// The entry `id`, or nothing when there is none. A damaged file is kept aside and
    /// refused with its report; an invalid id reads as none.
    Result<std::optional<Json>> read(std::string_view id);

    /// Writes `entry` under its `id`, with schemaVersion and `updatedAt` = now, creating the
    /// folder when missing. Refuses an entry without a valid id. A damaged file of that id
    /// is kept aside first.
    Result<void> write(Json entry);

    /// Removes the entry `id`; a missing one is no failure.
    Result<void> remove(std::string_view id);

private:
    std::filesystem::path fileOf(std::string_view id) const;
    // The entry in `file`, nothing for a newer schema version; a damaged file is renamed
    // and its report returned as the refusal.
    Result<std::optional<Json>> readFileLocked(const std::filesystem::path& file);

    const std::filesystem::path m_folder;
    const Clock& m_clock;
    std::mutex m_mutex;
};

}  // namespace kestrova
