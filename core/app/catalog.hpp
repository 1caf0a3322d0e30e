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
///   "sectionKinds": [{"type", "title", "titleField", "fields": [{"field", "label", "kind",
///     "rows" (for "text" and "list" only)}]}] in the add-section selector's order, with each
///     kind's default title, the member that names an item, and the item editor's fields;
///   "compactSectionTypes": the types the side column of "sidebar" and "twoColumn" holds;
///   "messages": {"importFailed", "importStopped", "wordExportNote"}: the import's texts the
///     page also shows on its own (a failure without text of its own, a load the user
///     stopped), and what the page says of the Word export's layout.
///
/// The same on every call; tests/data/catalog.json holds a copy the tests compare with.
Json catalogJson();

}  // namespace kestrova
