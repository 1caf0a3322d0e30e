#pragma once

#include "util/json.hpp"

// The lists and defaults the page draws with, published once by the core so that the page
// keeps no copy of them.
namespace kestrova {

/// The catalogue the page reads at start (bridge method `app.catalog`), a JSON object:
///
///   "templates": [{"id", "name", "description"}] in the order the resume page offers them;
///   "defaultTemplateId": the template of a resume built without one;
///   "fonts": [{"label", "value", "shipped"}] in the font selector's order;
///   "standInFaces": {generic family: {"family", "label"}}, the shipped faces drawn in place
///     of a font the system lacks;
///   "defaultTheme": defaultTheme();
///   "profileFields": [{"field", "label"}] in the profile card's order;
///   "contactLine": the profile fields the resume's contact line shows, in its order;
///   "sectionKinds": [{"type", "title", "titleEn", "titleField", "fields": [{"field", "label",
///     "kind", "rows" (for "text" and "list" only)}]}] in the add-section selector's order,
///     with each kind's default title, the title an English resume shows in its place, the
///     member that names an item, and the item editor's fields;
///   "compactSectionTypes": the types the side column of "sidebar" and "twoColumn" holds;
///   "toolLabels": {tool name: label} of the agent's tools, the feed's line for each call;
///   "messages": {"importFailed", "wordExportNote"}: the import's text the page shows on its
///     own (a failure without text of its own), and what the page says of the Word export's
///     layout.
///
/// The same on every call; tests/data/catalog.json holds a copy the tests compare with.
Json catalogJson();

}  // namespace kestrova
