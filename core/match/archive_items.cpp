/*
 * Names archive items for the match page and decides whether a resume already shows one, reading
 * JSON items through textMember and listMember. sectionsShowItem walks the resume's sections of
 * one type and asks sameItem of each shown item. sameItem falls back from exact JSON equality to a
 * folded comparison of the title member, taken from the section's ItemForm, and the start.
 * skillNamedIn finds the entry in a skill list that a wanted skill refers to.
 */
#include "match/archive_items.hpp"

#include <algorithm>

#include "archive/file_x.hpp"
#include "match/match_vocabulary.hpp"
#include "resume/fact_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {

std::string archiveItemLabel(std::string_view sectionType, const Json& item) {
    if (sectionType == "skill") {
        const std::string category = trim(textMember(item, "category"));
        const std::string items = trim(textMember(item, "items"));
        // When either part is blank the two are concatenated without "：", so only the non-empty
        // one shows; both blank give "".
        return category.empty() || items.empty() ? category + items : category + "：" + items;
    }
    if (!item.is_object()) {
        return trim(scalarText(item));
    }
    std::string label;
    int parts = 0;
    // Members are read in the object's own order. Non-texts and blank texts are skipped, and the
    // loop stops after two texts.
    for (const Json& value : item) {
        const std::string text = value.is_string() ? trim(value.get_ref<const std::string&>()) : "";
        if (text.empty()) {
            continue;
        }
        label += (parts > 0 ? " · " : "") + text;
        if (++parts == 2) {
            break;
        }
    }
    return label;
}

std::optional<std::string> skillNamedIn(std::string_view itemsText, std::string_view skill) {
    const std::string folded = factMatchKey(skill);
    const std::vector<std::string> forms = termForms(canonicalTerm(skill));
    // An entry matches when its folded key equals the skill's, or when it contains any form of the
    // skill's canonical term. The first match in list order wins and is returned as split.
    for (const std::string& written : splitSkills(itemsText)) {
        const std::string piece = factMatchKey(written);
        const bool named = piece == folded ||
                           std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
                               return containsTerm(piece, form);
                           });
        if (named) {
            return written;
        }
    }
    return std::nullopt;
}

bool sameItem(std::string_view sectionType, const Json& a, const Json& b) {
    if (a == b) {
        return true;
    }
    const ItemForm* form = itemFormOf(sectionType);
    if (form == nullptr || !a.is_object() || !b.is_object()) {
        return false;
    }
    const std::string name = factMatchKey(textMember(a, form->titleMember));
    // An empty folded title never matches, so two untitled items are never the same entry. Starts
    // are compared after folding, and two missing starts count as equal.
    return !name.empty() && name == factMatchKey(textMember(b, form->titleMember)) &&
           factMatchKey(textMember(a, "start")) == factMatchKey(textMember(b, "start"));
}

bool sectionsShowItem(const Json& sections, std::string_view sectionType, const Json& item) {
    // Sections of other types are skipped, and more than one section of `sectionType` may be
    // searched.
    for (const Json& section : sections) {
        if (textMember(section, "type") != sectionType) {
            continue;
        }
        const Json& items = listMember(section, "items");
        if (std::any_of(items.begin(), items.end(),
                        [&](const Json& shown) { return sameItem(sectionType, shown, item); })) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrova
