#pragma once
// The program's start-up routine and its initialisation and clean-up steps.

#include <functional>

#include "ui/control_factory.h"

namespace vorlindy {

// The program keeps no global state, so both do nothing; they exist so that the
// order of start-up and shutdown is fixed in one place.
void InitializeProgram();
void CleanUpProgram();

// What the start-up routine runs of the program's own: its two steps and the
// handlers the window's design binds. A test build passes its own, wrapped
// around these, to watch them run.
struct ProgramSteps {
  std::function<void()> initialize = &InitializeProgram;
  std::function<void()> clean_up = &CleanUpProgram;
  HandlerTable handlers = RefreshHandlers();
};

// Brings the platform up, opens the main window and runs the event loop until
// the window is closed; the end processing follows, and the toolkit is shut
// down last. Returns the exit status, 0. The command line is ignored. A fatal
// failure does not return: the process ends with status -1 (255).
int RunProgram(ProgramSteps steps = {});

}  // namespace vorlindy
