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

// What a link is called in the undo notices ("已删除「…」", "已撤销删除「…」"): its label,
// else its address, else "链接".
std::string linkTitle(const Json& link) {
    for (const char* member : {"label", "url"}) {
        const std::string text = trim(textMember(link, member));
        if (!text.empty()) {
            return text;
        }
    }
    return "链接";
}

std::optional<std::int64_t> positionOf(const Json& edit, std::string_view member) {
    const Json* position = findMember(edit, member);
    if (position == nullptr || !position->is_number_integer()) {
        return std::nullopt;
    }
    return position->get<std::int64_t>();
}

// The title of the section `edit` names by its id, or nothing when there is no such section.
std::optional<std::string> sectionTitleOf(const Json& archive, const Json& edit) {
    const Json* sectionId = findMember(edit, "sectionId");
    for (const Json& section : listMember(archive, "sections")) {
        const Json* id = findMember(section, "id");
        if (sectionId != nullptr && id != nullptr && *id == *sectionId) {
            return textMember(section, "title");
        }
    }
    return std::nullopt;
}

// "工作经历 · 条目 2" for the item at `position` (from 0) of the section `edit` names.
std::optional<std::string> itemTitleOf(const Json& archive, const Json& edit,
                                       std::string_view position) {
    const std::optional<std::string> section = sectionTitleOf(archive, edit);
    if (!section) {
        return std::nullopt;
    }
    return *section + " · 条目 " + std::to_string(positionOf(edit, position).value_or(-1) + 1);
}

std::optional<std::string> sectionTitleAt(const Json& archive, const Json& edit) {
    const std::optional<std::int64_t> from = positionOf(edit, "from");
    const Json& sections = listMember(archive, "sections");
    if (!from || *from < 0 || static_cast<std::size_t>(*from) >= sections.size()) {
        return std::nullopt;
    }
    return textMember(sections[static_cast<std::size_t>(*from)], "title");
}

std::optional<std::string> linkTitleAt(const Json& archive, const Json& edit) {
    const std::optional<std::int64_t> index = positionOf(edit, "index");
    const Json* profile = findMember(archive, "profile");
    if (!index || profile == nullptr) {
        return std::nullopt;
    }
    const Json& links = listMember(*profile, "links");
    if (*index < 0 || static_cast<std::size_t>(*index) >= links.size()) {
        return std::nullopt;
    }
    return linkTitle(links[static_cast<std::size_t>(*index)]);
}

// What `edit` of `archive` does that can be taken back, named by the part it touches
// ("已删除「{title}」"), or nothing for an edit that is undone in its own field.
std::optional<UndoableArchiveEdit> undoableEditOf(const Json& archive, const Json& edit) {
    const std::string kind = textMember(edit, "kind");
    std::optional<std::string> title;
    if (kind == "deleteSection") {
        title = sectionTitleOf(archive, edit);
    } else if (kind == "deleteItem") {
        title = itemTitleOf(archive, edit, "index");
    } else if (kind == "deleteLink") {
        title = linkTitleAt(archive, edit);
    } else if (kind == "moveSection") {
        title = sectionTitleAt(archive, edit);
    } else if (kind == "moveItem") {
        title = itemTitleOf(archive, edit, "from");
    }
    if (!title) {
        return std::nullopt;
    }
    const ArchiveEditKind edited =
        kind.rfind("move", 0) == 0 ? ArchiveEditKind::Move : ArchiveEditKind::Deletion;
    return UndoableArchiveEdit{edited, std::move(*title)};
}

// "已撤销删除「工作经历」", as the page announces a step taken back.
std::string undoneMessage(const ArchiveUndoStep& step) {
    switch (step.kind) {
        case ArchiveEditKind::Deletion:
            return "已撤销删除「" + step.title + "」";
        case ArchiveEditKind::Move:
            return "已撤销移动「" + step.title + "」";
        case ArchiveEditKind::Merge:
            return "已撤销合并导入内容";
    }
    return "";
}

Json openedArchive(Json archive, std::string name) {
    return Json{{"archive", std::move(archive)}, {"name", std::move(name)}};
}

}  // namespace

Result<void> editCurrentArchive(AppCore& core, const Json& edit) {
    const Clock& clock = core.host().clock();
    return core.state().changeArchive([&](const Json& archive) -> Result<ArchiveChange> {
        // Both refuse the null of "no archive open" with "没有打开的档案".
        Result<Json> partEdit = archivePartEditOf(archive, edit, clock);
        if (!partEdit.ok()) {
            return Result<ArchiveChange>::failure(partEdit.error());
        }
        if (!partEdit.value().is_null()) {
            return Result<ArchiveChange>::success({.partEdit = std::move(partEdit).value()});
        }
        Result<Json> edited = applyArchiveEdit(archive, edit, clock);
        if (!edited.ok()) {
            return Result<ArchiveChange>::failure(edited.error());
        }
        return Result<ArchiveChange>::success(
            {.archive = std::move(edited).value(), .undoable = undoableEditOf(archive, edit)});
    });
}

Json undoArchiveEditFlow(AppCore& core) {
    const std::optional<ArchiveUndoStep> undone = core.state().undoArchiveEdit();
    if (!undone) {
        return flowOutcome("refused", "没有可撤销的操作");
    }
    return flowOutcome("done", undoneMessage(*undone));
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
    state.recordArchiveEdit(applyImportMerge(current, imported, acceptedIds, clock),
                            ArchiveEditKind::Merge, "");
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
    if (saved.ok()) {
        return Json{{"message", "存储路径已保存。"},
                    {"paths", toJson(core.library().getStoragePaths())}};
    }
    // The form keeps what the user typed, so a correction is one keystroke away.
    return Json{{"message", shownAs<void>(saved, "保存存储路径失败。").error()},
                {"paths", toJson(paths)}};
}

}  // namespace kestrova
