#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// The words by which names stand out in free text, kept as data: one table per kind of name
// and the shared lists of words around names. A word is added here and nowhere else.
namespace kestrova {

/// How a marker word shapes the name it belongs to.
enum class MarkShape : unsigned char {
    /// Ends a name that runs to its left: "某某科技|公司", "Acme |Inc.".
    Tail,
    /// A tail that is an everyday word as well ("科技", "认证"): it ends a name only right
    /// after one of its vocabulary's anchors ("就职于某某科技", "通过PMP认证").
    WeakTail,
    /// Opens a name that runs to its right: "Certified| Solutions Architect".
    Opening,
    /// A name by itself: "PMP", "CTO".
    Whole,
};

struct NameMark {
    std::u32string_view word;
    MarkShape shape = MarkShape::Tail;
    /// The name means the same with or without it ("有限公司", "Ltd.", "证书"), so the
    /// archive may hold either form.
    bool optional = false;
};

/// The marks of one kind of name and the claim kind it is reported under.
struct NameVocabulary {
    std::string_view kind;
    std::span<const NameMark> marks;
    /// Leads after which a weak tail ends a name.
    std::span<const std::u32string_view> anchors = {};
    /// Job titles: after a colleague lead the title is someone else's, and after a role lead
    /// (or right after an employer) it is a claim even bare ("任经理").
    bool jobTitle = false;
};

/// The brackets that enclose the name of a work (a product, a book): 《》, 〈〉.
struct WorkBrackets {
    char32_t open;
    char32_t close;
};
/// The claim kind of a name in work brackets.
inline constexpr std::string_view kWorkKind = "product";

/// The vocabularies and the words around names.
struct NameWords {
    /// Organisations, schools, job titles and certificates, in that order.
    std::span<const NameVocabulary> vocabularies;
    /// Words that end a Chinese name on its left: verbs and prepositions ("曾任", "就读于",
    /// "在").
    std::span<const std::u32string_view> leads;
    /// Leads after which a job title is the person's own ("担任", "晋升为"); after these
    /// even a bare "经理" is a claim.
    std::span<const std::u32string_view> roleLeads;
    /// Leads after which a job title is someone else's ("与", "协助", "带领").
    std::span<const std::u32string_view> colleagueLeads;
    /// Words after a job title that make it a kind of person, not a role held ("团队", "们").
    std::span<const std::u32string_view> titleFollowers;
    /// Words that say which or how many, not whose: a name made of these and a tail alone
    /// ("多家公司", "相关证书", "一名工程师") names nothing.
    std::span<const std::u32string_view> determiners;
    /// Words that say what kind or size of body, not which: generic before the tail of an
    /// organisation or a certificate ("互联网公司", "职业资格证书"), a claim before a job
    /// title's ("技术总监").
    std::span<const std::u32string_view> descriptors;
    /// Everyday words that begin with a tail yet name nothing ("大学生", "学院派").
    std::span<const std::u32string_view> wordsStartingWithATail;
    /// Capitalised English words that open a sentence or a phrase rather than a name.
    std::span<const std::u32string_view> englishStopWords;
    /// English words before a job title ("the" aside) that make it someone else's: "worked
    /// with the Head of Design".
    std::span<const std::u32string_view> englishColleagueWords;
    std::span<const WorkBrackets> workBrackets;
};

const NameWords& nameWords();

/// A mark and the vocabulary it belongs to.
struct MarkRef {
    const NameVocabulary* vocabulary;
    const NameMark* mark;
};

/// A lead word, and whether it makes a job title after it the person's own or another's.
struct Lead {
    std::u32string_view word;
    bool role = false;
    bool colleague = false;
};

/// The words of nameWords() indexed for scanning: marks by their first and last code point,
/// leads (with the vocabularies' anchors and the determiners of two characters or more, which
/// end a name on its left as well) by their last; longest first in each.
class NameLexicon {
public:
    NameLexicon();

    std::span<const MarkRef> marksStartingWith(char32_t c) const;
    std::span<const MarkRef> marksEndingWith(char32_t c) const;
    /// The longest lead word that ends at `end` in `text`; null for none.
    const Lead* leadEndingAt(std::u32string_view text, std::size_t end) const;

private:
    Lead& addLead(std::u32string_view word);

    std::unordered_map<char32_t, std::vector<MarkRef>> m_byFirst;
    std::unordered_map<char32_t, std::vector<MarkRef>> m_byLast;
    std::unordered_map<char32_t, std::vector<Lead>> m_leads;
};

/// The lexicon of nameWords(), built on first use.
const NameLexicon& nameLexicon();

}  // namespace kestrova
