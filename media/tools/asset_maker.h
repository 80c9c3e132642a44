#pragma once
// Makes the program's assets, the window icon (with the desktop's icons at
// every size, drawn from the same picture) and the music clip, from nothing
// but code, so anyone can remake the committed files byte for byte.

#include <cstdint>
#include <string>
#include <vector>

namespace vorlindy::assets {

// The window icon's size; the picture is designed on this grid.
inline constexpr int kIconSize = 32;

// The sizes of the desktop's theme icons (hicolor/<n>x<n>/apps).
inline constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// One straight-alpha RGBA pixel.
struct Rgba {
  std::uint8_t red, green, blue, alpha;
  bool operator==(const Rgba&) const = default;
};

// A square picture, rows from the top.
struct IconPixels {
  int size = 0;
  std::vector<Rgba> pixels;  // size * size
  const Rgba& at(int row, int column) const { return pixels[row * size + column]; }
};

// The icon's picture at size x size pixels: two white circling arrows on a
// blue disc, on a transparent background.
IconPixels DrawIconPicture(int size = kIconSize);

// The same picture as an SVG document, for the scalable theme icon.
std::string DrawIconSvg();

// A 32x32 picture as an ICO file with one 32-bit image (4,286 bytes).
std::vector<std::uint8_t> EncodeIco(const IconPixels& picture);

// The picture as an RGBA PNG, for the desktop's icon theme.
std::vector<std::uint8_t> EncodePng(const IconPixels& picture);

// The tune: 566,383 interleaved stereo frames of 16-bit samples at 44,100 Hz.
inline constexpr int kClipRate = 44100;
inline constexpr int kClipFrames = 566383;
std::vector<std::int16_t> SynthesizeTune();

// The samples as a RIFF/WAVE file: "fmt ", "data", then a "LIST"/"INFO" chunk
// of text tags (2,265,820 bytes for the tune).
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& stereo_samples);

}  // namespace vorlindy::assets
