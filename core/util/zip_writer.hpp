#pragma once

#include <string>
#include <utility>
#include <vector>

#include "util/result.hpp"

namespace kestrova {

/// A zip archive in memory holding `parts` (name, content) in the given order, compressed
/// with deflate, names marked UTF-8. Fails when libzip is missing or fails.
Result<std::string> zipInMemory(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace kestrova
