// Archive → JSON Resume.
#include <set>

#include "archive/file_x.hpp"
#include "formats/json_resume.hpp"
#include "formats/json_resume_rules.hpp"
#include "resume/diagnostics.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using namespace json_resume;

// What a member holds when it is missing: its value in the blank item, else "".
Json memberOrBlank(const Json& item, std::string_view member, const Json& blank) {
    // Lookup order is the item's own member, then the kind's blank item, then "". A member missing
    // from an item therefore compares as its default, not as absent.
    if (const Json* value = findMember(item, member)) {
        return *value;
    }
    if (const Json* value = findMember(blank, member)) {
        return *value;
    }
    return "";
}

// Null, "" and [] count as empty. An empty object, false or 0 do not, so those still travel under
// x-kestrova.
bool holdsNothing(const Json& value) {
    return value.is_null() || (value.is_string() && value.get<std::string>().empty()) ||
           (value.is_array() && value.empty());
}

// An entry of a schema list from an archive item (a JSON object). A member whose schema value would
// not read back as the same archive value is kept as it is under x-kestrova, and so is every member
// the kind does not map.
Json entryOf(const KindMap& kind, const Json& item) {
    // The blank item supplies the default each mapped member would have. The round-trip check
    // below compares against that default.
    const Json blank = createBlankItem(kind.sectionType);
    Json entry = Json::object();
    std::set<std::string_view> mapped;
    for (const FieldMap& field : kind.fields) {
        mapped.insert(field.archiveMember);
        if (std::optional<Json> value =
                schemaValueOf(field, findMember(item, field.archiveMember))) {
            entry[std::string(field.schemaMember)] = std::move(*value);
        }
    }
    // This is the round-trip check. Each mapped member is read back from the built entry with
    // archiveValueOf. Where that differs from the item's value (or its blank default), the
    // original goes into x-kestrova, so the import's restoreExtras brings it back exactly.
    Json extra = Json::object();
    for (const FieldMap& field : kind.fields) {
        const Json original = memberOrBlank(item, field.archiveMember, blank);
        if (archiveValueOf(field, entry) != original) {
            extra[std::string(field.archiveMember)] = original;
        }
    }
    // Unmapped members are kept unless holdsNothing says they are empty, so the import can copy
    // them back onto the item.
    for (const auto& [member, value] : item.items()) {
        if (!mapped.contains(member) && !holdsNothing(value)) {
            extra[member] = value;
        }
    }
    if (!extra.empty()) {
        entry[std::string(EXTRA_KEY)] = std::move(extra);
    }
    return entry;
}

// Empty text leaves the member out rather than writing "", so optional schema members stay absent.
void putText(Json& target, const char* member, const std::string& text) {
    if (!text.empty()) {
        target[member] = text;
    }
}

// A profile link becomes a basics.profiles entry: its label becomes the network, and its url
// becomes a URI when uriOf gives one.
Json profileEntryOf(const Json& link) {
    Json entry = Json::object();
    putText(entry, "network", textMember(link, "label"));
    const std::string url = textMember(link, "url");
    const std::optional<std::string> uri = uriOf(url);
    if (uri) {
        entry["url"] = *uri;
    }
    Json extra = Json::object();
    // The raw url is kept when uriOf rewrote it. The import's linkOf applies x-kestrova last, so
    // the text comes back as typed.
    if (uri && *uri != url) {
        extra["url"] = url;
    }
    // Unlike entryOf, this puts the link's other members directly on the entry. The import's
    // linkOf copies back every member it does not map.
    for (const auto& [member, value] : link.items()) {
        if (member != "label" && member != "url" && !holdsNothing(value)) {
            entry[member] = value;
        }
    }
    if (!extra.empty()) {
        entry[std::string(EXTRA_KEY)] = std::move(extra);
    }
    return entry;
}

// The summary sections' contents, one paragraph each.
std::string summaryOf(const Json& sections) {
    // The non-blank contents of every summary section are joined in section order, with a blank
    // line between them. For example, items "A" and "B" give "A\n\nB".
    std::string summary;
    for (const Json& section : sections) {
        if (textMember(section, "type") != "summary") {
            continue;
        }
        for (const Json& item : listMember(section, "items")) {
            const std::string content = textMember(item, "content");
            if (!isBlank(content)) {
                summary += (summary.empty() ? "" : "\n\n") + content;
            }
        }
    }
    return summary;
}

