#include "agent/agent.hpp"

#include <algorithm>
#include <utility>

namespace kestrova {
namespace {

constexpr const char* kStepLimitText = "已达到最大工具调用步数，请继续在 Agent 窗口微调。";
constexpr const char* kEmptyAnswerText = "已完成。";
constexpr const char* kTextModeNotice = "改用文本协议继续";
constexpr const char* kShortenedNotice = "对话过长，已省略较早的工具结果后重试";

void emit(const AgentEventSink& onEvent, const AgentEvent& event) {
    if (onEvent) {
        onEvent(event);
    }
}

std::string stepStatus(int step, int maxSteps) {
    return "思考。 " + std::to_string(step) + "/" + std::to_string(maxSteps);
}

// The arguments of a call: "" reads as {}, and text that does not parse as an empty object.
Json parseArguments(const std::string& text) {
    if (text.empty()) {
        return Json::object();
    }
    Result<Json> parsed = parseJson(text);
    return parsed.ok() ? std::move(parsed).value() : Json::object();
}

// What one message adds to a request body: its JSON as sent.
std::size_t messageSize(const ChatMessage& message) {
    return serializeJson(toJson(message), 0).size();
}

std::size_t requestSize(const std::vector<ChatMessage>& messages) {
    std::size_t size = 0;
    for (const ChatMessage& message : messages) {
        size += messageSize(message);
    }
    return size;
}

// The index of the first "user" message at or after `from`, or `end`.
std::size_t nextTurn(const std::vector<ChatMessage>& history, std::size_t from, std::size_t end) {
    while (from < end && history[from].role != "user") {
        ++from;
    }
    return from;
}

// Where the turn before the current one begins: the last "user" message but one (or the last,
// when there is only one); the end of the history when there is none.
std::size_t previousTurnStart(const std::vector<ChatMessage>& history) {
    std::size_t found = history.size();
    int seen = 0;
    for (std::size_t i = history.size(); i-- > 0 && seen < 2;) {
        if (history[i].role == "user") {
            found = i;
            ++seen;
        }
    }
    return found;
}

// "模型服务繁忙，3 秒后重试…": whole seconds, rounded up.
std::string busyNotice(std::chrono::milliseconds wait) {
    const long long seconds = (wait.count() + 999) / 1000;
    return "模型服务繁忙，" + std::to_string(seconds) + " 秒后重试…";
}

// Calls without an id (a few local servers send none) get one, so their results can name them.
void identifyCalls(std::vector<ToolCall>& calls, int step) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].id().empty()) {
            calls[i].value["id"] = "call_" + std::to_string(step) + "_" + std::to_string(i);
        }
    }
}

AgentEvent toolEvent(const std::string& name, const Json& args, const std::string& result) {
    return Json{{"type", "tool"}, {"name", name}, {"args", args}, {"result", result}};
}

}  // namespace

std::vector<ChatMessage> fitRequest(const std::vector<ChatMessage>& history, std::size_t budget) {
    std::vector<ChatMessage> request = history;
    std::size_t size = requestSize(request);
    if (size <= budget) {
        return request;
    }
    const std::size_t first = !request.empty() && request.front().role == "system" ? 1 : 0;
    std::size_t kept = std::max(first, previousTurnStart(request));
    // Old tool results first: the model can read them again, and they are most of the bulk.
    const std::string_view omitted = OMITTED_TOOL_RESULT;
    for (std::size_t i = first; i < kept && size > budget; ++i) {
        ChatMessage& message = request[i];
        if (message.role == "tool" && message.content && message.content->size() > omitted.size()) {
            size -= message.content->size() - omitted.size();
            message.content = std::string(omitted);
        }
    }
    // Then whole turns, oldest first, so every call keeps its result.
    while (size > budget && first < kept) {
        const std::size_t end = nextTurn(request, first + 1, kept);
        for (std::size_t i = first; i < end; ++i) {
            size -= messageSize(request[i]);
        }
        request.erase(request.begin() + static_cast<std::ptrdiff_t>(first),
                      request.begin() + static_cast<std::ptrdiff_t>(end));
        kept -= end - first;
    }
    return request;
}

ResumeAgent::ResumeAgent(ToolRegistry tools, LlmConfig config, const Clock& clock,
                         CancelFlag cancel, LlmLimits limits)
    : m_tools(std::move(tools)),
      m_client(std::make_shared<LlmClient>(std::move(config), cancel, limits)),
      m_chat(m_client),
      m_clock(clock),
      m_cancel(std::move(cancel)) {}

