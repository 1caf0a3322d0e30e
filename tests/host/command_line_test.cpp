/*
 * Checks parseCommandLine. With no arguments, or with one file, there is no exit code and the
 * program runs, with the file given as an absolute path or as a decoded file: address. Help and
 * version flags end at once with 0. Unknown flags and a second file end with 1, and file is never
 * set in those cases.
 */
#include "command_line.hpp"

#include <QDir>
#include <QString>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kestrova::host {
namespace {

CommandLine parse(std::vector<std::string> arguments) {
    // Adds a program name as argv[0], the way main receives its arguments.
    arguments.insert(arguments.begin(), "kestrova");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // The pointers point into arguments' own buffers. These stay alive until parseCommandLine
        // returns, because arguments is this function's by-value parameter.
        argv.push_back(argument.data());
    }
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, NothingOrOneFileRunsTheProgram) {
    const CommandLine none = parse({});
    EXPECT_EQ(none.exitCode, std::nullopt);
    EXPECT_EQ(none.file, std::nullopt);

    EXPECT_EQ(parse({"/tmp/甲.resumex"}).file, QStringLiteral("/tmp/甲.resumex"));
    // A relative path is taken from the current folder; desktops may pass a file: address.
    EXPECT_EQ(parse({"乙.resumex"}).file,
              QDir::current().absoluteFilePath(QStringLiteral("乙.resumex")));
    // The percent-encoded UTF-8 name is decoded into a plain local path.
    EXPECT_EQ(parse({"file:///tmp/%E4%B8%99.resumex"}).file, QStringLiteral("/tmp/丙.resumex"));
}

TEST(CommandLineTest, HelpAndVersionEndAtOnceAndAnythingElseIsRefused) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"--help"}, 0},        {{"-h"}, 0},
        {{"--version"}, 0},     {{"-v"}, 0},
        {{"--disable-gpu"}, 1}, {{"a.resumex", "b.resumex"}, 1},
    };
    for (const auto& [arguments, exitCode] : cases) {
        const CommandLine line = parse(arguments);
        EXPECT_EQ(line.exitCode, exitCode) << arguments.front();
        EXPECT_EQ(line.file, std::nullopt) << arguments.front();
    }
}

}  // namespace
}  // namespace kestrova::host
