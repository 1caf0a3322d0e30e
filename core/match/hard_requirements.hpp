#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "match/code_points.hpp"
#include "match/match_vocabulary.hpp"

// The requirements a job description writes in shapes rather than in the vocabulary's words:
// years of experience and majors (requirement_readers.cpp reads the rest).
namespace kestrova {

/// A clause as the readers take it: width folded, the same in lower case, and as written,
/// one code point for each character.
struct ClauseText {
    std::u32string_view folded;
    std::u32string_view lower;
    std::u32string_view original;
};

struct YearsAsked {
    int years = 0;
    std::size_t end = 0;  ///< where the words of the years end
};

/// The years of experience asked at `i` of the clause: "3年以上", "三年及以上", "3-5年" (the
/// lower end), "3+ years", "at least five years". Nothing when none start there: a calendar
/// year ("2023年"), a school year ("3年级"), "毕业3年内", or more than 30.
std::optional<YearsAsked> yearsAt(const ClauseText& clause, std::size_t i);

/// Where the clause writes its majors: the words before "专业" back to a degree or a marker
/// ("本科及以上学历，计算机、统计学等相关专业"), before "or a related field", or after a
/// degree's "in" ("BS in Design, HCI, or equivalent"); nothing when it names none.
std::optional<Span> majorsSpan(const ClauseText& clause,
                               std::span<const VocabularyMention> mentions);

/// The majors written at `span`, each once and through canonicalTerm, split at "、", "/",
/// ",", "或", "及", "or" and "and" ("及其" stays inside a name).
std::vector<std::string> majorOptions(const ClauseText& clause, Span span);

}  // namespace kestrova
