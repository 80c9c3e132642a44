// The reference for the program's start-up time: a bare wxFrame of the main
// window's outer size holding a wxWebView on the toolkit's default backend,
// nothing else. With --controls it also holds plain toolkit controls with the
// main window's texts (two labels, two edit boxes, two buttons) on its
// background colour: what drawing the window's own content costs, without
// anything of the program. Run by bench/startup_bench.py; closes with its
// window.

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>
#include <wx/wx.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const bool controls = argc > 1 && wxString(argv[1]) == "--controls";
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "Bare web view", wxPoint(50, 50), wxSize(435, 291));
    if (controls) AddControls(frame);
    wxWebView::New(frame, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0), wxSize(432, 176));
    frame->Show();
    return true;
  }

 private:
  static void AddControls(wxFrame* frame) {
    frame->SetBackgroundColour(wxColour(163, 139, 154));
    auto* label1 = new wxStaticText(frame, wxID_ANY, wxString::FromUTF8("刷新地址"),
                                    wxPoint(154, 186), wxSize(46, 41));
    label1->SetForegroundColour(wxColour(216, 216, 0));
    auto* label2 = new wxStaticText(frame, wxID_ANY, wxString::FromUTF8("刷新频率"),
                                    wxPoint(285, 185), wxSize(51, 41));
    label2->SetForegroundColour(wxColour(128, 0, 128));
    new wxTextCtrl(frame, wxID_ANY, "", wxPoint(4, 188), wxSize(136, 32));
    new wxTextCtrl(frame, wxID_ANY, "1000", wxPoint(216, 187), wxSize(56, 32));
    new wxButton(frame, wxID_ANY, wxString::FromUTF8("开始"), wxPoint(241, 227), wxSize(80, 32));
    new wxButton(frame, wxID_ANY, wxString::FromUTF8("停止"), wxPoint(336, 226), wxSize(80, 32));
  }
};

wxIMPLEMENT_APP(BareApp);
