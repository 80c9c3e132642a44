#include "media/waveout/waveout_output.h"

// clang-format off
#include "media/waveout/win32_api.h"
#include <mmreg.h>
#include <mmsystem.h>
// clang-format on

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <type_traits>
#include <vector>

#include "media/waveout/native_stop_signal.h"
#include "media/waveout/unique_handle.h"

namespace vorlindy {
namespace {

// Five blocks of 100 ms: the same half second of queue, handed back a tenth
// of a second at a time, as the ALSA output has.
constexpr std::size_t kBlockCount = 5;
constexpr std::size_t kBlocksPerSecond = 10;
// Closing lets the queue play out, but gives up on a device that hands back
// no block for this long.
constexpr DWORD kPlayOutPatienceMs = 1000;

// KSDATAFORMAT_SUBTYPE_PCM, written out instead of taken from the kernel
// streaming headers, which would need a GUID library linked in as well.
constexpr GUID kPcmSubFormat = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The wave format of a PCM clip, whose samples are unsigned at 8 bits and
// signed little-endian above, each in whole bytes. The plain format covers
// 8 and 16 bits in one or two channels; the extensible one everything else.
std::optional<WAVEFORMATEXTENSIBLE> WaveFormat(const ClipFormat& format) {
  const unsigned bytes = (format.bits_per_sample + 7u) / 8u;
  if (bytes == 0 || bytes > 4 || format.bytes_per_frame != bytes * format.channels) {
    return std::nullopt;
  }
  WAVEFORMATEXTENSIBLE wave{};
  wave.Format.nChannels = format.channels;
  wave.Format.nSamplesPerSec = format.frames_per_second;
  wave.Format.nAvgBytesPerSec = format.frames_per_second * format.bytes_per_frame;
  wave.Format.nBlockAlign = format.bytes_per_frame;
  wave.Format.wBitsPerSample = static_cast<WORD>(bytes * 8);
  if (bytes <= 2 && format.channels <= 2) {
    wave.Format.wFormatTag = WAVE_FORMAT_PCM;
    return wave;
  }
  wave.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  wave.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  wave.Samples.wValidBitsPerSample = format.bits_per_sample;
  switch (format.channels) {
    case 1:
      wave.dwChannelMask = SPEAKER_FRONT_CENTER;
      break;
    case 2:
      wave.dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
      break;
    default:
      wave.dwChannelMask = 0;  // no speaker named: the device's own order
  }
  wave.SubFormat = kPcmSubFormat;
  return wave;
}

struct WaveOutCloser {
  void operator()(HWAVEOUT device) const { waveOutClose(device); }
};
using WaveOutHandle = std::unique_ptr<std::remove_pointer_t<HWAVEOUT>, WaveOutCloser>;

// One block of the queue. From waveOutWrite until WHDR_DONE the device owns
// both the samples and the header.
struct Block {
  std::vector<unsigned char> samples;
  WAVEHDR header{};
  bool prepared = false;
};

// The device sets WHDR_DONE on a thread of its own.
bool Done(WAVEHDR& header) {
  return (std::atomic_ref<DWORD>(header.dwFlags).load(std::memory_order_acquire) & WHDR_DONE) != 0;
}

class WaveOutStream final : public SoundStream {
 public:
  // `played` is the event that the device sets each time it hands a block back.
  WaveOutStream(UniqueHandle played, WaveOutHandle device, std::size_t bytes_per_frame,
                std::size_t block_frames)
      : played_(std::move(played)), device_(std::move(device)), bytes_per_frame_(bytes_per_frame) {
    for (Block& block : blocks_) block.samples.resize(block_frames * bytes_per_frame);
  }

  ~WaveOutStream() override {
    PlayOut();
    waveOutReset(device_.get());  // what PlayOut gave up on
    for (Block& block : blocks_) Unprepare(block);
  }  // the device closes here, before its blocks are freed

  WaveOutStream(const WaveOutStream&) = delete;
  WaveOutStream& operator=(const WaveOutStream&) = delete;

