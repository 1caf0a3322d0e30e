#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent_event.hpp"
#include "llm/llm_config.hpp"
#include "match/job_match.hpp"
#include "resume/patch.hpp"
#include "resume/resume_document.hpp"
#include "resume/resume_edits.hpp"
#include "resume/theme.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

namespace kestrova {

/// The language-model settings as the page sees them: the key itself never leaves the
/// core, only whether one is set, and whether the agent can use them.
/// {"baseUrl", "model", "hasApiKey", "usable"}.
Json llmConfigForPage(const LlmConfig& config);

/// The window's title for an archive and its name (a text, or null while it has none):
/// "Kestrova" without an archive, "{name} — Kestrova" for a saved one and
/// "• {name} — Kestrova" while it has unsaved changes; an unnamed archive is "未命名".
std::string windowTitleFor(const Json& archive, const Json& name, bool dirty);

/// The feed's lines of "撤销本次生成": done, or refused since the resume changed after the run.
inline constexpr const char* RUN_UNDONE_MESSAGE = "已撤销本次生成，简历回到生成前的版本";
inline constexpr const char* RUN_NOT_UNDOABLE_MESSAGE =
    "生成之后简历已有改动，无法整体撤销，可用“回到上一步”逐步撤销。";

/// The refusals of "加入简历": no resume to add to, or the archive no longer holds the item.
inline constexpr const char* NO_RESUME_TO_ADD_TO_MESSAGE = "请先生成简历";
inline constexpr const char* SOURCE_GONE_MESSAGE = "档案中已没有这项内容";

/// The most archive edits that can be taken back one after another.
inline constexpr std::size_t kMaxUndoableArchiveEdits = 20;

/// The archive edits that can be taken back: those whose result the user may not have meant
/// (a part gone, an order changed by a drag, an import's content mixed in).
enum class ArchiveEditKind { Deletion, Move, Merge };

/// One archive edit that can be taken back, as the page and the undo flow name it: what it
/// did, the title of the part it touched ("" for a merge) and its number, which tells two
/// edits of one part apart.
struct ArchiveUndoStep {
    ArchiveEditKind kind = ArchiveEditKind::Deletion;
    std::string title;
    std::uint64_t number = 0;
};

/// An archive edit that can be taken back: what it does, and the title of the part it touches
/// ("" for a merge).
struct UndoableArchiveEdit {
    ArchiveEditKind kind = ArchiveEditKind::Deletion;
    std::string title;
};

/// What an edit makes of the archive the state holds (see AppState::changeArchive).
struct ArchiveChange {
    /// The edit of one part (archivePartEditOf), applied in place; null for an edit of more.
    Json partEdit = nullptr;
    /// The whole edited archive, when `partEdit` is null.
    Json archive = nullptr;
    /// Set when the whole-archive edit can be taken back.
    std::optional<UndoableArchiveEdit> undoable = std::nullopt;
};

/// Works out an edit from the archive as the state holds it (null while none is open).
using ArchiveChangeMaker = std::function<Result<ArchiveChange>(const Json& archive)>;

/// The application's shared state: what both pages and the agent work on, for as long as
/// the window is open (a reload of the page loses nothing). Every member is replaced
/// whole; the observer hears of each change with only the members that changed, as
/// {"member": newValue, …} in their page forms (see `snapshot`). The agent log is the one
/// exception: entries added to it come as "agentLogAppended": [entry, …], so a long session
/// never sends its whole log again; "agentLog" comes only when the log is cleared.
///
/// Every change that is announced gets the next number of `sequence`, and the snapshot
/// carries the number it is current with, so the page can tell an older state from a
/// newer one.
///
/// An archive edit of one part comes as "fileXChange": its part edit (archivePartEditOf,
/// made render-safe), which the page lays over its copy; the whole "fileX" comes only when the
/// whole archive changes (an open, an import, an undo, an edit of more than one part).
///
/// Thread safe: one lock guards the members. Every change of the resume — a page's edit, an
/// agent tool's patch — reads, changes and writes it under that lock (changeResume), and so
/// does every edit of the archive (changeArchive), so changes made at the same time each
/// leave their mark and none is lost. The observer is called
/// on the thread that made the change, still under the lock, so changes are announced in the order
/// of their numbers. The lock is recursive: the observer may read the state, but it must not wait
/// for another thread that uses it.
class AppState {
public:
    using Observer = std::function<void(const Json& changes)>;

