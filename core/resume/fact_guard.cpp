/*
 * Finds the figures, dates and names of a resume or cover letter that the archive does not hold.
 * factsOf folds the archive's profile and sections into one ArchiveFacts: a joined match-key text
 * for names plus sets of figure, month and year keys. A ClaimChecker, built on those facts, walks
 * the profile, each visible section or the letter's own fields. It keeps the current place in
 * m_place and copies that place into each claim it reports. The caller collects the claims once,
 * after the walk, with takeClaims.
 */
#include "resume/fact_guard.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "resume/cover_letter.hpp"
#include "resume/diagnostics.hpp"
#include "resume/fact_names.hpp"
#include "resume/fact_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Passed to factContext as the margin around a reported figure, date or prose name.
constexpr std::size_t kContextMargin = 12;
// A name field's context is the name itself, cut by utf16Cut to this length.
constexpr std::size_t kNameContextLength = 40;
// A skill entry longer than this is a sentence about skills, not a skill's name: its
// figures and dates are checked, its wording is the model's to choose.
constexpr std::size_t kLongestSkillName = 24;

/// Everything the archive holds, in the forms claims are compared in.
struct ArchiveFacts {
    // Because the separator occurs in no key, a search for one key can never match across the end
    // of one value and the start of the next.
    std::string text;  // every text's match key, separated by a character no key holds
    std::unordered_set<std::string> figures;
    std::unordered_set<std::string> months;
    std::unordered_set<std::string> years;

    void add(std::string_view value) {
        text += factMatchKey(value);
        text += '\x01';
        // Each figure token may carry several keys, and all of them go into the set, so a claim
        // matches on any one of its keys.
        for (const FactToken& token : scanFactTokens(value)) {
            if (token.kind == FactToken::Kind::Figure) {
                figures.insert(token.keys.begin(), token.keys.end());
                continue;
            }
            // A date key of four characters is a year; a longer one is a month. A month also
            // records its first four characters as a year, so an archive holding "2023-07"
            // supports a bare "2023" in the resume.
            const std::string& key = token.keys.front();
            (key.size() == 4 ? years : months).insert(key);
            years.insert(key.substr(0, 4));
        }
    }

    // Strings and numbers are added, and arrays and objects are walked value by value. Booleans
    // and nulls add nothing. Numbers go through javaScriptString, so they are scanned as text in
    // the same way resume text is.
    void addAll(const Json& value) {
        if (value.is_string()) {
            add(value.get_ref<const std::string&>());
        } else if (value.is_number()) {
            add(javaScriptString(value));
        } else if (value.is_structured()) {
            for (const Json& member : value)
                addAll(member);
        }
    }

    // A year claim is looked up only among years and a month only among months. A figure is held
    // as soon as any one of its keys is in the set.
    bool holdsToken(const FactToken& token) const {
        if (token.kind == FactToken::Kind::Date) {
            const std::string& key = token.keys.front();
            return key.size() == 4 ? years.count(key) > 0 : months.count(key) > 0;
        }
        for (const std::string& key : token.keys) {
            if (figures.count(key) > 0)
                return true;
        }
        return false;
    }

    bool holdsName(std::string_view name) const {
        const std::string key = factMatchKey(name);
        // A name whose match key is empty is treated as held and never reported. Any other name is
        // held when it occurs as a substring of some archive value's key.
        return key.empty() || text.find(key) != std::string::npos;
    }
};

/// Which kind of name a field of an item holds, by the section's type; "" for none.
std::string_view nameKindOf(std::string_view sectionType, std::string_view field) {
    struct NameField {
        std::string_view type, field, kind;
    };
    static constexpr NameField kNameFields[] = {
        {"education", "school", "organisation"},
        {"education", "degree", "title"},
        {"education", "major", "title"},
        {"experience", "company", "organisation"},
        {"experience", "title", "title"},
        {"project", "role", "title"},
        {"certificate", "name", "title"},
        {"certificate", "issuer", "organisation"},
        {"award", "name", "title"},
        {"award", "issuer", "organisation"},
        {"publication", "venue", "organisation"},
    };
    // This is a linear search of the table. A pair that is not listed returns an empty kind, and
    // checkMember then checks the text as prose.
    for (const NameField& entry : kNameFields) {
        if (entry.type == sectionType && entry.field == field)
            return entry.kind;
    }
    return {};
}

