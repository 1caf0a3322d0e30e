#pragma once
#include "archive/file_x.hpp"
