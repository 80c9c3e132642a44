/*
 * Implements the fake output, whose streams refer back to their owner by an index into records_,
 * so a stream's bytes and state stay readable after the stream is destroyed. All state sits in the
 * owner behind one mutex, and every change notifies one condition variable that wakes held opens
 * and closes, waiting streams and WaitFor alike. Play drains every record and marks it woken,
 * which ends a stream's Wait early. The owner must outlive each stream it opened, since the stream
 * keeps a reference to it.
 */
#include "tests/media/fake_sound_output.h"

#include <algorithm>

namespace vorlindy::testing {

class FakeSoundOutput::Stream final : public SoundStream {
 public:
  Stream(FakeSoundOutput& owner, std::size_t index, std::size_t bytes_per_frame)
      : owner_(owner), index_(index), bytes_per_frame_(bytes_per_frame) {}

  // Blocks while closing is held, then marks the record closed without removing it.
  ~Stream() override {
    std::unique_lock lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return !owner_.hold_closing_; });
    Record().closed = true;
    owner_.changed_.notify_all();
  }

  std::optional<std::size_t> Write(std::span<const unsigned char> frames) override {
    const std::lock_guard lock(owner_.mutex_);
    FakeStreamRecord& record = Record();
    // Cannot wrap: taken is capped at room, so queued_frames never exceeds queue_frames.
    const std::size_t room = owner_.settings_.queue_frames - record.queued_frames;
    // A trailing partial frame is not taken. With 60 of 100 frames queued and 250 bytes at 2 bytes
    // a frame, taken is 40 and 80 bytes are recorded.
    const std::size_t taken = std::min(room, frames.size() / bytes_per_frame_);
    record.written.insert(record.written.end(), frames.begin(),
                          frames.begin() + static_cast<std::ptrdiff_t>(taken * bytes_per_frame_));
    record.queued_frames = owner_.settings_.autoplay ? 0 : record.queued_frames + taken;
    owner_.changed_.notify_all();
    return taken;
  }

  std::optional<std::size_t> Queued() override {
    const std::lock_guard lock(owner_.mutex_);
    return Record().queued_frames;
  }

  void Wait(const StopSignal& stop, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(owner_.mutex_);
    Record().waiting = true;
    owner_.changed_.notify_all();
    // What the stop signal wakes is the platform's business, not a condition
    // variable: the fake looks at it every millisecond instead.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Record().woken && !stop.Raised() && std::chrono::steady_clock::now() < deadline) {
      owner_.changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    // Clearing woken here lets a Play that came before this Wait end it at once, while only a
    // later Play wakes the next one.
    Record().woken = false;
    Record().waiting = false;
    owner_.changed_.notify_all();
  }

  void Drop() override {
    const std::lock_guard lock(owner_.mutex_);
    Record().queued_frames = 0;
    ++Record().drops;
    owner_.changed_.notify_all();
  }

 private:
  // The index stays valid because records are only appended. Each call fetches afresh, since
  // push_back in Open may move the vector.
  FakeStreamRecord& Record() { return owner_.records_[index_]; }

  FakeSoundOutput& owner_;
  std::size_t index_;
  std::size_t bytes_per_frame_;
};

std::unique_ptr<SoundStream> FakeSoundOutput::Open(const ClipFormat& format) {
  {
    std::unique_lock lock(mutex_);
    // Counts callers inside Open, so OpeningNow can see one held there.
    ++opening_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !hold_opening_; });
    --opening_;
  }
  if (settings_.open_allocation > 0) {
    // Allocated and freed on the opening thread, so a failure happens there before any record
    // exists.
    const std::vector<unsigned char> needed(settings_.open_allocation);
  }
  if (settings_.refuse_open) return nullptr;
  std::size_t index = 0;
  {
    const std::lock_guard lock(mutex_);
    FakeStreamRecord record;
    record.format = format;
    records_.push_back(std::move(record));
    index = records_.size() - 1;
  }
  return std::make_unique<Stream>(*this, index, format.bytes_per_frame);
}

void FakeSoundOutput::Play(std::size_t frames) {
  const std::lock_guard lock(mutex_);
  for (FakeStreamRecord& record : records_) {
    // The min keeps the unsigned count from wrapping, so playing 100 frames on 40 queued leaves 0.
    record.queued_frames -= std::min(frames, record.queued_frames);
    record.woken = true;
  }
  changed_.notify_all();
}

void FakeSoundOutput::HoldClosing() {
  const std::lock_guard lock(mutex_);
  hold_closing_ = true;
}

void FakeSoundOutput::ReleaseClosing() {
  const std::lock_guard lock(mutex_);
  hold_closing_ = false;
  changed_.notify_all();
}

void FakeSoundOutput::HoldOpening() {
  const std::lock_guard lock(mutex_);
  hold_opening_ = true;
}

void FakeSoundOutput::ReleaseOpening() {
  const std::lock_guard lock(mutex_);
  hold_opening_ = false;
  changed_.notify_all();
}

std::size_t FakeSoundOutput::OpeningNow() const {
  const std::lock_guard lock(mutex_);
  return opening_;
}

std::vector<FakeStreamRecord> FakeSoundOutput::Streams() const {
  const std::lock_guard lock(mutex_);
  return records_;
}

std::size_t FakeSoundOutput::OpenCount() const {
  const std::lock_guard lock(mutex_);
  return records_.size();
}

bool FakeSoundOutput::WaitFor(
    const std::function<bool(const std::vector<FakeStreamRecord>&)>& ready,
    std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate runs under the lock after each notify; the call gives false if it still fails at
  // the timeout.
  return changed_.wait_for(lock, timeout, [&] { return ready(records_); });
}

}  // namespace vorlindy::testing
