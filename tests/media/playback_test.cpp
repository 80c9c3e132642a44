// The player's behaviour against a fake sound device: what reaches the
// device, looping, stopping, a stalled device, and the threads.

#include "media/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "media/assets.h"
#include "media/playback_seam.h"
#include "media/quiet_memory.h"
#include "media/wave_clip.h"
#include "tests/media/clip_builder.h"
#include "tests/media/failing_allocation.h"
#include "tests/media/fake_sound_output.h"
#include "tests/media/thread_count.h"

namespace vorlindy::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Records = std::vector<FakeStreamRecord>;

constexpr auto kLongLimit = 60s;  // long enough that only a stop can end a playback

template <typename Predicate>
bool Eventually(Predicate ready, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = Clock::now() + timeout;
  while (!ready()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// An 8-bit mono clip of `frames` counting bytes.
Bytes MonoClip(std::size_t frames, unsigned start = 0) {
  return RiffFile({{"fmt ", FormatBody(1, 1, 8000, 8, 1)}, {"data", Counting(frames, start)}});
}

std::shared_ptr<FakeSoundOutput> Fake(std::size_t queue_frames, bool autoplay) {
  return std::make_shared<FakeSoundOutput>(
      FakeSoundOutput::Settings{.queue_frames = queue_frames, .autoplay = autoplay});
}

// Whether the playback on the fake's only stream goes on: given room, it
// queues more. A stopped one drops its queue at the next chance instead.
bool PlaysOn(FakeSoundOutput& fake) {
  const std::size_t before = fake.Streams().at(0).written.size();
  fake.Play(fake.Streams().at(0).queued_frames);
  return fake.WaitFor([&](const Records& r) { return r[0].written.size() > before; }, 5s) &&
         fake.Streams().at(0).drops == 0;
}

// Waits until the fake's only stream is waiting for room.
bool Waiting(FakeSoundOutput& fake) {
  return fake.WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; });
}

class PlaybackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StopClips(true);
    EXPECT_EQ(RunningClipCount(), 0u);
  }
};

TEST_F(PlaybackTest, DeviceGetsEveryFrameOnceInTheClipsOwnFormat) {
  const Bytes mono = MonoClip(5001);
  const std::span<const unsigned char> music = MusicClipData();
  for (const std::span<const unsigned char> clip : {std::span<const unsigned char>(mono), music}) {
    const WaveClip wave = ReadWaveClip(clip).value();
    const auto fake = Fake(1024, true);
    const ClipPlayback playback = PlayClipOn(fake, clip, false, kLongLimit);
    ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].closed; }));
    const FakeStreamRecord stream = fake->Streams().at(0);
    EXPECT_EQ(stream.format, wave.format);
    EXPECT_TRUE(std::ranges::equal(stream.written, wave.samples));
    EXPECT_EQ(stream.drops, 0);
  }
  EXPECT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
}

TEST_F(PlaybackTest, SamplesAreCopiedSoTheCallersBufferMayGo) {
  auto clip = std::make_unique<Bytes>(MonoClip(3000));
  const Bytes expected(clip->end() - 3000, clip->end());
  const auto fake = Fake(100, false);
  const ClipPlayback playback = PlayClipOn(fake, *clip, false, kLongLimit);
  std::fill(clip->begin(), clip->end(), 0xEE);
  clip.reset();
  ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; }));
  ASSERT_TRUE(Eventually([&] {
    fake->Play(100);
    return fake->Streams().at(0).closed;
  }));
  EXPECT_EQ(fake->Streams().at(0).written, expected);
}

TEST_F(PlaybackTest, AnEndedPlaybackLetsGoOfItsCopyOfTheClip) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "reads the C library's own count of memory in use";
#else
  // Nobody joins the thread of a clip played once until the program ends, so
  // the copy must go when the playback does. The copy is made on this thread,
  // so it comes from the main arena or a mapping of its own, both of which the
  // C library counts as in use.
  constexpr std::size_t kFrames = std::size_t{8} << 20;
  const auto in_use = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const Bytes clip = MonoClip(kFrames);
  const std::size_t before = in_use();
  const auto fake = Fake(100, false);
  ClipPlayback playback = PlayClipOn(fake, clip, false, kLongLimit);
  ASSERT_TRUE(Waiting(*fake));
  EXPECT_GE(in_use(), before + kFrames) << "no copy of the clip while it plays";
  playback.Stop();
  ASSERT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
  EXPECT_LT(in_use(), before + kFrames / 8) << "the ended playback still holds its copy";
