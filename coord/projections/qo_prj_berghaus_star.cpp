/* Berghaus star: the hemisphere about the centre is an azimuthal equidistant disc, the other one
 * five arms of 72 degrees of longitude whose meridians run straight from the bounding circle to the
 * arm's tip (the opposite pole); polar and oblique aspects, rectifying latitudes on the ellipsoid.
 * The inverse refuses a point in a gap between two arms or beyond a tip. */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kPi = kQoPrjPi;
constexpr double kHalfPi = kQoPrjHalfPi;
constexpr double kArmHalf = 0.6283185307179586;    // pi/5: half an arm's width
constexpr double kArmLimit = 1.8849555921538759;   // 3pi/5: the outer edge of the 72-degree arms
constexpr double kArm72 = 1.2566370614359172;      // 2pi/5
constexpr double kArm144 = 2.5132741228718345;     // 4pi/5
constexpr double kTipReach = 0.75 * kPi * kPi;     // |tip|^2 - (pi/2)^2
constexpr double kAtTip = 64.0 * QO_EPS_53 * kPi;  // closer to a tip is the tip itself

constexpr qo_prj_valid_parm qo_prj_berghaus_star_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},      {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},     {qo_parm::XY_Plane_Rotation, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

enum class Aspect { kNorth, kSouth, kOblique };

Aspect aspect_of(double phi0) {
  if (phi0 == kHalfPi || (phi0 > 0.0 && qo_eq(std::fabs(phi0), kHalfPi))) return Aspect::kNorth;
  if (phi0 == -kHalfPi || (phi0 <= 0.0 && qo_eq(std::fabs(phi0), kHalfPi))) {
    return Aspect::kSouth;
  }
  return Aspect::kOblique;
}

// The surface of a call: the radius, and on the ellipsoid the rectifying-latitude block by which
// the working latitude mu is found from the geodetic one and back.
struct Surface {
  double r;
  double e2;
  bool on_sphere;
  qo_auxlat_constants block;

  Surface(const double *sphere, int flags)
      : r(sphere[0]), e2(sphere[1]), on_sphere(qo_sphere(sphere[1]) != 0), block{} {
    if (!on_sphere) {
      r = qo_rect_r(sphere[0], e2);
      qo_mu_rectifying_constants(block, flags, e2);
    }
  }
  double mu(double phi) const { return on_sphere ? phi : qo_phi_to_mu_wconst(block, e2, phi); }
  double phi(double mu) const { return on_sphere ? mu : qo_mu_to_phi_wconst(block, e2, mu); }
};

// The centre meridian of the arm that holds the angle t (boundaries to the arm nearer the centre
// line).
double arm_of(double t) {
  const double m = std::fabs(t);
  if (m <= kArmHalf) return 0.0;
  return std::copysign(m <= kArmLimit ? kArm72 : kArm144, t);
}

// The point of the arm with centre lc on meridian dlam at working latitude mu < 0, in units of R
// in the unrotated frame: on the segment from the meridian's point of the bounding circle to the
// tip, at distance pi/2 - mu from the centre. Solved along the segment's direction, which stays
// well conditioned where the segment runs parallel to the X axis.
QoPrjPair arm_point(double dlam, double mu, double lc) {
  const double cx = kHalfPi * qo_sin(dlam), cy = -kHalfPi * qo_cos(dlam);
  double ex = kPi * qo_sin(lc) - cx, ey = -kPi * qo_cos(lc) - cy;
  const double len = qo_zabs(ex, ey);
  ex /= len;
  ey /= len;
  const double rho = kHalfPi - mu;
  const double b = cx * ex + cy * ey;      // > 0: the distance grows towards the tip
  const double k = -mu * (rho + kHalfPi);  // rho^2 - (pi/2)^2
  const double s = k / (b + std::sqrt(b * b + k));
  return {cx + s * ex, cy + s * ey};
}

// The polar forward (north pole at the centre; with south, the south pole and the central
// meridian pointing up) of n points on the surface s, central meridian lam0 and rotation r.
int32_t polar_fwd(const Surface &s, double lam0, double r, bool south, int32_t n, double (*xy)[2]) {
  const double cr = qo_cos(r), sr = qo_sin(r);
  for (int32_t i = 0; i < n; ++i) {
    double dlam = qo_delta(xy[i][0] - lam0);
    double mu = s.mu(xy[i][1]);
    if (south) {
      mu = -mu;
      dlam = qo_delta(kPi - dlam);
    }
    const double rho = kHalfPi - mu;
    QoPrjPair p{rho * qo_sin(dlam), -rho * qo_cos(dlam)};
    if (mu < 0.0) p = arm_point(dlam, mu, arm_of(dlam));
    xy[i][0] = s.r * (p.u * cr - p.v * sr);
    xy[i][1] = s.r * (p.u * sr + p.v * cr);
  }
  return n;
}

// The arm inverse of (u, v) at distance rho in (pi/2, pi] from the centre: (dlam, mu) of the
// meridian through the point and the tip of the arm its polar angle selects, or NaN when the
// point lies off that arm (in a gap, beside the star or beyond its tip) by more than the outline
// tolerance.
QoPrjPair arm_inverse(double u, double v, double rho) {
  const double nan = qo_double_nan();
  const double lc = arm_of(std::atan2(u, -v));
  const double tx = kPi * qo_sin(lc), ty = -kPi * qo_cos(lc);
  const double dx = u - tx, dy = v - ty;
  const double dist = qo_zabs(dx, dy);
  if (dist <= kAtTip) return {lc, -kHalfPi};
  // The meridian's point of the bounding circle: the line's crossing nearer the tip, found
  // along the line's direction (well conditioned on every meridian of the arm).
  const double ex = dx / dist, ey = dy / dist;
  const double b = tx * ex + ty * ey;
  const double disc = b * b - kTipReach;
  if (!(b < 0.0 && disc >= 0.0)) {
    // Heading away from the centre: only a point within rounding beyond the tip is on the map.
    return dist <= kQoPrjOutlineTol ? QoPrjPair{lc, -kHalfPi} : QoPrjPair{nan, nan};
  }
  const double t = kTipReach / (-b + std::sqrt(disc));
  const double cx = tx + t * ex, cy = ty + t * ey;
  const double sl = qo_sin(lc), cl = qo_cos(lc);
  // Its angle from the arm's centre meridian, kept within the arm.
  const double d = std::atan2(cx * cl + cy * sl, cx * sl - cy * cl);
  const double dlam = lc + std::fmin(kArmHalf, std::fmax(-kArmHalf, d));
  const double mu = kHalfPi - rho;
  // A point beside the arm does not lie on the meridian found.
  const QoPrjPair back = arm_point(dlam, mu, lc);
  if (!(qo_zabs(back.u - u, back.v - v) <= kQoPrjOutlineTol)) return {nan, nan};
  return {dlam, mu};
}

// The polar inverse of one point (x, y) on radius R with rotation r: (dlam, mu) in the north-polar
// frame; the centre gives (0, pi/2) with *centre set; a refused point NaN.
QoPrjPair polar_inverse(double big_r, double r, double x, double y, bool *centre) {
  const double nan = qo_double_nan();
  double u = x / big_r, v = y / big_r;
  const double rho = qo_zabs(u, v);
  *centre = false;
  if (!std::isfinite(rho)) return {nan, nan};
  if (rho == 0.0 || rho <= (rho / 2.0 + 1.0) * QO_EPS) {
    *centre = true;
    return {0.0, kHalfPi};
  }
  if (std::fabs(r) > QO_EPS) {
    const double cr = qo_cos(r), sr = qo_sin(r);
    const double ru = u * cr + v * sr;
    v = -u * sr + v * cr;
    u = ru;
  }
  if (rho == kHalfPi || std::fabs(rho - kHalfPi) <= ((rho + kHalfPi) / 2.0 + 1.0) * QO_EPS_53) {
    return {std::atan2(u, -v), 0.0};
  }
  if (rho < kHalfPi) return {std::atan2(u, -v), kHalfPi - rho};
  if (!(rho <= kPi + kQoPrjOutlineTol)) return {nan, nan};
  return arm_inverse(u, v, rho > kPi ? kPi : rho);
}

// The polar inverse of n points: each becomes (longitude, latitude), or NaN in both coordinates
// when refused. Returns the number not refused.
int32_t polar_inv(const Surface &s, double lam0, double r, bool south, int32_t n, double (*xy)[2]) {
  int32_t converted = 0;
  for (int32_t i = 0; i < n; ++i) {
    bool centre = false;
    const QoPrjPair p = polar_inverse(s.r, r, xy[i][0], xy[i][1], &centre);
    if (std::isnan(p.u) || std::isnan(p.v)) {
      xy[i][0] = xy[i][1] = qo_double_nan();
      continue;
    }
    const double phi = centre ? kHalfPi : s.phi(p.v);
    xy[i][0] = qo_delta((south ? qo_delta(kPi - p.u) : p.u) + lam0);
    xy[i][1] = south ? -phi : phi;
    ++converted;
  }
  return converted;
}

int32_t qo_prj_berghaus_star_np_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  const Surface s(sphere, QO_AUXLAT_FORWARD);
  return polar_fwd(s, parm[qo_slot::Central_Meridian], qo_delta(parm[qo_slot::XY_Plane_Rotation]),
                   false, n, xy);
}

