/*
 * Turns PDF bytes into one line per page. It gets the shared PDF library, reads the page texts
 * within the budget and refuses the result when the read was stopped. Otherwise it joins the pages
 * with appendPageLine.
 */
#include "import/pdf_text.hpp"

#include "import/extract.hpp"
#include "import/text_rules.hpp"

namespace kestrova::import_text {

Result<std::string> readPdfText(std::string_view bytes, const PdfBudget& budget) {
    const Result<const PdfLibrary*>& library = pdfLibrary();
    if (!library.ok()) {
        return Result<std::string>::failure(library.error());
    }
    const Result<PdfPageTexts> read = library.value()->readPageTexts(bytes, budget);
    if (!read.ok()) {
        return Result<std::string>::failure(read.error());
    }
    // A stopped read returns no text at all, even when some pages were read before the stop.
    if (read.value().stopped) {
        return Result<std::string>::failure(EXTRACTION_STOPPED);
    }
    std::string text;
    bool first = true;
    for (const std::string& page : read.value().pages) {
        appendPageLine(text, page, first);
        first = false;
    }
    return Result<std::string>::success(std::move(text));
}

}  // namespace kestrova::import_text
