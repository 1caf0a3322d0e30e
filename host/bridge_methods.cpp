#include "bridge_methods.hpp"

#include <QUrl>

#include "identity.hpp"
#include "opener.hpp"
#include "util/result.hpp"

namespace kestrova::host {

namespace {

std::string requireText(const Json& args, const char* name) {
    const auto found = args.find(name);
    if (found == args.end() || !found->is_string()) {
        throw UserError(std::string("缺少参数：") + name);
    }
    return found->get<std::string>();
}

Json appInfo(const Json&) {
    return Json{{"name", AppIdentity::name},
                {"version", AppIdentity::version},
                {"identifier", AppIdentity::identifier},
                {"description", AppIdentity::description}};
}

Json openInBrowser(const Json& args) {
    const QUrl url(QString::fromStdString(requireText(args, "url")), QUrl::StrictMode);
    if (!isExternallyOpenable(url)) {
        throw UserError("只能打开 http、https、mailto 或 tel 地址。");
    }
    if (!openExternally(url)) {
        throw UserError("无法打开该地址。");
    }
    return nullptr;
}

}  // namespace

BridgeMethodTable makeBridgeMethods() {
    return {
        {"app.info", {appInfo}},
        {"host.openInBrowser", {openInBrowser}},
    };
}

}  // namespace kestrova::host
