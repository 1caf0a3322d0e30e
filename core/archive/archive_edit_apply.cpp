// applyArchiveEdit: reads an edit as the page sends it and hands it to its edit function.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive_edits.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

// Thrown by the readers of an edit's arguments when one is missing or mistyped.
struct MalformedEdit {};

// These readers throw MalformedEdit, which only run() catches, so a missing or mistyped argument
// becomes kInvalidEditMessage.
std::string textArgument(const Json& edit, std::string_view key) {
    const Json* member = findMember(edit, key);
    if (member == nullptr || !member->is_string()) {
        throw MalformedEdit{};
    }
    return member->get<std::string>();
}

// Only a JSON integer passes, so 1.0 or "1" is malformed; whether the number is in range is left
// to the edit function.
std::int64_t positionArgument(const Json& edit, std::string_view key) {
    const Json* member = findMember(edit, key);
    if (member == nullptr || !member->is_number_integer()) {
        throw MalformedEdit{};
    }
    return member->get<std::int64_t>();
}

// Only a JSON boolean passes; 0 and 1 are malformed.
bool flagArgument(const Json& edit, std::string_view key) {
    const Json* member = findMember(edit, key);
    if (member == nullptr || !member->is_boolean()) {
        throw MalformedEdit{};
    }
    return member->get<bool>();
}

// A value of any type passes; sectionId and links are left for the edit functions to check.
const Json& anyArgument(const Json& edit, std::string_view key) {
    const Json* member = findMember(edit, key);
    if (member == nullptr) {
        throw MalformedEdit{};
    }
    return *member;
}

using EditHandler = Result<Json> (*)(const Json& archive, const Json& edit, const Clock& clock);

// Each entry pairs the text of "kind" with a lambda without captures, which converts to
// EditHandler.
struct EditKind {
    std::string_view kind;
    EditHandler apply;
    /// `apply` returns the edit of one part (archivePartEditOf), not an edited archive.
    bool onePart = false;
};

// Each kind of edit with the reader of its arguments.
constexpr std::array<EditKind, 12> kEditKinds = {{
    {"profileField",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         // The order in which C++ evaluates these arguments is unspecified, but every reader
         // throws the same MalformedEdit, so the outcome of a malformed edit does not depend on
         // it.
         return profileFieldEdit(archive, textArgument(edit, "field"), textArgument(edit, "value"),
                                 clock);
     },
     true},
    {"links",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return profileLinksEdit(archive, anyArgument(edit, "links"), clock);
     },
     true},
    {"deleteLink",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         // Without onePart, the handler returns the whole edited archive.
         return deleteProfileLink(archive, positionArgument(edit, "index"), clock);
     }},
    {"sectionTitle",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return sectionTitleEdit(archive, anyArgument(edit, "sectionId"),
                                 textArgument(edit, "title"), clock);
     },
     true},
    {"addSection",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return addArchiveSection(archive, textArgument(edit, "sectionType"), clock);
     }},
    {"moveSection",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         // from and to are passed on unchecked; moveArchiveSection decides what it does with a
         // position out of range.
         return moveArchiveSection(archive, positionArgument(edit, "from"),
                                   positionArgument(edit, "to"), clock);
     }},
    {"deleteSection",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return deleteArchiveSection(archive, anyArgument(edit, "sectionId"), clock);
     }},
    {"addItem",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return addSectionItem(archive, anyArgument(edit, "sectionId"), clock);
     }},
    {"moveItem",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return moveSectionItem(archive, anyArgument(edit, "sectionId"),
                                positionArgument(edit, "from"), positionArgument(edit, "to"),
                                clock);
     }},
    {"deleteItem",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return deleteSectionItem(archive, anyArgument(edit, "sectionId"),
                                  positionArgument(edit, "index"), clock);
     }},
    {"itemField",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         return itemFieldEdit(archive, anyArgument(edit, "sectionId"),
                              positionArgument(edit, "index"), textArgument(edit, "field"),
                              textArgument(edit, "value"), clock);
     },
     true},
    {"itemList",
     [](const Json& archive, const Json& edit, const Clock& clock) {
         // "final" must be present as a boolean even though the other arguments are text or
         // numbers.
         return itemListEdit(archive, anyArgument(edit, "sectionId"),
                             positionArgument(edit, "index"), textArgument(edit, "field"),
                             textArgument(edit, "text"), flagArgument(edit, "final"), clock);
     },
     true},
}};

// The kind of `edit` on `archive`; refuses an archive that is no JSON object and an unknown kind.
Result<const EditKind*> kindOf(const Json& archive, const Json& edit) {
    // Checked before the kind, so with no archive open even a malformed edit is refused with
    // "没有打开的档案".
    if (!archive.is_object()) {
        return Result<const EditKind*>::failure("没有打开的档案");
    }
    const std::string kind = textMember(edit, "kind");
    // An exact, case-sensitive match against the twelve kinds; a kind that matches none of them is
    // refused.
    const auto found = std::find_if(kEditKinds.begin(), kEditKinds.end(),
                                    [&](const EditKind& entry) { return entry.kind == kind; });
    if (found == kEditKinds.end()) {
        return Result<const EditKind*>::failure(kInvalidEditMessage);
    }
    // Points into the constexpr table, so the pointer stays valid for the whole run.
    return Result<const EditKind*>::success(&*found);
}

Result<Json> run(const EditKind& kind, const Json& archive, const Json& edit, const Clock& clock) {
    try {
        // Only MalformedEdit is caught; anything else the edit function throws passes up to the
        // caller.
        return kind.apply(archive, edit, clock);
    } catch (const MalformedEdit&) {
        return Result<Json>::failure(kInvalidEditMessage);
    }
}

}  // namespace

Result<Json> applyArchiveEdit(const Json& archive, const Json& edit, const Clock& clock) {
    const Result<const EditKind*> kind = kindOf(archive, edit);
    if (!kind.ok()) {
        return Result<Json>::failure(kind.error());
    }
    Result<Json> applied = run(*kind.value(), archive, edit, clock);
    // Failures and kinds that edit the whole archive come back as they are.
    if (!applied.ok() || !kind.value()->onePart) {
        return applied;
    }
    // The part edit is applied to a copy, so the caller's archive is never changed; for
    // "profileField" the handler's part edit is merged into that copy.
    Json edited = archive;
    applyArchivePartEdit(edited, applied.value());
    return Result<Json>::success(std::move(edited));
}

Result<Json> archivePartEditOf(const Json& archive, const Json& edit, const Clock& clock) {
    const Result<const EditKind*> kind = kindOf(archive, edit);
    if (!kind.ok()) {
        return Result<Json>::failure(kind.error());
    }
    if (!kind.value()->onePart) {
        // Kinds that edit the whole archive have no part edit and give null here.
        return Result<Json>::success(nullptr);
    }
    // For one-part kinds the part edit itself is returned, not applied.
    return run(*kind.value(), archive, edit, clock);
}

}  // namespace kestrova
