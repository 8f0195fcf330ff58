// "paper lanterns", the background music of Velmora #1: the score, written
// in the notation of notation.h, and the module made from it with the
// synthesised instruments.
//
// A minor, 16 rows to the bar at speed 6 and 120 BPM, four channels: drums,
// bass, chords (pads or chip arpeggios) and the tune (lead or bell). The song
// runs intro, A, B, A, bridge, B, A and a slowing ending, then starts over
// from its first position, where the intro fades back in.
#pragma once

#include "protracker.h"

namespace vlma1::music {

Module VelmoraSong();

}  // namespace vlma1::music
