// The chat records of the chat-completions protocol, the request body, and the tool calls
// that some models write into their answer text.
#include <string>
#include <utility>

#include "llm/llm_client.hpp"
#include "llm/llm_failure.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// `value[key]` when `value` is an object that has it, null otherwise.
const Json& member(const Json& value, const char* key) {
    // Returning a static null lets calls be chained: member(member(v, "a"), "b") yields null
    // whenever any step is missing or is not an object.
    static const Json missing;
    if (!value.is_object()) {
        return missing;
    }
    const auto found = value.find(key);
    return found == value.end() ? missing : *found;
}

// Numbers, objects, null and missing values all read as "".
std::string textOrEmpty(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool startsWithFence(std::string_view text, std::size_t offset) {
    return text.compare(offset, 3, "```") == 0;
}

// "tool_call" in any letter case at `offset`.
bool startsWithToolCallWord(std::string_view text, std::size_t offset) {
    // Lower-cases ASCII letters only, one byte at a time.
    constexpr std::string_view word = "tool_call";
    if (text.size() - offset < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[offset + i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) {
            return false;
        }
    }
    return true;
}

std::size_t skipSpace(std::string_view text, std::size_t offset) {
    while (offset < text.size()) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (!isUnicodeSpace(step.codePoint)) {
            break;
        }
        offset += step.length;
    }
    return offset;
}

// The block's `arguments` as the JSON text of the call.
std::string argumentsText(const Json& arguments) {
    // A string is passed on as it is, without checking that it is JSON. Null or missing arguments
    // become "{}", and any other value is serialized.
    if (arguments.is_string()) {
        return arguments.get<std::string>();
    }
    return arguments.is_null() ? "{}" : serializeJson(arguments, 0);
}

}  // namespace

// Builds the same shape as a tool_calls entry of the protocol, so id(), name() and arguments()
// read it back.
ToolCall ToolCall::make(std::string id, std::string name, std::string arguments) {
    return ToolCall{
        Json{{"id", std::move(id)},
             {"type", "function"},
             {"function", {{"name", std::move(name)}, {"arguments", std::move(arguments)}}}}};
}

std::string ToolCall::id() const {
    return textOrEmpty(member(value, "id"));
}

std::string ToolCall::name() const {
    return textOrEmpty(member(member(value, "function"), "name"));
}

// Missing arguments read as "" here, not as "{}".
std::string ToolCall::arguments() const {
    const Json& arguments = member(member(value, "function"), "arguments");
    // A few local servers send the arguments as an object rather than its text.
    if (arguments.is_null() || arguments.is_string()) {
        return textOrEmpty(arguments);
    }
    return serializeJson(arguments, 0);
}

ChatMessage ChatMessage::system(std::string text) {
    return ChatMessage{"system", std::move(text), {}, std::nullopt, std::nullopt};
}

ChatMessage ChatMessage::user(std::string text) {
    return ChatMessage{"user", std::move(text), {}, std::nullopt, std::nullopt};
}

ChatMessage ChatMessage::assistant(std::optional<std::string> content,
                                   std::vector<ToolCall> toolCalls,
                                   std::optional<std::string> reasoningContent) {
    return ChatMessage{"assistant", std::move(content), std::move(toolCalls), std::nullopt,
                       std::move(reasoningContent)};
}

ChatMessage ChatMessage::tool(std::string toolCallId, std::string text) {
    return ChatMessage{"tool", std::move(text), {}, std::move(toolCallId), std::nullopt};
}

// "content" is always present and is null when absent, as for an assistant turn that holds only
// tool calls. The other three members are written only when they are set.
Json toJson(const ChatMessage& message) {
    Json json{{"role", message.role}};
    json["content"] = message.content ? Json(*message.content) : Json(nullptr);
    if (message.reasoningContent) {
        json["reasoning_content"] = *message.reasoningContent;
    }
    if (!message.toolCalls.empty()) {
        Json calls = Json::array();
        for (const ToolCall& call : message.toolCalls) {
            calls.push_back(call.value);
        }
        json["tool_calls"] = std::move(calls);
    }
    if (message.toolCallId) {
        json["tool_call_id"] = *message.toolCallId;
    }
    return json;
}

