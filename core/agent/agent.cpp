#include "agent/agent.hpp"

#include <algorithm>
#include <utility>

namespace kestrova {
namespace {

constexpr const char* kStepLimitText = "已达到最大工具调用步数，请继续在 Agent 窗口微调。";
constexpr const char* kEmptyAnswerText = "已完成。";
constexpr const char* kTextModeNotice = "改用文本协议继续";

void emit(const AgentEventSink& onEvent, const AgentEvent& event) {
    if (onEvent) {
        onEvent(event);
    }
}

std::string stepStatus(int step, int maxSteps) {
    return "思考。 " + std::to_string(step) + "/" + std::to_string(maxSteps);
}

// A failure that names tools or functions means the service refuses tool definitions.
bool refusesToolDefinitions(std::string message) {
    std::transform(message.begin(), message.end(), message.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return message.find("tool") != std::string::npos ||
           message.find("function") != std::string::npos;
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

// The index of the first "user" message at or after `from`, or `end`.
std::size_t nextTurn(const std::vector<ChatMessage>& history, std::size_t from, std::size_t end) {
    while (from < end && history[from].role != "user") {
        ++from;
    }
    return from;
}

AgentEvent toolEvent(const std::string& name, const Json& args, const std::string& result) {
    return Json{{"type", "tool"}, {"name", name}, {"args", args}, {"result", result}};
}

}  // namespace

void compactHistory(std::vector<ChatMessage>& history, std::size_t budget) {
    const auto lastUser = std::find_if(history.rbegin(), history.rend(),
                                       [](const ChatMessage& m) { return m.role == "user"; });
    if (lastUser == history.rend()) {
        return;
    }
    const std::size_t first = !history.empty() && history.front().role == "system" ? 1 : 0;
    std::size_t current = static_cast<std::size_t>(history.rend() - lastUser) - 1;
    std::size_t size = 0;
    for (std::size_t i = first; i < current; ++i) {
        size += messageSize(history[i]);
    }
    // Old tool results first: the model can read them again, and they are most of the bulk.
    const std::string_view omitted = OMITTED_TOOL_RESULT;
    for (std::size_t i = first; i < current && size > budget; ++i) {
        ChatMessage& message = history[i];
        if (message.role == "tool" && message.content && message.content->size() > omitted.size()) {
            size -= message.content->size() - omitted.size();
            message.content = std::string(omitted);
        }
    }
    // Then whole turns, oldest first, so every call keeps its result: past the budget, and
    // past EARLIER_TURNS_KEPT (the notes of omitted results add up, turn after turn).
    const auto turnsBefore = [&] {
        return std::count_if(history.begin() + static_cast<std::ptrdiff_t>(first),
                             history.begin() + static_cast<std::ptrdiff_t>(current),
                             [](const ChatMessage& m) { return m.role == "user"; });
    };
    while ((size > budget || turnsBefore() > EARLIER_TURNS_KEPT) && first < current) {
        const std::size_t end = nextTurn(history, first + 1, current);
        for (std::size_t i = first; i < end; ++i) {
            size -= messageSize(history[i]);
        }
        history.erase(history.begin() + static_cast<std::ptrdiff_t>(first),
                      history.begin() + static_cast<std::ptrdiff_t>(end));
        current -= end - first;
    }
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
    emit(onEvent, messageEvent("status", "准备处理需求"));
    return runLoop(text, skills, context, onEvent);
}

Result<std::string> ResumeAgent::runGenerate(const AgentContext& context,
                                             const AgentEventSink& onEvent) {
    emit(onEvent, messageEvent("status", "开始分析职位并生成简历"));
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
    {
        const std::lock_guard lock(m_historyMutex);
        compactHistory(m_history, EARLIER_TURNS_BUDGET);
    }

    bool nativeTools = true;  // until the service refuses tool definitions
    for (int step = 1; step <= maxSteps; ++step) {
        if (cancelled()) {
            return Result<std::string>::failure(LLM_ABORTED_MESSAGE);
        }
        emit(onEvent, messageEvent("status", stepStatus(step, maxSteps)));
        const Result<ChatChoice> answer =
            m_chat->chat(m_history, nativeTools ? toolDefinitions : Json::array());
        if (!answer.ok() && cancelled()) {
            return Result<std::string>::failure(LLM_ABORTED_MESSAGE);
        }
        if (!answer.ok()) {
            if (nativeTools && refusesToolDefinitions(answer.error())) {
                nativeTools = false;
                emit(onEvent, messageEvent("status", kTextModeNotice));
                continue;
            }
            emit(onEvent, messageEvent("error", answer.error()));
            return Result<std::string>::failure(answer.error());
        }

        const std::string text = answer.value().text();
        std::vector<ToolCall> calls = answer.value().toolCalls();
        if (calls.empty() && !text.empty()) {
            calls = parseFencedToolCalls(text, m_clock);  // a model writing calls as text
        }
        if (calls.empty()) {
            const std::string finalText = text.empty() ? kEmptyAnswerText : text;
            appendToHistory(ChatMessage::assistant(finalText));
            emit(onEvent, messageEvent("assistant", finalText));
            return Result<std::string>::success(finalText);
        }
        appendToHistory(ChatMessage::assistant(
            text.empty() ? std::nullopt : std::optional<std::string>(text), calls));
        for (const ToolCall& call : calls) {
            runToolCall(call, allowed, onEvent);
        }
    }
    emit(onEvent, messageEvent("assistant", kStepLimitText));
    return Result<std::string>::success(kStepLimitText);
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