int32_t qo_prj_berghaus_star_np_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *, const double *) {
  const Surface s(sphere, QO_AUXLAT_INVERSE);
  return polar_inv(s, parm[qo_slot::Central_Meridian], qo_delta(parm[qo_slot::XY_Plane_Rotation]),
                   false, n, xy);
}

// The oblique aspect works on the sphere of radius R turned so that the centre is its north pole.
struct Oblique {
  double sphere[2];
  double parm[QO_PARM_ARRAY_SIZE] = {};
  double cc, sc;  // cos c and sin c, c = pi/2 - mu0

  Oblique(const Surface &s, const double *p) : sphere{s.r, 0.0} {
    parm[qo_slot::XY_Plane_Rotation] = p[qo_slot::XY_Plane_Rotation];
    const double c = kHalfPi - s.mu(p[qo_slot::Latitude_Of_Origin]);
    cc = qo_cos(c);
    sc = qo_sin(c);
  }
};

int32_t qo_prj_berghaus_star_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
  if (aspect == Aspect::kNorth)
    return qo_prj_berghaus_star_np_fwd(sphere, parm, n, xy, ivals, dvals);
  const Surface s(sphere, QO_AUXLAT_FORWARD);
  const double lam0 = parm[qo_slot::Central_Meridian];
  if (aspect == Aspect::kSouth)
    return polar_fwd(s, lam0, qo_delta(parm[qo_slot::XY_Plane_Rotation]), true, n, xy);
  Oblique o(s, parm);
  for (int32_t i = 0; i < n; ++i) {
    double x, y, z, h;
    qo_curv_to_cart(&x, &y, &z, 1.0, 0.0, s.mu(xy[i][1]), qo_delta(xy[i][0] - lam0), 0.0);
    qo_cart_to_curv(&xy[i][1], &xy[i][0], &h, 1.0, 0.0, x * o.cc - z * o.sc, y,
                    x * o.sc + z * o.cc);
  }
  return qo_prj_berghaus_star_np_fwd(o.sphere, o.parm, n, xy, nullptr, nullptr);
}

