#include "import/pdf_text.hpp"

#include <climits>
#include <memory>
#include <mutex>
#include <string_view>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "import/text_rules.hpp"

namespace kestrova::import_text {
namespace {

constexpr const char* kDamaged = "the file is damaged or is not a PDF document";
constexpr const char* kLocked = "the PDF document is protected by a password";

// A one-page PDF without text.
constexpr std::string_view kBlankPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 1 1]>>endobj\n"
    "xref\n0 4\n0000000000 65535 f \n0000000009 00000 n \n0000000052 00000 n \n"
    "0000000101 00000 n \ntrailer<</Size 4/Root 1 0 R>>\nstartxref\n160\n%%EOF\n";

// Poppler reports every oddity of a file on stderr unless given a handler; damaged files
// are expected here and their details are not the user's concern.
void ignorePopplerMessage(const std::string& /*message*/, void* /*closure*/) {}

void preparePoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
        // poppler-cpp builds its global tables (Unicode maps, encodings) when a first
        // document opens and frees them when the last one closes, ~2 ms per file. A blank
        // document held open keeps them for the life of the process.
        static const std::unique_ptr<poppler::document> keepTablesLoaded(
            poppler::document::load_from_raw_data(kBlankPdf.data(),
                                                  static_cast<int>(kBlankPdf.size())));
    });
}

std::string toUtf8(const poppler::ustring& text) {
    const poppler::byte_array utf8 = text.to_utf8();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

Result<std::string> readPdfText(std::string_view bytes) {
    preparePoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return Result<std::string>::failure(kDamaged);
    }
    // Raw data: poppler reads the caller's bytes in place, without a copy.
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) {
        return Result<std::string>::failure(kDamaged);
    }
    if (document->is_locked()) {
        return Result<std::string>::failure(kLocked);
    }
    std::string text;
    const int pageCount = document->pages();
    for (int index = 0; index < pageCount; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // Raw order follows the content stream, as the page's text items come; the other
        // layouts reorder columns and lines.
        const std::string pageText =
            page ? toUtf8(page->text(poppler::rectf(), poppler::page::raw_order_layout))
                 : std::string();
        appendPageLine(text, pageText, index == 0);
    }
    return Result<std::string>::success(std::move(text));
}

}  // namespace kestrova::import_text
