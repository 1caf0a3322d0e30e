#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "util/json.hpp"

// The files of tests/data that the page's tests read too, so that both sides are held to one
// table of cases.
namespace kestrova::test {

/// The JSON of tests/data/`fileName`; a file that is missing or no JSON fails the calling
/// test's process with the reason, as no case could run without it.
Json sharedData(const std::string& fileName);

/// One named case of a table in a file of tests/data.
struct SharedCase {
    std::string name;
    Json data;
};

/// A case as gtest names it in a failure: by its name, not its bytes.
inline void PrintTo(const SharedCase& shared, std::ostream* out) {
    *out << shared.name;
}

/// The cases of the table `table` in tests/data/`fileName`, each named after its "name".
std::vector<SharedCase> sharedCases(const std::string& fileName, const std::string& table);

/// The cases of `rule` in tests/data/render-rules.json.
std::vector<SharedCase> renderRuleCases(const std::string& rule);

}  // namespace kestrova::test
