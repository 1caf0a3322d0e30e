// host.*: what the desktop host does itself — the system's opener and fonts, the avatar's
// pixel work, printing the preview to PDF, and the files the desktop asked to open.
#include <QFontDatabase>
#include <QUrl>

#include "bridge_methods.hpp"
#include "color_scheme.hpp"
#include "methods/method_args.hpp"
#include "opener.hpp"
#include "services/image_work.hpp"

namespace kestrova::host {

namespace {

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

// The names among `families` that the system's fonts answer to, as the web engine matches them.
Json installedFonts(const Json& args) {
    const Json& families = anyArg(args, "families");
    Json installed = Json::array();
    for (const Json& family : families.is_array() ? families : Json::array()) {
        if (family.is_string() &&
            QFontDatabase::hasFamily(QString::fromStdString(family.get<std::string>()))) {
            installed.push_back(family);
        }
    }
    return installed;
}

QString qtText(const Json& args, const char* name) {
    return QString::fromStdString(textArg(args, name));
}

Json dataUrlOrThrow(Result<QString> picture) {
    return valueOrThrow(std::move(picture)).toStdString();
}

void addImageMethods(BridgeMethodTable& table) {
    // Pictures of several megabytes: decoded and encoded away from the window's thread.
    table["host.cropAvatar"] = {
        [](const Json& args) {
            return dataUrlOrThrow(cropAvatar(qtText(args, "source"), numberArg(args, "x"),
                                             numberArg(args, "y"), numberArg(args, "side")));
        },
        true};
    table["host.duotone"] = {
        [](const Json& args) {
            return dataUrlOrThrow(applyDuotone(qtText(args, "source"),
                                               parseHexColor(qtText(args, "highlight")),
                                               parseHexColor(qtText(args, "shadow"))));
        },
        true};
}

void addPdfExportMethods(BridgeMethodTable& table, PdfExports& exports) {
    table["host.openExportFolder"] = {[&exports](const Json& args) {
        const Json& id = anyArg(args, "id");
        if (!id.is_number_integer()) {
            throw UserError("请求参数无效：id");
        }
        if (!exports.openFolder(id.get<int>())) {
            throw UserError("无法打开所在文件夹");
        }
        return Json(nullptr);
    }};
}

}  // namespace

void addHostMethods(BridgeMethodTable& table, const HostParts& parts) {
    table["host.openInBrowser"] = {openInBrowser};
    table["host.setColorScheme"] = {[](const Json& args) {
        applyColorScheme(textArg(args, "scheme") == "dark");
        return Json(nullptr);
    }};
    table["host.installedFonts"] = {installedFonts};
    addImageMethods(table);
    addPdfExportMethods(table, parts.pdfExports);
    table["host.takeOpenRequests"] = {
        [&requests = parts.openRequests](const Json&) { return requests.takeWaiting(); }};
}

}  // namespace kestrova::host
