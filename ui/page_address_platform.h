#pragma once
// What address completion (ui/page_address.h) asks of the platform's own URI
// functions (ui/gtk/, ui/msw/).

#include <string>
#include <string_view>

namespace vorlindy {

// The file address of an absolute path written with '/', every byte a URL may
// not hold escaped (non-ASCII ones too); about:blank should the platform
// refuse the path.
std::string FileAddressOfPath(std::string_view absolute_path);

// Whether host, as typed, is an IPv6 address without its brackets.
bool IsIpv6Literal(const std::string& host);

}  // namespace vorlindy
