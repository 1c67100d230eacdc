#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Mathf::RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
float Mathf::Round(float v) { return std::nearbyint(v); }

float Mathf::Repeat360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which this brings back to 0 so
  // that the result stays below 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 Vector3::Normalized() const {
  float m = Magnitude();
  // Too short to give a reliable direction. AngleAxis and LookRotation test for this zero result
  // to detect an unusable axis or direction.
  if (m < 1e-5f) return Zero();
  return *this / m;
}

Vector3 Vector3::MoveTowards(Vector3 from, Vector3 to, float maxDelta) {
  Vector3 d = to - from;
  float m = d.Magnitude();
  // Returning the target itself avoids overshoot and lands on it exactly. The zero test still
  // matters for a negative maxDelta, where the division below would otherwise be by zero.
  if (m <= maxDelta || m == 0.0f) return to;
  return from + d / m * maxDelta;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  float half = deg * DEG2RAD * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// Sine and cosine of a half angle, as AngleAxis takes them: sin(±0) is ±0 and cos(±0) is 1
// exactly, so a zero angle (half the channels of a typical clip) needs no call.
struct HalfTurn {
  float s, c;
};
HalfTurn HalfTurnOf(float deg) {
  float half = deg * DEG2RAD * 0.5f;
  if (half == 0.0f) return {half, 1.0f};
#if defined(__GLIBC__)
  // glibc's sincosf runs the very code of sinf and cosf (checked bit for bit over every float
  // on x86-64, and over every half angle up to 8 radians on arm64) in one call.
  // Into two separate floats, read back one by one: one 8-byte read of the two 4-byte results
  // would miss the store forwarding and wait for the stores to retire.
  float s, c;
  ::sincosf(half, &s, &c);
  return {s, c};
#else
  return {std::sin(half), std::cos(half)};
#endif
}
}  // namespace

