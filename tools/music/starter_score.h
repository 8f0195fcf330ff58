// "first light", the starter kit's placeholder music: two patterns in C
// major that loop, with the same synthesised instruments as the sample
// issue's song, so a new issue plays something of its own from the start.
#pragma once

#include "protracker.h"

namespace vlma1::music {

Module StarterSong();

}  // namespace vlma1::music
