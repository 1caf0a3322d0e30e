// Time of the core's text extraction over every PDF and .docx file of a folder (the shared
// corpus by default), in one process, files already in memory: the figure that
// bench/extract/anchors.mjs measures for pdf.js and mammoth on the same files.
//
//     bench_extract [--runs N] [FOLDER]
//
// Prints one line per kind and, last, the same figures as one JSON line for run.mjs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "import/extract.hpp"
#include "util/file.hpp"

namespace fs = std::filesystem;

namespace {

// One file held in memory with the kind its name gave, so the timed loops read no disk.
struct Document {
    std::string name;
    kestrova::ImportKind kind;
    std::string bytes;
};

// Figures of one kind; runMs holds one entry per recorded run, and the warm-up is not among them.
struct KindTotals {
    std::vector<double> runMs;
    std::size_t files = 0;
    std::size_t bytes = 0;
    std::size_t failures = 0;
};

// Keeps only regular files whose name maps to an import kind other than Resumex. Sorting by name
// fixes the order of extraction, whatever order the directory iterator yields.
std::vector<Document> loadDocuments(const fs::path& folder) {
    std::vector<Document> documents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const auto kind = kestrova::importKindOf(name);
        if (!entry.is_regular_file() || !kind || *kind == kestrova::ImportKind::Resumex) {
            continue;
        }
        documents.push_back({name, *kind, kestrova::readFileBytes(entry.path()).value()});
    }
    std::sort(documents.begin(), documents.end(),
              [](const Document& a, const Document& b) { return a.name < b.name; });
    return documents;
}

// Extracts every document of one kind once; returns the milliseconds taken.
double extractAll(const std::vector<Document>& documents, kestrova::ImportKind kind,
                  std::size_t& failures) {
    // Reset on each call, so after measure the count is that of the last recorded run.
    failures = 0;
    // The clock spans the whole loop, so skipping documents of other kinds is counted in the time
    // too.
    const auto start = std::chrono::steady_clock::now();
    for (const Document& document : documents) {
        if (document.kind != kind) {
            continue;
        }
        // A failed extraction is counted, not fatal, and its time stays in the run.
        if (!kestrova::extractDocumentText(document.bytes, kind).ok()) {
            ++failures;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy, so sorting leaves runMs in run order. An even count averages the two middle
// values: runs 4, 2, 8, 6 sort to 2, 4, 6, 8, middle is 2, and the median is (4 + 6) / 2 = 5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

KindTotals measure(const std::vector<Document>& documents, kestrova::ImportKind kind, int runs) {
    KindTotals totals;
    for (const Document& document : documents) {
        if (document.kind == kind) {
            ++totals.files;
            totals.bytes += document.bytes.size();
        }
    }
    // The warm-up's failure count is overwritten by the first recorded run.
    extractAll(documents, kind, totals.failures);  // warm-up, not recorded
    for (int run = 0; run < runs; ++run) {
        totals.runMs.push_back(extractAll(documents, kind, totals.failures));
    }
    return totals;
}

// Prints the aligned line and returns the same figures for the JSON line that main writes last;
// minmax_element and median need at least one run, which main's clamp of runs guarantees.
nlohmann::json report(const char* label, const KindTotals& totals) {
    const auto [low, high] = std::minmax_element(totals.runMs.begin(), totals.runMs.end());
    std::printf("%-5s %2zu files %9zu bytes %3zu failed   median %8.1f ms  (%.1f–%.1f)\n", label,
                totals.files, totals.bytes, totals.failures, median(totals.runMs), *low, *high);
    return {{"files", totals.files},
            {"bytes", totals.bytes},
            {"failed", totals.failures},
            {"medianMs", median(totals.runMs)},
            {"runsMs", totals.runMs}};
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument other than --runs N replaces the folder, and the last such argument wins.
    fs::path folder = KESTROVA_CORPUS_DIR;
    int runs = 5;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--runs" && index + 1 < argc) {
            // Clamped to at least 1 so every kind has a recorded run; a value std::stoi cannot
            // read throws.
            runs = std::max(1, std::stoi(argv[++index]));
        } else {
            folder = argument;
        }
    }
    if (!fs::is_directory(folder)) {
        std::cerr << "bench_extract: no folder " << folder << " (the shared corpus lives in "
                  << "../shared/corpus beside the repository)\n";
        return 2;
    }
    const std::vector<Document> documents = loadDocuments(folder);
    std::printf("kestrova extraction (poppler-cpp, libzip + pugixml), %d runs after a warm-up\n",
                runs);
    // Each kind gets its own warm-up and runs; PDF is measured before docx.
    const nlohmann::json pdf = report("pdf", measure(documents, kestrova::ImportKind::Pdf, runs));
    const nlohmann::json docx =
        report("docx", measure(documents, kestrova::ImportKind::Docx, runs));
    std::cout << nlohmann::json{{"tool", "kestrova"}, {"runs", runs}, {"pdf", pdf}, {"docx", docx}}
              << '\n';
    return 0;
}
