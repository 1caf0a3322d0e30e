/*
 * Converts single field values between the archive's free-typed texts and the JSON Resume schema's
 * typed members, in both directions. The regexes and character helpers feed isoDateOf, uriOf,
 * isEmailAddress and the keyword split and join. kindMaps pairs each schema list with an archive
 * section type and lists its FieldMap entries, each tagged with a FieldShape. schemaValueOf
 * (export) and archiveValueOf (import) switch on that shape to pick the conversion, so a new
 * FieldShape needs a case in both.
 */
#include "formats/json_resume_rules.hpp"

#include <array>
#include <regex>

#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova::json_resume {
namespace {

// Year, then optionally month and day, separated by ".", "-", "/" or 年 月 日.
const std::regex kTypedDate(
    R"(^([12][0-9]{3})(?:\s*(?:\.|-|/|年)\s*([0-9]{1,2})(?:\s*(?:\.|-|/|月)\s*([0-9]{1,2})\s*(?:日)?|\s*(?:月))?)?$)");

// The validator's e-mail rule (ajv-formats, "fast" mode).
const std::regex kEmail(
    R"(^[a-z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*$)",
    std::regex::icase);

const std::regex kScheme(R"(^[a-zA-Z][a-zA-Z0-9+.\-]*:)");

// Pads a one-digit month or day to two, so "9" gives "09"; the regex caps the groups at two
// digits, so nothing longer arrives.
std::string twoDigits(const std::string& number) {
    return number.size() == 1 ? "0" + number : number;
}

// Only called with the regex's one- or two-digit groups, so std::stoi never sees a non-number or
// an overflow; "00" gives 0 and fails a low bound of 1.
bool inRange(const std::string& number, int low, int high) {
    const int value = std::stoi(number);
    return value >= low && value <= high;
}

// "%" is not among the allowed characters, so uriOf keeps it only as the start of an existing
// escape.
bool isUriCharacter(unsigned char c) {
    static const std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Any byte of 0x80 or more belongs to a multi-byte UTF-8 character; joinKeywords uses this to pick
// its separator.
bool hasNonAscii(std::string_view text) {
    for (const unsigned char c : text) {
        if (c >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> isoDateOf(std::string_view text) {
    const std::string typed = trim(text);
    std::smatch match;
    // The text is trimmed first, so surrounding spaces never stop a match. "2022年9月" gives group 1
    // "2022", group 2 "9" and no group 3, so "2022-09"; "2022.13" matches the regex but fails the
    // month range and gives nothing.
    if (!std::regex_match(typed, match, kTypedDate)) {
        return std::nullopt;
    }
    std::string iso = match[1];
    if (match[2].matched) {
        if (!inRange(match[2], 1, 12)) {
            return std::nullopt;
        }
        iso += "-" + twoDigits(match[2]);
    }
    // The regex only captures a day after a month, so group 3 matching means group 2 did too.
    if (match[3].matched) {
        if (!inRange(match[3], 1, 31)) {
            return std::nullopt;
        }
        iso += "-" + twoDigits(match[3]);
    }
    return iso;
}

bool isOngoing(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kWords = {"至今",    "现在", "目前",
                                                               "present", "now",  "current"};
    // The whole trimmed text must equal one word after lowercasing, so " Present " matches but
    // "till now" does not.
    std::string lower = trim(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::find(kWords.begin(), kWords.end(), lower) != kWords.end();
}

std::optional<std::string> uriOf(std::string_view text) {
    const std::string typed = trim(text);
    if (typed.empty()) {
        return std::nullopt;
    }
    const std::string withScheme = std::regex_search(typed, kScheme) ? typed : "https://" + typed;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (std::size_t i = 0; i < withScheme.size(); ++i) {
        const auto c = static_cast<unsigned char>(withScheme[i]);
        // A "%" followed by two hex digits is kept, so an address that is already encoded is not
        // encoded twice; a lone "%" becomes "%25".
        const bool escape = c == '%' && i + 2 < withScheme.size() &&
                            isHexDigit(withScheme[i + 1]) && isHexDigit(withScheme[i + 2]);
        if (isUriCharacter(c) || escape) {
            uri += static_cast<char>(c);
        } else {
            // Each byte is encoded on its own, so a multi-byte UTF-8 character becomes several %XX
            // triples.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

bool isEmailAddress(std::string_view text) {
    return std::regex_match(std::string(text), kEmail);
}

std::vector<std::string> keywordsOf(std::string_view text) {
    // Separators are compared as byte sequences at each position, so the multi-byte ones are
    // matched whole. "Java、Go, ;C" gives "Java", "Go", "C": the piece between "," and ";" trims to
    // nothing and is dropped.
    static constexpr std::array<std::string_view, 5> kSeparators = {"、", ",", "，", ";", "；"};
    std::vector<std::string> keywords;
    std::string current;
    // Runs at each separator and once after the loop, so the last piece is kept without a trailing
    // separator.
    auto flush = [&] {
        std::string keyword = trim(current);
        if (!keyword.empty()) {
            keywords.push_back(std::move(keyword));
        }
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto separator =
            std::find_if(kSeparators.begin(), kSeparators.end(),
                         [&](std::string_view s) { return text.substr(i).starts_with(s); });
        if (separator != kSeparators.end()) {
            flush();
            i += separator->size();
        } else {
            current += text[i++];
        }
    }
    flush();
    return keywords;
}

std::string joinKeywords(const Json& keywords) {
    std::vector<std::string> texts;
    bool wide = false;
    // A non-array value iterates an empty array and gives "". Blank elements are dropped before
    // joining, so they add no doubled separator.
    for (const Json& keyword : keywords.is_array() ? keywords : Json::array()) {
        std::string text = trim(scalarText(&keyword));
        if (!text.empty()) {
            // One non-ASCII keyword switches the whole join: ["Go", "Rust"] gives "Go, Rust",
            // ["Go", "数据"] gives "Go、数据".
            wide = wide || hasNonAscii(text);
            texts.push_back(std::move(text));
        }
    }
    std::string joined;
    for (const std::string& text : texts) {
        joined += (joined.empty() ? "" : (wide ? "、" : ", ")) + text;
    }
    return joined;
}

std::string scalarText(const Json* member) {
    // Null, objects and arrays all read as "", so a caller cannot tell a missing member from a
    // blank one.
    if (member == nullptr || member->is_null() || member->is_object() || member->is_array()) {
        return "";
    }
    return javaScriptString(*member);
}

}  // namespace kestrova::json_resume

namespace kestrova::json_resume {

// Built once on first call. The lookups return pointers into this vector, which stay valid because
// it is never changed.
const std::vector<KindMap>& kindMaps() {
    using enum FieldShape;
    static const std::vector<KindMap> kMaps = {
        {"education",
         "education",
         {{"school", "institution", Text},
          {"degree", "studyType", Text},
          {"major", "area", Text},
          {"start", "startDate", StartDate},
          {"end", "endDate", EndDate}}},
        {"work",
         "experience",
         {{"company", "name", Text},
          {"title", "position", Text},
          {"location", "location", Text},
          {"start", "startDate", StartDate},
          {"end", "endDate", EndDate},
          {"note", "summary", Text},
          {"highlights", "highlights", List}}},
        {"projects",
         "project",
         {{"name", "name", Text},
          {"role", "roles", Keywords},
          {"start", "startDate", StartDate},
          {"end", "endDate", EndDate},
          {"note", "description", Text},
          {"highlights", "highlights", List}}},
        {"skills",
         "skill",
         {{"category", "name", Text}, {"items", "keywords", Keywords}, {"level", "level", Text}}},
        {"certificates",
         "certificate",
         {{"name", "name", Text}, {"issuer", "issuer", Text}, {"date", "date", Date}}},
        {"languages", "language", {{"language", "language", Text}, {"level", "fluency", Text}}},
        {"awards",
         "award",
         {{"name", "title", Text},
          {"issuer", "awarder", Text},
          {"date", "date", Date},
          {"description", "summary", Text}}},
        {"publications",
         "publication",
         {{"title", "name", Text},
          {"venue", "publisher", Text},
          {"date", "releaseDate", Date},
          {"url", "url", Uri}}},
        {"interests", "interest", {{"name", "name", Text}, {"description", "keywords", Keywords}}},
    };
    return kMaps;
}

// Linear search over the nine kinds; an unknown name gives nullptr, which callers must check.
const KindMap* kindOfList(std::string_view schemaList) {
    for (const KindMap& kind : kindMaps()) {
        if (kind.schemaList == schemaList) {
            return &kind;
        }
    }
    return nullptr;
}

const KindMap* kindOfSection(std::string_view sectionType) {
    for (const KindMap& kind : kindMaps()) {
        if (kind.sectionType == sectionType) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace kestrova::json_resume

namespace kestrova::json_resume {

std::optional<Json> schemaValueOf(const FieldMap& field, const Json* archiveValue) {
    // The text is computed for every shape, but List reads archiveValue itself, because scalarText
    // turns an array into "".
    const std::string text = scalarText(archiveValue);
    switch (field.shape) {
        case FieldShape::Text:
            return text.empty() ? std::nullopt : std::optional<Json>(text);
        case FieldShape::EndDate:
            // An ongoing end is left out of the schema entry; archiveValueOf restores it when
            // startDate is present. Any other end date falls through to the date parse.
            if (isOngoing(text)) {
                return std::nullopt;
            }
            [[fallthrough]];
        case FieldShape::StartDate:
        case FieldShape::Date: {
            const std::optional<std::string> iso = isoDateOf(text);
            // A date no ISO form fits gives nothing, so the member is left out rather than written
            // in free form.
            return iso ? std::optional<Json>(*iso) : std::nullopt;
        }
        case FieldShape::Uri: {
            const std::optional<std::string> uri = uriOf(text);
            return uri ? std::optional<Json>(*uri) : std::nullopt;
        }
        case FieldShape::List: {
            Json list = Json::array();
            if (archiveValue != nullptr && archiveValue->is_array()) {
                for (const Json& element : *archiveValue) {
                    // Blank elements are dropped and the rest are stored as their scalarText, so a
                    // number element is written as text.
                    if (!isBlank(scalarText(&element))) {
                        list.push_back(scalarText(&element));
                    }
                }
            }
            return list.empty() ? std::nullopt : std::optional<Json>(list);
        }
        case FieldShape::Keywords: {
            const std::vector<std::string> keywords = keywordsOf(text);
            return keywords.empty() ? std::nullopt : std::optional<Json>(Json(keywords));
        }
    }
    return std::nullopt;
}

Json archiveValueOf(const FieldMap& field, const Json& entry) {
    // List does not use this lookup; it reads the member through listMember instead.
    const Json* value = findMember(entry, field.schemaMember);
    switch (field.shape) {
        case FieldShape::List: {
            Json list = Json::array();
            for (const Json& element : listMember(entry, field.schemaMember)) {
                list.push_back(scalarText(&element));
            }
            return list;
        }
        case FieldShape::Keywords:
            // A schema array is joined into one text, and a schema string is read as it is, so
            // both forms come back as one text.
            return value != nullptr && value->is_array() ? joinKeywords(*value) : scalarText(value);
        case FieldShape::EndDate:
            // A missing endDate means ongoing only when startDate is non-blank, so {startDate:
            // "2021-03"} reads back with end "至今", while an entry with neither gets "".
            if (value == nullptr && !isBlank(scalarText(findMember(entry, "startDate")))) {
                return std::string(ONGOING_TEXT);
            }
            return scalarText(value);
        // Text, StartDate, Date and Uri come back as stored, so ISO dates and URIs keep their
        // schema form.
        default:
            return scalarText(value);
    }
}

}  // namespace kestrova::json_resume
