/*
 * Builds the registry of tools the agent calls. One ResumeTools object is shared through a
 * shared_ptr by every bound handler. Each handler reads the host's callbacks at the moment of the
 * call and answers with text or JSON, with failures flagged as errors. Every write goes through
 * apply, which hands one change to the host's changeResume, so each edit becomes one version, and
 * which swaps the photo marker shown to the model back for the real photo. The schema helpers at
 * the top describe each tool's argument shape to the model.
 */
#include "agent/resume_tools.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "agent/jd_scanners.hpp"
#include "resume/cover_letter.hpp"
#include "resume/diagnostics.hpp"
#include "resume/patch.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/truthy.hpp"

namespace kestrova {
namespace {

// Error texts returned with the error flag. The two "no resume" variants differ only in whether
// they tell the user how to get a resume to write into.
constexpr const char* kNoResume = "尚无简历文档";
constexpr const char* kNoResumeToPatch = "尚无简历文档，请先从档案初始化";
constexpr const char* kNoArchive = "未加载档案";
constexpr const char* kEmptyJd = "职位描述为空";
constexpr const char* kLetterThroughItsTool = "求职信请用 set_cover_letter 写入。";

// --- Argument schemas, as the model reads them -------------------------------------------

Json typed(const char* type) {
    return Json{{"type", type}};
}

Json described(const char* type, const char* description) {
    return Json{{"type", type}, {"description", description}};
}

Json listOf(const char* elementType) {
    return Json{{"type", "array"}, {"items", typed(elementType)}};
}

// With required left null, the schema has no "required" key at all. A bare objectSchema() is the
// empty-argument schema used by the tools that take nothing.
Json objectSchema(Json properties = Json::object(), Json required = nullptr) {
    Json schema{{"type", "object"}, {"properties", std::move(properties)}};
    if (!required.is_null()) {
        schema["required"] = std::move(required);
    }
    return schema;
}

// Only patch itself is required. The properties list the fields of every op together, so checking
// which fields a given op needs is left to normalizePatch and not to the schema.
Json patchSchema() {
    Json patch = described(
        "object",
        R"(ResumePatch，必须含 op。例：{"op":"set_section_items","sectionId":"...","items":[{"content":"..."}]})");
    patch["properties"] = Json{
        {"op", described("string",
                         "replace_document | set_theme | set_template | set_profile | "
                         "replace_section | reorder_sections | toggle_section | "
                         "set_section_items")},
        {"sectionId", typed("string")},
        {"items", listOf("object")},
        {"profile", typed("object")},
        {"theme", typed("object")},
        {"templateId", typed("string")},
        {"visible", typed("boolean")},
        {"order", listOf("string")},
        {"section", typed("object")},
        {"document", typed("object")},
    };
    return objectSchema(Json{{"patch", std::move(patch)}}, Json::array({"patch"}));
}

// Recipient requires company and role but not person. Paragraphs tell the model the bounds of 1 to
// 8 items. Date is optional because a letter given without one is dated from the clock.
Json coverLetterSchema() {
    Json recipient = objectSchema(Json{{"company", described("string", "目标公司")},
                                       {"role", described("string", "目标岗位")},
                                       {"person", described("string", "可选，收信人姓名")}},
                                  Json::array({"company", "role"}));
    Json paragraphs = listOf("string");
    paragraphs["description"] = "正文段落，3 至 5 段为宜（最多 8 段），纯文本";
    paragraphs["minItems"] = 1;
    paragraphs["maxItems"] = 8;
    return objectSchema(
        Json{{"recipient", std::move(recipient)},
             {"date", described("string", "可选，默认今天（如 2026年7月21日）")},
             {"salutation", described("string", "称呼，如 尊敬的招聘负责人：")},
             {"paragraphs", std::move(paragraphs)},
             {"closing", described("string", "结尾敬语，如 此致 敬礼")},
             {"signature", described("string", "署名：档案中的姓名")}},
        Json::array({"recipient", "salutation", "paragraphs", "closing", "signature"}));
}

constexpr const char* kPatchToolDescription =
    R"(应用简历补丁。patch 必须含顶层 op。正确示例：{"patch":{"op":"set_section_items","sectionId":"<id>","items":[...]}}。也支持 set_profile / replace_section / toggle_section / set_theme / set_template / reorder_sections / replace_document。)";

// --- Handlers ---------------------------------------------------------------------------

// An argument as text, as String() gives it; "" when it is missing or null.
std::string textArgument(const Json& args, const char* key) {
    const Json* value = findMember(args, key);
    // A present non-null value of another type is turned into text rather than rejected, so a
    // numeric sectionId is still passed on as text.
    return value == nullptr || value->is_null() ? std::string() : javaScriptString(*value);
}

// The resume as the model reads it: the photo replaced by AVATAR_MARKER.
ResumeDocument withoutPhoto(ResumeDocument resume) {
    // Only a non-empty string photo is replaced. A missing, null or empty avatarDataUrl passes
    // through as it is. The resume is taken by value, so the caller's document is not changed.
    const auto avatar = resume.find("avatarDataUrl");
    if (avatar != resume.end() && avatar->is_string() &&
        !avatar->get_ref<const std::string&>().empty()) {
        *avatar = AVATAR_MARKER;
    }
    return resume;
}

// A document the model wrote back keeps the photo behind the marker it was shown.
void restorePhoto(ResumeDocument& next, const ResumeDocument& current) {
    const auto avatar = next.find("avatarDataUrl");
    // Only the exact marker triggers restoration. Any other value the model wrote, including null,
    // is kept, which is how a patch can replace or remove the photo.
    if (avatar == next.end() || *avatar != AVATAR_MARKER) {
        return;
    }
    // When the current document has no photo, the marker is dropped rather than stored in its
    // place.
    const auto kept = current.find("avatarDataUrl");
    if (kept != current.end()) {
        *avatar = *kept;
    } else {
        next.erase(avatar);
    }
}

// Shared by the handlers: the host, and the clock that stamps each patch.
class ResumeTools {
public:
    // m_clock is held by reference, so the clock must outlive this object and every handler
    // closure that shares it.
    ResumeTools(ResumeToolHost host, const Clock& clock)
        : m_host(std::move(host)), m_clock(clock) {}

