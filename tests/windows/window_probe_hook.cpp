// The in-process half of window_probe. Some of a window's facts can only be
// read inside the process that owns it under Wine (the system menu, the class
// icons and the icons' sizes: Wine answers those calls for its own windows
// only). window_probe installs the hook below on the window's thread, so that
// this DLL is loaded into that process, and sends the window a registered
// message; the hook answers it by setting window properties, which any
// process can read. See window_probe_facts.h for the message and properties.
#include <windows.h>

#include "window_probe_facts.h"

namespace {

void Answer(HWND window) {
  using namespace window_probe;
  Facts facts = Collect(window);
  SetPropW(window, kMenuProperty, AsHandle(facts.menu | kAnswered));
  SetPropW(window, kBigIconProperty, AsHandle(facts.big_icon | kAnswered));
  SetPropW(window, kSmallIconProperty, AsHandle(facts.small_icon | kAnswered));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WindowProbeHook(int code, WPARAM sent_by_other_thread,
                                                                   LPARAM message) {
  static const UINT ask = RegisterWindowMessageW(window_probe::kAskMessage);
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(message);
  if (code == HC_ACTION && call->message == ask) Answer(call->hwnd);
  return CallNextHookEx(nullptr, code, sent_by_other_thread, message);
}
