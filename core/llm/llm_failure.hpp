#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/json.hpp"

// What a failed model call tells the user: the cause in the program's own words, then the
// service's own explanation cut short, never the API key; and the one place where a
// service's own words are read, to sort a refusal into its kind (llm_client.hpp).
namespace kestrova {

/// At most this many UTF-16 units of a service's own explanation or a new address.
inline constexpr std::size_t SERVICE_MESSAGE_LIMIT = 300;

/// Keys shorter than this are not secrets worth hiding (a test key "1", say), and masking
/// them would mangle ordinary text such as a status number.
inline constexpr std::size_t MIN_MASKED_KEY_LENGTH = 8;

/// `text` with every occurrence of the trimmed `apiKey` replaced by "***", when that key
/// is at least MIN_MASKED_KEY_LENGTH bytes long; otherwise `text` unchanged.
std::string maskApiKey(std::string text, std::string_view apiKey);

/// The service's own explanation in a response body: `error.message`, `error` when it is
/// a text, or a top-level `message` or `detail` (a `detail` that is no text as its compact
/// JSON); "" when there is none.
std::string serviceMessageOf(const Json& body);

/// "模型服务返回 {status}：{cause}", followed by "。服务消息：{message}" when the service gave one.
std::string httpStatusMessage(long status, std::string_view serviceMessage);

/// A redirect, which the client does not follow: the status and the new address.
std::string redirectMessage(long status, std::string_view location);

/// A success status whose body is the service's refusal (an `error` member, as some proxies send).
std::string serviceErrorMessage(std::string_view serviceMessage);

/// Whether a service's refusal names the context, token or length limit: the wordings of the
/// services and local servers users run ("maximum context length", "context_length_exceeded",
/// "too many tokens", "input is too long", "上下文长度", …), in any letter case.
bool namesContextLimit(std::string_view serviceMessage);

/// Whether a service's refusal is about tool definitions: it names tools or functions in any
/// letter case, as each service words it ("does not support tools", "Function Calling", "tool
/// choice requires --enable-auto-tool-choice", "tools param requires --jinja flag", …).
bool namesToolRefusal(std::string_view serviceMessage);

/// An answer the service cut at its output limit (`finish_reason` "length").
std::string cutOffMessage();

/// A success status whose body is not JSON.
std::string notJsonMessage();

/// A success status without a usable `choices` list; the service's explanation when it gave one.
std::string emptyChoicesMessage(std::string_view serviceMessage);

/// The answer grew past `limitBytes` and the transfer was stopped.
std::string answerTooLargeMessage(std::size_t limitBytes);

/// Nothing arrived for `limit`, and the call was given up.
std::string stalledMessage(std::chrono::milliseconds limit);

/// A failed transfer, by libcurl's code (CURLcode), with curl's own detail for the rare
/// codes that have no text of their own here.
std::string transportMessage(int curlCode, std::string_view detail);

}  // namespace kestrova
