#include "agent/llm_client.hpp"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <curl/curl.h>

#include "util/text.hpp"

namespace kestrova {
namespace {

// A connection that cannot be made within this time is given up.
constexpr long kConnectTimeoutSeconds = 15;
// No overall limit: a model may think for minutes before its one, unstreamed answer. A call
// is given up only when fewer than kLowSpeedBytes per second arrive for kLowSpeedSeconds
// (a service that hung), or when the abort flag is set. Ten minutes leaves room for a
// large local model writing a whole resume; TCP keep-alive notices a vanished peer sooner.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 600;
constexpr long kMaxRedirects = 20;

struct HttpResponse {
    long status = 0;
    std::string body;
};

// curl_global_init must run once before any other curl call and may not race with itself;
// a function-local static gives both. curl_global_cleanup is never called: worker threads
// may still hold handles while the program exits.
CURLcode curlInitResult() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    return result;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

size_t appendToBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Called about once a second while waiting and often while data flows: a non-zero return
// makes curl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
int checkAbort(void* abortFlag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(abortFlag);
    return flag != nullptr && flag->load() ? 1 : 0;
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

void setTransferOptions(CURL* curl, const std::string& url, const std::string& body,
                        curl_slist* headers, std::string& received, char* errorText,
                        const std::atomic<bool>* abortFlag, const std::string& noProxy) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the web: a base URL such as file:///… must not read local files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);  // curl keeps Authorization on one host
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abortFlag);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // calls run on worker threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Proxies come from the usual environment variables, as curl reads them by default.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
}

// One POST of a JSON body. Fails with curl's description of what went wrong, or with
// LLM_ABORTED_MESSAGE when the abort flag stopped it.
Result<HttpResponse> postJson(const std::string& url, const std::vector<std::string>& headerLines,
                              const std::string& body, const std::atomic<bool>* abortFlag) {
    if (const CURLcode init = curlInitResult(); init != CURLE_OK) {
        return Result<HttpResponse>::failure(curl_easy_strerror(init));
    }
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return Result<HttpResponse>::failure(curl_easy_strerror(CURLE_FAILED_INIT));
    }
    HeaderList headers(nullptr, curl_slist_free_all);
    for (const std::string& line : headerLines) {
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string noProxy = noProxyList();
    setTransferOptions(curl.get(), url, body, headers.get(), response.body, errorText, abortFlag,
                       noProxy);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        return Result<HttpResponse>::failure(LLM_ABORTED_MESSAGE);
    }
    if (code != CURLE_OK) {
        const std::string detail = trim(errorText);
        return Result<HttpResponse>::failure(detail.empty() ? curl_easy_strerror(code) : detail);
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    return Result<HttpResponse>::success(std::move(response));
}

// `text` with every occurrence of `needle` removed.
std::string removeAll(std::string text, std::string_view needle) {
    if (needle.empty()) {
        return text;
    }
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
        text.erase(at, needle.size());
    }
    return text;
}

// An error text that cannot carry the key: a service may echo it (say, in "invalid key
// sk-…"), and the text goes on to the agent log. The trimmed key is what is removed: it is
// inside every echo of the key as typed, and a service may echo it without the spaces the
// user typed around it.
std::string withoutKey(std::string text, const std::string& apiKey) {
    return removeAll(std::move(text), trim(apiKey));
}

// Whether the key could be sent as one header line: a line break would start a new header.
bool fitsInHeader(std::string_view apiKey) {
    return apiKey.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The first choice of a parsed response, or the failure it stands for.
Result<ChatChoice> choiceOf(long status, const Json& response) {
    if (status < 200 || status > 299) {
        const Json* error =
            response.is_object() && response.contains("error") ? &response["error"] : nullptr;
        if (error != nullptr && error->is_object() && error->contains("message") &&
            (*error)["message"].is_string() && !(*error)["message"].get<std::string>().empty()) {
            return Result<ChatChoice>::failure((*error)["message"].get<std::string>());
        }
        return Result<ChatChoice>::failure("LLM HTTP " + std::to_string(status));
    }
    const Json* choices =
        response.is_object() && response.contains("choices") ? &response["choices"] : nullptr;
    if (choices == nullptr || !choices->is_array() || choices->empty()) {
        return Result<ChatChoice>::failure("LLM 返回空 choices");
    }
    return Result<ChatChoice>::success(ChatChoice{choices->front()});
}

}  // namespace

Result<ChatChoice> readChatResponse(long status, std::string_view body) {
    const Result<Json> parsed = parseJson(body);
    if (!parsed.ok()) {
        return Result<ChatChoice>::failure(parsed.error());
    }
    return choiceOf(status, parsed.value());
}

LlmClient::LlmClient(LlmConfig config, std::shared_ptr<const std::atomic<bool>> abortFlag)
    : m_config(std::move(config)), m_abortFlag(std::move(abortFlag)) {}

void LlmClient::updateConfig(LlmConfig config) {
    std::lock_guard lock(m_mutex);
    m_config = std::move(config);
}

LlmConfig LlmClient::config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

Result<ChatChoice> LlmClient::chat(const std::vector<ChatMessage>& messages, const Json& tools) {
    const LlmConfig config = this->config();
    if (m_abortFlag && m_abortFlag->load()) {
        return Result<ChatChoice>::failure(LLM_ABORTED_MESSAGE);
    }
    std::vector<std::string> headers{"Content-Type: application/json",
                                     "Expect:"};  // no "Expect: 100-continue" round trip
    if (!config.apiKey.empty()) {
        if (!fitsInHeader(config.apiKey)) {
            return Result<ChatChoice>::failure("API Key 含有换行等无效字符");
        }
        headers.push_back("Authorization: Bearer " + config.apiKey);
    }
    const std::string body = serializeJson(chatRequestBody(config.model, messages, tools), 0);
    const Result<HttpResponse> response = postJson(
        normalizeBaseUrl(config.baseUrl) + "/chat/completions", headers, body, m_abortFlag.get());
    if (!response.ok()) {
        return Result<ChatChoice>::failure(withoutKey(response.error(), config.apiKey));
    }
    const Result<ChatChoice> choice =
        readChatResponse(response.value().status, response.value().body);
    if (!choice.ok()) {
        return Result<ChatChoice>::failure(withoutKey(choice.error(), config.apiKey));
    }
    return choice;
}

}  // namespace kestrova
