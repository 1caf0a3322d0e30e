#pragma once

#include "util/json.hpp"
  #  include "app/app_state.hpp"
