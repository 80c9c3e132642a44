#pragma once
// The page's text as a screen reader walks it: by character, word, sentence
// or line, offsets counted in characters as the accessibility layer counts
// them. Word and sentence boundaries are Pango's, so text without spaces
// between words (Chinese, Japanese) is walked as the toolkit's own labels are.

#include <atk/atk.h>
#include <pango/pango.h>

#include <string>
#include <vector>

namespace vorlindy {

// A stretch of the text, [start, end) in characters.
struct TextSpan {
  int start = 0;
  int end = 0;
  bool operator==(const TextSpan&) const = default;
};

// What changed from one text to the next: at position, `removed` characters
// gave way to `inserted` ones. Both zero when nothing changed.
struct TextChange {
  int position = 0;
  int removed = 0;
  int inserted = 0;
  bool operator==(const TextChange&) const = default;
};

class PageText {
 public:
  PageText() : PageText(std::string()) {}
  // Bytes that are not UTF-8 are read as U+FFFD.
  explicit PageText(const std::string& utf8);

  const std::string& Utf8() const { return text_; }
  int Length() const { return static_cast<int>(starts_.size()) - 1; }
  // The characters [start, end), end -1 meaning the end; both clamped.
  std::string Slice(int start, int end) const;
  // The character at offset, 0 outside the text.
  gunichar CharacterAt(int offset) const;
  // The stretch around offset, as ATK defines its text boundaries: from the
  // boundary at or before offset to the next one after it.
  TextSpan At(int offset, AtkTextBoundary boundary) const;
  // The stretch before or after the one around offset.
  TextSpan Before(int offset, AtkTextBoundary boundary) const;
  TextSpan After(int offset, AtkTextBoundary boundary) const;

  // The smallest change that turns before into after: their common start and
  // common end are kept.
  static TextChange Difference(const PageText& before, const PageText& after);

 private:
  bool IsBoundary(int offset, AtkTextBoundary boundary) const;

  std::string text_;
  std::vector<int> starts_;          // the byte where each character starts, and the end
  std::vector<PangoLogAttr> attrs_;  // one per position, Length() + 1
};

}  // namespace vorlindy
