// The main window built in-process from the program's own design, with the
// toolkit's events counted: the web-view's navigations, the handlers the
// design binds, a close. wx is brought up on an X display and the tests pump
// its event loop with time limits; times are checked as lower bounds and
// otherwise with margins a busy machine does not exceed.

#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/design_document.h"
#include "ui/design_reader.h"

namespace vorlindy {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool PumpUntil(const std::function<bool()>& done, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (!done()) {
    if (Clock::now() >= until) return done();
    loop->DispatchTimeout(20);
    wxTheApp->ProcessIdle();  // deletes closed windows
  }
  return true;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

WindowDesign ProgramDesign() {
  const std::string_view document = MainWindowDesignText();
  auto read = ReadWindowDesign(document);
  if (auto* design = std::get_if<WindowDesign>(&read)) return *design;
  ADD_FAILURE() << "the program's design cannot be read";
  return {};
}

// What the toolkit reports while it lives, seen before any handler: every
// navigation the web-view starts and completes, and every window that gets
// the keyboard focus, by name.
class EventCounter : public wxEventFilter {
 public:
  EventCounter() { wxEvtHandler::AddFilter(this); }
  ~EventCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_WEBVIEW_NAVIGATING) {
      navigating.push_back({Clock::now(), static_cast<wxWebViewEvent&>(event).GetURL()});
    } else if (type == wxEVT_WEBVIEW_NAVIGATED) {
      navigated.push_back({Clock::now(), static_cast<wxWebViewEvent&>(event).GetURL()});
    } else if (type == wxEVT_SET_FOCUS) {
      if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) {
        focused.push_back(window->GetName().utf8_string());
      }
    }
    return Event_Skip;
  }
  struct Navigation {
    Clock::time_point at;
    wxString url;
  };
  std::vector<Navigation> navigating;
  std::vector<Navigation> navigated;
  std::vector<std::string> focused;
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    page_ = std::filesystem::temp_directory_path() /
            ("vorlindy-main-window-test-" + std::to_string(::getpid()) + ".html");
    std::ofstream(page_) << "<p>page</p>";
  }
  void TearDown() override {
    if (window_ != nullptr) window_->Close(true);
    PumpUntil([] { return wxTopLevelWindows.empty(); }, 5s);
    std::filesystem::remove(page_);
  }

  // The program's handlers, each also noting when it ran.
  HandlerTable CountingHandlers() {
    HandlerTable handlers = RefreshHandlers();
    for (auto& [name, handler] : handlers) {
      handler = [this, name = name, inner = handler](RefreshView& view) {
        runs_.push_back({name, Clock::now()});
        inner(view);
      };
    }
    return handlers;
  }

  std::vector<Clock::time_point> Runs(const std::string& name) const {
    std::vector<Clock::time_point> at;
    for (const auto& [handler, when] : runs_) {
      if (handler == name) at.push_back(when);
    }
    return at;
  }

  template <typename Control>
  Control& Find(const char* name) {
    auto* found =
        dynamic_cast<Control*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), window_));
    if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *found;
  }

  void Click(const char* button_name) {
    auto& button = Find<wxButton>(button_name);
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.ProcessWindowEvent(click);
  }

  wxString PageUrl() const { return "file://" + wxString::FromUTF8(page_.string()); }

  std::filesystem::path page_;
  MainWindow* window_ = nullptr;
  std::vector<std::pair<std::string, Clock::time_point>> runs_;
};

TEST_F(MainWindowTest, EachTickNavigatesThePaneToTheAddressBoxOnTheTimersRhythm) {
  EventCounter counter;
  std::string error;
  const auto before_open = Clock::now();
  window_ = MainWindow::Open(ProgramDesign(), CountingHandlers(), &error);
  const auto after_open = Clock::now();
  ASSERT_NE(window_, nullptr) << error;

  ASSERT_TRUE(PumpUntil([&] { return !Runs("OnRefreshTick").empty(); }, 5s));
  const auto first_tick = Runs("OnRefreshTick").front();
  // The refresh timer counts from its creation, inside Open.
  EXPECT_GE(MsBetween(before_open, first_tick), 1000.0);
  EXPECT_LE(MsBetween(after_open, first_tick), 1000.0 + 250.0);
  // Nothing was loaded before the first tick: the toolkit's start on
  // about:blank is refused.
  // The pane starts no navigation before the first tick: the only one is the
  // toolkit's own start on the empty about:blank.
  for (const auto& seen : counter.navigating) {
    if (seen.at < first_tick) {
      EXPECT_EQ(seen.url, "about:blank");
    }
  }

  Find<wxTextCtrl>("编辑框1").ChangeValue(PageUrl());
  const auto typed = Clock::now();
  const auto to_page = [&] {
    std::vector<Clock::time_point> at;
    for (const auto& seen : counter.navigating) {
      if (seen.url == PageUrl() && seen.at > typed) at.push_back(seen.at);
    }
    return at;
  };
  ASSERT_TRUE(PumpUntil([&] { return to_page().size() >= 3; }, 5s))
      << to_page().size() << " navigations to " << PageUrl();
  // One navigation per tick, the same address each time.
  const auto loads = to_page();
  for (std::size_t i = 1; i < loads.size(); ++i) {
    EXPECT_GE(MsBetween(loads[i - 1], loads[i]), 700.0) << "navigation " << i;
    EXPECT_LE(MsBetween(loads[i - 1], loads[i]), 1300.0) << "navigation " << i;
  }
}