namespace {
// AngleAxis about a principal axis: the axis normalises to itself, so its components scale
// the sine as they are (1 * s is s; 0 * s keeps the sign of s, as it does there).
Quaternion TurnX(HalfTurn h) { return {h.s, 0.0f * h.s, 0.0f * h.s, h.c}; }
Quaternion TurnY(HalfTurn h) { return {0.0f * h.s, h.s, 0.0f * h.s, h.c}; }
Quaternion TurnZ(HalfTurn h) { return {0.0f * h.s, 0.0f * h.s, h.s, h.c}; }

// A turn about one axis composed with zero turns about the other two (qy * qx * qz with two
// of them the identity (+0, +0, +0, 1)), term by term. With a finite sine s and a cosine c
// (never exactly 0 for a float angle; exactly 1 when s is a zero): every other product term
// is a signed zero, so each component that carries s or c comes out as s or c itself, except
// that a zero s sums to +0 (s + 0.0f says just that), and each remaining component is a sum of
// signed zeros in which a +0 or a pair x - x occurs, so it is +0. MathTest checks these
// against the full product over signed zeros, tiny, large and negative angles.
Quaternion OnlyX(HalfTurn h) { return {h.s + 0.0f, 0.0f, 0.0f, h.c}; }
Quaternion OnlyY(HalfTurn h) { return {0.0f, h.s + 0.0f, 0.0f, h.c}; }
Quaternion OnlyZ(HalfTurn h) { return {0.0f, 0.0f, h.s + 0.0f, h.c}; }

// p * identity for a finite p. A component with a nonzero lead term is that term (the other
// terms are signed zeros); a zero one is worked out in full, signs and all.
Quaternion TimesIdentity(const Quaternion& p) {
  constexpr Quaternion I = Quaternion::Identity();
  Quaternion r = p;
  if (p.x == 0.0f) [[unlikely]]
    r.x = p.w * I.x + p.x * I.w + p.y * I.z - p.z * I.y;
  if (p.y == 0.0f) [[unlikely]]
    r.y = p.w * I.y - p.x * I.z + p.y * I.w + p.z * I.x;
  if (p.z == 0.0f) [[unlikely]]
    r.z = p.w * I.z + p.x * I.y - p.y * I.x + p.z * I.w;
  if (p.w == 0.0f) [[unlikely]]
    r.w = p.w * I.w - p.x * I.x - p.y * I.y - p.z * I.z;
  return r;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  HalfTurn hx = HalfTurnOf(xDeg), hy = HalfTurnOf(yDeg), hz = HalfTurnOf(zDeg);
  return TurnY(hy) * TurnX(hx) * TurnZ(hz);
}

Quaternion Quaternion::EulerWithZeroAxes(Vector3 deg, unsigned zeroAxes) {
  switch (zeroAxes & (EULER_X | EULER_Y | EULER_Z)) {
    case EULER_Y | EULER_Z: return OnlyX(HalfTurnOf(deg.x));
    case EULER_X | EULER_Z: return OnlyY(HalfTurnOf(deg.y));
    case EULER_X | EULER_Y: return OnlyZ(HalfTurnOf(deg.z));
    case EULER_X | EULER_Y | EULER_Z: return Identity();
    case EULER_Y:  // (identity * qx) * qz
      return OnlyX(HalfTurnOf(deg.x)) * TurnZ(HalfTurnOf(deg.z));
    case EULER_X:  // (qy * identity) * qz
      return OnlyY(HalfTurnOf(deg.y)) * TurnZ(HalfTurnOf(deg.z));
    case EULER_Z:  // (qy * qx) * identity
      return TimesIdentity(TurnY(HalfTurnOf(deg.y)) * TurnX(HalfTurnOf(deg.x)));
    default: return Euler(deg.x, deg.y, deg.z);
  }
}

namespace {
// Rotation matrix rows of a unit quaternion.
void ToMatrix(const Quaternion& q, float r[3][3]) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r[0][0] = 1 - 2 * (yy + zz);
  r[0][1] = 2 * (xy - wz);
  r[0][2] = 2 * (xz + wy);
  r[1][0] = 2 * (xy + wz);
  r[1][1] = 1 - 2 * (xx + zz);
  r[1][2] = 2 * (yz - wx);
  r[2][0] = 2 * (xz - wy);
  r[2][1] = 2 * (yz + wx);
  r[2][2] = 1 - 2 * (xx + yy);
}

// Rebuilds a quaternion from a pure rotation matrix. Each branch takes a square root for a
// component known to be large, and s is four times that component, so the divisions stay well
// conditioned. A half turn about y has diagonal (-1, 1, -1) and trace -1, so it takes the third
// branch with s = 4, giving y = 1 and w = 0.
Quaternion FromMatrix(const float r[3][3]) {
  Quaternion q;
  float trace = r[0][0] + r[1][1] + r[2][2];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (r[2][1] - r[1][2]) / s;
    q.y = (r[0][2] - r[2][0]) / s;
    q.z = (r[1][0] - r[0][1]) / s;
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
    q.w = (r[2][1] - r[1][2]) / s;
    q.x = 0.25f * s;
    q.y = (r[0][1] + r[1][0]) / s;
    q.z = (r[0][2] + r[2][0]) / s;
  } else if (r[1][1] > r[2][2]) {
    float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
    q.w = (r[0][2] - r[2][0]) / s;
    q.x = (r[0][1] + r[1][0]) / s;
    q.y = 0.25f * s;
    q.z = (r[1][2] + r[2][1]) / s;
  } else {
    float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
    q.w = (r[1][0] - r[0][1]) / s;
    q.x = (r[0][2] + r[2][0]) / s;
    q.y = (r[1][2] + r[2][1]) / s;
    q.z = 0.25f * s;
  }
  return q.Normalized();
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // R = Ry * Rx * Rz, so r[1][2] = -sin(x), r[0][2] / r[2][2] give y and r[1][0] / r[1][1] give z.
  float r[3][3];
  ToMatrix(Normalized(), r);
  // Rounding can push the entry slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-r[1][2], -1.0f, 1.0f);
  float xr = std::asin(sx);
  float yr, zr;
  // Near x = ±90 degrees the entries used for y and z all shrink towards zero, so atan2 would read
  // mostly rounding noise.
  if (std::fabs(sx) < 0.99999f) {
    yr = std::atan2(r[0][2], r[2][2]);
    zr = std::atan2(r[1][0], r[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    yr = std::atan2(-r[2][0], r[0][0]);
    zr = 0.0f;
  }
  float xd = xr * RAD2DEG;
  // x lies in -90..90 and is not wrapped, while y and z lie in 0..360. The angles may differ from
  // those given to Euler yet describe the same rotation: (100, 0, 0) comes back as about (80, 180,
  // 180).
  return {xd, Mathf::Repeat360(yr * RAD2DEG), Mathf::Repeat360(zr * RAD2DEG)};
}

Quaternion Quaternion::LookRotation(Vector3 dir, Vector3 up) {
  Vector3 f = dir.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-10f) {
    // Looking straight along `up`: pick a right axis that does not flip between frames.
    r = Vector3::Cross(Vector3::Forward(), f);
    // Reached when the direction also lies along the forward axis, so the second cross product
    // vanishes too.
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Right();
  }
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  // The columns are the images of the x, y and z axes, so the result turns forward onto the
  // direction.
  float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
  return FromMatrix(m);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.Normalized();
  }
  if (t == 1.0f && d >= 0.0f) {
    // All the way to b (a full-weight layer): sin(0 * theta) / s is +0 and sin(theta) / s is
    // exactly 1, s being sin(theta) itself, so the weights need no trigonometry.
    return Quaternion{a.x * 0.0f + b.x, a.y * 0.0f + b.y, a.z * 0.0f + b.z, a.w * 0.0f + b.w}.Normalized();
  }
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q count as equal, which keeps the result within 0..180
  // degrees.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  return 2.0f * std::acos(std::min(d, 1.0f)) * RAD2DEG;
}

