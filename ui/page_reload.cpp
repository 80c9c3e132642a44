#include "ui/page_reload.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace vorlindy {

namespace {

struct Origin {
  std::string scheme;
  std::string user_info;
  std::string host;
  std::string port;

  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// The origin of a web address, or nothing when it is not one.
std::optional<Origin> WebOrigin(std::string_view address) {
  const auto colon = address.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Origin origin;
  origin.scheme = Lower(address.substr(0, colon));
  if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;

  std::string_view authority = address.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    origin.user_info = std::string(authority.substr(0, at));
    authority = authority.substr(at + 1);
  }
  // The port follows the last colon, unless that colon is inside an IPv6
  // literal's brackets.
  const auto bracket = authority.rfind(']');
  const auto port_colon = authority.rfind(':');
  std::string_view host = authority;
  if (port_colon != std::string_view::npos &&
      (bracket == std::string_view::npos || port_colon > bracket)) {
    origin.port = std::string(authority.substr(port_colon + 1));
    host = authority.substr(0, port_colon);
  }
  if (host.empty()) return std::nullopt;
  origin.host = Lower(host);
  const std::string_view default_port = origin.scheme == "http" ? "80" : "443";
  if (origin.port == default_port) origin.port.clear();
  return origin;
}

// address as a JavaScript string literal: quotes, backslashes, line breaks
// and every other control character escaped, so no address can end the
// literal or the line.
std::string JavaScriptString(std::string_view text) {
  std::string literal = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // U+2028 and U+2029 end a line in older engines' string literals.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
      literal += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else if (c == '"' || c == '\\') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      literal += escaped;
    } else {
      literal += static_cast<char>(c);
    }
  }
  literal += '"';
  return literal;
}

}  // namespace

bool CanReloadAs(std::string_view shown, std::string_view address) {
  const auto from = WebOrigin(shown);
  const auto to = WebOrigin(address);
  return from && to && *from == *to;
}

std::string AddressRewriteScript(std::string_view address) {
  const std::string target = JavaScriptString(address);
  return "(() => { const target = new URL(" + target +
         ", location.href).href;"
         " if (location.href !== target) history.replaceState(history.state, '', target);"
         " return location.href === target; })()";
}

}  // namespace vorlindy
