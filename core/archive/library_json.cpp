// The JSON forms of the library's records, as the bridge passes them to and from the page.
#include <optional>
#include <string>

#include "archive/library.hpp"

namespace kestrova {
namespace {

// The member as text: "" when it is missing, nothing when it is not a text.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::string();
    }
    if (!found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace

Json toJson(const StoragePaths& paths) {
    return Json{{"archivesDir", paths.archivesDir}, {"themesFile", paths.themesFile}};
}

Result<StoragePaths> storagePathsFromJson(const Json& value) {
    if (value.is_object()) {
        const auto archivesDir = optionalText(value, "archivesDir");
        const auto themesFile = optionalText(value, "themesFile");
        if (archivesDir && themesFile) {
            return Result<StoragePaths>::success(StoragePaths{*archivesDir, *themesFile});
        }
    }
    return Result<StoragePaths>::failure("存储路径格式无效");
}

Json toJson(const ArchiveSummary& summary) {
    return Json{{"id", summary.id}, {"name", summary.name}, {"updatedAt", summary.updatedAt}};
}

Result<ArchiveSummary> archiveSummaryFromJson(const Json& value) {
    if (value.is_object()) {
        const auto id = optionalText(value, "id");
        const auto name = optionalText(value, "name");
        const auto updatedAt = optionalText(value, "updatedAt");
        if (id && name && updatedAt) {
            return Result<ArchiveSummary>::success(ArchiveSummary{*id, *name, *updatedAt});
        }
    }
    return Result<ArchiveSummary>::failure("档案信息格式无效");
}

}  // namespace kestrova
