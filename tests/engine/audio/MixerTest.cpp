// The mixer on SDL's silent "dummy" device: what it sets on its channels and music for
// the bus volumes, the mute and the background gain; holding still in the background; and
// silence with one log line for a file that is missing or broken; and, recorded through SDL's
// disk driver, what the mix puts out.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "TempDir.h"

using namespace engine;

namespace {

// A 16-bit PCM WAV of the given samples (interleaved when stereo).
void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& pcm, int rate, int channels) {
  const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::filesystem::create_directories(file.parent_path());
  std::ofstream o(file, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, static_cast<uint16_t>(channels));
  u32(o, static_cast<uint32_t>(rate));
  u32(o, static_cast<uint32_t>(rate * channels * 2));
  u16(o, static_cast<uint16_t>(channels * 2));
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  o.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(bytes));
}

// A 16-bit mono WAV of a quiet tone, long enough to be still playing when a test looks.
void WriteTone(const std::filesystem::path& file, double seconds) {
  const int rate = 48000;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> pcm(frames);
  for (uint32_t i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(3000.0 * std::sin(i * 0.05));
  WriteWav(file, pcm, rate, 1);
}

// A 16-bit WAV holding one value a channel throughout (`left` alone in mono), at any rate.
void WriteLevel(const std::filesystem::path& file, int16_t left, int16_t right, int rate, int channels,
                double seconds) {
  const uint32_t samples = static_cast<uint32_t>(seconds * rate) * static_cast<uint32_t>(channels);
  std::vector<int16_t> pcm(samples, left);
  if (channels == 2)
    for (size_t i = 1; i < pcm.size(); i += 2) pcm[i] = right;
  WriteWav(file, pcm, rate, channels);
}

class MixerTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  Log log;
  std::unique_ptr<Mixer> mixer;

  void SetUp() override {
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && std::string(d) != "dummy")
      GTEST_SKIP() << "SDL_AUDIODRIVER=" << d << " is set: these tests read the dummy device";
    log.SetCapture(true);
    WriteTone(dir.Path() / "Sounds" / "Tone.wav", 20.0);
    std::ofstream(dir.Path() / "Sounds" / "Broken.wav") << "RIFF, but nothing after it";
    mixer = std::make_unique<Mixer>(log, dir.Str());
    ASSERT_TRUE(mixer->IsOpen()) << ::testing::PrintToString(log.CapturedTexts());
  }
  // The channel the next effect lands on: the first one the ambience has not reserved.
  static constexpr int FIRST = Mixer::AMBIENCE_CHANNEL + 1;
};

TEST_F(MixerTest, HeadlessOpensTheSilentDevice) {
  EXPECT_EQ(mixer->Driver(), "dummy");
  EXPECT_FALSE(mixer->FollowsClock());  // only a recording to a file follows the game
}

TEST_F(MixerTest, ChannelAndMusicVolumesFollowBusesMuteAndBackgroundGain) {
  struct Case {
    float sound, music, play, background;
    bool muted;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f, false}, {0.5f, 1.0f, 1.0f, 1.0f, false}, {1.0f, 0.25f, 0.5f, 1.0f, false},
      {0.5f, 0.5f, 0.5f, 0.3f, false}, {0.0f, 1.0f, 1.0f, 1.0f, false}, {1.0f, 1.0f, 1.0f, 1.0f, true},
  };
  mixer->PlayMusic("Sounds/Tone");
  mixer->PlayAmbience("Sounds/Tone");
  ASSERT_TRUE(mixer->MusicPlaying());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.sound << " " << c.music << " " << c.play << " " << c.background << " " << c.muted);
    mixer->SetBusVolume(AudioBus::Sound, c.sound);
    mixer->SetBusVolume(AudioBus::Music, c.music);
    mixer->SetBackgroundGain(c.background);
    mixer->SetMuted(c.muted);
    mixer->PlaySound("Sounds/Tone", c.play);
    const int channel = FIRST + (mixer->ChannelsPlaying() - 2);  // the newest effect
    const float audible = c.muted ? 0.0f : 1.0f;
    EXPECT_EQ(mixer->ChannelVolume(channel), std::lround(128 * c.sound * c.play * audible));
    EXPECT_EQ(mixer->ChannelVolume(Mixer::AMBIENCE_CHANNEL),
              std::lround(128 * c.sound * c.background * audible));
    EXPECT_EQ(mixer->MusicVolume(), std::lround(128 * c.music * c.background * audible));
  }
  // Unmuting brings back the volumes as they are now, on what already plays.
  mixer->SetMuted(false);
  EXPECT_EQ(mixer->ChannelVolume(FIRST), 128);
  EXPECT_EQ(mixer->MusicVolume(), 128);
}

