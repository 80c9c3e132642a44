#pragma once
// The default wave-out device (the wave mapper) as the program's sound output
// on Windows: DefaultSoundOutput() there.

#include "media/sound_output.h"

namespace vorlindy {

class WaveOutOutput final : public SoundOutput {
 public:
  // Opens the wave mapper for this playback alone, with about half a second
  // of queue in a few blocks; nothing when there is no device, it refuses the
  // format, or the clip has a sample size above 32 bits or a block align that
  // does not match channels times the sample size.
  std::unique_ptr<SoundStream> Open(const ClipFormat& format) override;
};

}  // namespace vorlindy
