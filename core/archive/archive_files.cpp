#include "archive/archive_files.hpp"

namespace kestrova {

namespace fs = std::filesystem;

std::optional<fs::path> archiveFilePath(const ArchiveLibrary& library, std::string_view name) {
    const std::string stored = sanitizeArchiveName(name);
    if (stored.empty()) {
        return std::nullopt;
    }
    return fs::path(library.getStoragePaths().archivesDir) / (stored + ".resumex");
}

std::optional<std::string> archiveNameOf(const ArchiveLibrary& library, const fs::path& file) {
    const std::string fileName = file.filename().string();
    // Only a name the library would store the file under: "a:b.resumex" or "A.RESUMEX" would
    // be read from another file.
    const std::string name = sanitizeArchiveName(fileName);
    if (name.empty() || fileName != name + ".resumex") {
        return std::nullopt;
    }
    // Compared as the file system resolves them, so "archives/../archives" or a symbolic link
    // to the folder still count.
    std::error_code error;
    const fs::path fileFolder = fs::weakly_canonical(file.parent_path(), error);
    if (error) {
        return std::nullopt;
    }
    const fs::path archivesFolder =
        fs::weakly_canonical(fs::path(library.getStoragePaths().archivesDir), error);
    if (error || fileFolder != archivesFolder) {
        return std::nullopt;
    }
    return name;
}

}  // namespace kestrova