#endif
}

TEST_F(PlaybackTest, LoopStartsAgainFromTheFirstSample) {
  const Bytes clip = MonoClip(777, 5);
  const auto fake = Fake(100, true);
  const ClipPlayback playback = PlayClipOn(fake, clip, true, kLongLimit);
  ASSERT_TRUE(
      fake->WaitFor([](const Records& r) { return !r.empty() && r[0].written.size() > 3000; }));
  EXPECT_EQ(RunningClipCount(), 1u);
  StopClips(true);
  const FakeStreamRecord stream = fake->Streams().at(0);
  const std::span<const unsigned char> samples = ReadWaveClip(clip)->samples;
  for (std::size_t i = 0; i < stream.written.size(); ++i) {
    ASSERT_EQ(stream.written[i], samples[i % samples.size()]) << "at byte " << i;
  }
  EXPECT_EQ(stream.drops, 1);
  EXPECT_TRUE(stream.closed);
}

TEST_F(PlaybackTest, StopEndsAPlaybackAtOnceAndDropsWhatIsQueued) {
  const auto fake = Fake(1000, false);
  const ClipPlayback playback = PlayClipOn(fake, MusicClipData(), false, kLongLimit);
  ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; }));
  const auto asked = Clock::now();
  StopClips(true);
  // The device never played a frame and the limit is a minute away: only the
  // stop can have ended the playback this soon.
  EXPECT_LT(Clock::now() - asked, 5s);
  const FakeStreamRecord stream = fake->Streams().at(0);
  EXPECT_EQ(stream.written.size(), 1000u * 4);
  EXPECT_EQ(stream.drops, 1);
  EXPECT_EQ(stream.queued_frames, 0u);
  EXPECT_TRUE(stream.closed);
}

TEST_F(PlaybackTest, StalledDeviceEndsThePlaybackAfterTheNoProgressLimit) {
  const auto fake = Fake(1000, false);
  const auto started = Clock::now();
  const ClipPlayback playback = PlayClipOn(fake, MusicClipData(), false, 300ms);
  ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].closed; }));
  EXPECT_GE(Clock::now() - started, 300ms);
  const FakeStreamRecord stream = fake->Streams().at(0);
  EXPECT_EQ(stream.drops, 1);
  EXPECT_EQ(stream.written.size(), 1000u * 4);
  EXPECT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
}

TEST_F(PlaybackTest, SlowButSteadyDeviceIsNotTakenForStalled) {
  // 30 steps of 100 ms: three times the limit in all, but never a second
  // without progress, also while the last queue plays out.
  const Bytes clip = MonoClip(3000);
  const auto fake = Fake(100, false);
  const ClipPlayback playback = PlayClipOn(fake, clip, false, 1000ms);
  ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; }));
  for (int step = 0; step < 30 && !fake->Streams().at(0).closed; ++step) {
    std::this_thread::sleep_for(100ms);
    fake->Play(100);
  }
  ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r[0].closed; }));
  const FakeStreamRecord stream = fake->Streams().at(0);
  EXPECT_EQ(stream.drops, 0);
  EXPECT_TRUE(std::ranges::equal(stream.written, ReadWaveClip(clip)->samples));
}

TEST_F(PlaybackTest, SeveralClipsPlayAtOnceEachOnItsOwnDevice) {
  const auto fake = Fake(64, false);
  const Bytes clips[] = {MonoClip(500, 0), MonoClip(700, 100), MonoClip(900, 200)};
  std::vector<ClipPlayback> playbacks;
  for (const Bytes& clip : clips) playbacks.push_back(PlayClipOn(fake, clip, false, kLongLimit));
  ASSERT_TRUE(fake->WaitFor([](const Records& r) {
    return r.size() == 3 && std::ranges::all_of(r, [](auto& s) { return s.waiting; });
  }));
  EXPECT_EQ(RunningClipCount(), 3u);
  ASSERT_TRUE(Eventually([&] {
    fake->Play(64);
    return std::ranges::all_of(fake->Streams(), [](auto& s) { return s.closed; });
  }));
  // Each device got one clip whole; which one is up to the threads' order.
  std::vector<Bytes> heard;
  for (const FakeStreamRecord& stream : fake->Streams()) heard.push_back(stream.written);
  std::ranges::sort(heard, {}, &Bytes::size);
  for (int i = 0; i < 3; ++i) {
    const auto samples = ReadWaveClip(clips[i])->samples;
    EXPECT_TRUE(std::ranges::equal(heard[i], samples)) << "clip " << i;
  }
}

