// An archive from outside: reading a .resumex file, normalising items, filling section ids,
// and the two messages every import failure ends in.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/import_errors.hpp"
#include "import/imported_archive.hpp"
#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// What parseResumexImport makes of the bytes: the archive, or the message it refused with.
Json parsedOrMessage(std::string_view bytes) {
    try {
        return parseResumexImport(bytes);
    } catch (const ImportResumeError& error) {
        return error.what();
    }
}

const Json kInvalidResume = "导入失败，请导入有效简历。";

TEST(ImportResumex, DropsAByteOrderMarkAndReplacesInvalidBytes) {
    const std::string bytes =
        "\xEF\xBB\xBF"
        R"({"schemaVersion":"1.0","profile":{"name":"A)"
        "\xFF"
        R"("},"sections":[]})";
    const Json archive = parsedOrMessage(bytes);
    ASSERT_TRUE(archive.is_object()) << archive;
    EXPECT_EQ(archive["profile"]["name"], "A\uFFFD");
    // validateFileX completed the profile and the custom section types.
    EXPECT_EQ(archive["profile"]["links"], Json::array());
    EXPECT_EQ(archive["customSectionTypes"], Json::array());
}

TEST(ImportResumex, RefusesWhatIsNoArchive) {
    const std::vector<std::string> refused = {
        R"({"profile":{},"sections":[]})",                          // no schemaVersion
        R"({"schemaVersion":"","profile":{},"sections":[]})",       // an empty one
        R"({"schemaVersion":"1.0","profile":{},"sections":{}})",    // sections not a list
        R"({"schemaVersion":"1.0","profile":{},"sections":[]}, )",  // trailing comma
        "[]",
        "",
        "\xEF\xBB\xBF",
    };
    for (const std::string& bytes : refused) {
        EXPECT_EQ(parsedOrMessage(bytes), kInvalidResume) << bytes;
    }
}

TEST(ImportResumex, GivesNoteAndHighlightsTheirShapeInEducationExperienceAndProject) {
    const Json archive = parsedOrMessage(R"({"schemaVersion":"1.0","profile":{},"sections":[
      {"id":"e","type":"education","items":[
        {"school":"复旦","highlights":["a"]},
        {"note":null,"highlights":"一句话"},
        {"note":5,"highlights":null,"extra":{"k":1}},
        "not an item"]},
      {"id":"x","type":"experience","items":[{"note":"负责","highlights":{}}]},
      {"id":"p","type":"project","items":[{"name":"K"}]},
      {"id":"c","type":"custom","items":[{"bullets":"text","note":7}]},
      {"id":"a","type":"award","items":[{"description":null}]},
      {"id":"n","type":"project"}]})");
    ASSERT_TRUE(archive.is_object()) << archive;
    const Json& sections = archive["sections"];
    EXPECT_EQ(sections[0]["items"], Json::parse(R"([
        {"school":"复旦","highlights":["a"],"note":""},
        {"note":"","highlights":[]},
        {"note":"5","highlights":[],"extra":{"k":1}},
        {"note":"","highlights":[]}])"));
    EXPECT_EQ(sections[1]["items"], Json::parse(R"([{"note":"负责","highlights":[]}])"));
    EXPECT_EQ(sections[2]["items"], Json::parse(R"([{"name":"K","note":"","highlights":[]}])"));
    // Other kinds, and a section without items, stay as they came.
    EXPECT_EQ(sections[3]["items"], Json::parse(R"([{"bullets":"text","note":7}])"));
    EXPECT_EQ(sections[4]["items"], Json::parse(R"([{"description":null}])"));
    EXPECT_FALSE(sections[5].contains("items"));
}

TEST(ImportedProfileName, IsTheTrimmedNameOrEmpty) {
    EXPECT_EQ(importedProfileName(Json::parse(R"({"profile":{"name":"\u3000 林晓雯 \n"}})")),
              "林晓雯");
    EXPECT_EQ(importedProfileName(Json::parse(R"({"profile":{"name":null}})")), "");
    EXPECT_EQ(importedProfileName(Json::parse(R"({"profile":{}})")), "");
    EXPECT_EQ(importedProfileName(Json::parse(R"({"profile":{"name":42}})")), "42");
}

// ---------------------------------------------------------------------------------------
// isLlmFailure and importErrorMessage

struct FailureCase {
    std::string name;
    std::string message;
    bool llm;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ImportFailureMessage : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ImportFailureMessage, SortsAnOtherFailureByItsMessage) {
    const std::runtime_error failure(GetParam().message);
    EXPECT_EQ(isLlmFailure(failure), GetParam().llm);
    EXPECT_EQ(importErrorMessage(failure),
              GetParam().llm ? "导入失败，请检查llm配置。" : "导入失败，请导入有效简历。");
}

INSTANTIATE_TEST_SUITE_P(
    Import, ImportFailureMessage,
    ::testing::Values(FailureCase{"FailedToFetch", "TypeError: Failed to fetch", true},
                      FailureCase{"NetworkInCapitals", "NETWORK unreachable", true},
                      FailureCase{"Timeout", "Operation timeout", true},
                      FailureCase{"Status401", "LLM HTTP 401", true},
                      FailureCase{"Status503", "upstream 503", true},
                      FailureCase{"Status429", "429 Too Many Requests", true},
                      FailureCase{"Unauthorized", "Unauthorized", true},
                      FailureCase{"ConnectionRefused", "connect ECONNREFUSED", true},
                      FailureCase{"NameNotFound", "getaddrinfo ENOTFOUND", true},
                      FailureCase{"Cors", "blocked by CORS policy", true},
                      FailureCase{"Ssl", "SSL handshake", true},
                      FailureCase{"Certificate", "bad certificate", true},
                      FailureCase{"StatusWord", "unexpected status", true},
                      FailureCase{"ApiKeyJoined", "invalid apikey", true},
                      FailureCase{"ApiKeyWithSpace", "Invalid API Key", true},
                      FailureCase{"ApiKeyWithUnderscore", "missing api_key", true},
                      FailureCase{"ApiKeyAcrossTwoCharacters", "api, key", false},
                      FailureCase{"ApiKeyAcrossALineBreak", "api\nkey", false},
                      FailureCase{"DamagedFile", "the PDF file is damaged", false},
                      FailureCase{"UnknownNumber", "error 404", false},
                      FailureCase{"Empty", "", false}),
    test::caseName);

TEST(ImportFailureKinds, TheTwoKindsGiveTheirOwnMessageWhateverTheyCarry) {
    EXPECT_EQ(importErrorMessage(ImportLlmError("the file is damaged")),
              "导入失败，请检查llm配置。");
    EXPECT_EQ(importErrorMessage(ImportResumeError("LLM HTTP 401")), "导入失败，请导入有效简历。");
    EXPECT_EQ(importErrorMessage(ImportLlmError()), "导入失败，请检查llm配置。");
    EXPECT_TRUE(isLlmFailure(ImportLlmError("nothing alarming")));
    EXPECT_STREQ(ImportResumeError().what(), "导入失败，请导入有效简历。");
}

}  // namespace
}  // namespace kestrova
