// Extraction over the shared corpus of real documents, each file checked against the
// outcome its manifest gives: the text of pdf.js (PDF) or mammoth (.docx) for a readable
// file, a failure for a damaged, encrypted or mislabelled one.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/extract.hpp"
#include "support/case_name.hpp"
#include "util/file.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = KESTROVA_CORPUS_DIR;

enum class Outcome { MatchesReference, Fails, CorpusMissing };

struct CorpusCase {
    std::string name;  // the file name as a test name
    std::string file;
    std::string category;
    std::string reference;  // the reference text's file name, for MatchesReference
    Outcome outcome;
};

void PrintTo(const CorpusCase& c, std::ostream* out) {
    *out << c.file;
}

std::string testName(std::string_view file) {
    std::string name;
    for (const char c : file) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

CorpusCase caseOf(const Json& entry) {
    CorpusCase c{testName(entry.at("file").get<std::string>()), entry.at("file"),
                 entry.at("category"), "", Outcome::Fails};
    for (const Json& reference : entry.at("reference_files")) {
        const std::string name = reference.get<std::string>();
        if (name.ends_with(".error.txt")) {
            return c;  // an extractor failed on it: ours must fail too
        }
        if (name.ends_with(".pdfjs.txt") || name.ends_with(".mammoth.txt")) {
            c.reference = name;
            c.outcome = Outcome::MatchesReference;
        }
    }
    return c;
}

std::vector<CorpusCase> corpusCases() {
    const Result<std::string> manifest = readFileBytes(kCorpus / "manifest.json");
    if (!manifest.ok()) {
        return {CorpusCase{"CorpusMissing", "", "", "", Outcome::CorpusMissing}};
    }
    const Json entries = parseJson(manifest.value()).value();
    std::vector<CorpusCase> cases;
    for (const Json& entry : entries) {
        cases.push_back(caseOf(entry));
    }
    return cases;
}

std::string withoutWhiteSpace(std::string_view text) {
    std::string kept;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (!isUnicodeSpace(step.codePoint)) {
            kept.append(text.substr(offset, step.length));
        }
        offset += step.length;
    }
    return kept;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// TeX builds an accented letter from an accent glyph and the letter. pdf.js gives the
// accent as its own spacing character before the letter ("M¨ uhlich"); poppler combines
// them and gives the letter followed by the combining accent ("Mu\u0308hlich"). With white
// space removed and the accents written the way poppler writes them, both say the same.
std::string texAccentsCombined(std::string text) {
    const std::pair<std::string_view, std::string_view> accents[] = {
        {"\u00A8", "\u0308"}, {"\u00B4", "\u0301"}, {"\u02C6", "\u0302"}, {"\u02DC", "\u0303"},
        {"\u00AF", "\u0304"}, {"\u02D8", "\u0306"}, {"\u02D9", "\u0307"}, {"\u02DA", "\u030A"},
        {"\u02DD", "\u030B"}, {"\u02C7", "\u030C"}, {"\u00B8", "\u0327"}, {"\u02DB", "\u0328"},
    };
    for (const auto& [spacing, combining] : accents) {
        for (std::size_t at = text.find(spacing);
             at != std::string::npos && at + spacing.size() < text.size();
             at = text.find(spacing, at + 1)) {
            const std::size_t letter = at + spacing.size();
            const std::size_t letterLength = decodeUtf8(text, letter).length;
            text.replace(at, spacing.size() + letterLength,
                         text.substr(letter, letterLength) + std::string(combining));
        }
    }
    return text;
}

// Differences between ours and the reference that remain after the rules above, each with
// its reason. Applied to our text before comparing.
struct KnownDifference {
    std::string_view file;
    std::string_view ours;
    std::string_view reference;
};
const KnownDifference kKnownDifferences[] = {
    // The big parentheses around the limit formula come from TeX's cmex10 font, which has
    // no Unicode map: pdf.js knows them by their glyph names, poppler passes on the font's
    // own codes 0x12 and 0x13.
    {"resume-moderncv-casual.pdf", "\x12", "("},
    {"resume-moderncv-casual.pdf", "\x13", ")"},
};
// Ligatures need no entry: pdf.js writes them as letters, and so does the extraction.

std::string comparable(std::string_view text) {
    return texAccentsCombined(withoutWhiteSpace(text));
}

::testing::AssertionResult sameText(const std::string& ours, const std::string& reference) {
    if (ours == reference) {
        return ::testing::AssertionSuccess();
    }
    const auto at =
        std::mismatch(ours.begin(), ours.end(), reference.begin(), reference.end()).first;
    const std::size_t offset = static_cast<std::size_t>(at - ours.begin());
    const std::size_t from = offset < 40 ? 0 : offset - 40;
    return ::testing::AssertionFailure()
           << "white space aside, the texts differ from byte " << offset << " (of " << ours.size()
           << " and " << reference.size() << ")\n  ours:      …" << ours.substr(from, 80)
           << "…\n  reference: …" << reference.substr(from, 80) << "…";
}

std::string expectedFailure(const CorpusCase& c, ImportKind kind) {
    if (kind == ImportKind::Docx) {
        return "the file is damaged or is not a Word (.docx) document";
    }
    return c.category == "encrypted" ? "the PDF document is protected by a password"
                                     : "the file is damaged or is not a PDF document";
}

class ExtractCorpusTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(ExtractCorpusTest, GivesTheOutcomeOfTheManifest) {
    const CorpusCase& c = GetParam();
    if (c.outcome == Outcome::CorpusMissing) {
        FAIL() << "the shared corpus is missing: no manifest.json in " << kCorpus
               << " (it belongs beside the repository, in ../shared/corpus)";
    }
    const std::optional<ImportKind> kind = importKindOf(c.file);
    ASSERT_TRUE(kind.has_value()) << c.file;
    const Result<std::string> text =
        extractDocumentText(readFileBytes(kCorpus / c.file).value(), *kind);

    if (c.outcome == Outcome::Fails) {
        ASSERT_FALSE(text.ok()) << "extracted " << text.value().size() << " bytes";
        EXPECT_EQ(text.error(), expectedFailure(c, *kind));
        return;
    }
    ASSERT_TRUE(text.ok()) << text.error();
    const std::string reference = readFileBytes(kCorpus / "reference" / c.reference).value();
    if (c.category == "image-only" || isBlank(reference)) {
        EXPECT_EQ(text.value(), "");
        return;
    }
    std::string ours = text.value();
    for (const KnownDifference& known : kKnownDifferences) {
        if (known.file == c.file) {
            replaceAll(ours, known.ours, known.reference);
        }
    }
    EXPECT_TRUE(sameText(comparable(ours), comparable(reference)));
    EXPECT_EQ(text.value(), trim(text.value()));
    if (*kind == ImportKind::Pdf) {
        // One line per page with text, as in the reference.
        EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'),
                  std::count(reference.begin(), reference.end(), '\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(SharedCorpus, ExtractCorpusTest, ::testing::ValuesIn(corpusCases()),
                         test::caseName);

}  // namespace
}  // namespace kestrova
