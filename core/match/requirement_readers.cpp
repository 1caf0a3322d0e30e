#include "match/requirement_readers.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "match/hard_requirements.hpp"
#include "resume/fact_text.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using Role = VocabularyMention::Role;

// The words that open a duty.
constexpr std::array<std::u32string_view, 16> kDutyVerbs = {
    U"负责", U"参与", U"主导",  U"协助",   U"带领",
    U"制定", U"推动", U"完成",  U"跟进",   U"responsible for",
    U"own",  U"lead", U"build", U"design", U"develop",
    U"drive"};
constexpr std::array<std::u32string_view, 3> kDutyLeads = {U"responsible for ", U"you will ",
                                                           U"you'll "};
constexpr std::size_t kMaxChineseDuty = 16;
constexpr std::size_t kMaxEnglishDuty = 60;

// A character of an ASCII tool name: "C++", "C#", "Node.js", "scikit-learn".
bool continuesName(char32_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == U'.' || c == U'+' || c == U'#' ||
           c == U'-' || c == U'_';
}

// The words before "in" that name what one is good at rather than where one is: "experience
// in Snowflake" is a tool, "based in Tokyo" a place.
constexpr std::array<std::u32string_view, 16> kSkillLeads = {
    U"experience", U"experienced", U"expertise",  U"expert",     U"proficiency", U"proficient",
    U"skilled",    U"skills",      U"knowledge",  U"background", U"familiarity", U"fluency",
    U"fluent",     U"certified",   U"competence", U"hands-on"};
// The words after a capitalised name that make it a place: "our Tokyo office".
constexpr std::array<std::u32string_view, 6> kPlaceNouns = {U"office", U"offices", U"headquarters",
                                                            U"hq",     U"campus",  U"hub"};
// What may part names of one list: "BLS、ACLS证书", "CKA or CKAD certification".
constexpr std::array<std::u32string_view, 11> kListSeparators = {
    U"", U"、", U"/", U",", U"，", U"和", U"及", U"与", U"或", U"and", U"or"};

// The shape of a tool's name: mixed case inside the word ("SuccessFactors", "iOS"), a digit
// or one of "+#.&" in it ("C4D", "Next.js", "S&OP"), or all capitals, two to six letters
// ("CSWP").
bool hasToolShape(std::u32string_view name) {
    const std::u32string_view inside = name.substr(1);
    const bool marked = std::ranges::any_of(inside, [](char32_t c) {
        return isAsciiDigit(c) || std::u32string_view(U"+#.&").find(c) != std::u32string_view::npos;
    });
    const bool lower =
        std::ranges::any_of(name, [](char32_t c) { return isAsciiLetter(c) && !isAsciiUpper(c); });
    const auto letters = std::ranges::count_if(name, isAsciiLetter);
    return marked || (lower && std::ranges::any_of(inside, isAsciiUpper)) ||
           (!lower && letters >= 2 && letters <= 6);
}

bool isMust(std::optional<Marker> strongest, DescriptionPart part) {
    const bool niceHeading = part == DescriptionPart::NiceToHave;
    if (!strongest)
        return !niceHeading;
    switch (*strongest) {
        case Marker::Must:
            return true;
        case Marker::Level:
            return !niceHeading;
        case Marker::Nice:
        case Marker::WeakNice:
            return false;
    }
    return true;
}

// Reads one clause: each reader takes what it reads, so that nothing is read twice ("Computer
// Science" is a major, not two skills).
class ClauseReader {
public:
    ClauseReader(const DescriptionText& jd, Span clause)
        : m_jd(jd),
          m_clause(clause),
          m_text(std::u32string_view(jd.folded).substr(clause.begin, clause.end - clause.begin)),
          m_lower(lowered(m_text)),
          m_original(
              std::u32string_view(jd.original).substr(clause.begin, clause.end - clause.begin)),
          m_taken(m_text.size(), false),
          m_mentions(findVocabulary(m_text)) {}

    std::vector<JobRequirement> read(DescriptionPart part) {
        takeAddresses();
        readYears();
        readDegree();
        readMajor();
        readLanguages();
        readTerms();
        readAsciiNames();
        std::ranges::stable_sort(m_found, {}, &Found::at);
        std::optional<Marker> strongest;
        for (const VocabularyMention& mention : m_mentions) {
            if (mention.marker && (!strongest || *mention.marker < *strongest))
                strongest = mention.marker;
        }
        std::vector<JobRequirement> requirements;
        for (Found& found : m_found) {
            found.requirement.must = isMust(strongest, part);
            requirements.push_back(std::move(found.requirement));
        }
        return requirements;
    }

private:
    struct Found {
        std::size_t at;
        std::size_t end;
        JobRequirement requirement;
    };

