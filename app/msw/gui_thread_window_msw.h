#pragma once
// A message-only window of the GUI thread: another thread (or a console
// handler) posts to it, and its action runs on the GUI thread when the
// thread's message loop next turns, whichever loop that is. Posting allocates
// nothing.

#include <windows.h>

namespace vorlindy {

class GuiThreadWindow {
 public:
  // Made on the GUI thread; class_name must be unique in the process.
  GuiThreadWindow(const wchar_t* class_name, void (*action)());
  ~GuiThreadWindow();
  GuiThreadWindow(const GuiThreadWindow&) = delete;
  GuiThreadWindow& operator=(const GuiThreadWindow&) = delete;

  // The window, or nullptr when it could not be made.
  HWND Handle() const { return window_; }

 private:
  const wchar_t* class_name_;
  ATOM class_ = 0;
  HWND window_ = nullptr;
};

// Asks window's GUI thread to run the window's action; from any thread. False
// when there is no window or the message cannot be posted.
bool PostToGuiThread(HWND window);

}  // namespace vorlindy
