/*
 * Turns a resume document into the ordered ResumeBlocks that the exports share. A BlockWriter
 * appends to a caller's vector and drops any block whose runs and aside are both empty, while a
 * table keyed by section type decides which members of an item become an entry head, a sub line, a
 * paragraph or bullets; unknown types fall back to the custom item. resumeBlocks writes the header
 * first, then the visible sections, in two passes with side-column sections first when the
 * template has a side column. Values are read through shown, and inlineRuns turns "**…**" marks
 * into possibly linked runs.
 */
#include "formats/resume_blocks.hpp"

#include <array>
#include <functional>
#include <map>

#include "archive/file_x.hpp"
#include "formats/link_address.hpp"
#include "resume/diagnostics.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// A value as the preview shows it: texts as they are, numbers and booleans printed,
// anything else "".
std::string shownValue(const Json* value) {
    // Objects and arrays have no single printed form, so they show as nothing, exactly like null
    // or a missing member.
    if (value == nullptr || value->is_null() || value->is_object() || value->is_array()) {
        return "";
    }
    return javaScriptString(*value);
}

std::string shown(const Json& item, std::string_view member) {
    return shownValue(findMember(item, member));
}

// An empty text yields no runs at all, so add() drops the block; e.g. an item without an issuer
// writes no Sub line.
std::vector<TextRun> plain(std::string text, bool bold = false) {
    if (text.empty()) {
        return {};
    }
    return {TextRun{std::move(text), bold, {}}};
}

// A run's link: the address where the page draws it as a link, else none.
std::string linkTo(std::string address) {
    // Where isOpenableAddress refuses the address the run keeps an empty link and exports draw it
    // as plain text.
    return isOpenableAddress(address) ? std::move(address) : std::string();
}

// Empty parts are skipped before a separator is placed, so {"", "BSc", "", "Physics"} with " · "
// gives "BSc · Physics", with no leading or doubled separator.
std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!part.empty()) {
            joined += (joined.empty() ? "" : std::string(separator)) + part;
        }
    }
    return joined;
}

// Collects the blocks of a resume drawn in one language.
class BlockWriter {
public:
    // Holds a reference to the caller's vector, which must outlive the writer; blocks land in it
    // in call order, and that order is the reading order.
    BlockWriter(std::vector<ResumeBlock>& blocks, DocumentLanguage language)
        : m_blocks(blocks), m_language(language) {}

    DocumentLanguage language() const { return m_language; }

    /// A date member of `item` as the language shows it.
    std::string date(const Json& item, std::string_view member) const {
        return shownDate(shown(item, member), m_language);
    }

    void add(BlockKind kind, std::vector<TextRun> runs, std::vector<TextRun> aside = {}) {
        // A block is dropped only when both parts are empty, so an entry head with dates but no
        // title is still written.
        if (!runs.empty() || !aside.empty()) {
            m_blocks.push_back(ResumeBlock{kind, std::move(runs), std::move(aside)});
        }
    }

    void entryHead(std::string title, std::string dates) {
        add(BlockKind::EntryHead, plain(std::move(title), true), plain(std::move(dates)));
    }

    void note(const Json& item, std::string_view member) {
        add(BlockKind::Paragraph, inlineRuns(shown(item, member)));
    }

    void bullets(const Json& list) {
        // A list member that is no array writes no bullets rather than walking a scalar or object;
        // each bullet that shows as "" is dropped by add.
        for (const Json& bullet : list.is_array() ? list : Json::array()) {
            add(BlockKind::Bullet, inlineRuns(shownValue(&bullet)));
        }
    }

private:
    std::vector<ResumeBlock>& m_blocks;
    DocumentLanguage m_language;
};

std::string dateRange(const BlockWriter& out, const Json& item) {
    // The dash is always written, so an item with only a start gives "2020 — " and one with
    // neither gives " — ", which is not empty and keeps the entry head.
    return out.date(item, "start") + " — " + out.date(item, "end");
}

std::string joinedTitle(const Json& item, std::string_view main, std::string_view extra) {
    const std::string second = shown(item, extra);
    // With the extra empty the main stands alone: company "Acme" and title "" give "Acme"; with
    // title "Engineer" they give "Acme · Engineer".
    return second.empty() ? shown(item, main) : shown(item, main) + " · " + second;
}

using ItemWriter = std::function<void(BlockWriter&, const Json&)>;

void customItem(BlockWriter& out, const Json& stored) {
    // The bold left text and the right text both go through inlineRuns, so their "**…**" marks
    // become linked runs, unlike the plain titles of the typed writers.
    const Json item = normalizeCustomItem(stored);
    out.add(BlockKind::EntryHead, inlineRuns(shown(item, "leftBold"), true),
            inlineRuns(shown(item, "rightPlain")));
    out.note(item, "leftPlain");
    out.bullets(listMember(item, "bullets"));
}

