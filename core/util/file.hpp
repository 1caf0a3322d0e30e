#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova {

/// Replaces the file at `path` with `bytes` so that a crash leaves either the old or the
/// new content, never a mix: the bytes go to a temporary file in the same folder, which is
/// flushed to disk and then renamed over the target. An existing target keeps its
/// permissions. Refuses a folder that does not exist. On any failure the old file stays
/// untouched, no temporary file is left, and the error says what went wrong.
Result<void> writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// Whether `fileName` is the name of a temporary file that writeFileAtomic makes (a dot, the
/// target's name, a dot, a random UUID, ".tmp"): one left behind by a write that a crash cut
/// short. No name a user gives a file of their own has that shape by chance.
bool isAtomicWriteLeftover(std::string_view fileName);

/// Removes the temporary files of writes that a crash cut short from `folder` (not from its
/// subfolders); a missing folder has none. Returns how many were removed. Never fails: a
/// file that cannot be removed stays for the next start.
int removeAtomicWriteLeftovers(const std::filesystem::path& folder);

/// Creates `folder` with any missing parents; an existing folder is fine. A failure (a
/// file in the way, no permission) says why.
Result<void> makeFolders(const std::filesystem::path& folder);

/// The whole content of the file at `path`; a failure says why it could not be read.
Result<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace kestrova
