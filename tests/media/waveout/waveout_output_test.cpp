// The wave-out output (media/waveout/), Windows' default output, alone and
// under the player. Wine's driver plays through ALSA, so ctest runs this
// under Wine twice: once with ALSA's "default" routed to a file, named as
// Windows sees it in VORLINDY_TEST_SOUND_SINK, so that what the device
// received can be compared with what was played, and once with "default" on
// a card that does not exist (VORLINDY_TEST_NO_SOUND_DEVICE=1). Tests whose
// setting is missing are skipped.

#include "media/waveout/waveout_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "media/playback.h"
#include "media/playback_seam.h"
#include "media/wave_clip.h"
#include "tests/media/clip_builder.h"

namespace vorlindy::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool HasSetting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool AllPlaybacksEnd(std::chrono::seconds timeout = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (RunningClipCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wine's driver keeps ALSA fed with silence whenever it has nothing else to
// play, so a device closed a moment after it ran dry or was dropped may have
// received some silence after the last sample. What was played must come
// first, bit for bit: at least `at_least` bytes of `played`, then nothing but
// `silence`.
::testing::AssertionResult PlayedThenSilence(const Bytes& received,
                                             std::span<const unsigned char> played,
                                             std::size_t at_least, unsigned char silence) {
  const std::size_t matched =
      static_cast<std::size_t>(std::ranges::mismatch(received, played).in1 - received.begin());
  if (matched < at_least) {
    return ::testing::AssertionFailure()
           << "only the first " << matched << " of " << at_least << " bytes arrived as played ("
           << received.size() << " received)";
  }
  const auto noise = std::ranges::find_if(received.begin() + static_cast<std::ptrdiff_t>(matched),
                                          received.end(), [&](auto b) { return b != silence; });
  if (noise != received.end()) {
    return ::testing::AssertionFailure()
           << "byte " << (noise - received.begin()) << " of " << received.size()
           << " is neither what was played nor silence";
  }
  return ::testing::AssertionSuccess();
}

// Unsigned 8-bit samples are silent at their middle value, wider ones at 0.
unsigned char SilenceOf(const ClipFormat& format) { return format.bits_per_sample <= 8 ? 0x80 : 0; }

constexpr ClipFormat kCdFormat{
    .channels = 2, .frames_per_second = 44100, .bits_per_sample = 16, .bytes_per_frame = 4};

// The file holds what the last device opened received; each test starts
// without one, so nothing is left of the test before.
class WaveOutToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasSetting("VORLINDY_TEST_SOUND_SINK")) {
      GTEST_SKIP() << "VORLINDY_TEST_SOUND_SINK is not set: no file stands for the device";
    }
    sink_ = std::getenv("VORLINDY_TEST_SOUND_SINK");
    fs::remove(sink_);
  }
  void TearDown() override { StopClips(true); }

  Bytes Received() const { return ReadAll(sink_); }

  fs::path sink_;
};

struct ClipCase {
  const char* name;
  Chunk format;
  std::size_t data_bytes;
};

class WaveOutToFileClipTest : public WaveOutToFileTest,
                              public ::testing::WithParamInterface<ClipCase> {};

