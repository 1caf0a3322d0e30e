/*
 * Checks the JSON member accessors and the JavaScript-style string conversion against fixed
 * inputs. textMember, listMember and objectMember return a member only when it exists with the
 * expected kind. Otherwise they return an empty string, array or object, and so does any receiver
 * that is not an object.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "util/json.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

Json parse(std::string_view text) {
    // value() throws on a failed parse, so a malformed literal in a test stops that test instead
    // of yielding an empty Json.
    return parseJson(text).value();
}

TEST(JsonAccessTest, TreatsMissingOrMisshapenMembersAsEmpty) {
    const Json item = parse(R"({"school": "复旦", "note": 3, "highlights": ["a"], "end": null,
        "links": {"a": 1}, "meta": {"x": 1}})");
    EXPECT_EQ(textMember(item, "school"), "复旦");
    EXPECT_EQ(textMember(item, "note"), "");
    EXPECT_EQ(textMember(item, "end"), "");
    EXPECT_EQ(textMember(item, "major"), "");
    EXPECT_EQ(listMember(item, "highlights"), Json::array({"a"}));
    EXPECT_EQ(listMember(item, "links"), Json::array());
    EXPECT_EQ(listMember(item, "bullets"), Json::array());
    EXPECT_EQ(objectMember(item, "meta"), parse(R"({"x": 1})"));
    EXPECT_EQ(objectMember(item, "highlights"), Json::object());
    // Null, a string and an array holding an object all count as non-objects.
    for (const Json& notAnObject : {Json(), Json("school"), Json::array({item})}) {
        EXPECT_EQ(textMember(notAnObject, "school"), "");
        EXPECT_EQ(listMember(notAnObject, "highlights"), Json::array());
        EXPECT_EQ(objectMember(notAnObject, "meta"), Json::object());
    }
}

// Expected texts: node, String(value).
TEST(JsonAccessTest, ConvertsValuesToTextAsJavaScriptsStringDoes) {
    EXPECT_EQ(javaScriptString(Json()), "null");
    EXPECT_EQ(javaScriptString(parse("0.1")), "0.1");
    EXPECT_EQ(javaScriptString(parse("-0")), "0");
    EXPECT_EQ(javaScriptString(parse(R"([])")), "");
    // Each element converts on its own and is joined by commas: [] and [null] give empty text, {}
    // gives "[object Object]".
    EXPECT_EQ(javaScriptString(parse(R"([[], [null], {}, "a\"b"])")), ",,[object Object],a\"b");
}

}  // namespace
}  // namespace kestrova
