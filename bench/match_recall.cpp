// How well the requirements of a job description are read: hand-labelled sets of job
// descriptions from many fields, written and labelled apart from the extraction, as a
// recruiter screening for them would. tests/data/job-descriptions.json guided the
// extraction's mending; tests/data/job-descriptions-2.json was written afterwards and is
// held out from it, so its figures are the honest ones.
//
//     bench_match_recall [FILE...]      (default: both sets)
//
// Prints the overall figures of each file and of all of them together, then per field the
// recall of the labelled requirements (labels found / labels), the precision of the
// extraction (extracted that match a label / extracted; the duties' key phrases are left
// out) and, on the matched ones, how must-have and nice-to-have agree; then, file by file,
// each miss, each extra and each must/nice disagreement.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/job_requirements.hpp"
#include "match/match_vocabulary.hpp"
#include "resume/fact_text.hpp"
#include "util/file.hpp"
#include "util/json.hpp"
#include "util/json_access.hpp"

namespace {

using kestrova::JobRequirement;
using kestrova::Json;
using kestrova::RequirementKind;

struct Label {
    std::string kind;
    std::string name;
    std::vector<std::string> options;
    bool must = true;
};

struct Tally {
    std::size_t labels = 0;
    std::size_t found = 0;
    std::size_t extracted = 0;
    std::size_t extractedMatching = 0;
    std::size_t niceLabelled = 0;   ///< matched pairs labelled nice-to-have
    std::size_t niceExtracted = 0;  ///< matched pairs extracted as nice-to-have
    std::size_t niceBoth = 0;
    std::size_t flagsAgreeing = 0;

