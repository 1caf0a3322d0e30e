// app.* and host.*: the shared state, the application's identity, the system opener.
#include <QUrl>

#include "bridge_methods.hpp"
#include "identity.hpp"
#include "methods/method_args.hpp"
#include "opener.hpp"

namespace kestrova::host {

namespace {

Json appInfo() {
    return Json{{"name", AppIdentity::name},
                {"version", AppIdentity::version},
                {"identifier", AppIdentity::identifier},
                {"description", AppIdentity::description}};
}

Json openInBrowser(const Json& args) {
    const QUrl url(QString::fromStdString(textArg(args, "url")), QUrl::StrictMode);
    if (!isExternallyOpenable(url)) {
        throw UserError("只能打开 http、https、mailto 或 tel 地址。");
    }
    if (!openExternally(url)) {
        throw UserError("无法打开该地址。");
    }
    return nullptr;
}

// {archive, name?}: an absent name leaves fileXPath as it is, null clears it.
Json setFileX(AppState& state, const Json& args) {
    const Json& archive = anyArg(args, "archive");
    if (!archive.is_null() && !archive.is_object()) {
        throw UserError("请求参数无效：archive");
    }
    if (const auto name = optionalTextOrNullArg(args, "name")) {
        state.setFileX(archive, *name);
    } else {
        state.setFileX(archive);
    }
    return nullptr;
}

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

}  // namespace

void addAppMethods(BridgeMethodTable& table, AppCore& core) {
    AppState& state = core.state();
    table["app.info"] = {[](const Json&) { return appInfo(); }};
    table["app.state"] = {[&state](const Json&) { return state.snapshot(); }};
    table["app.setFileX"] = {[&state](const Json& args) { return setFileX(state, args); }};
    table["app.setLlm"] = {[&state](const Json& args) { return setLlm(state, args); }};
    table["host.openInBrowser"] = {openInBrowser};
}

}  // namespace kestrova::host
