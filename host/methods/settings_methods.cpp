// settings.*: the model settings in use and stored, where the key lives, the address a chat
// call goes to, and the storage paths.
#include "app/archive_flows.hpp"
#include "app/llm_settings.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

namespace {

// {baseUrl, model, apiKey?}: the page never holds the stored key, so an absent apiKey
// keeps it; a given one (empty included) replaces it.
Json setLlm(AppState& state, const Json& args) {
    LlmConfig config = state.llm();
    config.baseUrl = textArg(args, "baseUrl");
    config.model = textArg(args, "model");
    if (args.contains("apiKey")) {
        config.apiKey = textArg(args, "apiKey");
    }
    state.setLlm(std::move(config));
    return nullptr;
}

Json apiKeyStorageName(ApiKeyStorage storage) {
    switch (storage) {
        case ApiKeyStorage::ThisRunOnly:
            return "thisRunOnly";
        case ApiKeyStorage::Lost:
            return "lost";
        case ApiKeyStorage::Stored:
            break;
    }
    return "stored";
}

}  // namespace

void addSettingsMethods(BridgeMethodTable& table, AppCore& core) {
    table["settings.setLlm"] = {[&core](const Json& args) { return setLlm(core.state(), args); }};
    // The credential storage may take its time (a D-Bus round trip, a locked keyring).
    table["settings.saveLlmConfig"] = {[&core](const Json&) { return core.saveCurrentLlmConfig(); },
                                       true};
    // The address a chat call with this base would post to, for the help panel's live line.
    table["settings.requestUrl"] = {
        [](const Json& args) { return Json(chatCompletionsUrl(textArg(args, "baseUrl"))); }};
    table["settings.apiKeyStorage"] = {
        [&core](const Json&) { return apiKeyStorageName(core.llmSettings().apiKeyStorage()); }};
    table["settings.storagePaths"] = {
        [&core](const Json&) { return toJson(core.library().getStoragePaths()); }};
    // Saves trimmed paths and answers with the line to show; a bad path is no rejection.
    table["settings.saveStoragePaths"] = {[&core](const Json& args) {
        return saveStoragePathsFlow(core, valueOrThrow(storagePathsFromJson(args)));
    }};
}

}  // namespace kestrova::host