TEST_P(WaveOutToFileClipTest, DeviceReceivesTheClipsSamplesExactlyOnceInTheirOwnFormat) {
  const Bytes clip = RiffFile({GetParam().format, {"data", Counting(GetParam().data_bytes, 3)}});
  const WaveClip wave = ReadWaveClip(clip).value();
  const ClipPlayback playback = PlayClip(clip.data(), clip.size(), false);
  ASSERT_TRUE(AllPlaybacksEnd());
  EXPECT_TRUE(
      PlayedThenSilence(Received(), wave.samples, wave.samples.size(), SilenceOf(wave.format)));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, WaveOutToFileClipTest,
    ::testing::Values(
        // One second of the music clip's format: 176,400 bytes.
        ClipCase{"sixteen_bit_stereo", Pcm16Stereo(), 176'400},
        // Unsigned 8-bit samples, and an odd length: the last block is short.
        ClipCase{"eight_bit_mono", {"fmt ", FormatBody(1, 1, 11025, 8, 1)}, 20'001},
        // Beyond the plain wave format: WAVE_FORMAT_EXTENSIBLE.
        ClipCase{"twenty_four_bit_stereo", {"fmt ", FormatBody(1, 2, 48000, 24, 6)}, 72'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveOutToFileTest, WriteQueuesAboutHalfASecondAndDropEmptiesTheQueue) {
  WaveOutOutput output;
  std::unique_ptr<SoundStream> stream = output.Open(kCdFormat);
  ASSERT_NE(stream, nullptr);
  const Bytes second = Counting(44100 * 4);
  const std::optional<std::size_t> taken = stream->Write(second);
  ASSERT_TRUE(taken.has_value());
  EXPECT_GE(*taken, 44100u * 4 / 10);
  EXPECT_LE(*taken, 44100u * 6 / 10);
  const std::optional<std::size_t> queued = stream->Queued();
  ASSERT_TRUE(queued.has_value());
  EXPECT_GT(*queued, 0u);
  EXPECT_LE(*queued, *taken);

  stream->Drop();
  EXPECT_EQ(stream->Queued(), 0u);
  stream.reset();  // closing
  // Whatever was heard before the drop came in order, from the start.
  EXPECT_TRUE(PlayedThenSilence(Received(), std::span(second).first(*taken * 4), 0, 0));
}

TEST_F(WaveOutToFileTest, ClosingLetsWhatIsQueuedPlayOut) {
  const Bytes samples = Counting(44100 * 4 * 3 / 10, 7);  // 0.3 s: fits the queue
  {
    WaveOutOutput output;
    const std::unique_ptr<SoundStream> stream = output.Open(kCdFormat);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Write(samples), samples.size() / 4);
  }
  EXPECT_TRUE(PlayedThenSilence(Received(), samples, samples.size(), 0));
}

TEST_F(WaveOutToFileTest, LoopingClipPlaysUntilStoppedAndEnds) {
  const Bytes data = Counting(1103, 11);  // a tenth of a second
  const Bytes clip = RiffFile({{"fmt ", FormatBody(1, 1, 11025, 8, 1)}, {"data", data}});
  const unsigned char silence = SilenceOf(ReadWaveClip(clip)->format);
  ClipPlayback playback = PlayClip(clip.data(), clip.size(), true);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (Received().size() < 4 * data.size() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(Received().size(), 4 * data.size()) << "the loop did not come round";
  playback.Stop();
  ASSERT_TRUE(AllPlaybacksEnd(10s));
  const Bytes received = Received();
  Bytes looped;
  while (looped.size() < received.size()) looped.insert(looped.end(), data.begin(), data.end());
  EXPECT_TRUE(PlayedThenSilence(received, looped, 4 * data.size(), silence));
}

TEST_F(WaveOutToFileTest, FormatsWithoutAWaveLayoutOpenNothing) {
  const ClipFormat refused[] = {
      {.channels = 1, .frames_per_second = 8000, .bits_per_sample = 40, .bytes_per_frame = 5},
      {.channels = 2, .frames_per_second = 8000, .bits_per_sample = 16, .bytes_per_frame = 3},
  };
  WaveOutOutput output;
  for (const ClipFormat& format : refused) {
    EXPECT_EQ(output.Open(format), nullptr)
        << format.bits_per_sample << " bits in " << format.bytes_per_frame << " bytes a frame";
  }
}

class WaveOutWithoutDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasSetting("VORLINDY_TEST_NO_SOUND_DEVICE")) {
      GTEST_SKIP() << "VORLINDY_TEST_NO_SOUND_DEVICE is not set: there may be a device";
    }
  }
  void TearDown() override { StopClips(true); }
};

TEST_F(WaveOutWithoutDeviceTest, OpensNothingAndThePlaybackEndsQuietly) {
  EXPECT_EQ(WaveOutOutput().Open(kCdFormat), nullptr);
  const Bytes clip = RiffFile({Pcm16Stereo(), {"data", Counting(176'400)}});
  const ClipPlayback playback = PlayClip(clip.data(), clip.size(), false);
  EXPECT_TRUE(AllPlaybacksEnd(10s));
}

}  // namespace
}  // namespace vorlindy::testing
