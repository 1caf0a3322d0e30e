#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/llm_config.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

namespace kestrova {

/// One tool call: {"id", "type": "function", "function": {"name", "arguments"}}. Held as the
/// JSON the service sent, so that it goes back to the service unchanged, members the
/// service added of its own included.
struct ToolCall {
    Json value;

    /// A call made here (from a fenced block): `arguments` is the JSON text of an object.
    static ToolCall make(std::string id, std::string name, std::string arguments);

    /// `id` and `function.name` when they are texts, "" otherwise.
    std::string id() const;
    std::string name() const;
    /// `function.arguments`: the text, "" when missing or null, and the compact JSON text of
    /// any other value (a few local servers send an object).
    std::string arguments() const;

    bool operator==(const ToolCall&) const = default;
};

/// One entry of a conversation, sent in the order the caller holds them.
struct ChatMessage {
    std::string role;                       ///< "system", "user", "assistant" or "tool"
    std::optional<std::string> content;     ///< nothing: JSON null (assistant with calls only)
    std::vector<ToolCall> toolCalls;        ///< sent as `tool_calls` when not empty
    std::optional<std::string> toolCallId;  ///< sent as `tool_call_id` when set (tool messages)
    /// A thinking model's reasoning on an answer, sent back as `reasoning_content` when set:
    /// DeepSeek's thinking mode refuses a later request whose assistant message that made
    /// tool calls lacks it.
    std::optional<std::string> reasoningContent;

    static ChatMessage system(std::string text);
    static ChatMessage user(std::string text);
    /// An answer; `content` nothing when the model gave only calls.
    static ChatMessage assistant(std::optional<std::string> content,
                                 std::vector<ToolCall> toolCalls = {},
                                 std::optional<std::string> reasoningContent = std::nullopt);
    /// The result of the call `toolCallId`.
    static ChatMessage tool(std::string toolCallId, std::string text);

    bool operator==(const ChatMessage&) const = default;
};

/// {"role", "content", "reasoning_content"?, "tool_calls"?, "tool_call_id"?} in this order.
Json toJson(const ChatMessage& message);

/// The first element of the response's `choices`, exactly as received.
struct ChatChoice {
    Json value;

    /// `message.content` when it is a text, "" when it is missing or null.
    std::string text() const;
    /// `message.reasoning_content` when it is a non-empty text (a thinking model), else nothing.
    std::optional<std::string> reasoning() const;
    /// `message.tool_calls`, the elements that are objects, in their order; none when absent.
    std::vector<ToolCall> toolCalls() const;
    /// Whether the service cut the answer at its output limit (`finish_reason` "length"):
    /// its text or its last call's arguments are then incomplete.
    bool wasCutOff() const;
};

/// The message of a call that was cancelled (the window closing, or the user's "停止").
inline constexpr const char* LLM_ABORTED_MESSAGE = "模型请求已取消";

/// What went wrong with a call, sorted where the failure arrives (in the client), so that
/// callers decide by the kind and never by the text.
enum class ChatFailureKind {
    Other,           ///< the call could not be made, or its answer is no chat completion
    HttpError,       ///< an error status (or an `error` body) that no kind below names
    ToolsRefused,    ///< the service refuses tool definitions: ask again without them
    ContextTooLong,  ///< the service refused the conversation's length: send less
    Busy,            ///< 429 or 503: the service may answer a little later
    Transport,       ///< the service could not be reached, or the connection broke or stalled
    CutOff,          ///< the answer stopped at the output limit; `cutOffAnswer` holds it
    Cancelled,       ///< the abort flag was set (LLM_ABORTED_MESSAGE)
};

/// The outcome of one call: the first choice, or the failure's text and its kind.
struct ChatReply {
    Result<ChatChoice> choice;
    ChatFailureKind failureKind = ChatFailureKind::Other;
    /// Busy: the wait the service asked for in its Retry-After header, when it gave seconds.
    std::optional<std::chrono::seconds> retryAfter;
    /// CutOff: the answer as far as it came (its text may still be worth showing).
    std::optional<ChatChoice> cutOffAnswer;

