#pragma once

#include <string>

#include "util/json.hpp"

// Documents as the page may trust them. Archives and resumes come from files, imports, the
// JSON editor and a language model's patches, so any member may hold another shape than the
// views read: an `items` that is no list, a null item or section, a title that is an object,
// a section without an id or with the id of another. The repairs below give every part the
// shape the views read, keep what can be kept (as text when nothing better fits) and leave
// unknown members, and the order of all members, as they were. A well-shaped document comes
// back unchanged, so repairing twice changes nothing more.
namespace kestrova {

/// A value where text belongs, as text: texts as they are, null as "", numbers and true or
/// false as JavaScript prints them, a list as the texts of its elements joined by "、", an
/// object as its compact JSON text.
std::string shapedText(const Json& value);

/// A profile record with every member of PROFILE_FIELDS that it has as text, and `links`
/// (when present) a list of link objects whose `label` and `url` are texts: a text link
/// becomes {"url": text}, others that are no objects are dropped. Members it lacks stay
/// absent. Anything but an object becomes the blank profile.
Json renderSafeProfile(Json profile);

/// A section list the page can draw and edit: anything but a list becomes empty; elements
/// that are no objects are dropped; each section gets a non-empty text `id` unique in the
/// list (a number as its text; a missing, empty or repeated id a new random UUID, the first
/// holder keeping it), a text `type` ("custom" when missing or no text), a text `title` (the
/// type's default title when missing) and an `items` list of objects (an object or a text
/// alone is wrapped in a list, null items dropped, a text or number becomes an item holding it in
/// the first text member of the kind). The text members of each kind's items are made text
/// and its list members (`highlights`, `bullets`) lists of texts (a text is read as its
/// non-empty lines). A present `customTypeId` is made text.
Json renderSafeSections(const Json& sections);

/// An archive (FileX) the page can draw and edit: its profile and sections repaired as
/// above and `customSectionTypes` (when present) a list. Anything but an object is
/// returned as it is.
Json renderSafeArchive(Json archive);

/// A part edit of the render-safe `archive` (archivePartEditOf) whose new part has the shape
/// renderSafeArchive gives it there: a profile as above, an item as the items of its section's
/// type, a title as text. Applied, it leaves the archive render-safe, at the cost of that part.
Json renderSafePartEdit(Json partEdit, const Json& archive);

}  // namespace kestrova
