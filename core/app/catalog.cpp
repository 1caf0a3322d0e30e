#include "app/catalog.hpp"

#include <string>

#include "archive/file_x.hpp"
#include "formats/docx_writer.hpp"
#include "import/import_errors.hpp"
#include "resume/diagnostics.hpp"
#include "resume/resume_document.hpp"
#include "resume/theme.hpp"

namespace kestrova {
namespace {

Json templatesJson() {
    Json templates = Json::array();
    for (const TemplateInfo& info : templateCatalog) {
        templates.push_back(
            {{"id", info.id}, {"name", info.name}, {"description", info.description}});
    }
    return templates;
}

Json fontsJson() {
    Json fonts = Json::array();
    for (const FontOption& font : fontOptions) {
        fonts.push_back({{"label", font.label}, {"value", font.value}, {"shipped", font.shipped}});
    }
    return fonts;
}

Json standInFacesJson() {
    Json faces = Json::object();
    for (const StandInFace& face : standInFaces) {
        faces[std::string(face.generic)] = {{"family", face.family}, {"label", face.label}};
    }
    return faces;
}

Json fieldJson(const ItemField& field) {
    Json entry = {{"field", field.member}, {"label", field.label}, {"kind", field.kind}};
    if (field.kind != "line") {
        entry["rows"] = field.rows;
    }
    return entry;
}

Json sectionKindsJson() {
    Json kinds = Json::array();
    for (const SectionTitle& section : SECTION_TITLES) {
        const ItemForm* form = itemFormOf(section.type);
        Json fields = Json::array();
        for (const ItemField& field : form->fields) {
            fields.push_back(fieldJson(field));
        }
        kinds.push_back({{"type", section.type},
                         {"title", section.title},
                         {"titleField", form->titleMember},
                         {"fields", std::move(fields)}});
    }
    return kinds;
}

Json compactSectionTypesJson() {
    Json types = Json::array();
    for (const std::string_view type : COMPACT_SECTION_TYPES) {
        types.push_back(type);
    }
    return types;
}

}  // namespace

Json catalogJson() {
    return Json{
        {"templates", templatesJson()},
        {"defaultTemplateId", DEFAULT_TEMPLATE_ID},
        {"fonts", fontsJson()},
        {"standInFaces", standInFacesJson()},
        {"defaultTheme", defaultTheme()},
        {"sectionKinds", sectionKindsJson()},
        {"compactSectionTypes", compactSectionTypesJson()},
        {"messages",
         {{"importFailed", IMPORT_RESUME_MESSAGE},
          {"importStopped", IMPORT_STOPPED_MESSAGE},
          {"wordExportNote", WORD_EXPORT_NOTE}}},
    };
}

}  // namespace kestrova
