#include "app/archive_flows.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "app/flow_outcome.hpp"
#include "archive/archive_edits.hpp"
#include "archive/document_shape.hpp"
#include "archive/file_x.hpp"
#include "import/imported_archive.hpp"
#include "import/merge_review.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// The failure as the page takes it. The library's refusals are shown to the user as they
// are; its other failures describe a fault of the host's file services for developers and
// give way to the action's `fallback`.
template <class U, class T>
Result<U> shownAs(const Result<T>& failed, std::string_view fallback) {
    return failed.refused() ? Result<U>::refusal(failed.error())
                            : Result<U>::failure(std::string(fallback));
}

template <class T>
const char* failureKind(const Result<T>& failed) {
    return failed.refused() ? "refused" : "failed";
}

// A clock held at one instant, so that the text written and the archive kept afterwards
// carry the same updatedAt.
class InstantClock final : public Clock {
public:
    explicit InstantClock(const Clock& clock) : m_now(clock.now()) {}
    std::chrono::system_clock::time_point now() const override { return m_now; }

private:
    std::chrono::system_clock::time_point m_now;
};

// Writes the archive under `name`; returns the touched archive that the file holds.
Result<Json> storeArchive(AppCore& core, const Json& archive, std::string_view name) {
    const InstantClock instant(core.host().clock());
    const Result<ArchiveSummary> written =
        core.library().writeArchiveText(name, serializeFileX(archive, instant));
    if (!written.ok()) {
        return shownAs<Json>(written, "保存失败");
    }
    return Result<Json>::success(touchArchive(archive, instant));
}

std::optional<Json> currentArchive(AppCore& core) {
    Json archive = core.state().fileX();
    if (!archive.is_object()) {
        return std::nullopt;
    }
    return archive;
}

Json saveOutcome(const char* kind, std::string message, bool openLibrary) {
    Json outcome = flowOutcome(kind, std::move(message));
    outcome["openLibrary"] = openLibrary;
    return outcome;
}

Json nameAndSaveOutcome(const char* kind, std::string message, bool clearPendingName) {
    Json outcome = flowOutcome(kind, std::move(message));
    outcome["clearPendingName"] = clearPendingName;
    return outcome;
}

// "failed" for a fault of the files, "refused" for one of the library's own refusals.
std::string linkTitle(const Json& link) {
    for (const char* member : {"label", "url"}) {
        const std::string text = trim(textMember(link, member));
        if (!text.empty()) {
            return text;
        }
    }
    return "链接";
}

// The title of the part that `edit` deletes from `archive` ("已删除「{title}」"), or nothing
// for an edit that deletes nothing.
std::optional<std::string> deletedTitle(const Json& archive, const Json& edit) {
    const std::string kind = textMember(edit, "kind");
    if (kind == "deleteSection" || kind == "deleteItem") {
        const Json* sectionId = findMember(edit, "sectionId");
        for (const Json& section : listMember(archive, "sections")) {
            const Json* id = findMember(section, "id");
            if (sectionId == nullptr || id == nullptr || *id != *sectionId) {
                continue;
            }
            const std::string title = textMember(section, "title");
            if (kind == "deleteSection") {
                return title;
            }
            const Json* index = findMember(edit, "index");
            const std::int64_t position =
                index != nullptr && index->is_number_integer() ? index->get<std::int64_t>() + 1 : 0;
            return title + " · 条目 " + std::to_string(position);
        }
        return std::nullopt;
    }
    if (kind == "deleteLink") {
        const Json* index = findMember(edit, "index");
        const Json* profile = findMember(archive, "profile");
        if (index == nullptr || !index->is_number_integer() || profile == nullptr) {
            return std::nullopt;
        }
        const Json& links = listMember(*profile, "links");
        const std::int64_t position = index->get<std::int64_t>();
        if (position >= 0 && static_cast<std::size_t>(position) < links.size()) {
            return linkTitle(links[static_cast<std::size_t>(position)]);
        }
    }
    return std::nullopt;
}

Json openedArchive(Json archive, std::string name) {
    return Json{{"archive", std::move(archive)}, {"name", std::move(name)}};
}

}  // namespace

Result<void> editCurrentArchive(AppCore& core, const Json& edit) {
    // applyArchiveEdit refuses the null of "no archive open" with "没有打开的档案".
    const Json archive = core.state().fileX();
    Result<Json> edited = applyArchiveEdit(archive, edit, core.host().clock());
    if (!edited.ok()) {
        return Result<void>::failure(edited.error());
    }
    if (std::optional<std::string> title = deletedTitle(archive, edit)) {
        core.state().deleteFromArchive(std::move(edited).value(), std::move(*title));
    } else {
        core.state().setFileX(std::move(edited).value());
    }
    return Result<void>::success();
}

Json undoArchiveDeletionFlow(AppCore& core) {
    const Json title = core.state().snapshot()["lastDeletion"];
    if (!title.is_string() || !core.state().undoArchiveDeletion()) {
        return flowOutcome("refused", "没有可撤销的删除");
    }
    return flowOutcome("done", "已恢复「" + title.get<std::string>() + "」");
}

Json openArchiveOnPage(AppCore& core, const Json& archive, const std::string& name) {
    core.state().setFileX(archive, name);
    return Json{{"message", "已打开：" + name}};
}

Json openImportedAsNew(AppState& state, const Json& archive, const Clock& clock) {
    state.setFileX(touchArchive(renderSafeArchive(archive), clock), std::nullopt);
    return Json{{"pendingName", importedProfileName(archive)}};
}

