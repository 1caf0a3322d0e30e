/*
 * Supplies the default resume theme and repairs partial themes against it. normalizeTheme starts
 * from defaultTheme, overlays the partial theme, then coerces each size member through
 * clampNonNegative and numberValue. It also makes the duotone flag a boolean and restores the
 * avatar colours that isTruthy rejects from the defaults.
 */
#include "resume/theme.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/truthy.hpp"

namespace kestrova {
namespace {

// Members that must be non-negative numbers, 0 when unusable.
constexpr std::string_view kSizeMembers[] = {
    "nameSize",     "headingSize",  "bodySize",        "letterSpacingEm",  "lineHeight",
    "sectionGapMm", "pageMarginMm", "pageMarginTopMm", "pageMarginSideMm",
};

// Avatar colour members that isTruthy rejects are reset to their default values.
constexpr std::string_view kAvatarColourMembers[] = {"avatarHighlight", "avatarShadow"};

// Whole numbers stay integers, so that the theme writes 26 and not 26.0 with any writer.
Json numberValue(double number) {
    // Whole values with a magnitude up to 2^53 become int64: 26.0 becomes 26, while 1.45 and 1e20
    // stay doubles.
    constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
    if (number == std::floor(number) && std::abs(number) <= kLargestExactInteger) {
        return static_cast<std::int64_t>(number);
    }
    return number;
}

}  // namespace

Theme defaultTheme() {
    return Json{
        {"fontFamily", fontOptions.front().value},
        {"nameSize", 26},
        {"headingSize", 13},
        {"bodySize", 11},
        {"textColor", "#1a1a1a"},
        {"headingColor", "#111111"},
        {"accentColor", "#3a6ea5"},
        {"blockColor", "#e8eef5"},
        {"backgroundColor", "#ffffff"},
        {"pageMarginMm", 14},
        {"pageMarginTopMm", 14},
        {"pageMarginSideMm", 14},
        {"letterSpacingEm", 0},
        {"lineHeight", 1.45},
        {"sectionGapMm", 3},
        {"avatarSizePx", DEFAULT_AVATAR_SIZE_PX},
        {"avatarDuotone", false},
        {"avatarHighlight", "#d9e6f4"},
        {"avatarShadow", "#3a6ea5"},
    };
}

double clampNonNegative(const Json& value, double fallback) {
    if (!value.is_number()) {
        return fallback;
    }
    const double number = value.get<double>();
    // A non-finite value takes the fallback instead of being clamped: -5 gives 0, 3.5 gives 3.5,
    // and infinity gives `fallback`.
    return std::isfinite(number) ? std::max(0.0, number) : fallback;
}

Theme normalizeTheme(const Json& partial) {
    Theme theme = defaultTheme();
    // Copied before the overlay, so the avatar colours can be restored from untouched defaults
    // after the members of `partial` replace them.
    const Theme defaults = theme;
    if (partial.is_object()) {
        for (const auto& [key, member] : partial.items()) {
            theme[key] = member;
        }
    }
    for (const std::string_view key : kSizeMembers) {
        // Each size is forced: -3 becomes 0, "12" or true becomes 0 because only JSON numbers
        // count, and 13.0 is stored as 13.
        theme[std::string(key)] = numberValue(clampNonNegative(theme[std::string(key)]));
    }
    theme["avatarSizePx"] =
        numberValue(clampNonNegative(theme["avatarSizePx"], DEFAULT_AVATAR_SIZE_PX));
    // Made a plain boolean by isTruthy, so a non-boolean value saved in a preset does not stay in
    // this member.
    theme["avatarDuotone"] = isTruthy(theme["avatarDuotone"]);
    for (const std::string_view key : kAvatarColourMembers) {
        Json& colour = theme[std::string(key)];
        if (!isTruthy(colour)) {
            colour = defaults.at(std::string(key));
        }
    }
    return theme;
}

}  // namespace kestrova
