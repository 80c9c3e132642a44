// JSON text for window_probe and its hook DLL: strings from UTF-16.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace window_probe {

inline std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call passes no buffer and only measures, returning the bytes the UTF-8 text needs;
  // the second fills a string of exactly that size, and no terminator is counted since the length
  // is given.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

inline std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (unsigned char c : Utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace window_probe
