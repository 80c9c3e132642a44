// The ALSA output (media/alsa/), Linux's default output, under the player:
// with "default" routed to a file the device receives the clip's samples
// exactly once, and with no usable device nothing is printed and nothing
// hangs. Each test points ALSA at a configuration of its own through
// ALSA_CONFIG_PATH.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "media/assets.h"
#include "media/playback.h"
#include "media/playback_seam.h"
#include "media/wave_clip.h"
#include "tests/media/clip_builder.h"

namespace vorlindy::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Polls every 2 ms until no clip is running, and returns false once the timeout passes, so a hung
// playback fails the test instead of blocking it.
bool AllPlaybacksEnd(std::chrono::seconds timeout = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (RunningClipCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Empty when the file does not exist or cannot be opened.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AlsaPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the array then holds the created folder's name.
    char pattern[] = "/tmp/vorlindy-alsa-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Playbacks are stopped before the folder is removed, because a running one may still be
    // writing the sink file inside it.
    StopClips(true);
    fs::remove_all(dir_);
  }

  // Makes `default_pcm` ALSA's default device for this process.
  void UseDefault(const std::string& default_pcm) {
    const fs::path conf = dir_ / "asound.conf";
    // The "!" makes this definition replace the default from the system configuration, which the
    // path below loads first.
    std::ofstream(conf) << "pcm.!default " << default_pcm << "\n";
    const std::string path = "/usr/share/alsa/alsa.conf:" + conf.string();
    // Overwrites the variable for the whole process, so each test's configuration replaces the one
    // from the test before.
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
  }

  void UseFileSink() {
    // A file plugin over a null device: the samples reach no hardware and are written raw, with no
    // header, to Sink().
    UseDefault("{ type file slave.pcm { type null } file \"" + Sink().string() +
               "\" format \"raw\" }");
  }

  fs::path Sink() const { return dir_ / "played.raw"; }

  fs::path dir_;
};

TEST_F(AlsaPlaybackTest, FileSinkReceivesTheMusicClipsDataChunkExactlyOnce) {
  UseFileSink();
  const std::span<const unsigned char> music = MusicClipData();
  const ClipPlayback playback = PlayClip(music.data(), music.size(), false);
  ASSERT_TRUE(AllPlaybacksEnd());
  const Bytes played = ReadAll(Sink());
  // The bytes after the 44-byte header, 2,265,532 of them, are what the sink must hold exactly
  // once.
  const std::span<const unsigned char> data = music.subspan(44, 2'265'532);
  ASSERT_EQ(played.size(), data.size());
  EXPECT_TRUE(std::ranges::equal(played, data));
}

TEST_F(AlsaPlaybackTest, EightBitMonoClipReachesTheDeviceInItsOwnFormat) {
  UseFileSink();
  // 11,025 Hz mono, unsigned 8-bit, odd length: the device must be opened in
  // this format for the bytes to pass through unchanged.
  const Bytes clip =
      RiffFile({{"fmt ", FormatBody(1, 1, 11025, 8, 1)}, {"data", Counting(20001, 7)}});
  const ClipPlayback playback = PlayClip(clip.data(), clip.size(), false);
  ASSERT_TRUE(AllPlaybacksEnd());
  // The same builder call gives the expected bytes, so any conversion of the samples on the way
  // shows up as a mismatch.
  EXPECT_EQ(ReadAll(Sink()), Counting(20001, 7));
}

struct BrokenDefault {
  const char* name;
  const char* definition;
};

class NoSoundDeviceTest : public AlsaPlaybackTest,
                          public ::testing::WithParamInterface<BrokenDefault> {};

TEST_P(NoSoundDeviceTest, PlayingPrintsNothingAndEndsQuietly) {
  UseDefault(GetParam().definition);
  // Flushed first, so anything stdio still holds for stderr is not counted as printed by the
  // playback.
  fflush(stderr);
  const int saved_stderr = dup(2);
  const fs::path captured = dir_ / "stderr.txt";
  const int capture = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  // Descriptor 2 now points at the capture file; the original, kept in saved_stderr, is restored
  // after playback.
  dup2(capture, 2);
  close(capture);

  const std::span<const unsigned char> music = MusicClipData();
  const ClipPlayback playback = PlayClip(music.data(), music.size(), false);
  const bool ended = AllPlaybacksEnd(10s);
  // Stops anything still running even when the wait timed out, before stderr is restored.
  StopClips(true);

  // Flushed before restoring, so anything stdio buffered for stderr during playback lands in the
  // capture file.
  fflush(stderr);
  dup2(saved_stderr, 2);
  close(saved_stderr);
  EXPECT_TRUE(ended);
  EXPECT_EQ(RunningClipCount(), 0u);
  const Bytes printed = ReadAll(captured);
  // An empty capture means nothing during playback wrote to descriptor 2.
  EXPECT_EQ(std::string(printed.begin(), printed.end()), "");
}

// Three broken defaults: a card number with no card behind it, a name that is not defined, and a
// plug over that missing card; each parameter's name labels its test.
INSTANTIATE_TEST_SUITE_P(Configs, NoSoundDeviceTest,
                         ::testing::Values(BrokenDefault{"missing_card", "{ type hw card 63 }"},
                                           BrokenDefault{"unknown_name", "\"no_such_device\""},
                                           BrokenDefault{"plug_to_nothing",
                                                         "{ type plug slave.pcm \"hw:63,0\" }"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlindy::testing
