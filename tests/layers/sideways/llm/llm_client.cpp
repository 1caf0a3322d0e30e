#include "archive/file_x.hpp"
