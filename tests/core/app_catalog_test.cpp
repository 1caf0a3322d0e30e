// The catalogue the page draws with: equal to the copy the page's tests load, and consistent
// with the core's own tables it is assembled from.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agent/resume_tools.hpp"
#include "app/catalog.hpp"
#include "archive/file_x.hpp"
#include "resume/theme.hpp"
#include "support/fixed_clock.hpp"
#include "support/shared_data.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

TEST(CatalogTest, EqualsTheCopyThePageTestsLoad) {
    const Json catalog = catalogJson();
    EXPECT_EQ(catalog, test::sharedData("catalog.json"))
        << "tests/data/catalog.json differs from the core's catalogue; when the core is right, "
           "write this into the file:\n"
        << serializeJson(catalog, 2);
}

// The editor's form and a blank item name the same members, so a field the editor shows is
// always one a new item holds, and the other way round.
TEST(CatalogTest, EachKindsFieldsAreTheMembersOfItsBlankItem) {
    const Json catalog = catalogJson();
    for (const Json& kind : catalog["sectionKinds"]) {
        const std::string type = kind["type"].get<std::string>();
        const Json blank = createBlankItem(type);
        std::set<std::string> fields;
        for (const Json& field : kind["fields"]) {
            const std::string member = field["field"].get<std::string>();
            fields.insert(member);
            EXPECT_EQ(blank.contains(member) && blank[member].is_array(), field["kind"] == "list")
                << type << "." << member;
        }
        std::set<std::string> members;
        for (const auto& [member, value] : blank.items()) {
            members.insert(member);
        }
        EXPECT_EQ(fields, members) << type;
        EXPECT_TRUE(fields.count(kind["titleField"].get<std::string>())) << type;
    }
}

TEST(CatalogTest, ListsEverySectionTypeOnceInTheTablesOrder) {
    const Json kinds = catalogJson()["sectionKinds"];
    ASSERT_EQ(kinds.size(), SECTION_TITLES.size());
    for (std::size_t i = 0; i < SECTION_TITLES.size(); ++i) {
        EXPECT_EQ(kinds[i]["type"], SECTION_TITLES[i].type);
        EXPECT_EQ(kinds[i]["title"], SECTION_TITLES[i].title);
    }
}

// The card edits, a blank profile holds and the contact line shows the same fields: each
// field but the name appears on the line exactly once.
TEST(CatalogTest, ProfileFieldsAreTheBlankProfilesTextsAndTheContactLinesFields) {
    const Json catalog = catalogJson();
    std::vector<std::string> cardFields;
    for (const Json& field : catalog["profileFields"]) {
        cardFields.push_back(field["field"].get<std::string>());
    }
    std::vector<std::string> blankTexts;
    const Json blank = createBlankProfile();
    for (const auto& [member, value] : blank.items()) {
        if (value.is_string()) {
            blankTexts.push_back(member);
        }
    }
    EXPECT_EQ(cardFields, blankTexts);
    std::multiset<std::string> onLine = {"name"};
    for (const Json& field : catalog["contactLine"]) {
        onLine.insert(field.get<std::string>());
    }
    EXPECT_EQ(onLine, std::multiset<std::string>(cardFields.begin(), cardFields.end()));
}

// The feed names each agent tool by the label registered with it, so a new tool needs nothing
// in the page; a tool registered without one would show its bare name.
TEST(CatalogTest, EveryAgentToolHasItsFeedLabel) {
    const Json labels = catalogJson()["toolLabels"];
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    std::vector<std::string> labelled;
    for (const auto& [name, label] : labels.items()) {
        labelled.push_back(name);
        EXPECT_FALSE(isBlank(label.get<std::string>())) << name;
    }
    EXPECT_EQ(labelled, createResumeTools({}, clock).getToolNames());
}

// Every font ends in a generic family with a shipped stand-in, or the page would draw a
// missing face with whatever the system picks.
TEST(CatalogTest, EveryFontsGenericFamilyHasAStandInFace) {
    const Json catalog = catalogJson();
    for (const Json& font : catalog["fonts"]) {
        const std::string value = font["value"].get<std::string>();
        const std::string generic = value.substr(value.rfind(',') + 2);
        EXPECT_TRUE(catalog["standInFaces"].contains(generic)) << value;
    }
    EXPECT_EQ(catalog["defaultTheme"]["fontFamily"], catalog["fonts"][0]["value"]);
}

}  // namespace
}  // namespace kestrova