TEST_F(MixerTest, TheBackgroundHoldsAndResumesAndPlaysNothingNewMeanwhile) {
  Engine engine;
  auto* audio = engine.AddModule(std::make_unique<AudioSystem>(engine, std::move(mixer)));
  auto& m = static_cast<Mixer&>(audio->GetSink());
  m.PlayMusic("Sounds/Tone");
  m.PlaySound("Sounds/Tone");
  ASSERT_EQ(m.ChannelsPlaying(), 1);
  engine.SetPaused(true);
  engine.Step();
  EXPECT_TRUE(m.ChannelPaused(FIRST));
  EXPECT_TRUE(m.MusicPaused());
  m.PlaySound("Sounds/Tone");
  EXPECT_EQ(m.ChannelsPlaying(), 1);
  engine.SetPaused(false);
  engine.Step();
  EXPECT_FALSE(m.ChannelPaused(FIRST));
  EXPECT_FALSE(m.MusicPaused());
  EXPECT_TRUE(m.MusicPlaying());
}

TEST_F(MixerTest, AMissingOrBrokenFileIsOneLineAndSilence) {
  for (const char* asset : {"Sounds/Missing", "Sounds/Broken"}) {
    SCOPED_TRACE(asset);
    log.ClearCaptured();
    for (int i = 0; i < 3; ++i) mixer->PlaySound(asset);
    mixer->PlayAmbience(asset);
    EXPECT_EQ(mixer->ChannelsPlaying(), 0);
    EXPECT_EQ(log.CountContaining(asset), 1) << ::testing::PrintToString(log.CapturedTexts());
    mixer->PlayMusic(asset);
    mixer->PlayMusic(asset);
    EXPECT_FALSE(mixer->MusicPlaying());
    EXPECT_EQ(log.CountContaining(asset), 2);  // once more: music is loaded as a stream
  }
}

// Recorded through SDL's disk driver while following the clock: the file holds as much as the
// clock ran, and an effect asked for at a time is heard at that place of the file.

MixerConfig RecordingConfig() {
  MixerConfig config;
  config.followClock = true;
  return config;
}

// A run recorded through SDL's disk driver while following the clock, one game frame of 1/100 s
// at a time: what the file holds and where the game's time 0 lies in it.
struct Recording {
  bool followed = false;
  int origin = -1;
  std::vector<char> bytes;
  std::string log;  // the captured lines, for a failure's message
};

