// app.*: the shared state as a whole; its changes reach the page as "state" events.
#include "bridge_methods.hpp"

namespace kestrova::host {

void addAppMethods(BridgeMethodTable& table, AppCore& core) {
    table["app.state"] = {[&core](const Json&) { return core.state().snapshot(); }};
}

}  // namespace kestrova::host
