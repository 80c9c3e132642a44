#pragma once
// What the browser pane loads for an address typed into the address box: an
// address with a scheme as it stands, the empty address as a blank page, an
// absolute file path (or a Windows drive path) as a file address, anything
// else, a host with a port or an IPv6 literal too, as a web address, the way a
// browser's address bar completes it. Each platform completes it with its own
// URI functions (ui/gtk/, ui/msw/).

#include <string>
#include <string_view>

namespace vorlindy {

// The address is UTF-8; so is the result.
std::string CompletePageAddress(std::string_view address);

}  // namespace vorlindy
