#include "ui/digit_filter.h"

namespace vorlindy {

bool DigitEntryAccepts(char32_t c) { return c < 32 || (c >= U'0' && c <= U'9') || c == U'-'; }

std::string DigitEntryFilter(std::string_view utf8) {
  // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so dropping
  // bytes drops whole characters. A control character in committed text is no
  // editing key (GTK's multipress method commits Backspace as "\b"): dropped.
  std::string kept;
  for (const char byte : utf8) {
    const auto u = static_cast<unsigned char>(byte);
    if (u >= 32 && u < 0x80 && DigitEntryAccepts(u)) kept += byte;
  }
  return kept;
}

}  // namespace vorlindy