Recording Record(testutil::TempDir& dir, int frames,
                 const std::function<void(Mixer&, int frame)>& beforeFrame) {
  Recording rec;
  const std::string file = (dir.Path() / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Log log;
  log.SetCapture(true);
  {
    Mixer mixer(log, dir.Str(), RecordingConfig());
    rec.followed = mixer.FollowsClock();
    if (rec.followed)
      for (int f = 1; f <= frames; ++f) {
        beforeFrame(mixer, f);
        mixer.AdvanceClock(f / 100.0);
      }
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  for (const std::string& line : log.CapturedTexts())
    if (std::sscanf(line.c_str(), "Audio: frame %d of the recording", &rec.origin) == 1) break;
  rec.log = ::testing::PrintToString(log.CapturedTexts());
  std::ifstream in(file, std::ios::binary);
  rec.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return rec;
}

TEST(MixerRecording, TheFileFollowsTheClockAndAnEffectLandsWhereItWasAskedFor) {
  testutil::TempDir dir;
  WriteTone(dir.Path() / "Sounds" / "Tone.wav", 0.2);
  const MixerConfig config = RecordingConfig();
  // 100 frames of 1/100 s; the tone asked for in the one that ends at 0.5 s.
  const Recording rec = Record(dir, 100, [](Mixer& m, int f) {
    if (f == 50) m.PlaySound("Sounds/Tone");
  });
  ASSERT_TRUE(rec.followed) << rec.log;
  ASSERT_GE(rec.origin, 0) << rec.log;
  const int origin = rec.origin;
  const std::vector<char>& bytes = rec.bytes;
  const size_t frames = bytes.size() / 4;
  auto sample = [&](size_t frame) {
    int16_t v;
    std::memcpy(&v, bytes.data() + frame * 4, 2);
    return v;
  };
  const size_t buffer = static_cast<size_t>(config.bufferFrames);
  ASSERT_GE(frames, static_cast<size_t>(origin) + 48000);
  size_t first = 0;
  for (size_t f = static_cast<size_t>(origin); f < frames && !first; ++f)
    if (sample(f) != 0) first = f - static_cast<size_t>(origin);
  // Requests made during the frame that ends at 0.5 s start where the frame before it ended.
  EXPECT_GE(first + buffer, static_cast<size_t>(0.49 * 48000)) << first;
  EXPECT_LE(first, static_cast<size_t>(0.49 * 48000) + 2 * buffer) << first;
}

// What the device plays, read back from a recording: each effect and the music at its volume
// and pan, the channels summed and clamped to 16 bits, a file at another rate and channel
// count converted to the device's.
TEST(MixerRecording, TheMixScalesPansSumsAndClamps) {
  testutil::TempDir dir;
  WriteLevel(dir.Path() / "Sounds" / "Loud.wav", 20000, 0, 48000, 1, 1.0);
  WriteLevel(dir.Path() / "Sounds" / "Low.wav", 8000, 8000, 22050, 2, 1.0);    // music, converted
  WriteLevel(dir.Path() / "Sounds" / "Bed.wav", 12000, -6000, 48000, 2, 1.0);  // the device's format
  struct Case {
    const char* name;
    std::function<void(Mixer&)> play;
    int left, right;
  };
  // Panned halfway right, the left side keeps 128 of 255.
  const Case cases[] = {
      {"full and centred", [](Mixer& m) { m.PlaySound("Sounds/Loud"); }, 20000, 20000},
      {"half volume", [](Mixer& m) { m.PlaySound("Sounds/Loud", 0.5f); }, 10000, 10000},
      {"panned left", [](Mixer& m) { m.PlaySound("Sounds/Loud", 1.0f, -1.0f); }, 20000, 0},
      {"half right", [](Mixer& m) { m.PlaySound("Sounds/Loud", 1.0f, 0.5f); }, 10039, 20000},
      {"two summed and clamped", [](Mixer& m) { m.PlaySound("Sounds/Loud"), m.PlaySound("Sounds/Loud"); },
       32767, 32767},
      {"music on its bus",
       [](Mixer& m) {
         m.SetBusVolume(AudioBus::Music, 0.5f);
         m.PlayMusic("Sounds/Low");
       },
       4000, 4000},
      {"a bed in the device's format", [](Mixer& m) { m.PlayAmbience("Sounds/Bed"); }, 12000, -6000},
      {"muted", [](Mixer& m) { m.SetMuted(true), m.PlaySound("Sounds/Loud"), m.PlayMusic("Sounds/Low"); }, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording rec = Record(dir, 30, [&](Mixer& m, int f) {
      if (f == 1) c.play(m);
    });
    ASSERT_TRUE(rec.followed) << rec.log;
    ASSERT_GE(rec.origin, 0) << rec.log;
    const size_t origin = static_cast<size_t>(rec.origin);
    const std::vector<char>& bytes = rec.bytes;
    // 0.2 s into the game: every case is playing there, well away from a start or an end.
    const size_t frame = origin + 9600;
    ASSERT_GT(bytes.size(), frame * 4 + 4);
    int16_t left, right;
    std::memcpy(&left, bytes.data() + frame * 4, 2);
    std::memcpy(&right, bytes.data() + frame * 4 + 2, 2);
    // A few steps off for the converted music: the resampler's filter ripples.
    EXPECT_NEAR(left, c.left, 8);
    EXPECT_NEAR(right, c.right, 8);
  }
}

}  // namespace
