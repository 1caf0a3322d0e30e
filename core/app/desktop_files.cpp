/*
 * Maps between the library's stored archives and the paths the desktop deals in. A stored name
 * resolves to its file for recent files. A file the desktop asks to open is tagged as a library
 * archive or, failing that, by its import kind.
 */
#include "app/desktop_files.hpp"

#include "archive/archive_files.hpp"
#include "import/extract.hpp"

namespace kestrova {

std::optional<std::filesystem::path> storedArchiveFile(AppCore& core, const std::string& name) {
    return archiveFilePath(core.library(), name);
}

Json describeOpenedFile(AppCore& core, const std::string& path, const std::string& name) {
    Json request{{"path", path}, {"name", name}};
    const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
    if (const std::optional<std::string> archiveName = archiveNameOf(core.library(), filePath)) {
        request["archiveName"] = *archiveName;
        return request;
    }
    const std::optional<ImportKind> kind = importKindOf(name);
    request["kind"] = kind ? Json(std::string(importKindName(*kind))) : Json(nullptr);
    return request;
}

}  // namespace kestrova