    explicit AppState(const Clock& clock);

    /// Replaces the one observer (the host forwards changes to the page).
    void setObserver(Observer observer);

    /// A second observer for the core's own keeping of the resume (see ResumeKeeper); it
    /// hears the same changes as the page's.
    void setKeeper(Observer keeper);

    /// Every member in its page form: fileX, fileXPath, dirty, archiveUndo (the newest archive
    /// edit that can be taken back as {"number", "kind": "delete" | "move" | "merge", "title"},
    /// or null), jd, targetCompany, targetRole, resume, canUndo, canUndoRun, editorTheme, llm,
    /// agentLog, agentBusy, factCheck, blankItems (blankItemsOf the resume, worked out again
    /// with every new resume), jobMatch, and "seq", the `sequence` it is current with. The
    /// version list and the archives kept for undo stay here.
    Json snapshot() const;

    /// The number of the latest announced change, 0 before any. Read by the observer, the
    /// number of the change it is told about.
    std::uint64_t sequence() const;

    // --- The archive -----------------------------------------------------------------
    /// The loaded archive (`FileX`), or null.
    Json fileX() const;
    /// The stored name of the loaded archive, or null while it has never been saved.
    Json fileXPath() const;
    /// `fileX` = archive (a FileX object or null); `fileXPath` stays as it is. An edit: the
    /// archive has unsaved changes afterwards, and no archive edit can be taken back any more
    /// (taking one back would lose this one).
    /// Like every document the state takes, the archive is first given the shape the page
    /// trusts (renderSafeArchive; a resume goes through renderSafeResume).
    void setFileX(Json archive);
    /// `fileX` = archive and `fileXPath` = name (null when absent): an archive opened or
    /// saved under that name. Without a name it is unsaved work (an import, a deleted file).
    void setFileX(Json archive, std::optional<std::string> name);
    /// The archive has changes that are in no file: set by every edit, cleared by a
    /// successful save or open.
    bool archiveDirty() const;
    /// The window title for the archive as it stands (windowTitleFor).
    std::string windowTitle() const;
    /// The one road of every edit of the open archive: under the lock, `change` works out the
    /// edit from the archive as it is now. An edit of one part is applied in place, made
    /// render-safe at the cost of that part; a whole edited archive becomes current as
    /// setFileX or, when it can be taken back, recordArchiveEdit make it so, and one equal to
    /// the current archive (a move onto its own place) changes nothing. Either way the archive
    /// has unsaved changes afterwards. Refuses what `change` refuses (as a failure), changing
    /// nothing. `change` must not call the state.
    Result<void> changeArchive(const ArchiveChangeMaker& change);
    /// An edit that can be taken back (`kind`, touching the part named `title`): `fileX` =
    /// edited (made render-safe), unsaved, and the archive before it is kept, newest last, at
    /// most kMaxUndoableArchiveEdits (the oldest is forgotten first).
    void recordArchiveEdit(Json edited, ArchiveEditKind kind, std::string title);
    /// Takes back the newest recorded edit, if no other edit came after it: the archive as it
    /// was before that edit becomes current (unsaved). Returns the step taken back, or nothing
    /// when there is none.
    std::optional<ArchiveUndoStep> undoArchiveEdit();

    // --- The job inputs ----------------------------------------------------------------
    std::string jd() const;
    std::string targetCompany() const;
    std::string targetRole() const;
    void setJd(std::string text);
    void setTargetCompany(std::string text);
    void setTargetRole(std::string text);

    // --- The resume, its versions and the editor theme --------------------------------
    // The editor theme is the theme new resumes are built with. It follows the resume: every
    // resume made current (set, changed by the page or the agent, an undo) hands its theme on
    // to it, and "重置主题" sets both to the default.

