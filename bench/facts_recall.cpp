// How well the fact guard reads prose: a held-back set of tailored copies of the sample
// resume (bench/facts/heldback_prose.json) with names and job titles written into
// summaries and descriptions, some invented and some the archive holds.
//
//     bench_facts_recall [FIXTURE]
//
// Prints recall (inventions caught), false alarms (claims on supported or ordinary text and
// any claim on the untouched sample resume) and each miss or false alarm.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archive/sample_archive.hpp"
#include "resume/fact_guard.hpp"
#include "resume/resume_document.hpp"
#include "util/file.hpp"
#include "util/json.hpp"
#include "util/json_access.hpp"
#include "util/time.hpp"

namespace {

using kestrova::Json;

struct Tally {
    std::size_t invented = 0;
    std::size_t caught = 0;
    std::size_t falseAlarms = 0;
};

std::vector<std::string> claimsOf(const Json& resume, const Json& archive) {
    std::vector<std::string> claims;
    for (const kestrova::FactClaim& claim : kestrova::findUnsupportedClaims(resume, archive))
        claims.push_back(claim.kind + ":" + claim.text);
    return claims;
}

// The sample archive with the fixture's own items added to its sections.
Json fixtureArchive(const Json& fixture) {
    Json archive = kestrova::parseJson(kestrova::SAMPLE_ARCHIVE_TEXT).value();
    for (const Json& addition : kestrova::listMember(fixture, "addToArchive")) {
        for (Json& section : archive["sections"]) {
            if (section["id"] == addition["section"])
                section["items"].push_back(addition["item"]);
        }
    }
    return archive;
}

// The resume built from `archive` with each change of the case: [sectionId, item, pointer,
// value].
Json tailoredResume(const Json& archive, const Json& changes) {
    Json resume =
        kestrova::buildResumeFromFileX(archive, "classic", nullptr, kestrova::SystemClock());
    for (const Json& change : changes) {
        for (Json& section : resume["content"]["sections"]) {
            if (section["id"] != change[0])
                continue;
            Json& item = section["items"][change[1].get<std::size_t>()];
            item[Json::json_pointer(change[2].get<std::string>())] = change[3];
        }
    }
    return resume;
}

void tallyCase(const Json& archive, const Json& testCase, Tally& tally) {
    const std::vector<std::string> expected = testCase["claims"].get<std::vector<std::string>>();
    const std::vector<std::string> found =
        claimsOf(tailoredResume(archive, testCase["changes"]), archive);
    const std::string name = testCase["name"].get<std::string>();
    tally.invented += expected.size();
    for (const std::string& claim : expected) {
        if (std::find(found.begin(), found.end(), claim) != found.end())
            ++tally.caught;
        else
            std::cout << "  missed       " << name << "  " << claim << "\n";
    }
    for (const std::string& claim : found) {
        if (std::find(expected.begin(), expected.end(), claim) == expected.end()) {
            ++tally.falseAlarms;
            std::cout << "  false alarm  " << name << "  " << claim << "\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path path = argc > 1 ? argv[1] : KESTROVA_FACTS_HELDBACK;
    const kestrova::Result<std::string> bytes = kestrova::readFileBytes(path);
    const kestrova::Result<Json> fixture = bytes.ok()
                                               ? kestrova::parseJson(bytes.value())
                                               : kestrova::Result<Json>::failure(bytes.error());
    if (!fixture.ok()) {
        std::cerr << "cannot read " << path << ": " << fixture.error() << "\n";
        return 1;
    }
    const Json archive = fixtureArchive(fixture.value());
    const Json sample = kestrova::parseJson(kestrova::SAMPLE_ARCHIVE_TEXT).value();
    const Json untouched =
        kestrova::buildResumeFromFileX(sample, "classic", nullptr, kestrova::SystemClock());

    Tally tally;
    const std::vector<std::string> sampleClaims = claimsOf(untouched, sample);
    for (const std::string& claim : sampleClaims)
        std::cout << "  false alarm  untouched sample  " << claim << "\n";
    const std::vector<Json>& cases = fixture.value()["cases"].get_ref<const Json::array_t&>();
    for (const Json& testCase : cases)
        tallyCase(archive, testCase, tally);

    std::cout << "held-back prose set: " << cases.size() << " tailored resumes\n"
              << "recall: " << tally.caught << "/" << tally.invented << " inventions caught ("
              << (tally.invented == 0 ? 100 : 100 * tally.caught / tally.invented) << "%)\n"
              << "false alarms: " << tally.falseAlarms << " on tailored text, "
              << sampleClaims.size() << " on the untouched sample resume\n";
    return 0;
}
