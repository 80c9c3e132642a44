#include "ui/client_area.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>

namespace vorlindy {

namespace {

constexpr int kEdgeWidth = 2;

class Backdrop : public wxWindow {
 public:
  Backdrop(wxWindow* parent, const wxPoint& position, const wxSize& size, const wxString& name) {
    Create(parent, wxID_ANY, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name);
    SetCanFocus(false);
  }
  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
};

wxSize InsideEdge(const wxSize& size, int edge_width) {
  return wxSize(std::max(0, size.x - 2 * edge_width), std::max(0, size.y - 2 * edge_width));
}

// Shadow above and to the left, light below and to the right, two lines each.
void PaintSunkenEdge(wxDC& dc, const wxSize& size) {
  const int w = size.x;
  const int h = size.y;
  const auto line = [&dc](const wxColour& colour, int x1, int y1, int x2, int y2) {
    dc.SetPen(wxPen(colour));
    dc.DrawLine(x1, y1, x2, y2);
  };
  line(wxColour(160, 160, 160), 0, 0, w - 1, 0);  // outer shadow
  line(wxColour(160, 160, 160), 0, 0, 0, h - 1);
  line(wxColour(255, 255, 255), 0, h - 1, w, h - 1);  // outer light
  line(wxColour(255, 255, 255), w - 1, 0, w - 1, h);
  line(wxColour(105, 105, 105), 1, 1, w - 2, 1);  // inner shadow
  line(wxColour(105, 105, 105), 1, 1, 1, h - 2);
  line(wxColour(227, 227, 227), 1, h - 2, w - 1, h - 2);  // inner light
  line(wxColour(227, 227, 227), w - 2, 1, w - 2, h - 1);
}

}  // namespace

ClientArea MakeClientArea(wxFrame& frame, const wxColour& background, bool paint_edge) {
  ClientArea area;
  area.edge_width = paint_edge ? kEdgeWidth : 0;
  area.edge = new Backdrop(&frame, wxPoint(0, 0), frame.GetClientSize(), "edge");
  if (paint_edge) {
    area.edge->SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxWindow* edge = area.edge;
    edge->Bind(wxEVT_PAINT, [edge](wxPaintEvent&) {
      // Every repaint of the page reaches the edge too, its window being the
      // page's ancestor: at every load. Only a repaint that touches the edge
      // draws it. (Windows would want a wxPaintDC in any case, but there the
      // frame draws the edge and this handler is not bound.)
      const wxSize size = edge->GetClientSize();
      if (wxRect(wxPoint(kEdgeWidth, kEdgeWidth), InsideEdge(size, kEdgeWidth))
              .Contains(edge->GetUpdateRegion().GetBox())) {
        return;
      }
      wxPaintDC dc(edge);
      PaintSunkenEdge(dc, size);
    });
  }
  area.inside = new Backdrop(area.edge, wxPoint(area.edge_width, area.edge_width),
                             InsideEdge(frame.GetClientSize(), area.edge_width), "background");
  area.inside->SetBackgroundColour(background);
  return area;
}

void FitClientArea(const ClientArea& area, const wxSize& client_size) {
  if (area.edge == nullptr) return;
  area.edge->SetSize(client_size);
  area.inside->SetSize(InsideEdge(client_size, area.edge_width));
}

}  // namespace vorlindy