Quaternion Quaternion::Inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n == 0.0f) return Identity();
  // Dividing by the squared length makes this a true inverse for quaternions that are not unit
  // length as well.
  return {-x / n, -y / n, -z / n, w / n};
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  float r[3][3];
  ToMatrix(q.Normalized(), r);
  Matrix4 out;
  for (int row = 0; row < 3; ++row) {
    // Scaling the columns of the rotation means a point is scaled first, then rotated, then moved
    // by the last column.
    out.At(row, 0) = r[row][0] * s.x;
    out.At(row, 1) = r[row][1] * s.y;
    out.At(row, 2) = r[row][2] * s.z;
    out.At(row, 3) = t[row];
  }
  out.At(3, 0) = out.At(3, 1) = out.At(3, 2) = 0.0f;
  out.At(3, 3) = 1.0f;
  return out;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // Left-handed: the camera looks along +z and clip w = +z.
  float f = 1.0f / std::tan(fovYDeg * DEG2RAD * 0.5f);
  Matrix4 p;
  for (float& v : p.m) v = 0.0f;
  p.At(0, 0) = f / aspect;
  p.At(1, 1) = f;
  // With the divide by w, depth runs from -1 at zNear to +1 at zFar. For planes 1 and 3 the two
  // terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
  p.At(2, 2) = (zFar + zNear) / (zFar - zNear);
  p.At(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  p.At(3, 2) = 1.0f;
  return p;
}

Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // Unlike Perspective, this keeps the entries of the default identity matrix, including the 1 at
  // (3, 3) that leaves w unchanged.
  Matrix4 p;
  p.At(0, 0) = 2.0f / (right - left);
  p.At(1, 1) = 2.0f / (top - bottom);
  p.At(2, 2) = 2.0f / (zFar - zNear);
  p.At(0, 3) = -(right + left) / (right - left);
  p.At(1, 3) = -(top + bottom) / (top - bottom);
  p.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return p;
}

// The camera's placement maps camera space to world space, so its inverse brings world points into
// camera space.
Matrix4 Matrix4::View(Vector3 pos, Quaternion rot) { return TRS(pos, rot, Vector3::One()).Inverse(); }

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
      r.At(row, c) = s;
    }
  return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
  float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
  float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
  float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  // Performs the perspective divide for projection matrices; a point with w = 0 has no finite
  // image and is returned undivided.
  if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the translation column and the divide, as suits directions and offsets.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4 Matrix4::Inverse() const {
  // Cofactor expansion; a singular matrix returns the identity.
  const float* a = m;
  // Working on the flat array is independent of row or column storage, because the inverse of a
  // transpose is the transpose of the inverse.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 r;
  // The limit applies to the determinant, which is the cube of a uniform scale: 1e-6 gives 1e-18
  // and still inverts, while 1e-7 gives 1e-21 and counts as singular.
  if (std::fabs(det) < 1e-20f) return r;
  float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

}  // namespace engine
