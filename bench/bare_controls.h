// Plain toolkit controls with the main window's texts and places (two
// labels, two edit boxes, two buttons) on its background colour: what the
// window's own content costs, without anything of the program. Shared by the
// bench's bare toolkit windows.

#pragma once

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

inline void AddBareControls(wxFrame* frame) {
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
