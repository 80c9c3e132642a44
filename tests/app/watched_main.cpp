// The entry of the watched test builds: the program as shipped, watched from
// outside its own code. Its steps and handlers are wrapped to log that they
// ran and what they read and wrote; a toolkit event filter logs focus,
// activation, presses, completed navigations and the error box; a GTK
// handler logs each map of the main window after the window has placed
// itself. The log goes where VORLINDY_WATCH_LOG says (watch_log.h).

#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/webview.h>

#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "app/program.h"
#include "tests/app/watch_log.h"
#include "ui/code_page.h"
#include "ui/design_document.h"
#include "ui/design_reader.h"
#include "ui/main_window.h"

namespace vorlindy::testing {

namespace {

// The view as the handlers see it, logging every read and write on the way.
class LoggingView : public RefreshView {
 public:
  // Texts are in the program's code page; the log is UTF-8.
  static std::string Utf8(const Text& text) {
    return FromCodePage(text.value_or(std::string())).utf8_string();
  }

  explicit LoggingView(RefreshView& view) : view_(view) {}

  Text ReadText(EditBoxName box) override {
    Text text = view_.ReadText(box);
    LogEvent("text",
             std::string(box == EditBoxName::编辑框1 ? "编辑框1=" : "编辑框2=") + Utf8(text));
    return text;
  }
  void SetTimerPeriod(std::int32_t period) override {
    LogEvent("period", std::to_string(period));
    view_.SetTimerPeriod(period);
  }
  void SetPageAddress(const Text& address) override {
    LogEvent("navigate", Utf8(address));
    view_.SetPageAddress(address);
  }

 private:
  RefreshView& view_;
};

ProgramSteps WatchedSteps() {
  ProgramSteps steps;
  steps.initialize = [inner = steps.initialize] {
    LogEvent("initialize");
    inner();
  };
  steps.clean_up = [inner = steps.clean_up] {
    LogEvent("cleanup");
    inner();
  };
  for (auto& [name, handler] : steps.handlers) {
    handler = [name = name, inner = handler](RefreshView& view) {
      LogEvent("handler", name);
      LoggingView logged(view);
      inner(logged);
    };
  }
  return steps;
}

// The design's control names: focus is logged for these windows only.
std::set<std::string> ControlNames() {
  const std::string_view document = MainWindowDesignText();
  std::set<std::string> names;
  const auto read = ReadWindowDesign(document);
  if (const auto* design = std::get_if<WindowDesign>(&read)) {
    for (const ControlDesign& control : design->controls) names.insert(control.name);
  }
  return names;
}

class EventWatch : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr) return Event_Skip;
    const wxEventType type = event.GetEventType();
    auto* main_window = dynamic_cast<MainWindow*>(wxGetTopLevelParent(window));
    if (main_window != nullptr) WatchMaps(*main_window);
    if (type == wxEVT_INIT_DIALOG) {
      if (auto* box = dynamic_cast<wxMessageDialogBase*>(window)) {
        LogEvent("error-box", box->GetMessage().utf8_string());
      }
    } else if (main_window == nullptr) {
      return Event_Skip;
    } else if (type == wxEVT_SET_FOCUS) {
      // A control's own window, or the window inside it that takes its focus
      // (the browser pane's page).
      for (const wxWindow* holder : {window, window->GetParent()}) {
        const std::string name = holder != nullptr ? holder->GetName().utf8_string() : "";
        if (names_.count(name) != 0) {
          LogEvent("focus", name);
          break;
        }
      }
    } else if (type == wxEVT_ACTIVATE && window == main_window) {
      LogEvent("active", static_cast<wxActivateEvent&>(event).GetActive() ? "yes" : "no");
    } else if (type == wxEVT_LEFT_DOWN) {
      LogEvent("press", window->GetName().utf8_string());
    } else if (type == wxEVT_WEBVIEW_NAVIGATED) {
      LogEvent("navigated", static_cast<wxWebViewEvent&>(event).GetURL().utf8_string());
    }
    return Event_Skip;
  }

 private:
  // Connected after the window's own map handlers, so a line is logged once
  // the window has put itself at its place.
  void WatchMaps(MainWindow& window) {
    if (watched_ == &window) return;
    watched_ = &window;
    g_signal_connect_after(window.GetHandle(), "map-event",
                           G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                             LogEvent("window-shown");
                             return FALSE;
                           }),
                           nullptr);
  }

  const std::set<std::string> names_ = ControlNames();
  const MainWindow* watched_ = nullptr;
};

}  // namespace

}  // namespace vorlindy::testing

int main() {
  using namespace vorlindy::testing;
  EventWatch watch;
  wxEvtHandler::AddFilter(&watch);
  const int status = vorlindy::RunProgram(WatchedSteps());
  wxEvtHandler::RemoveFilter(&watch);
  LogEvent("exit", std::to_string(status));
  return status;
}
