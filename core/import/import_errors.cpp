#include "import/import_errors.hpp"

#include <algorithm>
#include <array>

#include "formats/json_resume.hpp"
#include "import/loose_text.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Besides these, "api" and "key" at most one character apart (mentionsApiKey).
constexpr std::array<std::string_view, 17> kLlmFailureWords = {
    "fetch",
    "network",
    "timeout",
    "401",
    "403",
    "429",
    "500",
    "502",
    "503",
    "unauthorized",
    "failed to fetch",
    "econnrefused",
    "enotfound",
    "cors",
    "ssl",
    "certificate",
    "status",
};

bool isLineTerminator(char32_t codePoint) {
    return codePoint == U'\n' || codePoint == U'\r' || codePoint == U'\u2028' ||
           codePoint == U'\u2029';
}

// "api", then at most one character (one UTF-16 unit, not a line break), then "key".
bool mentionsApiKey(std::string_view lower) {
    for (std::size_t at = lower.find("api"); at != std::string_view::npos;
         at = lower.find("api", at + 1)) {
        const std::size_t after = at + 3;
        if (lower.substr(after).starts_with("key")) {
            return true;
        }
        if (after < lower.size()) {
            const Utf8Step between = decodeUtf8(lower, after);
            if (between.codePoint < 0x10000 && !isLineTerminator(between.codePoint) &&
                lower.substr(after + between.length).starts_with("key")) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool isLlmFailure(std::string_view message) {
    const std::string lower = import_text::asciiLower(message);
    const auto contains = [&lower](std::string_view word) {
        return lower.find(word) != std::string::npos;
    };
    return std::any_of(kLlmFailureWords.begin(), kLlmFailureWords.end(), contains) ||
           mentionsApiKey(lower);
}

bool isLlmFailure(const std::exception& failure) {
    return dynamic_cast<const ImportLlmError*>(&failure) != nullptr || isLlmFailure(failure.what());
}

std::string importErrorMessage(const std::exception& failure) {
    if (dynamic_cast<const ImportLlmError*>(&failure) != nullptr) {
        return std::string(IMPORT_LLM_MESSAGE);
    }
    if (dynamic_cast<const NotJsonResumeError*>(&failure) != nullptr) {
        return std::string(NOT_JSON_RESUME_MESSAGE);
    }
    if (dynamic_cast<const ImportResumeError*>(&failure) != nullptr) {
        return std::string(IMPORT_RESUME_MESSAGE);
    }
    return std::string(isLlmFailure(failure.what()) ? IMPORT_LLM_MESSAGE : IMPORT_RESUME_MESSAGE);
}

}  // namespace kestrova
