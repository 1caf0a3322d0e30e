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

AgentEvent toolEvent(const std::string& name, const Json& args, const std::string& result) {
    return Json{{"type", "tool"}, {"name", name}, {"args", args}, {"result", result}};
}

}  // namespace

ResumeAgent::ResumeAgent(ToolRegistry tools, LlmConfig config, const Clock& clock,
                         CancelFlag cancel)
    : m_tools(std::move(tools)),
      m_client(std::make_shared<LlmClient>(std::move(config), cancel)),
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

    bool nativeTools = true;  // until the service refuses tool definitions
    for (int step = 1; step <= maxSteps; ++step) {
        if (cancelled()) {
            emit(onEvent, messageEvent("error", LLM_ABORTED_MESSAGE));
            return Result<std::string>::failure(LLM_ABORTED_MESSAGE);
        }
        emit(onEvent, messageEvent("status", stepStatus(step, maxSteps)));
        const Result<ChatChoice> answer =
            m_chat->chat(m_history, nativeTools ? toolDefinitions : Json::array());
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
