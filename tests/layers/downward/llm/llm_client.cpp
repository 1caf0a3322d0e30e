#include "llm/llm_client.hpp"

#include <string>

#include "support/fixed_clock.hpp"
#include "util/json.hpp"
