#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/job_requirements.hpp"
#include "util/json.hpp"

// How "岗位匹配" reads a document, each text folded once, and finds a requirement in one of its
// items: the steps of matchJob apart from the verdicts.
namespace kestrova {

/// One text of a document: the field it stands in, as written and folded once.
struct FieldText {
    std::string field;
    std::string written;
    std::string folded;
};

/// An item of a document with its texts; the profile is the item -1 of no section.
struct ItemTexts {
    std::string sectionId;
    std::string sectionTitle;
    std::string sectionType;
    int item = -1;
    const Json* value = nullptr;
    std::vector<FieldText> fields;
};

/// The profile's texts (links are addresses, not claims) as the item -1, then every item of
/// `sections` in order. The items point into `sections`, which must outlive them.
std::vector<ItemTexts> textsOf(const Json& profile, const Json& sections);

/// The field of an item that shows a requirement, if one does.
using ItemTest = std::function<std::optional<std::string>(const ItemTexts&)>;

/// How a requirement other than years is found in an item: a term (skill, certificate,
/// language) by its forms as a whole term; a language at a level by a language item naming it
/// or a certificate (languageLevelMeets); a degree by an education item's degree at or above
/// the rank asked; a major by an education item's major holding an option or standing in one;
/// a duty written whole, or by most of its CJK two-character pieces.
ItemTest testFor(const JobRequirement& requirement);

}  // namespace kestrova
