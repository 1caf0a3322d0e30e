/*
 * Turns a page edit into the one patch that applies it to the resume as it stands now.
 * patchForResumeEdit hands the edit to patchOf, which branches on the edit kind; text edits go
 * through textPatch, which looks up the target kind in kTextTargets and calls its function. Item
 * and letter targets share itemsPatch and letterChangePatch, which copy the current list or
 * letter, apply a change lambda and wrap the result. A missing or mistyped argument throws
 * MalformedEdit from EditArguments, caught only in patchForResumeEdit and turned into a refusal; a
 * null patch means nothing changes.
 */
#include "resume/resume_edits.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "archive/archive_edits.hpp"
#include "resume/cover_letter.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Thrown by EditArguments when an argument is missing or mistyped.
struct MalformedEdit {};

// The arguments of an edit, or of its target, each of the type it must have.
class EditArguments {
public:
    // Keeps a reference to `edit`, not a copy, so that Json must outlive this object; textPatch
    // builds one on the edit's target member for the length of one call.
    explicit EditArguments(const Json& edit) : m_edit(edit) {}

    std::string text(std::string_view key) const { return typed(key, &Json::is_string); }

    // A text that names something: not empty.
    std::string name(std::string_view key) const {
        std::string value = text(key);
        if (value.empty()) {
            throw MalformedEdit{};
        }
        return value;
    }

    // Refuses a non-integer and a negative integer: 2 gives 2, while -1 and 2.0 are both refused.
    std::size_t position(std::string_view key) const {
        const Json value = typed(key, &Json::is_number_integer);
        if (value.get<std::int64_t>() < 0) {
            throw MalformedEdit{};
        }
        return value.get<std::size_t>();
    }

    bool flag(std::string_view key) const { return typed(key, &Json::is_boolean); }

    // A missing member reads as false, but a present one that is no boolean is refused through
    // flag.
    bool optionalFlag(std::string_view key) const {
        return findMember(m_edit, key) != nullptr && flag(key);
    }

    const Json& object(std::string_view key) const {
        const Json* member = findMember(m_edit, key);
        if (member == nullptr || !member->is_object()) {
            throw MalformedEdit{};
        }
        return *member;
    }

private:
    // Checks the member with the given type predicate, such as &Json::is_string, and returns a
    // copy that the public accessors convert to their own return type.
    Json typed(std::string_view key, bool (Json::*isOfType)() const noexcept) const {
        const Json* member = findMember(m_edit, key);
        if (member == nullptr || !((*member).*isOfType)()) {
            throw MalformedEdit{};
        }
        return *member;
    }

    const Json& m_edit;
};

// A member as the preview shows it ("" when missing).
std::string memberText(const Json& object, std::string_view key) {
    const Json* member = findMember(object, key);
    return member != nullptr ? scalarText(*member) : std::string();
}

// A list field's entries as texts: a list as it is, a text one per non-empty line.
Json bulletTexts(const Json* value) {
    // Anything but a list or a text (missing, null, a number, an object) gives an empty list.
    Json bullets = Json::array();
    if (value != nullptr && value->is_array()) {
        for (const Json& entry : *value) {
            bullets.push_back(scalarText(entry));
        }
    } else if (value != nullptr && value->is_string()) {
        bullets = listFieldEntries(value->get_ref<const std::string&>(), true);
    }
    return bullets;
}

// The entries after writing `text` at `bullet`: an emptied entry goes, an empty new one is
// not added. Null when the entry is gone.
Json editedBullets(Json bullets, std::size_t bullet, const std::string& text, bool insert) {
    const bool blank = isBlank(text);
    if (insert) {
        if (!blank) {
            // An insert position past the end appends: with ["a","b"], bullet 5 and text "c" the
            // result is ["a","b","c"]. A blank insert returns the list unchanged, which callers
            // treat as no change.
            bullets.insert(
                bullets.begin() + static_cast<std::ptrdiff_t>(std::min(bullet, bullets.size())),
                text);
        }
    } else if (bullet >= bullets.size()) {
        // Writing at a position that no longer exists yields null, so the caller makes no patch.
        return nullptr;
    } else if (blank) {
        // Writing blank text over an existing entry removes it: ["a","b"] with bullet 0 and blank
        // text gives ["b"].
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(bullet));
    } else {
        bullets[bullet] = text;
    }
    return bullets;
}

ResumePatch profilePatch(const ResumeDocument& resume, const EditArguments& target,
                         const std::string& text) {
    const std::string field = target.name("field");
    // Compares against the text as the preview shows it, so writing the same text gives no patch;
    // the patch carries only the one field.
    if (memberText(resumeProfile(resume), field) == text) {
        return nullptr;
    }
    return Json{{"op", "set_profile"}, {"profile", {{field, text}}}};
}

