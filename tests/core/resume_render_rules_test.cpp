// The rules the page's renderer runs itself, over the table of cases its Vitest suite runs
// too (tests/data/render-rules.json): the core's originals must give the same results.
#include <gtest/gtest.h>

#include "resume/diagnostics.hpp"
#include "resume/document_language.hpp"
#include "resume/resume_document.hpp"
#include "resume/theme.hpp"
#include "support/case_name.hpp"
#include "support/shared_data.hpp"

namespace kestrova {
namespace {

// Each suite takes its cases from the named table that test::renderRuleCases reads, so a new table
// row becomes a new test instance with no change here.
class VisibleSectionsRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(VisibleSectionsRule, ShowsTheTablesSections) {
    const Json& data = GetParam().data;
    // visibleSections gets the whole document and must return exactly the section list the table
    // expects.
    EXPECT_EQ(visibleSections(data.at("document")), data.at("expected"));
}

INSTANTIATE_TEST_SUITE_P(Shared, VisibleSectionsRule,
                         ::testing::ValuesIn(test::renderRuleCases("visibleSections")),
                         test::caseName);

class NormalizeCustomItemRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(NormalizeCustomItemRule, GivesTheTablesDisplayForm) {
    const Json& data = GetParam().data;
    const Json item = data.at("item");
    EXPECT_EQ(normalizeCustomItem(item), data.at("expected"));
    // The item must still match the table afterwards: normalizeCustomItem returns a new display
    // form and leaves its input alone.
    EXPECT_EQ(item, data.at("item"));
}

INSTANTIATE_TEST_SUITE_P(Shared, NormalizeCustomItemRule,
                         ::testing::ValuesIn(test::renderRuleCases("normalizeCustomItem")),
                         test::caseName);

class ClampNonNegativeRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(ClampNonNegativeRule, GivesTheTablesNumber) {
    const Json& data = GetParam().data;
    // A case without "value" stands for a missing member, which the core reads as null.
    const Json value = data.value("value", Json());
    // Compared as a double, so the table may give whole or fractional numbers.
    const double expected = data.at("expected").get<double>();
    // Rows with a fallback test the two-argument form; the rest use the one-argument form.
    if (data.contains("fallback")) {
        EXPECT_EQ(clampNonNegative(value, data.at("fallback").get<double>()), expected);
    } else {
        EXPECT_EQ(clampNonNegative(value), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, ClampNonNegativeRule,
                         ::testing::ValuesIn(test::renderRuleCases("clampNonNegative")),
                         test::caseName);

class ShownSectionTitleRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(ShownSectionTitleRule, ShowsTheTablesTitle) {
    const Json& data = GetParam().data;
    EXPECT_EQ(
        shownSectionTitle(data.at("type").get<std::string>(), data.at("title").get<std::string>(),
                          languageOf(data.at("language"))),
        data.at("shown").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Shared, ShownSectionTitleRule,
                         ::testing::ValuesIn(test::renderRuleCases("shownSectionTitle")),
                         test::caseName);

class ShownDateRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(ShownDateRule, ShowsTheTablesDate) {
    const Json& data = GetParam().data;
    // The same date text can show differently per language; the table gives the shown string for
    // each.
    EXPECT_EQ(shownDate(data.at("text").get<std::string>(), languageOf(data.at("language"))),
              data.at("shown").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Shared, ShownDateRule,
                         ::testing::ValuesIn(test::renderRuleCases("shownDate")), test::caseName);

}  // namespace
}  // namespace kestrova
