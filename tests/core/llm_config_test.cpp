/*
 * Checks the model settings record: its default value, how toJson writes it and llmConfigFromJson
 * reads it back, and which JSON shapes are read or refused. The reading cases run through one
 * parameterised test over a table named by test::caseName. A refused row must fail with the fixed
 * settings-format error text.
 */
#include "llm/llm_config.hpp"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

TEST(LlmConfig, DefaultIsDeepSeekWithoutKey) {
    // The default names the DeepSeek endpoint and chat model but carries an empty key, so a fresh
    // configuration holds no credential.
    EXPECT_EQ(DEFAULT_LLM_CONFIG, (LlmConfig{"https://api.deepseek.com", "deepseek-chat", ""}));
}

TEST(LlmConfig, JsonRoundTripKeepsMemberOrder) {
    const LlmConfig config{"http://127.0.0.1:11434/v1", "qwen", "sk-1"};
    // The expected string is compact, so it pins both the member order (baseUrl, model, apiKey)
    // and the absence of whitespace.
    EXPECT_EQ(serializeJson(toJson(config), 0),
              R"({"baseUrl":"http://127.0.0.1:11434/v1","model":"qwen","apiKey":"sk-1"})");
    EXPECT_EQ(llmConfigFromJson(toJson(config)).value(), config);
}

struct ConfigJsonCase {
    std::string name;
    std::string json;
    std::optional<LlmConfig> expected;  // nothing: refused
};

// The test name says which case failed; its raw bytes would say nothing more.
void PrintTo(const ConfigJsonCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class LlmConfigFromJsonTest : public ::testing::TestWithParam<ConfigJsonCase> {};

TEST_P(LlmConfigFromJsonTest, ReadsOrRefuses) {
    // parseJson must succeed for every row, because .value() is taken directly; only
    // llmConfigFromJson's verdict is under test.
    const Result<LlmConfig> read = llmConfigFromJson(parseJson(GetParam().json).value());
    if (GetParam().expected) {
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read.value(), *GetParam().expected);
    } else {
        // A refusal must carry exactly this message, so changing its wording means every refused
        // row fails.
        EXPECT_TRUE(test::failsWith(read, "模型设置格式无效"));
    }
}

// Missing or extra members are tolerated. A wrong type for a known member (a number, null) or a
// non-object top level (a list, a string) is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, LlmConfigFromJsonTest,
    ::testing::Values(
        ConfigJsonCase{"MissingMembersAreEmpty", R"({"model":"m"})", LlmConfig{"", "m", ""}},
        ConfigJsonCase{"UnknownMembersAreIgnored", R"({"baseUrl":"u","x":1})",
                       LlmConfig{"u", "", ""}},
        ConfigJsonCase{"NumberIsRefused", R"({"baseUrl":"u","model":7})", std::nullopt},
        ConfigJsonCase{"NullKeyIsRefused", R"({"apiKey":null})", std::nullopt},
        ConfigJsonCase{"ListIsRefused", R"(["u","m","k"])", std::nullopt},
        ConfigJsonCase{"TextIsRefused", R"("u")", std::nullopt}),
    test::caseName);

}  // namespace
}  // namespace kestrova