  std::optional<std::size_t> Write(std::span<const unsigned char> frames) override {
    const std::size_t whole = frames.size() / bytes_per_frame_ * bytes_per_frame_;
    std::size_t taken = 0;
    for (Block& block : blocks_) {
      if (taken == whole) break;
      if (!Reclaim(block)) continue;
      const std::size_t count = std::min(whole - taken, block.samples.size());
      std::copy_n(frames.begin() + static_cast<std::ptrdiff_t>(taken), count,
                  block.samples.begin());
      block.header = WAVEHDR{};
      block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
      block.header.dwBufferLength = static_cast<DWORD>(count);
      if (waveOutPrepareHeader(device_.get(), &block.header, sizeof block.header) !=
          MMSYSERR_NOERROR) {
        return std::nullopt;
      }
      block.prepared = true;
      if (waveOutWrite(device_.get(), &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
        Unprepare(block);
        return std::nullopt;
      }
      taken += count;
    }
    return taken / bytes_per_frame_;
  }

  std::optional<std::size_t> Queued() override { return QueuedBytes() / bytes_per_frame_; }

  void Wait(const StopSignal& stop, std::chrono::milliseconds timeout) override {
    // The device's event is set for each block handed back, so this sleeps
    // through the playing of a block both while there is more to write and
    // while the last ones play out.
    const HANDLE events[] = {played_.get(), NativeOf(stop).event.get()};
    const auto timeout_ms =
        static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, 60'000));
    WaitForMultipleObjects(static_cast<DWORD>(std::size(events)), events, FALSE, timeout_ms);
  }

  void Drop() override { waveOutReset(device_.get()); }

 private:
  std::size_t QueuedBytes() {
    std::size_t bytes = 0;
    for (Block& block : blocks_) {
      if (block.prepared && !Done(block.header)) bytes += block.header.dwBufferLength;
    }
    return bytes;
  }

  // Whether `block` is free for new samples, taking it back from the device
  // if it is done with it.
  bool Reclaim(Block& block) {
    if (block.prepared && Done(block.header)) Unprepare(block);
    return !block.prepared;
  }

  void Unprepare(Block& block) {
    if (block.prepared && waveOutUnprepareHeader(device_.get(), &block.header,
                                                 sizeof block.header) == MMSYSERR_NOERROR) {
      block.prepared = false;
    }
  }

  // Sleeps while the device plays what is queued, for as long as it keeps
  // handing blocks back.
  void PlayOut() {
    for (std::size_t queued = QueuedBytes(); queued > 0;) {
      const bool woken = WaitForSingleObject(played_.get(), kPlayOutPatienceMs) == WAIT_OBJECT_0;
      const std::size_t now_queued = QueuedBytes();
      if (!woken && now_queued == queued) return;
      queued = now_queued;
    }
  }

  UniqueHandle played_;
  std::array<Block, kBlockCount> blocks_;
  WaveOutHandle device_;  // after the blocks: closed before they are freed
  std::size_t bytes_per_frame_;
};

}  // namespace

std::unique_ptr<SoundStream> WaveOutOutput::Open(const ClipFormat& format) {
  const std::optional<WAVEFORMATEXTENSIBLE> wave = WaveFormat(format);
  if (!wave) return nullptr;
  // Auto-reset: each wake-up of Wait answers one signal of the device.
  UniqueHandle played(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!played) return nullptr;
  HWAVEOUT raw_device = nullptr;
  if (waveOutOpen(&raw_device, WAVE_MAPPER, &wave->Format,
                  reinterpret_cast<DWORD_PTR>(played.get()), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    return nullptr;
  }
  WaveOutHandle device(raw_device);
  const std::size_t block_frames =
      std::max<std::size_t>(1, format.frames_per_second / kBlocksPerSecond);
  return std::make_unique<WaveOutStream>(std::move(played), std::move(device),
                                         format.bytes_per_frame, block_frames);
}

std::shared_ptr<SoundOutput> DefaultSoundOutput() { return std::make_shared<WaveOutOutput>(); }

}  // namespace vorlindy