    // How an ASCII word the vocabulary does not know reads.
    enum class Word : unsigned char {
        Tool,         ///< "SuccessFactors", "CSWP", "Next.js", "Principle"
        Capitalised,  ///< an everyday word with a capital ("Site"), an English sentence's first
        Other         ///< lower case, or taken: ends a run of names
    };

    // The clause as written, or its code points [begin, end).
    std::string written(std::size_t begin = 0, std::size_t end = std::u32string::npos) const {
        end = std::min(end, m_text.size());
        return m_jd.originalText({m_clause.begin + begin, m_clause.begin + end});
    }

    void take(std::size_t begin, std::size_t end) {
        std::fill(m_taken.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_taken.begin() + static_cast<std::ptrdiff_t>(std::min(end, m_taken.size())),
                  true);
    }

    bool anyTaken(std::size_t begin, std::size_t end) const {
        return std::any_of(m_taken.begin() + static_cast<std::ptrdiff_t>(begin),
                           m_taken.begin() + static_cast<std::ptrdiff_t>(end),
                           [](bool taken) { return taken; });
    }

    void found(std::size_t at, RequirementKind kind, std::string name, std::string text,
               int minimum = 0, std::vector<std::string> options = {}) {
        JobRequirement requirement;
        requirement.kind = kind;
        requirement.name = std::move(name);
        requirement.text = std::move(text);
        requirement.minimum = minimum;
        requirement.options = std::move(options);
        m_found.push_back({at, at, std::move(requirement)});
    }

    ClauseText clauseText() const { return {m_text, m_lower, m_original}; }

