#pragma once

#include <string>
#include <string_view>

// Where the resume's links point, and which of them are links: the ones the page draws as
// links, so a Word or Markdown file links exactly what the preview (and the PDF printed from
// it) links.
namespace kestrova {

/// Where link markup "**…**" points: the enclosed text trimmed, with "https://" in front
/// unless it starts with http:, https: or mailto: (in any case).
std::string inlineLinkTarget(std::string_view enclosed);

/// Where a profile link points: http(s) addresses as they are, anything else with
/// "https://" in front.
std::string profileLinkTarget(std::string_view url);

/// Whether `address` is one the page draws as a link: a mailto: address, or an http(s)
/// address whose host the web engine's URL parser accepts (not empty; no space, "%", "<",
/// ">", "^", "|" or other character a host may not hold, full-width forms counted as the
/// ASCII they stand for; a port of digits up to 65535; a host ending in a number a valid
/// IPv4 address). `address` is what the renderer makes of link markup or a profile link,
/// so it starts with "mailto:", "http:" or "https:" in any case; anything else is refused.
bool isOpenableAddress(std::string_view address);

}  // namespace kestrova
