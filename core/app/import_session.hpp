#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "import/extract.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

// The import of the archive page as one flow in the core: the imported archive waits here
// under an id while the user chooses what becomes of the open archive and reviews what the
// import adds; the page only draws the step named and sends the user's answers back.
namespace kestrova {

class AppCore;

/// What becomes of the open archive when an import arrives. `New` is offered instead of the
/// two "…then new" choices while the open archive has nothing unsaved.
enum class ImportChoice { SaveThenNew, DiscardThenNew, New, Merge, Cancel };

/// The file the user picked to import, as the page reads it: {"path", "name" (the part after
/// the last "/" or "\\"), "kind"} (importKindName of the name). Fails with
/// IMPORT_RESUME_MESSAGE for a name of no kind that can be imported.
Result<Json> pickedImportFile(const std::string& path);

/// The kind as the page names it ("resumex", "json", "docx", "pdf"); fails with
/// IMPORT_RESUME_MESSAGE for any other text.
Result<ImportKind> importKindNamed(std::string_view name);

/// The choice as the page names it ("save_then_new", "discard_then_new", "new", "merge",
/// "cancel"), and back; nothing for another text.
std::string_view importChoiceName(ImportChoice choice);
std::optional<ImportChoice> importChoiceNamed(std::string_view name);

enum class ImportStepKind {
    /// The user chooses what becomes of the open archive (`choices`).
    Choose,
    /// The user looks at what the import adds (`review`): boxes to merge, or a summary.
    Review,
    /// The checked entries were merged into the open archive, in one edit that can be undone.
    Merged,
    /// The import became the current archive, unnamed (`pendingName` is offered).
    OpenedAsNew,
    /// The user cancelled; nothing changed.
    Cancelled,
    /// The import ended without a change (`message` says why).
    Failed,
    /// A later import replaced this one before it was loaded; the page has moved on to it.
    Superseded,
};

/// One step of an import as the page draws it.
struct ImportStep {
    ImportStepKind kind = ImportStepKind::Failed;
    /// The pending import the answer names; set for Choose and Review only.
    std::string id;
    /// The outcome line: set for Merged, OpenedAsNew, Cancelled and Failed, and for a Choose
    /// asked again because the choice could not be carried out.
    std::string message;
    /// Choose: the open archive as the question names it (its name, else the person's name,
    /// else "未命名") and the choices offered, in the order shown.
    std::string archiveLabel;
    std::vector<ImportChoice> choices;
    /// Review: true for the merge's boxes, false for the summary of an import as new; the
    /// way back leads to the choice (true) or ends the import (false, nothing was asked).
    bool merging = false;
    bool backToChoice = false;
    /// Review: importReviewJson of the merge plan or of the summary.
    Json review;
    /// OpenedAsNew: the name offered for saving (importedProfileName).
    std::string pendingName;
    /// OpenedAsNew: the name the open archive was saved under first ("新建并保存当前档案").
    std::optional<std::string> savedName;
};

/// The step as the page reads it: {kind: "choose" | "review" | "merged" | "openedAsNew" |
/// "cancelled" | "failed" | "superseded", id, message, …} with the members of its kind
/// (choose: archiveLabel, choices by name; review: mode "merge" | "new", back "choice" |
/// "cancel", review; openedAsNew: pendingName).
Json importStepJson(const ImportStep& step);

/// The user's answer to the step the import waits at.
struct ImportAnswer {
    enum class Kind { Choose, Confirm, Back };
    Kind kind = Kind::Back;
    /// Choose: the choice made.
    ImportChoice choice = ImportChoice::Cancel;
    /// Confirm: the entry ids left checked in the review.
    std::set<std::string> accepted;
};

/// The answer the page sends: {"kind": "choose", "choice": name}, {"kind": "confirm",
/// "accepted": [ids]} or {"kind": "back"}; nothing for any other value.
std::optional<ImportAnswer> parseImportAnswer(const Json& answer);

/// The one import waiting for the user's answers, held for the run. A new import replaces
/// it. Used from the thread that loads and the one that answers, hence the lock.
class PendingImports {
public:
    /// Where a held import stands.
    struct Pending {
        std::string id;
        Json archive;
        /// Nothing until a choice was made (no archive was open: there was none to make).
        std::optional<ImportChoice> choice;
        bool reviewing = false;
    };

    /// A new import begins: the held one is dropped, and one still loading is superseded.
    /// Returns the new import's number.
    std::uint64_t begin();
    /// Whether no import began after import `number`.
    bool isLatest(std::uint64_t number) const;
    /// Holds the loaded archive of import `number`, unless a later one began.
    std::optional<Pending> hold(std::uint64_t number, Json archive);
    /// The held import named `id`, if it is still held.
    std::optional<Pending> find(std::string_view id) const;
    /// Records where the held import named `id` stands now.
    void update(const Pending& pending);
    /// Drops the held import named `id`; with nothing given, whichever is held.
    void drop(std::optional<std::string_view> id = std::nullopt);

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_latest = 0;
    std::optional<Pending> m_pending;
};

/// The message after an answer to an import that is no longer held (ended, replaced by a
/// later import, or stopped).
inline constexpr std::string_view IMPORT_ENDED_MESSAGE = "该导入已结束，请重新导入。";

/// "导入": reads and converts the file at `path` (loadImportFile with the state's model
/// settings; slow for Word and PDF, so the caller runs it off the page's thread) and holds
/// the archive. Answers Failed with loadImportFile's message (IMPORT_STOPPED_MESSAGE when
/// cancelImports came first); Superseded when a later import began meanwhile; else, with an
/// archive open, Choose; with none, the Review of the import as new, whose way back ends it.
ImportStep startImport(AppCore& core, const std::filesystem::path& path, ImportKind kind,
                       const ExtractLimits& limits = {});

/// The user's answer to the import `id`:
/// - Choose: Cancel ends it (Cancelled, "已取消导入。"); Merge answers the Review of the
///   merge (Failed with IMPORT_NO_ARCHIVE_MESSAGE when no archive is open); SaveThenNew while
///   the open archive has no name answers Choose again with "当前档案尚未命名，无法先保存；请先
///   命名保存或选择「新建并不保存」。"; any other choice answers the Review of the import as new.
/// - Back: to Choose, or Cancelled ("已取消导入。") when there was no choice to go back to.
/// - Confirm: merging, the accepted entries are merged in one edit (Merged, "已将导入内容合并入
///   当前档案。"); as new, after SaveThenNew the open archive is saved first (saveCurrentArchive;
///   its refusal or failure ends the import), then the import becomes the current archive,
///   unnamed (OpenedAsNew, "已根据导入简历新建档案（请命名后保存）。").
/// An answer that does not fit the step the import waits at answers that step again. A
/// failure ends the import with its text closed by one "。" ("导入处理失败。" without text).
/// An id no longer held answers Failed with IMPORT_ENDED_MESSAGE.
ImportStep answerImport(AppCore& core, std::string_view id, const ImportAnswer& answer);

/// The page's "停止": every import still loading stops (its start answers Failed with
/// IMPORT_STOPPED_MESSAGE) and the held one is dropped.
void cancelImports(AppCore& core);

}  // namespace kestrova
