#pragma once

// A keyframed animation clip: bone rotations, a root translation and named events.
//
// Clip files are JSON under the asset root (looked up without extension, "anim/Run"):
//
//   {
//     "length": 0.72,                    seconds, > 0
//     "loop": true,                      optional, default false
//     "root":  [[t, x, y, z], ...],      optional: translation of the root bone from its rest
//                                        position (x and z become root motion when applied)
//     "bones": { "mixamorig:LeftUpLeg": [[t, ex, ey, ez], ...], ... },
//                                        Euler degrees relative to the bone's rest rotation
//     "events": [{ "time": 0.55, "method": "Release" }]        optional
//   }
//
// Key times must lie in [0, length] and increase strictly within a track. A looping clip wraps
// from its last key back to its first, so the key at `length` may be left out. Values are
// interpolated smoothly (Catmull-Rom) as written, with no shortest-path wrap: a track that goes
// from 170 to -170 degrees swings through 0, so write continuous angles.

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

class Log;

struct AnimationEvent {
  float time = 0.0f;  // clip seconds
  std::string method;
};

// Keys of one track laid out for sampling, filled in by the clip that owns the track: entry
// j + 1 holds the key of extended index j, for j in [-1, n] (a looping clip repeats its keys
// every `length` seconds both ways, a one-shot clip repeats its end keys), with the tangent
// there. Worked out once with the same arithmetic a sample would use, so a sample gives the
// same bits as evaluating the keys directly.
struct KeyTable {
  std::vector<float> time;
  std::vector<Vector3> value;
  std::vector<Vector3> tangent;
};

struct BoneTrack {
  std::string bone;
  std::vector<float> times;
  std::vector<Vector3> euler;  // degrees
  KeyTable table;
  bool hasConstant = false;  // a single-key track: its rotation, worked out once
  Quaternion constant;
  // Axes (Quaternion::EULER_X...) whose keys are all +0: the curve is +0 all along. Held ends
  // are keys; in the Hermite sum every term is a signed zero and the third, the later key times
  // a factor that is never below +0, is +0, and a sum of zeros with a +0 in it is +0.
  unsigned zeroAxes = 0;
};

class AnimationClip {
 public:
  AnimationClip() = default;

  // Parses a clip document. On a malformed one: one error line naming `path` and the problem,
  // and an empty clip (length 1, no tracks, no events), so a figure holds its rest pose.
  static AnimationClip FromJson(std::string_view path, const nlohmann::json& doc, Log& log);
  // The empty clip of a file that could not be read.
  static AnimationClip Empty(std::string_view path);

  const std::string& Path() const { return path_; }
  float Length() const { return length_; }
  bool Loop() const { return loop_; }
  bool Valid() const { return valid_; }
  const std::vector<BoneTrack>& Tracks() const { return tracks_; }
  const std::vector<AnimationEvent>& Events() const { return events_; }
  bool HasRoot() const { return !rootTimes_.empty(); }

  // Clip time in [0, length]: callers wrap looping clips first.
  Vector3 SampleEuler(const BoneTrack& track, float t) const;
  Quaternion SampleRotation(const BoneTrack& track, float t) const {
    if (track.hasConstant) return track.constant;
    return Quaternion::EulerWithZeroAxes(SampleEuler(track, t), track.zeroAxes);
  }
  Vector3 SampleRoot(float t) const;
  const BoneTrack* FindTrack(std::string_view bone) const;

  // The same curve evaluated from the keys alone, with nothing prepared: what the prepared
  // tables must reproduce bit for bit.
  Vector3 SampleEulerFromKeys(const BoneTrack& track, float t) const {
    return SampleKeys(track.times, track.euler, t);
  }

 private:
  void Prepare();
  KeyTable MakeTable(const std::vector<float>& times, const std::vector<Vector3>& values) const;
  Vector3 Sample(const std::vector<float>& times, const std::vector<Vector3>& values, const KeyTable& table,
                 float t) const;
  Vector3 SampleKeys(const std::vector<float>& times, const std::vector<Vector3>& values, float t) const;
  // Keys by an extended index (see KeyTable).
  // The segment that holds t, as the extended index of its first key; a one-shot clip holds its
  // end values before its first key and after its last.
  static constexpr int HELD_FIRST = INT_MIN, HELD_LAST = INT_MIN + 1;
  int SegmentAt(const std::vector<float>& times, float t) const;
  // The cubic Hermite curve between two keys `h` seconds apart, at the share `u` of the way.
  static Vector3 Hermite(Vector3 v0, Vector3 m0, Vector3 v1, Vector3 m1, float u, float h);
  float KeyTime(const std::vector<float>& times, int j) const;
  Vector3 KeyValue(const std::vector<Vector3>& values, int j) const;
  Vector3 Tangent(const std::vector<float>& times, const std::vector<Vector3>& values, int j) const;

  std::string path_;
  float length_ = 1.0f;
  bool loop_ = false;
  bool valid_ = false;
  std::vector<BoneTrack> tracks_;
  std::vector<float> rootTimes_;
  std::vector<Vector3> rootValues_;
  KeyTable rootTable_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
