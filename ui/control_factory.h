#pragma once
// The main window's controls, made from its design, and the handler table:
// the names by which a design binds a handler to a click or a tick.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "refresh/refresh_view.h"
#include "ui/window_design.h"

class wxTextCtrl;
class wxWindow;

namespace vorlindy {

class HtmlViewer;
class TimerControl;

using Handler = std::function<void(RefreshView&)>;
using HandlerTable = std::map<std::string, Handler, std::less<>>;

// The refresh controller's handlers under their own names.
HandlerTable RefreshHandlers();

// Runs a bound handler when its control raises its event; the window decides
// whether a handler may still run then.
using HandlerRunner = std::function<void(const Handler&)>;

// The controls, each looked up once by its design name.
struct WindowControls {
  wxTextCtrl* 编辑框1 = nullptr;
  wxTextCtrl* 编辑框2 = nullptr;
  HtmlViewer* 超文本浏览框1 = nullptr;
  TimerControl* 时钟2 = nullptr;
  // Every control that is a window, by design name, in design order; the
  // client area owns them.
  std::vector<std::pair<std::string, wxWindow*>> windows;
  std::vector<std::unique_ptr<TimerControl>> timers;  // counting from their creation
};

// Creates the design's controls on client, hidden, in reverse design order:
// the refresh timer, first in the design, comes last and starts counting
// when everything else exists. Each window is named with its design name.
// False, with the reason in *error, when a control cannot be made, a design
// binds a handler the table lacks, or one of the four controls the window
// reaches is missing or of another kind; what was made is then left to
// client and to controls to destroy.
bool CreateControls(wxWindow& client, const WindowDesign& design, const HandlerTable& handlers,
                    const HandlerRunner& run, WindowControls& controls, std::string* error);

}  // namespace vorlindy
