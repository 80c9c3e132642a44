#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "refresh/white_space.h"
#include "ui/gtk/glib_ptr.h"
#include "ui/page_address.h"

namespace vorlindy {

namespace {

constexpr std::string_view kBlankPage = "about:blank";

// The file address of an absolute path, with every byte a URL may not hold
// escaped (non-ASCII ones too).
std::string FileAddress(const std::string& absolute_path) {
  const GlibText uri(g_filename_to_uri(absolute_path.c_str(), nullptr, nullptr));
  // GLib takes every absolute path; were it to refuse one, a blank page is
  // better than some other file.
  return uri ? std::string(uri.get()) : std::string(kBlankPage);
}

// "C:\dir\a.html" or "C:/dir/a.html". GLib takes no such path on Linux, but
// "/C:/dir/a.html" is absolute and gives the usual "file:///C:/dir/a.html".
bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 && g_ascii_isalpha(text[0]) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

std::string DriveFileAddress(std::string_view drive_path) {
  std::string path = "/" + std::string(drive_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return FileAddress(path);
}

// "localhost:8080" and "example.com:8080/x" read as a scheme but are a host
// with a port: digits up to the path, the query or the end, a valid port.
bool IsPortAfterScheme(std::string_view after_colon) {
  const std::string_view port = after_colon.substr(0, after_colon.find_first_of("/?#"));
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return g_ascii_isdigit(c); })) {
    return false;
  }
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
  if (text.front() == '/') return FileAddress(text);

  // An IPv6 literal typed without its brackets ("::1", "fe80::1/x"); "fe80"
  // would otherwise pass for a scheme.
  const std::string host = text.substr(0, text.find_first_of("/?#"));
  if (host.find(':') != std::string::npos && g_hostname_is_ip_address(host.c_str())) {
    return WebAddress("[" + host + "]" + text.substr(host.size()));
  }

  // An address with a scheme is loaded as it stands.
  if (const char* scheme = g_uri_peek_scheme(text.c_str())) {
    const std::string_view name(scheme);
    const std::string_view after_colon = std::string_view(text).substr(name.size() + 1);
    if (IsNeverHost(name) || !IsPortAfterScheme(after_colon)) return text;
  }
  return WebAddress(text);
}

}  // namespace vorlindy
