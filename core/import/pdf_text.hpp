#pragma once

#include <string>
#include <string_view>

#include "pdf/pdf_library.hpp"
#include "util/result.hpp"

namespace kestrova::import_text {

/// The text of a PDF given as bytes, one line per page in content order, pages joined by
/// line breaks; not yet folded or trimmed. Reading ends quietly at the page, character or
/// time bound, with the text read so far; the budget's stop flag ends it with
/// EXTRACTION_STOPPED (extract.hpp). Refuses a damaged or non-PDF file and one that needs a
/// password to open.
Result<std::string> readPdfText(std::string_view bytes, const PdfBudget& budget = {});

}  // namespace kestrova::import_text
