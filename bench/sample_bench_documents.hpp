#pragma once

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "agent/agent.hpp"
#include "agent/resume_tools.hpp"
#include "app/app_state.hpp"
#include "app/app_state_agent.hpp"
#include "archive/sample_archive.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

// What the core's benchmarks share: the sample archive at one or more times its length, and
// one agent step over a resume, the scale a check after a run is set against.
namespace kestrova::bench {

/// The sample archive with every section's items `copies` times over (3: about three pages).
inline Json sampleArchive(int copies) {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    for (Json& section : archive["sections"]) {
        const Json items = section["items"];
        for (int copy = 1; copy < copies; ++copy) {
            for (const Json& item : items)
                section["items"].push_back(item);
        }
    }
    return archive;
}

/// A model that answers every call at once with the same final text.
class AnsweringModel final : public ChatService {
public:
    ChatReply chat(const std::vector<ChatMessage>& messages, const Json& tools) override {
        benchmark::DoNotOptimize(serializeJson(chatRequestBody("bench", messages, tools), 0));
        return ChatReply::success(ChatChoice{
            Json{{"index", 0}, {"message", {{"role", "assistant"}, {"content", "已完成。"}}}}});
    }
};

/// One step of the agent over the sample archive and `resume`: the system message, the
/// request body, the answer into the agent log.
inline void runOneAgentStep(benchmark::State& state, const Json& resume) {
    SystemClock clock;
    AppState appState(clock);
    appState.setFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value());
    appState.setTargetRole("后端工程师");
    appState.setResume(resume);
    ResumeAgent agent(createResumeTools(resumeToolHostFor(appState), clock),
                      std::make_shared<AnsweringModel>(), clock);
    for (auto _ : state) {
        appState.clearAgentLog();
        agent.clearHistory();
        Result<std::string> answer =
            agent.runChat("突出后端经验", agentContextFor(appState), agentLogSink(appState));
        benchmark::DoNotOptimize(answer);
    }
}

}  // namespace kestrova::bench
