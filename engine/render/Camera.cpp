#include "engine/render/Camera.h"

#include <algorithm>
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

namespace {
template <class Visit>
void ForEachCorner(Vector3 min, Vector3 max, const Visit& visit) {
  for (int i = 0; i < 8; ++i)
    visit(Vector3{i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
}
}  // namespace

bool BoxOutsideView(const Matrix4& localToClip, Vector3 min, Vector3 max) {
  // Clip coordinates are linear in the point, so the box (the hull of its corners) is wholly past
  // a side exactly when every corner is. Bit k set: past side k (-x, +x, -y, +y, -z, +z).
  unsigned all = 0x3f;
  const float* m = localToClip.m;
  ForEachCorner(min, max, [&](Vector3 p) {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Sideways a little slack, far below a pixel, for the GPU's own rounding of the same product.
    // None in depth: there the whole distance beyond the far plane fits in a sliver of clip space.
    float lim = w + 1e-4f * std::fabs(w) + 1e-6f;
    unsigned out = (x < -lim ? 1u : 0u) | (x > lim ? 2u : 0u) | (y < -lim ? 4u : 0u) | (y > lim ? 8u : 0u) |
                   (z < -w ? 16u : 0u) | (z > w ? 32u : 0u);
    all &= out;
  });
  return all != 0;
}

float BoxNearestDepth(const Matrix4& localToWorld, Vector3 min, Vector3 max, Vector3 eye, Vector3 forward) {
  float nearest = INFINITY;
  ForEachCorner(min, max, [&](Vector3 p) {
    nearest = std::min(nearest, Vector3::Dot(localToWorld.MultiplyPoint(p) - eye, forward));
  });
  return nearest;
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
