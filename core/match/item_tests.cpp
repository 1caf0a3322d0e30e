/*
 * Turns a resume's or an archive's JSON into flat lists of field texts, each folded once through
 * factMatchKey, and builds for each kind of requirement a test that reports which field of an item
 * shows it. textsOf reads a document. testFor assembles a test from a text test (a term, a duty, a
 * degree rank or a language level). anyField lifts that test to an item and answers with the first
 * passing field in reading order, and inSectionsOf narrows it to one section type.
 */
#include "match/item_tests.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "match/match_vocabulary.hpp"
#include "resume/fact_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Each string becomes one text, and an array's elements are read in turn under the field name with
// their index. So "highlights": ["A", "B"] gives "highlights[0]" and "highlights[1]", and nested
// arrays give names like "tags[0][1]". Numbers, booleans, null and objects add nothing but still
// use up an array index.
void addTexts(std::vector<FieldText>& fields, const std::string& field, const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        fields.push_back({field, text, factMatchKey(text)});
    } else if (value.is_array()) {
        int index = 0;
        for (const Json& element : value) {
            addTexts(fields, field + "[" + std::to_string(index++) + "]", element);
        }
    }
}

using TextTest = std::function<bool(const FieldText&)>;

// The earliest passing field in reading order is reported, not the best one, and an item with no
// fields never passes.
ItemTest anyField(TextTest test) {
    return [test = std::move(test)](const ItemTexts& item) -> std::optional<std::string> {
        for (const FieldText& text : item.fields) {
            if (test(text)) {
                return text.field;
            }
        }
        return std::nullopt;
    };
}

// The profile entry's sectionType is empty, so a test narrowed to a type never passes on it.
ItemTest inSectionsOf(std::string_view type, ItemTest test) {
    return [type, test = std::move(test)](const ItemTexts& item) -> std::optional<std::string> {
        return item.sectionType == type ? test(item) : std::nullopt;
    };
}

// A folded text can only hold a form as a whole term where it holds its bytes, which a plain
// search finds at a fraction of containsTerm's cost.
TextTest namesTerm(std::string_view canonical) {
    return [forms = termForms(canonical)](const FieldText& text) {
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
            return text.folded.find(form) != std::string::npos && containsTerm(text.folded, form);
        });
    };
}

/// The distinct pairs of neighbouring CJK characters of a folded text.
std::vector<std::string> cjkPairsOf(std::string_view folded) {
    std::vector<std::string> pairs;
    std::string previous;
    for (std::size_t offset = 0; offset < folded.size();) {
        const Utf8Step step = decodeUtf8(folded, offset);
        std::string current(folded.substr(offset, step.length));
        // A non-CJK character clears `current`, so no pair spans it. "数据分析" gives "数据", "据分" and
        // "分析", while "数据a分析" gives only "数据" and "分析".
        if (!isCjkCharacter(step.codePoint)) {
            current.clear();
        } else if (!previous.empty() &&
                   std::find(pairs.begin(), pairs.end(), previous + current) == pairs.end()) {
            pairs.push_back(previous + current);
        }
        previous = std::move(current);
        offset += step.length;
    }
    return pairs;
}

/// A duty stands in a text written whole, or by at least two thirds of its CJK pairs when it
/// has three or more: a shorter phrase, or one common character, is too little to go on.
TextTest namesDuty(std::string_view phrase) {
    constexpr std::size_t kFewestPairs = 3;
    return [whole = factMatchKey(phrase),
            pairs = cjkPairsOf(factMatchKey(phrase))](const FieldText& text) {
        // An empty phrase is not searched for whole, since find of an empty string succeeds on
        // every text.
        if (!whole.empty() && text.folded.find(whole) != std::string::npos) {
            return true;
        }
        const auto found = std::count_if(pairs.begin(), pairs.end(), [&](const std::string& pair) {
            return text.folded.find(pair) != std::string::npos;
        });
        // With three pairs two must be found (2×3 ≥ 3×2). With four pairs three must be found (3×3
        // ≥ 8, while 2×3 < 8). With one or two pairs the phrase passes only when written whole.
        return pairs.size() >= kFewestPairs &&
               static_cast<std::size_t>(found) * 3 >= pairs.size() * 2;
    };
}