    ToolResult readFileX() const {
        const Json archive = m_host.getFileX();
        return archive.is_null() ? textResult(kNoArchive, true) : jsonResult(archive);
    }

    ToolResult parseJd(const Json& args) const {
        const Json* given = findMember(args, "jd");
        // An empty or non-string jd falls back to the session JD. A non-empty but blank text is
        // still used, and isBlank below then rejects it with no fallback.
        const bool useGiven =
            given != nullptr && given->is_string() && !given->get_ref<const std::string&>().empty();
        const std::string jd = useGiven ? given->get<std::string>() : m_host.getJd();
        return isBlank(jd) ? textResult(kEmptyJd, true) : jsonResult(summarizeJd(jd));
    }

    ToolResult getMatchReport() const {
        // The archive is checked before the JD, so with neither present the missing-archive
        // message is returned.
        const Json archive = m_host.getFileX();
        if (archive.is_null()) {
            return textResult(kNoArchive, true);
        }
        const std::string jd = m_host.getJd();
        return isBlank(jd) ? textResult(kEmptyJd, true) : jsonResult(matchReport(archive, jd));
    }

    ToolResult getResume() const {
        const ResumeDocument resume = m_host.getResume();
        return resume.is_null() ? textResult(kNoResume, true) : jsonResult(withoutPhoto(resume));
    }

    ToolResult getSection(const Json& args) const {
        const ResumeDocument resume = m_host.getResume();
        if (resume.is_null()) {
            return textResult(kNoResume, true);
        }
        const std::string id = textArgument(args, "sectionId");
        // The error names the id that was searched for, so a missing argument shows up as an empty
        // id.
        const ResumeSection* section = findResumeSection(resume, Json(id));
        return section != nullptr ? jsonResult(*section) : textResult("未找到 section " + id, true);
    }

