// Writes the program's assets into a folder:
//   vorlindy_make_assets <folder>
// making vorlindy.ico, vorlindy.png and music.wav there, and the desktop's
// theme icons in icons/: vorlindy-<n>.png for each size and vorlindy.svg.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "media/tools/asset_maker.h"

namespace {

template <typename Bytes>
bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << "vorlindy_make_assets: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlindy::assets;
  if (argc != 2) {
    std::cerr << "usage: vorlindy_make_assets <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const IconPixels picture = DrawIconPicture();
  bool ok = WriteFile(folder / "vorlindy.ico", EncodeIco(picture)) &&
            WriteFile(folder / "vorlindy.png", EncodePng(picture)) &&
            WriteFile(folder / "music.wav", EncodeWave(SynthesizeTune()));
  const std::filesystem::path icons = folder / "icons";
  std::filesystem::create_directories(icons);
  for (int size : kThemeIconSizes) {
    const std::string name = "vorlindy-" + std::to_string(size) + ".png";
    ok = ok && WriteFile(icons / name, EncodePng(DrawIconPicture(size)));
  }
  ok = ok && WriteFile(icons / "vorlindy.svg", DrawIconSvg());
  return ok ? 0 : 1;
}
