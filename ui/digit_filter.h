#pragma once
// The rule of digit entry, apart from the toolkit: from the keyboard an edit
// box with digit entry takes the digits 0 to 9 and '-', and every character
// below 32 (Backspace and the Ctrl shortcuts); every other character is
// dropped, each non-ASCII one included.

#include <string>
#include <string_view>

namespace vorlindy {

bool DigitEntryAccepts(char32_t c);

// What is left of UTF-8 text typed in one go, as an input method commits it:
// the digits and '-' only, since a character below 32 in it is no key.
std::string DigitEntryFilter(std::string_view utf8);

}  // namespace vorlindy
