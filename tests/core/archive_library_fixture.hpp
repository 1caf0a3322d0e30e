/*
 * Builds an ArchiveLibrary over FakeHostServices, with free helpers that read, write and re-date
 * files for the tests. Members are built in declaration order: the host first, then the settings
 * stores in its app data folder, then the library over both. Tests call the library directly, or
 * through read and list, which record any error and return an empty value.
 */
#pragma once

// The archive library over fake host services in a temporary folder, with helpers to lay
// out and inspect files; shared by the library's test files.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/library.hpp"
#include "support/fake_host_services.hpp"
#include "util/file.hpp"
#include "util/time.hpp"

namespace kestrova::test {

// The fake host's fixed clock; writes, creates and renames report it as updatedAt, so expected
// summaries use it.
inline constexpr const char* kLibraryNow = "2026-07-21T08:30:00.000Z";

inline std::string contentOf(const std::filesystem::path& path) {
    const Result<std::string> bytes = readFileBytes(path);
    // A failed read gives a marker with the error instead of failing, so an EXPECT_EQ on it shows
    // the cause.
    return bytes.ok() ? bytes.value() : "<unreadable: " + bytes.error() + ">";
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    // A fatal failure here returns only from this helper; the calling test goes on but is marked
    // failed.
    ASSERT_TRUE(writeFileAtomic(path, bytes).ok()) << path;
}

inline void setModified(const std::filesystem::path& path, std::string_view isoTime) {
    // The parse result is dereferenced unchecked, so isoTime must be a well-formed UTC time.
    std::filesystem::last_write_time(path,
                                     std::chrono::file_clock::from_sys(*parseIsoUtc(isoTime)));
}

class ArchiveLibraryTest : public ::testing::Test {
protected:
    FakeHostServices host{kLibraryNow};
    SettingsStores stores{host.appDataFolder()};
    // Must stay declared after host and stores, since it is constructed from both.
    ArchiveLibrary library{host, stores};
    std::filesystem::path archives = host.appDataFolder() / "archives";
    std::filesystem::path settingsFile = host.appDataFolder() / kSettingsFileName;

    std::filesystem::path archiveFile(const std::string& name) const {
        return archives / (name + ".resumex");
    }

    std::optional<std::string> read(std::string_view name) {
        Result<std::optional<std::string>> text = library.readArchiveText(name);
        EXPECT_TRUE(text.ok()) << text.error();
        // A missing archive and a failed read both give nullopt; only the EXPECT tells them apart.
        return text.ok() ? text.value() : std::nullopt;
    }

    std::vector<ArchiveSummary> list() {
        Result<std::vector<ArchiveSummary>> listed = library.listArchives();
        EXPECT_TRUE(listed.ok()) << listed.error();
        return listed.ok() ? listed.value() : std::vector<ArchiveSummary>{};
    }

    // Points the archives folder below a plain file, where no folder can be created.
    void blockArchivesFolder() {
        writeFile(host.root() / "plain-file", "x");
        // Goes through the same stores object the library reads, so the library's next call uses
        // the blocked path.
        stores.open(kSettingsFileName)
            .set("archivesDir", (host.root() / "plain-file" / "a").string());
    }
};

}  // namespace kestrova::test