ResumeAgent::ResumeAgent(ToolRegistry tools, std::shared_ptr<ChatService> chat, const Clock& clock,
                         CancelFlag cancel)
    : m_tools(std::move(tools)),
      m_chat(std::move(chat)),
      m_clock(clock),
      m_cancel(std::move(cancel)) {}

void ResumeAgent::updateLlm(LlmConfig config) {
    if (m_client) {
        m_client->updateConfig(std::move(config));
    }
}

std::vector<ChatMessage> ResumeAgent::getHistory() const {
    const std::lock_guard lock(m_historyMutex);
    return m_history;
}

void ResumeAgent::clearHistory() {
    const std::lock_guard lock(m_historyMutex);
    m_history.clear();
}

Result<std::string> ResumeAgent::runChat(const std::string& text, const AgentContext& context,
                                         const AgentEventSink& onEvent) {
    emit(onEvent, messageEvent("user", text));
    const SkillList skills = findSkills(routeSkills(text));
    emit(onEvent, statusEvent(StatusPhase::Start, "准备处理需求"));
    return runLoop(text, skills, context, onEvent);
}

Result<std::string> ResumeAgent::runGenerate(const AgentContext& context,
                                             const AgentEventSink& onEvent) {
    emit(onEvent, statusEvent(StatusPhase::Start, "开始分析职位并生成简历"));
    const SkillList skills =
        findSkills({FULL_GENERATION_SKILLS.begin(), FULL_GENERATION_SKILLS.end()});
    return runLoop(std::string(GENERATE_INSTRUCTION), skills, context, onEvent);
}

Result<std::string> ResumeAgent::runLoop(const std::string& request, const SkillList& skills,
                                         const AgentContext& context, const AgentEventSink& onEvent,
                                         int maxSteps) {
    const std::vector<std::string> allowed = toolWhitelist(skills);
    const Json toolDefinitions = m_tools.toOpenAITools(allowed);
    placeSystemMessage(composeSystem(skills, context));
    appendToHistory(ChatMessage::user(request));

    bool nativeTools = true;  // until the service refuses tool definitions
    for (int step = 1; step <= maxSteps; ++step) {
        if (cancelled()) {
            return Result<std::string>::failure(LLM_ABORTED_MESSAGE);
        }
        emit(onEvent, statusEvent(StatusPhase::Step, stepStatus(step, maxSteps)));
        const ChatReply reply = callModel(nativeTools ? toolDefinitions : Json::array(), onEvent);
        const Result<ChatChoice>& answer = reply.choice;
        if (!answer.ok() && cancelled()) {
            return Result<std::string>::failure(LLM_ABORTED_MESSAGE);
        }
        if (reply.failureKind == ChatFailureKind::CutOff) {
            return cutOff(reply.cutOffAnswer.value_or(ChatChoice{}), answer.error(), onEvent);
        }
        if (!answer.ok()) {
            if (nativeTools && reply.failureKind == ChatFailureKind::ToolsRefused) {
                nativeTools = false;
                emit(onEvent, statusEvent(StatusPhase::Retry, kTextModeNotice));
                continue;
            }
            emit(onEvent, messageEvent("error", answer.error()));
            return Result<std::string>::failure(answer.error());
        }

        const std::string text = answer.value().text();
        const std::optional<std::string> reasoning = answer.value().reasoning();
        if (reasoning) {
            emit(onEvent, messageEvent("reasoning", *reasoning));
        }
        std::vector<ToolCall> calls = answer.value().toolCalls();
        if (calls.empty() && !text.empty()) {
            calls = parseFencedToolCalls(text, m_clock);  // a model writing calls as text
        }
        if (calls.empty()) {
            const std::string finalText = text.empty() ? kEmptyAnswerText : text;
            appendToHistory(ChatMessage::assistant(finalText, {}, reasoning));
            emit(onEvent, messageEvent("assistant", finalText));
            return Result<std::string>::success(finalText);
        }
        identifyCalls(calls, step);
        appendToHistory(ChatMessage::assistant(
            text.empty() ? std::nullopt : std::optional<std::string>(text), calls, reasoning));
        for (const ToolCall& call : calls) {
            runToolCall(call, allowed, onEvent);
        }
    }
    emit(onEvent, messageEvent("assistant", kStepLimitText));
    return Result<std::string>::success(kStepLimitText);
}

