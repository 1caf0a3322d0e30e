#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "util/json.hpp"
#include "util/time.hpp"

// Merging an imported archive into the one the user has open.
namespace kestrova {

/// The current profile completed from the imported one. Links: the current and the
/// imported links that have a `label` or a `url`; with current ones, imported ones whose
/// label-and-url pair is new are appended; with none, the imported ones are taken; with no
/// imported ones, the links stay as they were (empty rows included). Any other member: the
/// imported value is taken as it is where the current one is blank as text (trimmed) and
/// the imported one is not, so members only the import has are added when not blank.
Json mergeProfile(const Json& current, const Json& imported);

/// The members of `imported` (a profile) that mergeProfile takes over, in its order: every
/// one but `links` whose value is not blank as text (trimmed) where the current profile's is.
std::vector<std::string> profileFieldsFilledByMerge(const Json& current, const Json& imported);

/// The positions in `importedLinks` of the links mergeProfile adds to `currentLinks`: those
/// with a `label` or a `url` whose label-and-url pair no filled current link has, in order.
/// (When no imported link is filled, mergeProfile keeps the current links as they are.)
std::vector<std::size_t> linksAddedByMerge(const Json& currentLinks, const Json& importedLinks);

/// The position in `sections` of the section an imported section joins: for kind "custom",
/// the first custom section of exactly the same title; for any other kind, the first
/// section of that kind. Nothing when the imported section would be appended as new.
std::optional<std::size_t> mergePartnerIndex(const Json& sections, const Json& importedSection);

/// The current archive with the imported one merged in, stamped with touchArchive; neither
/// input changes. For each imported section in order: a custom section joins the custom
/// section of exactly the same title, other kinds the first section of their kind (sections
/// appended by earlier steps included); joining appends the imported items that are not blank
/// (isBlankItem), except that a section holding just one empty item takes the imported non-empty
/// items in its place (when there are any). A section without such a partner is appended whole,
/// with a new random UUID as its id. The profile becomes mergeProfile of both, and
/// customSectionTypes gains the imported entries whose typeId the current ones lack; every
/// other member comes from the current archive. Throws std::invalid_argument when
/// `current` is no JSON object.
Json mergeImportedArchive(const Json& current, const Json& imported, const Clock& clock);

}  // namespace kestrova
