// Synthesis of the twelve instruments. See instruments.h for the tuning.
//
// Each voice is computed in floating point, then scaled so that its loudest
// sample sits just under full scale and rounded to 8 bits. One-shots fade to
// silence over their last milliseconds and end in zeros, so a note that plays
// to the end leaves no click; looped voices hold their level and brightness
// constant over the loop and span a whole number of cycles of every
// oscillator in it, so the loop closes on itself.
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace vlma1::music {

namespace {

using Wave = std::vector<double>;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPitchedRate = ReplayRate(428);  // C-2, where the pitched instruments are designed

// A xorshift generator: the noise of the drums, the same on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

class LowPass {
 public:
  LowPass(double cutoff, double rate) : a_(1.0 - std::exp(-kTwoPi * cutoff / rate)) {}
  double Step(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0.0;
};

class HighPass {
 public:
  HighPass(double cutoff, double rate) : low_(cutoff, rate) {}
  double Step(double x) { return x - low_.Step(x); }

 private:
  LowPass low_;
};

// One period of a sine in `size` steps; the oscillators below count their
// phase in whole steps of a loop, so a lookup is exact and the loop closes.
class SineTable {
 public:
  explicit SineTable(std::int64_t size) : values_(static_cast<std::size_t>(size)) {
    for (std::int64_t i = 0; i < size; ++i) values_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(size));
  }
  double At(std::int64_t step) const {
    std::int64_t size = static_cast<std::int64_t>(values_.size());
    return values_[static_cast<std::size_t>(((step % size) + size) % size)];
  }

 private:
  std::vector<double> values_;
};

double Smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

// Eight square waves at unrelated frequencies: the metallic ring under a
// cymbal or hi-hat.
double Metal(double t) {
  constexpr double kRing[] = {317.0, 456.0, 582.0, 741.0, 893.0, 1204.0, 1517.0, 2211.0};
  double sum = 0.0;
  for (double f : kRing) sum += std::fmod(f * t, 1.0) < 0.5 ? 1.0 : -1.0;
  return sum / 8.0;
}

std::vector<std::int8_t> ToEightBit(const Wave& wave) {
  double peak = 1e-9;
  for (double x : wave) peak = std::max(peak, std::abs(x));
  double scale = 124.0 / peak;
  std::vector<std::int8_t> data;
  data.reserve(wave.size() + 1);
  for (double x : wave) data.push_back(static_cast<std::int8_t>(std::lround(std::clamp(x * scale, -127.0, 127.0))));
  if (data.size() % 2 != 0) data.push_back(0);
  return data;
}

Sample OneShot(const char* name, std::uint8_t volume, Wave wave, double rate) {
  std::size_t fade = std::min(wave.size(), static_cast<std::size_t>(0.012 * rate));
  for (std::size_t i = 0; i < fade; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  // ProTracker keeps repeating the first word once a one-shot has played,
  // so that word is silence; the end is silence too.
  wave.insert(wave.begin(), 2, 0.0);
  wave.push_back(0.0);
  wave.push_back(0.0);
  return Sample{name, ToEightBit(wave), volume, 0, 0, 2};
}

Sample Looped(const char* name, std::uint8_t volume, const Wave& wave, std::size_t repeatStart) {
  Sample sample{name, ToEightBit(wave), volume, 0, repeatStart, 0};
  sample.repeatLength = wave.size() - repeatStart;
  return sample;
}

// A sweep of a sine from a thump down to a low tone, lightly driven into
// saturation, with a short tick of noise on the front.
Wave KickWave(double rate, double seconds) {
  Noise noise(0x6b1c4a21u);
  Wave wave(static_cast<std::size_t>(seconds * rate));
  double phase = 0.0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    phase += (47.0 + 115.0 * std::exp(-t / 0.032) + 380.0 * std::exp(-t / 0.003)) / rate;
    double body = std::tanh(1.8 * std::sin(kTwoPi * phase)) * std::exp(-t / 0.3) * std::min(1.0, t / 0.0004);
    wave[i] = body + 0.35 * noise.Next() * std::exp(-t / 0.0015);
  }
  return wave;
}

// Cymbal or hat: noise and the metallic ring, high-passed twice.
Wave CymbalWave(double rate, double seconds, double decay, double cutoff, std::uint32_t seed) {
  Noise noise(seed);
  HighPass first(cutoff, rate), second(cutoff, rate);
  Wave wave(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double source = 0.65 * noise.Next() + 0.45 * Metal(t);
    wave[i] = second.Step(first.Step(source)) * std::exp(-t / decay) * std::min(1.0, t / 0.0003);
  }
  return wave;
}

Sample Kick() {
  double rate = ReplayRate(kDrumPeriod);
  return OneShot("kick.thump", 64, KickWave(rate, 0.42), rate);
}

// A tuned body that drops a little in pitch, under band-limited noise that
// lasts longer than the body.
Sample Snare() {
  double rate = ReplayRate(kDrumPeriod);
  Noise noise(0x2f3d9e57u);
  LowPass air(7000.0, rate);
  HighPass cut(900.0, rate);
  Wave wave(static_cast<std::size_t>(0.3 * rate));
  double phase = 0.0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    phase += (175.0 + 80.0 * std::exp(-t / 0.012)) / rate;
    double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.05);
    double rattle = cut.Step(air.Step(noise.Next())) * std::exp(-t / 0.085);
    wave[i] = std::tanh(1.4 * (0.7 * body + 1.1 * rattle)) * std::min(1.0, t / 0.0003);
  }
  return OneShot("snare.crack", 64, wave, rate);
}

