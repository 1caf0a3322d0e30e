#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"
#include "util/time.hpp"

// An archive that comes from outside: a .resumex file or the model's conversion. Both pass
// the same check before the page sees them.
namespace kestrova {

/// Checks a parsed value as an archive (validateFileX, which also completes the profile and
/// customSectionTypes) and normalises its items: in every education, experience and
/// project section, each item's `note` becomes text ("" when missing or null) and its
/// `highlights` stays when it is a list and becomes an empty list otherwise; an item that
/// is no JSON object becomes one with just these two members. Other sections and members
/// the schema does not know stay as they came. Throws ImportResumeError when the value is
/// no archive (the validation message is not passed on).
Json checkImportedArchive(const Json& value);

/// The archive of a .resumex file given as bytes: decoded as UTF-8 (a leading byte-order
/// mark dropped, invalid sequences read as U+FFFD), parsed as JSON and checked with
/// checkImportedArchive. Throws ImportResumeError when the text is no JSON or no archive.
Json parseResumexImport(std::string_view bytes);

/// The archive of a .json file given as bytes: a JSON Resume converted with
/// archiveFromJsonResume (created at the clock's time), or an archive saved under that
/// ending, read as parseResumexImport reads it; then checked with checkImportedArchive.
/// Throws ImportResumeError when the text is no JSON, NotJsonResumeError (formats) when it
/// is JSON but neither.
Json parseJsonResumeImport(std::string_view bytes, const Clock& clock);

/// The name an unnamed imported archive is offered under: the profile's `name` as text,
/// trimmed; "" when missing or null.
std::string importedProfileName(const Json& archive);

}  // namespace kestrova
