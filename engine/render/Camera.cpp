/*
 * Converts between screen pixels and world space for a camera, builds its matrices and finds the
 * main camera. Rays, projected points and the projection matrix all take their shape from Aspect
 * and VerticalFieldOfView, so a change to either moves them together. The screen size is read from
 * Input on every call and not cached here.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

float Camera::Aspect() const {
  const Input& in = GetEngine().GetInput();
  if (in.ScreenWidth() <= 0 || in.ScreenHeight() <= 0) return 1.0f;
  return static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight());
}

float Camera::VerticalFieldOfView() const {
  float aspect = Aspect();
  if (holdWidthBelowAspect <= 0.0f || aspect >= holdWidthBelowAspect) return fieldOfView;
  // Scaling the tangent by threshold / aspect keeps tanHalf * aspect, the horizontal extent,
  // constant. With a threshold of 1, an aspect of 0.5 and a 60 degree field, 0.577 doubles to
  // 1.155, giving about 98.2 degrees.
  float tanHalf = std::tan(fieldOfView * DEG2RAD * 0.5f) * holdWidthBelowAspect / aspect;
  return 2.0f * std::atan(tanHalf) * RAD2DEG;
}

// Worked in camera space rather than through the inverse projection: the inverse loses
// several digits at near 0.3 / far 1000, which a tap ray picking a small, distant object would
// notice.
Ray Camera::ScreenPointToRay(Vector2 pixel) const {
  const Input& in = GetEngine().GetInput();
  float w = static_cast<float>(in.ScreenWidth() > 0 ? in.ScreenWidth() : 1);
  float h = static_cast<float>(in.ScreenHeight() > 0 ? in.ScreenHeight() : 1);
  float ndcX = 2.0f * pixel.x / w - 1.0f;
  float ndcY = 2.0f * pixel.y / h - 1.0f;
  float tanHalf = std::tan(VerticalFieldOfView() * DEG2RAD * 0.5f);
  Vector3 local{ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f};
  Quaternion rot = Object().Rotation();
  Ray ray;
  // local.z is 1, so multiplying by nearClip starts the ray on the near plane, not at the camera's
  // position.
  ray.origin = Object().Position() + rot * (local * nearClip);
  ray.direction = (rot * local).Normalized();
  return ray;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Input& in = GetEngine().GetInput();
  Vector3 local = Object().Rotation().Inverse() * (world - Object().Position());
  float tanHalf = std::tan(VerticalFieldOfView() * DEG2RAD * 0.5f);
  // A point in the camera's plane has no projection; keep it finite and far off-screen.
  float z = std::fabs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
  float ndcX = local.x / (z * tanHalf * Aspect());
  float ndcY = local.y / (z * tanHalf);
  // The returned z is the signed depth without the clamp. When it is negative the point lies
  // behind the camera and x and y come out mirrored, so callers need to check it first.
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(in.ScreenWidth()),
          (ndcY + 1.0f) * 0.5f * static_cast<float>(in.ScreenHeight()), local.z};
}

Matrix4 Camera::ViewMatrix() const { return Matrix4::View(Object().Position(), Object().Rotation()); }

Matrix4 Camera::ProjectionMatrix() const {
  return Matrix4::Perspective(VerticalFieldOfView(), Aspect(), nearClip, farClip);
}

Camera* FindMainCamera(Engine& engine) {
  for (Component* c : engine.ComponentsOf<RenderComponent>()) {
    auto* rc = static_cast<RenderComponent*>(c);
    if (rc->Kind() != RenderKind::Camera) continue;
    auto* cam = static_cast<Camera*>(rc);
    // The first match in ComponentsOf order wins if several cameras qualify.
    if (cam->isMain && cam->Enabled() && cam->Object().ActiveInHierarchy()) return cam;
  }
  return nullptr;
}

}  // namespace engine
