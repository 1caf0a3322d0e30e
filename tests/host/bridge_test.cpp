/*
 * Runs Bridge::handle over a three-method table and compares each serialized reply as an exact
 * string. A value comes back under "ok": true, and a UserError's text is passed through unchanged.
 * Any other exception is wrapped in a fixed message quoting its what() text. Unknown methods and
 * arguments that are not one JSON object each get their own error text.
 */
#include "bridge.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "util/result.hpp"

namespace kestrova::host {
namespace {

BridgeMethodTable sampleMethods() {
    return {
        {"demo.echo", {[](const Json& args) { return args; }}},
        {"demo.refuse", {[](const Json&) -> Json { throw UserError("保存失败"); }}},
        {"demo.crash", {[](const Json&) -> Json { throw std::logic_error("boom"); }}},
    };
}

TEST(Bridge, RepliesWithTheValueOrTheErrorText) {
    const Bridge bridge(sampleMethods());
    const struct {
        const char* method;
        const char* args;
        const char* reply;
    } cases[] = {
        {"demo.echo", R"({"a":[1,"档案"]})", R"({"ok":true,"value":{"a":[1,"档案"]}})"},
        {"demo.echo", "", R"({"ok":true,"value":{}})"},
        {"demo.refuse", "{}", R"({"ok":false,"error":"保存失败"})"},
        {"demo.crash", "{}",
         R"({"ok":false,"error":"操作未能完成，程序内部出错（boom）。请重试；若反复出现，请重新启动 Kestrova。"})"},
        {"demo.missing", "{}", R"({"ok":false,"error":"未知的请求：demo.missing"})"},
        // Arguments must be one JSON object.
        {"demo.echo", "{not json", R"({"ok":false,"error":"请求参数无效：demo.echo"})"},
        {"demo.echo", "[1,2]", R"({"ok":false,"error":"请求参数无效：demo.echo"})"},
    };
    for (const auto& c : cases) {
        // A width of 0 gives compact output, so replies compare byte for byte. The empty-argument
        // case shows that "" is handled as {}.
        EXPECT_EQ(serializeJson(bridge.handle(c.method, c.args), 0), c.reply)
            << c.method << " " << c.args;
    }
}

}  // namespace
}  // namespace kestrova::host
