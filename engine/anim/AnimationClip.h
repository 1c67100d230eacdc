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

struct BoneTrack {
  std::string bone;
  std::vector<float> times;
  std::vector<Vector3> euler;  // degrees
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
    return Quaternion::Euler(SampleEuler(track, t));
  }
  Vector3 SampleRoot(float t) const;
  const BoneTrack* FindTrack(std::string_view bone) const;

 private:
  Vector3 Sample(const std::vector<float>& times, const std::vector<Vector3>& values, float t) const;

  std::string path_;
  float length_ = 1.0f;
  bool loop_ = false;
  bool valid_ = false;
  std::vector<BoneTrack> tracks_;
  std::vector<float> rootTimes_;
  std::vector<Vector3> rootValues_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
