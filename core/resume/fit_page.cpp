#include "resume/fit_page.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kestrova {
namespace {

// Squeezing stops once the levels that fit and do not fit are this close.
constexpr double kLevelResolution = 1.0 / 32;

/// One number of the theme that squeezing lowers: from its value (or the default theme's)
/// down to its floor, over one stage of levels, in steps of `step`.
struct SqueezedMember {
    const char* key;
    double floor;
    double step;
    double stageStart;  ///< 0: a spacing; 1: a type size.
};

constexpr SqueezedMember kSqueezed[] = {
    {"lineHeight", 1.2, 0.05, 0},
    {"sectionGapMm", 1, 0.5, 0},
    {"pageMarginTopMm", FIT_MARGIN_FLOOR_MM, 0.5, 0},
    {"pageMarginSideMm", FIT_MARGIN_FLOOR_MM, 0.5, 0},
    {"bodySize", FIT_BODY_FLOOR_PX, 0.5, 1},
    {"headingSize", 10, 0.5, 1},
    {"nameSize", 18, 0.5, 1},
};

// The value the page draws with where a theme has none of its own.
double defaultValue(const SqueezedMember& member) {
    static const Theme defaults = defaultTheme();
    return defaults.at(member.key).get<double>();
}

double numberOr(const Json& value, double fallback) {
    return value.is_number() && std::isfinite(value.get<double>()) ? value.get<double>() : fallback;
}

// The margins fall back on the shared `pageMarginMm`, as the page draws them.
double currentValue(const Theme& theme, const SqueezedMember& member) {
    if (!theme.is_object()) {
        return defaultValue(member);
    }
    double fallback = defaultValue(member);
    if (std::string_view(member.key).starts_with("pageMargin")) {
        fallback = numberOr(theme.value("pageMarginMm", Json()), fallback);
    }
    return numberOr(theme.value(member.key, Json()), fallback);
}

std::string percentOver(const FitMeasurement& floors) {
    if (floors.capacity <= 0) {
        return "";
    }
    // A hair below a whole percent stays that percent despite rounding of the division.
    const double over = std::ceil((floors.used / floors.capacity - 1) * 100 - 1e-9);
    return "，超出一页约 " + std::to_string(static_cast<int>(std::max(over, 1.0))) + "%";
}

}  // namespace

Json squeezedTheme(const Theme& theme, double level) {
    Json changes = Json::object();
    for (const SqueezedMember& member : kSqueezed) {
        const double current = currentValue(theme, member);
        const double share = std::clamp(level - member.stageStart, 0.0, 1.0);
        if (current <= member.floor || share <= 0) {
            continue;  // never raised, and untouched before its stage
        }
        const double exact = current - (current - member.floor) * share;
        const double rounded =
            std::max(member.floor, std::round(exact / member.step) * member.step);
        if (rounded < current) {
            changes[member.key] = std::round(rounded * 100) / 100;
        }
    }
    return changes;
}

FitStep nextFitStep(const Theme& theme, const std::vector<FitMeasurement>& measured) {
    const auto measure = [&theme](double level) {
        Json whole = theme.is_object() ? theme : Json::object();
        whole.update(squeezedTheme(theme, level));
        return FitStep{FitStep::Kind::Measure, level, std::move(whole), {}};
    };
    const auto floors = std::find_if(measured.begin(), measured.end(),
                                     [](const auto& m) { return m.level >= FIT_LEVEL_MAX; });
    if (floors == measured.end()) {
        return measure(FIT_LEVEL_MAX);
    }
    if (floors->pages > 1) {
        return {FitStep::Kind::Refuse,
                0,
                {},
                "即使压缩到下限（正文 9 px、页边距 8 mm）仍需 " + std::to_string(floors->pages) +
                    " 页" + percentOver(*floors) + "，未作更改"};
    }
    double over = 0;  // the current theme runs over: that is why the search runs
    double fits = FIT_LEVEL_MAX;
    for (const FitMeasurement& m : measured) {
        if (m.pages > 1) {
            over = std::max(over, m.level);
        } else {
            fits = std::min(fits, m.level);
        }
    }
    if (fits - over <= kLevelResolution) {
        return {FitStep::Kind::Apply, fits, squeezedTheme(theme, fits), {}};
    }
    return measure((over + fits) / 2);
}

Json fitStepToJson(const FitStep& step) {
    switch (step.kind) {
        case FitStep::Kind::Measure:
            return {{"measure", {{"level", step.level}, {"theme", step.theme}}}};
        case FitStep::Kind::Apply:
            return {{"apply", step.theme}};
        case FitStep::Kind::Refuse:
            break;
    }
    return {{"refuse", step.message}};
}

std::vector<FitMeasurement> fitMeasurementsFromJson(const Json& report) {
    std::vector<FitMeasurement> measurements;
    if (!report.is_array()) {
        return measurements;
    }
    for (const Json& entry : report) {
        if (!entry.is_object()) {
            continue;
        }
        measurements.push_back({numberOr(entry.value("level", Json()), 0),
                                static_cast<int>(numberOr(entry.value("pages", Json()), 0)),
                                numberOr(entry.value("used", Json()), 0),
                                numberOr(entry.value("capacity", Json()), 0)});
    }
    return measurements;
}

}  // namespace kestrova