    ToolResult applyResumePatch(const Json& args) const {
        // This check gives an early error before any parsing. apply still reports failure on its
        // own if changeResume finds no resume when it runs.
        if (m_host.getResume().is_null()) {
            return textResult(kNoResumeToPatch, true);
        }
        const Json* given = findMember(args, "patch");
        Json input = given != nullptr ? *given : Json();
        // A patch sent as JSON text is decoded first, so both a string and an object reach
        // normalizePatch. Text that does not parse fails here.
        if (input.is_string()) {
            Result<Json> parsed = parseJson(input.get_ref<const std::string&>());
            if (!parsed.ok()) {
                return textResult("patch 字符串不是合法 JSON", true);
            }
            input = std::move(parsed).value();
        }
        const Result<ResumePatch> patch = normalizePatch(input);
        if (!patch.ok()) {
            return textResult(patch.error(), true);
        }
        // A cover-letter patch is refused here, so the letter changes only through
        // set_cover_letter, whose arguments coverLetterFromToolArguments checks.
        if (textMember(patch.value(), "op") == kSetCoverLetterOp) {
            return textResult(kLetterThroughItsTool, true);
        }
        const std::optional<ResumeDocument> next = apply(patch.value());
        if (!next) {
            return textResult(kNoResumeToPatch, true);
        }
        // The reply echoes the op and the new meta.updatedAt instead of the whole document.
        // updatedAt is null when the document apply made has none.
        const Json* updatedAt = findMember(objectMember(*next, "meta"), "updatedAt");
        return jsonResult(Json{{"ok", true},
                               {"updatedAt", updatedAt != nullptr ? *updatedAt : Json()},
                               {"op", patch.value().at("op")}});
    }

    ToolResult listSections() const {
        const ResumeDocument resume = m_host.getResume();
        if (resume.is_null()) {
            return textResult(kNoResume, true);
        }
        Json list = Json::array();
        // Each record copies only those of id, type, title and visible that the section has, plus
        // its item count. The model sees the layout without the item contents.
        for (const Json& section : resumeSections(resume)) {
            Json record = Json::object();
            for (const char* key : {"id", "type", "title", "visible"}) {
                if (const Json* value = findMember(section, key)) {
                    record[key] = *value;
                }
            }
            record["itemCount"] = listMember(section, "items").size();
            list.push_back(std::move(record));
        }
        return jsonResult(list);
    }

    ToolResult reorderSections(const Json& args) const {
        if (m_host.getResume().is_null()) {
            return textResult(kNoResume, true);
        }
        const Json* order = findMember(args, "order");
        // Only the array shape is checked here. What the ids inside it mean is left to the
        // reorder_sections patch.
        if (order == nullptr || !order->is_array()) {
            return textResult("reorder_sections 需要 order 数组", true);
        }
        return apply(Json{{"op", "reorder_sections"}, {"order", *order}})
                   ? textResult("reordered")
                   : textResult(kNoResume, true);
    }

    ToolResult toggleSection(const Json& args) const {
        // No separate resume check is made here: apply's result covers it. visible is reduced to a
        // boolean by isTruthy rather than required to be one.
        const ResumePatch toggle{{"op", "toggle_section"},
                                 {"sectionId", textArgument(args, "sectionId")},
                                 {"visible", isTruthy(findMember(args, "visible"))}};
        return apply(toggle) ? textResult("toggled") : textResult(kNoResume, true);
    }

    ToolResult validateResume() const {
        const ResumeDocument resume = m_host.getResume();
        return resume.is_null() ? textResult(kNoResume, true)
                                : jsonResult(diagnosticsToJson(diagnoseResume(resume)));
    }

    ToolResult setCoverLetter(const Json& args) const {
        if (m_host.getResume().is_null()) {
            return textResult(kNoResumeToPatch, true);
        }
        Result<Json> letter = coverLetterFromToolArguments(args, m_clock);
        if (!letter.ok()) {
            return textResult(letter.error(), true);
        }
        // The count is read before the letter is moved into the patch, because letter no longer
        // holds it after the move.
        const std::size_t paragraphs = letter.value()["paragraphs"].size();
        if (!apply(Json{{"op", kSetCoverLetterOp}, {"coverLetter", std::move(letter).value()}})) {
            return textResult(kNoResumeToPatch, true);
        }
        return textResult("已写入求职信（" + std::to_string(paragraphs) + " 段）");
    }

