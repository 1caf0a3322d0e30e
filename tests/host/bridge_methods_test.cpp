// The host's method table and the page's wrappers name the same methods, each namespace in
// its own file on both sides, so neither side can gain, lose or rename a method alone.
#include "bridge_methods.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "services/qt_export_services.hpp"
#include "support/fake_host_services.hpp"

namespace kestrova::host {
namespace {

namespace fs = std::filesystem;

// Macro from the build giving the source root, from which both ui/src/bridge and host/methods are
// read.
const fs::path kSourceDir = KESTROVA_SOURCE_DIR;

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns everything before the first dot; a name with no dot comes back whole, since find gives
// npos and substr then takes all of it.
std::string namespaceOf(const std::string& method) {
    return method.substr(0, method.find('.'));
}

// Every match of `pattern`'s first group in the files of `folder` that `wanted` accepts, with
// the file it was found in.
std::map<std::string, std::string> namesIn(const fs::path& folder, const std::regex& pattern,
                                           bool (*wanted)(const fs::path&)) {
    std::map<std::string, std::string> found;
    // Only the folder's direct entries are scanned, not subfolders. If a name matches in two
    // files, the later file overwrites the earlier, so the map keeps one file per name.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!wanted(entry.path())) {
            continue;
        }
        const std::string text = readText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
            found[(*it)[1].str()] = entry.path().filename().string();
        }
    }
    return found;
}

bool isWrapperFile(const fs::path& file) {
    const std::string name = file.filename().string();
    // Files such as bridge.test.ts are skipped, so calls made from page tests are not counted as
    // wrappers.
    return file.extension() == ".ts" && name.find(".test.") == std::string::npos;
}

bool isMethodsFile(const fs::path& file) {
    return file.extension() == ".cpp";
}

std::set<std::string> keysOf(const std::map<std::string, std::string>& names) {
    std::set<std::string> keys;
    for (const auto& [name, file] : names) {
        keys.insert(name);
    }
    return keys;
}

// Builds the real method table over fake host services and keeps only its names. The OpenRequests
// callback ignores every request.
std::set<std::string> hostTable() {
    test::FakeHostServices services;
    AppCore core(services);
    PdfExports pdfExports(core);
    QtExportServices exportServices(pdfExports);
    OpenRequests openRequests(core, [](const Json&) {});
    std::set<std::string> names;
    for (const auto& [name, method] :
         makeBridgeMethods(core, {pdfExports, openRequests, exportServices})) {
        names.insert(name);
    }
    return names;
}

// `client.call<T>('resume.edit', …)`: the generic argument holds no parenthesis or quote.
const std::regex kWrapperCall(R"re(\.call\b[^('"]*\(\s*'([a-z]+\.[A-Za-z]+)')re");
// Matches host registrations written literally as table["ns.name"].
const std::regex kTableEntry(R"re(table\["([a-z]+\.[A-Za-z]+)"\])re");

// Checks both directions: a host method with no wrapper fails, and so does a wrapper with no host
// method.
TEST(BridgeMethods, TheHostTableAndThePageWrappersNameTheSameMethods) {
    const std::set<std::string> table = hostTable();
    const std::set<std::string> wrapped =
        keysOf(namesIn(kSourceDir / "ui/src/bridge", kWrapperCall, isWrapperFile));
    for (const std::string& name : table) {
        EXPECT_TRUE(wrapped.count(name)) << name << " has no wrapper in ui/src/bridge";
    }
    for (const std::string& name : wrapped) {
        EXPECT_TRUE(table.count(name)) << name << " is wrapped but the host has no such method";
    }
}

TEST(BridgeMethods, EachNamespaceLivesInOneFileOnEachSide) {
    const std::set<std::string> namespaces = {"app",    "archive",  "resume", "agent",
                                              "import", "settings", "host"};
    for (const auto& [name, file] :
         namesIn(kSourceDir / "ui/src/bridge", kWrapperCall, isWrapperFile)) {
        EXPECT_TRUE(namespaces.count(namespaceOf(name))) << name << ": not one of the namespaces";
        // For example, the wrapper call for 'resume.edit' must be in resume.ts.
        EXPECT_EQ(file, namespaceOf(name) + ".ts") << name;
    }
    for (const auto& [name, file] :
         namesIn(kSourceDir / "host/methods", kTableEntry, isMethodsFile)) {
        // The same name on the host side must be registered in resume_methods.cpp.
        EXPECT_EQ(file, namespaceOf(name) + "_methods.cpp") << name;
    }
    // Names from the built table are checked as well, because the file scan only sees entries
    // written literally as table["…"].
    for (const std::string& name : hostTable()) {
        EXPECT_TRUE(namespaces.count(namespaceOf(name))) << name << ": not one of the namespaces";
    }
}

}  // namespace
}  // namespace kestrova::host
