#pragma once
// The icon's one drawing, on a 32-unit grid centred on the origin with y
// pointing up: a blue disc with a darker rim, and two white arrows chasing
// each other clockwise round it. The raster pictures at every size and the
// scalable SVG are both made from these shapes.

#include <array>

#include "media/tools/exact_math.h"

namespace vorlindy::assets {

struct Vec {
  double x, y;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(double s, Vec v) { return {s * v.x, s * v.y}; }
inline double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Direction at an angle in degrees, counter-clockwise from +x, y pointing up.
inline Vec Direction(double degrees) {
  return {CosineOfTurns(degrees / 360.0), SineOfTurns(degrees / 360.0)};
}

constexpr double kDiscRadius = 15.5;
constexpr double kRimWidth = 1.1;
constexpr double kArrowMidRadius = 8.6;
constexpr double kArrowHalfWidth = 1.9;  // the shaft: 3.8 px wide, 1.9 px at 16x16
constexpr double kHeadHalfWidth = 5.0;
constexpr double kHeadLength = 42.0;      // degrees of arc from the base to the tip
constexpr double kArcSpan = 112.0;        // degrees of shaft per arrow
constexpr double kUpperHeadBase = 22.0;   // over the top, head at the right
constexpr double kLowerHeadBase = 202.0;  // under the bottom, head at the left

// One arrow: a shaft along the circle from `tail` clockwise to `head_base`
// (degrees), ending in a triangular head that points on clockwise.
struct Arrow {
  Vec tail_dir, base_dir;
  std::array<Vec, 3> head;

  explicit Arrow(double head_base_degrees)
      : tail_dir(Direction(head_base_degrees + kArcSpan)), base_dir(Direction(head_base_degrees)) {
    const Vec base = kArrowMidRadius * base_dir;
    head = {base + kHeadHalfWidth * base_dir, base - kHeadHalfWidth * base_dir,
            kArrowMidRadius * Direction(head_base_degrees - kHeadLength)};
  }

  bool Covers(Vec p) const {
    const double r2 = Dot(p, p);
    const double inner = kArrowMidRadius - kArrowHalfWidth;
    const double outer = kArrowMidRadius + kArrowHalfWidth;
    // The shaft spans less than half a turn, so two half-planes bound it.
    const bool on_shaft = r2 >= inner * inner && r2 <= outer * outer && Cross(base_dir, p) >= 0.0 &&
                          Cross(p, tail_dir) >= 0.0;
    return on_shaft || InHead(p);
  }

  bool InHead(Vec p) const {
    const double c0 = Cross(head[1] - head[0], p - head[0]);
    const double c1 = Cross(head[2] - head[1], p - head[1]);
    const double c2 = Cross(head[0] - head[2], p - head[2]);
    return (c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0);
  }
};

struct Colour {
  double red, green, blue;
};

inline constexpr Colour kRimColour{22, 70, 150};
inline constexpr Colour kDiscTopColour{64, 150, 240};    // the disc's top edge
inline constexpr Colour kDiscBottomColour{28, 96, 196};  // and its bottom edge

}  // namespace vorlindy::assets
