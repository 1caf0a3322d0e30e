#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "archive/library.hpp"

// Archive files as the desktop sees them: paths handed to the program by a file manager, and
// paths it tells the desktop about (its recent files).
namespace kestrova {

/// Where the archive `name` is (or would be) stored: "{stored name}.resumex" in the library's
/// archives folder. Nothing when the name is invalid.
std::optional<std::filesystem::path> archiveFilePath(const ArchiveLibrary& library,
                                                     std::string_view name);

/// The stored name of `file` when it is one of the library's archives: a file directly in the
/// archives folder (as the file system resolves both) named exactly "{stored name}.resumex".
/// Nothing for any other file, wherever it is.
std::optional<std::string> archiveNameOf(const ArchiveLibrary& library,
                                         const std::filesystem::path& file);

}  // namespace kestrova
