/*
 * Draws a label by hand: the constructor makes a hidden borderless window and binds its paint
 * handler, and each paint fills the whole client area before drawing the text.
 */
#include "ui/label_control.h"

#include <wx/dcclient.h>

#include "ui/accessible_names.h"

namespace vorlindy {

LabelControl::LabelControl(wxWindow* parent, const wxRect& rect, const wxString& text,
                           const wxColour& text_colour, const wxColour& background)
    : text_(text), text_colour_(text_colour) {
  Hide();
  Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
         wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  // No erase step: OnPaint covers every pixel itself, so nothing flickers between erase and draw.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(background);
  SetForegroundColour(text_colour);
  Bind(wxEVT_PAINT, &LabelControl::OnPaint, this);
  ReportAsLabel(*this, text_);
}

void LabelControl::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBrush(wxBrush(GetBackgroundColour()));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, size.x, size.y);

  dc.SetFont(GetFont());
  dc.SetTextForeground(text_colour_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxSize extent = dc.GetTextExtent(text_);
  wxDCClipper clip(dc, 0, 0, size.x, size.y);
  // Vertical centring, e.g. a height of 20 and a text 14 high gives y = 3; a taller text gets a
  // negative y and the clipper cuts it at both edges.
  dc.DrawText(text_, 0, (size.y - extent.y) / 2);
}

}  // namespace vorlindy
