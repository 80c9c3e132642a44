// window_probe: reports what a person sees of Vorlindy's main window on
// Windows, for the GUI tests that run the Windows build under Wine. It finds
// the top-level window by its title and prints one line of JSON:
//
//   {"title", "class", "visible", "window": rect, "client": rect,
//    "client_origin": {x, y}, "style", "exstyle", "zoomed", "iconic",
//    "system_menu": {"minimize": state, "maximize": state, "close": state},
//    "icons": {"big": icon, "small": icon},
//    "children": [{"class", "text", "id", "style", "visible", "depth", "rect"}...],
//    "focus": {"class", "text", "id", "top_level"} or null, "active_is_window",
//    "in_menu_mode",
//    "process_windows": [{"class", "title", "owned"}...], "shown_alike",
//    "foreground", "facts_from"}
//
// Rectangles are {"left", "top", "right", "bottom"}: the window's in screen
// coordinates, the client's as GetClientRect gives it, the children's in the
// top-level's client coordinates. The children are every descendant in
// EnumChildWindows' order, "depth" 1 for a direct child of the top-level.
// With --accessible each child also carries "accessible": what a screen
// reader reads of it through MSAA from another process, with the system's
// own object for the window beside it (window_probe_accessible.h).
// "process_windows" are the visible top-level windows of the window's process,
// the window itself among them: a dialog of the program's shows up there.
// "shown_alike" counts the visible top-level windows with the same title,
// this one among them (several copies of the program each show one);
// "foreground" says whether the window is the desktop's foreground window,
// the one that gets the keys typed; "in_menu_mode" whether its thread is in a
// menu (as an Alt press leaves it), which takes the keys for itself.
// A menu item state is {"present", "grayed"}, as the system menu holds it:
// Windows grays the items that the window's style rules out only when it
// opens the menu, so the style bits tell which caption buttons there are.
// An icon is {"present", "from_message", "from_class", "width", "height"}:
// the one set with WM_SETICON, else the class's, and its picture's size.
//
// The system menu and the icons are read inside the window's own process,
// through the hook in window_probe_hook.dll (beside this program), since Wine
// answers those calls only there; "facts_from" says "hook", or "outside" when
// the hook could not be used (then, under Wine, they read as absent).
//
//   window_probe [--title TEXT] [--wait SECONDS] [--desktop NAME] [--accessible]
//
// --desktop looks in the named desktop rather than the probe's own: Wine runs
// a program started as `explorer /desktop=NAME,WxH program.exe` in a desktop
// of that name, and FindWindow sees only the windows of the caller's desktop.
//
// Exit status 0 with the line printed; 1 when no such window exists (after
// waiting, with --wait); 2 for a bad command line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "window_probe_accessible.h"
#include "window_probe_facts.h"
#include "window_probe_json.h"

namespace {

constexpr UINT kMessageTimeoutMs = 1000;

using window_probe::Quoted;

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string Rect(const RECT& r) {
  return "{\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) +
         ",\"right\":" + std::to_string(r.right) + ",\"bottom\":" + std::to_string(r.bottom) + "}";
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

// The text through WM_GETTEXT: GetWindowText does not ask a window of
// another process for it (an edit control's contents, for one).
std::wstring Text(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                           &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied))
    return {};
  text.resize(copied);
  return text;
}

std::string MenuItem(uint64_t menu, int shift) {
  uint64_t state = menu >> shift;
  return std::string("{\"present\":") + Bool(state & window_probe::kMenuItemPresent) +
         ",\"grayed\":" + Bool(state & window_probe::kMenuItemGrayed) + "}";
}

std::string Icon(uint64_t icon) {
  using namespace window_probe;
  bool from_message = icon & kIconFromMessage, from_class = icon & kIconFromClass;
  return std::string("{\"present\":") + Bool(from_message || from_class) +
         ",\"from_message\":" + Bool(from_message) + ",\"from_class\":" + Bool(from_class) +
         ",\"width\":" + std::to_string(icon & 0xFFFF) +
         ",\"height\":" + std::to_string((icon >> 16) & 0xFFFF) + "}";
}