    static ChatReply success(ChatChoice choice);
    static ChatReply failure(std::string message, ChatFailureKind kind = ChatFailureKind::Other);
    /// The failure of an answer cut at the output limit ("模型回答被截断（达到长度上限）").
    static ChatReply cutOff(ChatChoice answer);
};

/// Anything that answers a conversation: the HTTP client below, or a fake in tests.
class ChatService {
public:
    virtual ~ChatService() = default;

    /// Sends `messages` and, when `tools` is a non-empty array, those tool definitions;
    /// blocks until the answer is complete. Gives the first choice, or fails with one
    /// message text in the user's language (see llm_failure.hpp: the cause, then the
    /// service's own explanation; LLM_ABORTED_MESSAGE when cancelled) and the failure's
    /// kind; an answer cut at the output limit is a CutOff failure. The API key never
    /// appears in a message. Nothing is tried twice here.
    virtual ChatReply chat(const std::vector<ChatMessage>& messages,
                           const Json& tools = Json::array()) = 0;
};

/// Set once the application closes or the user stops a run: a request stops before its
/// next step, and a model call under way stops at once.
using CancelFlag = std::shared_ptr<const std::atomic<bool>>;

/// The bounds of one model call. No overall time limit: a model may think for minutes
/// before its one, unstreamed answer.
struct LlmLimits {
    /// An answer growing past this is cut off; 16 MB is ample for any chat completion.
    std::size_t maxAnswerBytes = 16 * 1024 * 1024;
    /// A call during which nothing at all moves for this long is given up. Ten minutes
    /// leaves room for a large local model writing a whole resume; "停止" ends it sooner.
    std::chrono::milliseconds stallLimit = std::chrono::minutes(10);
    /// A connection that cannot be made within this time is given up.
    std::chrono::milliseconds connectLimit = std::chrono::seconds(15);
};

/// The chat-completions client over HTTP (libcurl). Calls block the calling thread, so run
/// them on a worker thread. Several threads may call at once; each call uses the
/// configuration in force when it started. Redirects are not followed: the authenticated
/// POST goes only to the address the user configured.
class LlmClient final : public ChatService {
public:
    /// `abortFlag`, when given, is watched during every call: once it is set, a call under
    /// way stops within a tenth of a second and fails with LLM_ABORTED_MESSAGE, and later
    /// calls fail the same way without sending anything.
    explicit LlmClient(LlmConfig config, CancelFlag abortFlag = nullptr, LlmLimits limits = {});

    /// Replaces the configuration from the next call on.
    void updateConfig(LlmConfig config);
    LlmConfig config() const;

    ChatReply chat(const std::vector<ChatMessage>& messages,
                   const Json& tools = Json::array()) override;

private:
    mutable std::mutex m_mutex;  // guards m_config only; calls run outside it
    LlmConfig m_config;
    CancelFlag m_abortFlag;
    LlmLimits m_limits;
};

/// The body of one chat request: {"model", "messages", "temperature": 0.4} and, when
/// `tools` is a non-empty array, "tools" and "tool_choice": "auto" after them.
Json chatRequestBody(const std::string& model, const std::vector<ChatMessage>& messages,
                     const Json& tools);

/// The first choice of a chat-completions response with HTTP `status` and `body`, or the
/// failure it stands for in the user's words (see llm_failure.hpp) with its kind: 429 and
/// 503 are Busy (with `retryAfter`, the Retry-After header's value, when it is seconds); a
/// refusal whose message names the context, token or length limit is ContextTooLong (a 413
/// always), one whose message names tools or functions ToolsRefused, any other refusal or
/// redirect HttpError; a choice cut at the output limit is CutOff. A success whose body is
/// an `error` object is a refusal too. The key is not masked here.
ChatReply readChatResponse(long status, std::string_view body, std::string_view retryAfter = {});

/// The tool calls written into an answer text as fenced blocks (```tool_call {"name",
/// "arguments"} ```), in the order of the blocks. Blocks that do not parse, or whose
/// `name` is not a non-empty text, are skipped. Ids are "react_{ms}_{n}": the clock's
/// milliseconds since the epoch, and n counting the accepted blocks from 0.
std::vector<ToolCall> parseFencedToolCalls(std::string_view text, const Clock& clock);

}  // namespace kestrova
