#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kestrova {

/// The settings of the chat-completions service the agent talks to.
struct LlmConfig {
    std::string baseUrl;
    std::string model;
    std::string apiKey;

    bool operator==(const LlmConfig&) const = default;
};

/// The settings in force until stored ones are loaded: DeepSeek's public service.
inline const LlmConfig DEFAULT_LLM_CONFIG{"https://api.deepseek.com", "deepseek-chat", ""};

/// {"baseUrl", "model", "apiKey"} in this order.
Json toJson(const LlmConfig& config);

/// Reads the three members of a JSON object; a missing member is "". Refuses a value that
/// is not an object, or a member that is not a text, with "模型设置格式无效".
Result<LlmConfig> llmConfigFromJson(const Json& value);

/// Whether the agent or the import may call the model: the trimmed base URL and model are
/// not empty, and either the base URL names the local machine ("localhost" in any letter
/// case, or "127.0.0.1", anywhere in it) or the trimmed key is not empty.
bool isLlmConfigValid(const LlmConfig& config);

/// The prefix to which "/chat/completions" is appended. A base that ends in
/// "/chat/completions" (a pasted endpoint) loses it first; then one trailing "/" is removed.
/// A base whose last path segment is an API version ("/v1", "/v3", "/v4", "/v1beta": "v",
/// digits, then letters or digits) is used as it is; any other gains "/v1". Nothing is trimmed.
std::string normalizeBaseUrl(std::string_view baseUrl);

/// The address a chat call posts to: normalizeBaseUrl(baseUrl) + "/chat/completions".
std::string chatCompletionsUrl(std::string_view baseUrl);

}  // namespace kestrova
