/*
 * Checks the built-in SAMPLE_ARCHIVE_TEXT as raw text and as parsed JSON. The text pass visits
 * each line feed, requiring a CR before it and an even run of spaces after it, then compares the
 * CR and LF counts so that no CR stands alone. The JSON pass pins the schema version, the update
 * time, how the two profile links relate, and each section's id, type, title and item count in
 * order, plus one item each from three sections.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/sample_archive.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

TEST(SampleArchiveText, IsTwoSpaceJsonWithCrLfLinesAndTheEightSections) {
    const std::string text(SAMPLE_ARCHIVE_TEXT);
    std::size_t lineFeeds = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ++lineFeeds;
        // The at > 0 check keeps text[at - 1] in range for a line feed at the very start.
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "line feed without CR at byte " << at;
        // Counts the spaces that open the next line; a line starting with other text counts zero.
        const std::size_t indent = text.find_first_not_of(' ', at + 1) - (at + 1);
        EXPECT_EQ(indent % 2, 0u) << "odd indentation after byte " << at;
    }
    // Every LF already has a CR before it, so equal counts leave no CR without an LF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(lineFeeds));
    EXPECT_EQ(text.substr(0, 3), "{\r\n");

    const Result<Json> parsed = parseJson(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const Json& sample = parsed.value();
    EXPECT_EQ(sample["schemaVersion"], "1.0");
    EXPECT_EQ(sample["meta"]["updatedAt"], "2026-07-21T00:00:00.000Z");
    // The second link must be the first with "/portfolio" added, and the first has no "://".
    EXPECT_EQ(sample["profile"]["links"][1]["url"],
              sample["profile"]["links"][0]["url"].get<std::string>() + "/portfolio");
    EXPECT_EQ(sample["profile"]["links"][0]["url"].get<std::string>().find("://"),
              std::string::npos);

    std::vector<std::string> sections;
    for (const Json& section : sample["sections"]) {
        // One string per section, so a single comparison checks the order and every field.
        sections.push_back(
            section["id"].get<std::string>() + " " + section["type"].get<std::string>() + " " +
            section["title"].get<std::string>() + " " + std::to_string(section["items"].size()));
    }
    EXPECT_EQ(sections,
              (std::vector<std::string>{
                  "sum-sample summary 个人总结 1", "edu-sample education 教育经历 2",
                  "exp-sample experience 工作经历 2", "proj-sample project 项目经历 2",
                  "skill-sample skill 专业技能 8", "cert-sample certificate 证书奖项 2",
                  "lang-sample language 语言能力 4", "interest-sample interest 兴趣爱好 3"}));
    // Indexes 4, 6 and 7 are the skill, language and interest sections from the list above.
    EXPECT_EQ(serializeJson(sample["sections"][4]["items"][0], 0),
              R"({"category":"示例技能 A","items":"熟悉"})");
    EXPECT_EQ(serializeJson(sample["sections"][6]["items"][3], 0),
              R"({"language":"示例方言 / 第二外语","level":"了解"})");
    EXPECT_EQ(serializeJson(sample["sections"][7]["items"][2], 0), R"({"name":"步行与观察城市"})");
    EXPECT_EQ(sample["customSectionTypes"], Json::array());
}

}  // namespace
}  // namespace kestrova
