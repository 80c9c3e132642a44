// The frame on Windows: a fixed frame with a caption, a system menu and a
// sunken client edge, the key hook, the window drag, the focus holder and the
// kept size. Windows puts the frame where it was created.

#include <windows.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/frame_native.h"
#include "ui/msw/window_subclass_msw.h"

namespace vorlindy {

namespace {

HWND HandleOf(wxWindow& window) { return static_cast<HWND>(window.GetHandle()); }

bool IsWithin(HWND window, HWND ancestor) {
  return window != nullptr && (window == ancestor || IsChild(ancestor, window));
}

// A hook on the GUI thread's message queue: it sees every key message as the
// event loop takes it from the queue, before the toolkit or the focused
// window, the page's own windows included. A key the handler consumes becomes
// WM_NULL, so it is neither translated into a character nor dispatched. One
// system hook serves every frame's KeyHook.
class KeyHook {
 public:
  using Handler = std::function<bool(const KeyStroke&)>;

  KeyHook(HWND frame, Handler handler) : frame_(frame), handler_(std::move(handler)) {
    Queue& queue = ThreadQueue();
    if (queue.hooks.empty()) {
      queue.system_hook =
          SetWindowsHookExW(WH_GETMESSAGE, &KeyHook::OnMessage, nullptr, GetCurrentThreadId());
    }
    queue.hooks.push_back(this);
  }
  ~KeyHook() {
    Queue& queue = ThreadQueue();
    queue.hooks.erase(std::remove(queue.hooks.begin(), queue.hooks.end(), this), queue.hooks.end());
    if (queue.hooks.empty() && queue.system_hook != nullptr) {
      UnhookWindowsHookEx(std::exchange(queue.system_hook, nullptr));
    }
  }
  KeyHook(const KeyHook&) = delete;
  KeyHook& operator=(const KeyHook&) = delete;

 private:
  // The GUI thread's hooks, one for each frame that has one.
  struct Queue {
    std::vector<KeyHook*> hooks;
    HHOOK system_hook = nullptr;
  };
  static Queue& ThreadQueue() {
    static Queue queue;
    return queue;
  }

  static LRESULT CALLBACK OnMessage(int code, WPARAM removal, LPARAM data) {
    // A message only looked at (PM_NOREMOVE) comes back later to be taken.
    if (code == HC_ACTION && removal == PM_REMOVE) {
      MSG& message = *reinterpret_cast<MSG*>(data);
      // By index: a handler that destroys a frame takes its hook off the list.
      const std::vector<KeyHook*>& hooks = ThreadQueue().hooks;
      for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i]->Consumes(message)) {
          message.message = WM_NULL;
          break;
        }
      }
    }
    return CallNextHookEx(nullptr, code, removal, data);
  }

  bool Consumes(const MSG& message) const {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    if (!IsWithin(message.hwnd, frame_)) return false;
    KeyStroke press;
    switch (message.wParam) {
      case VK_TAB:
        press.key = HookKey::Tab;
        break;
      case VK_RETURN:  // the keypad's Enter too
        press.key = HookKey::Enter;
        break;
      default:
        press.key = HookKey::Other;
    }
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.control = GetKeyState(VK_CONTROL) < 0;
    press.alt = message.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    return handler_(press);
  }

  HWND frame_;
  Handler handler_;
};

// Something that lives as long as the frame's window: held by a filter that
// hands every message on.
template <typename T>
void KeepWithWindow(HWND window, std::shared_ptr<T> kept) {
  FilterWindowMessages(
      window, [kept = std::move(kept)](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return std::nullopt;
      });
}

}  // namespace

long FrameStyle(const FrameHints& hints) {
  long style = wxCAPTION | wxSYSTEM_MENU;
  if (hints.close) style |= wxCLOSE_BOX;
  if (hints.maximize) style |= wxMAXIMIZE_BOX;
  if (hints.minimize) style |= wxMINIMIZE_BOX;
  return style;
}

// WS_EX_CLIENTEDGE, set by SetFrameHints.
bool FrameDrawsClientEdge() { return true; }

void InstallKeyHook(wxTopLevelWindow& frame, std::function<bool(const KeyStroke&)> handler) {
  const HWND window = HandleOf(frame);
  KeepWithWindow(window, std::make_shared<KeyHook>(window, std::move(handler)));
}

void BeginWindowDrag(wxTopLevelWindow& frame, const wxPoint& screen_position) {
  // A press on the caption: the system's move loop runs until the button is
  // released. The button's press belongs to the caption from now on.
  ReleaseCapture();
  const POINTS at{static_cast<SHORT>(screen_position.x), static_cast<SHORT>(screen_position.y)};
  SendMessageW(HandleOf(frame), WM_NCLBUTTONDOWN, HTCAPTION,
               MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

bool HoldsFrameFocus(wxTopLevelWindow&, wxWindow& window) {
  // Windows keeps the thread's focus window until after the frame has been
  // told of its deactivation.
  return IsWithin(GetFocus(), HandleOf(window));
}

void SetFrameHints(wxTopLevelWindow& frame, const FrameHints& hints) {
  const HWND window = HandleOf(frame);
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  style |= WS_CAPTION | WS_SYSMENU;
  if (hints.maximize) style |= WS_MAXIMIZEBOX;
  if (hints.minimize) style |= WS_MINIMIZEBOX;
  SetWindowLongPtrW(window, GWL_STYLE, style);
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // The outer rectangle stays; the client area shrinks inside the new frame.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  // The system menu offers what the frame offers. Windows only greys out the
  // boxes a frame lacks; a window without a minimize box lists no Minimize.
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    if (!hints.minimize) DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    if (!hints.maximize) DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  }
}

void KeepFrameSize(wxTopLevelWindow& frame, const wxSize& size) {
  // Every change of the frame's size passes through WM_WINDOWPOSCHANGING,
  // whoever asks for it; a maximized or minimized frame is left alone.
  FilterWindowMessages(
      HandleOf(frame),
      [size](HWND window, UINT message, WPARAM, LPARAM data) -> std::optional<LRESULT> {
        if (message != WM_WINDOWPOSCHANGING) return std::nullopt;
        auto& place = *reinterpret_cast<WINDOWPOS*>(data);
        if ((place.flags & SWP_NOSIZE) == 0 && !IsZoomed(window) && !IsIconic(window)) {
          place.cx = size.x;
          place.cy = size.y;
        }
        return std::nullopt;
      });
}

void PlaceFrameAtFirstMap(wxTopLevelWindow&, const wxRect&) {}

}  // namespace vorlindy
