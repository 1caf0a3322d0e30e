/*
 * Converts the model connection settings to and from a JSON object with the keys baseUrl, model
 * and apiKey. toJson always writes all three keys, so its output reads back unchanged.
 */
#include "agent/llm_config.hpp"

#include <optional>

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
    // A present key holding a non-string fails the whole read, even though a missing key was
    // accepted as empty: {"model": 3} is rejected, while {} gives three empty fields.
    if (!baseUrl || !model || !apiKey) {
        return Result<LlmConfig>::failure(kMalformed);
    }
    return Result<LlmConfig>::success(LlmConfig{*baseUrl, *model, *apiKey});
}

}  // namespace kestrova
