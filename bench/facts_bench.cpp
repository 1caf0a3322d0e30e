// The fact guard's cost: checking a tailored resume against its archive after an agent run.
// The sample resume (one page) and a long one (the sample's items three times over, about
// three pages), each with a few invented claims so the report is not empty: an employer,
// two figures, and an employer and a job title in the summary's prose. Target: well
// under 10 ms. Beside it: the word diff of "显示改动" on the same pair, and one agent step
// (the loop with a model in the same process that answers at once) to compare them with.
#include <string>

#include <benchmark/benchmark.h>

#include "archive/sample_archive.hpp"
#include "resume/fact_guard.hpp"
#include "resume/resume_diff.hpp"
#include "resume/resume_document.hpp"
#include "sample_bench_documents.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

using bench::sampleArchive;

Json tailored(const Json& archive) {
    Json resume = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    for (Json& section : resume["content"]["sections"]) {
        if (section["type"] == "summary")
            section["items"][0]["content"] = "曾任某某科技公司数据分析经理，重视沟通与落地。";
        if (section["type"] != "experience")
            continue;
        section["items"][0]["company"] = "示例互联网集团";
        section["items"][0]["highlights"][0] = "整理文献与实验日志，效率提升40%，覆盖1.2万名用户";
    }
    return resume;
}

void checkFacts(benchmark::State& state) {
    const Json archive = sampleArchive(static_cast<int>(state.range(0)));
    const Json resume = tailored(archive);
    std::size_t claims = 0;
    for (auto _ : state) {
        claims = findUnsupportedClaims(resume, archive).size();
        benchmark::DoNotOptimize(claims);
    }
    state.counters["claims"] = static_cast<double>(claims);
    state.counters["resume_bytes"] = static_cast<double>(serializeJson(resume, 0).size());
}

BENCHMARK(checkFacts)->Arg(1)->Arg(3)->ArgName("copies")->Unit(benchmark::kMicrosecond);

// "显示改动" on the same pair: the resume as built against the tailored copy.
void diffVersions(benchmark::State& state) {
    const Json archive = sampleArchive(static_cast<int>(state.range(0)));
    const Json before = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    const Json after = tailored(archive);
    std::size_t texts = 0;
    for (auto _ : state) {
        texts = diffResumes(before, after)["texts"].size();
        benchmark::DoNotOptimize(texts);
    }
    state.counters["changed_texts"] = static_cast<double>(texts);
}

BENCHMARK(diffVersions)->Arg(1)->Arg(3)->ArgName("copies")->Unit(benchmark::kMicrosecond);

// One step of the agent over the sample: the scale the check after a run is set against.
void oneAgentStep(benchmark::State& state) {
    bench::runOneAgentStep(state, tailored(parseJson(SAMPLE_ARCHIVE_TEXT).value()));
}

BENCHMARK(oneAgentStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
