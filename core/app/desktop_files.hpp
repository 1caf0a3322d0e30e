#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/app_core.hpp"
#include "util/json.hpp"

// Files as the desktop hands them to the program and as it tells the desktop about them.
namespace kestrova {

/// The file the archive stored under `name` lives in, for the desktop's recent files; nothing
/// when the name is invalid.
std::optional<std::filesystem::path> storedArchiveFile(AppCore& core, const std::string& name);

/// A file the desktop asked the program to open, as the page reads it: {"path", "name",
/// "archiveName"} for one of the library's archives (opened directly), else {"path", "name",
/// "kind"} with the import kind of its name, null when it is of no kind that can be imported.
/// `name` is the file's name as shown.
Json describeOpenedFile(AppCore& core, const std::string& path, const std::string& name);

}  // namespace kestrova
