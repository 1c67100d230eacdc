/*
 * Records a run's input as lines of JSON and plays it back, checking that the match goes the same
 * way. InputRecorder writes the setup first, then input as each frame takes it, then frame lengths
 * and state hashes as frames end, and Finish adds the end line. ParseRecording sorts those lines
 * by frame, and InputReplayer queues them one frame ahead and compares the hashes. Writer and
 * reader must agree on field names, frame numbers and what MatchStateHash covers. Typed text is
 * kept only as a count of characters.
 */
#include "Recording.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/match/LevelManager.h"

namespace gridiron {

namespace {

using Json = nlohmann::ordered_json;

// ParseSetup takes this number and no other, so raising it shuts out the recordings made before.
constexpr int FORMAT_VERSION = 1;
// The store's key for the player's name: never written into a recording.
constexpr const char* NAME_KEY = "Name";

// Both directions use these names, as KeyFromName compares against them. A new key therefore needs
// a case here and a place in that function's list. "none" cannot be read back.
const char* KeyName(engine::Key k) {
  switch (k) {
    case engine::Key::Backspace: return "backspace";
    case engine::Key::Enter: return "enter";
    case engine::Key::Escape: return "escape";
    case engine::Key::None: break;
  }
  return "none";
}

bool KeyFromName(const std::string& s, engine::Key& k) {
  for (engine::Key candidate : {engine::Key::Backspace, engine::Key::Enter, engine::Key::Escape})
    if (s == KeyName(candidate)) {
      k = candidate;
      return true;
    }
  return false;
}

// Each byte is mixed in and then multiplied, with the unsigned product wrapping at 64 bits, so the
// order of the values counts as much as the values do.
struct Hasher {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a 64
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ULL;
    }
  }
  // Hashes the raw bytes of v, so T must be a plain value without padding or pointers. The result
  // depends on the type's size and byte order.
  template <class T>
  void Value(T v) {
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& s) {
    // The length goes in first, so that "ab" then "c" hashes differently from "a" then "bc".
    Value(s.size());
    Bytes(s.data(), s.size());
  }
};

// Reads the fields of a line; every getter fails with a message instead of throwing.
struct LineReader {
  // Both members are references: a reader is good only while the line and the message it was made
  // from exist.
  const Json& j;
  std::string& error;
  // Takes whole numbers as well as fractions. out is written before the finite check, so it means
  // nothing after a false result.
  bool Number(const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    out = it->get<double>();
    if (!std::isfinite(out)) return Fail(std::string("\"") + key + "\" must be finite");
    return true;
  }
  // 5.0 is refused, as JSON reads it as a fraction. An unsigned value too big for int64_t turns
  // negative in the conversion (18446744073709551615 becomes -1) and then fails lo, which is 0 or
  // more in all the calls here.
  bool Whole(const char* key, int64_t& out, int64_t lo, int64_t hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
      return Fail(std::string("\"") + key + "\" must be a whole number");
    out = it->get<int64_t>();
    if (out < lo || out > hi) return Fail(std::string("\"") + key + "\" is out of range");
    return true;
  }
  bool Bool(const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
    out = it->get<bool>();
    return true;
  }
  // Takes the value itself and not a key, because the same [x, y] form appears under several
  // names.
  bool Pair(const Json& v, double& a, double& b) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail("a position must be [x, y]");
    a = v[0].get<double>();
    b = v[1].get<double>();
    if (!std::isfinite(a) || !std::isfinite(b)) return Fail("a position must be finite");
    return true;
  }
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }
};