ResumePatch linkPatch(const ResumeDocument& resume, const EditArguments& target,
                      const std::string& text) {
    const std::size_t index = target.position("index");
    const std::string part = target.text("part");
    if (part != "label" && part != "url") {
        throw MalformedEdit{};
    }
    // The whole links list is sent back, with only the named part of one link changed.
    Json links = listMember(resumeProfile(resume), "links");
    if (index >= links.size() || memberText(links[index], part) == text) {
        return nullptr;
    }
    // A link that is no object is replaced by an empty object first, so it ends up holding only
    // the written part.
    if (!links[index].is_object()) {
        links[index] = Json::object();
    }
    links[index][part] = text;
    return Json{{"op", "set_profile"}, {"profile", {{"links", std::move(links)}}}};
}

ResumePatch sectionTitlePatch(const ResumeDocument& resume, const EditArguments& target,
                              const std::string& text) {
    // Kept as Json for both findResumeSection and the patch.
    const Json sectionId = target.text("sectionId");
    const ResumeSection* section = findResumeSection(resume, sectionId);
    // A section without a title compares null against the text, so any text, even an empty one,
    // produces a patch.
    if (section == nullptr || section->value("title", Json()) == text) {
        return nullptr;
    }
    return Json{
        {"op", "replace_section"}, {"sectionId", sectionId}, {"section", {{"title", text}}}};
}

// The section's items with the one at `item` replaced by `change` of it (null: no change).
// Null when the section or the item is gone, or nothing changed.
template <class Change>
ResumePatch itemsPatch(const ResumeDocument& resume, const EditArguments& target, Change change) {
    const Json sectionId = target.text("sectionId");
    const std::size_t item = target.position("item");
    const ResumeSection* section = findResumeSection(resume, sectionId);
    if (section == nullptr) {
        return nullptr;
    }
    Json items = listMember(*section, "items");
    if (item >= items.size()) {
        return nullptr;
    }
    // The change gets a copy of the item, or an empty object when the stored item is no object, so
    // a written item is always an object.
    Json changed = change(items[item].is_object() ? items[item] : Json::object());
    if (changed.is_null()) {
        return nullptr;
    }
    items[item] = std::move(changed);
    // The patch carries the full items list as it is now, with only the one item replaced.
    return Json{{"op", "set_section_items"}, {"sectionId", sectionId}, {"items", std::move(items)}};
}

ResumePatch itemFieldPatch(const ResumeDocument& resume, const EditArguments& target,
                           const std::string& text) {
    const std::string field = target.name("field");
    return itemsPatch(resume, target, [&](Json item) -> Json {
        // As for a profile field, unchanged text yields null and so no patch.
        if (memberText(item, field) == text) {
            return nullptr;
        }
        item[field] = text;
        return item;
    });
}

ResumePatch bulletPatch(const ResumeDocument& resume, const EditArguments& target,
                        const std::string& text) {
    const std::string field = target.name("field");
    const std::size_t bullet = target.position("bullet");
    // These arguments are read before itemsPatch looks up the section, so a malformed bullet
    // target is refused even when its section is gone.
    const bool insert = target.optionalFlag("insert");
    return itemsPatch(resume, target, [&](Json item) -> Json {
        // The stored field is first turned into a list of texts, so a field stored as one text is
        // written back as a list. Comparing against that list form keeps an edit that changes
        // nothing null.
        const Json before = bulletTexts(findMember(item, field));
        Json bullets = editedBullets(before, bullet, text, insert);
        if (bullets.is_null() || bullets == before) {
            return nullptr;
        }
        item[field] = std::move(bullets);
        return item;
    });
}

// The letter's text members a "letter" target may name, and where each lives in the letter.
struct LetterField {
    std::string_view field;
    const char* pointer;
};

// Maps each field name a letter target may give to a JSON pointer into the letter; a name not
// listed here is refused.
constexpr LetterField kLetterFields[] = {
    {"date", "/date"},
    {"salutation", "/salutation"},
    {"closing", "/closing"},
    {"signature", "/signature"},
    {"recipient.company", "/recipient/company"},
    {"recipient.role", "/recipient/role"},
    {"recipient.person", "/recipient/person"},
};

// The set_cover_letter patch of the resume's letter after `change` of it (null: no change),
// as itemsPatch does for an item. Null when the resume has no letter or nothing changed.
template <class Change>
ResumePatch letterChangePatch(const ResumeDocument& resume, Change change) {
    // The letter is first shaped by renderSafeCoverLetter; a null letter yields no patch without
    // calling `change`.
    const Json letter = renderSafeCoverLetter(coverLetterOf(resume));
    Json changed = letter.is_null() ? Json() : change(letter);
    if (changed.is_null()) {
        return nullptr;
    }
    // As in itemsPatch, the patch holds the whole letter, so every other letter field goes back as
    // it is now.
    return Json{{"op", kSetCoverLetterOp}, {"coverLetter", std::move(changed)}};
}

