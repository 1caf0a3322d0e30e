#include "resume/export_check.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "resume/fact_guard.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Above this many cells the order of a page's differing middle is not worked out (a page
// of a resume has a few thousand characters; an identical file needs no cells at all).
constexpr std::size_t kMaxOrderCells = 16'000'000;

// Latin ligatures, presentation forms and the private-use planes: glyphs a reader cannot
// turn back into the letters the page shows.
bool isOddGlyph(char32_t c) {
    return (c >= 0xFB00 && c <= 0xFB4F) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

std::u32string charactersOf(std::string_view text) {
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        at += step.length;
        if (!isUnicodeSpace(step.codePoint)) {
            characters.push_back(step.codePoint);
        }
    }
    return characters;
}

// The word each character of `text` (white space left out) belongs to, counted from 0.
std::vector<std::size_t> wordIndices(std::string_view text, std::size_t& wordCount) {
    std::vector<std::size_t> indices;
    bool inRun = false;
    wordCount = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        at += step.length;
        if (isUnicodeSpace(step.codePoint)) {
            inRun = false;
            continue;
        }
        if (isCjkCharacter(step.codePoint)) {
            inRun = false;
            indices.push_back(wordCount++);
            continue;
        }
        if (!inRun) {
            ++wordCount;
            inRun = true;
        }
        indices.push_back(wordCount - 1);
    }
    return indices;
}

// Marks in `matched` the characters of `visible` that belong to a longest common
// subsequence with `extracted`. The common start and end are taken first, so a file that
// reads as the page does costs no table at all.
void markInOrder(const std::u32string& visible, const std::u32string& extracted,
                 std::vector<bool>& matched) {
    std::size_t start = 0;
    while (start < visible.size() && start < extracted.size() &&
           visible[start] == extracted[start]) {
        matched[start++] = true;
    }
    std::size_t visibleEnd = visible.size();
    std::size_t extractedEnd = extracted.size();
    while (visibleEnd > start && extractedEnd > start &&
           visible[visibleEnd - 1] == extracted[extractedEnd - 1]) {
        matched[--visibleEnd] = true;
        --extractedEnd;
    }
    const std::size_t rows = visibleEnd - start;
    const std::size_t columns = extractedEnd - start;
    if (rows == 0 || columns == 0) {
        return;
    }
    if (rows * columns > kMaxOrderCells) {
        // Too large to order: what is present counts as in order.
        std::map<char32_t, std::size_t> available;
        for (std::size_t j = start; j < extractedEnd; ++j) {
            ++available[extracted[j]];
        }
        for (std::size_t i = start; i < visibleEnd; ++i) {
            if (available[visible[i]] > 0) {
                --available[visible[i]];
                matched[i] = true;
            }
        }
        return;
    }
    // length(i, j): longest common subsequence of the middles from i and from j on.
    const std::size_t width = columns + 1;
    std::vector<std::uint16_t> length((rows + 1) * width, 0);
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = columns; j-- > 0;) {
            length[i * width + j] =
                visible[start + i] == extracted[start + j]
                    ? static_cast<std::uint16_t>(length[(i + 1) * width + j + 1] + 1)
                    : std::max(length[(i + 1) * width + j], length[i * width + j + 1]);
        }
    }
    for (std::size_t i = 0, j = 0; i < rows && j < columns;) {
        if (visible[start + i] == extracted[start + j]) {
            matched[start + i] = true;
            ++i;
            ++j;
        } else if (length[(i + 1) * width + j] >= length[i * width + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

std::string pageProblem(std::size_t page, std::size_t count, const char* what) {
    return "第 " + std::to_string(page) + " 页：" + std::to_string(count) + what;
}

}  // namespace

PageTextComparison comparePageText(std::string_view visible, std::string_view extracted) {
    PageTextComparison comparison;
    const std::u32string shown = charactersOf(visible);
    const std::u32string read = charactersOf(extracted);
    const std::vector<std::size_t> words = wordIndices(visible, comparison.words);

    std::vector<bool> inOrder(shown.size(), false);
    markInOrder(shown, read, inOrder);

    // Characters not in order are either somewhere else in the file or not in it at all.
    std::map<char32_t, std::size_t> spare;
    for (const char32_t c : read) {
        ++spare[c];
        comparison.oddGlyphs += isOddGlyph(c) ? 1 : 0;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (inOrder[i]) {
            --spare[shown[i]];
        }
    }
    std::set<std::size_t> lost;
    std::set<std::size_t> displaced;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (inOrder[i]) {
            continue;
        }
        if (spare[shown[i]] > 0) {
            --spare[shown[i]];
            displaced.insert(words[i]);
        } else {
            lost.insert(words[i]);
        }
    }
    comparison.lostWords = lost.size();
    comparison.outOfOrder = static_cast<std::size_t>(
        std::count_if(displaced.begin(), displaced.end(),
                      [&lost](std::size_t word) { return !lost.contains(word); }));
    return comparison;
}

ExportCheck checkExtractedPdf(const std::vector<std::string>& previewPages,
                              const ExtractedPdf& pdf) {
    ExportCheck check;
    if (previewPages.size() != pdf.pageTexts.size()) {
        check.problems.push_back("页数不符：预览 " + std::to_string(previewPages.size()) +
                                 " 页，PDF " + std::to_string(pdf.pageTexts.size()) + " 页");
    }
    for (std::size_t index = 0; index < previewPages.size(); ++index) {
        const std::string_view extracted =
            index < pdf.pageTexts.size() ? std::string_view(pdf.pageTexts[index]) : "";
        const PageTextComparison page = comparePageText(previewPages[index], extracted);
        check.words += page.words;
        check.lostWords += page.lostWords;
        check.outOfOrder += page.outOfOrder;
        if (page.lostWords > 0) {
            check.problems.push_back(pageProblem(index + 1, page.lostWords, " 个词无法提取"));
        }
        if (page.outOfOrder > 0) {
            check.problems.push_back(pageProblem(index + 1, page.outOfOrder, " 个词顺序错乱"));
        }
        if (page.oddGlyphs > 0) {
            check.problems.push_back(pageProblem(index + 1, page.oddGlyphs, " 个连字或私用区字形"));
        }
    }
    for (const std::string& font :
         std::set(pdf.unembeddedFonts.begin(), pdf.unembeddedFonts.end())) {
        check.problems.push_back("字体未嵌入：" + font);
    }
    return check;
}

std::string exportCheckSummary(const ExportCheck& check) {
    if (check.passed()) {
        return "导出检查通过";
    }
    std::string summary;
    for (const std::string& problem : check.problems) {
        summary += (summary.empty() ? "" : "；") + problem;
    }
    return summary;
}

std::vector<Diagnostic> exportPreCheck(const ResumeDocument& resume, const Json& archive) {
    std::vector<Diagnostic> findings = diagnoseResume(resume);
    if (!archive.is_object())
        return findings;
    for (const FactClaim& claim : findUnsupportedClaims(resume, archive)) {
        const std::string place = claim.sectionTitle.empty() ? "个人信息" : claim.sectionTitle;
        findings.push_back(
            {"warn", "待核实：「" + claim.text + "」在档案中找不到（" + place + "）"});
    }
    return findings;
}

}  // namespace kestrova
