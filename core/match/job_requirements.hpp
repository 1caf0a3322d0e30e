#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a job description asks for, read without a model: the hard requirements (years,
// degree, major, certificates, languages), each skill and tool on its own, and a few key
// phrases of the duties, each with the sentence it came from and whether it is a must-have.
namespace kestrova {

enum class RequirementKind { Years, Degree, Major, Certificate, Language, Skill, Duty };

/// "years", "degree", "major", "certificate", "language", "skill", "duty": the kind's name in
/// the page's JSON and in test tables.
std::string_view requirementKindName(RequirementKind kind);

struct JobRequirement {
    RequirementKind kind = RequirementKind::Skill;
    /// What is asked, as the page shows it: a term's canonical name ("Kubernetes", "PMP",
    /// "英语"), the degree's name ("本科"), "{n} 年" for years, the majors joined by "/", the
    /// duty's phrase.
    std::string name;
    /// Years: the years asked. Degree: its rank (degreeRank). Otherwise 0.
    int minimum = 0;
    /// Major: each major that counts ("计算机", "统计学"). Language: the level asked, if any
    /// ("CET-6"). Otherwise empty.
    std::vector<std::string> options;
    /// The requirement as the description writes it ("K8s", "本科及以上学历").
    std::string text;
    /// A must-have; false for a nice-to-have ("优先", "加分", "了解", "plus", or standing
    /// under a heading such as "加分项").
    bool must = true;
    /// The sentence it came from, trimmed.
    std::string sentence;
};

/// At most this many key phrases of the duties are taken.
inline constexpr std::size_t kMaxDutyPhrases = 3;

/// The requirements of `jd` in the order it first writes them, each once (a term written
/// twice is one requirement, a must-have when either mention is). Reads Chinese, English and
/// mixed text, numbered and run-on lists, full- and half-width punctuation. Never fails; a
/// blank text has none.
std::vector<JobRequirement> extractJobRequirements(std::string_view jd);

}  // namespace kestrova