// The headline: the first item's leftBold of the first custom section HEADLINE_TITLE.
std::string headlineOf(const Json& sections) {
    // Only the first matching section counts. Its first non-blank item's leftBold, trimmed,
    // becomes the result; the result is "" if only blank items remain.
    for (const Json& section : sections) {
        if (textMember(section, "type") == "custom" &&
            trim(textMember(section, "title")) == HEADLINE_TITLE) {
            const Json items = withoutBlankItems(listMember(section, "items"));
            return items.empty() ? "" : trim(textMember(items[0], "leftBold"));
        }
    }
    return "";
}

// An email that isEmailAddress rejects is not dropped; it travels in x-kestrova. Only links with a
// non-blank label or url become profiles.
Json basicsOf(const Json& profile, const Json& sections) {
    Json basics = Json::object();
    Json extra = Json::object();
    putText(basics, "name", textMember(profile, "name"));
    putText(basics, "label", headlineOf(sections));
    const std::string email = textMember(profile, "email");
    if (isEmailAddress(email)) {
        basics["email"] = email;
    } else if (!email.empty()) {
        extra["email"] = email;
    }
    putText(basics, "phone", textMember(profile, "phone"));
    putText(basics, "summary", summaryOf(sections));
    if (const std::string city = textMember(profile, "city"); !city.empty()) {
        basics["location"] = Json{{"city", city}};
    }
    Json profiles = Json::array();
    for (const Json& link : listMember(profile, "links")) {
        if (link.is_object() &&
            !(isBlank(textMember(link, "label")) && isBlank(textMember(link, "url")))) {
            profiles.push_back(profileEntryOf(link));
        }
    }
    if (!profiles.empty()) {
        basics["profiles"] = std::move(profiles);
    }
    // These members are written above in schema form. Every other non-empty profile member is kept
    // verbatim in x-kestrova.
    static const std::set<std::string> kMapped = {"name", "email", "phone", "city", "links"};
    for (const auto& [member, value] : profile.items()) {
        if (!kMapped.contains(member) && !holdsNothing(value)) {
            extra[member] = value;
        }
    }
    if (!extra.empty()) {
        basics[std::string(EXTRA_KEY)] = std::move(extra);
    }
    return basics;
}

// A section's place in the archive (order, title, id) and, for a custom one, its items.
Json sectionRecordOf(const Json& section) {
    // Every section object gets a record, mapped kinds included, so the import can restore each
    // section's place, id and title.
    Json record = Json::object();
    for (const char* member : {"id", "type", "title", "customTypeId"}) {
        if (const Json* value = findMember(section, member)) {
            record[member] = *value;
        }
    }
    // Items are stored only for sections without a schema list. Summary is excluded because its
    // text already travels in basics.summary.
    if (!kindOfSection(textMember(section, "type")) && textMember(section, "type") != "summary") {
        record["items"] = withoutBlankItems(listMember(section, "items"));
    }
    return record;
}

}  // namespace

Json jsonResumeFromArchive(const Json& archive) {
    const Json& sections = listMember(archive, "sections");
    Json resume = Json::object();
    resume["$schema"] =
        "https://raw.githubusercontent.com/jsonresume/resume-schema/v1.0.0/schema.json";
    resume["basics"] = basicsOf(objectMember(archive, "profile"), sections);
    Json records = Json::array();
    for (const Json& section : sections) {
        if (!section.is_object()) {
            continue;
        }
        records.push_back(sectionRecordOf(section));
        const KindMap* kind = kindOfSection(textMember(section, "type"));
        if (kind == nullptr) {
            continue;
        }
        // Sections of one kind share one schema list, created on first use. A section with only
        // blank items therefore still leaves an empty list.
        Json& list = resume[std::string(kind->schemaList)];
        if (list.is_null()) {
            list = Json::array();
        }
        for (const Json& item : withoutBlankItems(listMember(section, "items"))) {
            // An item that is not an object is mapped as an empty object.
            list.push_back(entryOf(*kind, item.is_object() ? item : Json::object()));
        }
    }
    Json meta = Json::object();
    meta["version"] = "v1.0.0";
    // lastModified is left out when the archive has no updatedAt.
    putText(meta, "lastModified", textMember(objectMember(archive, "meta"), "updatedAt"));
    // archiveFromJsonResume reads these records back to restore section order, ids, titles and
    // custom sections.
    meta[std::string(EXTRA_KEY)] = Json{{"sections", std::move(records)}};
    resume["meta"] = std::move(meta);
    return resume;
}

// Only visible sections are exported, in the order visibleSections returns. The profile comes from
// resumeProfile.
Json jsonResumeFromResume(const ResumeDocument& document) {
    return jsonResumeFromArchive(
        Json{{"profile", resumeProfile(document)}, {"sections", visibleSections(document)}});
}

}  // namespace kestrova
