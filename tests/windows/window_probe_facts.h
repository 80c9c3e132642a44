// What window_probe and its hook DLL (window_probe_hook.dll) agree on: the
// registered message that asks the window's own process for its facts, the
// window properties that carry the answers, and how each answer is packed
// into a property's pointer-sized value.
#pragma once

#include <windows.h>

#include <cstdint>

namespace window_probe {

inline constexpr wchar_t kAskMessage[] = L"Vorlindy.WindowProbe.Ask";
inline constexpr wchar_t kHookDll[] = L"window_probe_hook.dll";
inline constexpr char kHookProc[] = "WindowProbeHook";

inline constexpr wchar_t kMenuProperty[] = L"Vorlindy.WindowProbe.SystemMenu";
inline constexpr wchar_t kBigIconProperty[] = L"Vorlindy.WindowProbe.BigIcon";
inline constexpr wchar_t kSmallIconProperty[] = L"Vorlindy.WindowProbe.SmallIcon";

// Set in every answer, so that an answer of all zeroes still tells itself
// apart from a missing property.
inline constexpr uint64_t kAnswered = uint64_t{1} << 63;

// System menu: two bits per item.
inline constexpr uint64_t kMenuItemPresent = 1;
inline constexpr uint64_t kMenuItemGrayed = 2;
inline constexpr int kMinimizeShift = 0;
inline constexpr int kMaximizeShift = 2;
inline constexpr int kCloseShift = 4;

// Icon: width in bits 0-15, height in 16-31, where it came from in 32 and 33.
inline constexpr uint64_t kIconFromMessage = uint64_t{1} << 32;
inline constexpr uint64_t kIconFromClass = uint64_t{1} << 33;

inline HANDLE AsHandle(uint64_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }
inline uint64_t FromHandle(HANDLE value) { return reinterpret_cast<uintptr_t>(value); }

// The size of an icon's picture; {0, 0} when it cannot be read.
struct IconSize {
  long width = 0;
  long height = 0;
};

inline IconSize SizeOf(HICON icon) {
  IconSize size;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return size;
  BITMAP bitmap{};
  // A monochrome icon has no colour bitmap: its mask holds both halves.
  HBITMAP measured = info.hbmColor ? info.hbmColor : info.hbmMask;
  if (GetObjectW(measured, sizeof bitmap, &bitmap)) {
    size.width = bitmap.bmWidth;
    size.height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return size;
}

inline uint64_t MenuItemState(HMENU menu, UINT command) {
  UINT state = menu ? GetMenuState(menu, command, MF_BYCOMMAND) : static_cast<UINT>(-1);
  if (state == static_cast<UINT>(-1)) return 0;
  return kMenuItemPresent | ((state & (MF_GRAYED | MF_DISABLED)) ? kMenuItemGrayed : 0);
}

// The icon the window shows: the one set with WM_SETICON, else its class's.
inline uint64_t IconFacts(HWND window, WPARAM which, int class_index) {
  DWORD_PTR from_message = 0;
  SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_ABORTIFHUNG, 1000, &from_message);
  auto from_class = static_cast<ULONG_PTR>(GetClassLongPtrW(window, class_index));
  IconSize size = SizeOf(reinterpret_cast<HICON>(from_message ? from_message : from_class));
  return (static_cast<uint64_t>(size.width) & 0xFFFF) | (static_cast<uint64_t>(size.height) & 0xFFFF) << 16 |
         (from_message ? kIconFromMessage : 0) | (from_class ? kIconFromClass : 0);
}

// The facts, packed, as read by whoever calls this: complete inside the
// window's own process; from outside, Wine leaves the menu and the class
// icons out.
struct Facts {
  uint64_t menu = 0;
  uint64_t big_icon = 0;
  uint64_t small_icon = 0;
};

inline Facts Collect(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  Facts facts;
  facts.menu = MenuItemState(menu, SC_MINIMIZE) << kMinimizeShift |
               MenuItemState(menu, SC_MAXIMIZE) << kMaximizeShift |
               MenuItemState(menu, SC_CLOSE) << kCloseShift;
  facts.big_icon = IconFacts(window, ICON_BIG, GCLP_HICON);
  facts.small_icon = IconFacts(window, ICON_SMALL, GCLP_HICONSM);
  return facts;
}

}  // namespace window_probe
