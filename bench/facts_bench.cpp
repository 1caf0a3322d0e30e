// The fact guard's cost: checking a tailored resume against its archive after an agent run.
// The sample resume (one page) and a long one (the sample's items three times over, about
// three pages), each with a few invented claims so the report is not empty. Target: well
// under 10 ms; set it beside bench_agent's time per step.
#include <string>

#include <benchmark/benchmark.h>

#include "archive/sample_archive.hpp"
#include "resume/fact_guard.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

Json sampleArchive(int copies) {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    for (Json& section : archive["sections"]) {
        const Json items = section["items"];
        for (int copy = 1; copy < copies; ++copy) {
            for (const Json& item : items)
                section["items"].push_back(item);
        }
    }
    return archive;
}

Json tailored(const Json& archive) {
    Json resume = buildResumeFromFileX(archive, "classic", Json(), SystemClock());
    for (Json& section : resume["content"]["sections"]) {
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

}  // namespace
}  // namespace kestrova
