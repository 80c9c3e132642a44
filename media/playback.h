#pragma once
// Background music: each clip plays on a thread of its own through the
// system's default sound output. Nothing here reports anything: a clip that
// cannot be played, a missing or refusing sound device, or a lack of memory
// simply means nothing is heard.

#include <cstddef>
#include <memory>

namespace vorlindy {

class PlaybackList;
class StopSignal;

// The one who started a playback and may stop it. Stopping, or dropping the
// handle, tells that playback alone to stop at once and does not wait for
// it: its thread stays in the process-wide list until it has ended, where
// StopClips(true) still finds and waits for it. A default handle, or one
// for a clip that was not started, stands for nothing and stops nothing.
// For one thread at a time; the playback may end meanwhile on its own.
class [[nodiscard]] ClipPlayback {
 public:
  ClipPlayback() = default;
  ClipPlayback(ClipPlayback&& other) noexcept = default;
  ClipPlayback& operator=(ClipPlayback&& other) noexcept;
  ClipPlayback(const ClipPlayback&) = delete;
  ClipPlayback& operator=(const ClipPlayback&) = delete;
  ~ClipPlayback() { Stop(); }

  // Tells the playback to stop, discarding what is still queued, and lets go
  // of it. Harmless after it has ended and any number of times.
  void Stop() noexcept;

 private:
  friend class PlaybackList;
  explicit ClipPlayback(std::weak_ptr<StopSignal> stop) noexcept : stop_(std::move(stop)) {}

  // The playback's stop signal; it lives as long as the playback does, so an
  // ended playback is simply found gone.
  std::weak_ptr<StopSignal> stop_;
};

// Starts playing a RIFF/WAVE PCM clip in the background and returns at once.
// The samples are copied, so `bytes` need not outlive the call. With `loop`
// the clip starts again from its first sample each time it ends. A clip that
// is not a playable PCM wave file is ignored and an empty handle returned.
ClipPlayback PlayClip(const unsigned char* bytes, std::size_t length, bool loop);

// Tells every playing clip to stop at once, discarding what is still queued.
// With `wait` it returns only after each of them has ended and its thread has
// been joined, but waits for none whose sound device has made no progress for
// the no-progress limit (8,888 ms), opening and closing the device included:
// such a playback is left behind, silent, so the end always comes. Without
// `wait` it returns at once.
void StopClips(bool wait);

}  // namespace vorlindy
