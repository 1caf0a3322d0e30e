#include "llm/llm_config.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr const char* kMalformed = "模型设置格式无效";

// The member as text: "" when it is missing, nothing when it is not a text.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::string();
    }
    if (!found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

bool mentionsLocalMachine(std::string_view baseUrl) {
    std::string lower(baseUrl);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("localhost") != std::string::npos ||
           lower.find("127.0.0.1") != std::string::npos;
}

// Whether the last path segment names an API version: "v" and digits, then optionally
// letters and digits ("/v1", "/v4", "/v1beta"). Services whose API lives under another
// version (Zhipu's /v4, Volcengine Ark's /v3, Qianfan's /v2) document the base with it.
bool endsWithVersionSegment(std::string_view prefix) {
    const std::size_t slash = prefix.rfind('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    const std::string_view segment = prefix.substr(slash + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isAlnum = [&](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (segment.size() < 2 || segment[0] != 'v' || !isDigit(segment[1])) {
        return false;
    }
    return std::all_of(segment.begin() + 1, segment.end(), isAlnum);
}

}  // namespace

Json toJson(const LlmConfig& config) {
    return Json{{"baseUrl", config.baseUrl}, {"model", config.model}, {"apiKey", config.apiKey}};
}

Result<LlmConfig> llmConfigFromJson(const Json& value) {
    if (!value.is_object()) {
        return Result<LlmConfig>::failure(kMalformed);
    }
    const auto baseUrl = optionalText(value, "baseUrl");
    const auto model = optionalText(value, "model");
    const auto apiKey = optionalText(value, "apiKey");
    if (!baseUrl || !model || !apiKey) {
        return Result<LlmConfig>::failure(kMalformed);
    }
    return Result<LlmConfig>::success(LlmConfig{*baseUrl, *model, *apiKey});
}

bool isLlmConfigValid(const LlmConfig& config) {
    if (isBlank(config.baseUrl) || isBlank(config.model)) {
        return false;
    }
    // A model server on this machine usually wants no key.
    return mentionsLocalMachine(config.baseUrl) || !isBlank(config.apiKey);
}

std::string normalizeBaseUrl(std::string_view baseUrl) {
    // Many services print the whole endpoint, and users paste it as the base.
    constexpr std::string_view kEndpoint = "/chat/completions";
    if (baseUrl.ends_with(kEndpoint) || baseUrl.ends_with(std::string(kEndpoint) + "/")) {
        baseUrl.remove_suffix(baseUrl.back() == '/' ? kEndpoint.size() + 1 : kEndpoint.size());
    }
    if (!baseUrl.empty() && baseUrl.back() == '/') {
        baseUrl.remove_suffix(1);
    }
    std::string prefix(baseUrl);
    if (!endsWithVersionSegment(prefix)) {
        prefix += "/v1";
    }
    return prefix;
}

std::string chatCompletionsUrl(std::string_view baseUrl) {
    return normalizeBaseUrl(baseUrl) + "/chat/completions";
}

}  // namespace kestrova