Result<Json> reviewImportMerge(const AppState& state, const Json& imported) {
    const Json current = state.fileX();
    if (!current.is_object()) {
        return Result<Json>::failure(std::string(IMPORT_NO_ARCHIVE_MESSAGE));
    }
    return Result<Json>::success(importReviewJson(planImportMerge(current, imported)));
}

Result<Json> mergeReviewedImport(AppState& state, const Json& imported,
                                 const std::set<std::string>& acceptedIds, const Clock& clock) {
    const Json current = state.fileX();
    if (!current.is_object()) {
        return Result<Json>::failure(std::string(IMPORT_NO_ARCHIVE_MESSAGE));
    }
    state.setFileX(applyImportMerge(current, imported, acceptedIds, clock));
    return Result<Json>::success(nullptr);
}

Json saveCurrentArchive(AppCore& core) {
    const std::optional<Json> archive = currentArchive(core);
    if (!archive) {
        return saveOutcome("refused", "没有可保存的档案", false);
    }
    const Json name = core.state().fileXPath();
    if (!name.is_string()) {
        return saveOutcome("refused", "请先为档案命名并打开/新建后再保存", true);
    }
    const std::string& shownName = name.get_ref<const std::string&>();
    Result<Json> stored = storeArchive(core, *archive, shownName);
    if (!stored.ok()) {
        return saveOutcome(failureKind(stored), stored.error(), false);
    }
    core.state().setFileX(std::move(stored).value(), shownName);
    return saveOutcome("done", "已保存：" + shownName, false);
}

Json nameAndSaveCurrentArchive(AppCore& core, std::string_view pendingName) {
    const std::optional<Json> archive = currentArchive(core);
    if (!archive) {
        return nullptr;
    }
    const std::string name = trim(pendingName);
    if (name.empty()) {
        return nameAndSaveOutcome("refused", "请输入档案名", false);
    }
    const Result<std::optional<std::string>> existing = core.library().readArchiveText(name);
    if (!existing.ok()) {
        const Result<void> shown = shownAs<void>(existing, "保存失败");
        return nameAndSaveOutcome(failureKind(shown), shown.error(), false);
    }
    if (existing.value()) {
        return nameAndSaveOutcome("refused", "同名档案已存在", false);
    }
    Result<Json> stored = storeArchive(core, *archive, name);
    if (!stored.ok()) {
        return nameAndSaveOutcome(failureKind(stored), stored.error(), false);
    }
    // The name as typed (trimmed), not its sanitised file name: saving again sanitises it
    // to the same file.
    core.state().setFileX(std::move(stored).value(), name);
    return nameAndSaveOutcome("done", "已保存：" + name, true);
}

Result<Json> openLibraryArchive(AppCore& core, const std::string& name) {
    const Result<std::optional<std::string>> text = core.library().readArchiveText(name);
    if (!text.ok()) {
        return shownAs<Json>(text, "打开失败");
    }
    if (!text.value()) {
        return Result<Json>::failure("档案不存在");
    }
    const Result<Json> parsed = parseJson(*text.value());
    if (!parsed.ok()) {
        return Result<Json>::failure("档案文件已损坏，不是有效的 JSON（" + parsed.error() +
                                     "）。请用文本编辑器修正该文件，或从备份恢复。");
    }
    Result<Json> validated = validateFileX(parsed.value());
    if (!validated.ok()) {
        return validated;
    }
    // Repaired on open, so the copy the page passes on (to open it, or to build a resume
    // from it) already has the section ids the state keeps.
    return Result<Json>::success(
        openedArchive(renderSafeArchive(std::move(validated).value()), name));
}

Result<Json> createLibraryArchive(AppCore& core, std::string_view name) {
    const Clock& clock = core.host().clock();
    Json archive = createBlankArchive(clock);
    const Result<ArchiveSummary> created =
        core.library().createArchive(name, serializeFileX(archive, clock));
    if (!created.ok()) {
        return shownAs<Json>(created, "新建失败");
    }
    return Result<Json>::success(openedArchive(std::move(archive), created.value().name));
}

Result<Json> renameLibraryArchive(AppCore& core, std::string_view oldName,
                                  std::string_view newName) {
    const Result<ArchiveSummary> renamed = core.library().renameArchive(oldName, newName);
    if (!renamed.ok()) {
        return shownAs<Json>(renamed, "重命名失败");
    }
    return Result<Json>::success(toJson(renamed.value()));
}

Result<void> deleteLibraryArchive(AppCore& core, std::string_view name) {
    const Result<void> deleted = core.library().deleteArchive(name);
    if (!deleted.ok()) {
        return shownAs<void>(deleted, "删除失败");
    }
    // The open archive's file is gone: its content stays on screen as unsaved work without a
    // name, rather than pretending to be a file that no longer exists.
    const Json openName = core.state().fileXPath();
    if (openName.is_string() && !sanitizeArchiveName(name).empty() &&
        sanitizeArchiveName(openName.get<std::string>()) == sanitizeArchiveName(name)) {
        core.state().setFileX(core.state().fileX(), std::nullopt);
    }
    return Result<void>::success();
}

Json saveStoragePathsFlow(AppCore& core, const StoragePaths& paths) {
    const Result<void> saved = core.library().saveStoragePaths(paths);
    const std::string message =
        saved.ok() ? "存储路径已保存。" : shownAs<void>(saved, "保存存储路径失败。").error();
    return Json{{"message", message}, {"paths", toJson(core.library().getStoragePaths())}};
}

}  // namespace kestrova