int32_t qo_prj_berghaus_star_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
  if (aspect == Aspect::kNorth)
    return qo_prj_berghaus_star_np_inv(sphere, parm, n, xy, ivals, dvals);
  const double lam0 = parm[qo_slot::Central_Meridian];
  if (aspect == Aspect::kSouth) {
    const Surface s(sphere, QO_AUXLAT_INVERSE);
    return polar_inv(s, lam0, qo_delta(parm[qo_slot::XY_Plane_Rotation]), true, n, xy);
  }
  const Surface s(sphere, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE);
  Oblique o(s, parm);
  const int32_t converted = qo_prj_berghaus_star_np_inv(o.sphere, o.parm, n, xy, nullptr, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(xy[i][0])) continue;
    double x, y, z, mu, lam, h;
    qo_curv_to_cart(&x, &y, &z, 1.0, 0.0, xy[i][1], xy[i][0], 0.0);
    qo_cart_to_curv(&mu, &lam, &h, 1.0, 0.0, x * o.cc + z * o.sc, y, -x * o.sc + z * o.cc);
    xy[i][0] = qo_delta(lam + lam0);
    xy[i][1] = s.phi(mu);
  }
  return converted;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_berghaus_star_vector =
    qo_prj_record(QO_PRJ_BERGHAUS_STAR, "Berghaus_Star", qo_prj_berghaus_star_fwd,
                  qo_prj_berghaus_star_inv, nullptr, qo_prj_valid_list<qo_prj_berghaus_star_parms>);
