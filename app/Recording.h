#pragma once

// Record and replay of a run: its seed, the options that change play, and every input the
// frames took, as JSON lines.
//
//   {"recording":1,"seed":2,"fixed_dt":0.016666666666666666,"ad_fill":1.0,...,"prefs":{...}}
//   {"f":41,"down":[270.0,480.0]}          pointer events, in the order the frame took them
//   {"f":42,"up":[270.0,480.0]}
//   {"f":42,"key":"enter"}                 the keys that edit text
//   {"f":43,"typed":5}                     typed text: its length only, never the characters
//   {"f":50,"pause":true}                  the app went to the background (false: came back)
//   {"f":51,"screen":[540,960]}            the screen changed size
//   {"f":60,"dt":0.0171}                   a frame's length, when frames have no fixed length
//   {"f":60,"hash":"9c0e5b1a7d3f2e48"}     the match state after frame 60
//   {"end":2400}                           the last frame; a file without it is truncated
//
// Frames count from 1, as the engine's frame count does. An event of frame f was taken by that
// frame's input snapshot, so a replay queues it just before frame f. Typed characters stay out
// of the file (they are the player's name); a replay types as many 'x's instead. The stored
// name is left out of the preferences for the same reason: it changes nothing in play.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

namespace gridiron {

// What a run needs besides its input to play the same again.
struct RecordedSetup {
  uint64_t seed = 0;
  double fixedDt = 0.0;  // 0: every frame has its own length, in a "dt" line
  double adFill = 1.0;
  double adDelay = 1.0;
  bool offline = false;
  bool overlays = false;      // the advert and rate-popup panels were in the scene (a drawn run)
  bool adsAutoClose = false;  // adverts closed themselves when their time was up
  bool waitForPing = true;    // connectivity followed the seed
  int width = 540;            // the screen in pixels at the first frame
  int height = 960;
  int checkpointEvery = 60;                              // frames between match-state hashes
  std::map<std::string, engine::PreferenceValue> prefs;  // the store before the first frame
};

struct RecordedEvent {
  enum class Kind { Down, Up, Move, Key, Typed, Pause, Screen };
  Kind kind = Kind::Down;
  engine::Vector2 p;                    // Down, Up, Move
  engine::Key key = engine::Key::None;  // Key
  int count = 0;                        // Typed: characters; Pause: 1 to pause, 0 to resume
  int width = 0, height = 0;            // Screen
};

struct Recording {
  RecordedSetup setup;
  std::map<int64_t, std::vector<RecordedEvent>> events;  // by frame, in order
  std::map<int64_t, double> frameDt;                     // when setup.fixedDt is 0
  std::map<int64_t, std::string> checkpoints;            // frame -> match-state hash
  int64_t endFrame = 0;
};

// False, with a message naming the line and what is wrong with it, for anything but a whole,
// well-formed recording.
bool ParseRecording(std::istream& in, Recording& out, std::string& error);
bool LoadRecording(const std::string& path, Recording& out, std::string& error);

// The match state now (the match statics, the random source's position, the clocks, the scene
// and its object count), as 16 hex digits. Equal runs give equal hashes frame by frame.
std::string MatchStateHash(engine::Engine& e);

// Records a run as it goes. Install it after the game (and after the bot, whose taps it sees
// like a player's); it only reads, so a recorded run plays as an unrecorded one.
class InputRecorder : public engine::EngineModule {
 public:
  // setup.width and height are taken from the engine's screen; the prefs from its store.
  InputRecorder(engine::Engine& engine, RecordedSetup setup);
  ~InputRecorder() override;

  // Also writes the lines to this file as they come. False if it cannot be opened.
  bool WriteTo(const std::string& path);
  // Writes the end line to the file (the run is over).
  void Finish();
  // The recording so far, ended at the last finished frame: a replayable file.
  std::string Snapshot() const;

  void OnEndFrame() override;

 private:
  void Add(std::string line);
  std::string EndLine() const;

  engine::Engine& engine_;
  RecordedSetup setup_;
  std::string text_;
  std::unique_ptr<std::ofstream> file_;
  int64_t lastFrame_ = 0;
  int screenW_ = 0, screenH_ = 0;
  bool paused_ = false;
  bool finished_ = false;
};

// Plays a recording back: queues each frame's input before that frame and compares the match
// state at every checkpoint. Install it after the game, in place of the bot.
class InputReplayer : public engine::EngineModule {
 public:
  InputReplayer(engine::Engine& engine, const Recording& recording);

  // Queues the input of the first frame; call once, before it.
  void Start();
  // The length to give frame `frame` (counted from 1).
  double FrameDt(int64_t frame) const;
  int64_t EndFrame() const { return recording_.endFrame; }
  // True once the last frame ran or the run diverged: stop there.
  bool Done() const { return done_; }
  // The first checkpoint frame whose hash differed; 0 while none did.
  int64_t DivergedAt() const { return divergedAt_; }

  void OnEndFrame() override;

 private:
  void Queue(int64_t frame);

  engine::Engine& engine_;
  const Recording& recording_;
  bool done_ = false;
  int64_t divergedAt_ = 0;
};

}  // namespace gridiron
