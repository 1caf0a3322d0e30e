#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"

namespace kestrova {

/// What a flow of a page did, as the page receives it: {ok, kind, message}. `kind` is "done"
/// when the flow did what was asked, "refused" when the user's input or the situation did not
/// allow it, "failed" when the files could not be written. The page decides by `kind` and
/// shows `message`; flows add members of their own.
inline Json flowOutcome(std::string_view kind, std::string message) {
    return Json{{"ok", kind == "done"}, {"kind", kind}, {"message", std::move(message)}};
}

}  // namespace kestrova
