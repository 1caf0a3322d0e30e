#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words by which a job description's requirements are read and matched, kept as data
// (match_vocabulary.cpp): the skills, tools, certificates and languages with the aliases
// people write for them, the degrees in order, the language levels, the marker words of
// must-have and nice-to-have, and the headings of a description's parts. A word is added
// there and nowhere else; the functions below are the only readers.
namespace kestrova {

/// The name under which a skill, tool, certificate or language is compared and shown: the
/// table's canonical name for any of its written forms ("K8s", "ｋ８ｓ" → "Kubernetes", "PG"
/// → "PostgreSQL", "JS" → "JavaScript"), else the text itself, trimmed.
std::string canonicalTerm(std::string_view written);

/// Every folded form (factMatchKey: width, case and spacing folded) under which `canonical`
/// may be written: its own and each alias's. A term the table does not know has one form.
std::vector<std::string> termForms(std::string_view canonical);

/// Whether `foldedForm` occurs in `foldedText` (both folded by factMatchKey) as a whole term:
/// an ASCII form must not touch an ASCII letter, digit, "+" or "#" on either side ("go" is not
/// in "google", "c" is not in "c++", "java" is not in "javascript"); a Chinese form may stand
/// anywhere. A text folded by foldTermText keeps its spaces, which bound ASCII terms ("go" is
/// in "python go", which factMatchKey would run together) and are skipped inside a form
/// ("spring boot" holds "springboot").
bool containsTerm(std::string_view foldedText, std::string_view foldedForm);

/// `text` folded as factMatchKey folds it (width, case) but with each run of white space kept
/// as one space, so that containsTerm still sees where ASCII words part.
std::string foldTermText(std::string_view text);

/// The rank of the highest degree `text` names: 1 大专/专科/associate, 2 本科/学士/bachelor,
/// 3 硕士/研究生/master/MBA, 4 博士/PhD/doctor; 0 when it names none.
int degreeRank(std::string_view text);

/// The degree name of a rank, as the page shows it: 1 "大专", 2 "本科", 3 "硕士", 4 "博士".
std::string_view degreeName(int rank);

/// Whether a text the candidate holds (a language item's level, a certificate's name) meets
/// the language level `asked`: the same level or a higher one on the same scale (CET-4 <
/// CET-6 < TEM-4 < TEM-8; JLPT N5 … N1; IELTS and TOEFL scores by value). An empty `asked`
/// is met by anything.
bool languageLevelMeets(std::string_view asked, std::string_view held);

// ---- The words as the job description reader (job_requirements.cpp) finds them ----------

enum class TermKind : unsigned char { Skill, Certificate, Language, Major };

/// How a marker word weighs the requirements of its clause, strongest first: a nice-to-have
/// marker ("优先", "plus") outweighs everything, a must marker ("必须", "required") holds
/// even under a nice-to-have heading, a level marker ("熟悉", "proficient") only where no
/// heading says otherwise, and a weak nice marker ("了解") only alone.
enum class Marker : unsigned char { Nice, Must, Level, WeakNice };

/// One word of the vocabulary found in a text, at code points [begin, end) of the text given
/// to findVocabulary.
struct VocabularyMention {
    enum class Role : unsigned char { Term, Degree, LanguageLevel, Marker, NotATerm };
    Role role = Role::Term;
    std::size_t begin = 0;
    std::size_t end = 0;
    /// Term: its canonical name. LanguageLevel: the level as the page shows it ("CET-6",
    /// "N2", "流利"; an IELTS or TOEFL score is read by the caller after the word).
    std::string_view name;
    TermKind kind = TermKind::Skill;
    /// Degree: its rank. LanguageLevel: its value on its scale (0 for a score word).
    int value = 0;
    /// LanguageLevel: the language the level belongs to ("英语"), empty for fluency words.
    std::string_view language;
    /// LanguageLevel: a score word ("IELTS", "托福") whose figure follows it.
    bool score = false;
    /// Any role: the weight the word gives its clause when it is a marker ("熟练" is a
    /// level and a marker).
    std::optional<Marker> marker;
};

/// The vocabulary's words in `text` (code points as widthFoldedCodePoints gives them), left
/// to right, the longest at each place, none overlapping. Words that contain a term without
/// being one ("C端", "需求", "优先级") come as NotATerm so that nothing inside them is read.
std::vector<VocabularyMention> findVocabulary(std::u32string_view text);

/// The parts of a job description, as their headings open them.
enum class DescriptionPart : unsigned char {
    None,
    Requirements,
    NiceToHave,
    Duties,
    /// "职位描述", "About the role": duties and requirements mixed; a line is a duty when it
    /// opens with a verb of duty.
    Overview,
    /// Benefits, the company, the place: nothing there is asked of the candidate.
    Other
};

/// The part a heading opens ("任职要求", "Nice to have", "岗位职责", "职位描述", "福利待遇"),
/// compared after folding width, case and spacing; a heading in both languages names its part
/// in each ("Nice to have / 加分项", "任职要求（Requirements）", "岗位职责 Responsibilities").
/// None when `title` is no heading.
DescriptionPart headingPart(std::string_view title);

/// The part a label before a colon opens: a heading's, else Other for a label of pay,
/// benefits, the interview, the company, the hours or the place ("薪酬结构", "面试流程",
/// "Salary range"); None for any other label.
DescriptionPart labelPart(std::string_view label);

/// Whether an ASCII word is everyday English or a marker rather than the name of a tool
/// ("and", "experience", "Strong"): such a word is never read as a skill.
bool isEverydayWord(std::string_view word);

/// Whether `text` (width folded) opens with a word that makes the unknown name before it a
/// certificate: "证书", "证", "认证", "资格", "certification", "certificate", "certified".
bool opensWithCertificateWord(std::u32string_view text);

}  // namespace kestrova
