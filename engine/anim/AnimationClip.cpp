/*
 * Turns a JSON document into a clip of Euler bone tracks, an optional root track and timed events,
 * and samples those tracks as smooth curves. FromJson checks the input and trims the keys, then
 * Prepare derives lookup tables from them; sampling finds the segment around a time and blends its
 * two ends with a cubic. Loops are handled by extended key indices, where index -1 is the last key
 * one cycle earlier and index n the first key one cycle later. The tables depend on the keys, the
 * length and the loop flag, so Prepare has to run after all of these are final.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// Slack in seconds for key times that miss 0 or the length slightly, as rounded decimals do.
constexpr float TIME_EPS = 1e-4f;

// Thrown inside FromJson only, turned into the one log line there.
struct ClipError {
  // Holds the place and the reason only; FromJson adds the clip's path.
  std::string what;
};

// The finite check comes after narrowing to float, so a number too large for a float, such as
// 1e39, is refused as well.
float ReadNumber(const json& v, const std::string& where) {
  if (!v.is_number()) throw ClipError{where + ": expected a number"};
  float f = v.get<float>();
  if (!std::isfinite(f)) throw ClipError{where + ": not a finite number"};
  return f;
}

// [[t, x, y, z], ...] with t in [0, length], strictly increasing.
void ReadKeys(const json& keys, float length, const std::string& where, std::vector<float>& times,
              std::vector<Vector3>& values) {
  if (!keys.is_array() || keys.empty()) throw ClipError{where + ": expected a non-empty array of keys"};
  for (size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    std::string kw = where + " key " + std::to_string(i);
    if (!k.is_array() || k.size() != 4) throw ClipError{kw + ": expected [time, x, y, z]"};
    float t = ReadNumber(k[0], kw + " time");
    if (t < -TIME_EPS || t > length + TIME_EPS)
      throw ClipError{kw + ": time " + std::to_string(t) + " is outside [0, length]"};
    if (!times.empty() && t <= times.back())
      throw ClipError{kw + ": times must increase (" + std::to_string(t) + " after " +
                      std::to_string(times.back()) + ")"};
    // Times inside the slack are pulled onto the range: with length 1, a key at 1.00005 is stored
    // at 1.
    times.push_back(Mathf::Clamp(t, 0.0f, length));
    values.push_back({ReadNumber(k[1], kw), ReadNumber(k[2], kw), ReadNumber(k[3], kw)});
  }
}

// In a looping clip a key at `length` repeats the key at 0; the wrap segment replaces it.
void DropRepeatedEnd(bool loop, float length, std::vector<float>& times, std::vector<Vector3>& values) {
  // With length 1, keys at 0, 0.5 and 1 become 0 and 0.5, and the segment from 0.5 runs on to the
  // first key repeated at 1. The last key's value is dropped without being compared. Both ends
  // must match; a lone key always stays.
  if (loop && times.size() > 1 && times.front() <= TIME_EPS && times.back() >= length - TIME_EPS) {
    times.pop_back();
    values.pop_back();
  }
}

// Division rounding down, for n > 0. Plain `/` rounds toward zero and would put index -1 in cycle
// 0; here FloorDiv(-1, 4) is -1 and FloorDiv(-5, 4) is -2.
int FloorDiv(int a, int n) { return a >= 0 ? a / n : -((-a + n - 1) / n); }

}  // namespace

AnimationClip AnimationClip::Empty(std::string_view path) {
  AnimationClip c;
  c.path_ = std::string(path);
  return c;
}

// All or nothing: a bad field anywhere discards what was read so far, and the caller gets an empty
// clip with the same path instead of an exception.
AnimationClip AnimationClip::FromJson(std::string_view path, const nlohmann::json& doc, Log& log) {
  AnimationClip c;
  c.path_ = std::string(path);
  try {
    if (!doc.is_object()) throw ClipError{"the document is not a JSON object"};
    // A misspelt field such as "event" fails the clip here instead of being silently ignored.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& k = it.key();
      if (k != "length" && k != "loop" && k != "root" && k != "bones" && k != "events")
        throw ClipError{"unknown field \"" + k + "\""};
    }
    if (!doc.contains("length")) throw ClipError{"missing \"length\""};
    // Length and loop are read before the tracks, because the key range check needs the one and
    // DropRepeatedEnd both.
    c.length_ = ReadNumber(doc["length"], "\"length\"");
    if (c.length_ <= 0.0f) throw ClipError{"\"length\" must be greater than 0"};
    if (doc.contains("loop")) {
      if (!doc["loop"].is_boolean()) throw ClipError{"\"loop\": expected true or false"};
      c.loop_ = doc["loop"].get<bool>();
    }
    if (doc.contains("root")) {
      ReadKeys(doc["root"], c.length_, "\"root\"", c.rootTimes_, c.rootValues_);
      DropRepeatedEnd(c.loop_, c.length_, c.rootTimes_, c.rootValues_);
    }
    if (doc.contains("bones")) {
      const json& bones = doc["bones"];
      if (!bones.is_object()) throw ClipError{"\"bones\": expected an object of bone tracks"};
      for (auto it = bones.begin(); it != bones.end(); ++it) {
        BoneTrack track;
        track.bone = it.key();
        if (track.bone.empty()) throw ClipError{"\"bones\": a track has an empty bone name"};
        ReadKeys(it.value(), c.length_, "track \"" + track.bone + "\"", track.times, track.euler);
        DropRepeatedEnd(c.loop_, c.length_, track.times, track.euler);
        c.tracks_.push_back(std::move(track));
      }
    }
    if (doc.contains("events")) {
      const json& events = doc["events"];
      if (!events.is_array()) throw ClipError{"\"events\": expected an array"};
      for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        std::string ew = "event " + std::to_string(i);
        if (!e.is_object() || !e.contains("time") || !e.contains("method"))
          throw ClipError{ew + ": expected {\"time\": seconds, \"method\": name}"};
        AnimationEvent ev;
        ev.time = ReadNumber(e["time"], ew + " time");
        // Unlike keys, events get no slack below 0; a slight overshoot at the end is pulled back
        // to the length.
        if (ev.time < 0.0f || ev.time > c.length_ + TIME_EPS)
          throw ClipError{ew + ": time " + std::to_string(ev.time) + " is outside [0, length]"};
        ev.time = std::min(ev.time, c.length_);
        if (!e["method"].is_string() || e["method"].get<std::string>().empty())
          throw ClipError{ew + ": \"method\" must be a non-empty string"};
        ev.method = e["method"].get<std::string>();
        c.events_.push_back(std::move(ev));
      }
      // Events may be listed in any order; those with equal times keep their order in the
      // document.
      std::stable_sort(c.events_.begin(), c.events_.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    c.valid_ = true;
    c.Prepare();
    return c;
  } catch (const ClipError& e) {
    // ClipError does not derive from std::exception, so it needs this handler of its own; the next
    // one takes what the libraries throw.
    log.Error("Animation clip \"" + std::string(path) + "\": " + e.what +
              "; using an empty clip (the figure keeps its rest pose)");
  } catch (const std::exception& e) {
    log.Error("Animation clip \"" + std::string(path) + "\": " + e.what() +
              "; using an empty clip (the figure keeps its rest pose)");
  }
  return Empty(path);
}

// Linear search by exact name. The pointer refers into this clip's own track list; null means the
// clip does not move that bone.
const BoneTrack* AnimationClip::FindTrack(std::string_view bone) const {
  for (const BoneTrack& t : tracks_)
    if (t.bone == bone) return &t;
  return nullptr;
}

// The track must belong to this clip, whose loop flag and length are used. Angles are blended as
// plain numbers, not along the shorter way round: a one-shot track with two keys, 350 and 10,
// passes through 180.
Vector3 AnimationClip::SampleEuler(const BoneTrack& track, float t) const {
  return Sample(track.times, track.euler, track.table, t);
}

Vector3 AnimationClip::SampleRoot(float t) const { return Sample(rootTimes_, rootValues_, rootTable_, t); }

void AnimationClip::Prepare() {
  rootTable_ = MakeTable(rootTimes_, rootValues_);
  for (BoneTrack& track : tracks_) {
    track.table = MakeTable(track.times, track.euler);
    // A single key gives the same pose at any time, so its quaternion is computed once.
    track.hasConstant = track.times.size() == 1;
    if (track.hasConstant) track.constant = Quaternion::Euler(track.euler[0]);
    track.zeroAxes = 0;
    const unsigned axisBit[3] = {Quaternion::EULER_X, Quaternion::EULER_Y, Quaternion::EULER_Z};
    for (int axis = 0; axis < 3; ++axis) {
      // Minus zero also equals 0.0f, hence the sign test: a marked axis is exactly +0 in every
      // key. Keys (30, 0, 0) and (60, 0, 0) mark Y and Z.
      bool allPlusZero = std::all_of(track.euler.begin(), track.euler.end(), [&](const Vector3& v) {
        return v[axis] == 0.0f && !std::signbit(v[axis]);
      });
      if (allPlusZero) track.zeroAxes |= axisBit[axis];
    }
  }
}

KeyTable AnimationClip::MakeTable(const std::vector<float>& times, const std::vector<Vector3>& values) const {
  KeyTable table;
  const int n = static_cast<int>(times.size());
  if (n < 2) return table;
  // Stores n + 2 entries, one extra at each end for the wrap segments. A loop of length 1 with
  // keys at 0, 0.25 and 0.5 gets times -0.5, 0, 0.25, 0.5 and 1.
  for (int j = -1; j <= n; ++j) {
    table.time.push_back(KeyTime(times, j));
    table.value.push_back(KeyValue(values, j));
    table.tangent.push_back(Tangent(times, values, j));
  }
  return table;
}

// Gives the index of the last key at or before t; `times` must not be empty. In a loop, -1 means
// before the first key and n - 1 the segment back to it: with keys at 0.2 and 0.6, t = 0.1 gives
// -1 and t = 0.7 gives 1. The held codes must differ from all these indices, as callers test them
// first.
int AnimationClip::SegmentAt(const std::vector<float>& times, float t) const {
  if (!loop_) {
    if (t <= times.front()) return HELD_FIRST;
    if (t >= times.back()) return HELD_LAST;
  } else if (t < times.front()) {
    return -1;
  }
  return static_cast<int>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
}

// Tangents are per second while u runs from 0 to 1 over the segment, so they are scaled by its
// duration h. At u = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Clamping u holds the end
// value instead of extrapolating.
Vector3 AnimationClip::Hermite(Vector3 v0, Vector3 m0, Vector3 v1, Vector3 m1, float u, float h) {
  float s = Mathf::Clamp01(u);
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return v0 * h00 + m0 * (h10 * h) + v1 * h01 + m1 * (h11 * h);
}

Vector3 AnimationClip::Sample(const std::vector<float>& times, const std::vector<Vector3>& values,
                              const KeyTable& table, float t) const {
  const int n = static_cast<int>(times.size());
  if (n == 0) return Vector3::Zero();
  if (n == 1) return values[0];
  // A table that does not fit the key count, as before Prepare has run, is bypassed and the values
  // are worked out from the keys.
  if (table.time.size() != static_cast<size_t>(n) + 2) return SampleKeys(times, values, t);

  const int i = SegmentAt(times, t);
  if (i == HELD_FIRST) return values.front();
  if (i == HELD_LAST) return values.back();
  // Entry j + 1 holds extended index j.
  const size_t a = static_cast<size_t>(i + 1), b = a + 1;
  float t0 = table.time[a], t1 = table.time[b];
  float h = t1 - t0;
  // A segment without duration would divide by zero below; its end key is used.
  if (h <= 0.0f) return table.value[b];
  return Hermite(table.value[a], table.tangent[a], table.value[b], table.tangent[b], (t - t0) / h, h);
}

float AnimationClip::KeyTime(const std::vector<float>& times, int j) const {
  const int n = static_cast<int>(times.size());
  if (!loop_) return times[Mathf::Clamp(j, 0, n - 1)];
  int w = FloorDiv(j, n);
  // With length 1 and keys at 0, 0.25 and 0.5, index 3 is key 0 at time 1 and index -1 is key 2 at
  // -0.5.
  return times[j - w * n] + static_cast<float>(w) * length_;
}

Vector3 AnimationClip::KeyValue(const std::vector<Vector3>& values, int j) const {
  const int n = static_cast<int>(values.size());
  if (!loop_) return values[Mathf::Clamp(j, 0, n - 1)];
  // Values repeat unchanged in each cycle, so a looping root returns to its start instead of
  // adding up distance.
  return values[j - FloorDiv(j, n) * n];
}

Vector3 AnimationClip::Tangent(const std::vector<float>& times, const std::vector<Vector3>& values,
                               int j) const {
  // One-shot clips ease in and out of their end keys.
  const int n = static_cast<int>(times.size());
  if (!loop_ && (j <= 0 || j >= n - 1)) return Vector3::Zero();
  // Slope between the two neighbours, not through the key itself: with values 0, 6 and 9 at 0, 0.5
  // and 1.5 s, the middle tangent is 9 / 1.5 = 6 per second. In a loop of two keys both neighbours
  // are the same key, so the tangent is zero.
  float dt = KeyTime(times, j + 1) - KeyTime(times, j - 1);
  if (dt <= 0.0f) return Vector3::Zero();
  return (KeyValue(values, j + 1) - KeyValue(values, j - 1)) / dt;
}

// Same curve as Sample but without the table; a change to the maths of one has to be made in the
// other too.
Vector3 AnimationClip::SampleKeys(const std::vector<float>& times, const std::vector<Vector3>& values,
                                  float t) const {
  const int n = static_cast<int>(times.size());
  if (n == 0) return Vector3::Zero();
  if (n == 1) return values[0];

  const int i = SegmentAt(times, t);
  if (i == HELD_FIRST) return values.front();
  if (i == HELD_LAST) return values.back();
  float t0 = KeyTime(times, i), t1 = KeyTime(times, i + 1);
  float h = t1 - t0;
  if (h <= 0.0f) return KeyValue(values, i + 1);
  return Hermite(KeyValue(values, i), Tangent(times, values, i), KeyValue(values, i + 1),
                 Tangent(times, values, i + 1), (t - t0) / h, h);
}

}  // namespace engine
