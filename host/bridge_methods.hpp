#pragma once

#include "bridge.hpp"

namespace kestrova::host {

/// The dispatch table: every method the page may call, by name
/// ("subsystem.operation"), mapped to the core or host service behind it.
BridgeMethodTable makeBridgeMethods();

}  // namespace kestrova::host