    // Links and addresses name no skill: "jobs.example.com", "hr@example.com".
    void takeAddresses() {
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const std::u32string_view rest = std::u32string_view(m_lower).substr(i);
            const bool address =
                rest.starts_with(U"http") || rest.starts_with(U"www.") || m_text[i] == U'@';
            if (!address)
                continue;
            std::size_t begin = i;
            while (begin > 0 && continuesName(m_text[begin - 1]))
                --begin;
            std::size_t end = i;
            while (end < m_text.size() && !isSpaceCharacter(m_text[end]) && !isHan(m_text[end]))
                ++end;
            take(begin, end);
            i = end;
        }
    }

    void readYears() {
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const std::optional<YearsAsked> asked = yearsAt(clauseText(), i);
            if (!asked || anyTaken(i, asked->end))
                continue;
            found(i, RequirementKind::Years, std::to_string(asked->years) + " 年", written(),
                  asked->years);
            take(i, asked->end);
            i = asked->end - 1;
        }
    }

    // The lowest degree named: "本科或硕士", "Bachelor's or Master's" ask for the first.
    void readDegree() {
        const VocabularyMention* lowest = nullptr;
        for (const VocabularyMention& mention : m_mentions) {
            if (mention.role != Role::Degree)
                continue;
            take(mention.begin, mention.end);
            if (!lowest || mention.value < lowest->value)
                lowest = &mention;
        }
        if (lowest) {
            found(lowest->begin, RequirementKind::Degree, std::string(degreeName(lowest->value)),
                  written(), lowest->value);
        }
    }

    void readMajor() {
        const std::optional<Span> span = majorsSpan(clauseText(), m_mentions);
        if (!span)
            return;
        take(span->begin, span->end);
        std::vector<std::string> options = majorOptions(clauseText(), *span);
        if (options.empty())
            return;
        std::string name;
        for (const std::string& option : options)
            name += (name.empty() ? "" : "/") + option;
        found(span->begin, RequirementKind::Major, std::move(name), written(), 0,
              std::move(options));
    }

    // "英语六级", "CET-6", "fluent English", "日语N2", "雅思6.5": each language with the level
    // asked of it, an exam's level naming its language by itself.
    void readLanguages() {
        std::vector<std::pair<std::size_t, std::string_view>> languages;
        for (const VocabularyMention& mention : m_mentions) {
            if (anyTaken(mention.begin, mention.end))
                continue;  // "英语专业" is a major
            std::string_view language;
            if (mention.role == Role::Term && mention.kind == TermKind::Language)
                language = mention.name;
            else if (mention.role == Role::LanguageLevel)
                language = mention.language;
            if (language.empty())
                continue;
            take(mention.begin, mention.end);
            if (std::ranges::find(languages, language,
                                  &std::pair<std::size_t, std::string_view>::second) ==
                languages.end())
                languages.emplace_back(mention.begin, language);
        }
        for (const auto& [at, language] : languages) {
            std::vector<std::string> level;
            if (std::string name = levelFor(language); !name.empty())
                level.push_back(std::move(name));
            found(at, RequirementKind::Language, std::string(language), written(), 0,
                  std::move(level));
        }
    }

    // The level asked of `language` in this clause: its exam's level, else a fluency word.
    std::string levelFor(std::string_view language) const {
        const VocabularyMention* fluency = nullptr;
        for (const VocabularyMention& mention : m_mentions) {
            if (mention.role != Role::LanguageLevel)
                continue;
            if (mention.language == language)
                return levelName(mention);
            if (mention.language.empty() && !fluency)
                fluency = &mention;
        }
        return fluency ? std::string(fluency->name) : std::string();
    }

    std::string levelName(const VocabularyMention& level) const {
        if (!level.score)
            return std::string(level.name);
        std::size_t i = level.end;
        while (i < m_text.size() && i < level.end + 4 && !isAsciiDigit(m_text[i]))
            ++i;
        std::size_t end = i;
        while (end < m_text.size() && (isAsciiDigit(m_text[end]) || m_text[end] == U'.'))
            ++end;
        return end > i ? std::string(level.name) + " " + utf8Of(m_text.substr(i, end - i))
                       : std::string(level.name);
    }

    void readTerms() {
        for (const VocabularyMention& mention : m_mentions) {
            if (mention.role != Role::Term || anyTaken(mention.begin, mention.end))
                continue;
            take(mention.begin, mention.end);
            if (mention.kind == TermKind::Skill || mention.kind == TermKind::Certificate) {
                const RequirementKind kind = mention.kind == TermKind::Skill
                                                 ? RequirementKind::Skill
                                                 : RequirementKind::Certificate;
                found(mention.begin, kind, std::string(mention.name),
                      written(mention.begin, mention.end));
                m_found.back().end = mention.end;
            }
        }
    }

    // ASCII names the vocabulary does not know, read by their shape (hasToolShape) or as a
    // capitalised word that is no everyday word; a lower-case word is never one. A run of
    // capitalised words is one name ("Delta Lake", "SAP SuccessFactors"), everyday words at
    // its ends left out, and a run of everyday words none ("Human Interface Guidelines"). In
    // English text a sentence's capitalised first word counts only by its shape.
    void readAsciiNames() {
        const bool chinese = hasHan(m_text);
        for (const VocabularyMention& mention : m_mentions)
            take(mention.begin, mention.end);
        std::vector<Span> names;
        std::vector<std::pair<Span, Word>> run;
        const auto flush = [&] {
            if (const std::optional<Span> name = nameOfRun(run))
                names.push_back(*name);
            run.clear();
        };
        bool opening = true;
        for (std::size_t i = 0; i < m_text.size();) {
            if (!isAsciiLetter(m_text[i]) ||
                (i > 0 && (continuesName(m_text[i - 1]) || joinsAsciiName(m_text, i - 1)))) {
                if (!isSpaceCharacter(m_text[i]))
                    flush();
                ++i;
                continue;
            }
            const Span token = nameRun(i);
            i = std::max(token.end, i + 1);
            const Word kind = wordKind(token, chinese, std::exchange(opening, false));
            const bool adjoins = !run.empty() && token.begin == run.back().first.end + 1 &&
                                 m_text[run.back().first.end] == U' ';
            if (kind == Word::Other || !adjoins)
                flush();
            if (kind != Word::Other)
                run.emplace_back(token, kind);
        }
        flush();
        addNames(names);
    }

    Span nameRun(std::size_t begin) const {
        std::size_t end = begin;
        while (end < m_text.size() &&
               (continuesName(m_text[end]) || m_text[end] == U'\'' || joinsAsciiName(m_text, end)))
            ++end;
        while (end > begin &&
               std::u32string_view(U".-_'").find(m_text[end - 1]) != std::u32string_view::npos)
            --end;
        if (std::u32string_view(m_lower).substr(begin, end - begin).ends_with(U"'s"))
            end -= 2;
        return {begin, end};
    }

    Word wordKind(Span token, bool chinese, bool opening) const {
        const std::u32string_view name = m_text.substr(token.begin, token.end - token.begin);
        if (name.size() < 2 || anyTaken(token.begin, token.end))
            return Word::Other;
        const bool capital = isAsciiUpper(name.front());
        if (isEverydayWord(utf8Of(name)))
            return capital ? Word::Capitalised : Word::Other;
        if (hasToolShape(name))
            return Word::Tool;
        if (!capital)
            return Word::Other;
        return opening && !chinese ? Word::Capitalised : Word::Tool;
    }

    // The name a run of capitalised words makes, from its first tool word to its last; none
    // for a place, or when it names the product of a term just before it ("SAP
    // SuccessFactors"), which then takes the whole name.
    std::optional<Span> nameOfRun(std::span<const std::pair<Span, Word>> run) {
        const auto isTool = [](const auto& word) { return word.second == Word::Tool; };
        const auto first = std::ranges::find_if(run, isTool);
        if (first == run.end())
            return std::nullopt;
        // Reverse iterators rather than views::reverse, which clang cannot take over
        // libstdc++ 12's span.
        const auto last = std::find_if(run.rbegin(), run.rend(), isTool);
        const Span name{first->first.begin, last->first.end};
        if (namesAPlace(name) || (first == run.begin() && extendsTerm(name)))
            return std::nullopt;
        return name;
    }

    // "SAP SuccessFactors", "Kafka Streams": a known term written right before the name,
    // across one space, names the product with it.
    bool extendsTerm(Span name) {
        if (name.begin < 2 || m_text[name.begin - 1] != U' ')
            return false;
        for (Found& term : m_found) {
            const bool ascii = !hasHan(m_text.substr(term.at, term.end - term.at));
            if (term.end == name.begin - 1 && ascii &&
                term.requirement.kind == RequirementKind::Skill) {
                term.end = name.end;
                term.requirement.text = written(term.at, term.end);
                term.requirement.name = canonicalTerm(term.requirement.text);
                return true;
            }
        }
        return false;
    }

    // The ASCII word before `at`, across white space, in lower case.
    std::u32string_view wordBefore(std::size_t at, std::size_t* begin = nullptr) const {
        while (at > 0 && isSpaceCharacter(m_text[at - 1]))
            --at;
        std::size_t start = at;
        while (start > 0 && (isAsciiLetter(m_text[start - 1]) || m_text[start - 1] == U'-'))
            --start;
        if (begin)
            *begin = start;
        return std::u32string_view(m_lower).substr(start, at - start);
    }

    std::u32string_view wordAfter(std::size_t at) const {
        while (at < m_text.size() && isSpaceCharacter(m_text[at]))
            ++at;
        std::size_t end = at;
        while (end < m_text.size() && isAsciiLetter(m_text[end]))
            ++end;
        return std::u32string_view(m_lower).substr(at, end - at);
    }

    // "based in Tokyo", "at Shanghai", "our Tokyo office" ("experience in Snowflake" is none).
    bool namesAPlace(Span name) const {
        std::size_t preposition = 0;
        const std::u32string_view before = wordBefore(name.begin, &preposition);
        if (before == U"in" || before == U"at")
            return std::ranges::find(kSkillLeads, wordBefore(preposition)) == kSkillLeads.end();
        return std::ranges::find(kPlaceNouns, wordAfter(name.end)) != kPlaceNouns.end();
    }

    bool onlySeparates(std::size_t begin, std::size_t end) const {
        const Span between = trimSpaces(m_text, {begin, end});
        const std::u32string_view separator =
            std::u32string_view(m_lower).substr(between.begin, between.end - between.begin);
        return std::ranges::find(kListSeparators, separator) != kListSeparators.end();
    }

    // Each name a skill, or a certificate when a certificate word follows it or a list of
    // names it ends ("持有BLS、ACLS证书", "CKA certification").
    void addNames(const std::vector<Span>& names) {
        std::vector<bool> certificate(names.size(), false);
        for (std::size_t k = names.size(); k-- > 0;) {
            const Span after = trimSpaces(m_text, {names[k].end, m_text.size()});
            const bool listed = k + 1 < names.size() && certificate[k + 1] &&
                                onlySeparates(names[k].end, names[k + 1].begin);
            certificate[k] = listed || opensWithCertificateWord(m_text.substr(after.begin));
        }
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string name = written(names[k].begin, names[k].end);
            found(names[k].begin,
                  certificate[k] ? RequirementKind::Certificate : RequirementKind::Skill,
                  canonicalTerm(name), name);
        }
    }

    const DescriptionText& m_jd;
    Span m_clause;
    std::u32string_view m_text;
    std::u32string m_lower;
    std::u32string_view m_original;
    std::vector<bool> m_taken;
    std::vector<VocabularyMention> m_mentions;
    std::vector<Found> m_found;
};

