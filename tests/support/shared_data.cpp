/*
 * Loads JSON files from the shared test data folder and splits a named table into cases named by
 * each entry's "name" field.
 */
#include "support/shared_data.hpp"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "util/file.hpp"

namespace kestrova::test {

Json sharedData(const std::string& fileName) {
    const std::string path = std::string(KESTROVA_SHARED_DATA_DIR) + "/" + fileName;
    const Result<std::string> text = readFileBytes(path);
    // A read failure is carried into the parse result, so one check reports either error next to
    // the path.
    Result<Json> parsed = text.ok() ? parseJson(text.value()) : Result<Json>::failure(text.error());
    if (!parsed.ok()) {
        std::cerr << path << ": " << parsed.error() << "\n";
        std::abort();
    }
    return std::move(parsed).value();
}

std::vector<SharedCase> sharedCases(const std::string& fileName, const std::string& table) {
    const Json data = sharedData(fileName);
    std::vector<SharedCase> cases;
    // at() throws when the table or an entry's "name" is missing. Cases keep the file's order.
    for (const Json& entry : data.at(table)) {
        cases.push_back({entry.at("name").get<std::string>(), entry});
    }
    return cases;
}

std::vector<SharedCase> renderRuleCases(const std::string& rule) {
    return sharedCases("render-rules.json", rule);
}

}  // namespace kestrova::test
