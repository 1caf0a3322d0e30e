// themePresets.* (the themes file), resume.diagnose (the check before an export),
// resume.fitOnePage, resume.changeBases and resume.changes ("显示改动"), image.* (the
// avatar's pixel work) and fonts.installed (which resume faces the system has).
#include <QFontDatabase>

#include "app/theme_presets.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "app/resume_changes.hpp"
#include "resume/export_check.hpp"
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
    // The names among `families` that the system's fonts answer to, as the web engine
    // matches them.
    table["fonts.installed"] = {[](const Json& args) {
        const Json& families = anyArg(args, "families");
        Json installed = Json::array();
        for (const Json& family : families.is_array() ? families : Json::array()) {
            if (family.is_string() &&
                QFontDatabase::hasFamily(QString::fromStdString(family.get<std::string>()))) {
                installed.push_back(family);
            }
        }
        return installed;
    }};
    // The resume's own findings and, as warnings, what the open archive does not hold.
    table["resume.diagnose"] = {[&core](const Json& args) {
        return diagnosticsToJson(
            exportPreCheck(objectArg(args, "document"), core.state().fileX()));
    }};
    table["resume.changeBases"] = {
        [&core](const Json&) { return resumeChangeBases(core.state()); }};
    table["resume.changes"] = {[&core](const Json& args) {
        return resumeChangesSince(core.state(), anyArg(args, "since"));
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