    ToolResult exportPdf() const {
        // An empty std::function would throw std::bad_function_call if called, so an unset
        // exporter gets its own error instead.
        if (!m_host.exportPdf) {
            return textResult("未找到简历预览", true);
        }
        const Result<std::string> exported = m_host.exportPdf();
        return exported.ok() ? textResult("exported: " + exported.value())
                             : textResult(exported.error(), true);
    }

private:
    // Applies a well-formed patch to the resume as it is now, in one step of the state: one
    // version per change. The document the patch made, or nothing without a resume.
    std::optional<ResumeDocument> apply(const ResumePatch& patch) const {
        ResumeDocument made;
        const bool changed = m_host.changeResume([&](const ResumeDocument& current) {
            // made is filled inside the callback, so the caller gets exactly the document handed
            // to the host. restorePhoto runs after applyPatch, so a replace_document that carries
            // the marker keeps the current photo.
            made = applyPatch(current, patch, m_clock);
            restorePhoto(made, current);
            return made;
        });
        // When changeResume returns false the callback never ran, and the empty made is discarded.
        return changed ? std::optional(std::move(made)) : std::nullopt;
    }

    ResumeToolHost m_host;
    const Clock& m_clock;
};

}  // namespace

ToolRegistry createResumeTools(ResumeToolHost host, const Clock& clock) {
    // A single ResumeTools is captured by every bound handler. The host callbacks and the clock
    // reference therefore stay reachable as long as any registered closure does.
    const auto tools = std::make_shared<const ResumeTools>(std::move(host), clock);
    // The binders adapt member handlers to one callable shape that takes the JSON arguments. The
    // no-argument variant accepts the arguments and ignores them.
    const auto bind = [tools](ToolResult (ResumeTools::*handler)(const Json&) const) {
        return [tools, handler](const Json& args) { return ((*tools).*handler)(args); };
    };
    const auto bindNoArgs = [tools](ToolResult (ResumeTools::*handler)() const) {
        return [tools, handler](const Json&) { return ((*tools).*handler)(); };
    };

    // Each entry gives a name, two descriptive texts, the argument schema and the handler.
    // Registration follows the order promised in the header.
    ToolRegistry registry;
    registry.registerTool({"read_filex", "读取档案。", "读取当前上传的用户档案（事实源）",
                           objectSchema(), bindNoArgs(&ResumeTools::readFileX)});
    registry.registerTool(
        {"parse_jd", "分析职位描述。", "将职位描述文本解析为结构化摘要（本地启发式 + 原文）",
         objectSchema(Json{{"jd", described("string", "可选，默认使用会话职位描述")}}),
         bind(&ResumeTools::parseJd)});
    registry.registerTool({"get_match_report", "匹配档案与职位。",
                           "基于关键词重叠生成档案与职位描述的粗匹配报告", objectSchema(),
                           bindNoArgs(&ResumeTools::getMatchReport)});
    registry.registerTool({"get_resume", "读取当前简历。", "获取当前简历结构化文档", objectSchema(),
                           bindNoArgs(&ResumeTools::getResume)});
    registry.registerTool(
        {"get_section", "读取板块内容。", "获取指定板块",
         objectSchema(Json{{"sectionId", typed("string")}}, Json::array({"sectionId"})),
         bind(&ResumeTools::getSection)});
    registry.registerTool({"apply_resume_patch", "更新简历内容。", kPatchToolDescription,
                           patchSchema(), bind(&ResumeTools::applyResumePatch)});
    registry.registerTool({"list_sections", "列出板块。", "列出简历板块及显隐", objectSchema(),
                           bindNoArgs(&ResumeTools::listSections)});
    registry.registerTool({"reorder_sections", "调整板块顺序。", "按 id 数组重排板块",
                           objectSchema(Json{{"order", listOf("string")}}, Json::array({"order"})),
                           bind(&ResumeTools::reorderSections)});
    registry.registerTool(
        {"toggle_section", "调整板块显隐。", "显示或隐藏板块",
         objectSchema(Json{{"sectionId", typed("string")}, {"visible", typed("boolean")}},
                      Json::array({"sectionId", "visible"})),
         bind(&ResumeTools::toggleSection)});
    registry.registerTool({"validate_resume", "校验简历。", "校验简历完整性", objectSchema(),
                           bindNoArgs(&ResumeTools::validateResume)});
    registry.registerTool({"export_pdf", "导出 PDF。", "触发导出 PDF（调用应用打印/另存链路）",
                           objectSchema(), bindNoArgs(&ResumeTools::exportPdf)});
    registry.registerTool({"set_cover_letter", "写入求职信。", "写入或替换与简历配套的求职信",
                           coverLetterSchema(), bind(&ResumeTools::setCoverLetter)});
    return registry;
}

}  // namespace kestrova