void datedItem(BlockWriter& out, const Json& item) {
    out.entryHead(shown(item, "name"), out.date(item, "date"));
    out.add(BlockKind::Sub, plain(shown(item, "issuer")));
    out.note(item, "description");
}

// Built once on first call; std::less<> lets find take the string_view type without building a
// string. A type missing here is drawn by customItem.
const std::map<std::string, ItemWriter, std::less<>>& itemWriters() {
    static const std::map<std::string, ItemWriter, std::less<>> kWriters = {
        {"summary", [](BlockWriter& out, const Json& item) { out.note(item, "content"); }},
        {"education",
         [](BlockWriter& out, const Json& item) {
             out.entryHead(shown(item, "school"), dateRange(out, item));
             out.add(BlockKind::Sub,
                     plain(joinNonEmpty({shown(item, "degree"), shown(item, "major")}, " · ")));
             out.note(item, "note");
             out.bullets(listMember(item, "highlights"));
         }},
        {"experience",
         [](BlockWriter& out, const Json& item) {
             out.entryHead(joinedTitle(item, "company", "title"), dateRange(out, item));
             out.add(BlockKind::Sub, inlineRuns(shown(item, "location")));
             out.note(item, "note");
             out.bullets(listMember(item, "highlights"));
         }},
        {"project",
         [](BlockWriter& out, const Json& item) {
             out.entryHead(joinedTitle(item, "name", "role"), dateRange(out, item));
             out.note(item, "note");
             out.bullets(listMember(item, "highlights"));
         }},
        {"skill",
         [](BlockWriter& out, const Json& item) {
             const bool english = out.language() == DocumentLanguage::English;
             const std::string category = shown(item, "category");
             std::vector<TextRun> runs =
                 plain(category.empty() ? "" : category + (english ? ": " : "："), true);
             const std::string skills = shown(item, "items");
             for (TextRun& run : inlineRuns(skills)) {
                 runs.push_back(std::move(run));
             }
             // The level after the skills in brackets, or alone where no skill is listed.
             const std::string level = shown(item, "level");
             if (!level.empty()) {
                 const std::string bracketed = english ? " (" + level + ")" : "（" + level + "）";
                 // With no skills the level stands bare, so category "语言" and level "熟练" give
                 // "语言：" followed by "熟练".
                 runs.push_back(TextRun{skills.empty() ? level : bracketed, false, {}});
             }
             out.add(BlockKind::Paragraph, std::move(runs));
         }},
        {"certificate", datedItem},
        {"award", datedItem},
        {"language",
         [](BlockWriter& out, const Json& item) {
             // The dash is always there, so this paragraph is written even when both members are
             // empty.
             out.add(BlockKind::Paragraph,
                     plain(shown(item, "language") + " — " + shown(item, "level")));
         }},
        {"publication",
         [](BlockWriter& out, const Json& item) {
             out.add(BlockKind::Paragraph, plain(shown(item, "title"), true));
             // The " · " keeps this Sub line even when venue and date are both empty.
             out.add(BlockKind::Sub, plain(shown(item, "venue") + " · " + out.date(item, "date")));
         }},
        {"interest",
         [](BlockWriter& out, const Json& item) {
             std::vector<TextRun> runs = plain(shown(item, "name"));
             const std::string description = shown(item, "description");
             if (!description.empty()) {
                 // The full-width colon is used in every language, unlike the skill line.
                 runs.push_back(TextRun{"：", false, {}});
                 for (TextRun& run : inlineRuns(description)) {
                     runs.push_back(std::move(run));
                 }
             }
             out.add(BlockKind::Paragraph, std::move(runs));
         }},
    };
    return kWriters;
}

void writeHeader(BlockWriter& out, const Json& profile) {
    const std::string name = shown(profile, "name");
    out.add(BlockKind::Name, plain(name.empty() ? "姓名" : name));
    std::vector<std::string> contacts;
    // Fields are taken in contactLineFields order; empty ones vanish in joinNonEmpty, so the line
    // has no stray separators.
    for (const std::string_view field : contactLineFields()) {
        contacts.push_back(shown(profile, field));
    }
    out.add(BlockKind::Contact, plain(joinNonEmpty(contacts, " · ")));
    std::vector<TextRun> links;
    for (const Json& link : listMember(profile, "links")) {
        const std::string label = shown(link, "label");
        const std::string url = shown(link, "url");
        // A link with neither label nor url writes nothing, not even a separator.
        if (label.empty() && url.empty()) {
            continue;
        }
        if (!links.empty()) {
            // Three spaces go only between links, never before the first one.
            links.push_back(TextRun{"   ", false, {}});
        }
        links.push_back(
            TextRun{label.empty() ? url : label, false, linkTo(profileLinkTarget(url))});
    }
    out.add(BlockKind::Links, std::move(links));
}