    /// The current resume, or null.
    ResumeDocument resume() const;
    Theme editorTheme() const;
    bool canUndo() const;
    /// Replaces the resume. A new document (not null) replacing an existing one keeps the
    /// old one as a version first.
    void setResume(ResumeDocument document);
    /// The one road of every change to the current resume: under the lock, `change` makes the
    /// next document from the current one, which (made render-safe) becomes current, the old
    /// one kept as a version. A next document that says what the current one says (only the
    /// time differs) changes nothing. Returns false, without calling `change`, while there is
    /// no resume. `change` must not call the state.
    bool changeResume(const ResumeChange& change);
    /// Applies a well-formed patch to the current resume (changeResume). Nothing without a
    /// resume.
    void patchResume(const ResumePatch& patch);
    /// The resume page's edit (patchForResumeEdit) made on the resume as it is now, as one
    /// version. Without a resume a "template" edit builds one from the open archive in that
    /// template and the editor theme, and any other edit changes nothing. Refuses what
    /// patchForResumeEdit refuses, changing nothing.
    Result<void> editResume(const Json& edit);
    /// The avatar of the current resume as it is now (an agent's edit made meanwhile
    /// stays): a data URL, or none to remove it; the old resume is kept as a version.
    /// Nothing without a resume.
    void setResumeAvatar(const std::optional<std::string>& dataUrl);
    /// A new resume from `archive` in `templateId` with the editor theme; changes nothing.
    ResumeDocument buildResumeFromFileX(const Json& archive, const std::string& templateId) const;
    /// The JSON editor's text taken: `document` (an object with a `content`) replaces the
    /// resume through a "replace_document" patch (a version kept). Parts it lacks come from
    /// the current resume. Nothing without a resume or a `content`.
    void replaceResumeDocument(const Json& document);
    /// A saved theme completed over the default theme (normalizeTheme) is applied to the
    /// current resume as one "set_theme" patch, so it becomes the editor theme too. Nothing
    /// without a resume.
    void applyThemePreset(const Json& theme);
    /// The editor theme back to the default; the current resume gets the default theme and
    /// a new `meta.updatedAt`, without a version (so it cannot be undone).
    void resetEditorTheme();
    /// Steps back to the newest version, logging "已回到上一版简历"; with none, logs
    /// "无缓存版本可回退。" and changes nothing else.
    void undoResume();
    /// Forgets every version.
    void clearVersionCache();
    /// The earlier versions, oldest first (copies).
    std::vector<ResumeDocument> versions() const;
    /// The resume as it was when the latest agent run started (null before any run), kept so
    /// the page can show what the run changed.
    ResumeDocument lastRunBase() const;
    /// Whether "撤销本次生成" can take back the latest agent run as one step: it has ended,
    /// it changed the resume, and nothing changed the resume or its versions since it ended
    /// (so no later edit would be lost). Changes made while the run was busy count as its own.
    bool canUndoRun() const;
    /// "撤销本次生成": the resume as it was when the latest run started becomes current (its
    /// theme the editor theme, as undoResume does), the versions the run added are dropped so
    /// that undoResume continues from before the run, and the feed says
    /// RUN_UNDONE_MESSAGE. Refused while canUndoRun is false: only the feed's
    /// RUN_NOT_UNDOABLE_MESSAGE, nothing else changes.
    void undoAgentRun();

    // --- The fact guard's verdict --------------------------------------------------------
    /// The claims of the current resume that the current archive does not hold
    /// (factClaimsToJson), then those of its cover letter (findUnsupportedLetterClaims, with
    /// the job description), worked out again whenever the resume, the archive or the job
    /// description changes; an empty list without a resume or an archive.
    Json factCheck() const;

    // --- "岗位匹配" -------------------------------------------------------------------------
    /// How the current resume and archive cover the job description: jobMatchToJson of
    /// matchJob, worked out again whenever the description, the resume or the archive
    /// changes; null while the description is blank or no archive is open.
    Json jobMatch() const;
    /// "加入简历": the resume as it is now with `source` shown (resumeWithArchiveSource), as
    /// one version to go back to; the archive is not touched. A resume that shows it already
    /// stays as it is. Refuses without a resume (NO_RESUME_TO_ADD_TO_MESSAGE) and when the
    /// archive no longer holds the source (SOURCE_GONE_MESSAGE), changing nothing.
    Result<void> addToResumeFromArchive(const ArchiveSource& source);