bool ParseSetup(const Json& j, RecordedSetup& s, std::string& error) {
  LineReader r{j, error};
  int64_t version = 0, seed = 0, width = 0, height = 0, every = 0;
  // The version is checked before the other fields, so a recording of another format is reported
  // as that and not as a missing field.
  if (!r.Whole("recording", version, 0, 1000000)) return false;
  if (version != FORMAT_VERSION)
    return r.Fail("is format " + std::to_string(version) + "; this game reads format " +
                  std::to_string(FORMAT_VERSION));
  // The chain stops at the first field that fails, so the message names that one. Whole numbers go
  // into int64_t locals first and are narrowed below, once their ranges are known to fit.
  if (!r.Whole("seed", seed, 0, INT64_MAX) || !r.Number("fixed_dt", s.fixedDt) ||
      !r.Number("ad_fill", s.adFill) || !r.Number("ad_delay", s.adDelay) || !r.Bool("offline", s.offline) ||
      !r.Bool("overlays", s.overlays) || !r.Bool("ads_auto_close", s.adsAutoClose) ||
      !r.Bool("wait_for_ping", s.waitForPing) || !r.Whole("width", width, 16, 16384) ||
      !r.Whole("height", height, 16, 16384) || !r.Whole("checkpoint_every", every, 1, 1000000))
    return false;
  if (s.fixedDt < 0.0 || s.fixedDt > 1.0)
    return r.Fail("\"fixed_dt\" must be 0 (variable) or up to 1 second");
  s.seed = static_cast<uint64_t>(seed);
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  s.checkpointEvery = static_cast<int>(every);
  auto prefs = j.find("prefs");
  if (prefs == j.end() || !prefs->is_object()) return r.Fail("\"prefs\" must be an object");
  // The store holds ints and strings only. A whole number outside int's range matches neither
  // branch and is refused instead of being cut down.
  for (auto it = prefs->begin(); it != prefs->end(); ++it) {
    if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX)
      s.prefs[it.key()] = static_cast<int>(it->get<int64_t>());
    else if (it->is_string())
      s.prefs[it.key()] = it->get<std::string>();
    else
      return r.Fail("the stored value of \"" + it.key() + "\" must be an int or a string");
  }
  return true;
}

// Reads one frame line into rec. Input goes to the events of its frame, while "dt" and "hash" go
// to maps of their own and return early, since they are not played back as input.
bool ParseFrameLine(const Json& j, Recording& rec, int64_t& lastFrame, std::string& error) {
  LineReader r{j, error};
  int64_t f = 0;
  if (!r.Whole("f", f, 1, INT64_MAX)) return false;
  // An equal number is fine, as one frame can have several lines; only going back is refused.
  if (f < lastFrame)
    return r.Fail("frame " + std::to_string(f) + " comes after frame " + std::to_string(lastFrame));
  lastFrame = f;
  if (j.size() != 2) return r.Fail("a frame line holds \"f\" and one more field");
  // The object keeps the order of the file and "f" may stand first or second, so the other field
  // is whichever is not "f".
  auto other = j.begin();
  if (other.key() == "f") ++other;
  const std::string& k = other.key();
  const Json& v = other.value();
  RecordedEvent e;
  if (k == "down" || k == "up" || k == "move") {
    double x = 0, y = 0;
    if (!r.Pair(v, x, y)) return false;
    e.kind = k == "down" ? RecordedEvent::Kind::Down
             : k == "up" ? RecordedEvent::Kind::Up
                         : RecordedEvent::Kind::Move;
    e.p = {static_cast<float>(x), static_cast<float>(y)};
  } else if (k == "key") {
    e.kind = RecordedEvent::Kind::Key;
    if (!v.is_string() || !KeyFromName(v.get<std::string>(), e.key))
      return r.Fail("\"key\" must be backspace, enter or escape");
  } else if (k == "typed") {
    int64_t n = 0;
    if (!r.Whole("typed", n, 1, 100000)) return false;
    e.kind = RecordedEvent::Kind::Typed;
    e.count = static_cast<int>(n);
  } else if (k == "pause") {
    bool on = false;
    if (!r.Bool("pause", on)) return false;
    e.kind = RecordedEvent::Kind::Pause;
    // count doubles as the pause flag: 1 for on, 0 for off.
    e.count = on ? 1 : 0;
  } else if (k == "screen") {
    // Pair reads doubles, so the floor tests are what refuse a width such as 540.5. A failure in
    // Pair also ends up with the message below.
    double w = 0, h = 0;
    if (!r.Pair(v, w, h) || w < 16 || h < 16 || w > 16384 || h > 16384 || w != std::floor(w) ||
        h != std::floor(h))
      return r.Fail("\"screen\" must be [width, height] in whole pixels");
    e.kind = RecordedEvent::Kind::Screen;
    e.width = static_cast<int>(w);
    e.height = static_cast<int>(h);
  } else if (k == "dt") {
    double dt = 0;
    if (!r.Number("dt", dt)) return false;
    // With a fixed frame length the header already gives it, and FrameDt would not look at this
    // line.
    if (rec.setup.fixedDt > 0.0) return r.Fail("a frame length in a recording of fixed frames");
    if (dt < 0.0 || dt > 60.0) return r.Fail("\"dt\" must be seconds from 0 to 60");
    // emplace does not replace an existing entry, so its false flag shows the duplicate.
    if (!rec.frameDt.emplace(f, dt).second) return r.Fail("a second length for frame " + std::to_string(f));
    return true;
  } else if (k == "hash") {
    // Lower case and exactly 16 digits, because the replay compares the hash as text with what
    // MatchStateHash prints.
    if (!v.is_string() || v.get<std::string>().size() != 16 ||
        v.get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos)
      return r.Fail("\"hash\" must be 16 hex digits");
    if (!rec.checkpoints.emplace(f, v.get<std::string>()).second)
      return r.Fail("a second hash for frame " + std::to_string(f));
    return true;
  } else {
    return r.Fail("unknown field \"" + k + "\"");
  }
  // Appended in file order, the order in which Queue plays the events of a frame.
  rec.events[f].push_back(e);
  return true;
}

}  // namespace

