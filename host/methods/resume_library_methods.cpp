// resumeLibrary.*: the resume library dialog ("简历库") over the resumes kept in the store.
// Each flow reads or writes one file of the resumes folder, so none is long-running.
#include "app/resume_flows.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

void addResumeLibraryMethods(BridgeMethodTable& table, AppCore& core) {
    table["resumeLibrary.list"] = {[&core](const Json&) { return listStoredResumes(core); }};
    table["resumeLibrary.open"] = {
        [&core](const Json& args) { return openStoredResume(core, textArg(args, "id")); }};
    table["resumeLibrary.rename"] = {[&core](const Json& args) {
        return renameStoredResume(core, textArg(args, "id"), textArg(args, "name"));
    }};
    table["resumeLibrary.duplicate"] = {
        [&core](const Json& args) { return duplicateStoredResume(core, textArg(args, "id")); }};
    table["resumeLibrary.delete"] = {
        [&core](const Json& args) { return deleteStoredResume(core, textArg(args, "id")); }};
}

}  // namespace kestrova::host
