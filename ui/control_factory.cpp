/*
 * Builds the windows of a window design's controls on a client window and gathers them into
 * WindowControls. CreateControls hands each control to Factory::Make, which dispatches on its kind
 * and reports failure through the caller's error string; timers go to controls.timers and make no
 * window. The made windows are then stored in design order, labels are linked to the controls they
 * name, and the controls the program reaches by fixed names are looked up by name and kind. A
 * missing one fails the whole call with a reason in *error.
 */
#include "ui/control_factory.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "refresh/refresh_controller.h"
#include "ui/accessible_names.h"
#include "ui/code_page.h"
#include "ui/design_values_wx.h"
#include "ui/digit_entry.h"
#include "ui/html_viewer.h"
#include "ui/label_control.h"
#include "ui/timer_control.h"

namespace vorlindy {

namespace {

class Factory {
 public:
  // error must not be null: error_ refers to the caller's string, which is the one CreateControls
  // checks after each Make, and every member is a reference, so the Factory must not outlive its
  // arguments.
  Factory(wxWindow& client, const WindowDesign& design, const HandlerTable& handlers,
          const HandlerRunner& run, std::string* error)
      : client_(client), design_(design), handlers_(handlers), run_(run), error_(*error) {}

  // The handler the design binds to a control's event, ready to run; an
  // empty function when it binds none.
  std::function<void()> Bound(const ControlDesign& control) {
    if (control.event_handler.empty()) return {};
    const auto found = handlers_.find(control.event_handler);
    if (found == handlers_.end()) {
      error_ = "the window design names an unknown handler " + control.event_handler;
      return {};
    }
    // The function holds copies of the runner and the found handler, so it still works after the
    // Factory and the table it refers to are gone.
    return [run = run_, handler = found->second] { run(handler); };
  }

  void Timer(const ControlDesign& control, WindowControls& controls) {
    std::function<void()> on_tick = Bound(control);
    // An unknown handler set error_ in Bound, and then no timer is made.
    if (!error_.empty()) return;
    controls.timers.push_back(std::make_unique<TimerControl>(control.period, std::move(on_tick)));
    // The pointer stays valid as the vector grows, since moving a unique_ptr does not move the
    // timer it owns.
    if (control.name == "时钟2") controls.时钟2 = controls.timers.back().get();
  }

  wxWindow* Pane(const ControlDesign& control) {
    // The address arrives as UTF-8 and is handed to the viewer as code-page bytes.
    const HtmlViewerSettings settings{control.font_size, control.offline, control.silent,
                                      ToCodePage(wxString::FromUTF8(control.address))};
    HtmlViewer* pane = HtmlViewer::Create(&client_, ToWx(control.rect), settings, &error_);
    // Create may fail without giving a reason; one is set so that CreateControls still stops.
    if (pane == nullptr && error_.empty()) error_ = "the browser pane cannot be created";
    return pane;
  }

  wxWindow* Label(const ControlDesign& control) {
    const wxColour text_colour = control.text_colour ? ToWx(*control.text_colour) : *wxBLACK;
    const wxColour background =
        control.background ? ToWx(*control.background) : ToWx(design_.background);
    return new LabelControl(&client_, ToWx(control.rect), wxString::FromUTF8(control.text),
                            text_colour, background);
  }

  wxWindow* Button(const ControlDesign& control) {
    auto* button = new wxButton();
    button->Hide();
    const wxRect rect = ToWx(control.rect);
    if (!button->Create(&client_, wxID_ANY, wxString::FromUTF8(control.text), rect.GetPosition(),
                        rect.GetSize())) {
      // The control that failed to be created is deleted here, and nullptr with a reason stops
      // CreateControls.
      delete button;
      error_ = "the button " + control.name + " cannot be created";
      return nullptr;
    }
    // An unknown handler leaves the button unbound but still returned; CreateControls then sees
    // error_ and fails.
    if (std::function<void()> on_click = Bound(control)) {
      button->Bind(wxEVT_BUTTON, [on_click](wxCommandEvent&) { on_click(); });
    }
    return button;
  }

  wxWindow* EditBox(const ControlDesign& control) {
    auto* box = new wxTextCtrl();
    box->Hide();
    const wxRect rect = ToWx(control.rect);
    if (!box->Create(&client_, wxID_ANY, wxString::FromUTF8(control.text), rect.GetPosition(),
                     rect.GetSize(), wxTE_LEFT | wxBORDER_SUNKEN)) {
      delete box;
      error_ = "the edit box " + control.name + " cannot be created";
      return nullptr;
    }
    if (control.text_colour) box->SetForegroundColour(ToWx(*control.text_colour));
    if (control.background) box->SetBackgroundColour(ToWx(*control.background));
    box->SetInsertionPoint(0);
    if (control.input == InputMode::DigitEntry) MakeDigitEntry(*box);
    return box;
  }

