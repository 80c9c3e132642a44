// The process-wide list of running playbacks. One mutex guards it: PlayClip
// adds to it, a playback moves itself to the list of finished ones when it
// ends, and StopClips raises every running playback's stop signal under it.
// A playback's handle holds no more than a weak reference to its stop signal,
// so it needs no lock and never keeps an ended playback alive.
// Finished threads are joined outside the lock, by StopClips with waiting, by
// the next PlayClip, or at the latest when the process exits. Nothing under
// the lock allocates outside a quiet-memory scope, so running out of memory
// never ends the program while the lock is held.

#include "media/playback.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "media/clip_feed.h"
#include "media/playback_seam.h"
#include "media/quiet_memory.h"
#include "media/sound_output.h"
#include "media/stop_signal.h"

namespace vorlindy {
namespace {

using Clock = std::chrono::steady_clock;

// When a playback last heard from its device: set by the playback's thread,
// read by StopClips while it waits.
class Heartbeat {
 public:
  Heartbeat() { Beat(); }
  void Beat() { at_.store(Clock::now().time_since_epoch().count(), std::memory_order_release); }
  Clock::time_point Last() const {
    return Clock::time_point(Clock::duration(at_.load(std::memory_order_acquire)));
  }

 private:
  std::atomic<Clock::rep> at_{0};
};

// The device as the feed sees it, noting every sign of progress: frames taken,
// frames played, a drop that returned.
class WatchedStream final : public SoundStream {
 public:
  WatchedStream(SoundStream& inner, Heartbeat& heartbeat) : inner_(inner), heartbeat_(heartbeat) {}

  std::optional<std::size_t> Write(std::span<const unsigned char> frames) override {
    const std::optional<std::size_t> taken = inner_.Write(frames);
    if (taken && *taken > 0) heartbeat_.Beat();
    return taken;
  }
  std::optional<std::size_t> Queued() override {
    const std::optional<std::size_t> queued = inner_.Queued();
    if (queued && last_queued_ && *queued < *last_queued_) heartbeat_.Beat();
    last_queued_ = queued;
    return queued;
  }
  void Wait(const StopSignal& stop, std::chrono::milliseconds timeout) override {
    inner_.Wait(stop, timeout);
  }
  void Drop() override {
    inner_.Drop();
    heartbeat_.Beat();
  }

 private:
  SoundStream& inner_;
  Heartbeat& heartbeat_;
  std::optional<std::size_t> last_queued_;
};

// Frees a sample buffer, capacity and all, when it goes out of scope.
class SamplesRelease {
 public:
  explicit SamplesRelease(std::vector<unsigned char>& samples) : samples_(samples) {}
  ~SamplesRelease() { std::vector<unsigned char>().swap(samples_); }
  SamplesRelease(const SamplesRelease&) = delete;
  SamplesRelease& operator=(const SamplesRelease&) = delete;

 private:
  std::vector<unsigned char>& samples_;
};

class Playback {
 public:
  Playback(std::shared_ptr<SoundOutput> output, const WaveClip& clip, bool loop,
           std::chrono::milliseconds no_progress_limit)
      : no_progress_limit(no_progress_limit),
        output_(std::move(output)),
        format_(clip.format),
        samples_(clip.samples.begin(), clip.samples.end()),
        loop_(loop) {}

  // On the playback's own thread: open the device, feed it, close it. Each
  // step that returns counts as progress, so a device that hangs in opening or
  // closing is seen as making none.
  void Run() {
    // The playback object outlives its thread until someone joins it, which
    // for a clip played once is the program's end: the copy of the samples,
    // as large as the clip, goes as soon as the device is done with it.
    const SamplesRelease release(samples_);
    if (stop.Raised()) return;
    heartbeat.Beat();
    std::unique_ptr<SoundStream> stream = output_->Open(format_);
    heartbeat.Beat();
    if (!stream) return;
    {
      WatchedStream watched(*stream, heartbeat);
      FeedClip(watched, samples_, format_.bytes_per_frame, loop_, stop, no_progress_limit);
    }
    stream.reset();  // closing
    heartbeat.Beat();
  }

  // Past this moment without progress the device counts as hung.
  Clock::time_point HungAt() const { return heartbeat.Last() + no_progress_limit; }

  StopSignal stop;
  Heartbeat heartbeat;
  const std::chrono::milliseconds no_progress_limit;
  std::thread thread;        // detached once the playback has been given up on
  std::uint64_t serial = 0;  // order of starting; guarded by the list's mutex
  bool ended = false;        // guarded by the list's mutex

 private:
  std::shared_ptr<SoundOutput> output_;
  ClipFormat format_;
  std::vector<unsigned char> samples_;
  bool loop_;
};

using PlaybackRef = std::shared_ptr<Playback>;

}  // namespace

// Outside the unnamed namespace only so that ClipPlayback can name it a friend.
class PlaybackList {
 public:
  ClipPlayback Start(std::shared_ptr<SoundOutput> output, const WaveClip& clip, bool loop,
                     std::chrono::milliseconds no_progress_limit) {
    JoinFinished();
    auto playback = std::make_shared<Playback>(std::move(output), clip, loop, no_progress_limit);
    const std::lock_guard lock(mutex_);
    playback->serial = next_serial_++;
    running_.push_back(playback);
    try {
      // Under the lock, so the thread cannot end before its std::thread is stored.
      playback->thread = std::thread([this, playback] {
        {
          const QuietMemoryScope quiet;  // lacking memory, a playback ends unheard
          try {
            playback->Run();
          } catch (const std::exception&) {
            // std::bad_alloc or std::system_error: the clip is not heard.
          }
        }
        Ended(*playback);
      });
    } catch (...) {
      running_.pop_back();
      throw;
    }
    // Shares the playback's ownership: the signal lives exactly as long as it.
    return ClipPlayback(std::shared_ptr<StopSignal>(playback, &playback->stop));
  }

