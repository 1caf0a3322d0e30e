/*
 * Readers that take one named member from a bridge request's argument object and check its JSON
 * type. Each one goes through anyArg, so an absent member and a wrong type both end in refuse,
 * which throws the same text with the member's name. orThrow turns a failed Result<void> into
 * UserError carrying the result's own failure text.
 */
#include "methods/method_args.hpp"

#include <cmath>

namespace kestrova::host {

namespace {

[[noreturn]] void refuse(const char* name) {
    throw UserError(std::string("请求参数无效：") + name);
}

}  // namespace

const Json& anyArg(const Json& args, const char* name) {
    const auto found = args.find(name);
    if (found == args.end()) {
        refuse(name);
    }
    return *found;
}

std::string textArg(const Json& args, const char* name) {
    const Json& value = anyArg(args, name);
    if (!value.is_string()) {
        refuse(name);
    }
    return value.get<std::string>();
}

const Json& objectArg(const Json& args, const char* name) {
    const Json& value = anyArg(args, name);
    if (!value.is_object()) {
        refuse(name);
    }
    return value;
}

double numberArg(const Json& args, const char* name) {
    const Json& value = anyArg(args, name);
    // is_number lets integers through as well, and get<double> converts them; the isfinite check
    // then refuses any NaN or infinite value.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        refuse(name);
    }
    return value.get<double>();
}

// Three outcomes: an absent member gives nullopt, null gives an outer optional holding an empty
// inner one, and a string fills both; for example {"dataUrl": null} yields the engaged outer with
// no text inside.
std::optional<std::optional<std::string>> optionalTextOrNullArg(const Json& args,
                                                                const char* name) {
    const auto found = args.find(name);
    if (found == args.end()) {
        return std::nullopt;
    }
    if (found->is_null()) {
        return std::optional<std::string>();
    }
    if (!found->is_string()) {
        refuse(name);
    }
    return std::optional<std::string>(found->get<std::string>());
}

void orThrow(const Result<void>& result) {
    if (!result.ok()) {
        throw UserError(result.error());
    }
}

}  // namespace kestrova::host
