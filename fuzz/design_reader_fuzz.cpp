// Feeds arbitrary bytes to the window design reader. Besides memory errors
// and undefined behaviour, which the sanitizers catch, it checks what the
// reader promises: an unreadable document is reported with a message that
// names a line of the document, and a readable one gives controls with
// names, each starting on a line of the document, no two alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "ui/design_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(document.begin(), document.end(), '\n')) + 1;
  const auto result = vorlindy::ReadWindowDesign(document);
  if (const auto* error = std::get_if<vorlindy::DesignError>(&result)) {
    const std::string prefix = "line " + std::to_string(error->line) + ": ";
    if (error->line < 1 || error->line > lines || error->message.rfind(prefix, 0) != 0 ||
        error->message.size() == prefix.size()) {
      std::abort();
    }
    return 0;
  }
  const auto& design = std::get<vorlindy::WindowDesign>(result);
  std::set<std::string> names;
  for (const vorlindy::ControlDesign& control : design.controls) {
    if (control.name.empty() || control.line < 1 || control.line > lines ||
        !names.insert(control.name).second) {
      std::abort();
    }
  }
  return 0;
}
