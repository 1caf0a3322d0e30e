/*
 * Picks an import kind from a file name's ending and extracts a document's plain text.
 * extractDocumentText refuses an oversized file first. It then sends a .docx to readDocxText and
 * any other kind to readPdfText, with a budget built from the limits. Both texts pass through
 * cleaned (valid UTF-8, ligatures as letters), are trimmed and are cut to limits.maxCharacters
 * UTF-16 units. Only the PDF text has its line ends folded, so a .docx keeps the blank line after
 * each paragraph.
 */
#include "import/extract.hpp"

#include <algorithm>
#include <cctype>

#include "import/docx_text.hpp"
#include "import/pdf_text.hpp"
#include "import/text_rules.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr const char* kFileTooLarge = "the file is too large to import";

struct KindEnding {
    std::string_view ending;
    ImportKind kind;
};
// Tested in this order, and the first match wins. No ending here is a suffix of another, so the
// order never changes the result: "CV.DOCX" lowers to "cv.docx" and matches only ".docx".
constexpr KindEnding kKindEndings[] = {
    {".resumex", ImportKind::Resumex},
    {".docx", ImportKind::Docx},
    {".pdf", ImportKind::Pdf},
    {".json", ImportKind::JsonResume},
};

// ASCII lower-casing is enough: no other character lower-cases to a letter of these
// endings.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// What both kinds share once read: valid UTF-8, ligatures as letters.
std::string cleaned(std::string_view raw) {
    return import_text::expandLigatures(toValidUtf8(raw));
}

}  // namespace

std::string_view importKindName(ImportKind kind) {
    switch (kind) {
        case ImportKind::Resumex:
            return "resumex";
        case ImportKind::Docx:
            return "docx";
        case ImportKind::Pdf:
            return "pdf";
        case ImportKind::JsonResume:
            return "json";
    }
    // Reached only for a value outside the four enumerators, which is then named like a PDF.
    return "pdf";
}

std::optional<ImportKind> importKindOf(std::string_view fileName) {
    const std::string lower = asciiLower(fileName);
    for (const KindEnding& candidate : kKindEndings) {
        if (std::string_view(lower).ends_with(candidate.ending)) {
            return candidate.kind;
        }
    }
    return std::nullopt;
}

Result<std::string> extractDocumentText(std::string_view bytes, ImportKind kind,
                                        const ExtractLimits& limits,
                                        const std::atomic<bool>* stop) {
    // Checked before either reader runs. The refusal is a failed Result, not an exception.
    if (bytes.size() > limits.maxFileBytes) {
        return Result<std::string>::failure(kFileTooLarge);
    }
    if (kind == ImportKind::Docx) {
        const Result<std::string> raw =
            import_text::readDocxText(bytes, limits.maxUnpackedBytes, stop);
        if (!raw.ok()) {
            return raw;
        }
        // Paragraphs keep their blank line: only the ends are trimmed.
        return Result<std::string>::success(
            utf16Cut(trim(cleaned(raw.value())), limits.maxCharacters));
    }
    // The PDF reader already stops near maxCharacters, but the text is cut again below, because
    // cleaning can lengthen it: a ligature of one unit becomes two letters.
    const PdfBudget budget{limits.maxPdfPages, limits.maxCharacters, limits.maxPdfTime, stop};
    const Result<std::string> raw = import_text::readPdfText(bytes, budget);
    if (!raw.ok()) {
        return raw;
    }
    // Cleaning comes first, so folding and trimming work on valid UTF-8. The cut comes last, so
    // the count applies to the final text.
    return Result<std::string>::success(
        utf16Cut(trim(import_text::foldLineEnds(cleaned(raw.value()))), limits.maxCharacters));
}

}  // namespace kestrova
