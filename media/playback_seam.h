#pragma once
// The seam where tests take hold of playback: PlayClip with a sound output
// and a no-progress limit of their choosing, and a look at the list of
// running playbacks. The program itself needs only media/playback.h.

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>

#include "media/playback.h"
#include "media/sound_output.h"

namespace vorlindy {

// How long a playback waits for a device that takes and plays nothing, and
// how long StopClips waits for a playback whose device is stuck opening,
// playing or closing.
inline constexpr std::chrono::milliseconds kNoProgressLimit{8888};

// PlayClip with the given output and limit. The playback joins the same
// process-wide list of running playbacks that StopClips stops.
ClipPlayback PlayClipOn(std::shared_ptr<SoundOutput> output, std::span<const unsigned char> clip,
                        bool loop, std::chrono::milliseconds no_progress_limit);

// How many playbacks are running: started and not yet ended.
std::size_t RunningClipCount();

}  // namespace vorlindy