ResumePatch letterPatch(const ResumeDocument& resume, const EditArguments& target,
                        const std::string& text) {
    const std::string field = target.name("field");
    const auto* found =
        std::find_if(std::begin(kLetterFields), std::end(kLetterFields),
                     [&](const LetterField& entry) { return entry.field == field; });
    if (found == std::end(kLetterFields)) {
        throw MalformedEdit{};
    }
    // Built from the table entry and used both to read and to write the same place;
    // "recipient.role" reaches /recipient/role.
    const Json::json_pointer place(found->pointer);
    return letterChangePatch(resume, [&](Json letter) -> Json {
        if (letter[place] == text) {
            return nullptr;
        }
        letter[place] = text;
        return letter;
    });
}

ResumePatch letterParagraphPatch(const ResumeDocument& resume, const EditArguments& target,
                                 const std::string& text) {
    const std::size_t index = target.position("index");
    const bool insert = target.optionalFlag("insert");
    return letterChangePatch(resume, [&](Json letter) -> Json {
        // Paragraphs follow the rules of editedBullets: a blank write removes a paragraph, and an
        // insert past the end appends.
        Json paragraphs = editedBullets(letter["paragraphs"], index, text, insert);
        if (paragraphs.is_null() || paragraphs == letter["paragraphs"]) {
            return nullptr;
        }
        letter["paragraphs"] = std::move(paragraphs);
        return letter;
    });
}

using TextPatch = ResumePatch (*)(const ResumeDocument&, const EditArguments&, const std::string&);

struct TextTarget {
    std::string_view kind;
    TextPatch patch;
};

// The dispatch table for text targets; each function reads its own arguments from the target
// object.
constexpr TextTarget kTextTargets[] = {
    {"profile", profilePatch},
    {"link", linkPatch},
    {"sectionTitle", sectionTitlePatch},
    {"itemField", itemFieldPatch},
    {"bullet", bulletPatch},
    {"letter", letterPatch},
    {"letterParagraph", letterParagraphPatch},
};

ResumePatch textPatch(const ResumeDocument& resume, const EditArguments& edit) {
    const std::string text = edit.text("text");
    const Json& targetJson = edit.object("target");
    const std::string kind = textMember(targetJson, "kind");
    const auto* found = std::find_if(std::begin(kTextTargets), std::end(kTextTargets),
                                     [&](const TextTarget& entry) { return entry.kind == kind; });
    if (found == std::end(kTextTargets)) {
        throw MalformedEdit{};
    }
    // The target's arguments are read from the target object, while the text comes from the edit
    // itself.
    return found->patch(resume, EditArguments(targetJson), text);
}

ResumePatch patchOf(const ResumeDocument& resume, const Json& edit) {
    const EditArguments arguments(edit);
    const std::string kind = textMember(edit, "kind");
    if (kind == "text") {
        return textPatch(resume, arguments);
    }
    if (kind == "theme") {
        // The theme object is passed on as given; here it is only checked to be an object.
        return Json{{"op", "set_theme"}, {"theme", arguments.object("theme")}};
    }
    // A "template" edit whose id is not in templateIds gets nothing here and falls through to the
    // refusal at the end.
    if (const std::optional<std::string> templateId = templateChosenBy(edit)) {
        return Json{{"op", "set_template"}, {"templateId", *templateId}};
    }
    if (kind == "sectionVisible") {
        return Json{{"op", "toggle_section"},
                    {"sectionId", arguments.text("sectionId")},
                    {"visible", arguments.flag("visible")}};
    }
    throw MalformedEdit{};
}

}  // namespace

// Only MalformedEdit becomes a refusal; any other exception passes through to the caller.
Result<ResumePatch> patchForResumeEdit(const ResumeDocument& resume, const Json& edit) {
    try {
        return Result<ResumePatch>::success(patchOf(resume, edit));
    } catch (const MalformedEdit&) {
        return Result<ResumePatch>::refusal(kInvalidEditMessage);
    }
}

// Both conditions must hold: a known id under another kind, or a "template" edit with an unknown
// id, gives nothing.
std::optional<std::string> templateChosenBy(const Json& edit) {
    const std::string templateId = textMember(edit, "templateId");
    const bool known =
        std::find(templateIds.begin(), templateIds.end(), templateId) != templateIds.end();
    if (textMember(edit, "kind") != "template" || !known) {
        return std::nullopt;
    }
    return templateId;
}

}  // namespace kestrova
