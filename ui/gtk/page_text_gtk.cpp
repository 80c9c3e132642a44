/*
 * Keeps a valid UTF-8 copy of the text, a table of the byte where each character starts, and
 * Pango's break attributes for each position, so a character offset maps to bytes in constant
 * time. At, Before and After grow spans outward from an offset by testing IsBoundary. Difference
 * trims the common start and common end of two texts to find the changed middle.
 */
#include "ui/gtk/page_text_gtk.h"

#include <algorithm>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

namespace {

// Valid input is returned as it is. Otherwise g_utf8_make_valid replaces bad bytes with U+FFFD,
// and GlibText frees that copy once it has been copied into the returned string.
std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  const GlibText valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return valid.get();
}

}  // namespace

PageText::PageText(const std::string& utf8) : text_(ValidUtf8(utf8)) {
  // One entry per character, then the byte size, so Length() is the table's size minus one and
  // Slice can use starts_[end] when end is Length(). For example, "é!" is three bytes and gives
  // starts_ {0, 2, 3}, with Length 2.
  for (const char* p = text_.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    starts_.push_back(static_cast<int>(p - text_.c_str()));
  }
  starts_.push_back(static_cast<int>(text_.size()));
  // Pango needs one attribute per character plus one for the end, which is exactly starts_.size().
  attrs_.resize(starts_.size());
  pango_get_log_attrs(text_.c_str(), static_cast<int>(text_.size()), -1,
                      pango_language_get_default(), attrs_.data(), static_cast<int>(attrs_.size()));
}

// For example, Slice(3, 1) on a 5-character text keeps end at 1 and clamps start to 1, returning
// an empty string.
std::string PageText::Slice(int start, int end) const {
  if (end < 0 || end > Length()) end = Length();
  start = std::clamp(start, 0, end);
  return text_.substr(starts_[start], starts_[end] - starts_[start]);
}

gunichar PageText::CharacterAt(int offset) const {
  if (offset < 0 || offset >= Length()) return 0;
  return g_utf8_get_char(text_.c_str() + starts_[offset]);
}

// Line boundaries come from newline characters rather than Pango. At offset Length(), CharacterAt
// returns 0, so LINE_END is false there.
bool PageText::IsBoundary(int offset, AtkTextBoundary boundary) const {
  const PangoLogAttr& attr = attrs_[offset];
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      return true;
    case ATK_TEXT_BOUNDARY_WORD_START:
      return attr.is_word_start;
    case ATK_TEXT_BOUNDARY_WORD_END:
      return attr.is_word_end;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
      return attr.is_sentence_start;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      return attr.is_sentence_end;
    case ATK_TEXT_BOUNDARY_LINE_START:
      return offset == 0 || CharacterAt(offset - 1) == '\n';
    case ATK_TEXT_BOUNDARY_LINE_END:
      return CharacterAt(offset) == '\n';
  }
  return false;
}

// For a word start in "ab cd" at offset 1, start moves back to 0, and end steps to 2 and then on
// to 3, where "cd" begins, giving [0, 3). The forced first step means the span is never empty
// unless offset is at the end.
TextSpan PageText::At(int offset, AtkTextBoundary boundary) const {
  offset = std::clamp(offset, 0, Length());
  TextSpan span{offset, offset};
  while (span.start > 0 && !IsBoundary(span.start, boundary)) --span.start;
  if (span.end < Length()) ++span.end;
  while (span.end < Length() && !IsBoundary(span.end, boundary)) ++span.end;
  return span;
}

// At the first span this returns the empty span [0, 0); otherwise it returns the span around the
// character just before.
TextSpan PageText::Before(int offset, AtkTextBoundary boundary) const {
  const TextSpan around = At(offset, boundary);
  if (around.start == 0) return {0, 0};
  return At(around.start - 1, boundary);
}

// At the last span this returns the empty span at Length(); otherwise it returns the span starting
// where the current one ends.
TextSpan PageText::After(int offset, AtkTextBoundary boundary) const {
  const TextSpan around = At(offset, boundary);
  if (around.end >= Length()) return {Length(), Length()};
  return At(around.end, boundary);
}

// The common end is capped at shorter - common_start, so the common start and common end never
// overlap. For example, "aa" becoming "aaa" gives a common start of 2 and a common end of 0: one
// character inserted at 2.
TextChange PageText::Difference(const PageText& before, const PageText& after) {
  int common_start = 0;
  const int shorter = std::min(before.Length(), after.Length());
  while (common_start < shorter &&
         before.CharacterAt(common_start) == after.CharacterAt(common_start)) {
    ++common_start;
  }
  int common_end = 0;
  while (common_end < shorter - common_start &&
         before.CharacterAt(before.Length() - 1 - common_end) ==
             after.CharacterAt(after.Length() - 1 - common_end)) {
    ++common_end;
  }
  return {common_start, before.Length() - common_start - common_end,
          after.Length() - common_start - common_end};
}

}  // namespace vorlindy
