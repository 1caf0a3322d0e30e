#pragma once

#include <array>
#include <string_view>

#include "util/json.hpp"

// The theme of a resume (fonts, sizes, colours, margins, avatar) with its defaults, and the
// font catalogue the theme editor offers. A theme is a Json object; members the program
// does not know travel with it and have no effect.
namespace kestrova {

/// A resume theme: a JSON object of the members of defaultTheme(), and any others.
using Theme = Json;

/// A font the theme editor offers: the label shown in the selector, the CSS font-family
/// list stored in `fontFamily`, and whether the program carries the face itself (the others
/// are drawn when the system has them, else by their stand-in face).
struct FontOption {
    std::string_view label;
    std::string_view value;
    bool shipped;
};

/// The fonts the theme editor offers, in the selector's order; the first is the default
/// theme's font.
inline constexpr std::array<FontOption, 4> fontOptions = {{
    {"文鼎 UMing", R"("AR PL UMing CN", "AR PL UMing", UMing, serif)", true},
    {"水木黑体", R"("Mizuki Gothic", "水木黑体", sans-serif)", false},
    {"霞鹜晰黑", R"("LXGW XiHei CL", "霞鹜晰黑", sans-serif)", false},
    {"粗柳仿新24X", R"("C24X CN", "粗柳仿新24X", serif)", false},
}};

/// A face that ships with the application and stands in for a font the system lacks, for
/// the generic family (`serif`, `sans-serif`) that font's list ends in: the family name the
/// interface registers it under, and the name the theme editor gives it.
struct StandInFace {
    std::string_view generic;
    std::string_view family;
    std::string_view label;
};

/// The stand-in faces, one per generic family the fonts of fontOptions end in.
inline constexpr std::array<StandInFace, 2> standInFaces = {{
    {"sans-serif", "WenQuanYi Micro Hei", "文泉驿微米黑"},
    {"serif", "Kestrova UMing", "文鼎 UMing"},
}};

/// The avatar width wherever a theme lacks a usable one, in CSS pixels.
inline constexpr int DEFAULT_AVATAR_SIZE_PX = 72;

/// A new copy of the default theme: every member a theme has, with its default value, in
/// the order the theme editor shows them.
Theme defaultTheme();

/// `value` when it is a finite JSON number, raised to 0 when below; `fallback` for
/// anything else (numeric texts, booleans, null, a missing member read as null).
double clampNonNegative(const Json& value, double fallback = 0);

/// A complete, safe theme from a partial one (a saved preset, say): the default theme
/// overlaid with every member of `partial`, then the sizes, spacings and margins forced
/// non-negative (0 when unusable), the avatar size likewise (72 when unusable), the duotone
/// flag made a boolean, and an empty avatar colour replaced by its default. Other colours
/// and the font pass through unchecked. A `partial` that is no object counts as empty.
Theme normalizeTheme(const Json& partial);

}  // namespace kestrova
