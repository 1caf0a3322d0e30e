#pragma once

#include <string>
#include <string_view>

namespace kestrova {

/// The file name, without its ending, that an export proposes for a candidate's or an
/// archive's name: trimmed, without the characters < > : " / \ | ? * and U+0000..U+001F,
/// each run of white space one ASCII space, cut to 80 UTF-16 code units; "简历" when
/// nothing is left. The same rule names the PDF export.
std::string exportFileStem(std::string_view name);

}  // namespace kestrova
