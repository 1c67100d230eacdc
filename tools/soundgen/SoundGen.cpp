// soundgen: synthesises the game's sounds and writes them as 16-bit 48 kHz WAV files.
//
//   soundgen <output dir>   every sound, as <output dir>/<Name>.wav
//   soundgen --list         the names, one a line
//
// Everything comes from oscillators, noise, filters and envelopes; the noise is a fixed-seed
// generator per sound, so the files are the same bytes on every build. Effects are mono; the
// crowd bed and the menu music are stereo and loop seamlessly: whatever rings past the end of
// the loop is folded back onto its start.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int RATE = 48000;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

// --- building blocks -------------------------------------------------------------------------

// xorshift64*: the same numbers everywhere, unlike the standard library's distributions.
class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double White() {  // -1..1
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return static_cast<double>((s_ * 2685821657736338717ull) >> 11) / 4503599627370496.0 - 1.0;
  }
  double Uniform(double a, double b) { return a + (b - a) * (White() * 0.5 + 0.5); }

 private:
  uint64_t s_;
};

// Chamberlin state-variable filter: low, band and high outputs of one 12 dB stage.
struct Svf {
  double low = 0, band = 0, high = 0;
  void Run(double in, double cutoff, double q) {
    double f = 2.0 * std::sin(PI * std::clamp(cutoff, 10.0, RATE / 6.0) / RATE);
    high = in - low - band / q;
    band += f * high;
    low += f * band;
  }
};

struct OnePole {
  double y = 0;
  double Low(double in, double cutoff) {
    double a = 1.0 - std::exp(-TAU * cutoff / RATE);
    y += a * (in - y);
    return y;
  }
};

// Phase accumulator: frequency may change every sample (sweeps, vibrato).
struct Osc {
  double phase = 0;
  double Step(double freq) {
    phase += freq / RATE;
    phase -= std::floor(phase);
    return phase;
  }
};

double Sine(double p) { return std::sin(TAU * p); }
double Tri(double p) { return 4.0 * std::fabs(p - std::floor(p + 0.5)) - 1.0; }
// Band-limited saw and square by summing harmonics up to a ceiling: no aliasing whine.
double Saw(double p, double freq, double ceiling = 12000.0) {
  double s = 0;
  int n = std::max(1, static_cast<int>(ceiling / std::max(freq, 1.0)));
  n = std::min(n, 60);
  for (int k = 1; k <= n; ++k) s += std::sin(TAU * p * k) / k;
  return s * (2.0 / PI);
}
double Square(double p, double freq, double ceiling = 10000.0) {
  double s = 0;
  int n = std::max(1, static_cast<int>(ceiling / std::max(freq, 1.0)));
  n = std::min(n, 60);
  for (int k = 1; k <= n; k += 2) s += std::sin(TAU * p * k) / k;
  return s * (4.0 / PI);
}

// Attack then exponential decay; t in seconds.
double Perc(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
// Attack, hold, release (linear in and out with a smooth curve).
double Ahr(double t, double attack, double hold, double release) {
  if (t < 0) return 0;
  if (t < attack) return std::sin(0.5 * PI * t / attack);
  t -= attack;
  if (t < hold) return 1;
  t -= hold;
  if (t < release) return 0.5 + 0.5 * std::cos(PI * t / release);
  return 0;
}
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
double Lerp(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }

struct Sound {
  std::string name;
  int channels = 1;
  std::vector<double> samples;  // interleaved
};

using Mono = std::vector<double>;

Mono Render(double seconds, const std::function<double(double t, int i)>& f) {
  Mono out(static_cast<size_t>(seconds * RATE));
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<double>(i) / RATE, static_cast<int>(i));
  return out;
}

void Normalize(std::vector<double>& s, double peak) {
  double m = 0;
  for (double v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double& v : s) v *= peak / m;
}

