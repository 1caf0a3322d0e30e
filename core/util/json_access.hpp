#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"

namespace kestrova {

// Readers for documents loaded from files, whose members may be missing or of another shape.
// Each reads member `key` of `object`; an `object` that is not a JSON object has no members.

/// The member itself, or nullptr when it is missing.
const Json* findMember(const Json& object, std::string_view key);

/// The member's text, or "" when it is missing or not a text.
std::string textMember(const Json& object, std::string_view key);

/// The member when it is a list, else an empty list.
const Json& listMember(const Json& object, std::string_view key);

/// The member when it is a JSON object, else an empty object.
const Json& objectMember(const Json& object, std::string_view key);

/// `value` converted to text as JavaScript's String(value) converts it: texts as they are,
/// numbers as JavaScript prints them, true/false, "null", lists joined by "," (null members
/// as ""), objects as "[object Object]".
std::string javaScriptString(const Json& value);

/// `value` as a field shows it: a text as it is, a number or boolean as javaScriptString
/// writes it, anything else (null, a list, an object) as "".
std::string scalarText(const Json& value);

}  // namespace kestrova