// One model call with the history fitted to the budget. A busy service is asked again after
// the wait it names (or 2 s, then 4 s), at most BUSY_RETRIES times within BUSY_RETRY_WINDOW;
// a refusal of the length is answered by one more call fitted to half the budget, when that
// sends less. Nothing is tried again once the cancel flag is set.
ChatReply ResumeAgent::callModel(const Json& tools, const AgentEventSink& onEvent) {
    const std::size_t toolBytes = serializeJson(tools, 0).size();
    const std::size_t budget = REQUEST_BUDGET_BYTES - std::min(toolBytes, REQUEST_BUDGET_BYTES / 2);
    std::vector<ChatMessage> request = fitRequest(getHistory(), budget);
    bool shortened = false;
    int busyRetries = 0;
    std::chrono::milliseconds waited{0};
    for (;;) {
        ChatReply reply = m_chat->chat(request, tools);
        if (reply.choice.ok() || cancelled()) {
            return reply;
        }
        if (reply.failureKind == ChatFailureKind::ContextTooLong && !shortened) {
            shortened = true;
            std::vector<ChatMessage> shorter = fitRequest(getHistory(), budget / 2);
            if (requestSize(shorter) < requestSize(request)) {
                emit(onEvent, statusEvent(StatusPhase::Retry, kShortenedNotice));
                request = std::move(shorter);
                continue;
            }
        }
        if (reply.failureKind == ChatFailureKind::Busy && busyRetries < BUSY_RETRIES) {
            const std::chrono::milliseconds wait =
                reply.retryAfter ? std::chrono::milliseconds(*reply.retryAfter)
                                 : std::chrono::seconds(2 << busyRetries);
            if (waited + wait <= BUSY_RETRY_WINDOW) {
                ++busyRetries;
                waited += wait;
                emit(onEvent, statusEvent(StatusPhase::Retry, busyNotice(wait)));
                if (!m_clock.waitFor(wait, m_cancel.get())) {
                    return reply;
                }
                continue;
            }
        }
        return reply;
    }
}

// An answer cut at the service's output limit: its calls are incomplete and none runs; its
// reasoning and a text it began are kept for the user, and the request ends with `failure`.
Result<std::string> ResumeAgent::cutOff(const ChatChoice& answer, const std::string& failure,
                                        const AgentEventSink& onEvent) {
    const std::string text = answer.text();
    const std::optional<std::string> reasoning = answer.reasoning();
    if (reasoning) {
        emit(onEvent, messageEvent("reasoning", *reasoning));
    }
    if (!text.empty()) {
        appendToHistory(ChatMessage::assistant(text, {}, reasoning));
        emit(onEvent, messageEvent("assistant", text));
    }
    emit(onEvent, messageEvent("error", failure));
    return Result<std::string>::failure(failure);
}

bool ResumeAgent::cancelled() const {
    return m_cancel && m_cancel->load();
}

// The new system message goes first; earlier system messages are dropped unless the
// history already starts with one, which is then replaced.
void ResumeAgent::placeSystemMessage(std::string system) {
    const std::lock_guard lock(m_historyMutex);
    if (!m_history.empty() && m_history.front().role == "system") {
        m_history.front() = ChatMessage::system(std::move(system));
        return;
    }
    std::vector<ChatMessage> placed{ChatMessage::system(std::move(system))};
    std::copy_if(std::make_move_iterator(m_history.begin()),
                 std::make_move_iterator(m_history.end()), std::back_inserter(placed),
                 [](const ChatMessage& message) { return message.role != "system"; });
    m_history = std::move(placed);
}

void ResumeAgent::appendToHistory(ChatMessage message) {
    const std::lock_guard lock(m_historyMutex);
    m_history.push_back(std::move(message));
}

void ResumeAgent::runToolCall(const ToolCall& call, const std::vector<std::string>& allowed,
                              const AgentEventSink& onEvent) {
    const std::string name = call.name();
    const Json args = parseArguments(call.arguments());
    const bool isAllowed = std::find(allowed.begin(), allowed.end(), name) != allowed.end();
    const std::string result =
        isAllowed ? m_tools.callTool(name, args).text() : "Tool " + name + " 不在当前 Skill 白名单";
    emit(onEvent, toolEvent(name, args, result));
    appendToHistory(ChatMessage::tool(call.id(), result));
}

}  // namespace kestrova
