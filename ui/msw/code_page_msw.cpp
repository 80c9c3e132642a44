// GB18030 through the system's code page 54936. wxWidgets knows no such
// encoding by name on Windows, so the conversion calls the system itself.
// Where the system lacks the code page (Wine 8 has none), GBK, code page 936,
// takes its place: GB18030 is byte for byte the same on every GBK character,
// so only characters outside GBK are lost there.

#include <windows.h>

#include <climits>

#include "ui/code_page_conversion.h"

namespace vorlindy {

namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

class SystemCodePage final : public wxMBConv {
 public:
  explicit SystemCodePage(UINT code_page) : code_page_(code_page) {}

  size_t ToWChar(wchar_t* dst, size_t dst_len, const char* src,
                 size_t src_len = wxNO_LEN) const override {
    if (src_len == 0) return 0;
    // wxNO_LEN: up to and including the terminating NUL, which the system
    // converts and counts as well.
    const int in = src_len == wxNO_LEN ? -1 : Length(src_len);
    if (in == 0) return wxCONV_FAILED;
    const int out = dst == nullptr ? 0 : Capacity(dst_len);
    if (dst != nullptr && out == 0) return wxCONV_FAILED;
    const int made = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, src, in, dst, out);
    return made > 0 ? static_cast<size_t>(made) : wxCONV_FAILED;
  }

  size_t FromWChar(char* dst, size_t dst_len, const wchar_t* src,
                   size_t src_len = wxNO_LEN) const override {
    if (src_len == 0) return 0;
    const int in = src_len == wxNO_LEN ? -1 : Length(src_len);
    if (in == 0) return wxCONV_FAILED;
    const int out = dst == nullptr ? 0 : Capacity(dst_len);
    if (dst != nullptr && out == 0) return wxCONV_FAILED;
    int made = 0;
    if (code_page_ == kGb18030) {
      // Every Unicode character has its GB18030 bytes; only a lone
      // surrogate fails.
      made = WideCharToMultiByte(code_page_, WC_ERR_INVALID_CHARS, src, in, dst, out, nullptr,
                                 nullptr);
    } else {
      // A character the code page lacks fails the conversion rather than
      // turning into a look-alike or a question mark.
      BOOL replaced = FALSE;
      made = WideCharToMultiByte(code_page_, WC_NO_BEST_FIT_CHARS, src, in, dst, out, nullptr,
                                 &replaced);
      if (replaced) return wxCONV_FAILED;
    }
    return made > 0 ? static_cast<size_t>(made) : wxCONV_FAILED;
  }

  size_t GetMaxCharLen() const override { return code_page_ == kGb18030 ? 4 : 2; }

  wxMBConv* Clone() const override { return new SystemCodePage(code_page_); }

 private:
  // A length of input the system takes; 0 for one it cannot (over INT_MAX).
  static int Length(size_t length) { return length > INT_MAX ? 0 : static_cast<int>(length); }
  // Room for output: a larger buffer is as good as one of INT_MAX.
  static int Capacity(size_t length) {
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
  }

  UINT code_page_;
};

}  // namespace

const wxMBConv& CodePageConversion() {
  static const SystemCodePage conversion(IsValidCodePage(kGb18030) ? kGb18030 : kGbk);
  return conversion;
}

}  // namespace vorlindy
