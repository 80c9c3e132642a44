// Address completion's platform part on GLib's URI functions.

#include <glib.h>

#include <string>

#include "ui/gtk/glib_ptr.h"
#include "ui/page_address_platform.h"

namespace vorlindy {

std::string FileAddressOfPath(std::string_view absolute_path) {
  const GlibText uri(g_filename_to_uri(std::string(absolute_path).c_str(), nullptr, nullptr));
  // GLib takes every absolute path; were it to refuse one, a blank page is
  // better than some other file.
  return uri ? std::string(uri.get()) : std::string("about:blank");
}

bool IsIpv6Literal(const std::string& host) {
  return host.find(':') != std::string::npos && g_hostname_is_ip_address(host.c_str());
}

}  // namespace vorlindy