    // --- The agent log -------------------------------------------------------------------
    std::vector<AgentEvent> agentLog() const;
    void pushAgentEvent(AgentEvent event);
    void clearAgentLog();
    /// An agent run is in progress (kept here, so it outlives the page that started it).
    bool agentBusy() const;
    /// Marks a run as started and keeps the resume as it is (lastRunBase) with the number of
    /// versions; false, changing nothing, while another one runs.
    bool beginAgentRun();
    /// Marks the run as ended, with the number of versions and the resume it leaves.
    void endAgentRun();

    // --- The language-model settings ---------------------------------------------------
    /// The settings in use; `DEFAULT_LLM_CONFIG` until stored ones load.
    LlmConfig llm() const;
    void setLlm(LlmConfig config);

private:
    struct ArchiveHistoryEntry {
        Json before;
        ArchiveUndoStep step;
    };

    /// Runs `change` under the lock; it adds what changed to the object it is given.
    void update(const std::function<void(Json& changes)>& change);
    void setMember(Json& member, Json value, Json& changes, const char* name);
    void setText(std::string& member, std::string text, Json& changes, const char* name);
    void pushVersionLocked(Json& changes);
    bool changeResumeLocked(const ResumeChange& change, Json& changes);
    void makeResumeCurrentLocked(ResumeDocument document, Json& changes);
    void appendEventLocked(AgentEvent event, Json& changes);
    void setEditorThemeLocked(Theme theme, Json& changes);
    void setDirtyLocked(bool dirty, Json& changes);
    void setArchiveHistoryLocked(std::vector<ArchiveHistoryEntry> history, Json& changes);
    void replaceArchiveLocked(Json archive, Json& changes);
    void recordArchiveEditLocked(Json edited, UndoableArchiveEdit edit, Json& changes);
    void applyArchivePartLocked(Json partEdit, Json& changes);
    Json archiveUndoForPage() const;
    void refreshFactCheckLocked(Json& changes);
    void refreshJobMatchLocked(Json& changes);
    void recordRunStartLocked();
    void recordRunEndLocked();
    bool runUndoableLocked() const;
    void refreshCanUndoRunLocked(Json& changes);

    const Clock& m_clock;
    mutable std::recursive_mutex m_mutex;
    Observer m_observer;
    Observer m_keeper;
    std::uint64_t m_sequence = 0;
    Json m_fileX = nullptr;
    Json m_fileXPath = nullptr;
    bool m_archiveDirty = false;
    /// The archive before each edit that can still be taken back, with the step; newest last.
    std::vector<ArchiveHistoryEntry> m_archiveHistory;
    /// The number of the latest recorded archive edit.
    std::uint64_t m_archiveEditNumber = 0;
    std::string m_jd;
    std::string m_targetCompany;
    std::string m_targetRole;
    ResumeDocument m_resume = nullptr;
    std::vector<ResumeDocument> m_versions;
    /// The latest agent run as the resume saw it, for "显示改动" and "撤销本次生成".
    struct AgentRunRecord {
        ResumeDocument before = nullptr;  ///< the resume when it started
        std::size_t versionsAtStart = 0;
        /// Set when it ended, reset once it was undone.
        std::optional<std::size_t> versionsAtEnd = std::nullopt;
        ResumeDocument after = nullptr;  ///< the resume it left
        bool changedResume = false;
    };
    AgentRunRecord m_lastRun;
    bool m_canUndoRun = false;  ///< as last announced
    Json m_factCheck = Json::array();
    Json m_blankItems = Json::array();
    Json m_jobMatch = nullptr;
    /// The requirements of the description as last read, kept while its text stays the same.
    std::string m_jobRequirementsText;
    std::vector<JobRequirement> m_jobRequirements;
    Theme m_editorTheme;
    std::vector<AgentEvent> m_agentLog;
    LlmConfig m_llm = DEFAULT_LLM_CONFIG;
    bool m_agentBusy = false;
};

}  // namespace kestrova
