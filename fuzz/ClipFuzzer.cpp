// Animation clip assets: parsed, read into a clip, then sampled across (and past) its length the
// way a figure samples it.

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto json = engine::Assets::ParseJson(fuzz::Bytes(data, size), error);
  if (!json) return 0;
  engine::Log log;
  const engine::AnimationClip clip = engine::AnimationClip::FromJson("anim/Fuzz", *json, log);
  float sum = 0.0f;
  for (int i = 0; i <= 8; ++i) {
    const float t = clip.Length() * static_cast<float>(i) / 8.0f;
    for (const engine::BoneTrack& track : clip.Tracks()) sum += clip.SampleRotation(track, t).w;
    if (clip.HasRoot()) sum += clip.SampleRoot(t).x;
  }
  volatile float sink = sum;
  (void)sink;
  return 0;
}
