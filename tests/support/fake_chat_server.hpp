#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "util/json.hpp"

namespace httplib {
class Server;
}

namespace kestrova::test {

/// One answer of the fake server, used for one request in the order they were queued.
struct ScriptedAnswer {
    enum class Kind { Respond, CloseConnection, Stream };

    Kind kind = Kind::Respond;
    int status = 200;
    std::string body;                    ///< sent as is, as application/json
    std::chrono::milliseconds delay{0};  ///< waited before answering (a stalled service)
    std::vector<std::pair<std::string, std::string>> headers;  ///< extra response headers
    std::size_t streamBytes = 0;  ///< Stream: bytes in all, `body` over and over; 0: no end

    /// `body` with `status`.
    static ScriptedAnswer respond(int status, std::string body);
    /// A 200 answer whose one choice's message has `content` (a text, or null).
    static ScriptedAnswer reply(const Json& content);
    /// Sends the status line and headers, then drops the connection before the body.
    static ScriptedAnswer closeConnection();
    /// Waits `delay` (or until the server stops), then answers `status` with `body`.
    static ScriptedAnswer stall(std::chrono::milliseconds delay, int status = 200,
                                std::string body = "{}");
    /// `status` with a Location header and an empty JSON body.
    static ScriptedAnswer redirect(int status, std::string location);
    /// A 200 answer sent in chunks: `chunk` over and over, `totalBytes` in all, or until the
    /// client goes away when `totalBytes` is 0 (a service that never ends its answer).
    static ScriptedAnswer stream(std::string chunk, std::size_t totalBytes);
    /// Reads one answer from JSON: {"status", "body"} (a body that is not a text is sent as
    /// its compact JSON), with optional "delayMs" and "headers" ({name: value}), or
    /// {"close": true}, or {"stream": chunk, "bytes": n} (n 0 or absent: without end).
    /// Throws std::invalid_argument on anything else.
    static ScriptedAnswer fromJson(const Json& value);
};

/// One request as the fake server received it.
struct RecordedRequest {
    std::string method;
    std::string path;
    /// Header names in lower case, as sent; the server's own notes (peer address) left out.
    std::multimap<std::string, std::string> headers;
    std::string body;

    /// The value of the first header named `name` (any case), "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    /// {"method", "path", "headers": {name: value}, "body"}.
    Json toJson() const;
};

/// A chat-completions service on 127.0.0.1 with a free port, answering every POST from a
/// queue of scripted answers (a 500 with an error message once the queue is empty) and
/// recording every request. Safe to script and inspect from any thread; stops in its
/// destructor, cutting short any stalled answer.
class FakeChatServer {
public:
    /// `onRequest`, when given, sees each request as it arrives (on a server thread).
    explicit FakeChatServer(std::function<void(const RecordedRequest&)> onRequest = nullptr);
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:{port}", to use as a base URL.
    std::string baseUrl() const;

    void enqueue(ScriptedAnswer answer);
    std::vector<RecordedRequest> requests() const;

private:
    ScriptedAnswer nextAnswer();
    void waitUnlessStopping(std::chrono::milliseconds delay);
    bool stopping() const;

    std::function<void(const RecordedRequest&)> m_onRequest;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_listener;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::deque<ScriptedAnswer> m_answers;
    std::vector<RecordedRequest> m_requests;
};

}  // namespace kestrova::test
