#include "formats/markdown.hpp"

#include "formats/resume_blocks.hpp"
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

std::string runsMarkdown(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) {
        const std::string text = escaped(run.text);
        std::string piece = run.link.empty() ? text : "[" + text + "](<" + run.link + ">)";
        if (run.bold && !isBlank(run.text)) {
            piece = "**" + piece + "**";
        }
        out += piece;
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
