#pragma once

#include "app/agent_session.hpp"
#include "app/app_state.hpp"
#include "app/import_session.hpp"
#include "app/llm_settings.hpp"
#include "app/resume_keeper.hpp"
#include "app/resume_store.hpp"
#include "archive/library.hpp"
#include "import/import_flow.hpp"
#include "platform/host_services.hpp"
#include "platform/settings_store.hpp"

namespace kestrova {

/// Everything the core keeps for one run of the application, built over the platform's
/// services: the shared state, the settings stores, the archive library and the stored
/// language-model settings.
class AppCore {
public:
    explicit AppCore(HostServices& host);

    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    HostServices& host() { return m_host; }
    AppState& state() { return m_state; }
    ArchiveLibrary& library() { return m_library; }
    LlmSettings& llmSettings() { return m_llmSettings; }
    SettingsStores& settingsStores() { return m_stores; }
    /// The resumes kept across runs ("resumes/" in the application data folder).
    ResumeStore& resumeStore() { return m_resumes; }
    /// Writes the current resume into the store a moment after each change.
    ResumeKeeper& resumeKeeper() { return m_keeper; }
    /// The agent of this run and the send action of the agent panel.
    AgentSession& agent() { return m_agent; }
    /// Set by shutDown: model requests of this run stop at once.
    CancelFlag closingFlag() const { return m_closing; }
    /// The imports under way: the page's "停止" ends them, and so does shutDown.
    ImportRuns& imports() { return m_imports; }
    /// The import waiting for the user's answers on the archive page (import_session).
    PendingImports& pendingImports() { return m_pendingImports; }

    /// For the application's end: cancels every model request and import in progress, waits
    /// for the agent's run to end and writes the current resume if a change of it is pending.
    void shutDown();

    /// Start-up step, before anything is written: removes the temporary files that writes
    /// cut short by a crash left in the data folder, the archives folder, the resumes folder
    /// and the themes file's folder. Returns how many were removed.
    int removeLeftoversOfCrashes();

    /// Start-up step: stored language-model settings, if any, replace the defaults in the
    /// state. Silent on failure (the defaults stay).
    void loadStoredLlmConfig();

    /// "保存配置" of the help panel: stores the settings in use (`llm` of the state), base
    /// address and model in the settings file, the key in the credential storage. Answers
    /// {ok, kind, message}: a settings file that cannot be written fails without a message
    /// (the panel says nothing of it); a credential storage that cannot take the key fails
    /// with its message ("无法保存 API Key：系统凭据存储不可用", "无法清除 API Key：…").
    Json saveCurrentLlmConfig();

private:
    HostServices& m_host;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    SettingsStores m_stores;
    AppState m_state;
    ArchiveLibrary m_library;
    LlmSettings m_llmSettings;
    ImportRuns m_imports;
    PendingImports m_pendingImports;
    ResumeStore m_resumes;
    ResumeKeeper m_keeper;  // after the state and the store: it stops before they go
    AgentSession m_agent;   // last: its run ends before the state goes
};

}  // namespace kestrova