// Clears out first and fills it line by line, so after a false result it may hold part of a
// recording and must not be replayed.
bool ParseRecording(std::istream& in, Recording& out, std::string& error) {
  out = Recording{};
  std::string line;
  int lineNo = 0;
  // Frames count from 1, so with no frame lines at all the end may still be frame 1.
  int64_t lastFrame = 1;
  bool haveSetup = false, ended = false;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (ended) return fail("there is more after the end line");
    // The last argument turns exceptions off: bad text comes back as a discarded value. An empty
    // line is refused in the same way.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    std::string why;
    if (!haveSetup) {
      if (!ParseSetup(j, out.setup, why)) return fail("the first line is not a recording's header: " + why);
      haveSetup = true;
    } else if (j.contains("end")) {
      int64_t end = 0;
      LineReader r{j, why};
      // When only the field count is wrong, Whole has not run and why is still empty, hence the
      // general message.
      if (j.size() != 1 || !r.Whole("end", end, 1, INT64_MAX))
        return fail(why.empty() ? "a bad end line" : why);
      if (end < lastFrame) return fail("the end comes before frame " + std::to_string(lastFrame));
      out.endFrame = end;
      ended = true;
    } else if (!ParseFrameLine(j, out, lastFrame, why)) {
      return fail(why);
    }
  }
  if (!haveSetup) {
    error = "empty: no header line";
    return false;
  }
  // The end line is written by Finish, so a file from a run that stopped before it is refused
  // here.
  if (!ended) {
    error = "truncated after line " + std::to_string(lineNo) + ": no end line";
    return false;
  }
  // With variable frames the replay needs a length for each frame from 1 to the end. Checking now
  // means FrameDt's fallback is not used within the run.
  if (out.setup.fixedDt == 0.0)
    for (int64_t f = 1; f <= out.endFrame; ++f)
      if (!out.frameDt.count(f)) {
        error = "frame " + std::to_string(f) + " has no length, and the recording has no fixed frame length";
        return false;
      }
  return true;
}

