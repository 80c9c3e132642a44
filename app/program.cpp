#include "app/program.h"

#include <wx/init.h>

#include <cstdio>

#include "app/out_of_memory.h"
#include "app/platform.h"
#include "app/program_app.h"

namespace vorlindy {

namespace {

// Toolkit assertions go to stderr instead of a modal dialog in the event loop.
void PrintAssertion(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message) {
  std::fprintf(stderr, "wx assertion: %s:%d %s: %s %s\n", file.utf8_str().data(), line,
               function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
}

}  // namespace

int RunProgram(ProgramSteps steps) {
  // What must be in place before the toolkit starts.
  PreparePlatform();
  InstallOutOfMemoryHandling();
  wxSetAssertHandler(&PrintAssertion);

  // The toolkit owns the application object and deletes it at its shutdown.
  wxApp::SetInstance(new ProgramApp(std::move(steps)));
  int argc = 1;
  char name[] = "vorlindy";
  char* argv[] = {name, nullptr};
  const int status = wxEntry(argc, argv);
  ReleasePlatform();
  if (status != 0) {
    // The toolkit could not start: without a display there is nowhere to show
    // the error box.
    std::fputs("Vorlindy: the window system cannot be reached (is DISPLAY set?)\n", stderr);
    return -1;
  }
  return status;
}

void InitializeProgram() {}

void CleanUpProgram() {}

}  // namespace vorlindy