TEST_F(PlaybackTest, StopClipsWaitsForEveryPlaybackAndJoinsItsThread) {
  const std::size_t threads_before = ThreadCount();
  const auto fake = Fake(64, false);
  std::vector<ClipPlayback> playbacks;
  for (int i = 0; i < 3; ++i)
    playbacks.push_back(PlayClipOn(fake, MonoClip(1000), false, kLongLimit));
  ASSERT_TRUE(fake->WaitFor([](const Records& r) {
    return r.size() == 3 && std::ranges::all_of(r, [](auto& s) { return s.waiting; });
  }));
  fake->HoldClosing();  // the playbacks stop but cannot finish closing yet

  auto no_wait = std::async(std::launch::async, [] { StopClips(false); });
  ASSERT_EQ(no_wait.wait_for(5s), std::future_status::ready) << "StopClips(false) waited";
  auto wait = std::async(std::launch::async, [] { StopClips(true); });
  EXPECT_EQ(wait.wait_for(200ms), std::future_status::timeout)
      << "StopClips(true) returned while playbacks were still closing";
  EXPECT_EQ(RunningClipCount(), 3u);

  fake->ReleaseClosing();
  ASSERT_EQ(wait.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(std::ranges::all_of(fake->Streams(), [](auto& s) { return s.closed; }));
  EXPECT_EQ(RunningClipCount(), 0u);
  // A joined thread is gone; the kernel may take a moment to drop its entry.
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads_before; }, 2s))
      << ThreadCount() << " threads, " << threads_before << " before";
}

// The ways the window may let go of its music.
struct LettingGo {
  const char* name;
  void (*let_go)(std::optional<ClipPlayback>& handle);
};
constexpr LettingGo kLettingGo[] = {
    {"Stop", [](std::optional<ClipPlayback>& handle) { handle->Stop(); }},
    {"destroyed", [](std::optional<ClipPlayback>& handle) { handle.reset(); }},
    {"assigned over", [](std::optional<ClipPlayback>& handle) { *handle = ClipPlayback(); }},
};

TEST_F(PlaybackTest, LettingGoOfAHandleStopsItsPlaybackAtOnceAndNoOther) {
  for (const LettingGo& way : kLettingGo) {
    SCOPED_TRACE(way.name);
    const auto mine = Fake(100, false);
    const auto other = Fake(100, false);
    std::optional<ClipPlayback> handle(PlayClipOn(mine, MonoClip(300), true, kLongLimit));
    const ClipPlayback other_handle = PlayClipOn(other, MonoClip(300), true, kLongLimit);
    ASSERT_TRUE(Waiting(*mine));
    ASSERT_TRUE(Waiting(*other));
    way.let_go(handle);
    // A looping clip on a device that is never played: only the stop ends it.
    ASSERT_TRUE(mine->WaitFor([](const Records& r) { return r[0].closed; }, 5s));
    EXPECT_EQ(mine->Streams().at(0).drops, 1);
    EXPECT_TRUE(PlaysOn(*other));
    EXPECT_TRUE(Eventually([] { return RunningClipCount() == 1; }));
    StopClips(true);
  }
}

