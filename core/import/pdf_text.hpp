#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::import_text {

/// How far a PDF is read: a hostile or huge file stops at the first bound it reaches.
struct PdfBudget {
    /// Pages read, from the first.
    int maxPages = 200;
    /// Characters taken from the pages' text; past it the page in progress is left.
    std::size_t maxCharacters = 200'000;
    /// Time spent reading, checked every few drawing operations.
    std::chrono::milliseconds maxTime = std::chrono::seconds(20);
    /// Once set, reading stops at once and fails with EXTRACTION_STOPPED (extract.hpp).
    const std::atomic<bool>* stop = nullptr;
};

/// The text of a PDF given as bytes, one line per page in content order, pages joined by
/// line breaks; not yet folded or trimmed. Reading ends quietly at the page, character or
/// time bound, with the text read so far. Refuses a damaged or non-PDF file and one that
/// needs a password to open.
Result<std::string> readPdfText(std::string_view bytes, const PdfBudget& budget = {});

}  // namespace kestrova::import_text
