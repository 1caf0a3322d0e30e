#include "llm/llm_client.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "llm/curl_library.hpp"
#include "llm/llm_failure.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// How often a call under way looks at the abort flag and the stall clock.
constexpr int kPollMilliseconds = 100;

// One transfer: the answer as it arrives, kept within its cap, and the one header read.
struct Transfer {
    std::size_t cap = 0;
    std::string body;
    bool overCap = false;
    std::string retryAfter;  // the last Retry-After header's value, trimmed
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string redirectUrl;  // the absolute address of a Location header, if any
    std::string retryAfter;
};

// Handles that give themselves back to the library that made them.
struct EasyCleanup {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easyCleanup(handle); }
};
struct MultiCleanup {
    const CurlLibrary* curl;
    void operator()(CURLM* handle) const { curl->multiCleanup(handle); }
};
struct HeaderListFree {
    const CurlLibrary* curl;
    void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};
using CurlHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

// Stops the transfer (a short count makes curl fail with CURLE_WRITE_ERROR) once the answer
// would pass its cap, so a service streaming without end cannot exhaust memory.
size_t appendWithinCap(char* data, size_t size, size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const size_t length = size * count;
    if (length > transfer->cap - transfer->body.size()) {
        transfer->overCap = true;
        return 0;
    }
    transfer->body.append(data, length);
    return length;
}

// Keeps the Retry-After header of a busy service's answer; every other header is passed over.
size_t readHeader(char* data, size_t size, size_t count, void* target) {
    const size_t length = size * count;
    const std::string_view line(data, length);
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        std::string name(line.substr(0, kName.size()));
        for (char& c : name) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        if (name == kName) {
            static_cast<Transfer*>(target)->retryAfter = trim(line.substr(kName.size()));
        }
    }
    return length;
}

// The user's no_proxy list with the loopback names added: a model server on this machine is
// reached directly even when a proxy is configured for the rest, as browsers do.
std::string noProxyList() {
    const char* fromEnvironment = std::getenv("no_proxy");
    if (fromEnvironment == nullptr) {
        fromEnvironment = std::getenv("NO_PROXY");
    }
    const std::string listed = fromEnvironment != nullptr ? fromEnvironment : "";
    if (listed == "*") {
        return listed;
    }
    return (listed.empty() ? "" : listed + ",") + "localhost,127.0.0.1,::1";
}

void setTransferOptions(const CurlLibrary& lib, CURL* curl, const std::string& url,
                        const std::string& body, curl_slist* headers, Transfer& transfer,
                        char* errorText, const std::string& noProxy, const LlmLimits& limits) {
    lib.easySetopt(curl, CURLOPT_URL, url.c_str());
    // Only the web: a base URL such as file:///… must not read local files.
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is reported, not followed: following would carry the key to an address the
    // user never gave, and a 301 would turn the POST into a GET.
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easySetopt(curl, CURLOPT_POST, 1L);
    lib.easySetopt(curl, CURLOPT_POSTFIELDS, body.data());
    lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, appendWithinCap);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    lib.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // calls run on worker threads
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectLimit.count()));
    lib.easySetopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Proxies come from the usual environment variables, as curl reads them by default.
    lib.easySetopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
}

// Bytes moved so far in either direction, headers included: any change is a sign of life.
curl_off_t bytesMoved(const CurlLibrary& lib, CURL* curl) {
    curl_off_t received = 0;
    curl_off_t sent = 0;
    long headerBytes = 0;
    lib.easyGetinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    lib.easyGetinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
    lib.easyGetinfo(curl, CURLINFO_HEADER_SIZE, &headerBytes);
    return received + sent + headerBytes;
}

