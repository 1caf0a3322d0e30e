// The core's share of a keystroke on the archive page, at three archive sizes: the sample
// archive, and its sections grown to 60 and 120 items each (as bench/archive/archive.mjs grows
// them). "Part" is the road a keystroke takes (AppState::changeArchive with the edit of one
// part, the event carrying that part); "Whole" is the road of an edit of more than one part
// (the whole edited archive made render-safe, compared and sent), for scale. The observer
// copies the change as the host does before posting it to the page.
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "app/app_state.hpp"
#include "archive/archive_edits.hpp"
#include "archive/sample_archive.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

// The sample archive with every section that has items holding `count` of them, its own
// repeated in turn; 0 keeps the sample as it is.
Json grownArchive(std::size_t count) {
    Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    for (Json& section : archive["sections"]) {
        const Json items = section["items"];
        if (count == 0 || items.empty()) {
            continue;
        }
        section["items"] = Json::array();
        for (std::size_t n = 0; n < count; ++n) {
            section["items"].push_back(items[n % items.size()]);
        }
    }
    return archive;
}

// A keystroke in the company of the first item of the first section that has items; `n`
// tells two keystrokes apart.
Json keystroke(const Json& archive, int n) {
    for (const Json& section : archive["sections"]) {
        if (!section["items"].empty()) {
            return Json{{"kind", "itemField"},
                        {"sectionId", section["id"]},
                        {"index", 0},
                        {"field", "company"},
                        {"value", "公司" + std::to_string(n)}};
        }
    }
    return nullptr;
}

struct EditBench {
    SystemClock clock;
    AppState state{clock};

    explicit EditBench(std::size_t itemsPerSection) {
        state.setFileX(grownArchive(itemsPerSection), "bench");
        state.setObserver([](const Json& changes) {
            Json pageChanges = changes;
            benchmark::DoNotOptimize(pageChanges);
        });
    }
};

// Types keystrokes into the archive of `run.range(0)` items per section; `changeOf` makes the
// state's change of each.
template <class ChangeOf>
void typeKeystrokes(benchmark::State& run, ChangeOf changeOf) {
    EditBench bench(static_cast<std::size_t>(run.range(0)));
    const Json archive = bench.state.fileX();
    const Json edits[] = {keystroke(archive, 0), keystroke(archive, 1)};
    int n = 0;
    for (auto _ : run) {
        const Json& edit = edits[++n % 2];
        const Result<void> done = bench.state.changeArchive([&](const Json& current) {
            return Result<ArchiveChange>::success(changeOf(current, edit, bench.clock));
        });
        benchmark::DoNotOptimize(done);
    }
}

void BM_KeystrokePart(benchmark::State& run) {
    typeKeystrokes(run, [](const Json& archive, const Json& edit, const Clock& clock) {
        return ArchiveChange{.partEdit = archivePartEditOf(archive, edit, clock).value()};
    });
}

void BM_KeystrokeWhole(benchmark::State& run) {
    typeKeystrokes(run, [](const Json& archive, const Json& edit, const Clock& clock) {
        return ArchiveChange{.archive = applyArchiveEdit(archive, edit, clock).value()};
    });
}

BENCHMARK(BM_KeystrokePart)->Arg(0)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWhole)->Arg(0)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
