#include "archive/file_x.hpp"
#include "llm/llm_client.hpp"
#include "util/json.hpp"
