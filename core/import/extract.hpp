#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova {

/// The kinds of file an import accepts.
enum class ImportKind { Resumex, Docx, Pdf, JsonResume };

/// The kind's name as the interface and the picked-file record write it: "resumex",
/// "docx", "pdf" or "json".
std::string_view importKindName(ImportKind kind);

/// The import kind of a file, from its name alone (the content is not inspected): the
/// name, lower-cased, ending in ".resumex", ".docx", ".pdf" or ".json" (a JSON Resume),
/// tested in that order.
/// Any other name (.doc, .txt, no extension) gives nothing.
std::optional<ImportKind> importKindOf(std::string_view fileName);

/// Bounds that keep a hostile or huge file from exhausting memory or time. The text sent to
/// the model is cut far below them.
struct ExtractLimits {
    /// Largest file accepted, in bytes (a scanned resume with its images fits well).
    std::size_t maxFileBytes = 64 * 1024 * 1024;
    /// Largest total of unpacked bytes read from a .docx archive (its XML parts, not its
    /// images), checked against the sizes the archive declares and against the bytes
    /// actually unpacked. The text of a long book takes a fraction of it; the parsed XML
    /// takes at most some 16 times its size (64 bytes a node for the smallest elements).
    std::size_t maxUnpackedBytes = 16 * 1024 * 1024;
    /// PDF pages read, from the first.
    int maxPdfPages = 200;
    /// Characters (UTF-16 units) of text kept; a PDF's reading stops once its pages gave
    /// this many.
    std::size_t maxCharacters = 200'000;
    /// Time a PDF's reading may take.
    std::chrono::milliseconds maxPdfTime = std::chrono::seconds(20);
};

/// The failure of an extraction stopped through its stop flag.
inline constexpr const char* EXTRACTION_STOPPED = "the extraction was stopped";

/// The plain text of a Word (.docx) or PDF document given as bytes; any kind but Docx is
/// read as PDF.
///
/// PDF: the text of each page in content order on one line, pages joined by line breaks;
/// runs of white space that end in a line break fold into one line break, so empty pages
/// vanish. An image-only PDF gives the empty text.
/// .docx: the text of the main document's runs in order (inside hyperlinks, fields, content
/// controls, text boxes and table cells), each paragraph followed by a blank line, tabs
/// kept, deleted text left out.
/// Both: ligature characters become their letters, invalid UTF-8 becomes U+FFFD, and
/// white space is trimmed at both ends.
///
/// Within `limits`: a PDF is read up to the page, character or time bound and gives the text
/// read so far; the text of either kind is cut to limits.maxCharacters.
///
/// Refuses a file above the size limit, a damaged or mislabelled file, a PDF that needs a
/// password to open, and a .docx whose parts unpack beyond the limit; the error says which.
/// `stop`, once set, ends the extraction within a few drawing operations or unpacked chunks
/// with EXTRACTION_STOPPED.
Result<std::string> extractDocumentText(std::string_view bytes, ImportKind kind,
                                        const ExtractLimits& limits = {},
                                        const std::atomic<bool>* stop = nullptr);

}  // namespace kestrova
