// Each item kind drawn by the Word and Markdown blocks, over the golden cases the page's
// ItemView runs too (tests/data/item-drawing.json): the exports show what the preview shows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/resume_blocks.hpp"
#include "support/case_name.hpp"
#include "support/shared_data.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// Runs as the golden file writes them: adjacent runs of one look joined; a single plain part
// as its text. A head's title is bold as a whole, so its runs are not marked bold.
Json partsOf(const std::vector<TextRun>& runs, bool boldByRole = false) {
    std::vector<TextRun> joined;
    for (const TextRun& run : runs) {
        if (!joined.empty() && joined.back().bold == run.bold && joined.back().link == run.link) {
            joined.back().text += run.text;
        } else {
            joined.push_back(run);
        }
    }
    Json parts = Json::array();
    for (const TextRun& run : joined) {
        if (!run.link.empty()) {
            parts.push_back({{"link", run.text}, {"to", run.link}});
        } else if (run.bold && !boldByRole) {
            parts.push_back({{"bold", run.text}});
        } else {
            parts.push_back(run.text);
        }
    }
    if (parts.empty()) {
        return "";
    }
    return parts.size() == 1 && parts[0].is_string() ? parts[0] : parts;
}

Json drawnLines(const std::vector<ResumeBlock>& blocks) {
    Json lines = Json::array();
    for (const ResumeBlock& block : blocks) {
        switch (block.kind) {
            case BlockKind::EntryHead:
                lines.push_back(
                    {{"head", partsOf(block.runs, true)}, {"right", partsOf(block.aside)}});
                break;
            case BlockKind::Sub:
                lines.push_back({{"sub", partsOf(block.runs)}});
                break;
            case BlockKind::Paragraph:
                lines.push_back({{"text", partsOf(block.runs)}});
                break;
            case BlockKind::Bullet:
                lines.push_back({{"bullet", partsOf(block.runs)}});
                break;
            default:
                lines.push_back({{"unexpected", runsText(block.runs)}});
        }
    }
    return lines;
}

class ItemDrawing : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(ItemDrawing, DrawsTheGoldenLines) {
    const Json& data = GetParam().data;
    // A case without "language" is drawn as a document without one: in Chinese.
    const DocumentLanguage language = languageOf(data.value("language", Json()));
    const Json drawn =
        drawnLines(itemBlocks(data.at("kind").get<std::string>(), data.at("item"), language));
    EXPECT_EQ(drawn, data.at("drawn")) << serializeJson(drawn, 2);
}

INSTANTIATE_TEST_SUITE_P(Golden, ItemDrawing,
                         ::testing::ValuesIn(test::sharedCases("item-drawing.json", "cases")),
                         test::caseName);

}  // namespace
}  // namespace kestrova
