// themePresets.* (the themes file), resume.diagnose, resume.fitOnePage and image.* (the
// avatar's pixel work).
#include "app/theme_presets.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "resume/diagnostics.hpp"
#include "resume/fit_page.hpp"
#include "services/image_work.hpp"

namespace kestrova::host {

namespace {

QString qtText(const Json& args, const char* name) {
    return QString::fromStdString(textArg(args, name));
}

Json dataUrlOrThrow(Result<QString> picture) {
    return valueOrThrow(std::move(picture)).toStdString();
}

}  // namespace

void addResumeMethods(BridgeMethodTable& table, AppCore& core) {
    table["themePresets.load"] = {
        [&core](const Json&) { return loadThemePresets(core.library(), core.settingsStores()); }};
    table["themePresets.save"] = {[&core](const Json& args) {
        const Json& presets = anyArg(args, "presets");
        if (!presets.is_array()) {
            throw UserError("请求参数无效：presets");
        }
        orThrow(saveThemePresets(core.library(), presets));
        return Json(nullptr);
    }};
    table["resume.diagnose"] = {[](const Json& args) {
        return diagnosticsToJson(diagnoseResume(objectArg(args, "document")));
    }};
    // One step of "压缩到一页": what to measure next, what to apply, or why nothing fits.
    table["resume.fitOnePage"] = {[](const Json& args) {
        return fitStepToJson(nextFitStep(objectArg(args, "theme"),
                                         fitMeasurementsFromJson(anyArg(args, "measured"))));
    }};
    // Pictures of several megabytes: decoded and encoded away from the window's thread.
    table["image.cropAvatar"] = {
        [](const Json& args) {
            return dataUrlOrThrow(cropAvatar(qtText(args, "source"), numberArg(args, "x"),
                                             numberArg(args, "y"), numberArg(args, "side")));
        },
        true};
    table["image.duotone"] = {
        [](const Json& args) {
            return dataUrlOrThrow(applyDuotone(qtText(args, "source"),
                                               parseHexColor(qtText(args, "highlight")),
                                               parseHexColor(qtText(args, "shadow"))));
        },
        true};
}

}  // namespace kestrova::host
