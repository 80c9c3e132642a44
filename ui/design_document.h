#pragma once
// The window design document compiled into the program (UTF-8 text). The
// shipped program carries ui/main_window.design; the test build that checks a
// broken design carries another document under the same name.

#include <span>
#include <string_view>

namespace vorlindy {

extern const std::span<const unsigned char> kMainWindowDesign;

// The document as the text it is.
inline std::string_view MainWindowDesignText() {
  return {reinterpret_cast<const char*>(kMainWindowDesign.data()), kMainWindowDesign.size()};
}

}  // namespace vorlindy
