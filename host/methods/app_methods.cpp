// app.*: the shared state as a whole, whose changes reach the page as "state" events, and
// the catalogue of lists and defaults the page draws with.
#include "app/catalog.hpp"
#include "bridge_methods.hpp"

namespace kestrova::host {

void addAppMethods(BridgeMethodTable& table, AppCore& core) {
    table["app.state"] = {[&core](const Json&) { return core.state().snapshot(); }};
    table["app.catalog"] = {[](const Json&) { return catalogJson(); }};
}

}  // namespace kestrova::host
