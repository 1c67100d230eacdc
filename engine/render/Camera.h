#pragma once

// Perspective cameras. Screen points are pixels with the origin at the bottom-left, y up, over
// the screen size in engine::Input (which tests may set); the aspect ratio comes from there too.
// All of this works headless.

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class Engine;

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public RenderComponent {
 public:
  RenderKind Kind() const override { return RenderKind::Camera; }

  float fieldOfView = 60.0f;  // vertical, degrees
  // Screens narrower than this width / height ratio keep the horizontal angle that fieldOfView
  // gives at exactly this ratio (and see more above and below) instead of losing width; wider
  // ones keep the vertical angle. 0: the vertical angle on every screen.
  float holdWidthBelowAspect = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color clearColor{0.53f, 0.76f, 0.92f, 1.0f};
  bool isMain = false;  // the main-camera mark
  // Lit surfaces fade part way towards the clear colour between these distances (a light haze
  // that sets the far end of the field off); fogEnd <= fogStart turns it off.
  float fogStart = 40.0f;
  float fogEnd = 160.0f;
  // Cameras draw in ascending depth (then creation order); each clears the screen.
  int depth = 0;

  float Aspect() const;
  // The vertical angle in degrees this screen gets: fieldOfView, or wider on a screen narrower
  // than holdWidthBelowAspect. Drawing and picking both go through it.
  float VerticalFieldOfView() const;
  // Through the pixel from the camera; the ray starts on the near plane.
  Ray ScreenPointToRay(Vector2 pixel) const;
  // x, y in pixels (bottom-left origin), z = distance along the view axis (negative behind).
  Vector3 WorldToScreenPoint(Vector3 world) const;

  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;
};

// True when nothing of the box from `min` to `max` (in the space that `localToClip` maps to clip
// space, as the renderer's model-view-projection does) can reach the screen: all eight corners lie
// beyond the same side of the view volume, near and far planes included. A box that straddles a
// side, or reaches from behind the camera into view, counts as showing. Exact for the box, so a
// box that shows never reads as outside; a box outside beside a corner of the volume may read as
// showing (then the rasteriser clips it).
bool BoxOutsideView(const Matrix4& localToClip, Vector3 min, Vector3 max);

// The distance along `forward` from `eye` to the nearest corner of the box from `min` to `max`
// placed by `localToWorld`; negative when the box reaches behind the eye.
float BoxNearestDepth(const Matrix4& localToWorld, Vector3 min, Vector3 max, Vector3 eye, Vector3 forward);

// The first enabled camera with the main-camera mark on an object active in the hierarchy, in
// creation order; nullptr when none qualifies.
Camera* FindMainCamera(Engine& engine);

}  // namespace engine
