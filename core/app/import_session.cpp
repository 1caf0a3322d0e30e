/*
 * Carries one import from a loaded file to its end as a series of steps the page answers.
 * startImport loads the file, holds it as the single pending import, and either asks how to treat
 * the open archive or goes straight to the review. answerImport moves it on by a choose, back or
 * confirm answer until it is merged, opened as a new archive, cancelled, failed or superseded.
 * PendingImports keeps at most one held import under a mutex, and a counter lets a newer import
 * supersede an older one. cancelImports stops the loads and drops whatever is held.
 */
#include "app/import_session.hpp"

#include <array>
#include <utility>

#include "app/app_core.hpp"
#include "app/archive_flows.hpp"
#include "import/import_errors.hpp"
#include "import/import_flow.hpp"
#include "import/merge_review.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

// The names the page knows the choices and the steps by.
constexpr std::array<std::pair<ImportChoice, std::string_view>, 5> kChoiceNames{{
    {ImportChoice::SaveThenNew, "save_then_new"},
    {ImportChoice::DiscardThenNew, "discard_then_new"},
    {ImportChoice::New, "new"},
    {ImportChoice::Merge, "merge"},
    {ImportChoice::Cancel, "cancel"},
}};
constexpr std::array<std::pair<ImportStepKind, std::string_view>, 7> kStepKindNames{{
    {ImportStepKind::Choose, "choose"},
    {ImportStepKind::Review, "review"},
    {ImportStepKind::Merged, "merged"},
    {ImportStepKind::OpenedAsNew, "openedAsNew"},
    {ImportStepKind::Cancelled, "cancelled"},
    {ImportStepKind::Failed, "failed"},
    {ImportStepKind::Superseded, "superseded"},
}};

// Returns the page's name for a value; a value the table lacks gets the empty string, not an
// error.
template <class Value, std::size_t size>
std::string_view nameIn(const std::array<std::pair<Value, std::string_view>, size>& names,
                        Value value) {
    for (const auto& [named, name] : names) {
        if (named == value) {
            return name;
        }
    }
    return "";
}

constexpr std::string_view kCancelledMessage = "已取消导入。";
constexpr std::string_view kUnnamedMessage =
    "当前档案尚未命名，无法先保存；请先命名保存或选择「新建并不保存」。";

ImportStep endedStep(ImportStepKind kind, std::string message) {
    ImportStep step;
    step.kind = kind;
    step.message = std::move(message);
    return step;
}

// A failure as the import's last line: its text closed by exactly one "。".
ImportStep failedStep(std::string_view text) {
    // Exactly one trailing "。" is stripped before one is added, so "X" and "X。" both become "X。".
    // Empty text gets a generic failure line instead.
    if (text.empty()) {
        return endedStep(ImportStepKind::Failed, "导入处理失败。");
    }
    const std::string_view fullStop = "。";
    if (text.ends_with(fullStop)) {
        text.remove_suffix(fullStop.size());
    }
    return endedStep(ImportStepKind::Failed, std::string(text) + std::string(fullStop));
}

bool archiveOpen(AppCore& core) {
    return core.state().fileX().is_object();
}

// How the question names the open archive: its name, else the person's name, else "未命名".
std::string openArchiveLabel(AppCore& core) {
    // For example, no stored name and profile.name "N" give "N"; with both missing or empty, the
    // label is "未命名".
    const Json name = core.state().fileXPath();
    std::string label = name.is_string() ? name.get<std::string>() : "";
    if (label.empty()) {
        const Json archive = core.state().fileX();
        const Json* profile = findMember(archive, "profile");
        const Json* personName = profile != nullptr ? findMember(*profile, "name") : nullptr;
        if (personName != nullptr && personName->is_string()) {
            label = personName->get<std::string>();
        }
    }
    return label.empty() ? "未命名" : label;
}

