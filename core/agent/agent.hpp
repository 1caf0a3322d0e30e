#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

/// The bytes of messages and tool definitions (as JSON text) that one request may send:
/// about 64 K tokens of Chinese and JSON, within the smallest context window of the cloud
/// services users run (some offer 64 K), with room left for the answer. The history itself
/// stays whole; only what one request sends is fitted.
inline constexpr std::size_t REQUEST_BUDGET_BYTES = 200 * 1024;

/// What an earlier tool result becomes in a request once the budget needs its room.
inline constexpr std::string_view OMITTED_TOOL_RESULT =
    "（较早的工具结果已省略，需要时请重新调用工具）";

/// A busy service (429, 503) is asked again at most this often per model call, and only while
/// the waits add up to no more than BUSY_RETRY_WINDOW; without a Retry-After the waits are 2 s,
/// then 4 s.
inline constexpr int BUSY_RETRIES = 2;
inline constexpr std::chrono::seconds BUSY_RETRY_WINDOW{30};

/// The messages of `history` to send within `budget` bytes: the oldest tool results become
/// OMITTED_TOOL_RESULT first, then the oldest whole turns (a "user" message and what
/// answered it) are left out. A leading system message, the current turn (from the last
/// "user" message on) and the turn before it are sent as they are, even past the budget.
std::vector<ChatMessage> fitRequest(const std::vector<ChatMessage>& history, std::size_t budget);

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
    /// call that failed (after an "error" event), unless the service refused the tool
    /// definitions (ToolsRefused): then the rest of the request uses the text protocol. A
    /// busy service is asked again (BUSY_RETRIES, with a status row of the wait); a refusal
    /// of the conversation's length is answered by one more call fitted to half
    /// REQUEST_BUDGET_BYTES.
    /// An answer cut at the service's output limit fails the request with
    /// "模型回答被截断（达到长度上限）". A thinking model's reasoning is kept on its answer in
    /// the history and reported as a "reasoning" event. Fails with LLM_ABORTED_MESSAGE,
    /// without an event, once the cancel flag is set: whoever set it tells the user.
    Result<std::string> runLoop(const std::string& request, const SkillList& skills,
                                const AgentContext& context, const AgentEventSink& onEvent = {},
                                int maxSteps = MAX_AGENT_STEPS);

private:
    bool cancelled() const;
    ChatReply callModel(const Json& tools, const AgentEventSink& onEvent);
    Result<std::string> cutOff(const ChatChoice& answer, const std::string& failure,
                               const AgentEventSink& onEvent);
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
