// A long session of typed requests, as the agent panel runs them: the shared state, the
// agent session and the real HTTP client against the scripted model on 127.0.0.1. Each
// request reads the resume, renames the candidate and answers (three model calls). For every
// request it prints what crossed the bridge (the state events, as the host wraps them), what
// the model was sent, what it would have been sent with the photo in place of its marker (as
// the resume tools sent it before the marker), and the time from send to the end of the run.
// Last, the length of the conversation kept in memory, which is whole: every request's
// messages, however much each body leaves out.
//
//   bench_session [REQUESTS]      (default 30)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "agent/resume_tools.hpp"
#include "app/agent_session.hpp"
#include "app/app_state.hpp"
#include "archive/sample_archive.hpp"
#include "support/fake_chat_server.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

namespace kestrova {
namespace {

using test::ScriptedAnswer;

// A photo as large as a typical avatar, so the resume is as heavy as a real one.
constexpr std::size_t kAvatarBytes = 40 * 1024;

ScriptedAnswer callAnswer(const std::string& id, const std::string& name, const Json& args) {
    const Json call{{"id", id},
                    {"type", "function"},
                    {"function", {{"name", name}, {"arguments", serializeJson(args, 0)}}}};
    const Json message{{"role", "assistant"}, {"content", nullptr}, {"tool_calls", {call}}};
    return ScriptedAnswer::respond(
        200, serializeJson(Json{{"choices", {{{"index", 0}, {"message", message}}}}}, 0));
}

void scriptRequest(test::FakeChatServer& server, int request) {
    const std::string n = std::to_string(request);
    server.enqueue(callAnswer("read-" + n, "get_resume", Json::object()));
    server.enqueue(
        callAnswer("patch-" + n, "apply_resume_patch",
                   {{"patch", {{"op", "set_profile"}, {"profile", {{"name", "李雷 " + n}}}}}}));
    server.enqueue(ScriptedAnswer::reply("已按第 " + n + " 条需求修改。"));
}

struct RequestFigures {
    std::size_t bridgeCharacters = 0;
    std::size_t modelBytes = 0;      // all bodies of the request
    std::size_t lastModelBytes = 0;  // the largest: its last call
    std::size_t photoBytes = 0;      // the largest, had the photo been sent
    double milliseconds = 0;
};

// The body had the model been shown the photo wherever it was shown the marker.
std::size_t bytesWithPhoto(const std::string& body, std::size_t photoBytes) {
    const std::string marker = AVATAR_MARKER;
    std::size_t size = body.size();
    for (std::size_t at = body.find(marker); at != std::string::npos;
         at = body.find(marker, at + marker.size())) {
        size += photoBytes - marker.size();
    }
    return size;
}

}  // namespace
}  // namespace kestrova

int main(int argc, char** argv) {
    using namespace kestrova;
    const int requests = argc > 1 ? std::atoi(argv[1]) : 30;

    SystemClock clock;
    AppState state(clock);
    test::FakeChatServer server;
    AgentSession session(state, clock);
    std::size_t bridgeCharacters = 0;
    state.setObserver([&](const Json& changes) {
        Json pageChanges = changes;
        pageChanges["seq"] = state.sequence();
        bridgeCharacters +=
            serializeJson(Json{{"type", "state"}, {"changes", pageChanges}}, 0).size();
    });
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    state.setFileX(archive, std::string("示例档案"));
    state.setLlm(LlmConfig{server.baseUrl(), "bench-model", ""});
    state.setTargetCompany("星辰科技");
    state.setTargetRole("高级后端工程师");
    ResumeDocument resume = state.buildResumeFromFileX(archive, "classic");
    resume["avatarDataUrl"] = "data:image/jpeg;base64," + std::string(kAvatarBytes - 23, 'A');
    state.setResume(resume);

    std::vector<RequestFigures> figures;
    for (int request = 1; request <= requests; ++request) {
        scriptRequest(server, request);
        const std::size_t callsBefore = server.requests().size();
        bridgeCharacters = 0;
        const auto start = std::chrono::steady_clock::now();
        session.sendRequest("把姓名改成李雷 " + std::to_string(request));
        session.waitUntilIdle();
        const auto end = std::chrono::steady_clock::now();

        RequestFigures row;
        row.bridgeCharacters = bridgeCharacters;
        const auto calls = server.requests();
        for (std::size_t i = callsBefore; i < calls.size(); ++i) {
            row.modelBytes += calls[i].body.size();
            row.lastModelBytes = std::max(row.lastModelBytes, calls[i].body.size());
            row.photoBytes = std::max(row.photoBytes, bytesWithPhoto(calls[i].body, kAvatarBytes));
        }
        row.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
        figures.push_back(row);
    }

    std::printf("%8s %16s %18s %18s %22s %12s\n", "request", "bridge chars", "model bytes (all)",
                "model bytes (max)", "max with the photo", "answer ms");
    for (std::size_t i = 0; i < figures.size(); ++i) {
        std::printf("%8zu %16zu %18zu %18zu %22zu %12.1f\n", i + 1, figures[i].bridgeCharacters,
                    figures[i].modelBytes, figures[i].lastModelBytes, figures[i].photoBytes,
                    figures[i].milliseconds);
    }
    const std::string last = state.agentLog().back().value("message", "");
    std::printf("last answer: %s\n", last.c_str());
    const std::vector<ChatMessage> history = session.history();
    const auto users = std::count_if(history.begin(), history.end(),
                                     [](const ChatMessage& m) { return m.role == "user"; });
    std::printf("conversation in memory: %zu messages, %ld requests\n", history.size(),
                static_cast<long>(users));
    return 0;
}