  // Waits for every playback started before the call to end, but for none
  // longer than its device goes without progress: one that hangs, be it in
  // opening, playing or closing, is left to itself, and its thread with it.
  void StopAll(bool wait) {
    std::unique_lock lock(mutex_);
    for (const PlaybackRef& playback : running_) playback->stop.Raise();
    if (!wait) return;
    const std::uint64_t started_before = next_serial_;
    for (;;) {
      std::optional<Clock::time_point> next_check;
      for (auto it = running_.begin(); it != running_.end();) {
        const auto next = std::next(it);
        Playback& playback = **it;
        if (playback.serial < started_before) {
          const Clock::time_point hung_at = playback.HungAt();
          if (Clock::now() >= hung_at) {
            playback.thread.detach();
            abandoned_.splice(abandoned_.end(), running_, it);
          } else if (!next_check || hung_at < *next_check) {
            next_check = hung_at;
          }
        }
        it = next;
      }
      if (!next_check && joining_ == 0) break;  // another caller may still be joining some
      if (next_check) {
        ended_.wait_until(lock, *next_check);
      } else {
        ended_.wait(lock);
      }
    }
    lock.unlock();
    JoinFinished();
  }

  std::size_t RunningCount() {
    const std::lock_guard lock(mutex_);
    return running_.size();
  }

 private:
  // The playback's last act on its own thread: it leaves the running (or
  // abandoned) list for the finished one. splice() moves the node, so this
  // neither allocates nor fails.
  void Ended(Playback& playback) {
    const std::lock_guard lock(mutex_);
    playback.ended = true;
    for (std::list<PlaybackRef>* from : {&running_, &abandoned_}) {
      for (auto it = from->begin(); it != from->end(); ++it) {
        if (it->get() == &playback) {
          finished_.splice(finished_.end(), *from, it);
          ended_.notify_all();
          return;
        }
      }
    }
  }

  void JoinFinished() {
    std::list<PlaybackRef> joinable;
    {
      const std::lock_guard lock(mutex_);
      joinable.swap(finished_);
      joining_ += joinable.size();
    }
    for (const PlaybackRef& playback : joinable) {
      if (playback->thread.joinable()) playback->thread.join();
    }
    const std::lock_guard lock(mutex_);
    joining_ -= joinable.size();
    ended_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::list<PlaybackRef> running_;
  std::list<PlaybackRef> abandoned_;  // given up on while hung; their threads are detached
  std::list<PlaybackRef> finished_;
  std::size_t joining_ = 0;
  std::uint64_t next_serial_ = 0;
};

namespace {

PlaybackList& Playbacks() {
  // Never destroyed: when the process ends through exit() with playbacks
  // still running (GTK exits so when the display connection is lost), their
  // threads, and any exit-time handler, must still find the list whole.
  alignas(PlaybackList) static unsigned char storage[sizeof(PlaybackList)];
  static PlaybackList* const list = new (storage) PlaybackList;
  return *list;
}

}  // namespace

ClipPlayback& ClipPlayback::operator=(ClipPlayback&& other) noexcept {
  if (this != &other) {
    Stop();
    stop_ = std::move(other.stop_);
  }
  return *this;
}

void ClipPlayback::Stop() noexcept {
  // Whichever thread lets go of the playback last destroys it; by then its
  // thread has been joined or detached, so that may well be this one.
  if (const std::shared_ptr<StopSignal> stop = stop_.lock()) stop->Raise();
  stop_.reset();
}

ClipPlayback PlayClipOn(std::shared_ptr<SoundOutput> output, std::span<const unsigned char> clip,
                        bool loop, std::chrono::milliseconds no_progress_limit) {
  const QuietMemoryScope quiet;  // a clip that cannot be copied or started is not heard
  const std::optional<WaveClip> wave = ReadWaveClip(clip);
  if (!wave) return {};
  try {
    return Playbacks().Start(std::move(output), *wave, loop, no_progress_limit);
  } catch (const std::bad_alloc&) {
    // Not enough memory for the copy or the thread: the clip is not heard.
  } catch (const std::system_error&) {
    // No thread or descriptor to be had: the same.
  }
  return {};
}

std::size_t RunningClipCount() { return Playbacks().RunningCount(); }

ClipPlayback PlayClip(const unsigned char* bytes, std::size_t length, bool loop) {
  if (bytes == nullptr) return {};
  const QuietMemoryScope quiet;
  try {
    static const std::shared_ptr<SoundOutput> output = DefaultSoundOutput();
    return PlayClipOn(output, {bytes, length}, loop, kNoProgressLimit);
  } catch (const std::bad_alloc&) {
  }
  return {};
}

void StopClips(bool wait) { Playbacks().StopAll(wait); }

}  // namespace vorlindy