void writeItem(BlockWriter& out, std::string_view type, const Json& item) {
    // A value that is no object is read as an empty object, so every member lookup in the writers
    // yields "".
    const Json& object = item.is_object() ? item : Json::object();
    const auto writer = itemWriters().find(type);
    if (writer != itemWriters().end()) {
        writer->second(out, object);
    } else {
        customItem(out, object);
    }
}

void writeSection(BlockWriter& out, const Json& section) {
    const std::string type = textMember(section, "type");
    out.add(BlockKind::SectionTitle,
            plain(shownSectionTitle(type, shown(section, "title"), out.language())));
    // Blank items are filtered out here only; the title was written before, so a section of blank
    // items keeps its title alone.
    for (const Json& item : withoutBlankItems(listMember(section, "items"))) {
        writeItem(out, type, item);
    }
}

}  // namespace

std::vector<TextRun> inlineRuns(std::string_view text, bool bold) {
    std::vector<TextRun> runs;
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    while ((at = text.find("**", at)) != std::string_view::npos) {
        const std::size_t close = text.find("**", at + 2);
        const std::size_t star = text.find('*', at + 2);
        // Accepted only when the first asterisk after the opening pair starts the closing pair and
        // at least one character lies between. Trace "a***b**": at 1 the next asterisk is at 3 but
        // the close at 5, so at moves on; at 2 the close at 5 is also the next asterisk, giving
        // runs "a*" and "b".
        if (close == std::string_view::npos || star != close || close == at + 2) {
            // Not "**" + at least one character that is no asterisk + "**": move on by one,
            // as the pattern would retry from the next character.
            ++at;
            continue;
        }
        if (at > plainFrom) {
            runs.push_back(TextRun{std::string(text.substr(plainFrom, at - plainFrom)), bold, {}});
        }
        const std::string enclosed(text.substr(at + 2, close - at - 2));
        // The enclosed run takes the caller's bold flag, not bold of its own; the marks only
        // delimit a possible link.
        runs.push_back(TextRun{enclosed, bold, linkTo(inlineLinkTarget(enclosed))});
        // Scanning resumes after the closing pair, so its asterisks never open a new match.
        plainFrom = at = close + 2;
    }
    // The text after the last match becomes a final run; an empty text gives no runs.
    if (plainFrom < text.size()) {
        runs.push_back(TextRun{std::string(text.substr(plainFrom)), bold, {}});
    }
    return runs;
}

bool hasSideColumn(std::string_view templateId) {
    return templateId == "sidebar" || templateId == "twoColumn";
}

std::vector<ResumeBlock> itemBlocks(std::string_view type, const Json& item,
                                    DocumentLanguage language) {
    std::vector<ResumeBlock> blocks;
    // Unlike resumeBlocks, this writes the item even when it is blank.
    BlockWriter out(blocks, language);
    writeItem(out, type, item);
    return blocks;
}

std::vector<ResumeBlock> headerBlocks(const Json& profile) {
    std::vector<ResumeBlock> blocks;
    // The header is drawn alike in every language.
    BlockWriter out(blocks, DocumentLanguage::Chinese);
    writeHeader(out, profile);
    return blocks;
}

std::vector<ResumeBlock> resumeBlocks(const ResumeDocument& document) {
    // The header comes first; the sections are appended to the same vector through a writer in the
    // document's language.
    std::vector<ResumeBlock> blocks = headerBlocks(resumeProfile(document));
    BlockWriter out(blocks, resumeLanguage(document));
    const Json sections = visibleSections(document);
    const Json& layout = objectMember(document, "layout");
    if (hasSideColumn(textMember(layout, "templateId"))) {
        // Each pass keeps layout order, and since isCompactSection gives one bool per section,
        // every section is written exactly once: compact ones in the first pass, the rest in the
        // second.
        for (const bool side : {true, false}) {
            for (const Json& section : sections) {
                if (isCompactSection(textMember(section, "type")) == side) {
                    writeSection(out, section);
                }
            }
        }
    } else {
        for (const Json& section : sections) {
            writeSection(out, section);
        }
    }
    return blocks;
}

// Bold and links are dropped; only the texts are concatenated, with no separator.
std::string runsText(const std::vector<TextRun>& runs) {
    std::string text;
    for (const TextRun& run : runs) {
        text += run.text;
    }
    return text;
}

}  // namespace kestrova
