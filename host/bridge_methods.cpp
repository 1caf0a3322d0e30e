/*
 * Builds the dispatch table by handing one table to each namespace's filler in turn; only the
 * resume and host fillers receive host parts.
 */
#include "bridge_methods.hpp"

namespace kestrova::host {

BridgeMethodTable makeBridgeMethods(AppCore& core, const HostParts& parts) {
    BridgeMethodTable table;
    addAppMethods(table, core);
    addArchiveMethods(table, core);
    addResumeMethods(table, core, parts.exportServices);
    addAgentMethods(table, core);
    addImportMethods(table, core);
    addSettingsMethods(table, core);
    addHostMethods(table, parts);
    return table;
}

}  // namespace kestrova::host
