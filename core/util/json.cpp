/*
 * Turns Json values into text the way JavaScript's JSON.stringify writes them, and turns text into
 * Json with a limit on nesting. serializeJson hands the value to a Writer, which walks it
 * recursively. The Writer sends strings and keys through writeString and floating-point numbers
 * through formatNumber. formatNumber takes the shortest round-trip digits from std::to_chars and
 * lets placeDigits choose the notation. parseJson runs the library parser with a callback that
 * guards depth, and turns both the library's exceptions and the callback's NestingTooDeep into a
 * failed Result.
 */
#include "util/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr int kMaxIndent = 10;   // JSON.stringify clamps the indent to the same range
constexpr int kMaxDepth = 1000;  // keeps recursive work on parsed values off the stack limit

// Places the significant digits of a number whose value is 0.digits × 10^pointPosition,
// choosing decimal or exponent notation as Number.prototype.toString does.
std::string placeDigits(const std::string& digits, int pointPosition) {
    const int count = static_cast<int>(digits.size());
    // A whole number of at most 21 digits gets zeros up to the point: digits "15" with
    // pointPosition 3 give "150".
    if (count <= pointPosition && pointPosition <= 21) {
        return digits + std::string(pointPosition - count, '0');
    }
    // The point falls inside the digits: "125" with pointPosition 1 gives "1.25".
    if (0 < pointPosition && pointPosition <= 21) {
        return digits.substr(0, pointPosition) + '.' + digits.substr(pointPosition);
    }
    // Fractions down to 1e-6 get leading zeros: "1" with pointPosition -5 gives "0.000001"; at -6,
    // which is 1e-7, the exponent form below takes over.
    if (-6 < pointPosition && pointPosition <= 0) {
        return "0." + std::string(-pointPosition, '0') + digits;
    }
    // Everything else is d.ddde±x with exponent pointPosition - 1: "1" with pointPosition 22 gives
    // "1e+21", and "123" with pointPosition -6 gives "1.23e-7".
    const int exponent = pointPosition - 1;
    const std::string mantissa = count == 1 ? digits : digits.substr(0, 1) + '.' + digits.substr(1);
    return mantissa + 'e' + (exponent < 0 ? '-' : '+') + std::to_string(std::abs(exponent));
}

std::string formatNumber(double number) {
    if (!std::isfinite(number)) {
        return "null";
    }
    if (number == 0) {
        return "0";  // -0 too
    }
    // Scientific form gives the shortest round-trip digits as "d.ddde±xx".
    char buffer[64];
    // The sign is left out here and put back at the end, so the text holds only digits, the point
    // and the exponent.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(number),
                                            std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t exponentMark = text.find('e');
    std::string digits;
    // Keeps the mantissa's digits without the point: "1.25e+00" yields "125".
    for (const char c : text.substr(0, exponentMark)) {
        if (c != '.') {
            digits += c;
        }
    }
    std::string_view exponentText = text.substr(exponentMark + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);  // from_chars reads no plus sign
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // d.ddd × 10^exponent equals 0.dddd × 10^(exponent+1), the form placeDigits takes; "1.25e+00"
    // becomes placeDigits("125", 1).
    return (number < 0 ? "-" : "") + placeDigits(digits, exponent + 1);
}

void writeEscapedCharacter(std::string& out, char32_t c) {
    switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                appendUtf8(out, c);
            }
    }
}

// Bytes that writeString copies unchanged; DEL (0x7f) and every byte from 0x80 up go through
// decoding instead.
bool isPlainAscii(char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
}

void writeString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t offset = 0; offset < text.size();) {
        // Runs of plain ASCII (most of a document, base64 images above all) are copied
        // whole; only the rest is decoded character by character.
        std::size_t end = offset;
        while (end < text.size() && isPlainAscii(text[end])) {
            ++end;
        }
        out.append(text, offset, end - offset);
        if (end == text.size()) {
            break;
        }
        offset = end;
        // An invalid subpart decodes to U+FFFD, so the output is valid UTF-8 even when `text` is
        // not.
        const Utf8Step step = decodeUtf8(text, offset);
        writeEscapedCharacter(out, step.codePoint);
        offset += step.length;
    }
    out += '"';
}

