#include "app/catalog.hpp"

#include <string>

#include "agent/resume_tools.hpp"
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
        // Keyed by the generic family name; when a generic name appears twice, the later entry
        // overwrites the earlier.
        faces[std::string(face.generic)] = {{"family", face.family}, {"label", face.label}};
    }
    return faces;
}

Json fieldJson(const ItemField& field) {
    Json entry = {{"field", field.member}, {"label", field.label}, {"kind", field.kind}};
    // Only multi-line kinds carry a row count; "line" fields leave rows out.
    if (field.kind != "line") {
        entry["rows"] = field.rows;
    }
    return entry;
}

Json sectionKindsJson() {
    Json kinds = Json::array();
    for (const SectionTitle& section : SECTION_TITLES) {
        // Each section type brings its item form, which supplies the member used as an item's
        // title and the ordered field list.
        const ItemForm* form = itemFormOf(section.type);
        Json fields = Json::array();
        for (const ItemField& field : form->fields) {
            fields.push_back(fieldJson(field));
        }
        kinds.push_back({{"type", section.type},
                         {"title", section.title},
                         {"titleEn", section.titleEn},
                         {"titleField", form->titleMember},
                         {"fields", std::move(fields)}});
    }
    return kinds;
}

Json profileFieldsJson() {
    Json fields = Json::array();
    for (const ProfileField& field : PROFILE_FIELDS) {
        fields.push_back({{"field", field.member}, {"label", field.label}});
    }
    return fields;
}

Json contactLineJson() {
    Json fields = Json::array();
    for (const std::string_view member : contactLineFields()) {
        fields.push_back(member);
    }
    return fields;
}

Json compactSectionTypesJson() {
    Json types = Json::array();
    for (const std::string_view type : COMPACT_SECTION_TYPES) {
        types.push_back(type);
    }
    return types;
}

// The feed's line for each agent tool, read from the registry that holds the tools. A registry
// made without a host serves for that: no tool runs.
Json toolLabelsJson() {
    // The clock exists only because createResumeTools needs one; no tool runs, so its time is
    // never read.
    const SystemClock clock;
    return createResumeTools(ResumeToolHost{}, clock).feedLabels();
}

}  // namespace

Json catalogJson() {
    // The keys are what the page reads, so renaming one here changes what the page sees.
    return Json{
        {"templates", templatesJson()},
        {"defaultTemplateId", DEFAULT_TEMPLATE_ID},
        {"fonts", fontsJson()},
        {"standInFaces", standInFacesJson()},
        {"defaultTheme", defaultTheme()},
        {"profileFields", profileFieldsJson()},
        {"contactLine", contactLineJson()},
        {"sectionKinds", sectionKindsJson()},
        {"compactSectionTypes", compactSectionTypesJson()},
        {"toolLabels", toolLabelsJson()},
        {"messages",
         {{"importFailed", IMPORT_RESUME_MESSAGE}, {"wordExportNote", WORD_EXPORT_NOTE}}},
    };
}

}  // namespace kestrova