/// A degree written with its usual tail ("硕士研究生", "本科学历") is the degree itself.
bool holdsDegreeOf(const ArchiveFacts& facts, std::string_view name) {
    static constexpr std::string_view kDegreeTails[] = {"研究生", "学位", "学历"};
    const std::string key = factMatchKey(name);
    for (const std::string_view tail : kDegreeTails) {
        // The size check leaves at least one character before the tail. For example, "硕士研究生" is
        // held when "硕士" is held, but "研究生" alone is not stripped to nothing.
        if (key.size() > tail.size() && key.ends_with(tail) &&
            facts.holdsName(key.substr(0, key.size() - tail.size())))
            return true;
    }
    return false;
}

/// Walks a resume and reports what the archive does not hold.
class ClaimChecker {
public:
    // Holds a reference to the facts, so those facts must outlive the checker.
    explicit ClaimChecker(const ArchiveFacts& facts) : m_facts(facts) {}

    void checkProfile(const Json& profile) {
        // Resetting the place clears the section, item and field of the previous walk, so profile
        // claims keep item -1 and an empty section.
        m_place = FactClaim{};
        if (!profile.is_object())
            return;
        for (const auto& [field, value] : profile.items()) {
            // Links are addresses and captions, not claims about the person.
            if (field == "links" || !value.is_string())
                continue;
            m_place.field = field;
            checkProse(value.get_ref<const std::string&>());
        }
    }

    void checkSection(const Json& section) {
        const std::string type = textMember(section, "type");
        m_place = FactClaim{};
        m_place.sectionId = textMember(section, "id");
        m_place.sectionTitle = textMember(section, "title");
        int index = 0;
        for (const Json& item : listMember(section, "items")) {
            // The index counts every item, including ones that are neither strings nor objects, so
            // it matches the item's position in the list.
            m_place.item = index++;
            // A plain string item is checked as prose with an empty field.
            if (item.is_string()) {
                m_place.field = "";
                checkProse(item.get_ref<const std::string&>());
            }
            if (!item.is_object())
                continue;
            for (const auto& [field, value] : item.items())
                checkMember(type, field, value);
        }
    }

    /// The letter's own words: its salutation, paragraphs and closing (the recipient, date
    /// and signature are the user's to write).
    void checkLetter(const Json& letter) {
        m_place = FactClaim{};
        m_place.sectionId = kCoverLetterClaimSection;
        m_place.sectionTitle = kCoverLetterClaimTitle;
        m_place.field = "salutation";
        checkProse(textMember(letter, "salutation"));
        int index = 0;
        for (const Json& paragraph : listMember(letter, "paragraphs")) {
            m_place.field = "paragraphs[" + std::to_string(index++) + "]";
            checkProse(scalarText(paragraph));
        }
        m_place.field = "closing";
        checkProse(textMember(letter, "closing"));
    }

    // Moves the claims out, so it is called once, after every check.
    std::vector<FactClaim> takeClaims() { return std::move(m_claims); }

private:
    void checkMember(std::string_view type, const std::string& field, const Json& value) {
        // URL fields are skipped entirely.
        if (field == "url")
            return;
        // Only string elements of an array are checked; numbers and nested lists or objects inside
        // it are skipped. Each element gets its own indexed field, such as "highlights[1]".
        if (value.is_array()) {
            int index = 0;
            for (const Json& element : value) {
                m_place.field = field + "[" + std::to_string(index++) + "]";
                if (element.is_string())
                    checkProse(element.get_ref<const std::string&>());
            }
            return;
        }
        if (!value.is_string())
            return;
        const std::string& text = value.get_ref<const std::string&>();
        m_place.field = field;
        // A skill list is checked for figures and dates as a whole. Each skill that splitSkills
        // yields is then checked as a name, and its position is measured against the whole field
        // text.
        if (type == "skill" && field == "items") {
            checkText(text);
            for (const std::string& skill : splitSkills(text))
                checkName("skill", text, skill);
        } else if (const std::string_view kind = nameKindOf(type, field); !kind.empty()) {
            checkText(text);
            checkName(kind, text, text);
        } else {
            checkProse(text);
        }
    }

    /// A text in which names stand among other words: its figures, dates and names.
    void checkProse(const std::string& text) {
        checkText(text);
        for (const FactName& name : scanFactNames(text)) {
            // A name has several forms, such as the full name or the name without its legal tail.
            // It is reported only when the archive holds none of them.
            const auto held = [&](const std::string& form) { return m_facts.holdsName(form); };
            if (std::none_of(name.forms.begin(), name.forms.end(), held))
                reportWithin(std::string(name.kind), text, name.begin, name.end);
        }
    }

