/*
 * Turns each way a model call can fail into one line for the user: a fixed cause chosen by HTTP
 * status, libcurl code, size or duration, then the service's own explanation when there is one.
 * serviceMessageOf pulls that explanation out of a parsed body, shortLine flattens and shortens
 * it, and the message builders append it. namesContextLimit and namesToolRefusal sort the same
 * explanation by case-insensitive substring search. maskApiKey works on any finished text and
 * depends on none of the others.
 */
#include "llm/llm_failure.hpp"

#include <algorithm>
#include <array>

#include <curl/curl.h>

#include "util/text.hpp"

namespace kestrova {
namespace {

// A service's text as one short line: valid UTF-8, runs of white space (line breaks
// included) as one blank, cut to SERVICE_MESSAGE_LIMIT with "…".
std::string shortLine(std::string_view text) {
    // Decoding runs over the repaired copy, so offsets index `valid` and not `text`.
    const std::string valid = toValidUtf8(text);
    std::string line;
    bool pendingSpace = false;
    for (std::size_t offset = 0; offset < valid.size();) {
        const Utf8Step step = decodeUtf8(valid, offset);
        if (isUnicodeSpace(step.codePoint) || step.codePoint < 0x20) {
            // Spaces and control characters only set a flag, so a run of them becomes one blank.
            // Leading ones vanish because the line is still empty, and trailing ones add nothing
            // because the flag is only spent before a later character: "\n  bad\n\nkey " gives
            // "bad key".
            pendingSpace = !line.empty();
        } else {
            if (pendingSpace) {
                line += ' ';
                pendingSpace = false;
            }
            line.append(valid, offset, step.length);
        }
        offset += step.length;
    }
    // The cut counts UTF-16 units. "…" is added only when something was dropped, so a line of
    // exactly 300 units comes back unchanged.
    const std::string cut = utf16Cut(line, SERVICE_MESSAGE_LIMIT);
    return cut.size() < line.size() ? cut + "…" : cut;
}

const char* statusCause(long status) {
    switch (status) {
        case 400:
            return "请求无效";
        case 401:
            return "API Key 无效或已过期";
        case 402:
            return "账户余额不足";
        case 403:
            return "没有访问权限";
        case 404:
            return "接口或模型不存在，请检查 API Base URL 和模型名称";
        case 408:
            return "请求超时";
        case 413:
            return "请求内容过长";
        case 422:
            return "请求无法处理";
        case 429:
            return "请求过于频繁或额度已用完，请稍后再试";
        case 500:
            return "服务内部错误";
        case 502:
        case 503:
        case 504:
            return "服务暂时不可用，请稍后再试";
        default:
            break;
    }
    // Statuses without their own case fall back by range: 4xx to "请求被拒绝", 500 and above to "服务出错",
    // anything else (a 2xx or 3xx) to "无法处理的应答".
    if (status >= 400 && status < 500) {
        return "请求被拒绝";
    }
    return status >= 500 ? "服务出错" : "无法处理的应答";
}

// Gives a pointer into `object` rather than a copy, so it is valid only while `object` lives. It
// is null when `object` is no object, or when the member is missing or not a text.
const std::string* textMember(const Json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                       : nullptr;
}

// "16 MB", "64 KB", "100 字节": the largest unit that divides the size.
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kKilo = 1024;
    // A unit is used only for an exact multiple: 16777216 gives "16 MB", 1572864 gives "1536 KB",
    // 1500 gives "1500 字节".
    if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0) {
        return std::to_string(bytes / (kKilo * kKilo)) + " MB";
    }
    if (bytes >= kKilo && bytes % kKilo == 0) {
        return std::to_string(bytes / kKilo) + " KB";
    }
    return std::to_string(bytes) + " 字节";
}

// "10 分钟", "30 秒", "300 毫秒".
std::string durationText(std::chrono::milliseconds limit) {
    const long long millis = limit.count();
    // The same exact-multiple rule: 600000 gives "10 分钟", 90000 gives "90 秒", 1500 gives "1500
    // 毫秒".
    if (millis >= 60'000 && millis % 60'000 == 0) {
        return std::to_string(millis / 60'000) + " 分钟";
    }
    if (millis >= 1000 && millis % 1000 == 0) {
        return std::to_string(millis / 1000) + " 秒";
    }
    return std::to_string(millis) + " 毫秒";
}

// Whether `text`, lower-cased, holds one of the lower-case `wordings`.
template <std::size_t N>
bool namesAnyOf(std::string_view text, const std::array<std::string_view, N>& wordings) {
    std::string lower(text);
    // Only ASCII letters are folded, so the bytes of the Chinese wordings pass through and still
    // match byte for byte. Wordings must already be lower case.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return std::any_of(wordings.begin(), wordings.end(), [&](std::string_view wording) {
        return lower.find(wording) != std::string::npos;
    });
}

}  // namespace

