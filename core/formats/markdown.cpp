#include "formats/markdown.hpp"

#include <algorithm>

#include "formats/resume_blocks.hpp"
#include "resume/cover_letter.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

std::string escaped(std::string_view text) {
    static constexpr std::string_view kMarkup = "\\*_`[]<>";
    std::string out;
    for (const char c : text) {
        if (kMarkup.find(c) != std::string_view::npos) {
            out += '\\';
        }
        // A line break inside a field would end the Markdown block: it becomes a space.
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    return out;
}

// Punctuation as CommonMark's emphasis rules see it: ASCII punctuation, general punctuation,
// CJK symbols and punctuation, and the full-width forms' punctuation ("：", "，", "（").
bool isPunctuation(char32_t c) {
    if (c < 0x80) {
        return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
               (c >= 0x7B && c <= 0x7E);
    }
    return (c >= 0x2010 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// Where the trailing punctuation and white space of `text` begin.
std::size_t trailingPunctuationStart(std::string_view text) {
    std::size_t end = text.size();
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (!isPunctuation(step.codePoint) && !isUnicodeSpace(step.codePoint)) {
            end = text.size();
        } else if (end == text.size()) {
            end = offset;
        }
        offset += step.length;
    }
    return end;
}

// "**熟练：**Java" does not close its bold in CommonMark (a closing "**" after punctuation must be
// followed by space or punctuation), nor does "**Backend: **Go" (white space before it): the
// trailing punctuation and space go after the bold instead, "**熟练**：Java", "**Backend**: Go".
std::string boldMarkdown(const TextRun& run) {
    const std::size_t cut = run.link.empty() ? trailingPunctuationStart(run.text) : run.text.size();
    const std::string body = run.text.substr(0, cut);
    const std::string text = escaped(body);
    const std::string piece = run.link.empty() ? text : "[" + text + "](<" + run.link + ">)";
    return (isBlank(body) ? piece : "**" + piece + "**") + escaped(run.text.substr(cut));
}

std::string runsMarkdown(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) {
        if (run.bold && !isBlank(run.text)) {
            out += boldMarkdown(run);
            continue;
        }
        const std::string text = escaped(run.text);
        out += run.link.empty() ? text : "[" + text + "](<" + run.link + ">)";
    }
    return out;
}

// A run as plain text: a link whose label is not its address keeps the address in brackets.
std::string runsPlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) {
        std::string text = run.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        out += text;
        if (!run.link.empty() && run.link != run.text && "https://" + run.text != run.link) {
            out += "（" + run.link + "）";
        }
    }
    return out;
}

// A block's text after a line that could read as a heading or list marker is escaped.
std::string lineOf(const ResumeBlock& block) {
    std::string line = runsMarkdown(block.runs);
    if (block.kind == BlockKind::EntryHead && !isBlank(runsText(block.aside))) {
        line += (line.empty() ? "" : " · ") + runsMarkdown(block.aside);
    }
    if (!line.empty() && (line[0] == '#' || line[0] == '-' || line[0] == '+')) {
        line.insert(0, "\\");
    }
    return line;
}

// At most one blank line in a row: a section title's and an entry's own blank lines meet.
std::string withoutExtraBlankLines(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n' && out.ends_with("\n\n")) {
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string resumeToPlainText(const ResumeDocument& document) {
    std::string text;
    for (const ResumeBlock& block : resumeBlocks(document)) {
        std::string line = runsPlainText(block.runs);
        if (block.kind == BlockKind::EntryHead && !isBlank(runsText(block.aside))) {
            line += (line.empty() ? "" : " · ") + runsPlainText(block.aside);
        }
        switch (block.kind) {
            case BlockKind::Name:
                text += line + "\n\n";
                break;
            case BlockKind::SectionTitle:
                text += "\n" + line + "\n\n";
                break;
            case BlockKind::EntryHead:
                text += "\n" + line + "\n";
                break;
            case BlockKind::Bullet:
                text += "• " + line + "\n";
                break;
            default:
                text += line + "\n";
                break;
        }
    }
    return trim(withoutExtraBlankLines(text)) + "\n";
}

std::string letterToPlainText(const ResumeDocument& document) {
    std::string text;
    for (const ResumeBlock& block : headerBlocks(resumeProfile(document))) {
        text += runsPlainText(block.runs) + (block.kind == BlockKind::Name ? "\n\n" : "\n");
    }
    text += "\n" + coverLetterToPlainText(coverLetterOf(document));
    return trim(withoutExtraBlankLines(text)) + "\n";
}

std::string resumeToMarkdown(const ResumeDocument& document) {
    std::string markdown;
    for (const ResumeBlock& block : resumeBlocks(document)) {
        const std::string line = lineOf(block);
        switch (block.kind) {
            case BlockKind::Name:
                markdown += "# " + line + "\n\n";
                break;
            case BlockKind::SectionTitle:
                markdown += "\n## " + line + "\n\n";
                break;
            case BlockKind::EntryHead:
                markdown += "\n" + line + "  \n";
                break;
            case BlockKind::Bullet:
                markdown += "- " + line + "\n";
                break;
            default:
                // Two trailing spaces: a hard line break that keeps lines of one entry
                // together.
                markdown += line + "  \n";
                break;
        }
    }
    return trim(withoutExtraBlankLines(markdown)) + "\n";
}

}  // namespace kestrova
