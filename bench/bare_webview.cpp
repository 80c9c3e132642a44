// The reference for the program's start-up time: a bare wxFrame of the main
// window's outer size holding a wxWebView on the toolkit's default backend,
// nothing else. With --controls it also holds plain toolkit controls with the
// main window's texts (two labels, two edit boxes, two buttons) on its
// background colour: what drawing the window's own content costs, without
// anything of the program. Run by bench/startup_bench.py; closes with its
// window.

#include <wx/frame.h>
#include <wx/webview.h>
#include <wx/wx.h>

#include "bare_controls.h"

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const bool controls = argc > 1 && wxString(argv[1]) == "--controls";
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "Bare web view", wxPoint(50, 50), wxSize(435, 291));
    if (controls) AddBareControls(frame);
    wxWebView::New(frame, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0), wxSize(432, 176));
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareApp);
