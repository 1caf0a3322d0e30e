#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::import_text {

/// The text of a PDF given as bytes, one line per page in content order, pages joined by
/// line breaks; not yet folded or trimmed. Refuses a damaged or non-PDF file and one that
/// needs a password to open.
Result<std::string> readPdfText(std::string_view bytes);

}  // namespace kestrova::import_text
