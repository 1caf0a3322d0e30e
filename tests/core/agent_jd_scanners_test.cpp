// The local JD analysis behind parse_jd and get_match_report: word patterns, caps and the
// exact records the model reads.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "agent/jd_scanners.hpp"
#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using Names = std::vector<std::string>;

Json parse(std::string_view text) {
    return parseJson(text).value();
}

std::string repeated(std::string_view word, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text.append(word).append(" ");
    }
    return text;
}

// --- parse_jd ------------------------------------------------------------------------------

TEST(ToolParseJdTest, SummarisesTheJdInFieldOrder) {
    // 5 lines, 3 of them not blank once trimmed (a CR before a line feed is part of the break);
    // rawLength counts every code unit, blanks included.
    const std::string jd =
        "  岗位要求：本科以上学历\r\n\u3000\u3000\n负责 Go 服务开发，要求 3 年以上经验\n \n设计 "
        "API";
    EXPECT_EQ(serializeJson(summarizeJd(jd)), serializeJson(parse(R"({
      "rawLength": 48,
      "lineCount": 3,
      "preview": ["岗位要求：本科以上学历", "负责 Go 服务开发，要求 3 年以上经验", "设计 API"],
      "keywords": ["岗位要求", "本科以上学历", "负责", "Go", "服务开发", "要求", "年以上经验", "设计", "API"],
      "hardRequirements": ["岗位要求：本科以上学历", "负责 Go 服务开发，要求 3 年以上经验"],
      "responsibilities": ["负责 Go 服务开发，要求 3 年以上经验", "设计 API"]
    })")));
}

TEST(ToolParseJdTest, CapsThePreviewAndTheMarkedLines) {
    std::string jd;
    for (int i = 0; i < 20; ++i) {
        jd += "负责 要求 " + std::to_string(i) + "\n";
    }
    const Json summary = summarizeJd(jd);
    EXPECT_EQ(summary["lineCount"], 20);
    EXPECT_EQ(summary["preview"].size(), 12u);
    EXPECT_EQ(summary["hardRequirements"].size(), 15u);
    EXPECT_EQ(summary["responsibilities"].size(), 15u);
    EXPECT_EQ(summary["responsibilities"][14], "负责 要求 14");
}

struct KeywordCase {
    const char* name;
    std::string jd;
    Names keywords;
};

class ToolParseJdKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(ToolParseJdKeywordTest, FindsTheKeywords) {
    EXPECT_EQ(summarizeJd(GetParam().jd)["keywords"], Json(GetParam().keywords));
}

const KeywordCase kKeywordCases[] = {
    // Only the first 40 matches count, repeats removed after the cut.
    {"FortyTimesSql", repeated("SQL", 40) + "Java Kafka 分布式", {"SQL"}},
    {"ThirtyNineTimesSql", repeated("SQL", 39) + "Java Kafka", {"SQL", "Java"}},
    {"TwentyFiveLettersMakeTwo", "abcdefghijklmnopqrstuvwxy", {"abcdefghijklmnopqrstu", "vwxy"}},
    {"TenChineseCharactersMakeEightAndTwo", "一二三四五六七八九十", {"一二三四五六七八", "九十"}},
    {"CaseIsKept", "Java java JAVA", {"Java", "java", "JAVA"}},
    {"WordCharacters",
     "C++ C# Node.js a1 x 9a -b go-zero",
     {"C++", "C#", "Node.js", "a1", "go-zero"}},
    // A lone Chinese character or letter is no word; only ASCII letters start one.
    {"SingleCharacters", "我 a Ｊａｖａ é", {}},
    {"LetterAfterADigit", "3D打印 H5", {"打印", "H5"}},
    {"RunsSplitWhereTheKindChanges", "使用Go开发", {"使用", "Go", "开发"}},
    // U+4E00 and U+9FFF are the ends of the range; U+3400 lies outside.
    {"EndsOfTheChineseRange", "\u4e00\u9fff \u3400\u3400", {"\u4e00\u9fff"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ToolParseJdKeywordTest, ::testing::ValuesIn(kKeywordCases),
                         test::caseName);

// --- get_match_report -------------------------------------------------------------------------

TEST(ToolMatchReportTest, SplitsTheJdWordsIntoHitsAndMisses) {
    // "Title" hits through the key "title"; the Kelvin sign lower-cases to k; words of two
    // ASCII characters are no tokens here; ten Chinese characters make six and four.
    const Json archive =
        parse(R"({"profile": {"name": "李雷", "summary": "熟悉 GoLang 与 \u212Aafka"},
                                   "sections": [{"title": "工作经历"}]})");
    const std::string jd = "Golang kafka Title 一二三四五六七八九十 Rust golang 李雷 Go";
    EXPECT_EQ(serializeJson(matchReport(archive, jd)), serializeJson(parse(R"({
      "hitCount": 4,
      "missCount": 3,
      "hits": ["golang", "kafka", "title", "李雷"],
      "misses": ["一二三四五六", "七八九十", "rust"],
      "note": "粗匹配仅供参考；最终文案由 LLM 改写，不得编造 hits/misses 之外的经历。"
    })")));
}

TEST(ToolMatchReportTest, CountsTheFirst30HitsAnd20Misses) {
    std::string known;
    std::string jd;
    Json hits = Json::array();
    Json misses = Json::array();
    for (int i = 10; i < 45; ++i) {
        const std::string hit = "hit" + std::to_string(i);
        const std::string miss = "miss" + std::to_string(i);
        known += hit + " ";
        jd += hit + " " + miss + " ";
        if (hits.size() < 30) {
            hits.push_back(hit);
        }
        if (misses.size() < 20) {
            misses.push_back(miss);
        }
    }
    const Json report = matchReport(Json{{"notes", known}}, jd);
    EXPECT_EQ(report["hitCount"], 30);
    EXPECT_EQ(report["missCount"], 20);
    EXPECT_EQ(report["hits"], hits);
    EXPECT_EQ(report["misses"], misses);
}

TEST(ToolMatchReportTest, LongWordsStayWhole) {
    // No upper bound for ASCII words: a 40-letter word is one token.
    const std::string word(40, 'q');
    EXPECT_EQ(matchReport(Json::object(), word)["misses"], Json::array({word}));
}

}  // namespace
}  // namespace kestrova
