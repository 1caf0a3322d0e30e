#pragma once

#include <string>
#include <vector>

#include "resume/theme.hpp"
#include "util/json.hpp"

// "压缩到一页": the smallest change of spacing, then of type sizes, within readable floors,
// that brings a resume onto one page. The page measures; the search decides what to measure
// next and what to apply, so the page stays a view.
namespace kestrova {

/// How far a theme is squeezed: 0 is the theme as it is; from 0 to 1 the spacings (line
/// height, section gap, page margins) go down to their floors; from 1 to 2 the type sizes
/// do too, with the spacings at their floors.
inline constexpr double FIT_LEVEL_MAX = 2.0;

/// The smallest body text and page margin the search goes to.
inline constexpr double FIT_BODY_FLOOR_PX = 9.0;
inline constexpr double FIT_MARGIN_FLOOR_MM = 8.0;

/// What the page measured for a theme squeezed to `level`: the page count with the real
/// paginator, and the height the content needs against the height of one page (in px).
struct FitMeasurement {
    double level = 0;
    int pages = 0;
    double used = 0;
    double capacity = 0;
};

/// The members of `theme` that squeezing to `level` changes, with their new values (an
/// empty object at level 0). Values only go down, never below a floor, and are rounded to
/// steps a user would type (0.5 px, 0.5 mm, 0.05 of line height).
Json squeezedTheme(const Theme& theme, double level);

/// The next step of the search: measure a level, apply a theme change, or refuse.
struct FitStep {
    enum class Kind { Measure, Apply, Refuse };
    Kind kind = Kind::Measure;
    double level = 0;     ///< Measure: the level to measure.
    Json theme;           ///< Measure: the whole squeezed theme; Apply: the members to set.
    std::string message;  ///< Refuse: how much is over, in the user's words.
};

/// Decides from what has been measured so far (the current theme counts as not fitting):
/// first the floors; if even they do not fit, refuses with how much is over; otherwise
/// halves the interval between the largest level that did not fit and the smallest that
/// did, and applies the smallest fitting level once the interval is small.
FitStep nextFitStep(const Theme& theme, const std::vector<FitMeasurement>& measured);

/// The step as the page reads it: {"measure": {"level", "theme"}}, {"apply": {…}} or
/// {"refuse": "…"}.
Json fitStepToJson(const FitStep& step);

/// The measurements from the page's report [{"level", "pages", "used", "capacity"}, …];
/// entries that are no objects are skipped.
std::vector<FitMeasurement> fitMeasurementsFromJson(const Json& report);

}  // namespace kestrova
