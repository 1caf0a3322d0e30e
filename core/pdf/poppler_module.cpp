// libkestrova_poppler.so: every call the program makes into poppler (pdf/pdf_library.hpp).
#include <climits>
#include <memory>
#include <mutex>

// poppler's own classes: they let a page's reading be cut short between drawing
// operations, which the poppler-cpp wrapper cannot do.
#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <UTF.h>
#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "pdf/pdf_library.hpp"

namespace kestrova {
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

// poppler's global tables (Unicode maps, encodings, `globalParams`) belong to poppler-cpp,
// which builds them when its first document opens and frees them when its last one closes.
// A blank document held open through poppler-cpp keeps them for the life of the process,
// also for the reading below that goes past poppler-cpp.
void preparePoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
        static const std::unique_ptr<poppler::document> keepTablesLoaded(
            poppler::document::load_from_raw_data(kBlankPdf.data(),
                                                  static_cast<int>(kBlankPdf.size())));
    });
}

// ---- The text of a PDF to import, within a budget. ----

void appendToText(void* text, const char* bytes, int length) {
    static_cast<std::string*>(text)->append(bytes, static_cast<std::size_t>(length));
}

// Where one reading stands against its budget.
struct Reading {
    const PdfBudget& budget;
    std::chrono::steady_clock::time_point deadline;
    std::size_t characters = 0;

    bool stopped() const { return budget.stop != nullptr && budget.stop->load(); }
    bool exhausted() const {
        return characters >= budget.maxCharacters || std::chrono::steady_clock::now() >= deadline;
    }
};

// Asked by poppler every few drawing operations: true ends the page at once.
bool readingMustEnd(void* reading) {
    const auto* state = static_cast<const Reading*>(reading);
    return state->stopped() || state->exhausted();
}

// The text device of one page in content order, taking characters only while the budget
// lasts, so that a page whose content unpacks without end never holds more than that.
class BudgetedTextDevice final : public TextOutputDev {
public:
    BudgetedTextDevice(std::string& pageText, Reading& reading)
        : TextOutputDev(appendToText, &pageText, false, 0, true, false), m_reading(reading) {}

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode* u, int uLen) override {
        if (m_reading.characters >= m_reading.budget.maxCharacters) {
            return;
        }
        m_reading.characters += static_cast<std::size_t>(uLen > 0 ? uLen : 1);
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
    }

private:
    Reading& m_reading;
};

Result<PdfPageTexts> readPageTexts(std::string_view bytes, const PdfBudget& budget) {
    preparePoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return Result<PdfPageTexts>::failure(kDamaged);
    }
    // The stream reads the caller's bytes in place, without a copy; the document owns it.
    PDFDoc document(
        new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
    if (!document.isOk()) {
        return Result<PdfPageTexts>::failure(document.getErrorCode() == errEncrypted ? kLocked
                                                                                     : kDamaged);
    }
    Reading reading{budget, std::chrono::steady_clock::now() + budget.maxTime};
    PdfPageTexts texts;
    const int pageCount = std::min(document.getNumPages(), budget.maxPages);
    for (int index = 0; index < pageCount && !reading.exhausted(); ++index) {
        std::string& pageText = texts.pages.emplace_back();
        {
            BudgetedTextDevice device(pageText, reading);
            // As poppler-cpp reads a page's text: 72 dpi, no rotation, the crop box.
            document.displayPage(&device, index + 1, 72, 72, 0, false, true, false, readingMustEnd,
                                 &reading);
        }
        if (reading.stopped()) {
            texts.stopped = true;
            break;
        }
    }
    return Result<PdfPageTexts>::success(std::move(texts));
}

// ---- An exported PDF: its document information, and reading it back. ----

std::unique_ptr<poppler::document> openPdf(std::string_view bytes) {
    preparePoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document || document->is_locked()) {
        return nullptr;
    }
    return document;
}

std::string utf8Of(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

Result<ExtractedPdf> readBack(std::string_view bytes) {
    const std::unique_ptr<poppler::document> document = openPdf(bytes);
    if (!document) {
        return Result<ExtractedPdf>::failure(PDF_UNREADABLE);
    }
    ExtractedPdf pdf;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // Content order, as an applicant-tracking system reads the file.
        pdf.pageTexts.push_back(
            page ? utf8Of(page->text(poppler::rectf(), poppler::page::raw_order_layout)) : "");
    }
    for (const poppler::font_info& font : document->fonts()) {
        // Type 3 glyphs are drawings inside the file: nothing to embed.
        if (!font.is_embedded() && font.type() != poppler::font_info::type3) {
            pdf.unembeddedFonts.push_back(font.name());
        }
    }
    return Result<ExtractedPdf>::success(std::move(pdf));
}

// poppler-cpp sets the information dictionary but not the catalog's /Lang, so both go through
// poppler's own classes; the strings are written as poppler-cpp writes them, UTF-16 with a BOM.
bool saveWithInfo(std::string_view bytes, const std::filesystem::path& path,
                  const std::string& title, const std::string& author, const std::string& creator,
                  const std::string& language) {
    preparePoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    PDFDoc document(
        new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
    if (!document.isOk()) {
        return false;
    }
    document.setDocInfoTitle(utf8ToUtf16WithBom(title).release());
    if (!author.empty()) {
        document.setDocInfoAuthor(utf8ToUtf16WithBom(author).release());
    }
    document.setDocInfoCreator(utf8ToUtf16WithBom(creator).release());
    XRef* xref = document.getXRef();
    Object catalog = xref->getCatalog();
    if (!catalog.isDict()) {
        return false;
    }
    catalog.dictSet("Lang", Object(new GooString(language)));
    xref->setModifiedObject(&catalog, {xref->getRootNum(), xref->getRootGen()});
    return document.saveAs(GooString(path.string()), writeForceIncremental) == errNone;
}

constexpr PdfLibrary kLibrary{readPageTexts, readBack, saveWithInfo};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PdfLibrary* kestrova_pdf_library() {
    return &kLibrary;
}

}  // namespace kestrova
