// The resume side of the shared state: the current resume, its versions (whole deep
// copies, newest last, all of them kept for the run) and the editor theme.
#include "app/app_state.hpp"
#include "resume/patch.hpp"
#include "resume/resume_shape.hpp"
#include "resume/theme.hpp"
#include "util/json_access.hpp"

namespace kestrova {

namespace {

// True only for an object whose "theme" member is itself an object, so a null resume or one with a
// malformed theme never passes a theme on to the editor in makeResumeCurrentLocked.
bool carriesTheme(const ResumeDocument& document) {
    return document.is_object() && document.contains("theme") && document["theme"].is_object();
}

// Whether `next` says what `current` says: only the time of the change would differ. Such a
// change (an agent re-writing what is there, a toggle of no section) makes no version, so
// every undo step changes what the page shows.
bool sameResume(const ResumeDocument& next, const ResumeDocument& current) {
    // A null or non-object on either side never counts as the same, so putting a resume in place
    // of none, or clearing one, always goes through.
    if (!next.is_object() || !current.is_object()) {
        return false;
    }
    // Reads meta.updatedAt, or a null Json when meta is missing or not an object, so two documents
    // without a stamp compare equal on this point.
    const auto updatedAt = [](const ResumeDocument& document) {
        const auto meta = document.find("meta");
        return meta != document.end() && meta->is_object() ? meta->value("updatedAt", Json())
                                                           : Json();
    };
    // When the member counts differ or the stamps already match, a plain comparison decides.
    // Example: next and current differ only in meta.updatedAt ("T2" against "T1"), so the copy
    // below gets "T1" and compares equal, and no version is made.
    if (next.size() != current.size() || updatedAt(next) == updatedAt(current)) {
        return next == current;
    }
    // The stamp is changed on a copy, so the caller's document stays as it was.
    ResumeDocument stamped = next;
    stamped["meta"]["updatedAt"] = updatedAt(current);
    return stamped == current;
}

}  // namespace

// Returns by value under the lock, so the caller keeps a snapshot that later changes of the state
// do not touch.
ResumeDocument AppState::resume() const {
    const std::lock_guard lock(m_mutex);
    return m_resume;
}

Theme AppState::editorTheme() const {
    const std::lock_guard lock(m_mutex);
    return m_editorTheme;
}

// Follows m_versions being non-empty; pushVersionLocked, undoResume, undoAgentRun and
// clearVersionCache report "canUndo" whenever the list goes from empty to non-empty or back.
bool AppState::canUndo() const {
    const std::lock_guard lock(m_mutex);
    return !m_versions.empty();
}

// The document is normalised before it is compared, so the comparison sees the form that would be
// stored. Clearing the resume with a null document makes no version; any other real change first
// saves the current resume as a version.
void AppState::setResume(ResumeDocument document) {
    document = renderSafeResume(std::move(document));
    update([&](Json& changes) {
        if (sameResume(document, m_resume)) {
            return;
        }
        if (!document.is_null()) {
            pushVersionLocked(changes);
        }
        makeResumeCurrentLocked(std::move(document), changes);
    });
}

// The result tells whether there was a resume object to change, not whether it differed:
// changeResumeLocked returns true even when the change gave back the same resume.
bool AppState::changeResume(const ResumeChange& change) {
    bool changed = false;
    update([&](Json& changes) { changed = changeResumeLocked(change, changes); });
    return changed;
}

void AppState::patchResume(const ResumePatch& patch) {
    changeResume(
        [&](const ResumeDocument& current) { return applyPatch(current, patch, m_clock); });
}

// Without a current resume, only an edit that chooses a template does anything: it builds the
// first resume from the open archive with the editor theme, pushes no version and still reports
// success. With a resume, a refused patch becomes the refusal, and a null patch changes nothing.
Result<void> AppState::editResume(const Json& edit) {
    Result<void> outcome = Result<void>::success();
    update([&](Json& changes) {
        if (!m_resume.is_object()) {
            const std::optional<std::string> templateId = templateChosenBy(edit);
            if (templateId && m_fileX.is_object()) {
                makeResumeCurrentLocked(renderSafeResume(kestrova::buildResumeFromFileX(
                                            m_fileX, *templateId, m_editorTheme, m_clock)),
                                        changes);
            }
            return;
        }
        const Result<ResumePatch> patch = patchForResumeEdit(m_resume, edit);
        if (!patch.ok()) {
            outcome = Result<void>::refusal(patch.error());
        } else if (!patch.value().is_null()) {
            changeResumeLocked(
                [&](const ResumeDocument& current) {
                    return applyPatch(current, patch.value(), m_clock);
                },
                changes);
        }
    });
    return outcome;
}

// When resumeWithArchiveSource gives nothing, value_or(current) returns the same resume, so
// sameResume finds no change and no version is made.
Result<void> AppState::addToResumeFromArchive(const ArchiveSource& source) {
    Result<void> outcome = Result<void>::success();
    update([&](Json& changes) {
        if (!m_resume.is_object()) {
            outcome = Result<void>::refusal(NO_RESUME_TO_ADD_TO_MESSAGE);
        } else if (!archiveHoldsSource(m_fileX, source)) {
            outcome = Result<void>::refusal(SOURCE_GONE_MESSAGE);
        } else {
            changeResumeLocked(
                [&](const ResumeDocument& current) {
                    return resumeWithArchiveSource(current, m_fileX, source, m_clock)
                        .value_or(current);
                },
                changes);
        }
    });
    return outcome;
}

// A value sets avatarDataUrl and nullopt removes it. Going through changeResume, this does nothing
// without a resume, and setting the value already there makes no version.
void AppState::setResumeAvatar(const std::optional<std::string>& dataUrl) {
    changeResume([&](const ResumeDocument& current) {
        ResumeDocument next = current;
        if (dataUrl) {
            next["avatarDataUrl"] = *dataUrl;
        } else {
            next.erase("avatarDataUrl");
        }
        return next;
    });
}

// Reads the editor theme through the locking getter rather than the field.
ResumeDocument AppState::buildResumeFromFileX(const Json& archive,
                                              const std::string& templateId) const {
    return kestrova::buildResumeFromFileX(archive, templateId, editorTheme(), m_clock);
}

// Nothing happens when the document has no content or its content is null. Otherwise the whole
// document goes in as a patch through changeResume, so it needs a current resume and makes one
// version.
void AppState::replaceResumeDocument(const Json& document) {
    const Json* content = findMember(document, "content");
    if (content == nullptr || content->is_null()) {
        return;
    }
    patchResume(Json{{"op", "replace_document"}, {"document", document}});
}

void AppState::applyThemePreset(const Json& theme) {
    // A "set_theme" patch makes the resume's theme the editor theme too.
    patchResume(Json{{"op", "set_theme"}, {"theme", normalizeTheme(theme)}});
}

// Without a resume, only the editor theme goes back to the default. With one, the resume's theme
// is reset and stamped, and the resume is made current without a version, so undoResume cannot
// take this step back; makeResumeCurrentLocked then passes the default theme on to the editor.
void AppState::resetEditorTheme() {
    update([&](Json& changes) {
        if (!m_resume.is_object()) {
            setEditorThemeLocked(defaultTheme(), changes);
            return;
        }
        ResumeDocument next = m_resume;
        next["theme"] = defaultTheme();
        next["meta"]["updatedAt"] = nowIso(m_clock);
        makeResumeCurrentLocked(std::move(next), changes);
    });
}

// Takes the newest version (the last one) and makes it current. The resume it replaces is not
// saved, so undo only goes backwards. "canUndo" turns false once the last version is taken.
void AppState::undoResume() {
    update([&](Json& changes) {
        if (m_versions.empty()) {
            appendEventLocked(messageEvent("assistant", "无缓存版本可回退。"), changes);
            return;
        }
        ResumeDocument previous = std::move(m_versions.back());
        m_versions.pop_back();
        if (m_versions.empty()) {
            changes["canUndo"] = false;
        }
        makeResumeCurrentLocked(std::move(previous), changes);
        appendEventLocked(statusEvent(StatusPhase::Note, "已回到上一版简历"), changes);
    });
}

// "canUndo" is reported only when there was something to clear, so clearing an empty list reports
// no change.
void AppState::clearVersionCache() {
    update([&](Json& changes) {
        if (!m_versions.empty()) {
            m_versions.clear();
            changes["canUndo"] = false;
        }
    });
}

std::vector<ResumeDocument> AppState::versions() const {
    const std::lock_guard lock(m_mutex);
    return m_versions;
}

ResumeDocument AppState::lastRunBase() const {
    const std::lock_guard lock(m_mutex);
    return m_lastRun.before;
}

bool AppState::canUndoRun() const {
    const std::lock_guard lock(m_mutex);
    return m_canUndoRun;
}

// Drops every version made since the run began and restores the resume from before the run.
// Example: 2 versions at the start and 5 at the end, so resize(2) keeps the first two.
void AppState::undoAgentRun() {
    update([&](Json& changes) {
        if (!runUndoableLocked()) {
            appendEventLocked(messageEvent("assistant", RUN_NOT_UNDOABLE_MESSAGE), changes);
            return;
        }
        m_versions.resize(m_lastRun.versionsAtStart);
        if (m_versions.empty()) {
            changes["canUndo"] = false;
        }
        m_lastRun.versionsAtEnd.reset();  // taken back: nothing left to undo
        makeResumeCurrentLocked(m_lastRun.before, changes);
        appendEventLocked(statusEvent(StatusPhase::Note, RUN_UNDONE_MESSAGE), changes);
    });
}

void AppState::recordRunStartLocked() {
    // Only the resume and the version count are recorded; the other fields of the record take
    // their defaults, which clears what the previous run left.
    m_lastRun = AgentRunRecord{.before = m_resume, .versionsAtStart = m_versions.size()};
}

void AppState::recordRunEndLocked() {
    m_lastRun.versionsAtEnd = m_versions.size();
    m_lastRun.after = m_resume;
    // A run that ends with a null resume, or that changed only the stamp, does not count as a
    // change.
    m_lastRun.changedResume = !m_resume.is_null() && !sameResume(m_resume, m_lastRun.before);
}

// A later edit or undo changes the number of versions or the resume; either ends the offer.
bool AppState::runUndoableLocked() const {
    // The run must also have begun with a resume object, pushed at least one version, and no agent
    // may be busy. Example: the count goes from 2 at the start to 4 at the end; while the count is
    // still 4 and the resume equals `after`, the run can be undone.
    return !m_agentBusy && m_lastRun.changedResume && m_lastRun.before.is_object() &&
           m_lastRun.versionsAtEnd == m_versions.size() &&
           m_lastRun.versionsAtStart < m_versions.size() && m_resume == m_lastRun.after;
}

void AppState::refreshCanUndoRunLocked(Json& changes) {
    // "canUndoRun" is reported only when the value flips, so repeated refreshes add nothing to the
    // changes.
    const bool undoable = runUndoableLocked();
    if (undoable != m_canUndoRun) {
        m_canUndoRun = undoable;
        changes["canUndoRun"] = undoable;
    }
}

void AppState::pushVersionLocked(Json& changes) {
    // A null resume is never kept as a version. "canUndo" is reported only when the count goes
    // from 0 to 1.
    if (m_resume.is_null()) {
        return;
    }
    m_versions.push_back(m_resume);
    if (m_versions.size() == 1) {
        changes["canUndo"] = true;
    }
}

bool AppState::changeResumeLocked(const ResumeChange& change, Json& changes) {
    if (!m_resume.is_object()) {
        return false;
    }
    // The result is normalised before it is compared, so a change that only differs before
    // normalisation makes no version.
    ResumeDocument next = renderSafeResume(change(m_resume));
    if (!sameResume(next, m_resume)) {
        pushVersionLocked(changes);
        makeResumeCurrentLocked(std::move(next), changes);
    }
    return true;
}

// The one editor-theme rule: the resume made current hands its theme on.
void AppState::makeResumeCurrentLocked(ResumeDocument document, Json& changes) {
    // A resume without a theme object leaves the editor theme as it is.
    if (carriesTheme(document)) {
        setEditorThemeLocked(document["theme"], changes);
    }
    setMember(m_resume, std::move(document), changes, "resume");
}

void AppState::setEditorThemeLocked(Theme theme, Json& changes) {
    setMember(m_editorTheme, std::move(theme), changes, "editorTheme");
}

}  // namespace kestrova
