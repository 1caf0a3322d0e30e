// Reads an exported PDF back as the program's export check does and prints its figures as
// one JSON line: words the preview showed, words lost, words out of order, odd glyphs,
// pages, fonts not embedded.
//
//   bench_fidelity_check FILE.pdf PAGES.json     (PAGES.json: {"pages": ["…", …]})

#include <cstdio>
#include <string>

#include "resume/export_check.hpp"
#include "resume/pdf_export.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

int main(int argc, char** argv) {
    using namespace kestrova;
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_fidelity_check FILE.pdf PAGES.json\n");
        return 2;
    }
    const Result<std::string> pdf = readFileBytes(argv[1]);
    const Result<std::string> report = readFileBytes(argv[2]);
    if (!pdf.ok() || !report.ok()) {
        std::fprintf(stderr, "cannot read the files\n");
        return 1;
    }
    const Result<ExtractedPdf> extracted = extractPdfForCheck(pdf.value());
    if (!extracted.ok()) {
        std::fprintf(stderr, "%s\n", extracted.error().c_str());
        return 1;
    }
    const std::vector<std::string> pages = previewPagesFromJson(parseJson(report.value()).value());
    const ExportCheck check = checkExtractedPdf(pages, extracted.value());
    std::size_t oddGlyphs = 0;
    for (std::size_t index = 0; index < pages.size() && index < extracted.value().pageTexts.size();
         ++index) {
        oddGlyphs += comparePageText(pages[index], extracted.value().pageTexts[index]).oddGlyphs;
    }
    const Json figures = {{"words", check.words},
                          {"lostWords", check.lostWords},
                          {"outOfOrder", check.outOfOrder},
                          {"oddGlyphs", oddGlyphs},
                          {"pdfPages", extracted.value().pageTexts.size()},
                          {"unembeddedFonts", extracted.value().unembeddedFonts},
                          {"summary", exportCheckSummary(check)}};
    std::printf("%s\n", figures.dump().c_str());
    return 0;
}
