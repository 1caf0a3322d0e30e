#include "support/shared_data.hpp"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "util/file.hpp"

namespace kestrova::test {

Json sharedData(const std::string& fileName) {
    const std::string path = std::string(KESTROVA_SHARED_DATA_DIR) + "/" + fileName;
    const Result<std::string> text = readFileBytes(path);
    Result<Json> parsed = text.ok() ? parseJson(text.value()) : Result<Json>::failure(text.error());
    if (!parsed.ok()) {
        std::cerr << path << ": " << parsed.error() << "\n";
        std::abort();
    }
    return std::move(parsed).value();
}

std::vector<SharedCase> renderRuleCases(const std::string& rule) {
    const Json rules = sharedData("render-rules.json");
    std::vector<SharedCase> cases;
    for (const Json& entry : rules.at(rule)) {
        cases.push_back({entry.at("name").get<std::string>(), entry});
    }
    return cases;
}

}  // namespace kestrova::test
