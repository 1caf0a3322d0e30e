#pragma once

#include <optional>
#include <vector>

#include "util/json.hpp"
#include "util/time.hpp"

// Years of work from an archive's or a resume's dated experience items.
namespace kestrova {

/// A stretch of months, both ends counted (months since the year 0: year × 12 + month − 1).
struct MonthSpan {
    int first = 0;
    int last = 0;
};

/// The month of the clock's now.
int monthOf(const Clock& clock);

/// The months an experience item covers: its `start` to its `end` (read as scanFactTokens
/// reads dates; a year alone starts in January and ends in December). An end of "至今", "现在",
/// "present", "now" or none runs up to `now`. Nothing without a readable start, or with an
/// end before it.
std::optional<MonthSpan> workSpanOf(const Json& item, int now);

/// The whole years the spans cover together, overlaps counted once.
int wholeYears(std::vector<MonthSpan> spans);

}  // namespace kestrova
