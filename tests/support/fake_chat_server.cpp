#include "support/fake_chat_server.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <utility>

#include <httplib.h>

namespace kestrova::test {
namespace {

// Goes through unsigned char because std::tolower on a negative char is undefined. Names are
// stored and looked up in this form, so header() ignores case.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// httplib files the peer's and its own address among the headers; no client sent those.
bool isServerNote(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

// Method, path and body are copied at once, while headers are filled by the loop so that
// server-added entries are dropped and names lower-cased.
RecordedRequest record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.path, {}, request.body};
    for (const auto& [name, value] : request.headers) {
        if (!isServerNote(name)) {
            recorded.headers.emplace(lowerCase(name), value);
        }
    }
    return recorded;
}

// Sends `chunk` over and over, `total` bytes in all (0: until the client or the server
// goes away).
void streamAnswer(httplib::Response& response, const std::string& chunk, std::size_t total,
                  std::function<bool()> stopping) {
    // The lambda keeps its own sent counter across calls. For example, chunk "abc" with total 7
    // writes 3, 3, then 1 byte (min(3, 7-6)), and calls done on the next call.
    response.set_chunked_content_provider(
        "application/json", [chunk, total, stopping, sent = std::size_t{0}](
                                std::size_t, httplib::DataSink& sink) mutable {
            if (stopping()) {
                return false;
            }
            // With total 0 this branch never runs, so the answer only ends on stop or a failed
            // write.
            if (total != 0 && sent >= total) {
                sink.done();
                return true;
            }
            const std::size_t length =
                total == 0 ? chunk.size() : std::min(chunk.size(), total - sent);
            sent += length;
            // A false from write, such as when the client has gone, ends the provider.
            return sink.write(chunk.data(), length);
        });
}

const char* kUnscripted = R"({"error":{"message":"fake chat server: no scripted answer left"}})";

}  // namespace

