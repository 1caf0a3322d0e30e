#include "app/app_state.hpp"

#include "archive/document_shape.hpp"
#include "resume/fact_guard.hpp"

namespace kestrova {

namespace {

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
    const std::lock_guard lock(m_mutex);
    return Json{
        {"fileX", m_fileX},
        {"fileXPath", m_fileXPath},
        {"dirty", m_archiveDirty},
        {"lastDeletion", m_deletions.empty() ? Json(nullptr) : Json(m_deletions.back().second)},
        {"deletionCount", m_deletions.size()},
        {"jd", m_jd},
        {"targetCompany", m_targetCompany},
        {"targetRole", m_targetRole},
        {"resume", m_resume},
        {"canUndo", !m_versions.empty()},
        {"editorTheme", m_editorTheme},
        {"llm", llmConfigForPage(m_llm)},
        {"agentLog", toJsonList(m_agentLog)},
        {"agentBusy", m_agentBusy},
        {"factCheck", m_factCheck},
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

void AppState::setFileX(Json archive) {
    archive = renderSafeArchive(std::move(archive));
    update([&](Json& changes) {
        setDirtyLocked(archive.is_object(), changes);
        setDeletionsLocked({}, changes);
        setMember(m_fileX, std::move(archive), changes, "fileX");
    });
}

void AppState::setFileX(Json archive, std::optional<std::string> name) {
    archive = renderSafeArchive(std::move(archive));
    update([&](Json& changes) {
        setDirtyLocked(archive.is_object() && !name, changes);
        setDeletionsLocked({}, changes);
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

void AppState::deleteFromArchive(Json edited, std::string title) {
    update([&](Json& changes) {
        std::vector<std::pair<Json, std::string>> deletions = m_deletions;
        if (deletions.size() == kMaxUndoableDeletions) {
            deletions.erase(deletions.begin());
        }
        deletions.emplace_back(m_fileX, std::move(title));
        setDeletionsLocked(std::move(deletions), changes);
        setDirtyLocked(true, changes);
        setMember(m_fileX, std::move(edited), changes, "fileX");
    });
}

bool AppState::undoArchiveDeletion() {
    bool undone = false;
    update([&](Json& changes) {
        if (m_deletions.empty()) {
            return;
        }
        std::vector<std::pair<Json, std::string>> deletions = m_deletions;
        Json before = std::move(deletions.back().first);
        deletions.pop_back();
        setDeletionsLocked(std::move(deletions), changes);
        setDirtyLocked(true, changes);
        setMember(m_fileX, std::move(before), changes, "fileX");
        undone = true;
    });
    return undone;
}

void AppState::setDirtyLocked(bool dirty, Json& changes) {
    if (m_archiveDirty != dirty) {
        m_archiveDirty = dirty;
        changes["dirty"] = dirty;
    }
}

void AppState::setDeletionsLocked(std::vector<std::pair<Json, std::string>> deletions,
                                  Json& changes) {
    const Json newest = deletions.empty() ? Json(nullptr) : Json(deletions.back().second);
    const Json before = m_deletions.empty() ? Json(nullptr) : Json(m_deletions.back().second);
    const bool sameStack = deletions.size() == m_deletions.size() && newest == before;
    m_deletions = std::move(deletions);
    if (!sameStack) {
        // Two deletions of parts with the same title are still two changes for the page.
        changes["lastDeletion"] = newest;
        changes["deletionCount"] = m_deletions.size();
    }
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

bool AppState::beginAgentRun() {
    bool began = false;
    update([&](Json& changes) {
        if (!m_agentBusy) {
            m_agentBusy = began = true;
            changes["agentBusy"] = true;
        }
    });
    return began;
}

void AppState::endAgentRun() {
    update([&](Json& changes) {
        if (m_agentBusy) {
            m_agentBusy = false;
            changes["agentBusy"] = false;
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
    const std::lock_guard lock(m_mutex);
    Json changes = Json::object();
    change(changes);
    if (changes.contains("resume") || changes.contains("fileX")) {
        refreshFactCheckLocked(changes);
    }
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
void AppState::refreshFactCheckLocked(Json& changes) {
    Json verdict = m_resume.is_object() && m_fileX.is_object()
                       ? factClaimsToJson(findUnsupportedClaims(m_resume, m_fileX))
                       : Json::array();
    setMember(m_factCheck, std::move(verdict), changes, "factCheck");
}

void AppState::setMember(Json& member, Json value, Json& changes, const char* name) {
    if (member != value) {
        member = std::move(value);
        changes[name] = member;
    }
}

void AppState::setText(std::string& member, std::string text, Json& changes, const char* name) {
    if (member != text) {
        member = std::move(text);
        changes[name] = member;
    }
}

}  // namespace kestrova