    void add(const Tally& other) {
        labels += other.labels;
        found += other.found;
        extracted += other.extracted;
        extractedMatching += other.extractedMatching;
        niceLabelled += other.niceLabelled;
        niceExtracted += other.niceExtracted;
        niceBoth += other.niceBoth;
        flagsAgreeing += other.flagsAgreeing;
    }
};

// The form in which two names count as the same: the vocabulary's canonical name, folded.
std::string nameKey(std::string_view name) {
    return kestrova::factMatchKey(kestrova::canonicalTerm(name));
}

bool sameName(std::string_view a, std::string_view b) {
    return nameKey(a) == nameKey(b);
}

bool matches(const Label& label, const JobRequirement& extracted) {
    if (label.kind != kestrova::requirementKindName(extracted.kind))
        return false;
    switch (extracted.kind) {
        case RequirementKind::Years:
            return label.name == std::to_string(extracted.minimum);
        case RequirementKind::Degree:
            return kestrova::degreeRank(label.name) == extracted.minimum;
        case RequirementKind::Major:
            return std::any_of(label.options.begin(), label.options.end(), [&](const auto& major) {
                return std::any_of(
                    extracted.options.begin(), extracted.options.end(),
                    [&](const std::string& option) { return sameName(major, option); });
            });
        default:
            return sameName(label.name, extracted.name);
    }
}

Label labelOf(const Json& value) {
    Label label{kestrova::textMember(value, "kind"),
                kestrova::textMember(value, "name"),
                {},
                value.value("must", true)};
    for (const Json& option : kestrova::listMember(value, "options"))
        label.options.push_back(option.get<std::string>());
    if (std::find(label.options.begin(), label.options.end(), label.name) == label.options.end())
        label.options.insert(label.options.begin(), label.name);
    return label;
}

std::string mustWord(bool must) {
    return must ? "must" : "nice";
}

std::string describe(const JobRequirement& extracted) {
    return std::string(kestrova::requirementKindName(extracted.kind)) + " " + extracted.name +
           " (" + mustWord(extracted.must) + ", \"" + extracted.text + "\")";
}

std::string describe(const Label& label) {
    std::string text = label.kind + " " + label.name;
    if (label.options.size() > 1) {
        text += " [";
        for (std::size_t i = 0; i < label.options.size(); ++i)
            text += (i == 0 ? "" : "/") + label.options[i];
        text += "]";
    }
    return text + " (" + mustWord(label.must) + ")";
}

// Each label against the extraction: a label is found by the first extracted requirement
// that matches it; an extracted requirement is an extra when no label matches it.
Tally tallyDescription(const Json& description, std::vector<std::string>& findings) {
    const std::string field = kestrova::textMember(description, "field");
    std::vector<JobRequirement> extracted;
    for (JobRequirement& requirement :
         kestrova::extractJobRequirements(kestrova::textMember(description, "text"))) {
        if (requirement.kind != RequirementKind::Duty)
            extracted.push_back(std::move(requirement));
    }
    std::vector<Label> labels;
    for (const Json& value : kestrova::listMember(description, "requirements"))
        labels.push_back(labelOf(value));

    Tally tally;
    tally.labels = labels.size();
    tally.extracted = extracted.size();
    for (const Label& label : labels) {
        const auto pair = std::find_if(extracted.begin(), extracted.end(),
                                       [&](const auto& found) { return matches(label, found); });
        if (pair == extracted.end()) {
            findings.push_back("  miss      " + field + "  " + describe(label));
            continue;
        }
        ++tally.found;
        tally.niceLabelled += label.must ? 0 : 1;
        tally.niceExtracted += pair->must ? 0 : 1;
        tally.niceBoth += !label.must && !pair->must ? 1 : 0;
        if (label.must == pair->must)
            ++tally.flagsAgreeing;
        else
            findings.push_back("  must/nice " + field + "  " + describe(label) + " read as " +
                               mustWord(pair->must) + " from \"" + pair->sentence + "\"");
    }
    for (const JobRequirement& requirement : extracted) {
        const bool labelled = std::any_of(labels.begin(), labels.end(), [&](const Label& label) {
            return matches(label, requirement);
        });
        if (labelled)
            ++tally.extractedMatching;
        else
            findings.push_back("  extra     " + field + "  " + describe(requirement));
    }
    return tally;
}

constexpr std::size_t kColumnWidth = 17;

// "12/15    80%" padded to a column, or " 0/0      -" when there is nothing to count.
std::string ratio(std::size_t part, std::size_t whole) {
    std::ostringstream text;
    text << std::setw(3) << part << "/" << std::left << std::setw(3) << whole << std::right
         << std::setw(5);
    if (whole == 0)
        text << "-";
    else
        text << (100 * part + whole / 2) / whole << "%";
    std::string cell = text.str();
    cell.resize(kColumnWidth, ' ');
    return cell;
}

void printRow(const Tally& tally, std::string_view name) {
    std::cout << ratio(tally.found, tally.labels) << ratio(tally.extractedMatching, tally.extracted)
              << ratio(tally.niceBoth, tally.niceLabelled)
              << ratio(tally.niceBoth, tally.niceExtracted)
              << ratio(tally.flagsAgreeing, tally.found) << name << "\n";
}

std::optional<Json> readDescriptions(const std::filesystem::path& path) {
    const kestrova::Result<std::string> bytes = kestrova::readFileBytes(path);
    if (!bytes.ok()) {
        std::cerr << bytes.error() << "\n";
        return std::nullopt;
    }
    const kestrova::Result<Json> parsed = kestrova::parseJson(bytes.value());
    if (!parsed.ok() || !parsed.value().is_array()) {
        std::cerr << "cannot read " << path << ": "
                  << (parsed.ok() ? "not a list of job descriptions" : parsed.error()) << "\n";
        return std::nullopt;
    }
    return parsed.value();
}

// One file of labelled descriptions, measured.
struct SetResult {
    std::string name;
    std::size_t descriptions = 0;
    Tally overall;
    std::vector<std::pair<std::string, Tally>> fields;
    std::vector<std::string> findings;
};

SetResult measureSet(const std::filesystem::path& path, const Json& descriptions) {
    SetResult result{path.filename().string(), descriptions.size(), {}, {}, {}};
    for (const Json& description : descriptions) {
        const Tally tally = tallyDescription(description, result.findings);
        result.fields.emplace_back(kestrova::textMember(description, "field"), tally);
        result.overall.add(tally);
    }
    return result;
}

std::string descriptionCount(std::size_t count) {
    return std::to_string(count) + " descriptions";
}

void printHeader(std::string_view last) {
    for (const char* column :
         {"recall", "precision", "nice recall", "nice precision", "must/nice agree"})
        std::cout << std::left << std::setw(static_cast<int>(kColumnWidth)) << column << std::right;
    std::cout << last << "\n";
}

void printOverall(const std::vector<SetResult>& sets) {
    printHeader("set");
    Tally together;
    std::size_t descriptions = 0;
    for (const SetResult& set : sets) {
        printRow(set.overall, set.name + " (" + descriptionCount(set.descriptions) + ")");
        together.add(set.overall);
        descriptions += set.descriptions;
    }
    if (sets.size() > 1)
        printRow(together, "all " + descriptionCount(descriptions));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> paths(argv + 1, argv + argc);
    if (paths.empty())
        paths = {KESTROVA_JOB_DESCRIPTIONS, KESTROVA_JOB_DESCRIPTIONS_2};

    std::vector<SetResult> sets;
    for (const std::filesystem::path& path : paths) {
        const std::optional<Json> descriptions = readDescriptions(path);
        if (!descriptions)
            return 1;
        sets.push_back(measureSet(path, *descriptions));
    }

    printOverall(sets);
    for (const SetResult& set : sets) {
        std::cout << "\n";
        printHeader("field (" + set.name + ")");
        for (const auto& [field, tally] : set.fields)
            printRow(tally, field);
    }
    std::cout << "\nrecall: labels found / labels; precision: extracted (duties left out) that "
                 "match a label / extracted;\nnice recall and precision, must/nice agreement: "
                 "over the matched requirements.\n";
    for (const SetResult& set : sets) {
        std::cout << "\n" << set.name << "\n";
        for (const std::string& finding : set.findings)
            std::cout << finding << "\n";
    }
    return 0;
}
