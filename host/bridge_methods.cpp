#include "bridge_methods.hpp"

namespace kestrova::host {

BridgeMethodTable makeBridgeMethods(AppCore& core) {
    BridgeMethodTable table;
    addAppMethods(table, core);
    addArchiveMethods(table, core);
    addResumeStateMethods(table, core);
    addArchivePageMethods(table, core);
    addImportMethods(table, core);
    addResumeMethods(table, core);
    addResumeLibraryMethods(table, core);
    addAgentMethods(table, core);
    addExportMethods(table, core);
    return table;
}

}  // namespace kestrova::host