// Builds the text in m_out; an empty indent unit selects the compact form, with no line breaks and
// no space after colons. take() moves the text out, so a Writer serves a single serializeJson
// call.
class Writer {
public:
    explicit Writer(int indent) : m_indentUnit(static_cast<std::size_t>(indent), ' ') {}

    std::string take() { return std::move(m_out); }

    void write(const Json& value, std::size_t depth) {
        switch (value.type()) {
            case Json::value_t::object:
                writeObject(value, depth);
                break;
            case Json::value_t::array:
                writeArray(value, depth);
                break;
            case Json::value_t::string:
                writeString(m_out, value.get_ref<const std::string&>());
                break;
            case Json::value_t::boolean:
                m_out += value.get<bool>() ? "true" : "false";
                break;
            case Json::value_t::number_integer:
                m_out += std::to_string(value.get<std::int64_t>());
                break;
            case Json::value_t::number_unsigned:
                m_out += std::to_string(value.get<std::uint64_t>());
                break;
            case Json::value_t::number_float:
                m_out += formatNumber(value.get<double>());
                break;
            default:  // null, and binary or discarded values that JSON text never yields
                m_out += "null";
                break;
        }
    }

private:
    void writeArray(const Json& array, std::size_t depth) {
        if (array.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (const Json& element : array) {
            startMember(first, depth + 1);
            write(element, depth + 1);
        }
        // The closing bracket goes on its own line at the container's depth; empty containers
        // returned above stay "[]" on one line.
        breakLine(depth);
        m_out += ']';
    }

    void writeObject(const Json& object, std::size_t depth) {
        if (object.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        for (const auto& [key, member] : object.get_ref<const Json::object_t&>()) {
            startMember(first, depth + 1);
            writeString(m_out, key);
            // JSON.stringify puts a space after the colon only when it indents.
            m_out += m_indentUnit.empty() ? ":" : ": ";
            write(member, depth + 1);
        }
        breakLine(depth);
        m_out += '}';
    }

    // Writes a comma before every member but the first, then a line break indented to the member's
    // depth.
    void startMember(bool& first, std::size_t depth) {
        if (!first) {
            m_out += ',';
        }
        first = false;
        breakLine(depth);
    }

    void breakLine(std::size_t depth) {
        if (m_indentUnit.empty()) {
            return;
        }
        m_out += '\n';
        for (std::size_t level = 0; level < depth; ++level) {
            m_out += m_indentUnit;
        }
    }

    std::string m_indentUnit;
    std::string m_out;
};

// Thrown from the parser callback when nesting reaches kMaxDepth; it is not a Json::exception, so
// parseJson catches it in a clause of its own and gives its own message.
struct NestingTooDeep {};

// The parser's description without its "[json.exception.parse_error.101] " tag, which
// names the library's exception class rather than the fault.
std::string parserMessage(const Json::exception& error) {
    const std::string_view text = error.what();
    const std::size_t tagEnd = text.find("] ");
    // rfind at position 0 tests that the text starts with the tag; text without the tag or without
    // "] " is returned whole.
    if (text.rfind("[json.exception.", 0) != 0 || tagEnd == std::string_view::npos) {
        return std::string(text);
    }
    return std::string(text.substr(tagEnd + 2));
}

}  // namespace

std::string serializeJson(const Json& value, int indent) {
    // Indents outside 0..10 are clamped: -3 writes compact text, and 12 writes 10 spaces per
    // level.
    Writer writer(std::clamp(indent, 0, kMaxIndent));
    writer.write(value, 0);
    return writer.take();
}

Result<Json> parseJson(std::string_view text) {
    // Called at each parser event with the current depth; it always returns true, so every value
    // is kept and the callback only guards depth.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) {
            throw NestingTooDeep{};
        }
        return true;
    };
    try {
        return Result<Json>::success(Json::parse(text.begin(), text.end(), limitDepth));
    } catch (const Json::exception& error) {
        return Result<Json>::failure(parserMessage(error));
    } catch (const NestingTooDeep&) {
        return Result<Json>::failure("JSON nesting is deeper than " + std::to_string(kMaxDepth) +
                                     " levels");
    }
}

}  // namespace kestrova