// The facts read inside the window's process: the hook DLL is loaded there
// for the window's thread, answers the registered message with window
// properties, and is removed again. False when any step fails.
bool AskInside(HWND top, window_probe::Facts& facts) {
  using namespace window_probe;
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::wstring dll(path, length);
  dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + kHookDll;
  HMODULE module = LoadLibraryW(dll.c_str());
  if (!module) return false;
  auto hook =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, kHookProc)));
  HHOOK handle =
      hook ? SetWindowsHookExW(WH_CALLWNDPROC, hook, module, GetWindowThreadProcessId(top, nullptr))
           : nullptr;
  bool asked = false;
  if (handle) {
    DWORD_PTR ignored = 0;
    asked = SendMessageTimeoutW(top, RegisterWindowMessageW(kAskMessage), 0, 0, SMTO_ABORTIFHUNG,
                                2000, &ignored);
    UnhookWindowsHookEx(handle);
  }
  FreeLibrary(module);
  if (!asked) return false;

  uint64_t* fields[] = {&facts.menu, &facts.big_icon, &facts.small_icon};
  const wchar_t* properties[] = {kMenuProperty, kBigIconProperty, kSmallIconProperty};
  bool answered = true;
  for (int i = 0; i < 3; ++i) {
    uint64_t value = FromHandle(RemovePropW(top, properties[i]));
    answered = answered && (value & kAnswered);
    *fields[i] = value & ~kAnswered;
  }
  return answered;
}

struct ChildSearch {
  HWND top;
  std::vector<std::string> children;
  bool with_accessible = false;
};

BOOL CALLBACK AddChild(HWND child, LPARAM context) {
  auto* search = reinterpret_cast<ChildSearch*>(context);
  int depth = 1;
  for (HWND parent = GetParent(child); parent && parent != search->top; parent = GetParent(parent))
    ++depth;
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, search->top, reinterpret_cast<POINT*>(&rect), 2);
  search->children.push_back(
      "{\"class\":" + Quoted(ClassName(child)) + ",\"text\":" + Quoted(Text(child)) +
      ",\"id\":" + std::to_string(GetDlgCtrlID(child)) +
      ",\"style\":" + std::to_string(static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE))) +
      ",\"visible\":" + Bool(IsWindowVisible(child)) + ",\"depth\":" + std::to_string(depth) +
      ",\"rect\":" + Rect(rect) +
      (search->with_accessible ? ",\"accessible\":" + window_probe::DescribeAccessible(child, true)
                               : std::string()) +
      "}");
  return TRUE;
}

struct ProcessSearch {
  DWORD process;
  std::vector<std::string> windows;
};

BOOL CALLBACK AddProcessWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ProcessSearch*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  search->windows.push_back("{\"class\":" + Quoted(ClassName(window)) +
                            ",\"title\":" + Quoted(Text(window)) +
                            ",\"owned\":" + Bool(GetWindow(window, GW_OWNER) != nullptr) + "}");
  return TRUE;
}

std::string ProcessWindows(HWND top) {
  ProcessSearch search{0, {}};
  GetWindowThreadProcessId(top, &search.process);
  EnumWindows(AddProcessWindow, reinterpret_cast<LPARAM>(&search));
  std::string list;
  for (const std::string& window : search.windows) list += (list.empty() ? "" : ",") + window;
  return "[" + list + "]";
}

struct TitleSearch {
  std::wstring title;
  int shown = 0;
};

// A top-level window's title as the system keeps it: GetWindowText sends
// nothing to another process's window, so a hung copy cannot hold the
// count up.
std::wstring Title(HWND window) {
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  return title;
}

BOOL CALLBACK CountShownAlike(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TitleSearch*>(context);
  if (IsWindowVisible(window) && Title(window) == search->title) ++search->shown;
  return TRUE;
}

int ShownAlike(HWND top) {
  TitleSearch search{Title(top), 0};
  EnumWindows(CountShownAlike, reinterpret_cast<LPARAM>(&search));
  return search.shown;
}

std::string Focus(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  DWORD thread = GetWindowThreadProcessId(top, nullptr);
  if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return "null";
  HWND focus = info.hwndFocus;
  return "{\"class\":" + Quoted(ClassName(focus)) + ",\"text\":" + Quoted(Text(focus)) +
         ",\"id\":" + std::to_string(GetDlgCtrlID(focus)) + ",\"top_level\":" + Bool(focus == top) +
         "}";
}

// Whether the window's thread is tracking a menu (the menu bar, the system
// menu or a pop-up), as an Alt press leaves it: keys go to the menu then.
bool InMenuMode(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) &&
         (info.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

bool ActiveIsWindow(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) && info.hwndActive == top;
}

