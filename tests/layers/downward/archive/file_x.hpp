#pragma once

#include "util/json.hpp"
