#pragma once

#include <string>

#include "util/json.hpp"

namespace kestrova {

/// JavaScript's truth value of a JSON value: false for null, false, 0 and the empty text,
/// true for everything else (the text "false", empty lists and objects included). A
/// missing member reads as null. Models write loosely shaped values; this is the one test
/// of "given and not empty" that the resume code applies to them.
inline bool isTruthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.get<double>() != 0;  // NaN never comes out of JSON text
        default:
            return true;
    }
}

/// isTruthy of a member found with findMember (nullptr when missing).
inline bool isTruthy(const Json* member) {
    return member != nullptr && isTruthy(*member);
}

}  // namespace kestrova
