#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "agent/agent_event.hpp"
#include "agent/skills.hpp"
#include "agent/tool_registry.hpp"
#include "llm/llm_client.hpp"
#include "llm/llm_config.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The agent: turns one request into a short dialogue with the model, which reads the
// archive and the resume through tools, changes the resume through patches and finally
// answers in plain Chinese. Every step is reported as an AgentEvent.
namespace kestrova {

/// The number of model calls per request.
inline constexpr int MAX_AGENT_STEPS = 8;

/// The user message of a full generation.
inline constexpr std::string_view GENERATE_INSTRUCTION =
    "请按顺序：1) 解析职位描述 2) 读取档案并匹配筛选 3) 生成完整模块化简历内容并用 "
    "apply_resume_patch 写回（严格排除与岗位无关内容）。最后用中文简要总结。";

/// The bytes (as JSON text) that the turns before the current request may take in the
/// conversation sent to the model. A long session of typed requests would otherwise
/// send every earlier tool result again with each call, and the body would grow without end.
inline constexpr std::size_t EARLIER_TURNS_BUDGET = 48 * 1024;

/// The earlier turns (a "user" message and what answered it) kept at most: the recent ones.
inline constexpr long EARLIER_TURNS_KEPT = 6;

/// What an earlier tool result becomes once the budget needs its room.
inline constexpr std::string_view OMITTED_TOOL_RESULT =
    "（较早的工具结果已省略，需要时请重新调用工具）";

/// Keeps the messages before the last "user" message (the current request) within `budget`:
/// the oldest tool results become OMITTED_TOOL_RESULT first, then the oldest whole turns
/// (a "user" message and what answered it) are dropped, and so are turns past the
/// EARLIER_TURNS_KEPT most recent ones. A leading system message and the
/// current request with its steps stay as they are.
void compactHistory(std::vector<ChatMessage>& history, std::size_t budget);

/// The application's one agent. Its history outlives requests, so a follow-up request sees
/// every earlier step; only clearHistory empties it. Requests block the calling thread: run
/// them on a worker thread, one at a time. getHistory may be called from any thread.
class ResumeAgent {
public:
    /// An agent talking to the service of `config` over HTTP within `limits`. `clock` (for
    /// the ids of calls written as text) must outlive the agent.
    ResumeAgent(ToolRegistry tools, LlmConfig config, const Clock& clock,
                CancelFlag cancel = nullptr, LlmLimits limits = {});

    /// An agent talking to `chat` (a fake model in tests and benchmarks); updateLlm then
    /// has nothing to pass its configuration to.
    ResumeAgent(ToolRegistry tools, std::shared_ptr<ChatService> chat, const Clock& clock,
                CancelFlag cancel = nullptr);

    /// Uses `config` from the next model call on.
    void updateLlm(LlmConfig config);

    /// The conversation so far.
    std::vector<ChatMessage> getHistory() const;
    /// Forgets the conversation. Not while a request runs.
    void clearHistory();

    /// A typed request: emits "user" with `text`, routes it to skills, emits "status"
    /// "准备处理需求" and runs the loop. Gives the final text, or fails as runLoop does.
    Result<std::string> runChat(const std::string& text, const AgentContext& context,
                                const AgentEventSink& onEvent = {});

    /// A full generation: emits "status" "开始分析职位并生成简历" and runs the loop with
    /// GENERATE_INSTRUCTION and FULL_GENERATION_SKILLS.
    Result<std::string> runGenerate(const AgentContext& context,
                                    const AgentEventSink& onEvent = {});

    /// One request: at most `maxSteps` model calls, each followed by the tool calls it asks
    /// for (only the tools of `skills`' allow-list run), until the model answers without a
    /// call. Gives that answer ("已完成。" when empty) or, with the steps used up,
    /// "已达到最大工具调用步数，请继续在 Agent 窗口微调。". Fails with the message of a model
    /// call that failed (after an "error" event), unless the native call failed over tool
    /// definitions: then the rest of the request uses the text protocol. Fails with
    /// LLM_ABORTED_MESSAGE, without an event, once the cancel flag is set: whoever set it
    /// tells the user. Earlier turns are first kept within EARLIER_TURNS_BUDGET.
    Result<std::string> runLoop(const std::string& request, const SkillList& skills,
                                const AgentContext& context, const AgentEventSink& onEvent = {},
                                int maxSteps = MAX_AGENT_STEPS);

private:
    bool cancelled() const;
    void placeSystemMessage(std::string system);
    void appendToHistory(ChatMessage message);
    void runToolCall(const ToolCall& call, const std::vector<std::string>& allowed,
                     const AgentEventSink& onEvent);

    ToolRegistry m_tools;
    std::shared_ptr<LlmClient> m_client;  // null when talking to another ChatService
    std::shared_ptr<ChatService> m_chat;
    const Clock& m_clock;
    CancelFlag m_cancel;
    // Guards writes to m_history and reads from other threads; the thread running a
    // request is its only writer, so it reads without the lock.
    mutable std::mutex m_historyMutex;
    std::vector<ChatMessage> m_history;
};

}  // namespace kestrova
