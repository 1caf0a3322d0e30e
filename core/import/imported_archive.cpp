/*
 * Turns JSON from outside into an archive the page can use. Both parsers repair the bytes to valid
 * UTF-8 and parse them, throwing ImportResumeError on bad JSON. The value then goes through
 * checkImportedArchive, which validates it with validateFileX and normalises the note and
 * highlights of each item in education, experience and project sections.
 */
#include "import/imported_archive.hpp"

#include <algorithm>
#include <array>

#include "archive/file_x.hpp"
#include "formats/json_resume.hpp"
#include "import/import_errors.hpp"
#include "import/loose_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using import_text::memberText;

// The kinds whose items carry a free `note` and a list of `highlights`.
constexpr std::array<std::string_view, 3> kNotedKinds = {"education", "experience", "project"};

bool isNotedKind(const Json& section) {
    const std::string type = textMember(section, "type");
    return std::find(kNotedKinds.begin(), kNotedKinds.end(), type) != kNotedKinds.end();
}

Json normalizedNotedItem(const Json& item) {
    Json out = item.is_object() ? item : Json::object();
    // Read before being overwritten, so a number note becomes its text (2020 gives "2020") and a
    // missing or null one becomes "".
    out["note"] = memberText(findMember(out, "note"));
    if (!out["highlights"].is_array()) {
        out["highlights"] = Json::array();
    }
    return out;
}

Json normalizedItems(Json archive) {
    for (Json& section : archive["sections"]) {
        const Json* items = findMember(section, "items");
        // Sections of other kinds, or whose items are missing or not a list, stay untouched.
        if (!isNotedKind(section) || items == nullptr || !items->is_array()) {
            continue;
        }
        for (Json& item : section["items"]) {
            item = normalizedNotedItem(item);
        }
    }
    return archive;
}

// The JSON of a file's bytes; a leading byte-order mark is dropped (parseJson accepts it)
// and invalid UTF-8 read as U+FFFD.
Json parsedImportJson(std::string_view bytes) {
    Result<Json> parsed = parseJson(toValidUtf8(bytes));
    if (!parsed.ok()) {
        throw ImportResumeError();
    }
    return std::move(parsed).value();
}

}  // namespace

Json checkImportedArchive(const Json& value) {
    Result<Json> checked = validateFileX(value);
    if (!checked.ok()) {
        throw ImportResumeError();
    }
    return normalizedItems(std::move(checked).value());
}

Json parseResumexImport(std::string_view bytes) {
    return checkImportedArchive(parsedImportJson(bytes));
}

Json parseJsonResumeImport(std::string_view bytes, const Clock& clock) {
    const Json value = parsedImportJson(bytes);
    // An archive saved under a .json ending is taken as it is; only a value failing that check is
    // converted as a JSON Resume.
    if (validateFileX(value).ok()) {
        return checkImportedArchive(value);
    }
    return checkImportedArchive(archiveFromJsonResume(value, clock));
}

std::string importedProfileName(const Json& archive) {
    return trim(memberText(findMember(objectMember(archive, "profile"), "name")));
}

}  // namespace kestrova
