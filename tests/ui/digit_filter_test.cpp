#include "ui/digit_filter.h"

#include <gtest/gtest.h>

namespace vorlindy {
namespace {

TEST(DigitFilterTest, AcceptsDigitsMinusAndControlCharactersOnly) {
  for (char32_t c = 0; c < 32; ++c) EXPECT_TRUE(DigitEntryAccepts(c)) << "control " << +c;
  for (char32_t c = U'0'; c <= U'9'; ++c) EXPECT_TRUE(DigitEntryAccepts(c));
  EXPECT_TRUE(DigitEntryAccepts(U'-'));
  for (const char32_t c : {U' ', U'+', U'.', U'/', U':', U'a', U'Z', U'\x7f', U'\x80', U'\xff',
                           U'\uff11' /* full-width 1 */, U'\uff0d' /* full-width minus */,
                           U'\u0661' /* Arabic-Indic 1 */, U'刷', U'\U0001d7cf' /* bold 1 */}) {
    EXPECT_FALSE(DigitEntryAccepts(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(DigitFilterTest, CommittedTextKeepsWholeAcceptedCharactersOnly) {
  const struct {
    const char* committed;
    const char* kept;
  } cases[] = {
      {"7", "7"},
      {"-", "-"},
      {"a", ""},
      {"1a2-x3", "12-3"},
      {"\xef\xbc\x91", ""},  // full-width 1, all three bytes dropped
      {"1\xef\xbc\x92"
       "3",
       "13"},  // full-width 2 between ASCII digits
      {"\xe5\x88\xb7"
       "5",
       "5"},                     // a Chinese character and a digit
      {"\xf0\x9d\x9f\x8f", ""},  // a four-byte character
      {"\b1\t", "1"},            // control characters in text are no keys
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitEntryFilter(c.committed), c.kept) << c.committed;
}

}  // namespace
}  // namespace vorlindy
