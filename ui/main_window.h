#pragma once
// The program's one window, built from its design: the browser pane across the
// top, the address and interval boxes, two labels, Start and Stop, and the two
// timers. It supplies the refresh controller's view and runs the handlers the
// design binds to the clicks and the refresh timer's ticks.

#include <wx/frame.h>

#include <string>
#include <vector>

#include "media/playback.h"
#include "refresh/refresh_view.h"
#include "ui/client_area.h"
#include "ui/control_factory.h"
#include "ui/frame_native.h"
#include "ui/window_design.h"

namespace vorlindy {

class MainWindow : public wxFrame, public RefreshView {
 public:
  // Builds the window and its controls, starts its music and shows it, the
  // focus in the first control of the tab cycle. The design's handlers come
  // from handlers. nullptr, with the reason in *error, when a control cannot
  // be created; what was made is destroyed then. The toolkit owns the window.
  static MainWindow* Open(const WindowDesign& design, const HandlerTable& handlers,
                          std::string* error);

  // RefreshView
  Text ReadText(EditBoxName box) override;
  void SetTimerPeriod(std::int32_t period) override;
  void SetPageAddress(const Text& address) override;

 private:
  explicit MainWindow(const WindowDesign& design);
  void StartMusic();
  bool BuildControls(const HandlerTable& handlers, std::string* error);
  void RunHandler(const Handler& handler);

  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  bool OnKey(const KeyStroke& press);
  wxWindow* FocusedControl() const;
  wxWindow* ControlNamed(const std::string& name) const;
  void FocusControl(const std::string& name);
  void MakeDraggable(wxWindow& window);

  WindowDesign design_;
  ClientArea client_area_;
  WindowControls controls_;
  std::vector<std::string> tab_cycle_;
  std::string focus_memory_;  // the control focused when the window was last deactivated
  bool closed_ = false;       // the close has been taken; the frame awaits deletion
  ClipPlayback music_;        // stopped at the close, at the latest when the window is deleted
};

}  // namespace vorlindy
