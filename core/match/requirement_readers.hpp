#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/code_points.hpp"
#include "match/job_requirements.hpp"
#include "match/match_vocabulary.hpp"

// The steps of extractJobRequirements that read one sentence or clause of a job description
// (requirement_readers.cpp); job_requirements.cpp finds the parts, lines and sentences.
namespace kestrova {

/// A job description as the readers take it: its code points as written, for the texts a
/// requirement shows, and width folded (case kept), one for each, for reading.
struct DescriptionText {
    explicit DescriptionText(std::string_view utf8);

    std::u32string original;
    std::u32string folded;

    /// The text as written at `span`, trimmed.
    std::string originalText(Span span) const;
};

/// The clauses of a sentence, each with its own must/nice markers: a Chinese sentence parts
/// at its commas ("本科及以上学历，硕士优先"); in an English one a comma lists items, so it
/// stays whole.
std::vector<Span> clausesOf(const DescriptionText& jd, Span sentence);

/// The years, degree, major, languages, certificates and skills of a clause, in the order
/// written, each must or nice by the clause's markers and then by `part`.
std::vector<JobRequirement> readClause(const DescriptionText& jd, Span clause,
                                       DescriptionPart part);

/// Whether a sentence opens with a verb of duty ("负责", "参与", "Own", "Responsible for"):
/// under a heading such as "职位描述" only those lines are duties.
bool startsWithDutyVerb(const DescriptionText& jd, Span sentence);

/// The key phrase of a duty: the object of "负责…" or the first clause, cut at a punctuation
/// mark, a few characters to a dozen or so; nothing when it is too long, too short, or only
/// names skills.
std::optional<JobRequirement> dutyPhrase(const DescriptionText& jd, Span sentence);

}  // namespace kestrova
