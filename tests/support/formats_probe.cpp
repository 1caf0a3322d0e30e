// The open-format writers of the core as a command, for the tests that check their files with
// outside tools (a JSON Schema validator, LibreOffice, poppler):
//
//   formats_probe json-resume <in.json> <out.json>   a JSON Resume imported, then exported
//   formats_probe archive <out.json>                 the sample archive as a JSON Resume
//   formats_probe resume <template> <out.json>       the sample resume as a JSON Resume
//   formats_probe word <template> <out.docx> <out.txt>
//                                                    the sample resume as Word, and its
//                                                    visible text in reading order
#include <fstream>
#include <iostream>
#include <sstream>

#include "archive/sample_archive.hpp"
#include "formats/docx_writer.hpp"
#include "formats/json_resume.hpp"
#include "formats/resume_blocks.hpp"
#include "resume/resume_document.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

using namespace kestrova;

namespace {

const test::FixedClock kClock("2026-07-21T00:00:00.000Z");

Json sampleArchive() {
    return parseJson(SAMPLE_ARCHIVE_TEXT).value();
}

ResumeDocument sampleResume(const std::string& templateId) {
    return buildResumeFromFileX(sampleArchive(), templateId, nullptr, kClock);
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const std::string& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

std::string visibleText(const ResumeDocument& resume) {
    std::string text;
    for (const ResumeBlock& block : resumeBlocks(resume)) {
        text += runsText(block.runs) + " " + runsText(block.aside) + "\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "json-resume") {
            const Json archive = archiveFromJsonResume(parseJson(read(args[1])).value(), kClock);
            write(args[2], serializeJson(jsonResumeFromArchive(archive)));
        } else if (args.size() == 2 && args[0] == "archive") {
            write(args[1], serializeJson(jsonResumeFromArchive(sampleArchive())));
        } else if (args.size() == 3 && args[0] == "resume") {
            write(args[2], serializeJson(jsonResumeFromResume(sampleResume(args[1]))));
        } else if (args.size() == 4 && args[0] == "word") {
            const ResumeDocument resume = sampleResume(args[1]);
            write(args[2], resumeToDocx(resume).value());
            write(args[3], visibleText(resume));
        } else {
            std::cerr << "usage: see the head of formats_probe.cpp\n";
            return 2;
        }
    } catch (const std::exception& failure) {
        std::cerr << "formats_probe: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