Sample ClosedHat() {
  double rate = ReplayRate(kHatPeriod);
  return OneShot("hihat.closed", 44, CymbalWave(rate, 0.09, 0.016, 5500.0, 0x51ed270bu), rate);
}

Sample OpenHat() {
  double rate = ReplayRate(kHatPeriod);
  return OneShot("hihat.open", 38, CymbalWave(rate, 0.42, 0.11, 5000.0, 0x0c9a44f3u), rate);
}

Sample Crash() {
  double rate = ReplayRate(kDrumPeriod);
  Wave wave = KickWave(rate, 1.5);
  Wave cymbal = CymbalWave(rate, 1.5, 0.5, 3500.0, 0x7a1b6c5du);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = 0.8 * wave[i] + 2.2 * cymbal[i];
  return OneShot("kick+crash", 60, wave, rate);
}

// A kick's shape, higher and rounder: played at three notes for the fills.
Sample Tom() {
  double rate = ReplayRate(kDrumPeriod);
  Noise noise(0x3e8f01d5u);
  Wave wave(static_cast<std::size_t>(0.5 * rate));
  double phase = 0.0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    phase += (120.0 + 60.0 * std::exp(-t / 0.06)) / rate;
    double body = std::tanh(1.5 * std::sin(kTwoPi * phase)) * std::exp(-t / 0.17);
    wave[i] = (body + 0.3 * noise.Next() * std::exp(-t / 0.004)) * std::min(1.0, t / 0.0004);
  }
  return OneShot("tom.fill", 56, wave, rate);
}

// A saw with a share of square, through a low-pass that closes fast after the
// attack: the pluck of an analogue bass. Level and brightness stop changing
// at the loop, which is the last single cycle.
Sample Bass() {
  constexpr std::int64_t kCycle = 128;
  constexpr std::int64_t kAttackCycles = 48;
  SineTable sine(kCycle);
  Wave wave(static_cast<std::size_t>((kAttackCycles + 1) * kCycle));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(std::min<std::int64_t>(static_cast<std::int64_t>(i), kAttackCycles * kCycle)) / kPitchedRate;
    double cutoff = 2.2 + 16.0 * std::exp(-t / 0.07);  // in harmonics
    double sum = 0.0;
    for (std::int64_t h = 1; h < kCycle / 2; ++h) {
      double r = static_cast<double>(h) / cutoff;
      double weight = (h % 2 == 1 ? 1.0 : 0.55) / static_cast<double>(h) / std::sqrt(1.0 + r * r * r * r);
      if (h == 1) weight *= 1.2;
      sum += weight * sine.At(h * static_cast<std::int64_t>(i));
    }
    wave[i] = sum * (1.0 - std::exp(-t / 0.002)) * (0.72 + 0.28 * std::exp(-t / 0.18));
  }
  return Looped("bass.saw", 44, wave, static_cast<std::size_t>(kAttackCycles * kCycle));
}

// Two band-limited pulse waves a seventh of a semitone apart, the second
// softer so their beat is a shimmer rather than a tremolo, their width swept
// slowly: one sweep and whole cycles of both fit in the loop.
Sample Lead() {
  constexpr std::int64_t kLoop = 4096;
  constexpr std::int64_t kAttack = 128;
  struct Oscillator {
    std::int64_t cycles;  // in the loop
    double level;
  };
  constexpr Oscillator kOscillators[] = {{128, 1.0}, {129, 0.5}};
  SineTable sine(kLoop);
  Wave wave(static_cast<std::size_t>(kAttack + kLoop));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    std::int64_t n = static_cast<std::int64_t>(i);
    double width = 0.375 + 0.125 * sine.At(n + kLoop / 4);  // a cosine over the loop, a quarter to a half
    std::int64_t shift = std::lround(width * static_cast<double>(kLoop));
    double sum = 0.0;
    for (const Oscillator& oscillator : kOscillators) {
      std::int64_t cycles = oscillator.cycles;
      for (std::int64_t h = 1; h * cycles < kLoop / 2; ++h) {
        double weight = oscillator.level / static_cast<double>(h) / std::sqrt(1.0 + std::pow(static_cast<double>(h) / 12.0, 2.0));
        sum += weight * (sine.At(h * cycles * n) - sine.At(h * (cycles * n - shift)));
      }
    }
    wave[i] = sum * Smoothstep(static_cast<double>(n) / kAttack);
  }
  return Looped("lead.pulse", 50, wave, static_cast<std::size_t>(kAttack));
}

