// The icon's drawing as SVG, for the scalable theme icon: the same disc, rim,
// gradient and arrows as the raster pictures, on the same 32-unit grid.
// Numbers are written with a fixed four decimals, so the file is the same on
// every machine.

#include <cstdio>
#include <string>

#include "media/tools/asset_maker.h"
#include "media/tools/icon_geometry.h"

namespace vorlindy::assets {
namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  if (s == "-0.0000") s = "0.0000";
  return s;
}

// A point of the design grid (origin in the middle, y up) in SVG's
// coordinates (origin at the top left, y down).
std::string Point(Vec p) {
  return Number(kIconSize / 2.0 + p.x) + "," + Number(kIconSize / 2.0 - p.y);
}

std::string Rgb(const Colour& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c.red),
                static_cast<unsigned>(c.green), static_cast<unsigned>(c.blue));
  return text;
}

// One arrow: the shaft, an annulus sector from the head's base
// counter-clockwise to the tail (the arrow points clockwise), then the head.
std::string ArrowPath(double head_base_degrees) {
  const Arrow arrow(head_base_degrees);
  const double inner = kArrowMidRadius - kArrowHalfWidth;
  const double outer = kArrowMidRadius + kArrowHalfWidth;
  const std::string r_outer = Number(outer);
  const std::string r_inner = Number(inner);
  std::string d = "M" + Point(outer * arrow.base_dir);
  // Counter-clockwise on the picture is SVG's negative sweep; the shaft spans
  // less than half a turn.
  d += " A" + r_outer + "," + r_outer + " 0 0 0 " + Point(outer * arrow.tail_dir);
  d += " L" + Point(inner * arrow.tail_dir);
  d += " A" + r_inner + "," + r_inner + " 0 0 1 " + Point(inner * arrow.base_dir) + " Z";
  d += " M" + Point(arrow.head[0]) + " L" + Point(arrow.head[1]) + " L" + Point(arrow.head[2]) +
       " Z";
  return "  <path fill=\"#ffffff\" d=\"" + d + "\"/>\n";
}

}  // namespace

std::string DrawIconSvg() {
  const std::string size = std::to_string(kIconSize);
  const double rim_inner = kDiscRadius - kRimWidth;
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size +
         "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
  svg += "  <title>Vorlindy</title>\n";
  // The gradient runs over the whole disc's height, as the raster's does.
  svg +=
      "  <defs>\n    <linearGradient id=\"disc\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
      Number(kIconSize / 2.0 - kDiscRadius) + "\" x2=\"0\" y2=\"" +
      Number(kIconSize / 2.0 + kDiscRadius) + "\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + Rgb(kDiscTopColour) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + Rgb(kDiscBottomColour) + "\"/>\n";
  svg += "    </linearGradient>\n  </defs>\n";
  const std::string centre = Number(kIconSize / 2.0);
  svg += "  <circle cx=\"" + centre + "\" cy=\"" + centre + "\" r=\"" + Number(kDiscRadius) +
         "\" fill=\"" + Rgb(kRimColour) + "\"/>\n";
  svg += "  <circle cx=\"" + centre + "\" cy=\"" + centre + "\" r=\"" + Number(rim_inner) +
         "\" fill=\"url(#disc)\"/>\n";
  svg += ArrowPath(kUpperHeadBase);
  svg += ArrowPath(kLowerHeadBase);
  svg += "</svg>\n";
  return svg;
}

}  // namespace vorlindy::assets
