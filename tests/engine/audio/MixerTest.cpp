// The mixer on SDL's silent "dummy" device: what it sets on SDL_mixer's channels and music for
// the bus volumes, the mute and the background gain; holding still in the background; and
// silence with one log line for a file that is missing or broken.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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

// A 16-bit mono WAV of a quiet tone, long enough to be still playing when a test looks.
void WriteTone(const std::filesystem::path& file, double seconds) {
  const int rate = 48000;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::vector<int16_t> pcm(frames);
  for (uint32_t i = 0; i < frames; ++i) pcm[i] = static_cast<int16_t>(3000.0 * std::sin(i * 0.05));
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::filesystem::create_directories(file.parent_path());
  std::ofstream o(file, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + frames * 2);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, rate);
  u32(o, rate * 2);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, frames * 2);
  o.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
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

}  // namespace