/// An education item whose degree (or, without one, any of its texts) is at least `minimum`.
ItemTest holdsDegree(int minimum) {
    return inSectionsOf(
        "education", [minimum](const ItemTexts& item) -> std::optional<std::string> {
            const auto degree =
                std::find_if(item.fields.begin(), item.fields.end(),
                             [](const FieldText& text) { return text.field == "degree"; });
            // A non-blank field named exactly "degree" decides alone, and a rank below the minimum
            // fails without trying other fields. Every text's rank is tried only when that field
            // is absent or blank.
            if (degree != item.fields.end() && !isBlank(degree->written)) {
                return degreeRank(degree->written) >= minimum ? std::optional(degree->field)
                                                              : std::nullopt;
            }
            return anyField([minimum](const FieldText& text) {
                return degreeRank(text.written) >= minimum;
            })(item);
        });
}

/// An education item whose major holds one of `options`, or stands inside one.
ItemTest holdsMajor(const std::vector<std::string>& options) {
    // Options that fold to nothing are dropped, since an empty option would be found in every
    // major.
    std::vector<std::string> folded;
    for (const std::string& option : options) {
        if (!factMatchKey(option).empty()) {
            folded.push_back(factMatchKey(option));
        }
    }
    return inSectionsOf(
        "education", anyField([folded](const FieldText& text) {
            // Only a field named exactly "major" counts, and the match runs both ways. The option
            // "计算机" matches the major "计算机科学与技术", and the reverse pairing matches too; an empty
            // major is excluded because it would stand in every option.
            return text.field == "major" && !text.folded.empty() &&
                   std::any_of(folded.begin(), folded.end(), [&](const std::string& option) {
                       return text.folded.find(option) != std::string::npos ||
                              option.find(text.folded) != std::string::npos;
                   });
        }));
}

/// A language at a level: the level of a language item naming it, or a certificate's name.
ItemTest holdsLanguageLevel(const std::string& language, const std::string& level) {
    const TextTest names = namesTerm(language);
    const TextTest meets = [level](const FieldText& text) {
        return languageLevelMeets(level, text.written);
    };
    const ItemTest inLanguageItem = [names,
                                     meets](const ItemTexts& item) -> std::optional<std::string> {
        // The language may be named in one field of a language item and the level met in another;
        // the field reported is the one meeting the level.
        if (item.sectionType != "language" || !anyField(names)(item)) {
            return std::nullopt;
        }
        return anyField(meets)(item);
    };
    const ItemTest inCertificate = inSectionsOf(
        "certificate",
        anyField([meets](const FieldText& text) { return text.field == "name" && meets(text); }));
    return [inLanguageItem, inCertificate](const ItemTexts& item) {
        std::optional<std::string> field = inLanguageItem(item);
        return field ? field : inCertificate(item);
    };
}

}  // namespace

std::vector<ItemTexts> textsOf(const Json& profile, const Json& sections) {
    // Entry 0 is the profile, present even when the profile is not an object, with item -1, no
    // section and a null value. Callers that need an item's JSON skip it by that null.
    std::vector<ItemTexts> texts(1);
    if (profile.is_object()) {
        for (const auto& [field, value] : profile.items()) {
            if (field != "links") {
                addTexts(texts.front().fields, field, value);
            }
        }
    }
    for (const Json& section : sections) {
        int index = 0;
        for (const Json& item : listMember(section, "items")) {
            ItemTexts& entry = texts.emplace_back();
            entry.sectionId = textMember(section, "id");
            entry.sectionTitle = textMember(section, "title");
            entry.sectionType = textMember(section, "type");
            entry.item = index++;
            entry.value = &item;
            if (item.is_object()) {
                for (const auto& [field, value] : item.items()) {
                    addTexts(entry.fields, field, value);
                }
            } else {
                // An item that is not an object, such as a bare string, is read as one text under
                // the empty field name.
                addTexts(entry.fields, "", item);
            }
        }
    }
    return texts;
}

ItemTest testFor(const JobRequirement& requirement) {
    switch (requirement.kind) {
        case RequirementKind::Degree:
            return holdsDegree(requirement.minimum);
        case RequirementKind::Major:
            return holdsMajor(requirement.options);
        case RequirementKind::Duty:
            return anyField(namesDuty(requirement.name));
        case RequirementKind::Language:
            // A level is used only when the first option is not blank. Otherwise the language is
            // looked for as a plain term, like certificates and skills.
            if (!requirement.options.empty() && !isBlank(requirement.options.front())) {
                return holdsLanguageLevel(requirement.name, requirement.options.front());
            }
            return anyField(namesTerm(requirement.name));
        // Years would fall through to a term test, but Matcher::match sends them to matchYears
        // without asking testFor.
        case RequirementKind::Years:  // counted apart (matchYears)
        case RequirementKind::Certificate:
        case RequirementKind::Skill:
            break;
    }
    return anyField(namesTerm(requirement.name));
}

}  // namespace kestrova
