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
    if (!baseUrl.empty() && baseUrl.back() == '/') {
        baseUrl.remove_suffix(1);
    }
    std::string prefix(baseUrl);
    if (!prefix.ends_with("/v1")) {
        prefix += "/v1";
    }
    return prefix;
}

}  // namespace kestrova
