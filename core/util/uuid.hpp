#pragma once

#include <string>

namespace kestrova {

/// A random UUID of version 4 (RFC 4122), lower case, in the form
/// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Safe to call from any thread.
std::string randomUuid();

}  // namespace kestrova