  // The window made for a control, or nullptr for a timer or a failure.
  wxWindow* Make(const ControlDesign& control, WindowControls& controls) {
    switch (control.kind) {
      case ControlKind::Timer:
        Timer(control, controls);
        return nullptr;
      case ControlKind::HtmlViewer:
        return Pane(control);
      case ControlKind::Label:
        return Label(control);
      case ControlKind::Button:
        return Button(control);
      case ControlKind::EditBox:
        return EditBox(control);
    }
    // A kind outside the listed ones makes no window and sets no error.
    return nullptr;
  }

 private:
  wxWindow& client_;
  const WindowDesign& design_;
  const HandlerTable& handlers_;
  const HandlerRunner& run_;
  std::string& error_;
};

// The window of the named control, of the kind the window reaches it as.
template <typename Control>
Control* Typed(const WindowControls& controls, const std::string& name) {
  for (const auto& [control_name, window] : controls.windows) {
    // The first control with the name decides: if its window is not of the asked kind the result
    // is nullptr, e.g. Typed<wxTextCtrl> for a label named 编辑框1.
    if (control_name == name) return dynamic_cast<Control*>(window);
  }
  return nullptr;
}

// Tells assistive technology which control each label names. False, with the
// reason in *error, when a label names a control the window does not have.
bool LinkLabels(const WindowDesign& design, const WindowControls& controls, std::string* error) {
  for (const ControlDesign& control : design.controls) {
    if (control.kind != ControlKind::Label || control.names_control.empty()) continue;
    auto* const label = Typed<LabelControl>(controls, control.name);
    wxWindow* const named = Typed<wxWindow>(controls, control.names_control);
    if (label == nullptr || named == nullptr) {
      *error = "the label " + control.name + " names " + control.names_control +
               ", which the window does not have";
      return false;
    }
    // The label's own text becomes the control's name for assistive technology.
    LinkLabelToControl(*label, label->Text(), *named);
  }
  return true;
}

}  // namespace

HandlerTable RefreshHandlers() {
  return {
      {"OnStartClicked", &OnStartClicked},
      {"OnStopClicked", &OnStopClicked},
      {"OnRefreshTick", &OnRefreshTick},
  };
}

bool CreateControls(wxWindow& client, const WindowDesign& design, const HandlerTable& handlers,
                    const HandlerRunner& run, WindowControls& controls, std::string* error) {
  Factory factory(client, design, handlers, run, error);
  std::vector<std::pair<std::string, wxWindow*>> made;
  // Controls are made from last to first; made collects them in that order and is reversed below,
  // so controls.windows follows the design's order.
  for (auto it = design.controls.rbegin(); it != design.controls.rend(); ++it) {
    wxWindow* window = factory.Make(*it, controls);
    if (window != nullptr) {
      window->SetName(wxString::FromUTF8(it->name));
      made.emplace_back(it->name, window);
    }
    // The first failure stops creation; windows already made stay children of client but never
    // reach controls.windows.
    if (!error->empty()) return false;
  }
  controls.windows.assign(made.rbegin(), made.rend());
  // Labels are linked only once every window exists, since a label may name a control that comes
  // later in the design.
  if (!LinkLabels(design, controls, error)) return false;

  controls.编辑框1 = Typed<wxTextCtrl>(controls, "编辑框1");
  controls.编辑框2 = Typed<wxTextCtrl>(controls, "编辑框2");
  controls.超文本浏览框1 = Typed<HtmlViewer>(controls, "超文本浏览框1");
  const std::pair<const char*, bool> reached[] = {
      {"编辑框1", controls.编辑框1 != nullptr},
      {"编辑框2", controls.编辑框2 != nullptr},
      {"超文本浏览框1", controls.超文本浏览框1 != nullptr},
      {"时钟2", controls.时钟2 != nullptr}};
  for (const auto& [name, found] : reached) {
    if (found) continue;
    // A name the design has but of another kind, such as 时钟2 designed as a button (only a timer
    // sets controls.时钟2), is reported as the wrong kind rather than as missing.
    const bool named =
        std::any_of(design.controls.begin(), design.controls.end(),
                    [name = name](const ControlDesign& c) { return c.name == name; });
    *error = named ? std::string("the control ") + name + " has the wrong kind"
                   : std::string("the window design has no control ") + name;
    return false;
  }
  return true;
}

}  // namespace vorlindy