// The label and choices are rebuilt from the state on each call. message carries a reason for
// asking again, such as the unnamed-archive refusal.
ImportStep chooseStep(AppCore& core, const std::string& id, std::string message = {}) {
    ImportStep step;
    step.kind = ImportStepKind::Choose;
    step.id = id;
    step.message = std::move(message);
    step.archiveLabel = openArchiveLabel(core);
    // Saving is asked about only while the open archive has unsaved changes.
    step.choices = core.state().archiveDirty()
                       ? std::vector{ImportChoice::SaveThenNew, ImportChoice::DiscardThenNew,
                                     ImportChoice::Merge, ImportChoice::Cancel}
                       : std::vector{ImportChoice::New, ImportChoice::Merge, ImportChoice::Cancel};
    return step;
}

ImportStep reviewStep(const PendingImports::Pending& pending, bool merging, Json review) {
    ImportStep step;
    step.kind = ImportStepKind::Review;
    step.id = pending.id;
    step.merging = merging;
    // Back leads to the choice only when one was made; an import reviewed without a choice can go
    // back only by being cancelled.
    step.backToChoice = pending.choice.has_value();
    step.review = std::move(review);
    return step;
}

// The review the held import waits at, or the failure that ends it.
ImportStep review(AppCore& core, PendingImports::Pending pending) {
    // Marked before it is stored, so the held import records that it waits at the review, which
    // answerImport checks each answer against.
    pending.reviewing = true;
    if (pending.choice != ImportChoice::Merge) {
        core.pendingImports().update(pending);
        return reviewStep(pending, false, importReviewJson(summarizeImport(pending.archive)));
    }
    // Only the merge review compares the import with the state, and only it can fail; a failure
    // drops the held import and ends it.
    Result<Json> plan = reviewImportMerge(core.state(), pending.archive);
    if (!plan.ok()) {
        core.pendingImports().drop(pending.id);
        return failedStep(plan.error());
    }
    core.pendingImports().update(pending);
    return reviewStep(pending, true, std::move(plan).value());
}

ImportStep choose(AppCore& core, PendingImports::Pending pending, ImportChoice choice) {
    if (choice == ImportChoice::Cancel) {
        core.pendingImports().drop(pending.id);
        return endedStep(ImportStepKind::Cancelled, std::string(kCancelledMessage));
    }
    // SaveThenNew needs a name to save under. While the open archive has none, the choice is asked
    // again with the reason, and the held import keeps its old choice.
    if (choice == ImportChoice::SaveThenNew && archiveOpen(core) &&
        !core.state().fileXPath().is_string()) {
        return chooseStep(core, pending.id, std::string(kUnnamedMessage));
    }
    pending.choice = choice;
    return review(core, std::move(pending));
}

ImportStep goBack(AppCore& core, PendingImports::Pending pending) {
    // With no choice made there is no choice step to return to, so going back cancels the import.
    if (!pending.choice) {
        core.pendingImports().drop(pending.id);
        return endedStep(ImportStepKind::Cancelled, std::string(kCancelledMessage));
    }
    pending.reviewing = false;
    core.pendingImports().update(pending);
    return chooseStep(core, pending.id);
}

ImportStep openAsNew(AppCore& core, const PendingImports::Pending& pending) {
    std::optional<std::string> savedName;
    // The save runs only at confirmation, and only for SaveThenNew with an archive open. A save
    // that is not done ends the import with its message, and nothing new is opened.
    if (pending.choice == ImportChoice::SaveThenNew && archiveOpen(core)) {
        const Json saved = saveCurrentArchive(core);
        if (textMember(saved, "kind") != "done") {
            return failedStep(textMember(saved, "message"));
        }
        savedName = core.state().fileXPath().get<std::string>();
    }
    const Json opened = openImportedAsNew(core.state(), pending.archive, core.host().clock());
    ImportStep step =
        endedStep(ImportStepKind::OpenedAsNew, "已根据导入简历新建档案（请命名后保存）。");
    step.pendingName = textMember(opened, "pendingName");
    step.savedName = std::move(savedName);
    return step;
}

// The review confirmed: the import ends here, whatever the outcome.
ImportStep confirm(AppCore& core, const PendingImports::Pending& pending,
                   const std::set<std::string>& accepted) {
    // The import is dropped first, so every outcome, a failed save or merge included, leaves
    // nothing held, and a second confirm finds the import ended.
    core.pendingImports().drop(pending.id);
    if (pending.choice != ImportChoice::Merge) {
        return openAsNew(core, pending);
    }
    const Result<Json> merged =
        mergeReviewedImport(core.state(), pending.archive, accepted, core.host().clock());
    if (!merged.ok()) {
        return failedStep(merged.error());
    }
    return endedStep(ImportStepKind::Merged, "已将导入内容合并入当前档案。");
}