TEST_F(PlaybackTest, EmptyAndMovedFromHandlesStopNothing) {
  const auto fake = Fake(100, false);
  ClipPlayback playing = PlayClipOn(fake, MonoClip(300), true, kLongLimit);
  ASSERT_TRUE(Waiting(*fake));
  {
    ClipPlayback none;
    none.Stop();
    ClipPlayback unplayable = PlayClipOn(fake, {}, false, kLongLimit);
    unplayable.Stop();
    ClipPlayback moved(std::move(playing));
    playing.Stop();
    ClipPlayback assigned;
    assigned = std::move(moved);
    moved.Stop();
    playing = std::move(assigned);  // back where it started
  }                                 // none, unplayable, moved and assigned are destroyed here
  EXPECT_TRUE(PlaysOn(*fake));
  EXPECT_EQ(RunningClipCount(), 1u);
  playing.Stop();
  EXPECT_TRUE(fake->WaitFor([](const Records& r) { return r[0].closed && r[0].drops == 1; }, 5s))
      << "the handle moved back does not stop its playback";
}

TEST_F(PlaybackTest, StoppingAPlaybackThatHasEndedStopsNothingElse) {
  // The ended playback's thread is joined, and the playback let go of, by the
  // next PlayClip: its handle is stopped before that or after.
  for (const bool after_the_next_started : {false, true}) {
    SCOPED_TRACE(after_the_next_started ? "joined and gone" : "ended, not yet joined");
    const auto done = Fake(64, true);
    ClipPlayback ended = PlayClipOn(done, MonoClip(100), false, kLongLimit);
    ASSERT_TRUE(done->WaitFor([](const Records& r) { return r.size() == 1 && r[0].closed; }));
    ASSERT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
    if (!after_the_next_started) ended.Stop();
    const auto next = Fake(100, false);
    const ClipPlayback playing = PlayClipOn(next, MonoClip(300), true, kLongLimit);
    ASSERT_TRUE(Waiting(*next));
    if (after_the_next_started) ended.Stop();
    ended.Stop();  // and again, for good measure: as harmless
    EXPECT_TRUE(PlaysOn(*next));
    EXPECT_EQ(RunningClipCount(), 1u);
    EXPECT_EQ(done->Streams().at(0).drops, 0);
    StopClips(true);
  }
}

TEST_F(PlaybackTest, LettingGoOfAHandleWaitsForNothingButStopClipsStillWaits) {
  for (const LettingGo& way : kLettingGo) {
    SCOPED_TRACE(way.name);
    const auto fake = Fake(64, false);
    std::optional<ClipPlayback> handle(PlayClipOn(fake, MonoClip(1000), false, kLongLimit));
    ASSERT_TRUE(Waiting(*fake));
    fake->HoldClosing();  // the playback stops but cannot finish closing yet

    auto let_go = std::async(std::launch::async, [&] { way.let_go(handle); });
    ASSERT_EQ(let_go.wait_for(5s), std::future_status::ready) << "letting go waited";
    ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r[0].drops == 1; }, 5s));
    EXPECT_EQ(RunningClipCount(), 1u);
    auto wait = std::async(std::launch::async, [] { StopClips(true); });
    EXPECT_EQ(wait.wait_for(200ms), std::future_status::timeout)
        << "StopClips(true) returned while the playback was still closing";

    fake->ReleaseClosing();
    ASSERT_EQ(wait.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(fake->Streams().at(0).closed);
    EXPECT_EQ(RunningClipCount(), 0u);
  }
}

TEST_F(PlaybackTest, UnplayableClipOpensNoDevice) {
  const auto fake = Fake(64, true);
  const Bytes not_pcm = RiffFile({{"fmt ", FormatBody(3, 1, 8000, 32, 4)}, {"data", Counting(8)}});
  const ClipPlayback not_pcm_playback = PlayClipOn(fake, not_pcm, false, kLongLimit);
  const ClipPlayback empty_playback = PlayClipOn(fake, {}, false, kLongLimit);
  EXPECT_EQ(RunningClipCount(), 0u);
  StopClips(true);
  EXPECT_EQ(fake->OpenCount(), 0u);
}

TEST_F(PlaybackTest, DeviceThatCannotBeOpenedEndsThePlaybackQuietly) {
  const auto refusing =
      std::make_shared<FakeSoundOutput>(FakeSoundOutput::Settings{.refuse_open = true});
  const ClipPlayback playback = PlayClipOn(refusing, MonoClip(100), false, kLongLimit);
  EXPECT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
  EXPECT_EQ(refusing->OpenCount(), 0u);
}

