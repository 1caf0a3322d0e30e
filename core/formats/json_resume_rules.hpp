#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.hpp"

// The value conversions between archive texts and the JSON Resume schema's typed members,
// shared by the import and the export.
namespace kestrova::json_resume {

/// The member of each entry and of basics that keeps what the schema has no place for.
inline constexpr std::string_view EXTRA_KEY = "x-kestrova";

/// The title of the custom section that holds the headline (basics.label: the role a person
/// seeks or holds), which the archive's profile has no field for; its first item's leftBold
/// is the headline.
inline constexpr std::string_view HEADLINE_TITLE = "求职意向";

/// An end date meaning "until now", as the archive writes it.
inline constexpr std::string_view ONGOING_TEXT = "至今";

/// The schema's ISO 8601 form (YYYY, YYYY-MM or YYYY-MM-DD, the year 1000–2999) of a date
/// typed as 2022, 2022.9, 2022-09, 2022/09/01 or 2022年9月; nothing for any other text.
std::optional<std::string> isoDateOf(std::string_view text);

/// Whether a typed end date means "until now": 至今, 现在, 目前, present, now, current.
bool isOngoing(std::string_view text);

/// A typed address as the schema's URI: "https://" in front when it has no scheme, and
/// every byte outside URI characters percent-encoded. Nothing for a blank text.
std::optional<std::string> uriOf(std::string_view text);

/// Whether a text passes the schema validator's e-mail check.
bool isEmailAddress(std::string_view text);

/// The keywords of a list typed as one text: split at "、", ",", "，", ";" and "；",
/// each trimmed, empty ones dropped.
std::vector<std::string> keywordsOf(std::string_view text);

/// Keywords as one text: joined by "、" when any holds a character outside ASCII, else by
/// ", ".
std::string joinKeywords(const Json& keywords);

/// A member of an entry as display text: texts as they are, numbers and booleans as
/// JavaScript prints them, anything else "".
std::string scalarText(const Json* member);

}  // namespace kestrova::json_resume

namespace kestrova::json_resume {

/// How an archive member and a schema member convert into each other.
enum class FieldShape {
    Text,       // text ↔ string
    StartDate,  // free date ↔ ISO 8601
    EndDate,    // free date ↔ ISO 8601; "至今" ↔ left out after a start date
    Date,       // free date ↔ ISO 8601
    Uri,        // typed address ↔ URI
    List,       // list of texts ↔ list of strings
    Keywords,   // one text listing things ↔ list of strings
};

struct FieldMap {
    std::string_view archiveMember;
    std::string_view schemaMember;
    FieldShape shape;
};

/// A list of the schema that is a section kind of the archive, with its members.
struct KindMap {
    std::string_view schemaList;
    std::string_view sectionType;
    std::vector<FieldMap> fields;
};

/// The lists that have a section kind, in the archive's kind order.
const std::vector<KindMap>& kindMaps();

/// The map of a schema list, or of a section type; nullptr when it has none.
const KindMap* kindOfList(std::string_view schemaList);
const KindMap* kindOfSection(std::string_view sectionType);

}  // namespace kestrova::json_resume

namespace kestrova::json_resume {

/// The schema value of an archive member (nullptr when missing); nothing when there is
/// nothing to write: a blank text, an empty list, a date no ISO form fits, an ongoing end.
std::optional<Json> schemaValueOf(const FieldMap& field, const Json* archiveValue);

/// The archive value of a field read from a schema entry: texts as text, lists as lists
/// of texts, keywords joined, and "至今" for an end date left out after a start date.
Json archiveValueOf(const FieldMap& field, const Json& entry);

}  // namespace kestrova::json_resume
