#pragma once
// The platform the program runs on, as a wxApp: OnInit runs the start-up
// routine up to the event loop, OnRun the event loop, OnExit the end
// processing, and the toolkit shuts itself down after it. The toolkit's own
// quit request ends the loop when the last top-level window is gone.

#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <optional>

#include "app/event_hold.h"
#include "app/program.h"
#include "ui/window_design.h"

namespace vorlindy {

class ProgramApp : public wxApp {
 public:
  explicit ProgramApp(ProgramSteps steps);

  // Initialises the platform, resets the floating-point environment, runs the
  // initialisation step, registers the clean-up step and opens the main window;
  // once the start-up has settled, the memory it left is given back.
  bool OnInit() override;
  // The event loop: at once back when no window of the program exists.
  int OnRun() override;
  // The end processing: events held back for good, the clean-up step run once,
  // the music still playing stopped and waited for. Returns the exit status, 0.
  int OnExit() override;
  // Drops the program's clicks and ticks while they are held back.
  int FilterEvent(wxEvent& event) override;

  // The fatal path: events held back for good, the error box naming the
  // failure, the clean-up slot emptied without running it, the rest of the
  // end processing, and the process ended with status -1 (255).
  [[noreturn]] void EndFatally(const char* what);
  // Whether the toolkit can show the error box: from OnInit to the end of OnExit.
  bool ToolkitIsUp() const { return toolkit_up_; }

 private:
  void InitializePlatform();
  void RegisterCleanUp(std::function<void()> routine);
  void OpenWindow();
  int RunEventLoop();
  int EndProgram();
  // Once, when the start-up has settled: what it left in memory goes back.
  void StartSettlingTimer();
  void OnStartupSettled(wxTimerEvent& event);

  ProgramSteps steps_;
  std::optional<WindowDesign> main_window_design_;
  std::function<void()> clean_up_;  // the clean-up slot; runs at most once
  HeldEvents held_events_;
  wxTimer startup_settled_;
  bool toolkit_up_ = false;
};

}  // namespace vorlindy
