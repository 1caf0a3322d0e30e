#include "app/app_state.hpp"
#include "methods/method_args.hpp"
#include "util/json.hpp"
#include <QString>
#include "archive/file_x.hpp"
