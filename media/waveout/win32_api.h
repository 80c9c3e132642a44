#pragma once
// <windows.h> for media/waveout/, the same way in every file: without the
// min and max macros, which would break std::min and std::max, and without
// the parts nobody here uses (winmm's <mmsystem.h> is included by name).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
