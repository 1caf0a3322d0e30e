// An archive from outside: reading a .resumex file, normalising items, filling section ids,
// and the two messages every import failure ends in.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/json_resume.hpp"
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
// importErrorMessage: the failure's type decides, never its text

struct FailureCase {
    std::string name;
    std::function<void()> fail;
    std::string expected;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ImportFailureMessage : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ImportFailureMessage, IsChosenByTheFailuresType) {
    try {
        GetParam().fail();
        FAIL() << "nothing was thrown";
    } catch (const std::exception& failure) {
        EXPECT_EQ(importErrorMessage(failure), GetParam().expected);
    }
}

const std::string kLlm = "导入失败，请检查llm配置。";
const std::string kResume = "导入失败，请导入有效简历。";

INSTANTIATE_TEST_SUITE_P(
    Import, ImportFailureMessage,
    ::testing::Values(
        FailureCase{"ModelFailure", [] { throw ImportLlmError(); }, kLlm},
        FailureCase{"ModelFailureWhateverItCarries",
                    [] { throw ImportLlmError("the file is damaged"); }, kLlm},
        FailureCase{"NotAResume", [] { throw ImportResumeError(); }, kResume},
        FailureCase{"NotAResumeWhateverItCarries", [] { throw ImportResumeError("LLM HTTP 401"); },
                    kResume},
        FailureCase{"NotAJsonResume", [] { throw NotJsonResumeError(); },
                    "导入失败，该 JSON 文件不是 JSON Resume 简历。"},
        // Regression: any other failure was sorted by 17 words of its text, so a file path or
        // a system error naming "status", "network" or "api key" read as a model failure.
        FailureCase{"AnUnforeseenFailureNamingTheNetworkIsNoModelFailure",
                    [] {
                        throw std::runtime_error(
                            "cannot read \"/home/u/network status/api-key.pdf\": timeout");
                    },
                    kResume}),
    test::caseName);

}  // namespace
}  // namespace kestrova
