#include "app/app_core.hpp"

#include <chrono>

#include "app/flow_outcome.hpp"
#include "util/file.hpp"

namespace kestrova {

AppCore::AppCore(HostServices& host)
    : m_host(host),
      m_stores(host.appDataFolder()),
      m_state(host.clock()),
      m_library(host, m_stores),
      m_llmSettings(host, m_stores),
      m_resumes(host.appDataFolder() / kResumesFolderName, host.clock()),
      m_keeper(m_state, m_resumes, host.clock(), kResumeKeepingDelay),
      m_agent(m_state, host.clock(), m_closing) {}

void AppCore::shutDown() {
    m_closing->store(true);
    m_imports.close();
    m_agent.shutDown();
    (void)m_keeper.stop();  // the close guard has asked the user about a failure already
}

int AppCore::removeLeftoversOfCrashes() {
    // A folder named twice (the themes file in the data folder) simply has none left the
    // second time.
    const StoragePaths paths = m_library.getStoragePaths();
    int removed = 0;
    for (const std::filesystem::path& folder :
         {m_host.appDataFolder(), m_resumes.folder(), std::filesystem::path(paths.archivesDir),
          std::filesystem::path(folderOfThemesFile(paths.themesFile))}) {
        if (!folder.empty()) {
            removed += removeAtomicWriteLeftovers(folder);
        }
    }
    return removed;
}

void AppCore::loadStoredLlmConfig() {
    if (std::optional<LlmConfig> stored = m_llmSettings.loadLlmConfig()) {
        m_state.setLlm(std::move(*stored));
    }
}

Json AppCore::saveCurrentLlmConfig() {
    const LlmConfig config = m_state.llm();
    const Result<void> saved = m_llmSettings.saveLlmConfig(config);
    if (saved.ok()) {
        return flowOutcome("done", "");
    }
    // Only the credential storage's refusal has words for the user; the page names a failure
    // to write the settings file itself.
    return flowOutcome("failed", saved.refused() ? saved.error() : "");
}

}  // namespace kestrova