// Short fades at both ends: no click at the start or where the tail is cut.
void Fade(Mono& s, double inSeconds = 0.002, double outSeconds = 0.02) {
  size_t in = static_cast<size_t>(inSeconds * RATE), out = static_cast<size_t>(outSeconds * RATE);
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

Mono Mix(std::initializer_list<std::pair<const Mono*, double>> parts) {
  size_t n = 0;
  for (auto& [m, g] : parts) n = std::max(n, m->size());
  Mono out(n, 0.0);
  for (auto& [m, g] : parts)
    for (size_t i = 0; i < m->size(); ++i) out[i] += (*m)[i] * g;
  return out;
}

Sound MonoSound(std::string name, Mono s, double peak) {
  Fade(s);
  Normalize(s, peak);
  return {std::move(name), 1, std::move(s)};
}

// --- pieces shared by several sounds --------------------------------------------------------

// Band-passed noise whose centre follows `cutoff(t)`: air moving past.
Mono Whoosh(double seconds, uint64_t seed, const std::function<double(double)>& cutoff,
            const std::function<double(double)>& env, double q = 1.6) {
  Noise n(seed);
  Svf f1, f2;
  return Render(seconds, [&](double t, int) {
    double c = cutoff(t);
    f1.Run(n.White(), c, q);
    f2.Run(f1.band, c * 1.5, q);
    return (f1.band + 0.5 * f2.band) * env(t);
  });
}

// A low body hit: a sine dropping in pitch plus a burst of dull noise.
Mono Thud(double seconds, uint64_t seed, double f0, double f1, double drop, double decay, double noiseCut,
          double noiseGain) {
  Noise n(seed);
  Osc o;
  OnePole lp, lp2;
  return Render(seconds, [&](double t, int) {
    double f = f1 + (f0 - f1) * std::exp(-t / drop);
    double body = Sine(o.Step(f)) * Perc(t, 0.002, decay);
    double slap = lp2.Low(lp.Low(n.White(), noiseCut), noiseCut) * Perc(t, 0.001, decay * 0.35);
    return body + noiseGain * slap * 3.0;
  });
}

// A crowd: many voices of formant-filtered noise, each swelling and fading on its own, over a
// murmur of low band-passed noise. `level(t)` shapes the whole (a roar rises, a groan sinks);
// `vowel(t)` moves the formants (0 "ah" .. 1 "oo").
Mono Crowd(double seconds, uint64_t seed, int voices, const std::function<double(double)>& level,
           const std::function<double(double)>& vowel, double pitch = 1.0) {
  Noise n(seed);
  struct Voice {
    Svf f1, f2;
    double rate, phase, depth, formant;
  };
  std::vector<Voice> vs(static_cast<size_t>(voices));
  for (Voice& v : vs) {
    v.rate = n.Uniform(0.3, 1.6);
    v.phase = n.Uniform(0, 1);
    v.depth = n.Uniform(0.4, 1.0);
    v.formant = n.Uniform(0.85, 1.2) * pitch;
  }
  Svf murmur;
  return Render(seconds, [&](double t, int) {
    double sum = 0;
    double w = vowel(t);
    for (Voice& v : vs) {
      double amp = 1.0 - v.depth * (0.5 + 0.5 * std::sin(TAU * (v.rate * t + v.phase)));
      double src = n.White();
      v.f1.Run(src, Lerp(750, 400, w) * v.formant, 5.0);
      v.f2.Run(src, Lerp(1200, 850, w) * v.formant, 6.0);
      sum += (v.f1.band + 0.6 * v.f2.band) * amp;
    }
    murmur.Run(n.White(), 300, 0.8);
    return (sum / std::sqrt(static_cast<double>(voices)) + 0.6 * murmur.band) * level(t);
  });
}

// --- the effects ----------------------------------------------------------------------------

Sound Throw() {
  // A pass leaving the hand: the pitch of the air rises as the ball speeds away, then falls.
  Mono w = Whoosh(
      0.45, 11,
      [](double t) { return t < 0.12 ? Lerp(500, 2600, t / 0.12) : Lerp(2600, 700, (t - 0.12) / 0.33); },
      [](double t) { return Ahr(t, 0.09, 0.03, 0.3); }, 1.4);
  return MonoSound("Throw", std::move(w), 0.8);
}

Sound Catch() {
  // Leather into hands: a chesty thump with a short slap on top.
  Mono body = Thud(0.3, 12, 150, 70, 0.03, 0.07, 1800, 0.5);
  Noise n(13);
  Svf hp;
  Mono slap = Render(0.05, [&](double t, int) {
    hp.Run(n.White(), 2500, 0.9);
    return hp.band * Perc(t, 0.0005, 0.012);
  });
  return MonoSound("Catch", Mix({{&body, 1.0}, {&slap, 0.5}}), 0.85);
}

Sound Kick() {
  // Boot on ball: a hard click, a punchy low drop, and a little air after it.
  Mono body = Thud(0.45, 21, 200, 55, 0.025, 0.11, 1200, 0.8);
  Noise n(22);
  Svf hp;
  Mono click = Render(0.03, [&](double t, int) {
    hp.Run(n.White(), 4000, 0.7);
    return hp.high * Perc(t, 0.0003, 0.004);
  });
  Mono air = Whoosh(
      0.4, 23, [](double t) { return Lerp(1800, 600, t / 0.4); },
      [](double t) { return Ahr(t - 0.03, 0.05, 0.05, 0.25); });
  return MonoSound("Kick", Mix({{&body, 1.0}, {&click, 0.6}, {&air, 0.35}}), 0.9);
}

Sound Post() {
  // Ball on a steel upright: inharmonic partials of a struck tube, the high ones dying first,
  // with a slight beating between detuned pairs.
  struct Partial {
    double ratio, gain, decay;
  };
  const Partial partials[] = {{1.0, 1.0, 0.9},    {1.007, 0.6, 0.8}, {2.76, 0.7, 0.45}, {2.77, 0.3, 0.5},
                              {5.40, 0.45, 0.25}, {8.93, 0.3, 0.14}, {13.3, 0.2, 0.08}};
  const double base = 410.0;
  Noise n(31);
  Svf strike;
  std::vector<Osc> osc(std::size(partials));
  Mono s = Render(1.6, [&](double t, int) {
    double v = 0;
    for (size_t k = 0; k < std::size(partials); ++k)
      v +=
          Sine(osc[k].Step(base * partials[k].ratio)) * partials[k].gain * Perc(t, 0.0008, partials[k].decay);
    strike.Run(n.White(), 3000, 0.8);
    return v + 0.8 * strike.band * Perc(t, 0.0005, 0.01);
  });
  return MonoSound("Post", std::move(s), 0.85);
}

Sound HitLight() {
  // A glancing body contact: padding and a grunt-free low knock.
  Mono s = Thud(0.25, 41, 120, 75, 0.02, 0.05, 900, 0.9);
  return MonoSound("HitLight", std::move(s), 0.7);
}

Sound HitHeavy() {
  // A full tackle: a deep drop, gear cracking, saturated a little for weight.
  Mono body = Thud(0.55, 51, 110, 38, 0.05, 0.16, 700, 1.2);
  Noise n(52);
  Svf bp;
  Mono crack = Render(0.12, [&](double t, int) {
    bp.Run(n.White(), 1500, 1.2);
    return bp.band * Perc(t, 0.0005, 0.025);
  });
  Mono s = Mix({{&body, 1.0}, {&crack, 0.7}});
  for (double& v : s) v = std::tanh(v * 2.2);
  return MonoSound("HitHeavy", std::move(s), 0.9);
}

Sound Interception() {
  // The ball is lost: a falling two-note brass stab (a tritone down), filter closing.
  Osc a, b, c;
  OnePole lp;
  Mono s = Render(0.9, [&](double t, int) {
    bool second = t >= 0.22;
    double note = second ? 58.0 : 64.0;  // E4 down to A#3
    double tt = second ? t - 0.22 : t;
    double f = MidiHz(note) * (1.0 + 0.004 * std::sin(TAU * 5.5 * t));
    double env = second ? Ahr(tt, 0.02, 0.3, 0.35) : Ahr(tt, 0.015, 0.12, 0.06);
    double raw = Saw(a.Step(f), f) + 0.7 * Saw(b.Step(f * 1.006), f) + 0.5 * Saw(c.Step(f * 0.497), f);
    double cut = Lerp(3200, 700, tt / (second ? 0.6 : 0.2));
    return lp.Low(raw, cut) * env;
  });
  return MonoSound("Interception", std::move(s), 0.75);
}

Sound NearMiss() {
  // A defender's arm whipping past: a short, fast zip whose pitch drops as it passes.
  Mono w = Whoosh(
      0.28, 61, [](double t) { return Lerp(4200, 900, t / 0.28); },
      [](double t) { return Ahr(t, 0.03, 0.02, 0.2); }, 2.2);
  return MonoSound("NearMiss", std::move(w), 0.6);
}

// A bell: two-operator FM with a non-integer ratio, the index falling with the amplitude.
double Bell(Osc& car, Osc& mod, double f, double t, double decay, double ratio = 3.5, double index = 2.5) {
  double env = Perc(t, 0.002, decay);
  double m = Sine(mod.Step(f * ratio)) * index * env;
  return std::sin(TAU * car.Step(f) + m) * env;
}

Sound Praise() {
  // The praise word: a quick rising arpeggio of bells, C6 E6 G6.
  const double notes[] = {84, 88, 91};
  std::vector<Osc> car(3), mod(3);
  Mono s = Render(1.0, [&](double t, int) {
    double v = 0;
    for (int k = 0; k < 3; ++k) v += Bell(car[k], mod[k], MidiHz(notes[k]), t - 0.06 * k, 0.35, 3.5, 1.6);
    return v;
  });
  return MonoSound("Praise", std::move(s), 0.6);
}

Sound BarFull() {
  // The energy bar is full: a rising filtered sweep into a bright major chord with shimmer.
  const double chord[] = {60, 64, 67, 72, 76};
  std::vector<Osc> o(5), o2(5);
  OnePole lp;
  Osc sweep;
  Mono s = Render(1.1, [&](double t, int) {
    double v = 0;
    for (size_t k = 0; k < 5; ++k) {
      double f = MidiHz(chord[k]);
      v += Saw(o[k].Step(f), f, 8000) + Saw(o2[k].Step(f * 1.005), f, 8000);
    }
    double cut = Lerp(300, 6000, t / 0.35);
    double chordEnv = Ahr(t - 0.25, 0.05, 0.3, 0.45);
    double riser = Sine(sweep.Step(Lerp(200, 1600, t / 0.3))) * Ahr(t, 0.02, 0.22, 0.08);
    return lp.Low(v, cut) * chordEnv * 0.2 + riser * 0.5;
  });
  return MonoSound("BarFull", std::move(s), 0.75);
}

Sound Swell() {
  // Time slows as the kicker aims: a low tone sliding down with air rising around it, like
  // the world holding its breath.
  Osc o, o2;
  Noise n(71);
  Svf f;
  OnePole lp;
  Mono s = Render(1.8, [&](double t, int) {
    double freq = Lerp(180, 90, t / 1.2);
    double tone = lp.Low(Saw(o.Step(freq), freq, 3000) + Saw(o2.Step(freq * 1.01), freq, 3000),
                         Lerp(300, 1400, t / 1.0));
    f.Run(n.White(), Lerp(300, 2500, t / 1.1), 1.2);
    double env = Ahr(t, 0.9, 0.2, 0.7);
    return (0.5 * tone + f.band) * env;
  });
  return MonoSound("Swell", std::move(s), 0.6);
}

Sound Touchdown() {
  // The stadium horn (a detuned brass chord with a slow vibrato) over a crowd roar that rises
  // with it and lingers after.
  const double horn[] = {50, 57, 62};  // D3 A3 D4
  std::vector<Osc> o(6);
  OnePole lp;
  Mono h = Render(2.0, [&](double t, int) {
    double v = 0;
    double vib = 1.0 + 0.003 * std::sin(TAU * 4.8 * t);
    for (size_t k = 0; k < 3; ++k) {
      double f = MidiHz(horn[k]) * vib;
      v += Saw(o[2 * k].Step(f), f, 5000) + Saw(o[2 * k + 1].Step(f * 1.004), f, 5000);
    }
    return lp.Low(v, Lerp(600, 2400, t / 0.15)) * Ahr(t, 0.06, 1.3, 0.5);
  });
  Mono roar = Crowd(
      3.5, 81, 24, [](double t) { return Ahr(t, 0.6, 1.6, 1.3); }, [](double t) { return 0.1 * t; });
  Normalize(h, 1.0);
  Normalize(roar, 1.0);
  return MonoSound("Touchdown", Mix({{&h, 0.55}, {&roar, 0.8}}), 0.9);
}

Sound FieldGoal() {
  // The kick is good: the crowd erupts, a rising "ahh" into cheering.
  Mono cheer = Crowd(
      3.0, 91, 28, [](double t) { return Ahr(t, 0.35, 1.4, 1.2); },
      [](double t) { return 0.3 - 0.2 * std::clamp(t, 0.0, 1.0); }, 1.1);
  return MonoSound("FieldGoal", std::move(cheer), 0.85);
}

Sound FieldGoalMissed() {
  // The kick is wide: a groan, the vowel falling from "ah" to "oo" and the pitch sinking.
  Mono groan = Crowd(
      2.4, 101, 24, [](double t) { return Ahr(t, 0.2, 0.6, 1.5); },
      [](double t) { return std::clamp(t / 1.5, 0.0, 1.0); }, 0.8);
  return MonoSound("FieldGoalMissed", std::move(groan), 0.75);
}

Sound Whistle() {
  // The referee's full time: three blasts, short, short, long; the pea inside makes the trill.
  struct Blast {
    double at, length;
  };
  const Blast blasts[] = {{0.0, 0.22}, {0.32, 0.22}, {0.64, 0.9}};
  Osc o;
  Noise n(111);
  Svf breath;
  Mono s = Render(1.7, [&](double t, int) {
    double env = 0;
    for (const Blast& b : blasts) env = std::max(env, Ahr(t - b.at, 0.015, b.length, 0.05));
    double trill = 0.6 + 0.4 * std::sin(TAU * 32.0 * t);
    double f = 2950.0 * (1.0 + 0.01 * std::sin(TAU * 32.0 * t));
    breath.Run(n.White(), 3000, 2.5);
    return (Sine(o.Step(f)) * trill + 0.25 * breath.band) * env;
  });
  return MonoSound("Whistle", std::move(s), 0.7);
}

Sound Coin() {
  // A coin: the classic two-note square blip, B5 then E6.
  Osc o;
  Mono s = Render(0.45, [&](double t, int) {
    double f = t < 0.07 ? MidiHz(83) : MidiHz(88);
    double env = t < 0.07 ? 1.0 : Perc(t - 0.07, 0.001, 0.12);
    return Square(o.Step(f), f, 9000) * env * 0.5;
  });
  return MonoSound("Coin", std::move(s), 0.55);
}

Sound Purchase() {
  // Something bought: a bright register "ka-ching", two bells over a rising arpeggio.
  std::vector<Osc> car(2), mod(2);
  Osc arp;
  Noise n(121);
  Svf hp;
  Mono s = Render(1.0, [&](double t, int) {
    double ring = Bell(car[0], mod[0], MidiHz(88), t - 0.1, 0.5, 2.0, 1.2) +
                  0.8 * Bell(car[1], mod[1], MidiHz(95), t - 0.16, 0.45, 2.0, 1.2);
    int step = std::clamp(static_cast<int>(t / 0.05), 0, 3);
    const double notes[] = {72, 76, 79, 84};
    double f = MidiHz(notes[step]);
    double a = Tri(arp.Step(f)) * (t < 0.2 ? Perc(t - 0.05 * step, 0.002, 0.05) : 0.0);
    hp.Run(n.White(), 6000, 0.8);
    double chink = hp.high * Perc(t - 0.1, 0.0005, 0.02);
    return 0.6 * ring + 0.5 * a + 0.3 * chink;
  });
  return MonoSound("Purchase", std::move(s), 0.65);
}

Sound Tap() {
  // A UI tap: a tiny wooden tick, a sine dropping an octave in a few milliseconds.
  Osc o;
  Mono s = Render(0.06, [&](double t, int) {
    double f = 1800.0 * std::exp(-t / 0.01) + 900.0;
    return Sine(o.Step(f)) * Perc(t, 0.0005, 0.012);
  });
  return MonoSound("Tap", std::move(s), 0.45);
}

Sound PanelOpen() {
  // A panel slides in: a soft upward swish and a two-note pluck.
  Mono w = Whoosh(
      0.3, 131, [](double t) { return Lerp(600, 3000, t / 0.25); },
      [](double t) { return Ahr(t, 0.12, 0.02, 0.15); }, 1.2);
  Osc a, b;
  Mono pluck = Render(0.45, [&](double t, int) {
    double f1 = MidiHz(76), f2 = MidiHz(83);
    return Tri(a.Step(f1)) * Perc(t - 0.1, 0.002, 0.08) + Tri(b.Step(f2)) * Perc(t - 0.17, 0.002, 0.12);
  });
  return MonoSound("PanelOpen", Mix({{&w, 0.5}, {&pluck, 0.6}}), 0.5);
}

// --- the loops -------------------------------------------------------------------------------

// Folds a rendering longer than the loop back onto its start, so what rings past the end
// continues at the beginning: the loop has no seam.
std::vector<double> Fold(const std::vector<double>& longer, size_t loopFrames, int channels) {
  std::vector<double> out(loopFrames * static_cast<size_t>(channels), 0.0);
  for (size_t i = 0; i < longer.size(); ++i) out[i % out.size()] += longer[i];
  return out;
}

Sound CrowdLoop() {
  // The stands during a play: two decorrelated crowd beds left and right, slow swells, and now
  // and then a shout. The noise beds are cross-faded over their last second into their start.
  const double LOOP = 8.0, XFADE = 1.0;
  const size_t loopFrames = static_cast<size_t>(LOOP * RATE), fade = static_cast<size_t>(XFADE * RATE);
  auto swell = [](double phase) {
    return [phase](double t) { return 0.75 + 0.25 * std::sin(TAU * (t / 4.0 + phase)); };
  };
  Mono left = Crowd(LOOP + XFADE, 141, 20, swell(0.0),
                    [](double t) { return 0.35 + 0.15 * std::sin(TAU * t / 8.0); });
  Mono right = Crowd(LOOP + XFADE, 142, 20, swell(0.4),
                     [](double t) { return 0.35 + 0.15 * std::cos(TAU * t / 8.0); });
  std::vector<double> st(loopFrames * 2, 0.0);
  for (size_t i = 0; i < loopFrames; ++i) {
    double l = left[i], r = right[i];
    if (i < fade) {  // equal-power: the tail comes in as the head goes out
      double g = std::sin(0.5 * PI * static_cast<double>(i) / fade);
      double h = std::cos(0.5 * PI * static_cast<double>(i) / fade);
      l = l * g + left[loopFrames + i] * h;
      r = r * g + right[loopFrames + i] * h;
    }
    st[2 * i] = l;
    st[2 * i + 1] = r;
  }
  // Shouts: short rising "hey"s at fixed places, panned, folded so that none is cut.
  Noise n(143);
  std::vector<double> shouts((loopFrames + RATE) * 2, 0.0);
  for (int k = 0; k < 7; ++k) {
    double at = n.Uniform(0.0, LOOP), pan = n.Uniform(-0.8, 0.8), pitch = n.Uniform(0.8, 1.3);
    Svf f1, f2;
    Osc o;
    Mono shout = Render(0.45, [&](double t, int) {
      double f0 = 180 * pitch * (1.0 + 0.3 * std::min(t / 0.2, 1.0));
      double src = Saw(o.Step(f0), f0, 4000) * 0.3 + n.White() * 0.2;
      f1.Run(src, 700 * pitch, 6.0);
      f2.Run(src, 1300 * pitch, 7.0);
      return (f1.band + 0.6 * f2.band) * Ahr(t, 0.05, 0.15, 0.2);
    });
    size_t start = static_cast<size_t>(at * RATE);
    for (size_t i = 0; i < shout.size(); ++i) {
      shouts[2 * (start + i)] += shout[i] * (1.0 - pan) * 0.5;
      shouts[2 * (start + i) + 1] += shout[i] * (1.0 + pan) * 0.5;
    }
  }
  std::vector<double> folded = Fold(shouts, loopFrames, 2);
  Normalize(st, 1.0);
  Normalize(folded, 1.0);
  for (size_t i = 0; i < st.size(); ++i) st[i] = st[i] * 0.8 + folded[i] * 0.25;
  Normalize(st, 0.5);
  return {"CrowdLoop", 2, std::move(st)};
}

Sound MenuMusic() {
  // Eight bars at 112 beats a minute in C major, I-V-vi-IV twice: a warm detuned pad, a plucked
  // bass on eighths, a bell-ish lead, and a light kit (kick on one and three, snare on two and
  // four, hats on the eighths). Every note is written into a buffer longer than the loop and
  // folded back, so release tails at the end ring on into bar one.
  const double BPM = 112.0, BEAT = 60.0 / BPM;
  const int BARS = 8;
  const size_t loopFrames = static_cast<size_t>(std::llround(BARS * 4 * BEAT * RATE));
  std::vector<double> buf((loopFrames + 2 * RATE) * 2, 0.0);
  auto add = [&](double at, double seconds, double pan, const std::function<double(double)>& voice) {
    size_t start = static_cast<size_t>(std::llround(at * RATE));
    size_t n = static_cast<size_t>(seconds * RATE);
    for (size_t i = 0; i < n; ++i) {
      double v = voice(static_cast<double>(i) / RATE);
      buf[2 * (start + i)] += v * std::min(1.0, 1.0 - pan);
      buf[2 * (start + i) + 1] += v * std::min(1.0, 1.0 + pan);
    }
  };
  // Chord roots and triads (MIDI), one chord a bar.
  const int roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
  const int triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  // The melody: (beat in the eight bars, MIDI note, beats long).
  struct Note {
    double beat;
    int note;
    double length;
  };
  const Note melody[] = {
      {0, 72, 1},      {1, 76, 1},  {2, 79, 1.5},  {3.5, 77, 0.5},  {4, 74, 1},  {5, 79, 1},  {6, 74, 1.5},
      {7.5, 71, 0.5},  {8, 72, 1},  {9, 76, 1},    {10, 81, 2},     {12, 77, 1}, {13, 76, 1}, {14, 74, 2},
      {16, 72, 1},     {17, 76, 1}, {18, 79, 1.5}, {19.5, 81, 0.5}, {20, 79, 1}, {21, 74, 1}, {22, 71, 1.5},
      {23.5, 74, 0.5}, {24, 76, 1}, {25, 72, 1},   {26, 69, 2},     {28, 72, 1}, {29, 74, 1}, {30, 72, 2}};
  Noise noise(151);
  for (int bar = 0; bar < BARS; ++bar) {
    const int c = bar % 4;
    const double t0 = bar * 4 * BEAT;
    // Pad: each chord tone as two detuned saws, low-passed, swelling in and out over the bar.
    for (int k = 0; k < 3; ++k) {
      double f = MidiHz(triads[c][k]);
      double pan = (k - 1) * 0.4;
      auto osc = std::make_shared<std::pair<Osc, Osc>>();
      auto lp = std::make_shared<OnePole>();
      add(t0, 4 * BEAT + 0.6, pan, [=](double t) {
        double v = Saw(osc->first.Step(f * 0.997), f, 6000) + Saw(osc->second.Step(f * 1.003), f, 6000);
        return lp->Low(v, 1400) * Ahr(t, 0.25, 4 * BEAT - 0.45, 0.8) * 0.07;
      });
    }
    // Bass: eighth notes on the root, the off-beats an octave up, each a short pluck.
    for (int e = 0; e < 8; ++e) {
      double f = MidiHz(roots[c] + (e % 2 ? 12 : 0));
      auto osc = std::make_shared<Osc>();
      auto lp = std::make_shared<OnePole>();
      add(t0 + e * BEAT / 2, BEAT, 0.0, [=](double t) {
        double cut = 300 + 1800 * std::exp(-t / 0.05);
        return lp->Low(Saw(osc->Step(f), f, 5000), cut) * Perc(t, 0.004, 0.16) * 0.35;
      });
    }
    // Drums.
    for (int b = 0; b < 4; ++b) {
      double tb = t0 + b * BEAT;
      if (b % 2 == 0) {
        auto osc = std::make_shared<Osc>();
        add(tb, 0.3, 0.0, [=](double t) {
          return Sine(osc->Step(45 + 110 * std::exp(-t / 0.03))) * Perc(t, 0.002, 0.12) * 0.5;
        });
      } else {
        auto bp = std::make_shared<Svf>();
        auto osc = std::make_shared<Osc>();
        uint64_t seed = static_cast<uint64_t>(1000 + bar * 4 + b);
        auto n = std::make_shared<Noise>(seed);
        add(tb, 0.25, 0.05, [=](double t) {
          bp->Run(n->White(), 1800, 0.9);
          return (bp->band * 0.8 + Sine(osc->Step(190)) * 0.4) * Perc(t, 0.001, 0.06) * 0.35;
        });
      }
    }
    for (int e = 0; e < 8; ++e) {
      auto hp = std::make_shared<Svf>();
      auto n = std::make_shared<Noise>(static_cast<uint64_t>(2000 + bar * 8 + e));
      double accent = e % 2 ? 0.6 : 1.0;
      add(t0 + e * BEAT / 2, 0.08, 0.25, [=](double t) {
        hp->Run(n->White(), 8000, 0.7);
        return hp->high * Perc(t, 0.0005, 0.018) * 0.12 * accent;
      });
    }
  }
  for (const Note& m : melody) {
    double f = MidiHz(m.note);
    auto car = std::make_shared<Osc>();
    auto mod = std::make_shared<Osc>();
    auto tri = std::make_shared<Osc>();
    double len = m.length * BEAT;
    add(m.beat * BEAT, len + 0.6, -0.1, [=](double t) {
      double vib = 1.0 + 0.004 * std::sin(TAU * 5.0 * t) * std::min(1.0, t / 0.3);
      double bell = Bell(*car, *mod, f * vib, t, 0.5, 2.0, 0.8);
      double body = Tri(tri->Step(f * vib)) * Ahr(t, 0.01, len - 0.06, 0.25);
      return (0.5 * bell + 0.5 * body) * 0.22;
    });
  }
  (void)noise;
  std::vector<double> loop = Fold(buf, loopFrames, 2);
  for (double& v : loop) v = std::tanh(v * 1.2);
  Normalize(loop, 0.7);
  return {"MenuMusic", 2, std::move(loop)};
}

// --- output ----------------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool WriteWav(const std::filesystem::path& file, const Sound& s) {
  const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(s.channels);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 36 + dataBytes);
  for (char c : std::string_view("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, channels);
  Put32(b, RATE);
  Put32(b, RATE * channels * 2);
  Put16(b, channels * 2);
  Put16(b, 16);
  for (char c : std::string_view("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, dataBytes);
  for (double v : s.samples) {
    long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    Put16(b, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
  }
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

using Maker = Sound (*)();
struct Entry {
  const char* name;  // the file is <name>.wav; the game asks for "Sounds/<name>"
  Maker make;
};
constexpr Entry SOUNDS[] = {
    {"Throw", Throw},
    {"Catch", Catch},
    {"Kick", Kick},
    {"Post", Post},
    {"HitLight", HitLight},
    {"HitHeavy", HitHeavy},
    {"Interception", Interception},
    {"NearMiss", NearMiss},
    {"Praise", Praise},
    {"BarFull", BarFull},
    {"Swell", Swell},
    {"Touchdown", Touchdown},
    {"FieldGoal", FieldGoal},
    {"FieldGoalMissed", FieldGoalMissed},
    {"Whistle", Whistle},
    {"Coin", Coin},
    {"Purchase", Purchase},
    {"Tap", Tap},
    {"PanelOpen", PanelOpen},
    {"CrowdLoop", CrowdLoop},
    {"MenuMusic", MenuMusic},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <output dir> | soundgen --list\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--list") {
    for (const Entry& e : SOUNDS) std::printf("%s\n", e.name);
    return 0;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const Entry& e : SOUNDS) {
    const Sound s = e.make();
    const std::filesystem::path file = dir / (std::string(e.name) + ".wav");
    if (!WriteWav(file, s)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
