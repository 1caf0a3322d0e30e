#pragma once

#include <optional>
#include <string>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kestrova::host {

/// Readers of a bridge request's argument object. A missing or mistyped argument is a
/// fault of the page, refused with UserError("请求参数无效：{name}").
std::string textArg(const Json& args, const char* name);
const Json& objectArg(const Json& args, const char* name);
/// A finite number.
double numberArg(const Json& args, const char* name);
/// The member as given, which must be present (any JSON value, null included).
const Json& anyArg(const Json& args, const char* name);
/// Nothing when the member is absent; otherwise a text or null.
std::optional<std::optional<std::string>> optionalTextOrNullArg(const Json& args, const char* name);

/// The value of a result, or its failure text thrown as UserError for the page to show.
template <class T>
T valueOrThrow(Result<T> result) {
    if (!result.ok()) {
        throw UserError(result.error());
    }
    return std::move(result).value();
}

void orThrow(const Result<void>& result);

}  // namespace kestrova::host
