// The program's code page, GB18030, both ways, as the platform converts it:
// iconv under GTK, the system's code page 54936 on Windows.

#include "ui/code_page.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorlindy {
namespace {

struct Case {
  const char* name;
  const char* utf8;
  const char* gb18030;  // the same text in the code page
  bool in_gbk;          // GB18030's bytes are GBK's: one or two bytes a character
};

const Case kCases[] = {
    {"ASCII address", "http://127.0.0.1:8000/a?b=1", "http://127.0.0.1:8000/a?b=1", true},
    {"Chinese label", "刷新地址", "\xCB\xA2\xD0\xC2\xB5\xD8\xD6\xB7", true},
    {"Chinese host name", "例子.中国", "\xC0\xFD\xD7\xD3.\xD6\xD0\xB9\xFA", true},
    {"Latin letter with accent", "é", "\xA8\xA6", true},
    {"euro sign, two bytes unlike GBK's one", "€", "\xA2\xE3", false},
    {"letter outside GBK, four bytes", "À", "\x81\x30\x86\x38", false},
    {"character beyond the basic plane, four bytes", "😀", "\x94\x39\xFC\x36", false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.name << '"'; }

// Whether the platform has all of GB18030. Wine 8 has no code page 54936, and
// the program falls back on GBK there.
bool PlatformLacksGb18030() {
#ifdef _WIN32
  return ToCodePage(wxString::FromUTF8("😀")).empty();
#else
  return false;
#endif
}

class CodePageTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!GetParam().in_gbk && PlatformLacksGb18030()) {
      GTEST_SKIP() << "this system has no GB18030 code page; the program uses GBK";
    }
  }
};

TEST_P(CodePageTest, WritesTheCodePagesBytes) {
  EXPECT_EQ(ToCodePage(wxString::FromUTF8(GetParam().utf8)), GetParam().gb18030);
}

TEST_P(CodePageTest, ReadsTheCodePagesBytes) {
  EXPECT_EQ(FromCodePage(GetParam().gb18030).utf8_string(), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, CodePageTest, testing::ValuesIn(kCases));

TEST(CodePageTest, EmptyTextIsNoBytes) {
  EXPECT_EQ(ToCodePage(wxString()), "");
  EXPECT_EQ(FromCodePage(""), wxString());
}

TEST(CodePageTest, CharacterWithoutBytesIsLeftOutAndTheRestKept) {
  wxString text = "a";
  text += wxUniChar(0xD800);  // a lone surrogate: no character at all
  text += "b";
  EXPECT_EQ(ToCodePage(text), "ab");
}

TEST(CodePageTest, BytesThatAreNoGb18030AreReadOneByOne) {
  // 0xFF starts no GB18030 character: read as Latin-1 rather than lost.
  EXPECT_EQ(FromCodePage("x\xFF").utf8_string(), "x\xC3\xBF");
}

}  // namespace
}  // namespace vorlindy
