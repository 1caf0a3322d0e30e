// Time of one resume edit as the agent makes it: normalise the patch text the model wrote,
// apply it, and keep a deep copy of the replaced resume as the undo version. The resume is
// realistic: the sample archive's eight sections plus an award and a custom section, and
// a 40 KB avatar data URL.
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "archive/sample_archive.hpp"
#include "resume/patch.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kAvatarBytes = 40 * 1024;

Json extraSection(const char* id, const char* type, const char* title, Json items) {
    return Json{{"id", id}, {"type", type}, {"title", title}, {"items", std::move(items)}};
}

ResumeDocument realisticResume() {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    Json awards = Json::array();
    Json activities = Json::array();
    for (int i = 0; i < 4; ++i) {
        awards.push_back({{"name", "示例奖项 " + std::to_string(i)},
                          {"issuer", "示例机构"},
                          {"date", "2023.0" + std::to_string(i + 1)},
                          {"description", "在示例竞赛中获得名次，负责方案设计与答辩。"}});
        activities.push_back({{"leftBold", "示例活动 " + std::to_string(i)},
                              {"rightPlain", "2024.05"},
                              {"leftPlain", "组织者，负责统筹与对外联络"},
                              {"bullets", {"覆盖 200 名参与者", "整理并发布活动纪要"}}});
    }
    archive["sections"].push_back(extraSection("award-1", "award", "获奖荣誉", awards));
    archive["sections"].push_back(extraSection("custom-1", "custom", "校园活动", activities));
    ResumeDocument resume = buildResumeFromFileX(archive, "sidebar", Json(), SystemClock());
    resume["avatarDataUrl"] =
        "data:image/jpeg;base64," + std::string(kAvatarBytes - 23, 'A');  // 40 KB in all
    return resume;
}

// One edit: normalise, keep the old value as a version, replace the current value.
void patchOnce(benchmark::State& state, const Json& patchInput) {
    const SystemClock clock;
    const ResumeDocument resume = realisticResume();
    for (auto _ : state) {
        const Result<ResumePatch> patch = normalizePatch(patchInput);
        Json version = resume;  // pushVersion
        ResumeDocument next = applyPatch(resume, patch.value(), clock);
        benchmark::DoNotOptimize(version);
        benchmark::DoNotOptimize(next);
    }
}

void BM_SetSectionItemsFromText(benchmark::State& state) {
    patchOnce(state, Json(R"({"set_section_items": {"id": "exp-sample", "items": [
        {"company": "示例公司", "title": "工程师", "start": "2024.07", "end": "至今",
         "location": "城市", "note": "负责示例系统的设计与维护。",
         "highlights": ["将构建时间缩短 40%", "主导两次版本发布", "编写团队上手文档"]}]}})"));
}
BENCHMARK(BM_SetSectionItemsFromText);

void BM_SetThemeObject(benchmark::State& state) {
    patchOnce(state, parseJson(R"({"op": "set_theme", "theme": {"accentColor": "#aa3355",
        "nameSize": 28}})")
                         .value());
}
BENCHMARK(BM_SetThemeObject);

void BM_ReorderSectionsObject(benchmark::State& state) {
    patchOnce(state, parseJson(R"({"op": "reorder_sections", "order": ["sum-sample",
        "exp-sample", "proj-sample", "edu-sample", "skill-sample", "award-1", "custom-1",
        "cert-sample", "lang-sample", "interest-sample"]})")
                         .value());
}
BENCHMARK(BM_ReorderSectionsObject);

// The JSON editor's path: the whole document, avatar included, replaces the current one.
void BM_ReplaceDocumentObject(benchmark::State& state) {
    patchOnce(state, Json{{"op", "replace_document"}, {"document", realisticResume()}});
}
BENCHMARK(BM_ReplaceDocumentObject);

// The parts on their own, to see where the time goes.
void BM_DeepCopyOnly(benchmark::State& state) {
    const ResumeDocument resume = realisticResume();
    for (auto _ : state) {
        Json version = resume;
        benchmark::DoNotOptimize(version);
    }
}
BENCHMARK(BM_DeepCopyOnly);

void BM_NormalizeTextOnly(benchmark::State& state) {
    const Json text(R"({"op": "toggle_section", "id": "cert-sample", "visible": false})");
    for (auto _ : state) {
        Result<ResumePatch> patch = normalizePatch(text);
        benchmark::DoNotOptimize(patch);
    }
}
BENCHMARK(BM_NormalizeTextOnly);

// What a state event costs on top: the new resume as JSON text for the page.
void BM_SerializeResume(benchmark::State& state) {
    const ResumeDocument resume = realisticResume();
    state.counters["bytes"] = static_cast<double>(serializeJson(resume).size());
    for (auto _ : state) {
        std::string text = serializeJson(resume, 0);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SerializeResume);

}  // namespace
}  // namespace kestrova