// The step the held import waits at, asked again.
ImportStep currentStep(AppCore& core, const PendingImports::Pending& pending) {
    // A repeated review is rebuilt from the held archive and the current state, so a merge plan
    // follows any change made since.
    return pending.reviewing ? review(core, pending) : chooseStep(core, pending.id);
}

}  // namespace

Result<Json> pickedImportFile(const std::string& path) {
    // Both '/' and '\' count as separators, and a path with neither is its own name. The kind
    // comes from the name alone.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::optional<ImportKind> kind = importKindOf(name);
    if (!kind) {
        return Result<Json>::failure(std::string(IMPORT_RESUME_MESSAGE));
    }
    return Result<Json>::success(
        Json{{"path", path}, {"name", name}, {"kind", importKindName(*kind)}});
}

Result<ImportKind> importKindNamed(std::string_view name) {
    // Works as the inverse of importKindName over the four kinds listed; any other name fails with
    // the same message as an unknown file.
    for (const ImportKind kind :
         {ImportKind::Resumex, ImportKind::JsonResume, ImportKind::Docx, ImportKind::Pdf}) {
        if (importKindName(kind) == name) {
            return Result<ImportKind>::success(kind);
        }
    }
    return Result<ImportKind>::failure(std::string(IMPORT_RESUME_MESSAGE));
}

std::string_view importChoiceName(ImportChoice choice) {
    return nameIn(kChoiceNames, choice);
}

std::optional<ImportChoice> importChoiceNamed(std::string_view name) {
    for (const auto& [choice, named] : kChoiceNames) {
        if (named == name) {
            return choice;
        }
    }
    return std::nullopt;
}

// Beyond kind, id and message: choose adds the label and the choice names, review adds mode, back
// and the review, and openedAsNew adds pendingName. Other kinds carry only the three.
Json importStepJson(const ImportStep& step) {
    Json json{
        {"kind", nameIn(kStepKindNames, step.kind)}, {"id", step.id}, {"message", step.message}};
    if (step.kind == ImportStepKind::Choose) {
        json["archiveLabel"] = step.archiveLabel;
        Json& choices = json["choices"] = Json::array();
        for (const ImportChoice choice : step.choices) {
            choices.push_back(importChoiceName(choice));
        }
    } else if (step.kind == ImportStepKind::Review) {
        json["mode"] = step.merging ? "merge" : "new";
        json["back"] = step.backToChoice ? "choice" : "cancel";
        json["review"] = step.review;
    } else if (step.kind == ImportStepKind::OpenedAsNew) {
        json["pendingName"] = step.pendingName;
    }
    return json;
}

// Nothing comes back for an unknown kind, an unknown choice name, or a confirm without an array of
// strings in accepted. Ids listed twice collapse into one.
std::optional<ImportAnswer> parseImportAnswer(const Json& answer) {
    const std::string kind = textMember(answer, "kind");
    ImportAnswer read;
    if (kind == "back") {
        read.kind = ImportAnswer::Kind::Back;
        return read;
    }
    if (kind == "choose") {
        const std::optional<ImportChoice> choice = importChoiceNamed(textMember(answer, "choice"));
        if (!choice) {
            return std::nullopt;
        }
        read.kind = ImportAnswer::Kind::Choose;
        read.choice = *choice;
        return read;
    }
    const Json* accepted = findMember(answer, "accepted");
    if (kind != "confirm" || accepted == nullptr || !accepted->is_array()) {
        return std::nullopt;
    }
    read.kind = ImportAnswer::Kind::Confirm;
    for (const Json& id : *accepted) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        read.accepted.insert(id.get<std::string>());
    }
    return read;
}

// Beginning discards whatever was held and moves the counter on; the number returned is this
// import's ticket for isLatest and hold.
std::uint64_t PendingImports::begin() {
    std::lock_guard lock(m_mutex);
    m_pending.reset();
    return ++m_latest;
}

