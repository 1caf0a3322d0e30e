#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "util/json.hpp"
#include "util/json_access.hpp"

// Text helpers of the import, which reads documents written by people and models.
namespace kestrova::import_text {

/// `text` with its ASCII letters lower-cased: enough to look for ASCII words in any text.
inline std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

/// A loosely typed member as text: "" when it is missing (nullptr) or null, JavaScript's
/// String() of it otherwise (numbers as JavaScript prints them, lists joined by ",").
inline std::string memberText(const Json* member) {
    return member == nullptr || member->is_null() ? std::string() : javaScriptString(*member);
}

}  // namespace kestrova::import_text
