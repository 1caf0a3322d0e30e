#pragma once

#include <string_view>

#include "util/json.hpp"

// Local text analysis of a job description, without the model: the summary behind parse_jd
// and the keyword overlap behind get_match_report. Words are runs of an ASCII letter and
// letters, digits, ".", "+", "#" or "-", or runs of Chinese characters (U+4E00 to U+9FFF),
// found left to right, greedy and without overlap; a run too long is cut into several.
namespace kestrova {

/// The parse_jd summary of `jd` (not blank), fields in this order: `rawLength` (UTF-16
/// units of the untrimmed text), `lineCount` (lines left after trimming each and dropping
/// empty ones), `preview` (the first 12 lines), `keywords` (of the first 40 words of 2 to 21
/// ASCII or 2 to 8 Chinese characters, each once, case kept), `hardRequirements` and
/// `responsibilities` (at most 15 lines each that contain one of their marker words).
Json summarizeJd(std::string_view jd);

/// The get_match_report record for `archive` and `jd` (not blank): the JD's words of at
/// least 3 ASCII or 2 to 6 Chinese characters, lower-cased and each once, split into hits
/// (found anywhere in the archive's compact, lower-cased JSON, the first 30) and misses
/// (the first 20); fields `hitCount`, `missCount`, `hits`, `misses`, `note`.
Json matchReport(const Json& archive, std::string_view jd);

}  // namespace kestrova