std::string Describe(HWND top, bool with_accessible) {
  RECT window{}, client{};
  GetWindowRect(top, &window);
  GetClientRect(top, &client);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  window_probe::Facts facts;
  bool from_hook = AskInside(top, facts);
  if (!from_hook) facts = window_probe::Collect(top);
  ChildSearch search{top, {}, with_accessible};
  EnumChildWindows(top, AddChild, reinterpret_cast<LPARAM>(&search));
  std::string children;
  for (const std::string& child : search.children)
    children += (children.empty() ? "" : ",") + child;

  return "{\"title\":" + Quoted(Text(top)) + ",\"class\":" + Quoted(ClassName(top)) +
         ",\"visible\":" + Bool(IsWindowVisible(top)) + ",\"window\":" + Rect(window) +
         ",\"client\":" + Rect(client) + ",\"client_origin\":{\"x\":" + std::to_string(origin.x) +
         ",\"y\":" + std::to_string(origin.y) + "}" +
         ",\"style\":" + std::to_string(static_cast<DWORD>(GetWindowLongPtrW(top, GWL_STYLE))) +
         ",\"exstyle\":" + std::to_string(static_cast<DWORD>(GetWindowLongPtrW(top, GWL_EXSTYLE))) +
         ",\"zoomed\":" + Bool(IsZoomed(top)) + ",\"iconic\":" + Bool(IsIconic(top)) +
         ",\"system_menu\":{\"minimize\":" + MenuItem(facts.menu, window_probe::kMinimizeShift) +
         ",\"maximize\":" + MenuItem(facts.menu, window_probe::kMaximizeShift) +
         ",\"close\":" + MenuItem(facts.menu, window_probe::kCloseShift) + "}" +
         ",\"icons\":{\"big\":" + Icon(facts.big_icon) + ",\"small\":" + Icon(facts.small_icon) +
         "}" + ",\"children\":[" + children + "]" + ",\"focus\":" + Focus(top) +
         ",\"active_is_window\":" + Bool(ActiveIsWindow(top)) +
         ",\"in_menu_mode\":" + Bool(InMenuMode(top)) +
         ",\"process_windows\":" + ProcessWindows(top) +
         ",\"shown_alike\":" + std::to_string(ShownAlike(top)) +
         ",\"foreground\":" + Bool(GetForegroundWindow() == top) + ",\"facts_from\":\"" +
         (from_hook ? "hook" : "outside") + "\"}";
}

int Usage() {
  std::fputs(
      "usage: window_probe [--title TEXT] [--wait SECONDS] [--desktop NAME] [--accessible]\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring title = L"Vorlindy";
  std::wstring desktop;
  double wait_seconds = 0;
  bool with_accessible = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring option = argv[i];
    if (option == L"--accessible") {
      with_accessible = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    if (option == L"--title") {
      title = argv[++i];
    } else if (option == L"--desktop") {
      desktop = argv[++i];
    } else if (option == L"--wait") {
      wchar_t* end = nullptr;
      wait_seconds = std::wcstod(argv[++i], &end);
      if (*end != L'\0' || wait_seconds < 0) return Usage();
    } else {
      return Usage();
    }
  }

  // The desktop, too, may not exist yet when waiting for the window.
  bool in_desktop = desktop.empty();
  auto find = [&]() -> HWND {
    if (!in_desktop) {
      // Before this thread has a window of its own, as SetThreadDesktop needs;
      // the hook that reads the menu and the icons needs DESKTOP_HOOKCONTROL.
      HDESK handle = OpenDesktopW(desktop.c_str(), 0, FALSE,
                                  DESKTOP_READOBJECTS | DESKTOP_ENUMERATE | DESKTOP_HOOKCONTROL);
      if (!handle) return nullptr;
      if (!SetThreadDesktop(handle)) {
        CloseDesktop(handle);
        return nullptr;
      }
      in_desktop = true;
    }
    return FindWindowW(nullptr, title.c_str());
  };

  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait_seconds * 1000);
  HWND top = find();
  while (!top && GetTickCount64() < deadline) {
    Sleep(50);
    top = find();
  }
  if (!in_desktop) {
    std::fprintf(stderr, "window_probe: no desktop named %s\n", Quoted(desktop).c_str());
    return 1;
  }
  if (!top) {
    std::fprintf(stderr, "window_probe: no top-level window titled %s\n", Quoted(title).c_str());
    return 1;
  }
  // Exactly "\n" at the end, not the text mode's "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  // The accessibility layer's objects are COM objects.
  const bool com = with_accessible && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  std::string line = Describe(top, with_accessible) + "\n";
  if (com) CoUninitialize();
  std::fwrite(line.data(), 1, line.size(), stdout);
  return 0;
}