    void checkText(const std::string& text) {
        for (const FactToken& token : scanFactTokens(text)) {
            if (!m_facts.holdsToken(token))
                reportWithin(token.kind == FactToken::Kind::Figure ? "figure" : "date", text,
                             token.begin, token.end);
        }
    }

    /// The claim that covers the code points from `begin` to `end` of `text`.
    void reportWithin(std::string kind, const std::string& text, std::size_t begin,
                      std::size_t end) {
        std::string claim = factSlice(text, begin, end);
        // The positions arrive in code points, but claims count UTF-16 units. For example, in
        // "a😀45%" the figure starts at code point 2 but at unit 3, because the emoji takes two
        // units.
        const std::size_t start = utf16Length(factSlice(text, 0, begin));
        const std::size_t length = utf16Length(claim);
        report(std::move(kind), std::move(claim), factContext(text, begin, end, kContextMargin),
               {start, start + length});
    }

    /// A name within the field's `text`.
    void checkName(std::string_view kind, const std::string& text, const std::string& name) {
        // Match keys longer than 24 units are sentences about skills. Their figures and dates have
        // already been checked by checkText.
        if (kind == "skill" && utf16Length(factMatchKey(name)) > kLongestSkillName)
            return;
        if (m_facts.holdsName(name) || (kind == "title" && holdsDegreeOf(m_facts, name)))
            return;
        std::string claim = trim(name);
        // The span points at the first occurrence of the trimmed name. If the name is not found in
        // the text, the span starts at 0 and still has the claim's length.
        const std::size_t at = text.find(claim);
        const std::size_t start = at == std::string::npos ? 0 : utf16Length(text.substr(0, at));
        const std::size_t length = utf16Length(claim);
        report(std::string(kind), std::move(claim), utf16Cut(name, kNameContextLength),
               {start, start + length});
    }

    void report(std::string kind, std::string text, std::string context,
                std::pair<std::size_t, std::size_t> span) {
        // Every claim starts as a copy of the current place, so the section, item and field must
        // be set before any check reports.
        FactClaim claim = m_place;
        claim.kind = std::move(kind);
        claim.text = std::move(text);
        claim.context = std::move(context);
        claim.start = span.first;
        claim.end = span.second;
        m_claims.push_back(std::move(claim));
    }

    const ArchiveFacts& m_facts;
    FactClaim m_place;
    std::vector<FactClaim> m_claims;
};

ArchiveFacts factsOf(const Json& archive) {
    ArchiveFacts facts;
    // An archive that is not an object leaves the facts empty. Then every non-empty name and every
    // figure and date is reported.
    if (archive.is_object()) {
        facts.addAll(objectMember(archive, "profile"));
        facts.addAll(listMember(archive, "sections"));
    }
    return facts;
}

}  // namespace

std::vector<FactClaim> findUnsupportedClaims(const ResumeDocument& resume, const Json& archive) {
    const ArchiveFacts facts = factsOf(archive);
    ClaimChecker checker(facts);
    const Json& content = objectMember(resume, "content");
    checker.checkProfile(objectMember(content, "profile"));
    for (const Json& section : visibleSections(resume))
        checker.checkSection(section);
    return checker.takeClaims();
}

std::vector<FactClaim> findUnsupportedLetterClaims(const Json& letter, const Json& archive,
                                                   std::string_view jobDescription) {
    if (!letter.is_object()) {
        return {};
    }
    // A letter may name the company and role it writes to and quote the job's requirements.
    ArchiveFacts facts = factsOf(archive);
    // Names and figures in the recipient or the job description count as held. They support claims
    // only in the letter, because these facts are built per call.
    facts.addAll(objectMember(letter, "recipient"));
    facts.add(jobDescription);
    ClaimChecker checker(facts);
    checker.checkLetter(letter);
    return checker.takeClaims();
}

// Each claim becomes one flat JSON record. start and end stay in UTF-16 units.
Json factClaimsToJson(const std::vector<FactClaim>& claims) {
    Json list = Json::array();
    for (const FactClaim& claim : claims) {
        list.push_back({{"kind", claim.kind},
                        {"text", claim.text},
                        {"sectionId", claim.sectionId},
                        {"sectionTitle", claim.sectionTitle},
                        {"item", claim.item},
                        {"field", claim.field},
                        {"context", claim.context},
                        {"start", claim.start},
                        {"end", claim.end}});
    }
    return list;
}

}  // namespace kestrova