// Runs the transfer to its end, looking at the abort flag and the stall clock every
// kPollMilliseconds (curl's own progress callback may wait a whole second). Gives curl's
// result, or fails with the Cancelled or the stalled Transport reply.
std::variant<CURLcode, ChatReply> runTransfer(const CurlLibrary& lib, CURL* curl,
                                              const std::atomic<bool>* abortFlag,
                                              std::chrono::milliseconds stallLimit) {
    using Outcome = std::variant<CURLcode, ChatReply>;
    MultiHandle multi(lib.multiInit(), MultiCleanup{&lib});
    if (!multi || lib.multiAddHandle(multi.get(), curl) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    auto lastActivity = std::chrono::steady_clock::now();
    curl_off_t lastMoved = 0;
    std::optional<Outcome> outcome;
    for (int running = 1; !outcome;) {
        if (lib.multiPerform(multi.get(), &running) != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
        } else if (running == 0) {
            int pending = 0;
            const CURLMsg* done = lib.multiInfoRead(multi.get(), &pending);
            outcome = done != nullptr ? done->data.result : CURLE_FAILED_INIT;
        } else if (abortFlag != nullptr && abortFlag->load()) {
            outcome = ChatReply::failure(LLM_ABORTED_MESSAGE, ChatFailureKind::Cancelled);
        } else if (const curl_off_t moved = bytesMoved(lib, curl); moved != lastMoved) {
            lastMoved = moved;
            lastActivity = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastActivity >= stallLimit) {
            outcome = ChatReply::failure(stalledMessage(stallLimit), ChatFailureKind::Transport);
        }
        if (!outcome) {
            lib.multiPoll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
        }
    }
    lib.multiRemoveHandle(multi.get(), curl);
    return std::move(*outcome);
}

// One POST of a JSON body. Gives the HTTP answer, or the failure (text and kind) of a call
// that got none.
std::variant<HttpResponse, ChatReply> postJson(const std::string& url,
                                               const std::vector<std::string>& headerLines,
                                               const std::string& body,
                                               const std::atomic<bool>* abortFlag,
                                               const LlmLimits& limits) {
    const Result<CurlLibrary>& library = curlLibrary();
    if (!library.ok()) {
        return ChatReply::failure(library.error());
    }
    const CurlLibrary& lib = library.value();
    const auto transportFailure = [&lib](CURLcode code, std::string_view detail) {
        return ChatReply::failure(
            transportMessage(code, isBlank(detail) ? lib.easyStrerror(code) : detail),
            ChatFailureKind::Transport);
    };
    CurlHandle curl(lib.easyInit(), EasyCleanup{&lib});
    if (!curl) {
        return transportFailure(CURLE_FAILED_INIT, "");
    }
    HeaderList headers(nullptr, HeaderListFree{&lib});
    for (const std::string& line : headerLines) {
        headers.reset(lib.slistAppend(headers.release(), line.c_str()));
    }
    Transfer transfer{limits.maxAnswerBytes, {}, false, {}};
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string noProxy = noProxyList();
    setTransferOptions(lib, curl.get(), url, body, headers.get(), transfer, errorText, noProxy,
                       limits);
    std::variant<CURLcode, ChatReply> code =
        runTransfer(lib, curl.get(), abortFlag, limits.stallLimit);
    if (ChatReply* failed = std::get_if<ChatReply>(&code)) {
        return std::move(*failed);
    }
    if (transfer.overCap) {
        return ChatReply::failure(answerTooLargeMessage(limits.maxAnswerBytes));
    }
    if (const CURLcode result = std::get<CURLcode>(code); result != CURLE_OK) {
        return transportFailure(result, trim(errorText));
    }
    HttpResponse response{0, std::move(transfer.body), {}, std::move(transfer.retryAfter)};
    lib.easyGetinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    const char* redirect = nullptr;
    lib.easyGetinfo(curl.get(), CURLINFO_REDIRECT_URL, &redirect);
    response.redirectUrl = redirect != nullptr ? redirect : "";
    return response;
}

// Whether the key could be sent as one header line: a line break would start a new header.
bool fitsInHeader(std::string_view apiKey) {
    return apiKey.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Retry-After in seconds; an HTTP date or anything else reads as nothing.
std::optional<std::chrono::seconds> retryAfterSeconds(std::string_view value) {
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::chrono::seconds(std::stol(std::string(value)));
}

// A refusal, typed by what the caller may do about it.
ChatReply refusalOf(long status, const std::string& serviceMessage, const std::string& text,
                    std::string_view retryAfter) {
    if (status == 429 || status == 503) {
        ChatReply reply = ChatReply::failure(text, ChatFailureKind::Busy);
        reply.retryAfter = retryAfterSeconds(retryAfter);
        return reply;
    }
    const bool mayNameTheLength = status == 400 || status < 300;
    if (status == 413 || (mayNameTheLength && namesContextLimit(serviceMessage))) {
        return ChatReply::failure(text, ChatFailureKind::ContextTooLong);
    }
    return ChatReply::failure(text, namesToolRefusal(serviceMessage) ? ChatFailureKind::ToolsRefused
                                                                     : ChatFailureKind::HttpError);
}

// The first choice of a response, or the failure it stands for.
ChatReply replyOf(const HttpResponse& response) {
    if (response.status >= 300 && response.status < 400) {
        return ChatReply::failure(redirectMessage(response.status, response.redirectUrl),
                                  ChatFailureKind::HttpError);
    }
    const Result<Json> parsed = parseJson(response.body);
    const std::string serviceMessage = parsed.ok() ? serviceMessageOf(parsed.value()) : "";
    const bool success = response.status >= 200 && response.status <= 299;
    if (!success) {
        return refusalOf(response.status, serviceMessage,
                         httpStatusMessage(response.status, serviceMessage), response.retryAfter);
    }
    if (!parsed.ok()) {
        return ChatReply::failure(notJsonMessage());
    }
    const Json& body = parsed.value();
    const Json* choices = body.is_object() && body.contains("choices") ? &body["choices"] : nullptr;
    if (choices == nullptr || !choices->is_array() || choices->empty()) {
        // Some proxies answer a refusal with 200 and an `error` member.
        if (body.is_object() && body.contains("error") && !isBlank(serviceMessage)) {
            return refusalOf(response.status, serviceMessage, serviceErrorMessage(serviceMessage),
                             response.retryAfter);
        }
        return ChatReply::failure(emptyChoicesMessage(serviceMessage));
    }
    ChatChoice choice{choices->front()};
    return choice.wasCutOff() ? ChatReply::cutOff(std::move(choice))
                              : ChatReply::success(std::move(choice));
}

}  // namespace

ChatReply readChatResponse(long status, std::string_view body, std::string_view retryAfter) {
    return replyOf(HttpResponse{status, std::string(body), {}, std::string(retryAfter)});
}

LlmClient::LlmClient(LlmConfig config, CancelFlag abortFlag, LlmLimits limits)
    : m_config(std::move(config)), m_abortFlag(std::move(abortFlag)), m_limits(limits) {}

void LlmClient::updateConfig(LlmConfig config) {
    std::lock_guard lock(m_mutex);
    m_config = std::move(config);
}

LlmConfig LlmClient::config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

ChatReply LlmClient::chat(const std::vector<ChatMessage>& messages, const Json& tools) {
    const LlmConfig config = this->config();
    if (m_abortFlag && m_abortFlag->load()) {
        return ChatReply::failure(LLM_ABORTED_MESSAGE, ChatFailureKind::Cancelled);
    }
    std::vector<std::string> headers{"Content-Type: application/json",
                                     "Expect:"};  // no "Expect: 100-continue" round trip
    if (!config.apiKey.empty()) {
        if (!fitsInHeader(config.apiKey)) {
            return ChatReply::failure("API Key 含有换行等无效字符");
        }
        headers.push_back("Authorization: Bearer " + config.apiKey);
    }
    const std::string body = serializeJson(chatRequestBody(config.model, messages, tools), 0);
    std::variant<HttpResponse, ChatReply> posted =
        postJson(chatCompletionsUrl(config.baseUrl), headers, body, m_abortFlag.get(), m_limits);
    ChatReply reply = std::holds_alternative<HttpResponse>(posted)
                          ? replyOf(std::get<HttpResponse>(posted))
                          : std::move(std::get<ChatReply>(posted));
    if (!reply.choice.ok()) {
        // A service may echo the key (say, in "invalid key sk-…"), and the text goes on to
        // the agent log.
        reply.choice = Result<ChatChoice>::failure(maskApiKey(reply.choice.error(), config.apiKey));
    }
    return reply;
}

}  // namespace kestrova