// The tracker chip sound: a bare 32-step pulse that narrows from square to a
// quarter while it settles, then holds its last cycle. No DC: the high and
// low levels balance over each cycle.
Sample Chip() {
  constexpr int kCycle = 32;
  constexpr int kCycles = 20;
  Wave wave;
  for (int k = 0; k < kCycles; ++k) {
    int high = static_cast<int>(std::lround(16.0 - 8.0 * k / (kCycles - 1)));
    double width = static_cast<double>(high) / kCycle;
    double level = 0.55 + 0.45 * std::exp(-k / 5.0);
    for (int s = 0; s < kCycle; ++s) wave.push_back(s < high ? level * (1.0 - width) : -level * width);
  }
  return Looped("chip.arp", 30, wave, static_cast<std::size_t>((kCycles - 1) * kCycle));
}

// Two-operator FM, the modulator an octave up with an index that falls away,
// and a short inharmonic strike on top.
Sample Bell() {
  Wave wave(static_cast<std::size_t>(1.2 * kPitchedRate));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    double t = static_cast<double>(i) / kPitchedRate;
    double phase = static_cast<double>(i) / 32.0;
    double index = 0.4 + 2.4 * std::exp(-t / 0.18);
    double tone = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * 2.0 * phase)) * std::exp(-t / 0.6);
    double strike = 0.2 * std::sin(kTwoPi * 4.1 * phase) * std::exp(-t / 0.05);
    wave[i] = (tone + strike) * std::min(1.0, t / 0.002);
  }
  return OneShot("bell.fm", 44, wave, kPitchedRate);
}

// A chord of soft saws, each voice three times: in tune, and `spread` cycles
// of the loop below and above, so the copies beat slowly against it. The
// voices beat at different rates and the outer copies start a quarter cycle
// off the middle one, so the chord shimmers without swelling as a whole. The
// voices are in just intonation over a root of 240 cycles in the loop.
struct PadVoice {
  std::int64_t cycles;  // in the loop
  std::int64_t spread;
  double weight;
};

constexpr std::int64_t kPadLoop = 64 * 240;
constexpr std::int64_t kPadAttack = 2048;

Wave PadWave(const PadVoice (&voices)[4]) {
  SineTable sine(kPadLoop);
  Wave wave(static_cast<std::size_t>(kPadAttack + kPadLoop));
  for (std::size_t v = 0; v < std::size(voices); ++v) {
    for (std::int64_t side = -1; side <= 1; ++side) {
      std::int64_t cycles = voices[v].cycles + side * voices[v].spread;
      std::int64_t offset = static_cast<std::int64_t>(v) * 1931 + (side == 0 ? 0 : kPadLoop / 4);
      double level = voices[v].weight * (side == 0 ? 1.0 : 0.7);
      for (std::int64_t h = 1; 100 * h * cycles < 45 * kPadLoop; ++h) {
        double frequency = static_cast<double>(h * cycles) / kPadLoop;  // cycles a sample
        double weight = level / static_cast<double>(h) / (1.0 + (frequency / 0.25) * (frequency / 0.25));
        for (std::size_t i = 0; i < wave.size(); ++i) wave[i] += weight * sine.At(h * (cycles * static_cast<std::int64_t>(i) + offset));
      }
    }
  }
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] *= Smoothstep(static_cast<double>(i) / kPadAttack);
  return wave;
}

Sample PadMinor() {
  constexpr PadVoice kVoices[] = {{240, 1, 1.0}, {360, 2, 0.8}, {480, 3, 0.7}, {576, 1, 0.75}};
  return Looped("pad.minor", 58, PadWave(kVoices), kPadAttack);
}

Sample PadMajor() {
  constexpr PadVoice kVoices[] = {{240, 1, 1.0}, {360, 2, 0.8}, {480, 3, 0.7}, {600, 1, 0.75}};
  return Looped("pad.major", 58, PadWave(kVoices), kPadAttack);
}

constexpr Sample (*kSynths[])() = {Kick, Snare, ClosedHat, OpenHat, Crash, Tom, Bass, Lead, Chip, Bell, PadMinor, PadMajor};
static_assert(std::size(kSynths) == kInstrumentCount);

}  // namespace

Sample Synthesise(Instrument instrument) {
  return kSynths[static_cast<std::size_t>(instrument) - 1]();
}

}  // namespace vlma1::music