bool onlyNamesSkills(std::u32string_view phrase) {
    std::vector<bool> covered(phrase.size(), false);
    for (const VocabularyMention& mention : findVocabulary(phrase)) {
        if (mention.role == Role::Term)
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(mention.begin),
                      covered.begin() + static_cast<std::ptrdiff_t>(mention.end), true);
    }
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        if (!covered[i] && std::u32string_view(U"、/，, 和及与等的使用").find(phrase[i]) ==
                               std::u32string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

DescriptionText::DescriptionText(std::string_view utf8)
    : original(codePointsOf(utf8)), folded(widthFoldedCodePoints(utf8)) {}

std::string DescriptionText::originalText(Span span) const {
    return trim(utf8Of(std::u32string_view(original).substr(span.begin, span.end - span.begin)));
}

std::vector<Span> clausesOf(const DescriptionText& jd, Span sentence) {
    const std::u32string_view text(jd.folded);
    if (!hasHan(text.substr(sentence.begin, sentence.end - sentence.begin)))
        return {sentence};
    std::vector<Span> clauses;
    std::size_t start = sentence.begin;
    for (std::size_t i = sentence.begin; i <= sentence.end; ++i) {
        const bool digitsAround = i > sentence.begin && i + 1 < sentence.end &&
                                  isAsciiDigit(text[i - 1]) && isAsciiDigit(text[i + 1]);
        const bool parts = i == sentence.end || (std::u32string_view(U"，,（）()").find(text[i]) !=
                                                     std::u32string_view::npos &&
                                                 !digitsAround);
        if (!parts)
            continue;
        const Span clause = trimSpaces(text, {start, i});
        if (clause.end > clause.begin)
            clauses.push_back(clause);
        start = i + 1;
    }
    return clauses;
}

std::vector<JobRequirement> readClause(const DescriptionText& jd, Span clause,
                                       DescriptionPart part) {
    return ClauseReader(jd, clause).read(part);
}

bool startsWithDutyVerb(const DescriptionText& jd, Span sentence) {
    const std::u32string text = lowered(
        std::u32string_view(jd.folded).substr(sentence.begin, sentence.end - sentence.begin));
    return std::ranges::any_of(kDutyVerbs, [&](std::u32string_view verb) {
        return isHan(verb.front()) ? text.starts_with(verb) : startsWithWord(text, verb);
    });
}

std::optional<JobRequirement> dutyPhrase(const DescriptionText& jd, Span sentence) {
    const std::u32string_view text(jd.folded);
    const std::u32string lowerSentence =
        lowered(text.substr(sentence.begin, sentence.end - sentence.begin));
    const bool chinese = hasHan(lowerSentence);
    Span phrase = sentence;
    if (chinese && lowerSentence.starts_with(U"负责"))
        phrase.begin += 2;
    for (const std::u32string_view lead : kDutyLeads) {
        if (!chinese && lowerSentence.starts_with(lead))
            phrase.begin += lead.size();
    }
    const std::size_t cut =
        text.substr(phrase.begin, phrase.end - phrase.begin).find_first_of(U"，,；;。：:（(");
    if (cut != std::u32string_view::npos)
        phrase.end = phrase.begin + cut;
    phrase = trimSpaces(text, phrase);
    const std::size_t length = phrase.end - phrase.begin;
    const std::size_t shortest = chinese ? 2 : 3;
    const std::size_t longest = chinese ? kMaxChineseDuty : kMaxEnglishDuty;
    if (length < shortest || length > longest ||
        onlyNamesSkills(text.substr(phrase.begin, length))) {
        return std::nullopt;
    }
    JobRequirement duty;
    duty.kind = RequirementKind::Duty;
    duty.name = jd.originalText(phrase);
    duty.text = duty.name;
    return duty;
}

}  // namespace kestrova