std::string ChatChoice::text() const {
    return textOrEmpty(member(member(value, "message"), "content"));
}

// An empty string counts as no reasoning.
std::optional<std::string> ChatChoice::reasoning() const {
    std::string reasoning = textOrEmpty(member(member(value, "message"), "reasoning_content"));
    return reasoning.empty() ? std::nullopt : std::optional<std::string>(std::move(reasoning));
}

bool ChatChoice::wasCutOff() const {
    return textOrEmpty(member(value, "finish_reason")) == "length";
}

// Neither success nor failure sets the optional members; only cutOff fills cutOffAnswer.
ChatReply ChatReply::success(ChatChoice choice) {
    return ChatReply{Result<ChatChoice>::success(std::move(choice)), ChatFailureKind::Other,
                     std::nullopt, std::nullopt};
}

ChatReply ChatReply::failure(std::string message, ChatFailureKind kind) {
    return ChatReply{Result<ChatChoice>::failure(std::move(message)), kind, std::nullopt,
                     std::nullopt};
}

// A failure of kind CutOff that still carries the truncated answer for the caller.
ChatReply ChatReply::cutOff(ChatChoice answer) {
    ChatReply reply = failure(cutOffMessage(), ChatFailureKind::CutOff);
    reply.cutOffAnswer = std::move(answer);
    return reply;
}

// Entries that are not objects are dropped, and a missing or non-array list gives no calls.
std::vector<ToolCall> ChatChoice::toolCalls() const {
    std::vector<ToolCall> calls;
    const Json& listed = member(member(value, "message"), "tool_calls");
    if (listed.is_array()) {
        for (const Json& call : listed) {
            if (call.is_object()) {
                calls.push_back(ToolCall{call});
            }
        }
    }
    return calls;
}

Json chatRequestBody(const std::string& model, const std::vector<ChatMessage>& messages,
                     const Json& tools) {
    Json list = Json::array();
    for (const ChatMessage& message : messages) {
        list.push_back(toJson(message));
    }
    // The temperature is fixed at 0.4 for every request.
    Json body{{"model", model}, {"messages", std::move(list)}, {"temperature", 0.4}};
    // A null or empty tools value leaves out both "tools" and "tool_choice".
    if (tools.is_array() && !tools.empty()) {
        body["tools"] = tools;
        body["tool_choice"] = "auto";
    }
    return body;
}

// Scans for "```" followed directly by "tool_call" in any letter case. The body runs from the
// first non-space after that word up to the next "```". A block with bad JSON or without a
// non-empty string "name" is skipped, and the scan resumes after its closing fence.
std::vector<ToolCall> parseFencedToolCalls(std::string_view text, const Clock& clock) {
    std::vector<ToolCall> calls;
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (!startsWithFence(text, offset) || !startsWithToolCallWord(text, offset + 3)) {
            ++offset;
            continue;
        }
        // 3 bytes for the fence plus 9 for "tool_call".
        const std::size_t bodyStart = skipSpace(text, offset + 3 + 9);
        const std::size_t bodyEnd = text.find("```", bodyStart);
        if (bodyEnd == std::string_view::npos) {
            break;  // an unclosed block; no later one can close either
        }
        offset = bodyEnd + 3;
        const Result<Json> parsed = parseJson(trim(text.substr(bodyStart, bodyEnd - bodyStart)));
        if (!parsed.ok()) {
            continue;
        }
        const Json& name = member(parsed.value(), "name");
        if (!name.is_string() || name.get<std::string>().empty()) {
            continue;
        }
        // The id joins the clock's milliseconds with the call's position in this reply, so a clock
        // at 5000 ms gives "react_5000_0", "react_5000_1" and so on. The position keeps ids apart
        // when calls share a millisecond.
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch())
                .count();
        calls.push_back(ToolCall::make(
            "react_" + std::to_string(millis) + "_" + std::to_string(calls.size()),
            name.get<std::string>(), argumentsText(member(parsed.value(), "arguments"))));
    }
    return calls;
}

}  // namespace kestrova
