/*
 * Checks PageText, which holds a page's text as characters and answers span queries by ATK
 * boundary kind: character, word, sentence or line. The tests also cover the Before and After
 * neighbours of a span, Slice, CharacterAt, and the Difference between two texts. AtText turns a
 * span into its text, so each case compares plain strings. Offsets count characters, not bytes.
 * Offsets out of range are clamped, as the cases at -5 and 99 show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/gtk/page_text_gtk.h"

namespace vorlindy {
namespace {

struct SpanCase {
  const char* text;
  int offset;
  AtkTextBoundary boundary;
  const char* expected;  // the text of the span around offset
};

std::string AtText(const PageText& text, int offset, AtkTextBoundary boundary) {
  const TextSpan span = text.At(offset, boundary);
  return text.Slice(span.start, span.end);
}

TEST(PageTextTest, WalksByCharacterWordSentenceAndLine) {
  const char* page = "Tick one. Tock two!\nSecond line here.\n\nLast";
  // In the page, "Tick one. " covers 0 to 9, "Tock two!" 10 to 18 with its line feed at 19, and
  // "Second line here." 20 to 36. The two line feeds sit at 37 and 38, and "Last" at 39 to 42, so
  // 43 is the end. Start boundaries keep the trailing separator in the span, end boundaries the
  // leading one. At offset 22, for example, the line-start span is 20 to 38 and the line-end span
  // is 19 to 37.
  const std::vector<SpanCase> cases = {
      {page, 0, ATK_TEXT_BOUNDARY_CHAR, "T"},
      {page, 2, ATK_TEXT_BOUNDARY_WORD_START, "Tick "},
      {page, 4, ATK_TEXT_BOUNDARY_WORD_START, "Tick "},  // the space after a word goes with it
      {page, 6, ATK_TEXT_BOUNDARY_WORD_END, " one"},
      {page, 3, ATK_TEXT_BOUNDARY_SENTENCE_START, "Tick one. "},
      {page, 12, ATK_TEXT_BOUNDARY_SENTENCE_START, "Tock two!\n"},
      {page, 12, ATK_TEXT_BOUNDARY_LINE_START, "Tick one. Tock two!\n"},
      {page, 22, ATK_TEXT_BOUNDARY_LINE_START, "Second line here.\n"},
      {page, 22, ATK_TEXT_BOUNDARY_LINE_END, "\nSecond line here."},
      {page, 38, ATK_TEXT_BOUNDARY_LINE_START, "\n"},  // an empty line is a line
      {page, 41, ATK_TEXT_BOUNDARY_LINE_START, "Last"},
      {page, 43, ATK_TEXT_BOUNDARY_WORD_START, "Last"},
      {page, 43, ATK_TEXT_BOUNDARY_LINE_START, "Last"},  // the end belongs to the last line
      {page, 99, ATK_TEXT_BOUNDARY_CHAR, ""},
      {page, -5, ATK_TEXT_BOUNDARY_CHAR, "T"},
      // Offsets count characters, not bytes; sentences end at 。 too.
      {"狐狸读页。第二句！", 1, ATK_TEXT_BOUNDARY_CHAR, "狸"},
      {"狐狸读页。第二句！", 2, ATK_TEXT_BOUNDARY_SENTENCE_START, "狐狸读页。"},
      {"狐狸读页。第二句！", 6, ATK_TEXT_BOUNDARY_SENTENCE_START, "第二句！"},
      {"", 0, ATK_TEXT_BOUNDARY_LINE_START, ""},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset));
    EXPECT_EQ(AtText(PageText(c.text), c.offset, c.boundary), c.expected);
  }
}

TEST(PageTextTest, TheStretchesBeforeAndAfterMeetTheOneAround) {
  const PageText text("One. Two. Three.");
  const TextSpan around = text.At(6, ATK_TEXT_BOUNDARY_SENTENCE_START);
  EXPECT_EQ(text.Slice(around.start, around.end), "Two. ");
  const TextSpan before = text.Before(6, ATK_TEXT_BOUNDARY_SENTENCE_START);
  const TextSpan after = text.After(6, ATK_TEXT_BOUNDARY_SENTENCE_START);
  EXPECT_EQ(text.Slice(before.start, before.end), "One. ");
  EXPECT_EQ(text.Slice(after.start, after.end), "Three.");
  EXPECT_EQ(before.end, around.start);
  EXPECT_EQ(after.start, around.end);
  // An offset in the first sentence has nothing before it, and one in the last has nothing after
  // it. They give an empty span at the start (0) or at the end (16) of the text.
  EXPECT_EQ(text.Before(2, ATK_TEXT_BOUNDARY_SENTENCE_START), (TextSpan{0, 0}));
  EXPECT_EQ(text.After(12, ATK_TEXT_BOUNDARY_SENTENCE_START), (TextSpan{16, 16}));
}

TEST(PageTextTest, ReadsBytesThatAreNotUtf8AsReplacementCharacters) {
  // Each of the two invalid bytes becomes one U+FFFD, so the length is 2 + 2 + 1 = 5. An end of -1
  // in Slice reaches to the end of the text.
  const PageText text(std::string("ok\xff\xfe!"));
  EXPECT_EQ(text.Length(), 5);
  EXPECT_EQ(text.CharacterAt(2), 0xFFFDu);
  EXPECT_EQ(text.Slice(4, -1), "!");
  EXPECT_EQ(text.Slice(3, 1), "");  // an end before the start gives nothing
}

TEST(PageTextTest, ADifferenceKeepsWhatBothTextsShareAtTheirEnds) {
  struct Case {
    const char* before;
    const char* after;
    TextChange expected;
  };
  // Each triple is the change's start, the characters removed there and the characters inserted
  // there. The shared front is taken first, as long as it goes, and then the shared back from what
  // remains. "Price: 10 EUR" to "Price: 12 EUR" shares 8 characters in front and 4 behind, which
  // gives {8, 1, 1}.
  const std::vector<Case> cases = {
      {"Price: 10 EUR", "Price: 10 EUR", {13, 0, 0}},
      {"Price: 10 EUR", "Price: 12 EUR", {8, 1, 1}},
      {"Price: 10 EUR", "Price: 100 EUR", {9, 0, 1}},
      {"aaa", "aa", {2, 1, 0}},  // a repeat shrinks at its end
      {"", "新的页", {0, 0, 3}},
      {"旧页", "", {0, 2, 0}},
      {"第1名", "第2名", {1, 1, 1}},  // characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    EXPECT_EQ(PageText::Difference(PageText(c.before), PageText(c.after)), c.expected);
  }
}

}  // namespace
}  // namespace vorlindy