bool PendingImports::isLatest(std::uint64_t number) const {
    std::lock_guard lock(m_mutex);
    return number == m_latest;
}

std::optional<PendingImports::Pending> PendingImports::hold(std::uint64_t number, Json archive) {
    std::lock_guard lock(m_mutex);
    // Only the latest import may be held. Its id is the number as text, with no choice yet and not
    // reviewing.
    if (number != m_latest) {
        return std::nullopt;
    }
    m_pending = Pending{std::to_string(number), std::move(archive), std::nullopt, false};
    return m_pending;
}

std::optional<PendingImports::Pending> PendingImports::find(std::string_view id) const {
    std::lock_guard lock(m_mutex);
    if (!m_pending || m_pending->id != id) {
        return std::nullopt;
    }
    return m_pending;
}

// A copy is stored only while the same import is held, so a step working on a dropped or replaced
// import cannot bring it back.
void PendingImports::update(const Pending& pending) {
    std::lock_guard lock(m_mutex);
    if (m_pending && m_pending->id == pending.id) {
        m_pending = pending;
    }
}

void PendingImports::drop(std::optional<std::string_view> id) {
    std::lock_guard lock(m_mutex);
    if (m_pending && (!id || m_pending->id == *id)) {
        m_pending.reset();
    }
}

ImportStep startImport(AppCore& core, const std::filesystem::path& path, ImportKind kind,
                       const ExtractLimits& limits) {
    PendingImports& pendingImports = core.pendingImports();
    // Two registries begin here: the pending number decides which import may be held, and
    // core.imports() gives the stop flag the load is passed.
    const std::uint64_t number = pendingImports.begin();
    const CancelFlag stop = core.imports().begin();
    Result<Json> loaded =
        loadImportFile(path, kind, core.state().llm(), core.host().clock(), limits, stop);
    // Checked after the load: if another import began meanwhile, this one ends as superseded, with
    // no message.
    if (!pendingImports.isLatest(number)) {
        return endedStep(ImportStepKind::Superseded, "");
    }
    if (!loaded.ok()) {
        // loadImportFile's own texts, shown as they are.
        return endedStep(ImportStepKind::Failed, loaded.error());
    }
    const std::optional<PendingImports::Pending> pending =
        pendingImports.hold(number, std::move(loaded).value());
    if (!pending) {
        return endedStep(ImportStepKind::Superseded, "");
    }
    // Stopped as it was being held: cancelImports may have looked for it just before.
    if (stop->load()) {
        pendingImports.drop(pending->id);
        return endedStep(ImportStepKind::Failed, std::string(IMPORT_STOPPED_MESSAGE));
    }
    // With no archive open there is nothing to choose, so the import goes straight to the review
    // of a new archive, without a choice.
    return archiveOpen(core) ? chooseStep(core, pending->id) : review(core, *pending);
}

ImportStep answerImport(AppCore& core, std::string_view id, const ImportAnswer& answer) {
    std::optional<PendingImports::Pending> pending = core.pendingImports().find(id);
    if (!pending) {
        return endedStep(ImportStepKind::Failed, std::string(IMPORT_ENDED_MESSAGE));
    }
    // A choose answer fits only the choice step, and back and confirm fit only the review. An
    // answer out of step gets the current step again and changes nothing.
    const bool fits = (answer.kind == ImportAnswer::Kind::Choose) != pending->reviewing;
    if (!fits) {
        return currentStep(core, *pending);
    }
    switch (answer.kind) {
        case ImportAnswer::Kind::Choose:
            return choose(core, std::move(*pending), answer.choice);
        case ImportAnswer::Kind::Back:
            return goBack(core, std::move(*pending));
        case ImportAnswer::Kind::Confirm:
            return confirm(core, *pending, answer.accepted);
    }
    return currentStep(core, *pending);
}

void cancelImports(AppCore& core) {
    // Loads are stopped before the held import is dropped; a load that finishes afterwards meets
    // startImport's check of the stop flag.
    core.imports().stopAll();
    core.pendingImports().drop();
}

}  // namespace kestrova
