/*
 * Does the arithmetic behind the engine's vectors, rotations, matrices, colours and boxes.
 * Rotations given as angles, axes or directions become quaternions; Matrix4x4::Rotate turns a
 * quaternion into the upper 3x3 of a matrix, and TRS and LookAt build on that. Matrices are
 * column-major, element (row, col) at m[col * 4 + row], and multiply column vectors from the left.
 * Vectors too short to give a direction, singular matrices and bad indices lead to a fixed
 * fallback such as identity or zero, in some cases with a log line. No call leaves state here for
 * the next; SmoothDamp has its caller carry the velocity.
 */
#include "engine/Math.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace engine {

namespace math_detail {
// Logs and returns; the caller still has to pick a fallback value or skip its write.
void ReportBadIndex(const char* type, int index) {
    Log::Error("{0} index {1} is out of range", type, index);
}
}  // namespace math_detail

std::string ToDisplayString(const Vector3& v) {
    return Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
}

namespace {

// Float to int without undefined behaviour: NaN gives 0, out-of-range values saturate.
int SaturateToInt(float f) {
    if (std::isnan(f)) return 0;
    // 2^31 is exact as a float while the largest int is not, so the upper test is >= 2^31. The
    // lower test is a plain < because -2^31 itself fits an int.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// Degrees wrapped into [0, 360).
float WrapDegrees(float deg) {
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: 725
    // gives 5, and -90 stays -90 until 360 is added, giving 270.
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // a tiny negative wraps to exactly 360
    return d + 0.0f;               // no -0
}

Quaternion Scaled(const Quaternion& q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Sum(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
    float cosom = Quaternion::Dot(a, b);
    if (cosom < 0.0f) {  // q and -q are the same rotation; go the short way
        cosom = -cosom;
        b = Scaled(b, -1.0f);
    }
    // Plain linear weights, kept for nearly equal rotations, where the arc and the chord hardly
    // differ; the final Normalize restores unit length. t is not limited here: a negative t turns
    // away from b.
    float s0 = 1.0f - t;
    float s1 = t;
    if (cosom < 1.0f - 1e-6f) {  // close rotations would divide by a vanishing sine
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion::Normalize(Sum(Scaled(a, s0), Scaled(b, s1)));
}

// Rotation part of an orthonormal basis given as columns.
Quaternion FromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
    float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
    float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest of the four candidates to keep precision.
    if (trace > 0.0f) {
        // s is four times the component being solved for, here w, and the off-diagonal differences
        // divided by it give the others. In the branches below s is 4x, 4y or 4z. Half a turn
        // about up has the diagonal -1, 1, -1 and so trace -1; the y branch then gets s = 4 and y
        // = 1, with the rest 0.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

// ---- Mathf ----

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Keeps the division below finite for a zero or negative smoothing time.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of e^-x, the decay of a critically damped spring: x = 1 gives 1 /
    // 2.715 = 0.368. It stays between 0 and 1 for x >= 0, so a long frame cannot make the motion
    // blow up.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring feels is what limits the speed. The target is then moved to
    // match the shortened distance, which is why the real one is kept in originalTo for the
    // overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    // currentVelocity is both input and output: the caller passes the same variable on every step,
    // and resetting it between steps would lose the smooth start.
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        // (output - originalTo) / deltaTime, which is 0 but NaN for a zero delta time.
        currentVelocity = 0.0f;
    }
    return output;
}

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Working from
// floor keeps frac in [0, 1] for negative numbers too, so one test serves both signs.
int Mathf::RoundToInt(float f) {
    // Infinity minus its own floor is NaN, so non-finite values go straight to the saturating
    // conversion.
    if (!std::isfinite(f)) return SaturateToInt(f);
    float lower = std::floor(f);
    float frac = f - lower;
    float r = lower;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) r = lower + 1.0f;
    return SaturateToInt(r);
}

int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}

// ---- Vector3 ----

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 to = target - current;
    float sqDist = to.sqrMagnitude();
    // The zero test protects the division below. A negative step never counts as arriving,
    // although its square could pass the test; it moves the point away from the target instead.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    float dist = std::sqrt(sqDist);
    return current + to / dist * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float curMag = current.magnitude();
    float tgtMag = target.magnitude();
    // The same threshold as LookRotation: below it a vector gives no usable direction.
    if (!(curMag >= 1e-5f) || !(tgtMag >= 1e-5f) || !std::isfinite(curMag) || !std::isfinite(tgtMag)) {
        // Without two usable directions there is no angle to turn through, so the vector moves in
        // a straight line and maxRadiansDelta is ignored.
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 from = current / curMag;
    Vector3 to = target / tgtMag;
    // Rounding can push the dot product of two unit vectors slightly past 1, for which acos gives
    // NaN.
    float dot = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
    float angle = std::acos(dot);
    // Length and direction change independently, each with its own limit; the length computed here
    // is applied whichever way the direction is found.
    float length = Mathf::MoveTowards(curMag, tgtMag, maxMagnitudeDelta);
    if (maxRadiansDelta >= angle) return to * length;
    // Turn in the plane of both directions, toward `to` along the part of it square to `from`.
    Vector3 side = to - from * dot;
    if (side.sqrMagnitude() < 1e-10f) {
        // No plane to turn in (opposite, or parallel with a negative angle): pick the turning
        // axis as FromToRotation does and turn square to it.
        Vector3 axis = Vector3::up - from * from.y;
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::right - from * from.x;
        side = Cross(axis.normalized(), from);
    }
    side.Normalize();
    // `from` and `side` are square to each other and of unit length, so this walks along the unit
    // circle through both. A negative maxRadiansDelta turns away from the target.
    Vector3 dir = from * std::cos(maxRadiansDelta) + side * std::sin(maxRadiansDelta);
    return dir.normalized() * length;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // One root of the product replaces two separate lengths, and neither input has to be a unit
    // vector. If either is close to zero the angle is reported as 0.
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

// The size comes from Angle and the sign from which side of `axis` the cross product lies on. From
// (1, 0, 0) to (0, 1, 0) the cross product is (0, 0, 1), so axis (0, 0, 1) gives 90 and (0, 0, -1)
// gives -90.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqrMag = v.sqrMagnitude();
    // Comparing squares spares the root for vectors that are already short enough. With maxLength
    // 2, (3, 4, 0) has length 5 and becomes (1.2, 1.6, 0).
    if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0,
    // 0) gives a factor of 6 / 4 = 1.5 and the result (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sqrMag = Dot(planeNormal, planeNormal);
    // Matches Project, which gives zero for such a normal, so the two results still add up to v.
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

// ---- Quaternion ----

Quaternion Quaternion::Euler(float x, float y, float z) {
    // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), multiplied out.
    float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    // Quaternions carry half angles, hence the 0.5 above. The product order applies z first, then
    // x, then y; Euler(0, 90, 0) is about (0, 0.707, 0, 0.707).
    float sx = std::sin(hx), cx = std::cos(hx);
    float sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    float sqr = Dot(*this, *this);
    // The negated comparison also catches NaN, which fails every ordered test. Anything longer is
    // scaled to unit length, as the identities below assume.
    if (!(sqr > 1e-20f) || !std::isfinite(sqr)) return Vector3::zero;
    Quaternion q = Scaled(*this, 1.0f / std::sqrt(sqr));
    // With half angles (x', y', z') of the Z-X-Y product and c, s of x':
    //   w + x = (c + s) cos(y' - z')    y - z = (c + s) sin(y' - z')
    //   w - x = (c - s) cos(y' + z')    y + z = (c - s) sin(y' + z')
    // so each sum and difference comes from a well-conditioned atan2, and x from the two
    // magnitudes. Away from x = +-90 this is exact to rounding; near it, y - z (or y + z) keeps
    // full precision even though y and z alone do not.
    float a = std::hypot(q.w + q.x, q.y - q.z);  // c + s = sqrt2 cos(x' - 45)
    float b = std::hypot(q.w - q.x, q.y + q.z);  // c - s = sqrt2 cos(x' + 45)
    // a^2 - b^2 = 4(wx - yz) = 2 sin x and 2ab = 2 cos x.
    float ex = std::atan2(2.0f * (q.w * q.x - q.y * q.z), a * b);
    float ey, ez;
    const float kLock = 1e-6f;
    // Here w + x and y - z hold all that is left of y and z, so the whole turn is given to y and z
    // is set to 0. The factor 2 turns the half-angle difference y' - z' into full degrees of turn
    // once converted.
    if (b < kLock) {  // x = 90: only y - z is known
        ey = 2.0f * std::atan2(q.y - q.z, q.w + q.x);
        ez = 0.0f;
    } else if (a < kLock) {  // x = -90: only y + z is known
        ey = 2.0f * std::atan2(q.y + q.z, q.w - q.x);
        ez = 0.0f;
    } else {
        float sum = std::atan2(q.y + q.z, q.w - q.x);   // y' + z'
        float diff = std::atan2(q.y - q.z, q.w + q.x);  // y' - z'
        // Adding the two half-angle results gives 2y', which is already the full y angle, and
        // subtracting them gives the full z.
        ey = sum + diff;
        ez = sum - diff;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // An axis without a direction describes no rotation, whatever the angle.
    if (n == Vector3::zero) return identity;
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // The length of (x, y, z) in a unit quaternion, that is the sine of the half angle; fmax
    // guards the root against w rounding past 1.
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    if (s > 1e-6f) {
        axis = Vector3{q.x, q.y, q.z} / s;
    } else {
        // With no usable axis the rotation is none or a full turn. Both are reported as 0 about
        // right, which also replaces the 360 that w = -1 gives above.
        angle = 0.0f;
        axis = Vector3::right;
    }
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    float mag = forward.magnitude();
    if (!(mag >= 1e-5f) || !std::isfinite(mag)) {
        Log::Info("Look rotation viewing vector is zero");
        return identity;
    }
    Vector3 z = forward / mag;
    // `upwards` need be neither of unit length nor square to `forward`: the cross product drops
    // the part along z and its length is divided out below. With up (0, 1, 0) and z (0, 0, 1) this
    // gives x = (1, 0, 0).
    Vector3 x = Vector3::Cross(upwards, z);
    float xMag = x.magnitude();
    if (!(xMag >= 1e-5f)) return FromToRotation(Vector3::forward, z);  // up parallel to forward
    x /= xMag;
    // z and x are already unit vectors at right angles, so y needs no normalizing and the basis is
    // orthonormal, as FromBasis requires.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = from.normalized();
    Vector3 t = to.normalized();
    if (f == Vector3::zero || t == Vector3::zero) return identity;
    float d = Vector3::Dot(f, t);
    // Directions less than about 0.08 degrees apart count as equal.
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any axis square to `from`. Take the one nearest to up, so a level
        // direction turns round rather than flipping over; a vertical one turns about right.
        Vector3 axis = Vector3::up - f * f.y;
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::right - f * f.x;
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(f, t);
    // For an angle A between the directions, c has length sin A = 2 sin(A/2) cos(A/2), and 1 + d =
    // 2 cos^2(A/2). Normalizing removes the common 2 cos(A/2) and leaves the half-angle form
    // without any trigonometry. That factor vanishes for opposite directions, which is why they
    // are handled above.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sqr = Dot(q, q);
    if (!(sqr > 0.0f)) return identity;
    // The conjugate over the squared length, so it is a true inverse for quaternions that are not
    // of unit length: (0, 0, 0, 2) gives w = 0.5.
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float mag = std::sqrt(Dot(q, q));
    // Callers such as ToAngleAxis and Lerp rely on getting a usable rotation back, so a vanishing,
    // infinite or NaN quaternion becomes identity.
    if (!(mag >= 1e-5f) || !std::isfinite(mag)) return identity;
    return Scaled(q, 1.0f / mag);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q, the same rotation, count as 0 apart, so the result never
    // exceeds 180 degrees.
    float dot = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return dot > 1.0f - 0.000001f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping the sign takes the short way round. The blend then follows the chord rather than
    // the arc, so unlike Slerp the turning speed is not even in t.
    Quaternion target = Dot(a, b) < 0.0f ? Scaled(b, -1.0f) : b;
    return Normalize(Sum(Scaled(a, 1.0f - t), Scaled(target, t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Angle gives exactly 0 for nearly equal rotations, so this both finishes the turn and
    // protects the division. Otherwise the step becomes a fraction of the way: 30 of 90 degrees is
    // t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

// ---- Matrix4x4 ----

float& Matrix4x4::operator()(int row, int col) {
    if (row < 0 || row > 3 || col < 0 || col > 3) {
        math_detail::ReportBadIndex("Matrix4x4", row < 0 || row > 3 ? row : col);
        // A reference has to refer to something, so a bad index yields element (0, 0); a write
        // through it changes that element.
        return m[0];
    }
    return m[col * 4 + row];
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r;
    // Column 3 holds the translation. The other elements are left as the default constructor sets
    // them and must be those of the identity.
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Expects a unit quaternion; other lengths do not give a pure rotation. Each column is the
    // image of one axis: for 90 degrees about z, zz and wz are both 1, so column 0 becomes (0, 1,
    // 0) and x turns into y.
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.m[0] = 1.0f - (yy + zz);
    r.m[1] = xy + wz;
    r.m[2] = xz - wy;
    r.m[4] = xy - wz;
    r.m[5] = 1.0f - (xx + zz);
    r.m[6] = yz + wx;
    r.m[8] = xz + wy;
    r.m[9] = yz - wx;
    r.m[10] = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns equals multiplying by a scale matrix on the right, so a point is
        // scaled first, then rotated, then moved.
        r.m[0 + row] *= s.x;
        r.m[4 + row] *= s.y;
        r.m[8 + row] *= s.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float cotangent = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    if (!std::isfinite(cotangent) || cotangent == 0.0f || aspect == 0.0f || zNear == zFar ||
        !std::isfinite(aspect) || !std::isfinite(zNear) || !std::isfinite(zFar)) {
        Log::Warning(
            "Perspective matrix with fov {0}, aspect {1}, near {2}, far {3} is degenerate; using identity",
            fovDegrees, aspect, zNear, zFar);
        return identity;
    }
    float deltaZ = zNear - zFar;
    // Starts from zero and not from the default matrix because m[15] must be 0: with m[11] = -1, w
    // becomes -z. The view looks down -z and depth maps to [-1, 1]. For near 1 and far 3, m[10] =
    // -2 and m[14] = -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    Matrix4x4 r = zero;
    r.m[0] = cotangent / aspect;
    r.m[5] = cotangent;
    r.m[10] = (zFar + zNear) / deltaZ;
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * zNear * zFar / deltaZ;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    float w = right - left, h = top - bottom, d = zFar - zNear;
    if (w == 0.0f || h == 0.0f || d == 0.0f || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(d)) {
        Log::Warning("Orthographic matrix with an empty or unbounded volume; using identity");
        return identity;
    }
    Matrix4x4 r;
    // Each axis is scaled to a width of 2 and then centred: left 0 and right 10 give m[0] = 0.2
    // and m[12] = -1, so x = 0 lands on -1 and x = 10 on 1. Depth is negated, as in Perspective.
    r.m[0] = 2.0f / w;
    r.m[5] = 2.0f / h;
    r.m[10] = -2.0f / d;
    r.m[12] = -(right + left) / w;
    r.m[13] = -(top + bottom) / h;
    r.m[14] = -(zFar + zNear) / d;
    return r;
}

// Places an object at `from` with its local +z towards `to`; this is not a view matrix. When the
// points coincide LookRotation logs it and the rotation is identity.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactors built from the 2x2 determinants of the top two and bottom two rows.
    auto a = [this](int row, int col) { return m[col * 4 + row]; };
    float s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    float s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    float s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    float s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    float s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    float s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    float c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    float c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    float c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    float c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    float c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    float c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    // Expansion along the top two rows: each 2x2 determinant there pairs with the one from the
    // bottom rows that uses the other two columns, for example s0 (columns 0, 1) with c5 (columns
    // 2, 3).
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // A singular matrix gives all zeros, which callers can test for. Only an exact zero counts, so
    // a nearly singular matrix still gets an inverse, with large elements.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    float inv = 1.0f / det;
    Matrix4x4 r;
    auto set = [&r](int row, int col, float v) { r.m[col * 4 + row] = v; };
    set(0, 0, (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * inv);
    set(0, 1, (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * inv);
    set(0, 2, (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * inv);
    set(0, 3, (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * inv);
    set(1, 0, (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * inv);
    set(1, 1, (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * inv);
    set(1, 2, (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * inv);
    set(1, 3, (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * inv);
    set(2, 0, (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * inv);
    set(2, 1, (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * inv);
    set(2, 2, (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * inv);
    set(2, 3, (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * inv);
    set(3, 0, (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * inv);
    set(3, 1, (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * inv);
    set(3, 2, (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * inv);
    set(3, 3, (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r.m[col * 4 + row] = m[row * 4 + col];
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 r = MultiplyPoint3x4(p);
    // The bottom row gives the perspective divisor. It is 1 for matrices made by TRS, where
    // MultiplyPoint3x4 gives the same answer for less work.
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w == 0.0f) return r;  // a point at infinity; the undivided value is the safest answer
    return r / w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out column 3, so directions and offsets are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector4 Matrix4x4::GetColumn(int index) const {
    if (index < 0 || index > 3) {
        math_detail::ReportBadIndex("Matrix4x4 column", index);
        return Vector4::zero;
    }
    const float* c = m + index * 4;
    return {c[0], c[1], c[2], c[3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    if (index < 0 || index > 3) {
        math_detail::ReportBadIndex("Matrix4x4 column", index);
        // A bad index leaves the matrix unchanged.
        return;
    }
    float* c = m + index * 4;
    c[0] = column.x;
    c[1] = column.y;
    c[2] = column.z;
    c[3] = column.w;
}

// In a * b the right-hand matrix acts first on a vector. The sums go into a separate result, so a
// and b may be the same matrix.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    const float* m = a.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// ---- Color ----

Color::operator Color32() const {
    auto channel = [](float v) {
        // Clamping first keeps the rounded value in 0 to 255, so the cast cannot wrap. A channel
        // of 0.5 becomes 127.5 and rounds to the even 128.
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
    };
    return {channel(r), channel(g), channel(b), channel(a)};
}

// ---- Bounds ----

void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
    // Extents are half the size: 0 to 10 gives extents 5 and centre 5. They must be set first,
    // since the centre is computed from them. Expects lo <= hi on each axis; otherwise the extents
    // turn negative.
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
    // The present box always counts, even with zero extents: one at the origin grown by (4, 0, 0)
    // spans 0 to 4 in x. To start from the first point alone, use SetMinMax.
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& bounds) {
    // Two opposite corners are enough, because the sides are parallel to the axes.
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    // Points on a face count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    // Boxes overlap when their ranges overlap on all three axes; one separated axis is enough to
    // rule it out. Boxes that merely touch count as intersecting.
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

}  // namespace engine
