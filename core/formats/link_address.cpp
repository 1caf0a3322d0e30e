#include "formats/link_address.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/text.hpp"

namespace kestrova {
namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return std::tolower(static_cast<unsigned char>(given)) == wanted;
           });
}

// The host as the URL parser sees it after mapping: the full-width forms U+FF01–U+FF5E as
// the ASCII they stand for, U+3000 as a space and the ideographic full stops as ".". Other
// characters stay as they are; they become punycode, which any host may hold.
std::string mappedHost(std::string_view host) {
    std::string mapped;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(host[at]); };
        if (byte(i) == 0xE3 && i + 2 < host.size() && byte(i + 1) == 0x80 &&
            (byte(i + 2) == 0x80 || byte(i + 2) == 0x82)) {
            mapped += byte(i + 2) == 0x80 ? ' ' : '.';  // U+3000, U+3002
            i += 2;
        } else if (byte(i) == 0xEF && i + 2 < host.size() &&
                   ((byte(i + 1) == 0xBC && byte(i + 2) >= 0x81) || byte(i + 1) == 0xBD)) {
            // U+FF01–U+FF5E: EF BC 81–BF, EF BD 80–9E; U+FF61 (EF BD A1) is a full stop.
            const int offset = (byte(i + 1) - 0xBC) * 0x40 + byte(i + 2) - 0x80;
            if (byte(i + 1) == 0xBD && byte(i + 2) == 0xA1) {
                mapped += '.';
            } else if (offset >= 0x01 && offset <= 0x5E) {
                mapped += static_cast<char>(0x20 + offset);
            } else {
                mapped += host.substr(i, 3);
            }
            i += 2;
        } else {
            mapped += host[i];
        }
    }
    return mapped;
}

bool isForbiddenHostChar(unsigned char c) {
    return c <= 0x20 || c == 0x7F ||
           std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// One part of an IPv4 address as the URL parser reads it: decimal, 0x hexadecimal or
// 0-led octal; nothing when it is no number.
std::optional<std::uint64_t> ipv4Number(std::string_view part) {
    int base = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const int digit = isAsciiDigit(c)            ? c - '0'
                          : std::isxdigit(byte) != 0 ? std::tolower(byte) - 'a' + 10
                                                     : base;
        if (digit >= base || value > (std::uint64_t{1} << 40)) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

std::vector<std::string_view> labelsOf(std::string_view host) {
    std::vector<std::string_view> labels;
    std::size_t from = 0;
    for (std::size_t dot = host.find('.'); dot != std::string_view::npos;
         from = dot + 1, dot = host.find('.', from)) {
        labels.push_back(host.substr(from, dot - from));
    }
    labels.push_back(host.substr(from));
    if (labels.size() > 1 && labels.back().empty()) {
        labels.pop_back();  // one trailing dot is allowed
    }
    return labels;
}

// A host whose last label is a number must be an IPv4 address: at most four numbers, each
// but the last below 256, the last filling the bytes that remain.
bool isValidNumberHost(std::string_view host) {
    const std::vector<std::string_view> labels = labelsOf(host);
    const std::string_view last = labels.back();
    const bool hexadecimal =
        last.size() > 1 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X');
    const bool endsInNumber =
        !last.empty() &&
        (std::all_of(last.begin(), last.end(), isAsciiDigit) || (hexadecimal && ipv4Number(last)));
    if (!endsInNumber) {
        return true;
    }
    if (labels.size() > 4) {
        return false;
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::optional<std::uint64_t> number =
            labels[i].empty() ? std::nullopt : ipv4Number(labels[i]);
        const std::uint64_t limit =
            i + 1 < labels.size() ? 255 : (std::uint64_t{1} << (8 * (5 - labels.size()))) - 1;
        if (!number || *number > limit) {
            return false;
        }
    }
    return true;
}

bool isValidPort(std::string_view port) {
    if (!std::all_of(port.begin(), port.end(), isAsciiDigit)) {
        return false;
    }
    const std::size_t significant = port.find_first_not_of('0');
    return significant == std::string_view::npos || port.size() - significant < 5 ||
           (port.size() - significant == 5 && port.substr(significant) <= "65535");
}

// The parser first drops the C0 controls and spaces around an address, and every tab and
// line break in it.
bool isValidWebAddress(std::string_view address) {
    while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) {
        address.remove_suffix(1);
    }
    std::string rest(address.substr(address.find(':') + 1));
    std::erase_if(rest, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    const std::size_t authorityStart = rest.find_first_not_of("/\\");
    if (authorityStart == std::string::npos) {
        return false;
    }
    std::string_view authority(rest);
    authority.remove_prefix(authorityStart);
    authority = authority.substr(0, authority.find_first_of("/\\?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        if (!isValidPort(authority.substr(colon + 1))) {
            return false;
        }
    }
    const std::string mapped = mappedHost(host);
    return !mapped.empty() && std::none_of(mapped.begin(), mapped.end(), [](char c) {
        return isForbiddenHostChar(static_cast<unsigned char>(c));
    }) && isValidNumberHost(mapped);
}

}  // namespace

std::string inlineLinkTarget(std::string_view enclosed) {
    const std::string target = trim(enclosed);
    const bool hasScheme = startsWithNoCase(target, "http:") ||
                           startsWithNoCase(target, "https:") ||
                           startsWithNoCase(target, "mailto:");
    return hasScheme ? target : "https://" + target;
}

std::string profileLinkTarget(std::string_view url) {
    const bool web = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
    return web ? std::string(url) : "https://" + std::string(url);
}

bool isOpenableAddress(std::string_view address) {
    if (startsWithNoCase(address, "mailto:")) {
        return true;
    }
    return (startsWithNoCase(address, "http:") || startsWithNoCase(address, "https:")) &&
           isValidWebAddress(address);
}

}  // namespace kestrova