TEST_F(MainWindowTest, StartTakesTheIntervalBoxAndStopEndsTheTicks) {
  std::string error;
  window_ = MainWindow::Open(ProgramDesign(), CountingHandlers(), &error);
  ASSERT_NE(window_, nullptr) << error;

  Find<wxTextCtrl>("编辑框2").ChangeValue("200");
  Click("按钮1");
  ASSERT_EQ(Runs("OnStartClicked").size(), 1u);
  const auto started = Runs("OnStartClicked").front();
  ASSERT_TRUE(PumpUntil([&] { return Runs("OnRefreshTick").size() >= 5; }, 3s));
  std::vector<Clock::time_point> after;
  for (auto t : Runs("OnRefreshTick")) {
    if (t > started) after.push_back(t);
  }
  ASSERT_GE(after.size(), 4u);
  // The ticks keep to the grid of 200 ms counted from the click: each comes
  // at a grid point or shortly after it, never early, one per grid point, and
  // a late one (a loaded machine) moves none after it. A loop held past whole
  // periods skips the grid points it missed, so the points are found from the
  // times rather than counted. A tick held up by the machine for longer is
  // followed by one back on the grid; a timer that drifts never comes back.
  long previous_point = 0;
  std::vector<bool> on_grid;
  std::string times;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const double elapsed = MsBetween(started, after[i]);
    const long point = static_cast<long>(elapsed / 200.0);
    EXPECT_GE(point, 1) << "tick " << i + 1 << " at " << elapsed << " ms";
    EXPECT_GT(point, previous_point) << "tick " << i + 1 << " at " << elapsed << " ms";
    on_grid.push_back(elapsed - 200.0 * static_cast<double>(point) <= 150.0);
    times += " " + std::to_string(elapsed);
    previous_point = point;
  }
  for (std::size_t i = 0; i < on_grid.size(); ++i) {
    const bool back_on_grid = i + 1 < on_grid.size() && on_grid[i + 1];
    EXPECT_TRUE(on_grid[i] || back_on_grid) << "tick " << i + 1 << "; ticks at (ms):" << times;
  }

  Click("按钮2");
  ASSERT_EQ(Runs("OnStopClicked").size(), 1u);
  const std::size_t ticks = Runs("OnRefreshTick").size();
  PumpUntil([] { return false; }, 700ms);
  EXPECT_EQ(Runs("OnRefreshTick").size(), ticks) << "a tick after Stop";
}

TEST_F(MainWindowTest, AfterTheCloseNoHandlerRunsAndTheWindowGoes) {
  std::string error;
  window_ = MainWindow::Open(ProgramDesign(), CountingHandlers(), &error);
  ASSERT_NE(window_, nullptr) << error;
  auto& start = Find<wxButton>("按钮1");

  window_->Close(true);
  // A click GTK completes after the close reaches the button still there.
  wxCommandEvent click(wxEVT_BUTTON, start.GetId());
  click.SetEventObject(&start);
  start.ProcessWindowEvent(click);
  window_ = nullptr;
  EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 5s));
  PumpUntil([] { return false; }, 1200ms);
  EXPECT_TRUE(runs_.empty()) << runs_.front().first << " ran after the close";
}

TEST_F(MainWindowTest, TheFocusStartsInTheAddressBoxWithTheCaretAtTheStart) {
  EventCounter counter;
  std::string error;
  window_ = MainWindow::Open(ProgramDesign(), CountingHandlers(), &error);
  ASSERT_NE(window_, nullptr) << error;
  auto& address_box = Find<wxTextCtrl>("编辑框1");
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == &address_box; }, 5s));
  PumpUntil([] { return false; }, 300ms);
  // Only the address box took the focus of all the controls.
  std::vector<std::string> controls;
  for (const std::string& name : counter.focused) {
    for (const ControlDesign& control : ProgramDesign().controls) {
      if (control.name == name) controls.push_back(name);
    }
  }
  EXPECT_EQ(controls, std::vector<std::string>{"编辑框1"});
  EXPECT_EQ(address_box.GetInsertionPoint(), 0);
}

TEST_F(MainWindowTest, ADesignTheWindowCannotBeBuiltFromIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(WindowDesign&)> change;
    const char* reason;
  };
  const auto without = [](const char* name) {
    return [name](WindowDesign& design) {
      std::erase_if(design.controls, [name](const ControlDesign& c) { return c.name == name; });
    };
  };
  const auto as_kind = [](const char* name, ControlKind kind) {
    return [name, kind](WindowDesign& design) {
      for (ControlDesign& c : design.controls) {
        if (c.name == name) c.kind = kind;
      }
    };
  };
  const Case cases[] = {
      {"no refresh timer", without("时钟2"), "no control 时钟2"},
      {"no browser pane", without("超文本浏览框1"), "no control 超文本浏览框1"},
      {"the interval box as a label", as_kind("编辑框2", ControlKind::Label),
       "编辑框2 has the wrong kind"},
      {"an unknown handler",
       [](WindowDesign& design) {
         for (ControlDesign& c : design.controls) {
           if (c.name == "按钮1") c.event_handler = "OnPaused";
         }
       },
       "unknown handler OnPaused"},
      {"a label naming a control the window lacks",
       [](WindowDesign& design) {
         for (ControlDesign& c : design.controls) {
           if (c.name == "标签1") c.names_control = "编辑框9";
         }
       },
       "标签1 names 编辑框9, which the window does not have"},
  };
  for (const Case& c : cases) {
    WindowDesign design = ProgramDesign();
    c.change(design);
    std::string error;
    EXPECT_EQ(MainWindow::Open(design, CountingHandlers(), &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }, 5s))
        << c.what << ": the half-built window is left";
    PumpUntil([] { return false; }, 1200ms);
    EXPECT_TRUE(runs_.empty()) << c.what << ": " << runs_.front().first << " ran";
  }
}

}  // namespace
}  // namespace vorlindy