bool LoadRecording(const std::string& path, Recording& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseRecording(f, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// The choice and order of these values are part of the format: adding, dropping or moving one
// changes the hashes, and existing recordings would then diverge at their first checkpoint. The
// player's name must stay out, because a replay does not have it.
std::string MatchStateHash(engine::Engine& e) {
  using game::LevelManager;
  Hasher h;
  h.Value(LevelManager::gameState);
  h.Value(LevelManager::yourScore);
  h.Value(LevelManager::enemyScore);
  h.Value(LevelManager::Level);
  h.Value(LevelManager::Gold);
  h.Value(LevelManager::inGame);
  h.Value(LevelManager::winStreak);
  h.Value(LevelManager::timeLeft);
  h.Value(LevelManager::round);
  h.Value(LevelManager::difficulty);
  h.Value(LevelManager::startDistance);
  h.Text(LevelManager::curEnemyName);
  h.Value(LevelManager::tied);
  h.Value(LevelManager::rewardedCount);
  // The generator's state shows one random draw too many even before it has changed a score.
  h.Value(e.GetRandom().State());
  h.Value(e.GetTime().TimeSinceStartPrecise());
  h.Value(e.GetTime().TimeScale());
  h.Value(e.ActiveScene());
  h.Value(e.LoadCount());
  h.Value(e.ObjectCount());
  // 16 digits and the closing zero. The format pads on the left, so 0x1f becomes
  // "000000000000001f", the length ParseFrameLine asks for.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.h));
  return hex;
}

// --- recording ---------------------------------------------------------------------------------

InputRecorder::InputRecorder(engine::Engine& engine, RecordedSetup setup)
    : engine_(engine), setup_(std::move(setup)) {
  // The header and the last seen size start out equal, so a "screen" line is written only after a
  // change. The stored values are copied now as well, so the recorder has to be made before the
  // run changes them.
  setup_.width = screenW_ = engine.GetInput().ScreenWidth();
  setup_.height = screenH_ = engine.GetInput().ScreenHeight();
  setup_.prefs = engine.Prefs().AllValues();
  setup_.prefs.erase(NAME_KEY);
  paused_ = engine.Paused();

  Json header;
  header["recording"] = FORMAT_VERSION;
  header["seed"] = setup_.seed;
  header["fixed_dt"] = setup_.fixedDt;
  header["ad_fill"] = setup_.adFill;
  header["ad_delay"] = setup_.adDelay;
  header["offline"] = setup_.offline;
  header["overlays"] = setup_.overlays;
  header["ads_auto_close"] = setup_.adsAutoClose;
  header["wait_for_ping"] = setup_.waitForPing;
  header["width"] = setup_.width;
  header["height"] = setup_.height;
  header["checkpoint_every"] = setup_.checkpointEvery;
  // Made an object at once: with no stored values it would otherwise be written as null, which
  // ParseSetup refuses.
  Json prefs = Json::object();
  for (const auto& [key, value] : setup_.prefs) {
    if (const int* i = std::get_if<int>(&value))
      prefs[key] = *i;
    else
      prefs[key] = std::get<std::string>(value);
  }
  header["prefs"] = std::move(prefs);
  // The header has to be the first line, so it is added before the observer can add others.
  Add(header.dump());

  engine.GetInput().SetSnapshotObserver(
      [this](const std::vector<engine::PointerEvent>& pointer, const std::vector<engine::TextEvent>& text) {
        // Input is filed under the frame that takes it in, the same number the replay queues it
        // for.
        const int64_t f = engine_.GetTime().FrameCount();
        auto line = [f](const char* key, Json value) {
          Json j;
          j["f"] = f;
          j[key] = std::move(value);
          return j.dump();
        };
        // Pause and size come first: the platform set them before this frame began.
        if (engine_.Paused() != paused_) {
          paused_ = engine_.Paused();
          Add(line("pause", paused_));
        }
        const engine::Input& in = engine_.GetInput();
        if (in.ScreenWidth() != screenW_ || in.ScreenHeight() != screenH_) {
          screenW_ = in.ScreenWidth();
          screenH_ = in.ScreenHeight();
          Add(line("screen", Json::array({screenW_, screenH_})));
        }
        for (const engine::PointerEvent& p : pointer) {
          const char* kind = p.kind == engine::PointerEvent::Kind::Down ? "down"
                             : p.kind == engine::PointerEvent::Kind::Up ? "up"
                                                                        : "move";
          Add(line(kind, Json::array({p.p.x, p.p.y})));
        }
        for (const engine::TextEvent& t : text) {
          if (t.key != engine::Key::None) {
            Add(line("key", KeyName(t.key)));
          } else {
            int chars = 0;  // code points: the bytes that do not continue a UTF-8 sequence
            // The two bytes of "é" are C3 and A9. A9 & C0 is 80, so only C3 counts and the result
            // is 1.
            for (unsigned char c : t.text) chars += (c & 0xC0) != 0x80;
            // A count of 0 would be refused on reading.
            if (chars > 0) Add(line("typed", chars));
          }
        }
      });
}

// The observer holds this object's address, so it must be gone before the object is. No end line
// is written here; that takes a call to Finish.
InputRecorder::~InputRecorder() { engine_.GetInput().SetSnapshotObserver({}); }

// May be called in the middle of a run: the lines so far are written at once and Add sends the
// later ones. If the file cannot be opened, an earlier one stays in use.
bool InputRecorder::WriteTo(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!*f) return false;
  *f << text_;
  f->flush();
  file_ = std::move(f);
  return true;
}

void InputRecorder::Add(std::string line) {
  line += '\n';
  if (file_) *file_ << line;
  // The whole run is kept in memory even when there is a file, as Snapshot and a later WriteTo
  // need it.
  text_ += line;
}

std::string InputRecorder::EndLine() const { return "{\"end\":" + std::to_string(lastFrame_) + "}\n"; }

void InputRecorder::OnEndFrame() {
  if (finished_) return;
  const int64_t f = engine_.GetTime().FrameCount();
  lastFrame_ = f;
  auto line = [f](const char* key, Json value) {
    Json j;
    j["f"] = f;
    j[key] = std::move(value);
    return j.dump();
  };
  // Exactly 0.0 is the mark for variable frames. The unscaled length is stored, the one FrameDt
  // gives back on replay.
  if (setup_.fixedDt == 0.0) Add(line("dt", engine_.GetTime().UnscaledDeltaTimePrecise()));
  // With 60, frames 60, 120 and so on get a hash, taken once the frame is over.
  if (f % setup_.checkpointEvery == 0) {
    Add(line("hash", MatchStateHash(engine_)));
    // Once a second of play: a crash loses at most that much of the file.
    if (file_) file_->flush();
  }
}

// A second call does nothing. It must come while the match is still as the last frame left it,
// since the replay takes its own hash at the end of that frame.
void InputRecorder::Finish() {
  if (finished_) return;
  finished_ = true;
  // The last frame is always checked, whatever its number.
  if (lastFrame_ > 0 && lastFrame_ % setup_.checkpointEvery != 0) {
    // With a checkpoint each 60 frames and a run of 150, this adds the hash for 150. A run of 120
    // already has one, and ParseFrameLine would refuse a second.
    Json j;
    j["f"] = lastFrame_;
    j["hash"] = MatchStateHash(engine_);
    Add(j.dump());
  }
  // Written past Add because this text already ends in a newline.
  std::string end = EndLine();
  if (file_) {
    *file_ << end;
    file_->flush();
  }
  text_ += end;
}

// While the run goes on, the end line is added to a copy only, so the result can be parsed and the
// recording continues unchanged.
std::string InputRecorder::Snapshot() const { return finished_ ? text_ : text_ + EndLine(); }

// --- replay ------------------------------------------------------------------------------------

InputReplayer::InputReplayer(engine::Engine& engine, const Recording& recording)
    : engine_(engine), recording_(recording) {}

// Must be called before the first frame: OnEndFrame queues the frame after the one that ended, so
// nothing else would queue frame 1.
void InputReplayer::Start() { Queue(1); }

double InputReplayer::FrameDt(int64_t frame) const {
  if (recording_.setup.fixedDt > 0.0) return recording_.setup.fixedDt;
  auto it = recording_.frameDt.find(frame);
  // A parsed recording has a length for each of its frames, so 1/60 is for frames beyond its end.
  return it == recording_.frameDt.end() ? 1.0 / 60.0 : it->second;
}

void InputReplayer::Queue(int64_t frame) {
  auto it = recording_.events.find(frame);
  // Usual for a frame in which nothing was pressed, moved or changed.
  if (it == recording_.events.end()) return;
  engine::Input& in = engine_.GetInput();
  for (const RecordedEvent& e : it->second) {
    switch (e.kind) {
      case RecordedEvent::Kind::Down: in.PointerDown(e.p); break;
      case RecordedEvent::Kind::Up: in.PointerUp(e.p); break;
      case RecordedEvent::Kind::Move: in.PointerMove(e.p); break;
      case RecordedEvent::Kind::Key: in.PressKey(e.key); break;
      // The recording does not say what was typed, so that many x's are typed in its place.
      case RecordedEvent::Kind::Typed: in.TypeText(std::string(static_cast<size_t>(e.count), 'x')); break;
      case RecordedEvent::Kind::Pause: engine_.SetPaused(e.count != 0); break;
      case RecordedEvent::Kind::Screen: in.SetScreenSize(e.width, e.height); break;
    }
  }
}

void InputReplayer::OnEndFrame() {
  if (done_) return;
  const int64_t f = engine_.GetTime().FrameCount();
  auto it = recording_.checkpoints.find(f);
  if (it != recording_.checkpoints.end()) {
    // The hash is compared before the end is looked at, so the last frame is checked too.
    std::string now = MatchStateHash(engine_);
    if (now != it->second) {
      divergedAt_ = f;
      // After a mismatch no more input is queued, because it would act on a different match.
      done_ = true;
      engine_.GetLog().Error("Replay: diverged at frame " + std::to_string(f) + ": the match state hash is " +
                             now + ", the recording has " + it->second);
      return;
    }
  }
  if (f >= recording_.endFrame) {
    done_ = true;
    return;
  }
  // Queued now so that the next frame finds its input waiting when it begins. Doing this before
  // the check above would let a pause or a new size act on state that is still to be hashed.
  Queue(f + 1);
}

}  // namespace gridiron
