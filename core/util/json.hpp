#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace kestrova {

/// A JSON value that keeps the order of object members.
using Json = nlohmann::ordered_json;

/// Writes `value` exactly as JavaScript's JSON.stringify(value, null, indent) does: members
/// in their order, `indent` spaces per level (clamped to 0..10; 0 gives the compact form),
/// non-ASCII characters as themselves, numbers as JavaScript prints them (NaN and
/// infinities as null) and integers as integers. Invalid UTF-8 in strings and keys is
/// written as U+FFFD. Never throws on any value.
std::string serializeJson(const Json& value, int indent = 2);

/// Parses JSON text, accepting a UTF-8 byte order mark at the start. Refuses malformed text
/// (the error is the parser's description without the library's exception tag, such as
/// "parse error at line 1, column 1: syntax error while parsing value - invalid literal;
/// last read: 'n'"), numbers beyond the range of a double (which JavaScript would read as
/// Infinity) and nesting deeper than 1000 levels. Never throws.
Result<Json> parseJson(std::string_view text);

}  // namespace kestrova