std::string maskApiKey(std::string text, std::string_view apiKey) {
    const std::string key = trim(apiKey);
    // A key that is blank or short after trimming masks nothing.
    if (key.size() < MIN_MASKED_KEY_LENGTH) {
        return text;
    }
    constexpr std::string_view kMask = "***";
    // Each new search starts just past the inserted "***", so the mask itself is never searched
    // again.
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + kMask.size())) {
        text.replace(at, key.size(), kMask);
    }
    return text;
}

std::string serviceMessageOf(const Json& body) {
    const Json* error = body.is_object() && body.contains("error") ? &body["error"] : nullptr;
    // Candidates are tried in priority order, and blank ones are skipped, so an empty
    // `error.message` falls through to `error` as a text, then to a top-level `message` or
    // `detail`.
    for (const std::string* candidate :
         {error != nullptr ? textMember(*error, "message") : nullptr,
          error != nullptr && error->is_string() ? error->get_ptr<const std::string*>() : nullptr,
          textMember(body, "message"), textMember(body, "detail")}) {
        if (candidate != nullptr && !isBlank(*candidate)) {
            return *candidate;
        }
    }
    // A validation failure of a Python server: `detail` as a list of problems.
    if (body.is_object() && body.contains("detail") && !body["detail"].is_null() &&
        !body["detail"].is_string()) {
        return serializeJson(body["detail"], 0);
    }
    return "";
}

std::string httpStatusMessage(long status, std::string_view serviceMessage) {
    // The status number and a cause are always present. The service text is appended only when it
    // is not blank, and then in its shortened form.
    std::string message = "模型服务返回 " + std::to_string(status) + "：" + statusCause(status);
    if (!isBlank(serviceMessage)) {
        message += "。服务消息：" + shortLine(serviceMessage);
    }
    return message;
}

std::string redirectMessage(long status, std::string_view location) {
    const std::string prefix = "模型服务返回 " + std::to_string(status) + "：";
    // A blank `location` gives the generic line with no address.
    if (isBlank(location)) {
        return prefix + "要求转到别的地址，请检查 API Base URL";
    }
    return prefix + "地址已转到 " + shortLine(location) + "，请在帮助窗口中更新 API Base URL";
}

std::string serviceErrorMessage(std::string_view serviceMessage) {
    return "模型服务返回错误。服务消息：" + shortLine(serviceMessage);
}

bool namesContextLimit(std::string_view serviceMessage) {
    // Lower case; each wording seen in the documentation or the answers of a service.
    static constexpr std::array<std::string_view, 16> kWordings{
        "context length",     "context_length",  "context window", "maximum context",
        "context size",       "too many tokens", "maximum length", "input is too long",
        "prompt is too long", "input too long",  "tokens exceed",  "exceeds the maximum",
        "上下文长度",         "上下文过长",      "超过最大长度",   "输入过长"};
    return namesAnyOf(serviceMessage, kWordings);
}

bool namesToolRefusal(std::string_view serviceMessage) {
    static constexpr std::array<std::string_view, 2> kWordings{"tool", "function"};
    // The match is broad: any refusal holding "tool" or "function" anywhere, such as "tools" or
    // "functions", counts.
    return namesAnyOf(serviceMessage, kWordings);
}

std::string cutOffMessage() {
    return "模型回答被截断（达到长度上限）";
}

std::string notJsonMessage() {
    return "模型服务的回答不是 JSON，请检查 API Base URL 是否正确";
}

std::string emptyChoicesMessage(std::string_view serviceMessage) {
    std::string message = "模型服务的回答中没有内容（LLM 返回空 choices）";
    if (!isBlank(serviceMessage)) {
        message += "。服务消息：" + shortLine(serviceMessage);
    }
    return message;
}

std::string answerTooLargeMessage(std::size_t limitBytes) {
    return "模型服务的回答超过 " + sizeText(limitBytes) + "，已停止接收";
}

std::string stalledMessage(std::chrono::milliseconds limit) {
    return "模型服务超过 " + durationText(limit) +
           "没有任何回应，已停止等待。本地模型请确认仍在运行，或稍后重试";
}

std::string transportMessage(int curlCode, std::string_view detail) {
    // The code arrives as an int and is cast to CURLcode for the switch.
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_CONNECT:
            return "无法连接模型服务：连接被拒绝，请确认服务已启动、API Base URL 正确";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "无法连接模型服务：找不到主机，请检查 API Base URL 和网络";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "无法连接代理服务器：找不到代理主机，请检查代理设置";
        case CURLE_OPERATION_TIMEDOUT:
            return "连接模型服务超时，请检查 API Base URL 和网络";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "API Base URL 必须以 http:// 或 https:// 开头";
        case CURLE_URL_MALFORMAT:
            return "API Base URL 不是有效的网址";
        case CURLE_SSL_CONNECT_ERROR:
        // These four codes all share one line about the encrypted connection.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return "与模型服务的加密连接失败，请检查地址和证书";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "模型服务中断了连接，未收到完整回答";
        default:
            break;
    }
    // Codes without their own case give the number and curl's detail, shortened like a service
    // message.
    return "与模型服务通信失败（错误 " + std::to_string(curlCode) + "：" + shortLine(detail) + "）";
}

}  // namespace kestrova