TEST_F(PlaybackTest, StopClipsWaitsNoLongerThanTheLimitForADeviceThatHangs) {
  for (const bool in_opening : {true, false}) {
    SCOPED_TRACE(in_opening ? "hangs opening" : "hangs closing");
    const auto fake = Fake(100, false);
    if (in_opening) fake->HoldOpening();
    const auto started = Clock::now();
    const ClipPlayback playback = PlayClipOn(fake, MonoClip(3000), false, 300ms);
    if (in_opening) {
      ASSERT_TRUE(Eventually([&] { return fake->OpeningNow() == 1; }));
    } else {
      ASSERT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; }));
      fake->HoldClosing();
    }
    auto stop = std::async(std::launch::async, [] { StopClips(true); });
    ASSERT_EQ(stop.wait_for(10s), std::future_status::ready) << "the end waits on a hung device";
    EXPECT_GE(Clock::now() - started, 300ms);
    EXPECT_EQ(RunningClipCount(), 0u);
    // The thread left behind ends once the device answers.
    fake->ReleaseOpening();
    fake->ReleaseClosing();
    EXPECT_TRUE(fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].closed; }));
  }
}

// A process that ends through exit() with a clip playing: an exit-time handler
// registered before the first clip was played still finds the playbacks there
// to stop.
void StopAtExit() {
  const std::size_t running = RunningClipCount();
  StopClips(true);
  std::_Exit(running == 1 && RunningClipCount() == 0 ? 0 : 3);
}

TEST_F(PlaybackTest, TheListOutlivesAnEndRegisteredBeforeItWasMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(&StopAtExit);
        const auto fake = Fake(100, false);
        // std::exit destroys no local, so the handle leaves the playback running.
        const ClipPlayback playback = PlayClipOn(fake, MonoClip(3000), false, kLongLimit);
        fake->WaitFor([](const Records& r) { return r.size() == 1 && r[0].waiting; });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The program's out-of-memory handler, as far as playback sees it: quiet
// where a scope says so, the end of the program (counted here) elsewhere.
std::atomic<int> quiet_failures{0};
std::atomic<int> fatal_failures{0};
void QuietOrFatal() {
  if (MemoryLackIsQuiet()) {
    ++quiet_failures;
  } else {
    ++fatal_failures;
  }
  throw std::bad_alloc();
}

TEST_F(PlaybackTest, APlaybackLackingMemoryIsNotHeardAndLeavesTheListWorking) {
  constexpr std::size_t kOddSize = 54321;
  const std::new_handler previous = std::set_new_handler(&QuietOrFatal);
  // Memory runs out for the copy of the samples, on the caller's thread, or
  // for what the device needs to open, on the playback's own thread.
  for (const bool on_playback_thread : {false, true}) {
    SCOPED_TRACE(on_playback_thread ? "on the playback's thread" : "copying the samples");
    const auto fake = std::make_shared<FakeSoundOutput>(
        FakeSoundOutput::Settings{.open_allocation = on_playback_thread ? kOddSize : 0});
    const Bytes clip = MonoClip(on_playback_thread ? 1000 : kOddSize);
    quiet_failures = 0;
    fatal_failures = 0;
    FailAllocationsOfSize(kOddSize);
    const ClipPlayback playback = PlayClipOn(fake, clip, false, kLongLimit);
    EXPECT_TRUE(Eventually([] { return RunningClipCount() == 0; }));
    StopClips(true);
    FailAllocationsOfSize(0);
    EXPECT_GE(quiet_failures.load(), 1) << "memory did not run out where it should";
    EXPECT_EQ(fatal_failures.load(), 0);
    EXPECT_TRUE(fake->Streams().empty()) << "something was heard";

    const auto next = Fake(64, true);
    const Bytes another = MonoClip(700, 9);
    const ClipPlayback next_playback = PlayClipOn(next, another, false, kLongLimit);
    ASSERT_TRUE(next->WaitFor([](const Records& r) { return r.size() == 1 && r[0].closed; }));
    EXPECT_TRUE(std::ranges::equal(next->Streams()[0].written, ReadWaveClip(another)->samples));
  }
  std::set_new_handler(previous);
}

}  // namespace
}  // namespace vorlindy::testing
