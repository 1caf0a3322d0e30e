/*
 * Reads members of loaded documents without failing on their shape: each reader finds the member
 * through findMember and falls back to an empty value of the wanted kind. javaScriptString and
 * scalarText turn values into text the way JavaScript would.
 */
#include "util/json_access.hpp"

namespace kestrova {

const Json* findMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    // The pointer refers into `object` and is valid only while that member exists.
    return found == object.end() ? nullptr : &*found;
}

std::string textMember(const Json& object, std::string_view key) {
    const Json* member = findMember(object, key);
    return member != nullptr && member->is_string() ? member->get<std::string>() : std::string();
}

const Json& listMember(const Json& object, std::string_view key) {
    // A static fallback, so the returned reference outlives the call.
    static const Json emptyList = Json::array();
    const Json* member = findMember(object, key);
    return member != nullptr && member->is_array() ? *member : emptyList;
}

const Json& objectMember(const Json& object, std::string_view key) {
    static const Json emptyObject = Json::object();
    const Json* member = findMember(object, key);
    return member != nullptr && member->is_object() ? *member : emptyObject;
}

std::string javaScriptString(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::object:
            return "[object Object]";
        case Json::value_t::array: {
            // Array.prototype.join: members joined by ",", null as the empty text.
            std::string joined;
            bool first = true;
            for (const Json& element : value) {
                if (!first) {
                    joined += ',';
                }
                first = false;
                // Nested arrays are joined recursively: [[1,2],null,"a"] gives "1,2,,a".
                if (!element.is_null()) {
                    joined += javaScriptString(element);
                }
            }
            return joined;
        }
        default:  // numbers, booleans and null print as JSON.stringify prints them
            // Compact form: 2.5 gives "2.5", 1e21 gives "1e+21", and null gives "null".
            return serializeJson(value, 0);
    }
}

std::string scalarText(const Json& value) {
    if (value.is_string() || value.is_number() || value.is_boolean()) {
        return javaScriptString(value);
    }
    return {};
}

}  // namespace kestrova
