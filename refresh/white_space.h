#pragma once
// White space as the program reads it in every typed text: the blank and the
// controls 0x09 to 0x0D (tab, line feed, vertical tab, form feed, carriage
// return), which is C's isspace in the "C" locale whatever the locale is. No
// byte of a multi-byte character in UTF-8 or GB18030 falls in this set.

#include <string_view>

namespace vorlindy {

constexpr bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The text without its leading and trailing white space.
constexpr std::string_view TrimWhiteSpace(std::string_view s) {
  while (!s.empty() && IsWhiteSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsWhiteSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace vorlindy
