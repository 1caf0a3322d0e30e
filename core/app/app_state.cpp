/*
 * Holds the application's shared state behind one mutex: the archive with its path, unsaved flag
 * and undo history, the job inputs, the resume, the agent feed and busy flag, the model settings,
 * and values derived from them. Every setter goes through update, which runs the change under the
 * lock and collects only the members that really changed into a changes object. It then recomputes
 * the fact check, job match, blank items and run undoability when their inputs are among the
 * changes, and finally advances the sequence and hands the changes to the observer and the keeper.
 * Getters copy their value under the same lock.
 */
#include "app/app_state.hpp"

#include "archive/archive_edits.hpp"
#include "archive/document_shape.hpp"
#include "resume/cover_letter.hpp"
#include "resume/diagnostics.hpp"
#include "resume/fact_guard.hpp"
#include "util/text.hpp"

namespace kestrova {

namespace {

// The page's names for the kinds of undoable archive edit. A value outside the three kinds gives
// an empty string.
const char* pageNameOf(ArchiveEditKind kind) {
    switch (kind) {
        case ArchiveEditKind::Deletion:
            return "delete";
        case ArchiveEditKind::Move:
            return "move";
        case ArchiveEditKind::Merge:
            return "merge";
    }
    return "";
}

Json toJsonList(const std::vector<AgentEvent>& events) {
    Json list = Json::array();
    for (const AgentEvent& event : events) {
        list.push_back(event);
    }
    return list;
}

}  // namespace

Json llmConfigForPage(const LlmConfig& config) {
    return Json{{"baseUrl", config.baseUrl},
                {"model", config.model},
                {"hasApiKey", !config.apiKey.empty()},
                {"usable", isLlmConfigValid(config)}};
}

// Without an archive object the title is the bare application name. Otherwise it shows the name,
// or "未命名" when there is none or it is empty, with "• " in front while unsaved. For example,
// "a.json" with unsaved changes gives "• a.json — Kestrova".
std::string windowTitleFor(const Json& archive, const Json& name, bool dirty) {
    if (!archive.is_object()) {
        return "Kestrova";
    }
    const std::string shown = name.is_string() && !name.get_ref<const std::string&>().empty()
                                  ? name.get<std::string>()
                                  : "未命名";
    return (dirty ? "• " : "") + shown + " — Kestrova";
}

AppState::AppState(const Clock& clock) : m_clock(clock), m_editorTheme(defaultTheme()) {}

void AppState::setObserver(Observer observer) {
    const std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void AppState::setKeeper(Observer keeper) {
    const std::lock_guard lock(m_mutex);
    m_keeper = std::move(keeper);
}

Json AppState::snapshot() const {
    // The whole state is read under one lock, so every value in the snapshot belongs to the same
    // seq.
    const std::lock_guard lock(m_mutex);
    return Json{{"fileX", m_fileX},
                {"fileXPath", m_fileXPath},
                {"dirty", m_archiveDirty},
                {"archiveUndo", archiveUndoForPage()},
                {"jd", m_jd},
                {"targetCompany", m_targetCompany},
                {"targetRole", m_targetRole},
                {"resume", m_resume},
                {"canUndo", !m_versions.empty()},
                {"canUndoRun", m_canUndoRun},
                {"editorTheme", m_editorTheme},
                {"llm", llmConfigForPage(m_llm)},
                {"agentLog", toJsonList(m_agentLog)},
                {"agentBusy", m_agentBusy},
                {"factCheck", m_factCheck},
                {"blankItems", m_blankItems},
                {"jobMatch", m_jobMatch},
                {"seq", m_sequence}};
}

std::uint64_t AppState::sequence() const {
    const std::lock_guard lock(m_mutex);
    return m_sequence;
}

// --- The archive ----------------------------------------------------------------------

Json AppState::fileX() const {
    const std::lock_guard lock(m_mutex);
    return m_fileX;
}

Json AppState::fileXPath() const {
    const std::lock_guard lock(m_mutex);
    return m_fileXPath;
}

// Replacing the archive through this overload counts as an unsaved edit when the archive is an
// object, and it drops the undo history.
void AppState::setFileX(Json archive) {
    archive = renderSafeArchive(std::move(archive));
    update([&](Json& changes) { replaceArchiveLocked(std::move(archive), changes); });
}

void AppState::setFileX(Json archive, std::optional<std::string> name) {
    archive = renderSafeArchive(std::move(archive));
    update([&](Json& changes) {
        // A named archive starts saved. An unnamed object starts unsaved because it lives in no
        // file yet. A null archive is never unsaved. Either way the history is dropped.
        setDirtyLocked(archive.is_object() && !name, changes);
        setArchiveHistoryLocked({}, changes);
        setMember(m_fileX, std::move(archive), changes, "fileX");
        setMember(m_fileXPath, name ? Json(*name) : Json(nullptr), changes, "fileXPath");
    });
}

bool AppState::archiveDirty() const {
    const std::lock_guard lock(m_mutex);
    return m_archiveDirty;
}

std::string AppState::windowTitle() const {
    const std::lock_guard lock(m_mutex);
    return windowTitleFor(m_fileX, m_fileXPath, m_archiveDirty);
}

Result<void> AppState::changeArchive(const ArchiveChangeMaker& change) {
    Result<void> outcome = Result<void>::success();
    update([&](Json& changes) {
        // The maker runs under the lock against the current archive, so no other change can come
        // between reading and writing it. A failure leaves the state untouched and is returned.
        Result<ArchiveChange> made = change(m_fileX);
        if (!made.ok()) {
            outcome = Result<void>::failure(made.error());
            return;
        }
        ArchiveChange& next = made.value();
        // A part edit is applied in place. A whole archive equal to the current one changes
        // nothing. Any other archive replaces the current one and is recorded for undo when the
        // maker provides an undoable step.
        if (next.partEdit.is_object()) {
            applyArchivePartLocked(std::move(next.partEdit), changes);
            return;
        }
        Json edited = renderSafeArchive(std::move(next.archive));
        if (edited == m_fileX) {
            return;
        }
        if (next.undoable) {
            recordArchiveEditLocked(std::move(edited), std::move(*next.undoable), changes);
        } else {
            replaceArchiveLocked(std::move(edited), changes);
        }
    });
    return outcome;
}

void AppState::recordArchiveEdit(Json edited, ArchiveEditKind kind, std::string title) {
    edited = renderSafeArchive(std::move(edited));
    update([&](Json& changes) {
        recordArchiveEditLocked(std::move(edited), {kind, std::move(title)}, changes);
    });
}

// An edit: unsaved, and no earlier edit can be taken back any more (that would lose this one).
void AppState::replaceArchiveLocked(Json archive, Json& changes) {
    setDirtyLocked(archive.is_object(), changes);
    setArchiveHistoryLocked({}, changes);
    setMember(m_fileX, std::move(archive), changes, "fileX");
}

void AppState::recordArchiveEditLocked(Json edited, UndoableArchiveEdit edit, Json& changes) {
    std::vector<ArchiveHistoryEntry> history = m_archiveHistory;
    // Each history entry holds the archive as it was before its edit. A full history drops its
    // oldest entry first, so it never grows past kMaxUndoableArchiveEdits. Each new entry takes
    // the next edit number, which the page sees through archiveUndo.
    if (history.size() == kMaxUndoableArchiveEdits) {
        history.erase(history.begin());
    }
    history.push_back({m_fileX, {edit.kind, std::move(edit.title), ++m_archiveEditNumber}});
    setArchiveHistoryLocked(std::move(history), changes);
    setDirtyLocked(true, changes);
    setMember(m_fileX, std::move(edited), changes, "fileX");
}

// A keystroke's edit: its cost is the part's, whatever the size of the archive.
void AppState::applyArchivePartLocked(Json partEdit, Json& changes) {
    // Only the part goes to the page, as fileXChange, instead of the whole archive. Like any edit
    // that is not undoable, it drops the history.
    partEdit = renderSafePartEdit(std::move(partEdit), m_fileX);
    setDirtyLocked(true, changes);
    setArchiveHistoryLocked({}, changes);
    applyArchivePartEdit(m_fileX, partEdit);
    changes["fileXChange"] = std::move(partEdit);
}

// The newest recorded edit is taken back: the archive returns to its state before that edit and
// stays marked unsaved, and the step is returned. With no history nothing changes and nullopt
// comes back.
std::optional<ArchiveUndoStep> AppState::undoArchiveEdit() {
    std::optional<ArchiveUndoStep> undone;
    update([&](Json& changes) {
        if (m_archiveHistory.empty()) {
            return;
        }
        std::vector<ArchiveHistoryEntry> history = m_archiveHistory;
        ArchiveHistoryEntry newest = std::move(history.back());
        history.pop_back();
        setArchiveHistoryLocked(std::move(history), changes);
        setDirtyLocked(true, changes);
        setMember(m_fileX, std::move(newest.before), changes, "fileX");
        undone = std::move(newest.step);
    });
    return undone;
}

void AppState::setDirtyLocked(bool dirty, Json& changes) {
    if (m_archiveDirty != dirty) {
        m_archiveDirty = dirty;
        changes["dirty"] = dirty;
    }
}

void AppState::setArchiveHistoryLocked(std::vector<ArchiveHistoryEntry> history, Json& changes) {
    // Only the newest entry reaches the page, so archiveUndo is announced only when that summary
    // changes. Clearing an already empty history, for example, announces nothing.
    const Json before = archiveUndoForPage();
    m_archiveHistory = std::move(history);
    Json after = archiveUndoForPage();
    if (after != before) {
        changes["archiveUndo"] = std::move(after);
    }
}

Json AppState::archiveUndoForPage() const {
    // Null tells the page that there is nothing to take back.
    if (m_archiveHistory.empty()) {
        return nullptr;
    }
    const ArchiveUndoStep& newest = m_archiveHistory.back().step;
    return Json{
        {"number", newest.number}, {"kind", pageNameOf(newest.kind)}, {"title", newest.title}};
}

// --- The job inputs -------------------------------------------------------------------

std::string AppState::jd() const {
    const std::lock_guard lock(m_mutex);
    return m_jd;
}

std::string AppState::targetCompany() const {
    const std::lock_guard lock(m_mutex);
    return m_targetCompany;
}

std::string AppState::targetRole() const {
    const std::lock_guard lock(m_mutex);
    return m_targetRole;
}

void AppState::setJd(std::string text) {
    update([&](Json& changes) { setText(m_jd, std::move(text), changes, "jd"); });
}

void AppState::setTargetCompany(std::string text) {
    update([&](Json& changes) {
        setText(m_targetCompany, std::move(text), changes, "targetCompany");
    });
}

void AppState::setTargetRole(std::string text) {
    update([&](Json& changes) { setText(m_targetRole, std::move(text), changes, "targetRole"); });
}

// --- The agent log --------------------------------------------------------------------

std::vector<AgentEvent> AppState::agentLog() const {
    const std::lock_guard lock(m_mutex);
    return m_agentLog;
}

void AppState::pushAgentEvent(AgentEvent event) {
    update([&](Json& changes) { appendEventLocked(std::move(event), changes); });
}

bool AppState::agentBusy() const {
    const std::lock_guard lock(m_mutex);
    return m_agentBusy;
}

// A test-and-set under the lock: of two callers, only the first gets true.
bool AppState::beginAgentRun() {
    bool began = false;
    update([&](Json& changes) {
        if (!m_agentBusy) {
            m_agentBusy = began = true;
            changes["agentBusy"] = true;
            recordRunStartLocked();
        }
    });
    return began;
}

void AppState::endAgentRun() {
    update([&](Json& changes) {
        if (m_agentBusy) {
            m_agentBusy = false;
            changes["agentBusy"] = false;
            recordRunEndLocked();
        }
    });
}

void AppState::clearAgentLog() {
    update([&](Json& changes) {
        if (!m_agentLog.empty()) {
            m_agentLog.clear();
            changes["agentLog"] = Json::array();
        }
    });
}

void AppState::appendEventLocked(AgentEvent event, Json& changes) {
    // After a clear in the same change the whole (short) log goes; otherwise only the entry.
    changes[changes.contains("agentLog") ? "agentLog" : "agentLogAppended"].push_back(event);
    m_agentLog.push_back(std::move(event));
}

// --- The language-model settings ------------------------------------------------------

LlmConfig AppState::llm() const {
    const std::lock_guard lock(m_mutex);
    return m_llm;
}

void AppState::setLlm(LlmConfig config) {
    update([&](Json& changes) {
        // The settings are compared as the page sees them, so a new key alone is announced only
        // when it changes hasApiKey or usable. The key itself never goes into changes.
        const Json before = llmConfigForPage(m_llm);
        m_llm = std::move(config);
        const Json after = llmConfigForPage(m_llm);
        if (before != after) {
            changes["llm"] = after;
        }
    });
}

// --- Plumbing -------------------------------------------------------------------------

void AppState::update(const std::function<void(Json& changes)>& change) {
    // The derived values are refreshed under the same lock and into the same changes object, so an
    // observer never sees a resume without its matching fact check. The observer and the keeper
    // are called while the mutex is still held.
    const std::lock_guard lock(m_mutex);
    Json changes = Json::object();
    change(changes);
    // The job description is checked with the letter: what it asks for is no claim there.
    if (changes.contains("resume") || changes.contains("fileX") ||
        changes.contains("fileXChange") || changes.contains("jd")) {
        refreshFactCheckLocked(changes);
    }
    if (changes.contains("resume") || changes.contains("fileX") ||
        changes.contains("fileXChange") || changes.contains("jd")) {
        refreshJobMatchLocked(changes);
    }
    if (changes.contains("resume")) {
        setMember(m_blankItems, blankItemsOf(m_resume), changes, "blankItems");
    }
    // Only these changes can make the latest run undoable or not (a version is only kept or
    // dropped along with a new resume, or announced by "canUndo").
    if (changes.contains("resume") || changes.contains("canUndo") ||
        changes.contains("agentBusy")) {
        refreshCanUndoRunLocked(changes);
    }
    // An empty changes object means the call altered nothing. In that case the sequence stays the
    // same and no one is notified.
    if (changes.empty()) {
        return;
    }
    ++m_sequence;
    if (m_observer) {
        m_observer(changes);
    }
    if (m_keeper) {
        m_keeper(changes);
    }
}

// --- The fact guard's verdict ----------------------------------------------------------

Json AppState::factCheck() const {
    const std::lock_guard lock(m_mutex);
    return m_factCheck;
}

// A fraction of a millisecond for a three-page resume, so it is worked out on every change.
// The resume's claims come first, then its cover letter's.
void AppState::refreshFactCheckLocked(Json& changes) {
    std::vector<FactClaim> claims;
    // Without both a resume object and an archive object, the verdict is the JSON of an empty
    // claim list.
    if (m_resume.is_object() && m_fileX.is_object()) {
        claims = findUnsupportedClaims(m_resume, m_fileX);
        const std::vector<FactClaim> letterClaims =
            findUnsupportedLetterClaims(coverLetterOf(m_resume), m_fileX, m_jd);
        claims.insert(claims.end(), letterClaims.begin(), letterClaims.end());
    }
    setMember(m_factCheck, factClaimsToJson(claims), changes, "factCheck");
}

// --- "岗位匹配" --------------------------------------------------------------------------

Json AppState::jobMatch() const {
    const std::lock_guard lock(m_mutex);
    return m_jobMatch;
}

// Reading the description is most of the cost, so its requirements are kept while the text
// stays the same: a keystroke in the archive or an agent's patch only classifies them again.
void AppState::refreshJobMatchLocked(Json& changes) {
    // A blank JD or a missing archive makes the job match null, which jobMatchEvent also treats as
    // nothing to show.
    if (isBlank(m_jd) || !m_fileX.is_object()) {
        setMember(m_jobMatch, nullptr, changes, "jobMatch");
        return;
    }
    // The cache is keyed on the JD's exact text, so any edit to the JD extracts the requirements
    // again, while changes elsewhere reuse them.
    if (m_jobRequirementsText != m_jd) {
        m_jobRequirements = extractJobRequirements(m_jd);
        m_jobRequirementsText = m_jd;
    }
    setMember(m_jobMatch,
              jobMatchToJson(matchRequirements(m_jobRequirements, m_resume, m_fileX, m_clock)),
              changes, "jobMatch");
}

void AppState::setMember(Json& member, Json value, Json& changes, const char* name) {
    // A member is written and announced only when it really differs, which keeps changes empty for
    // calls that alter nothing and so lets update skip notifying.
    if (member != value) {
        member = std::move(value);
        changes[name] = member;
    }
}

void AppState::setText(std::string& member, std::string text, Json& changes, const char* name) {
    // The same rule for the text members: unchanged text adds nothing to changes.
    if (member != text) {
        member = std::move(text);
        changes[name] = member;
    }
}

}  // namespace kestrova
