/*
 * Registers a window class whose procedure runs the action kept in the window's user data when a
 * private message arrives, and makes a message-only window of it; posting that message from any
 * thread runs the action on the window's own thread.
 */
#include "app/msw/gui_thread_window_msw.h"

namespace vorlindy {

namespace {

// WM_APP and above are free for a program's own messages, so no system message collides with this
// one.
constexpr UINT kRunAction = WM_APP + 1;

using Action = void (*)();

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunAction) {
    if (auto action = reinterpret_cast<Action>(GetWindowLongPtrW(window, GWLP_USERDATA))) action();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

GuiThreadWindow::GuiThreadWindow(const wchar_t* class_name, void (*action)())
    : class_name_(class_name) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  class_ = RegisterClassExW(&window_class);
  // A failed registration leaves no window: Handle gives nullptr and posting returns false.
  if (class_ == 0) return;
  window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            window_class.hInstance, nullptr);
  // Before anything can be posted to it.
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(action));
  }
}

GuiThreadWindow::~GuiThreadWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (class_ != 0) UnregisterClassW(class_name_, GetModuleHandleW(nullptr));
}

bool PostToGuiThread(HWND window) {
  return window != nullptr && PostMessageW(window, kRunAction, 0, 0) != FALSE;
}

}  // namespace vorlindy