ScriptedAnswer ScriptedAnswer::respond(int status, std::string body) {
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(int status, std::string location) {
    ScriptedAnswer answer = respond(status, "{}");
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

ScriptedAnswer ScriptedAnswer::stream(std::string chunk, std::size_t totalBytes) {
    // An empty chunk would write zero bytes forever and never reach the total, so it is refused up
    // front.
    if (chunk.empty()) {
        throw std::invalid_argument("a streamed answer needs a chunk to repeat");
    }
    ScriptedAnswer answer = respond(200, std::move(chunk));
    answer.kind = Kind::Stream;
    answer.streamBytes = totalBytes;
    return answer;
}

ScriptedAnswer ScriptedAnswer::reply(const Json& content) {
    // The minimal chat-completions shape, with one choice at index 0, serialized compactly with
    // indent 0.
    const Json body{
        {"choices", Json::array({Json{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", content}}},
                                      {"finish_reason", "stop"}}})}};
    return respond(200, serializeJson(body, 0));
}

ScriptedAnswer ScriptedAnswer::closeConnection() {
    // Status and body keep their defaults; the handler returns for this kind before reading them.
    ScriptedAnswer answer;
    answer.kind = Kind::CloseConnection;
    return answer;
}

ScriptedAnswer ScriptedAnswer::stall(std::chrono::milliseconds delay, int status,
                                     std::string body) {
    ScriptedAnswer answer = respond(status, std::move(body));
    answer.delay = delay;
    return answer;
}

// Keys are checked in order: "close" wins over "stream", and "stream" over "status". For close and
// stream answers, "delayMs" and "headers" are ignored.
ScriptedAnswer ScriptedAnswer::fromJson(const Json& value) {
    if (!value.is_object()) {
        throw std::invalid_argument("a scripted answer must be an object");
    }
    if (value.value("close", false)) {
        return closeConnection();
    }
    if (value.contains("stream")) {
        return stream(value["stream"].get<std::string>(), value.value("bytes", std::size_t{0}));
    }
    const auto status = value.find("status");
    if (status == value.end() || !status->is_number_integer()) {
        throw std::invalid_argument("a scripted answer needs an integer \"status\"");
    }
    // A missing body becomes empty text; a non-text body such as {"a":1} is sent as its compact
    // JSON.
    const Json body = value.value("body", Json(""));
    ScriptedAnswer answer = respond(
        status->get<int>(), body.is_string() ? body.get<std::string>() : serializeJson(body, 0));
    answer.delay = std::chrono::milliseconds(value.value("delayMs", 0));
    const Json headers = value.value("headers", Json::object());
    for (const auto& [name, headerValue] : headers.items()) {
        answer.headers.emplace_back(name, headerValue.get<std::string>());
    }
    return answer;
}

// An absent header yields "", the same as an empty value, so hasHeader is needed to tell the two
// apart.
std::string RecordedRequest::header(const std::string& name) const {
    const auto found = headers.find(lowerCase(name));
    return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return headers.count(lowerCase(name)) > 0;
}

// Repeated header names collapse to one key, with later multimap entries overwriting earlier ones.
Json RecordedRequest::toJson() const {
    Json headerObject = Json::object();
    for (const auto& [name, value] : headers) {
        headerObject[name] = value;
    }
    return Json{{"method", method}, {"path", path}, {"headers", headerObject}, {"body", body}};
}

FakeChatServer::FakeChatServer(std::function<void(const RecordedRequest&)> onRequest)
    : m_onRequest(std::move(onRequest)), m_server(std::make_unique<httplib::Server>()) {
    m_server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // Recorded before the callback and before an answer is taken, so requests() shows a
        // request even while its answer stalls.
        const RecordedRequest recorded = record(request);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(recorded);
        }
        // The callback runs outside the lock on an httplib thread, so it must guard any state it
        // shares, as the main program does with its log mutex.
        if (m_onRequest) {
            m_onRequest(recorded);
        }
        const ScriptedAnswer answer = nextAnswer();
        // Returns early once the destructor sets m_stopped, so a long stall does not hold up
        // shutdown.
        waitUnlessStopping(answer.delay);
        if (answer.kind == ScriptedAnswer::Kind::CloseConnection) {
            // A provider that fails makes httplib drop the connection after the headers.
            response.set_content_provider(64, "application/json",
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) {
            response.set_header(name, value);
        }
        if (answer.kind == ScriptedAnswer::Kind::Stream) {
            streamAnswer(response, answer.body, answer.streamBytes, [this] { return stopping(); });
            return;
        }
        response.set_content(answer.body, "application/json");
    });
    // A negative result means no port could be bound.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port < 0) {
        throw std::runtime_error("fake chat server: no free port on 127.0.0.1");
    }
    // The socket already listens, so clients may connect before this thread accepts.
    auto listenerEnded = std::make_shared<std::atomic<bool>>(false);
    // If listen_after_bind returns at once, the shared flag ends the wait loop below instead of
    // spinning forever.
    m_listener = std::thread([this, listenerEnded] {
        m_server->listen_after_bind();
        listenerEnded->store(true);
    });
    // stop() does nothing before the accept loop runs, so the destructor waits for it.
    while (!m_server->is_running() && !listenerEnded->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeChatServer::~FakeChatServer() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so a waiting handler's predicate sees it; the wakeup follows after
        // the lock is released.
        m_stopped = true;
    }
    m_stopping.notify_all();
    // Stalled handlers were woken first so httplib's stop can finish; the join comes last because
    // the thread runs the accept loop.
    m_server->stop();
    m_listener.join();
}

std::string FakeChatServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void FakeChatServer::enqueue(ScriptedAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

std::vector<RecordedRequest> FakeChatServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

ScriptedAnswer FakeChatServer::nextAnswer() {
    std::lock_guard lock(m_mutex);
    if (m_answers.empty()) {
        // An empty queue gives a 500 with an error body, so an unscripted request surfaces as a
        // failure in the client rather than a hang.
        return ScriptedAnswer::respond(500, kUnscripted);
    }
    ScriptedAnswer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

bool FakeChatServer::stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void FakeChatServer::waitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(m_mutex);
    // The predicate returns at once if the server has already stopped and ignores spurious
    // wakeups; a zero delay returns immediately.
    m_stopping.wait_for(lock, delay, [this] { return m_stopped; });
}

}  // namespace kestrova::test
