// The score of "paper lanterns" and its assembly into a module. See score.h.
//
// Bars are written once as phrases and placed into patterns; each phrase
// names its instrument so it can stand anywhere. Chord names in the phrase
// names give the harmony of the bar and, after the underscore, the chord the
// bar leads into (bass walks and drum fills aim at the next bar).
#include "score.h"

#include <array>
#include <string>
#include <string_view>

#include "instruments.h"
#include "notation.h"

namespace vlma1::music {

namespace {

using namespace std::string_view_literals;

constexpr KitPiece kKit[] = {
    {"k", kKick, "C-3"},      {"s", kSnare, "C-3"},   {"h", kClosedHat, "A-3"}, {"o", kOpenHat, "A-3"},
    {"x", kCrash, "C-3"},     {"t1", kTom, "C-3"},    {"t2", kTom, "G-2"},      {"t3", kTom, "D-2"},
};

constexpr InstrumentName kInstrumentNames[] = {
    {"bass", kBass}, {"lead", kLead}, {"chip", kChip}, {"bell", kBell}, {"minor", kPadMinor}, {"major", kPadMajor},
};

// ---- Drums: one channel, so the hats step aside for kick and snare. ----
constexpr std::string_view kRest = ".*16";
constexpr std::string_view kSpeedSix = ".:F06 .*15";  // the intro sets speed and tempo again after every loop
constexpr std::string_view kHatRise = ".*8 h:C10 . h:C18 . h:C20 . h:C28 h:C30";
constexpr std::string_view kIntroBeatCrash = "x . h . . . h . k . h . . . h .";
constexpr std::string_view kIntroBeat = "k . h . . . h . k . h . . . h .";
constexpr std::string_view kIntroBeatSnare = "k . h . s . h . k . h . s . h .";
constexpr std::string_view kGroove = "k . h k s . h . k . h . s . o .";
constexpr std::string_view kGrooveCrash = "x . . . s . h . k . h . s . o .";  // room for the cymbal to ring
constexpr std::string_view kGroovePickup = "k . h k s . h . k . h . s . s:C20 s:C30";
constexpr std::string_view kSnareFill = "k . h k s . h . s:C28 . s:C30 s:C38 s . s s";
constexpr std::string_view kTomFill = "k . h k s . h . t1 . t1 t2 . t2 t3 t3";
constexpr std::string_view kHalfTimeCrash = "x . . . . . h . s . . . h . h .";
constexpr std::string_view kHalfTime = "k . h . . . h . s . h . . . h k";
constexpr std::string_view kHalfTimeFill = "k . h . . . h . s . h . s:C20 s:C28 s:C30 s:C38";
constexpr std::string_view kSnareRoll =
    "s:C10 s:C14 s:C18 s:C1C s:C20 s:C24 s:C28 s:C2C s:C30 s:C34 s:C38 s:C3C s:C40 s:C40 s:C40 s:C40";
// The last bar slows down and is cut after twelve rows, so the intro's first
// chord follows the final one without a gap.
constexpr std::string_view kEnding = "x . . . .:F6C . . . .:F60 . . .:D00 .*4";

// ---- Bass: octave jumps on the 3-3-2 of the kick, walking into the next chord. ----
constexpr std::string_view kTempo = ".:F78 .*15";
constexpr std::string_view kBassIntroAm_F = "@bass A-1*14 G-1*2";
constexpr std::string_view kBassIntroF_Dm = "@bass F-1*12 F-2*2 C-2*2";
constexpr std::string_view kBassIntroDm_E = "@bass D-2*12 C-2*2 B-1*2";
constexpr std::string_view kBassIntroE_Am = "@bass E-1*8 E-2*4 G#1*2 B-1*2";
constexpr std::string_view kBassAm_F = "@bass A-1 . . A-1 . . A-2 . A-1 . A-1 . A-2 . G-1 .";
constexpr std::string_view kBassF_C = "@bass F-1 . . F-1 . . F-2 . F-1 . F-1 . A-1 . G-1 .";
constexpr std::string_view kBassC_G = "@bass C-2 . . C-2 . . C-3 . C-2 . C-2 . B-1 . A-1 .";
constexpr std::string_view kBassG_Am = "@bass G-1 . . G-1 . . G-2 . G-1 . G-1 . G-2 . B-1 .";
constexpr std::string_view kBassF_Dm = "@bass F-1 . . F-1 . . F-2 . F-1 . F-1 . F-2 . E-2 .";
constexpr std::string_view kBassDm_E = "@bass D-2 . . D-2 . . D-3 . D-2 . D-2 . F-2 . D#2 .";
constexpr std::string_view kBassE_Am = "@bass E-1 . . E-1 . . E-2 . E-1 . G#1 . B-1 . E-2 .";
constexpr std::string_view kBassF_E = "@bass F-1 . . F-1 . . F-2 . F-1 . F-1 . F-2 . F-1 .";
constexpr std::string_view kBassE_end = "@bass E-1 . . E-1 . . E-2 . E-1 . G#1 . B-1 . G#1 .";
constexpr std::string_view kBassEnd = "@bass A-1*4 .:A01*12";
// The B part drives in straight eighths.
constexpr std::string_view kBassF_G = "@bass F-1 . F-1 . F-2 . F-1 . F-1 . F-1 . F-2 . A-1 .";
constexpr std::string_view kBassG_Em = "@bass G-1 . G-1 . G-2 . G-1 . G-1 . G-1 . G-2 . F#1 .";
constexpr std::string_view kBassEm_Am = "@bass E-1 . E-1 . E-2 . E-1 . E-1 . E-1 . E-2 . G-1 .";
constexpr std::string_view kBassAm_Dm = "@bass A-1 . A-1 . A-2 . A-1 . A-1 . A-1 . B-1 . C-2 .";
constexpr std::string_view kBassDm_G = "@bass D-2 . D-2 . D-3 . D-2 . D-2 . D-2 . C-2 . A-1 .";
constexpr std::string_view kBassG_C = "@bass G-1 . G-1 . G-2 . G-1 . G-1 . G-1 . A-1 . B-1 .";
constexpr std::string_view kBassC_E = "@bass C-2 . C-2 . C-3 . C-2 . C-2 . C-2 . C-3 . D-2 .";
constexpr std::string_view kBassEFill = "@bass E-2 . E-2 . E-1 . E-1 . E-2 . D-2 . B-1 . G#1 .";
// The bridge holds its roots for half-time, then the groove comes back.
constexpr std::string_view kBassBridgeDm = "@bass D-2*10 D-3*2 D-2*2 C-2*2";
constexpr std::string_view kBassBridgeAm = "@bass A-1*10 A-2*2 A-1*2 C-2*2";
constexpr std::string_view kBassBridgeBb = "@bass A#1*10 A#2*2 A-1*2 G-1*2";
constexpr std::string_view kBassBridgeF = "@bass F-1*10 F-2*2 A-1*2 C-2*2";
constexpr std::string_view kBassDm_Am = "@bass D-2 . . D-2 . . D-3 . D-2 . D-2 . D-3 . C-2 .";
constexpr std::string_view kBassAm_Bb = "@bass A-1 . . A-1 . . A-2 . A-1 . A-1 . A-2 . C-2 .";
constexpr std::string_view kBassBb_E = "@bass A#1 . . A#1 . . A#2 . A#1 . A#1 . A#2 . A-1 .";
constexpr std::string_view kBassEPump = "@bass E-1 . E-1 . E-1 . E-1 . E-2 . E-2 . E-2 . E-2 .";

// ---- Chords: sustained pads, or the chip sound arpeggiated in close voicing. ----
constexpr std::string_view kPadFadeInAm = "@minor A-1:C08 .:A10*8 .*7";
constexpr std::string_view kPadAm = "@minor A-1*16";
constexpr std::string_view kPadDm = "@minor D-2*16";
constexpr std::string_view kPadEm = "@minor E-1*16";
constexpr std::string_view kPadF = "@major F-1*16";
constexpr std::string_view kPadC = "@major C-2*16";
constexpr std::string_view kPadG = "@major G-1*16";
constexpr std::string_view kPadE = "@major E-1*16";
constexpr std::string_view kPadBb = "@major A#1*16";
constexpr std::string_view kPadFadeOutAm = "@minor A-1*2 .:A01*14";
// 3-3-2-3-3-2 against the straight drums.
constexpr std::string_view kChipAm = "@chip A-1:037*3 A-1:037*3 A-1:037*2 A-1:037*3 A-1:037*3 A-1:037*2";
constexpr std::string_view kChipF = "@chip A-1:038*3 A-1:038*3 A-1:038*2 A-1:038*3 A-1:038*3 A-1:038*2";
constexpr std::string_view kChipC = "@chip G-1:059*3 G-1:059*3 G-1:059*2 G-1:059*3 G-1:059*3 G-1:059*2";
constexpr std::string_view kChipG = "@chip G-1:047*3 G-1:047*3 G-1:047*2 G-1:047*3 G-1:047*3 G-1:047*2";
constexpr std::string_view kChipDm = "@chip A-1:035*3 A-1:035*3 A-1:035*2 A-1:035*3 A-1:035*3 A-1:035*2";
constexpr std::string_view kChipE = "@chip G#1:038*3 G#1:038*3 G#1:038*2 G#1:038*3 G#1:038*3 G#1:038*2";
// Straight eighths for the build of the bridge.
constexpr std::string_view kChipEighthsDm = "@chip A-1:035*2 A-1:035*2 A-1:035*2 A-1:035*2 A-1:035*2 A-1:035*2 A-1:035*2 A-1:035*2";
constexpr std::string_view kChipEighthsAm = "@chip A-1:037*2 A-1:037*2 A-1:037*2 A-1:037*2 A-1:037*2 A-1:037*2 A-1:037*2 A-1:037*2";
constexpr std::string_view kChipEighthsBb = "@chip A#1:047*2 A#1:047*2 A#1:047*2 A#1:047*2 A#1:047*2 A#1:047*2 A#1:047*2 A#1:047*2";
constexpr std::string_view kChipEighthsE = "@chip G#1:038*2 G#1:038*2 G#1:038*2 G#1:038*2 G#1:038*2 G#1:038*2 G#1:038*2 G#1:038*2";

// ---- The tune. ----
// The intro's bell breaks the chords up in threes.
constexpr std::string_view kBellAm = "@bell A-2 . . E-3 . . C-3 . . A-3 . . E-3 . C-3 .";
constexpr std::string_view kBellF = "@bell F-2 . . C-3 . . A-2 . . F-3 . . C-3 . A-2 .";
constexpr std::string_view kBellC = "@bell G-2 . . E-3 . . C-3 . . G-3 . . E-3 . C-3 .";
constexpr std::string_view kBellG = "@bell G-2 . . D-3 . . B-2 . . G-3 . . D-3 . B-2 .";
constexpr std::string_view kBellDm = "@bell A-2 . . F-3 . . D-3 . . A-3 . . F-3 . D-3 .";
constexpr std::string_view kBellE = "@bell G#2 . . E-3 . . B-2 . . G#3 . . E-3 . D-3 .";
// A: the hook climbs the chord and falls back, twice, then turns to the dominant.
constexpr std::string_view kLeadA1 = "@lead A-2 . C-3 . E-3 . . A-3 . . G-3 . E-3 . . .";
constexpr std::string_view kLeadA2 = "@lead F-3 . . . E-3 . . C-3 . . . . A-2 . C-3 .";
constexpr std::string_view kLeadA3 = "@lead G-2 . C-3 . E-3 . . G-3 . . E-3 . D-3 . C-3 .";
constexpr std::string_view kLeadA4 = "@lead D-3*6 B-2*4 D-3*2 G-3 .:443*3";
constexpr std::string_view kLeadA6 = "@lead F-3 . . . A-3 . . G-3 . . F-3 . E-3 . . .";
constexpr std::string_view kLeadA7 = "@lead D-3 . . . F-3 . . E-3 . . D-3 . C-3 . B-2 .";
constexpr std::string_view kLeadA8 = "@lead G#2*6 .:443*2 B-2*4 E-3*2 D-3*2";
// B: long sung notes with a delayed vibrato.
constexpr std::string_view kLeadB1 = "@lead C-3*4 .:443*4 A-3*4 G-3*2 F-3*2";
constexpr std::string_view kLeadB2 = "@lead G-3*4 .:443*4 D-3*4 B-2*2 D-3*2";
constexpr std::string_view kLeadB3 = "@lead E-3*4 .:443*4 G-3*2 A-3*2 B-3*4";
constexpr std::string_view kLeadB4 = "@lead A-3:308*2 .*2 .:444*8 G-3*2 E-3*2";  // slides down from the B
constexpr std::string_view kLeadB5 = "@lead F-3*4 .:443*4 A-3*4 F-3*2 D-3*2";
constexpr std::string_view kLeadB6 = "@lead D-3*4 .:443*4 G-3*4 F-3*2 D-3*2";
constexpr std::string_view kLeadB7 = "@lead E-3*2 G-3*2 C-3*2 E-3*2 G-3*4 .:443*4";
constexpr std::string_view kLeadB8 = "@lead D-3*4 .:443*4 B-2*4 G#2*2 B-2*2";
// Bridge: the bell alone over the half-time, then the lead climbs back in.
constexpr std::string_view kBellBridgeDm = "@bell D-3*3 E-3*3 F-3*2 A-3*6 G-3*2";
constexpr std::string_view kBellBridgeAm = "@bell E-3*6 D-3*2 C-3*4 A-2*2 C-3*2";
constexpr std::string_view kBellBridgeBb = "@bell D-3*3 F-3*3 A#3*2 A-3*6 F-3*2";
constexpr std::string_view kBellBridgeF = "@bell A-3*6 G-3*2 F-3*6 E-3*2";
constexpr std::string_view kLeadRiseDm = "@lead D-3*4 .:443*8 E-3*2 F-3*2";
constexpr std::string_view kLeadRiseAm = "@lead E-3*4 .:443*8 C-3*2 E-3*2";
constexpr std::string_view kLeadRiseBb = "@lead F-3*4 .:443*8 D-3*2 F-3*2";
constexpr std::string_view kLeadRiseE = "@lead E-3*4 G#3*4 B-3*4 .:444*4";
constexpr std::string_view kLeadEndE = "@lead B-2*4 .:443*4 G#2*4 B-2*4";
constexpr std::string_view kLeadEnd = "@lead A-2*2 .:443*2 .:601*12";

struct PatternScore {
  std::string_view name;
  std::array<ChannelBars, kChannels> channels;  // drums, bass, chords, tune
};

constexpr PatternScore kPatterns[] = {
    {"intro 1", {{{kSpeedSix, kRest, kRest, kHatRise},
                  {kTempo, kRest, kRest, kRest},
                  {kPadFadeInAm, kPadF, kPadC, kPadG},
                  {kBellAm, kBellF, kBellC, kBellG}}}},
    {"intro 2", {{{kIntroBeatCrash, kIntroBeat, kIntroBeatSnare, kSnareFill},
                  {kBassIntroAm_F, kBassIntroF_Dm, kBassIntroDm_E, kBassIntroE_Am},
                  {kPadAm, kPadF, kPadDm, kPadE},
                  {kBellAm, kBellF, kBellDm, kBellE}}}},
    {"A 1", {{{kGrooveCrash, kGroove, kGroove, kGroovePickup},
              {kBassAm_F, kBassF_C, kBassC_G, kBassG_Am},
              {kChipAm, kChipF, kChipC, kChipG},
              {kLeadA1, kLeadA2, kLeadA3, kLeadA4}}}},
    {"A 2", {{{kGroove, kGroove, kGroove, kSnareFill},
              {kBassAm_F, kBassF_Dm, kBassDm_E, kBassE_Am},
              {kChipAm, kChipF, kChipDm, kChipE},
              {kLeadA1, kLeadA6, kLeadA7, kLeadA8}}}},
    {"B 1", {{{kGrooveCrash, kGroove, kGroove, kGroovePickup},
              {kBassF_G, kBassG_Em, kBassEm_Am, kBassAm_Dm},
              {kPadF, kPadG, kPadEm, kPadAm},
              {kLeadB1, kLeadB2, kLeadB3, kLeadB4}}}},
    {"B 2", {{{kGroove, kGroove, kGroove, kTomFill},
              {kBassDm_G, kBassG_C, kBassC_E, kBassEFill},
              {kPadDm, kPadG, kPadC, kPadE},
              {kLeadB5, kLeadB6, kLeadB7, kLeadB8}}}},
    {"bridge 1", {{{kHalfTimeCrash, kHalfTime, kHalfTime, kHalfTimeFill},
                   {kBassBridgeDm, kBassBridgeAm, kBassBridgeBb, kBassBridgeF},
                   {kPadDm, kPadAm, kPadBb, kPadF},
                   {kBellBridgeDm, kBellBridgeAm, kBellBridgeBb, kBellBridgeF}}}},
    {"bridge 2", {{{kGroove, kGroove, kGroove, kSnareRoll},
                   {kBassDm_Am, kBassAm_Bb, kBassBb_E, kBassEPump},
                   {kChipEighthsDm, kChipEighthsAm, kChipEighthsBb, kChipEighthsE},
                   {kLeadRiseDm, kLeadRiseAm, kLeadRiseBb, kLeadRiseE}}}},
    {"ending", {{{kGrooveCrash, kGroove, kSnareFill, kEnding},
                 {kBassAm_F, kBassF_E, kBassE_end, kBassEnd},
                 {kPadAm, kPadF, kPadE, kPadFadeOutAm},
                 {kLeadA1, kLeadA2, kLeadEndE, kLeadEnd}}}},
};

// intro, A, B, A, bridge, B, A, ending.
constexpr std::uint8_t kOrders[] = {0, 1, 2, 3, 4, 5, 2, 3, 6, 7, 4, 5, 2, 8};

constexpr std::string_view kSongName = "velmora #1";

// The empty slots after the instruments carry the credits, as the sample
// list was where a tracker musician signed a module.
constexpr std::string_view kSlotText[] = {
    "velmora magazine #1",  "",
    "'paper lanterns'",     "music by inkmoth/vlm",
    "4 channels, all the",  "samples homemade",
    "",                     "greetings fly out to",
    "every ansi painter,",  "the late-night poets,",
    "sysops at 2400 baud,", "vga pixel-pushers",
    "and you, the reader!", "",
    "turn it up and",       "read on...",
    "",                     "done in winter '93",
    "--- end of text ---",
};
static_assert(kInstrumentCount + std::size(kSlotText) == kSampleSlots);

Pattern BuildPattern(const PatternScore& score, const Notation& notation) {
  Pattern pattern{};
  for (int channel = 0; channel < kChannels; ++channel) {
    std::string where = "pattern '" + std::string(score.name) + "', channel " + std::to_string(channel + 1);
    ChannelCells cells = ReadChannel(score.channels[channel], notation, where);
    for (int row = 0; row < kRowsPerPattern; ++row) pattern[row * kChannels + channel] = cells[row];
  }
  return pattern;
}

}  // namespace

Module VelmoraSong() {
  Module module;
  module.songName = kSongName;
  for (int slot = 0; slot < kInstrumentCount; ++slot) module.samples[slot] = Synthesise(static_cast<Instrument>(slot + 1));
  for (std::size_t i = 0; i < std::size(kSlotText); ++i) module.samples[kInstrumentCount + i].name = kSlotText[i];

  Notation notation{kKit, kInstrumentNames};
  for (const PatternScore& score : kPatterns) module.patterns.push_back(BuildPattern(score, notation));
  module.orders.assign(std::begin(kOrders), std::end(kOrders));
  return module;
}

}  // namespace vlma1::music
