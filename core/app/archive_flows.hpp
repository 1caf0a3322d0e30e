#pragma once

#include <set>
#include <string>
#include <string_view>

#include "app/app_core.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

// The flows of the archive page, the archive library dialog and the storage-paths form:
// what happens when the user edits, saves, opens, creates, renames or deletes an archive
// or saves the storage paths, down to the message shown. A failure of the library's own
// rules shows the library's message; a failure of the host's file services (whose text
// describes the cause for developers) shows the action's fallback text instead.
namespace kestrova {

/// Applies one edit of the archive page (see applyArchiveEdit) to the current archive,
/// which becomes the edited, touched copy; its name stays and it has unsaved changes. A
/// deletion (section, item, link) and a move (section, item) can be taken back with
/// undoArchiveEditFlow; a move onto its own place changes nothing. Refuses
/// with the edit's message, or "没有打开的档案" when no archive is open. One change of the
/// state (AppState::changeArchive), so an edit made meanwhile elsewhere is never lost; an
/// edit typed key by key costs the part it edits, whatever the size of the archive.
Result<void> editCurrentArchive(AppCore& core, const Json& edit);

/// "撤销" beside "已删除「{title}」", and Ctrl+Z on the archive page: the newest deletion,
/// move or merge is taken back in place. Returns {ok, kind, message}: "done" with
/// "已撤销删除「{title}」", "已撤销移动「{title}」" or "已撤销合并导入内容", or "refused" with
/// "没有可撤销的操作" when another edit came after it or there was none.
Json undoArchiveEditFlow(AppCore& core);

/// An archive opened or created in the library dialog becomes the current one, as handed
/// over (not stamped), with its name. Returns {"message": "已打开：{name}"}.
Json openArchiveOnPage(AppCore& core, const Json& archive, const std::string& name);

/// Import as new: `archive`, repaired by renderSafeArchive and touched with `clock`, becomes
/// the current archive of `state` without a name (nothing is written to disk). Returns
/// {"pendingName": importedProfileName(archive)}, the name the page offers for saving.
Json openImportedAsNew(AppState& state, const Json& archive, const Clock& clock);

/// The message of a merge asked for while no archive is open.
inline constexpr std::string_view IMPORT_NO_ARCHIVE_MESSAGE = "当前没有打开的档案，无法合并。";

/// What merging `imported` into the current archive of `state` would add, as the page's
/// review dialog reads it (importReviewJson of planImportMerge). Changes nothing. Fails
/// with IMPORT_NO_ARCHIVE_MESSAGE when no archive is open.
Result<Json> reviewImportMerge(const AppState& state, const Json& imported);

/// The merge the user confirmed: the current archive of `state` becomes applyImportMerge of
/// it, `imported` and the accepted entry ids, in one edit that undoArchiveEditFlow can take
/// back (the name stays, the archive has unsaved changes); the value is null. Fails with
/// IMPORT_NO_ARCHIVE_MESSAGE when no archive is open.
Result<Json> mergeReviewedImport(AppState& state, const Json& imported,
                                 const std::set<std::string>& acceptedIds, const Clock& clock);

/// Outcomes of the page flows below carry {"ok", "kind", "message"}: kind "done" when the
/// flow did what was asked, "refused" when the input or the situation did not allow it,
/// "failed" when the files could not be written; the page decides by `kind`, never by text.

/// "保存": writes the current archive, touched, under its name and makes the touched
/// archive current (no unsaved changes). Returns {…, "openLibrary"}; openLibrary is true only for
/// an archive without a name, which has to be named in the library dialog first. Every failure is a
/// message: "没有可保存的档案", "请先为档案命名并打开/新建后再保存", the library's refusal, else
/// "保存失败".
Json saveCurrentArchive(AppCore& core);

/// "命名并保存": stores the current archive under the typed name (trimmed) unless an
/// archive of that name exists, and makes the touched archive current under that name.
/// Returns {…, "clearPendingName"} (clear only after a save), or null when no
/// archive is open. Messages: "已保存：{name}", "请输入档案名", "同名档案已存在", the
/// library's refusal, else "保存失败".
Json nameAndSaveCurrentArchive(AppCore& core, std::string_view pendingName);

/// "打开" in the library dialog: the stored archive, parsed and validated, as
/// {"archive", "name"}; the current archive is not changed. Refuses "档案不存在", the JSON
/// parser's message, validateFileX's message, else "打开失败".
Result<Json> openLibraryArchive(AppCore& core, const std::string& name);

/// "新建" in the library dialog: stores a blank archive under the typed name and returns
/// {"archive": the blank archive, "name": its stored (sanitised) name}. Refuses
/// "请输入档案名", "同名档案已存在", else "新建失败".
Result<Json> createLibraryArchive(AppCore& core, std::string_view name);

/// "确定" in rename mode: the summary of the renamed archive as JSON. Refuses the
/// library's message ("档案名无效", "原档案不存在", "目标档案名已存在"), else "重命名失败".
Result<Json> renameLibraryArchive(AppCore& core, std::string_view oldName,
                                  std::string_view newName);

/// "是" in delete confirmation: removes the archive. When it is the open archive, that stays
/// on screen as an unnamed archive with unsaved changes. Refuses "删除失败" when the files
/// cannot be reached.
Result<void> deleteLibraryArchive(AppCore& core, std::string_view name);

/// "保存配置" of the storage-paths form: returns {"message", "paths"} with the paths the form
/// shows afterwards: as stored (trimmed) after a success, as given after a failure. Messages:
/// "存储路径已保存。", "存储路径不能为空。", else "保存存储路径失败。".
Json saveStoragePathsFlow(AppCore& core, const StoragePaths& paths);

}  // namespace kestrova
