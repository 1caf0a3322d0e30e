#include "app/app_core.hpp"

namespace kestrova {

AppCore::AppCore(HostServices& host)
    : m_host(host),
      m_stores(host.appDataFolder()),
      m_state(host.clock()),
      m_library(host, m_stores),
      m_llmSettings(host, m_stores),
      m_agent(m_state, host.clock(), m_closing) {}

void AppCore::shutDown() {
    m_closing->store(true);
    m_imports.close();
    m_agent.shutDown();
}

void AppCore::loadStoredLlmConfig() {
    if (std::optional<LlmConfig> stored = m_llmSettings.loadLlmConfig()) {
        m_state.setLlm(std::move(*stored));
    }
}

Result<void> AppCore::saveCurrentLlmConfig() {
    return m_llmSettings.saveLlmConfig(m_state.llm());
}

}  // namespace kestrova
