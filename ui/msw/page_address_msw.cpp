// Address completion's platform part on Windows: file paths escaped byte by
// byte as URLs want them, and the system's own parser for IPv6 literals.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ui/page_address_platform.h"

namespace vorlindy {

namespace {

constexpr bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// What a file address keeps as it is in a path: the unreserved characters and
// the sub-delimiters a path may hold, ':', '@' and '/'. ';' and everything
// else, each byte of a non-ASCII character included, is escaped.
constexpr bool KeptInPath(char c) {
  if (IsAsciiAlpha(c) || IsAsciiDigit(c)) return true;
  constexpr std::string_view kKept = "-._~!$&'()*+,=:@/";
  return kKept.find(c) != std::string_view::npos;
}

}  // namespace

std::string FileAddressOfPath(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolute_path) {
    if (KeptInPath(c)) {
      url += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

// As the system reads one.
bool IsIpv6Literal(const std::string& host) {
  if (host.empty() || host.size() > 64) return false;
  // An address is ASCII; anything else is a host name.
  if (!std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; })) return false;
  const std::wstring wide(host.begin(), host.end());
  IN6_ADDR address{};
  return InetPtonW(AF_INET6, wide.c_str(), &address) == 1;
}

}  // namespace vorlindy
