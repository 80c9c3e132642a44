// The window icon's picture: two white arrows chasing each other clockwise
// round a blue disc, the usual sign for "load again". Shapes are tested with
// squared distances and cross products only, 8x8 samples per pixel, so the
// edges are smooth and the result is exact on any machine.

#include "media/tools/asset_maker.h"
#include "media/tools/icon_geometry.h"

namespace vorlindy::assets {
namespace {

// The disc's colour at a height: a light blue at the top to a deep one below,
// with a darker rim that keeps the edge visible on light panels.
Colour DiscColour(Vec p, double r2) {
  const double rim_inner = kDiscRadius - kRimWidth;
  if (r2 >= rim_inner * rim_inner) return kRimColour;
  const double t = (kDiscRadius - p.y) / (2.0 * kDiscRadius);  // 0 at the top
  const Colour& a = kDiscTopColour;
  const Colour& b = kDiscBottomColour;
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

}  // namespace

IconPixels DrawIconPicture(int size) {
  constexpr int kSamples = 8;
  const Arrow upper(kUpperHeadBase);
  const Arrow lower(kLowerHeadBase);
  // Sample points are taken on the 32-pixel design grid; at 32 the scale is
  // exactly 1 and the window icon's pixels are what they always were.
  const double scale = static_cast<double>(kIconSize) / size;
  IconPixels picture{size, std::vector<Rgba>(static_cast<std::size_t>(size) * size)};
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      double red = 0, green = 0, blue = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Vec p{(column + (sx + 0.5) / kSamples) * scale - kIconSize / 2.0,
                      kIconSize / 2.0 - (row + (sy + 0.5) / kSamples) * scale};
          const double r2 = Dot(p, p);
          if (r2 > kDiscRadius * kDiscRadius) continue;
          Colour c = DiscColour(p, r2);
          if (upper.Covers(p) || lower.Covers(p)) c = {255, 255, 255};
          red += c.red;
          green += c.green;
          blue += c.blue;
          covered += 1;
        }
      }
      Rgba& out = picture.pixels[row * size + column];
      if (covered == 0) continue;  // fully transparent, all zero
      const auto channel = [](double v) { return static_cast<std::uint8_t>(std::floor(v + 0.5)); };
      out = {channel(red / covered), channel(green / covered), channel(blue / covered),
             channel(255.0 * covered / (kSamples * kSamples))};
    }
  }
  return picture;
}

}  // namespace vorlindy::assets
