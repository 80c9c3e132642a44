#include "app/program_app.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/fatal_end.h"
#include "app/platform.h"
#include "app/startup_memory.h"
#include "media/assets.h"
#include "media/playback.h"
#include "ui/design_document.h"
#include "ui/design_reader.h"
#include "ui/main_window.h"
#include "ui/timer_control.h"

namespace vorlindy {

namespace {

// A click on a control of the program's main window, or a tick: what runs the
// program's handlers. The error box's own buttons are not among them.
bool RunsAHandler(const wxEvent& event) {
  if (event.GetEventType() == kTimerTickEvent) return true;
  if (event.GetEventType() != wxEVT_BUTTON) return false;
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  return window != nullptr && dynamic_cast<MainWindow*>(wxGetTopLevelParent(window)) != nullptr;
}

}  // namespace

ProgramApp::ProgramApp(ProgramSteps steps) : steps_(std::move(steps)) {}

bool ProgramApp::OnInit() {
  toolkit_up_ = true;  // wxEntry has started it
  InitializePlatform();
  // Every floating-point exception masked, rounding to nearest: no conversion
  // of the interval ever traps.
  std::fesetenv(FE_DFL_ENV);
  steps_.initialize();
  RegisterCleanUp(steps_.clean_up);
  OpenWindow();
  StartSettlingTimer();
  return true;
}

void ProgramApp::InitializePlatform() {
  const wxString executable = wxStandardPaths::Get().GetExecutablePath();
  const wxString directory = wxFileName(executable).GetPath();
  if (!directory.empty()) wxSetWorkingDirectory(directory);

  const std::string_view document = MainWindowDesignText();
  auto design = ReadWindowDesign(document);
  if (const auto* error = std::get_if<DesignError>(&design)) {
    EndFatally(("The window design data cannot be read (" + error->message + ").").c_str());
  }
  main_window_design_ = std::get<WindowDesign>(std::move(design));
}

void ProgramApp::RegisterCleanUp(std::function<void()> routine) { clean_up_ = std::move(routine); }

void ProgramApp::OpenWindow() {
  std::string error;
  {
    const EventHold building(held_events_);
    if (MainWindow::Open(*main_window_design_, steps_.handlers, &error) != nullptr) return;
  }
  EndFatally(("The main window cannot be opened: " + error + ".").c_str());
}

void ProgramApp::StartSettlingTimer() {
  // Bound on the timer itself: a timer event of someone else's that reaches
  // the application object unhandled never runs it.
  startup_settled_.Bind(wxEVT_TIMER, &ProgramApp::OnStartupSettled, this);
  startup_settled_.StartOnce(
      static_cast<int>(std::chrono::milliseconds(kStartupSettlesAfter).count()));
}

void ProgramApp::OnStartupSettled(wxTimerEvent&) {
  // The music clip was copied for its playback before the window showed.
  ReleaseStartupMemory(MusicClipData());
}

int ProgramApp::OnRun() { return RunEventLoop(); }

int ProgramApp::OnExit() { return EndProgram(); }

int ProgramApp::RunEventLoop() {
  if (wxTopLevelWindows.empty()) return 0;
  return wxApp::OnRun();  // from here on the last window's end posts the quit request
}

int ProgramApp::EndProgram() {
  held_events_.HoldBackForGood();
  startup_settled_.Stop();
  main_window_design_.reset();
  if (std::function<void()> routine = std::exchange(clean_up_, nullptr)) routine();
  StopClips(true);
  toolkit_up_ = false;  // it shuts down when this returns
  return wxApp::OnExit();
}

int ProgramApp::FilterEvent(wxEvent& event) {
  if (held_events_.AreHeldBack() && RunsAHandler(event)) return Event_Ignore;
  return Event_Skip;
}

void ProgramApp::EndFatally(const char* what) {
  held_events_.HoldBackForGood();
  {
    // The toolkit's generic box draws the error icon, which GTK's own no longer
    // does. Gone before the shutdown below, which deletes every window left.
    wxGenericMessageDialog box(nullptr, wxString::FromUTF8(what), "Vorlindy",
                               wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
  }
  clean_up_ = nullptr;  // the clean-up routine does not run after a failure
  startup_settled_.Stop();
  StopClips(true);
  // The toolkit's shutdown deletes this object: nothing of it is touched after.
  wxEntryCleanup();
  ReleasePlatform();
  std::_Exit(-1);
}

void EndFatally(const char* what) {
  auto* app = dynamic_cast<ProgramApp*>(wxTheApp);
  if (app != nullptr && app->ToolkitIsUp()) app->EndFatally(what);
  // Before the toolkit is up there is nowhere to show the box.
  std::fprintf(stderr, "Vorlindy: %s\n", what);
  ReleasePlatform();
  std::_Exit(-1);
}

}  // namespace vorlindy
