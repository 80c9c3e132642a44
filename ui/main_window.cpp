#include "ui/main_window.h"

#include <wx/textctrl.h>

#include "media/assets.h"
#include "media/playback.h"
#include "media/window_icons.h"
#include "ui/code_page.h"
#include "ui/design_values_wx.h"
#include "ui/html_viewer.h"
#include "ui/tab_cycle.h"
#include "ui/timer_control.h"

namespace vorlindy {

MainWindow::MainWindow(const WindowDesign& design) : design_(design) {}

MainWindow* MainWindow::Open(const WindowDesign& design, const HandlerTable& handlers,
                             std::string* error) {
  auto* window = new MainWindow(design);
  // The frame may be resized by nobody but the program: the hints below take
  // the resizing away while keeping maximize.
  const FrameHints hints{design.maximize_box, design.minimize_box, true};
  const long style = FrameStyle(hints) | wxCLIP_CHILDREN;
  const wxRect rect = ToWx(design.rect);
  if (!window->Create(nullptr, wxID_ANY, wxString::FromUTF8(design.title), rect.GetPosition(),
                      rect.GetSize(), style)) {
    delete window;
    *error = "the main window cannot be created";
    return nullptr;
  }
  window->SetSize(rect);
  // The client area covers the frame's own everywhere, so the frame erases
  // nothing. Erasing would cost at every load: the page's repaint passes
  // through the frame, and on GTK each erase asks the theme for the frame's
  // font and colours.
  window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  window->SetIcons(MakeWindowIcons(WindowIconData()));
  window->StartMusic();
  SetFrameHints(*window, hints);

  if (!window->BuildControls(handlers, error)) {
    window->closed_ = true;
    window->Destroy();
    return nullptr;
  }
  window->Show();
  // The focus starts in the first control of the tab cycle, caret at the start.
  if (!window->tab_cycle_.empty()) {
    window->FocusControl(window->tab_cycle_.front());
    if (auto* box = dynamic_cast<wxTextCtrl*>(window->ControlNamed(window->tab_cycle_.front()))) {
      box->SetInsertionPoint(0);
    }
  }
  return window;
}

void MainWindow::StartMusic() {
  // Before any control exists and before the window is shown.
  if (design_.music == MusicMode::Off) return;
  const std::span<const unsigned char> clip = MusicClipData();
  if (clip.empty()) return;
  music_ = PlayClip(clip.data(), clip.size(), design_.music == MusicMode::Loop);
}

bool MainWindow::BuildControls(const HandlerTable& handlers, std::string* error) {
  client_area_ = MakeClientArea(*this, ToWx(design_.background), !FrameDrawsClientEdge());
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // The controls keep their places; the client area follows the frame, so a
    // maximized window shows the background colour around them.
    FitClientArea(client_area_, GetClientSize());
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
  Bind(wxEVT_ACTIVATE, &MainWindow::OnActivate, this);

  if (!CreateControls(
          *client_area_.inside, design_, handlers,
          [this](const Handler& handler) { RunHandler(handler); }, controls_, error)) {
    return false;
  }

  // Stacked in design order, the first on top; then shown. A press on the
  // background or a label drags the window.
  for (auto it = controls_.windows.rbegin(); it != controls_.windows.rend(); ++it) {
    it->second->Raise();
  }
  for (const auto& [name, control] : controls_.windows) {
    for (const ControlDesign& design : design_.controls) {
      if (design.name != name) continue;
      if (design.shown) control->Show();
      if (design.kind == ControlKind::Label && design_.drag_by_client_area) {
        MakeDraggable(*control);
      }
    }
  }
  if (design_.drag_by_client_area) MakeDraggable(*client_area_.inside);

  tab_cycle_ = TabCycle(design_);
  InstallKeyHook(*this, [this](const KeyStroke& press) { return OnKey(press); });
  KeepFrameSize(*this, ToWx(design_.rect).GetSize());
  PlaceFrameAtFirstMap(*this, ToWx(design_.rect));
  return true;
}

void MainWindow::RunHandler(const Handler& handler) {
  // A click GTK completes after the close reaches no handler.
  if (closed_) return;
  handler(*this);
}

Text MainWindow::ReadText(EditBoxName box) {
  const wxTextCtrl* control = box == EditBoxName::编辑框1 ? controls_.编辑框1 : controls_.编辑框2;
  const wxString value = control->GetValue();
  if (value.empty()) return std::nullopt;
  return ToCodePage(value);
}

void MainWindow::SetTimerPeriod(std::int32_t period) {
  if (controls_.时钟2 != nullptr) controls_.时钟2->SetPeriod(period);
}

void MainWindow::SetPageAddress(const Text& address) {
  controls_.超文本浏览框1->SetAddress(address);
}

void MainWindow::OnClose(wxCloseEvent&) {
  // A close is never refused. The timers stop at once, not when the toolkit
  // gets round to deleting the frame, and no handler runs from here on.
  closed_ = true;
  controls_.timers.clear();
  controls_.时钟2 = nullptr;
  music_.Stop();  // the sound is cut off with the window
  Destroy();
}

void MainWindow::OnActivate(wxActivateEvent& event) {
  event.Skip();
  // A window on its way out (closed, or being deleted with its controls)
  // neither remembers nor restores anything.
  if (closed_ || IsBeingDeleted()) return;
  // The window keeps its own focus memory: the control that had the focus
  // when it was deactivated gets it back on the next activation.
  if (!event.GetActive()) {
    focus_memory_.clear();
    for (const auto& [name, control] : controls_.windows) {
      if (HoldsFrameFocus(*this, *control)) focus_memory_ = name;
    }
  } else if (!focus_memory_.empty()) {
    FocusControl(focus_memory_);
  } else if (!tab_cycle_.empty()) {
    FocusControl(tab_cycle_.front());
  }
}

bool MainWindow::OnKey(const KeyStroke& press) {
  if (press.control || press.alt) return false;
  const bool tab = press.key == HookKey::Tab;
  const bool enter = press.key == HookKey::Enter && !press.shift && design_.enter_moves_focus;
  if (!tab && !enter) return false;
  if (const wxWindow* focused = FocusedControl()) {
    FocusControl(NextInCycle(tab_cycle_, focused->GetName().utf8_string(), !(tab && press.shift)));
  }
  return true;  // consumed even when the focus cannot move
}

wxWindow* MainWindow::FocusedControl() const {
  // The focused window itself, or its parent: two levels, no more.
  const wxWindow* focus = wxWindow::FindFocus();
  for (int level = 0; level < 2 && focus != nullptr; ++level, focus = focus->GetParent()) {
    for (const auto& [name, control] : controls_.windows) {
      if (control == focus) return control;
    }
  }
  if (controls_.超文本浏览框1->PageHasFocus()) return controls_.超文本浏览框1;
  return nullptr;
}

wxWindow* MainWindow::ControlNamed(const std::string& name) const {
  for (const auto& [control_name, control] : controls_.windows) {
    if (control_name == name) return control;
  }
  return nullptr;
}

void MainWindow::FocusControl(const std::string& name) {
  if (wxWindow* control = ControlNamed(name)) control->SetFocus();
}

void MainWindow::MakeDraggable(wxWindow& window) {
  window.Bind(wxEVT_LEFT_DOWN, [this, &window](wxMouseEvent& event) {
    BeginWindowDrag(*this, window.ClientToScreen(event.GetPosition()));
    // The background press still reaches the window.
    if (&window == client_area_.inside) event.Skip();
  });
}

}  // namespace vorlindy
