#include "ui/page_address.h"

#include <algorithm>
#include <array>
#include <string>

#include "refresh/white_space.h"
#include "ui/page_address_platform.h"

namespace vorlindy {

namespace {

constexpr std::string_view kBlankPage = "about:blank";

constexpr bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// "C:\dir\a.html" or "C:/dir/a.html".
bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 && IsAsciiAlpha(text[0]) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

// "/C:/dir/a.html" is absolute and gives the usual "file:///C:/dir/a.html".
std::string DriveFileAddress(std::string_view drive_path) {
  std::string path(1, '/');
  path += drive_path;
  std::replace(path.begin(), path.end(), '\\', '/');
  return FileAddressOfPath(path);
}

// The scheme of an address, in lower case: a letter, then letters, digits,
// '+', '-' or '.', up to a colon. Empty when the text starts with none.
std::string SchemeOf(std::string_view text) {
  if (text.empty() || !IsAsciiAlpha(text.front())) return {};
  std::string scheme;
  for (const char c : text) {
    if (c == ':') return scheme;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += AsciiLower(c);
  }
  return {};
}

// "localhost:8080" and "example.com:8080/x" read as a scheme but are a host
// with a port: digits up to the path, the query or the end, a valid port.
bool IsPortAfterScheme(std::string_view after_colon) {
  const std::string_view port = after_colon.substr(0, after_colon.find_first_of("/?#"));
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), IsAsciiDigit)) return false;
  return port.size() < 5 || port <= "65535";
}

// Schemes that are never a host name, whatever follows their colon.
bool IsNeverHost(std::string_view scheme) {
  static constexpr std::array<std::string_view, 6> kSchemes = {
      "about", "blob", "data", "javascript", "mailto", "view-source"};
  return std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

// A host, and maybe a port and a path, as a web address; a bare host gets the
// root path, as the browser would show it.
std::string WebAddress(std::string_view host_and_rest) {
  std::string url = "http://" + std::string(host_and_rest);
  if (host_and_rest.find_first_of("/?#") == std::string_view::npos) url += '/';
  return url;
}

}  // namespace

std::string CompletePageAddress(std::string_view address) {
  const std::string text(TrimWhiteSpace(address));
  if (text.empty()) return std::string(kBlankPage);

  // Before the scheme test, which would read the drive letter as one.
  if (IsDrivePath(text)) return DriveFileAddress(text);
  if (text.starts_with("//")) return "http:" + text;  // a network path, "//host/x"
  if (text.front() == '/') return FileAddressOfPath(text);

  // An IPv6 literal typed without its brackets ("::1", "fe80::1/x"); "fe80"
  // would otherwise pass for a scheme.
  const std::string host = text.substr(0, text.find_first_of("/?#"));
  if (host.find(':') != std::string::npos && IsIpv6Literal(host)) {
    return WebAddress("[" + host + "]" + text.substr(host.size()));
  }

  // An address with a scheme is loaded as it stands.
  if (const std::string scheme = SchemeOf(text); !scheme.empty()) {
    const std::string_view after_colon = std::string_view(text).substr(scheme.size() + 1);
    if (IsNeverHost(scheme) || !IsPortAfterScheme(after_colon)) return text;
  }
  return WebAddress(text);
}

}  // namespace vorlindy
