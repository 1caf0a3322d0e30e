// fake_chat_server SCRIPT.json REQUESTS.jsonl
//
// The fake model of the end-to-end tests: serves the answers of SCRIPT.json (an array of
// scripted answers, see ScriptedAnswer::fromJson) on 127.0.0.1, prints its port on a line
// of its own, appends every request it receives to REQUESTS.jsonl as one JSON line, and
// runs until SIGINT or SIGTERM.
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>

#include <pthread.h>
#include <signal.h>

#include "support/fake_chat_server.hpp"
#include "util/json.hpp"

namespace {

kestrova::Json readScript(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::invalid_argument(std::string("cannot read ") + path);
    }
    std::stringstream text;
    text << file.rdbuf();
    kestrova::Json script = kestrova::parseJson(text.str()).value();
    if (!script.is_array()) {
        throw std::invalid_argument("the script must be a JSON array of answers");
    }
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fake_chat_server SCRIPT.json REQUESTS.jsonl\n";
        return 2;
    }
    try {
        const kestrova::Json script = readScript(argv[1]);
        // Block the stop signals before any thread starts, so only sigwait below sees them.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

        std::mutex logMutex;
        std::ofstream log(argv[2], std::ios::binary | std::ios::app);
        kestrova::test::FakeChatServer server([&](const kestrova::test::RecordedRequest& request) {
            std::lock_guard lock(logMutex);
            log << kestrova::serializeJson(request.toJson(), 0) << '\n' << std::flush;
        });
        for (const kestrova::Json& answer : script) {
            server.enqueue(kestrova::test::ScriptedAnswer::fromJson(answer));
        }
        std::cout << server.port() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::cerr << "fake_chat_server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
