#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

// Every call into poppler goes through a module of the program's own, libkestrova_poppler.so,
// opened when a PDF is first read or written: linked, poppler and the libraries it needs
// would be loaded and relocated at every start of the program (2 MB, ~10 ms) for features
// used later if at all. The module is installed beside the program (lib/kestrova/).
namespace kestrova {

/// How far a PDF is read: a hostile or huge file stops at the first bound it reaches.
struct PdfBudget {
    /// Pages read, from the first.
    int maxPages = 200;
    /// Characters taken from the pages' text; past it the page in progress is left.
    std::size_t maxCharacters = 200'000;
    /// Time spent reading, checked every few drawing operations.
    std::chrono::milliseconds maxTime = std::chrono::seconds(20);
    /// Once set, reading stops within a few drawing operations.
    const std::atomic<bool>* stop = nullptr;
};

/// The text of a PDF's pages in content order, each as the page gave it, as far as the
/// budget allowed.
struct PdfPageTexts {
    std::vector<std::string> pages;
    /// The budget's stop flag ended the reading.
    bool stopped = false;
};

/// The failure of reading back a written PDF that does not open.
inline constexpr const char* PDF_UNREADABLE = "导出的 PDF 无法读回";

/// What was read back from a written PDF.
struct ExtractedPdf {
    std::vector<std::string> pageTexts;        ///< Each page's text in content order.
    std::vector<std::string> unembeddedFonts;  ///< Names of fonts the file does not carry.
};

/// What the module does with poppler.
struct PdfLibrary {
    /// The text of each page of a PDF given as bytes, within `budget`. Refuses a damaged or
    /// non-PDF file and one that needs a password to open.
    Result<PdfPageTexts> (*readPageTexts)(std::string_view bytes, const PdfBudget& budget);
    /// Reads back a PDF as a reader does: each page's text in content order and the fonts it
    /// uses without carrying them. Refuses a file that does not open as a PDF.
    Result<ExtractedPdf> (*readBack)(std::string_view bytes);
    /// Writes the PDF given as bytes to `path` with the title, author (unless empty) and
    /// creator given, and the catalog's language (a tag such as "en"), as an incremental
    /// update; false when it does not open or the file cannot be written.
    bool (*saveWithInfo)(std::string_view bytes, const std::filesystem::path& path,
                         const std::string& title, const std::string& author,
                         const std::string& creator, const std::string& language);
};

/// The module's only entry point: its table.
extern "C" const PdfLibrary* kestrova_pdf_library();

/// The file name the module goes by.
inline constexpr const char* PDF_MODULE_NAME = "libkestrova_poppler.so";

/// Opens the module `fileName` (a path, or a name the program's run path finds) and reads
/// its table; fails with the user's text when it is missing or is not the module.
Result<const PdfLibrary*> openPdfLibrary(const char* fileName);

/// The module, opened once, on first use, by whichever thread gets here first: the one
/// installed beside the program, else the one its run path finds (the build tree's
/// programs).
const Result<const PdfLibrary*>& pdfLibrary();

}  // namespace kestrova
