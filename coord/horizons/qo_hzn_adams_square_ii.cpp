/* The horizon set of the oblique conformal map of the world in a square: the diamond drawn in by a
 * small margin, its upper and lower vertices cut off by arcs where the scale reaches 139000 times
 * the scale factor, and that outline traced through the inverse onto the globe. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_complex.h"
#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_square_maps.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kSqrt2 = qo_hzn_sqrt2;

// The array is a template argument of qo_hzn_dflts in the record at the end, so it has to stay a
// constant with static storage. XY_Plane_Rotation is read by the info and planar builders but is
// not passed on to the projection.
constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,       QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,        QO_HZN_PARM_AZIMUTH,
                                   QO_HZN_PARM_LONGITUDE_OF_CENTER, QO_HZN_PARM_LATITUDE_OF_CENTER,
                                   QO_HZN_PARM_XY_PLANE_ROTATION};

using Pt = QoHznPt;
using Pts = QoHznPts;

// The comparison is made against the pole of phi's own hemisphere, within the tolerance of qo_eq,
// so a latitude a rounding error short of the pole counts as the pole.
bool at_pole(double phi) {
  return qo_eq(phi, phi >= 0 ? kHalfPi : -kHalfPi);
}

// An azimuth along the meridian: 0 or a half turn.
bool meridian_azimuth(double az) {
  // Both signs of pi are tested because a half turn may arrive as either.
  return qo_zero(az) || qo_eq(az, kPi) || qo_eq(az, -kPi);
}

int32_t qo_hzn_adams_square_ii_info(qo_pcsinfo *rec, const qo_struct_t *, const double *,
                                    double *parm, double angunit_factor) {
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double az = qo_delta(parm[qo_slot::Azimuth]);
  const double w = qo_delta(parm[qo_slot::XY_Plane_Rotation]);
  uint8_t pole = 0x66;
  // The equatorial case with a meridian azimuth is the one the geographic builder treats as kE.
  // The two pole masks are split by the sign of phic, which at_pole has already placed at one pole
  // or the other.
  if (qo_zero(phic) && meridian_azimuth(az)) {
    pole = 0x00;
  } else if (at_pole(phic)) {
    pole = phic > 0 ? 0x06 : 0x60;
  }
  const bool same = qo_eq(az, w);
  qo_hzn_write_info_bits(rec, parm[qo_slot::Longitude_Of_Center], angunit_factor, pole,
                         same ? 0x14 : 0x04, same ? 0x02 : 0x12);
  return 0;
}

int32_t qo_hzn_adams_square_ii_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  return qo_hzn_square_map_pcsminmax(projcs, qo_slot::Latitude_Of_Center, -1, min, max);
}

// The scale of the map along the meridian at one point.
double adams_square_ii_distortion(const double *sphere, const double *parm, const double *pt,
                                  const qo_constants *constants) {
  // The slots are used as the cosine and sine of the centre's conformal latitude (2, 3), that
  // latitude (4), the cosine and sine of the azimuth (5, 6), the sphere's radius (9) and the
  // latitude coefficients from 10 on. The order must match what the projection's constants hold.
  const double *dv = qo_constants_dvals(constants);
  const double a = sphere[0], e2 = sphere[1], e = std::sqrt(e2);
  const double k0 = parm[qo_slot::Scale_Factor];
  const double lamc = qo_delta(parm[qo_slot::Longitude_Of_Center]);
  const double cc = dv[2], sc = dv[3], chic = dv[4], ca = dv[5], sa = dv[6], r = dv[9];
  const double lambda = pt[0], phi = pt[1];
  const bool sphere_only = qo_sphere(e2);
  const double chi = sphere_only ? phi : qo_phi_to_chi_wconst(dv + 10, e2, phi);
  double dist = 0;
  qo_geodesic_distance(&dist, nullptr, nullptr, r, 0, lamc, chic, lambda, chi);
  // At the centre psi is 0, so spsi and l2 below would both be 0 and the derivatives would divide
  // 0 by 0. The scale there is k0 itself.
  if (qo_zero(dist / r)) return k0;
  const double dl = qo_delta(lambda - lamc);
  // d is the derivative of conformal latitude by geodetic latitude: 1 on a sphere, and at either
  // pole the limit ((1 + e) / (1 - e))^(e / 2) of the general formula.
  double d = 1;
  if (!sphere_only) {
    if (at_pole(phi)) {
      d = std::pow((1 + e) / (1 - e), e / 2);
    } else {
      const double sp = std::sin(phi);
      const double q = std::pow((1 - e * sp) / (1 + e * sp), e);
      d = 2 * (1 - e2) * std::sqrt(q) / ((1 - e2 * sp * sp) * ((1 - sp) + q * (1 + sp)));
    }
  }
  // The oblique frame.
  const double cchi = std::cos(chi), schi = std::sin(chi), cdl = std::cos(dl), sdl = std::sin(dl);
  // x, y, z are the unit vector of the point in a frame whose x axis passes through the map centre
  // and whose other two axes are turned by the azimuth. lp and phi2 are its longitude and latitude
  // there; dlp and dphi2 are their derivatives by chi.
  const double x = cc * cdl * cchi + sc * schi;
  const double u = cc * schi - sc * cdl * cchi;
  const double y = ca * sdl * cchi - sa * u;
  const double z = sa * sdl * cchi + ca * u;
  const double lp = std::atan2(y, x);
  const double t = x * x + y * y;
  const double phi2 = std::atan2(z, std::sqrt(t));
  const double f1 = sa * cdl + ca * sc * sdl;
  const double f2 = ca * (cc * cchi + sc * cdl * schi) - sa * sdl * schi;
  const double dlp = -f1 / t, dphi2 = f2 / std::sqrt(t);
  // The square-root latitude.
  double phi3, p;
  if (at_pole(phi2)) {
    phi3 = phi2;
    p = HUGE_VAL;
  } else {
    // Halving lp and taking the root of the half-colatitude tangent folds the sphere onto a
    // hemisphere conformally. For phi2 = 30 degrees, tan 30 = 0.577, its root is 0.760, and phi3 =
    // 90 - 2 * 37.2 = 15.5 degrees. p is the derivative of phi3 by phi2, which grows without bound
    // at the oblique poles.
    phi3 = qo_zero(phi2) ? 0 : kHalfPi - 2 * std::atan(std::sqrt(std::tan((kHalfPi - phi2) / 2)));
    p = 1 / (2 * std::cos(phi2 / 2) * std::sqrt(std::cos(phi2)));
  }
  // Polar coordinates on the square's hemisphere.
  const double cl2 = std::cos(lp / 2), sl2 = std::sin(lp / 2);
  const double cp3 = std::cos(phi3), sp3 = std::sin(phi3);
  // psi is the angular distance from the hemisphere's centre and theta the azimuth about it, so l2
  // equals the square of sin psi. The factors 2 in dpsi_dl and dth_dl come from lp being halved.
  const double cpsi = cl2 * cp3;
  const double psi = qo_acos(cpsi);
  const double spsi = std::sqrt(1 - cl2 * cl2 * cp3 * cp3);
  const double theta = std::atan2(cp3 * sl2, sp3);
  const double l2 = cp3 * cp3 * sl2 * sl2 + sp3 * sp3;
  const double dpsi_dl = cp3 * sl2 / (2 * spsi), dpsi_dp = cl2 * sp3 / spsi;
  const double dth_dl = cl2 * cp3 * sp3 / (2 * l2), dth_dp = -sl2 / l2;
  // The chain rule carries one radian of geodetic latitude through chi, the oblique frame and the
  // hemisphere: da is the change of lp, db that of phi3, and psi1 and th1 the resulting changes of
  // psi and theta.
  const double da = dlp * d, db = p * dphi2 * d;
  const double psi1 = dpsi_dl * da + dpsi_dp * db;
  const double th1 = dth_dl * da + dth_dp * db;
  const double n = qo_delta(2 * theta);
  const qo_dcomplex en = {std::cos(n), -std::sin(n)};
  const qo_dcomplex ee = qo_dcomp_mult(en, en);
  auto scaled = [](qo_dcomplex zz, double f) { return qo_dcomplex{zz.re * f, zz.im * f}; };
  const double c2 = std::cos(psi / 2), s2 = std::sin(psi / 2);
  // ee is exp(-4i theta), so the root vanishes at psi = 90 degrees when theta is a multiple of 90
  // degrees: the four corners of the diamond, where the scale has no finite value. den_th is half
  // of den_psi, since c2^4 = (1 + cpsi)^2 / 4.
  const qo_dcomplex den_psi = qo_dcomp_sqrt(
      qo_dcomp_sub({(1 + cpsi) * (1 + cpsi), 0}, scaled(ee, (1 - cpsi) * (1 - cpsi))));
  const qo_dcomplex den_th =
      qo_dcomp_sqrt(qo_dcomp_sub({c2 * c2 * c2 * c2, 0}, scaled(ee, s2 * s2 * s2 * s2)));
  const qo_dcomplex zpsi =
      qo_dcomp_div({4 * k0 * std::sin(theta), 4 * k0 * std::cos(theta)}, den_psi);
  const qo_dcomplex zth =
      qo_dcomp_div({2 * k0 * spsi * std::cos(theta), -2 * k0 * spsi * std::sin(theta)}, den_th);
  const qo_dcomplex sum = qo_dcomp_add(scaled(zpsi, psi1), scaled(zth, th1));
  // The modulus times r is the map length for one radian of latitude; dividing by the ellipsoid's
  // length for that radian gives the scale.
  return r * qo_dcomp_abs(sum) / qo_m(a, e2, phi);
}

// The outline shared by both horizons: the local parameters, the projection's constants, and
// the diamond's size, margin and cutting arcs in the plane before the plane rotation.
struct Outline : QoHznSquareMapConstants {
  double v = 0, m = 0, l = 0;
  Pt upper[13] = {}, lower[13] = {};  // upper arc from its left end, lower from its right end

  // False when the constants cannot be made.
  bool setup(const double *sph, const double *in, double lonc, double az) {
    // The plane rotation is not copied, so everything built here lies in the unrotated plane. The
    // caller chooses lonc and az, which lets the geographic builder work about a convenient
    // meridian and add the real longitude afterwards.
    parm[qo_slot::Scale_Factor] = in[qo_slot::Scale_Factor];
    parm[qo_slot::Azimuth] = az;
    parm[qo_slot::Longitude_Of_Center] = lonc;
    parm[qo_slot::Latitude_Of_Center] = in[qo_slot::Latitude_Of_Center];
    const QO_PRJ_VECTOR &prj = qo_prj_adams_square_ii_vector;
    if (!make(prj, sph)) return false;
    // v is the distance from the centre to a vertex. m works out to 0.0005 v, so l = 0.9995 v and
    // each side moves inward by m / sqrt(2).
    v = 2 * k * r1;
    m = 0.0005 * (kSqrt2 * k * r1) * kSqrt2;
    l = v - m;
    const double target = 139000 * in[qo_slot::Scale_Factor];
    auto depth = [&](double sign) {
      // t is measured from the drawn-in vertex at l towards the centre, and the search covers the
      // outer half of that axis. Adding m below turns the result into a radius about the true
      // vertex at v.
      auto probe = [this, sign](double t, double *xy) {
        xy[0] = 0;
        xy[1] = sign * (l - t);
      };
      return qo_hzn_distortion_bisection(l / 2, target, probe, prj.inverse,
                                         adams_square_ii_distortion, sphere, parm, constants);
    };
    const double t1 = depth(1), t2 = depth(-1);
    const double rho1 = t1 + m, rho2 = t2 + m;
    // The angle at which the arc about the vertex meets the drawn-in side, from cos(a) - sin(a) =
    // m / rho. For rho = 10 m it is 45 - 4.05 = 40.95 degrees. The 13 angles ascend only while it
    // exceeds 37.5 degrees, that is for rho above about 5.4 m.
    const double a1 = kPi / 4 - qo_asin(m / (kSqrt2 * rho1));
    const double a2 = kPi / 4 - qo_asin(m / (kSqrt2 * rho2));
    for (int i = 0; i < 13; ++i) {
      // -alpha, then -37.5 to 37.5 degrees by 7.5, then +alpha.
      auto angle = [i](double alpha) {
        if (i == 0) return -alpha;
        if (i == 12) return alpha;
        return (i - 6) * 7.5 * kPi / 180;
      };
      // The sign of th2 is reversed so that the lower arc runs right to left, and both arcs follow
      // one clockwise turn round the diamond. Index 6 is the middle of each arc, on the vertical
      // axis.
      const double th1 = angle(a1), th2 = -angle(a2);
      upper[i] = {rho1 * std::sin(th1), v - rho1 * std::cos(th1)};
      lower[i] = {rho2 * std::sin(th2), -v + rho2 * std::cos(th2)};
    }
    return true;
  }
};

QO_HORIZON *qo_hzn_adams_square_ii_horizon_pcs(const double *sphere, double *parm) {
  Outline o;
  if (!o.setup(sphere, parm, 0, qo_delta(parm[qo_slot::Azimuth]))) return nullptr;
  // The constants served only the search for the arcs. The arc points and l are plain values in
  // the struct and remain usable.
  o.release();
  // 29 points: two arcs of 13, the right and left vertices, and the first point again.
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 29);
  if (h == nullptr) return nullptr;
  const double w = qo_delta(parm[qo_slot::XY_Plane_Rotation]);
  const double cw = std::cos(w), sw = std::sin(w);
  int n = 0;
  auto put = [&](Pt p) {
    // A clockwise turn by w: at 90 degrees the top point (0, l) goes to (l, 0).
    h->coords[2 * n] = p.x * cw + p.y * sw;
    h->coords[2 * n + 1] = -p.x * sw + p.y * cw;
    ++n;
  };
  for (const Pt &p : o.upper) put(p);
  put({o.l, 0});
  for (const Pt &p : o.lower) put(p);
  put({-o.l, 0});
  put(o.upper[0]);
  return h;
}

// ---- Geographic horizon ----

enum class Case { kE, kP, kO };

// Whether the longitudes of ring points i and i + 1 lie more than half a turn apart.
bool jumps(const Pt *u, int i) {
  return std::fabs(u[i + 1].x - u[i].x) > kPi;
}

// The join from the end p of one piece to the start v of the next: when the longitude jumps by
// more than half a turn, the three points of a bridge along the nearer pole.
void bridge(Pts &out, Pt p, Pt v) {
  // From (170, 80) to (-170, 75) degrees the difference is -340, so the bridge is (170, 90),
  // (-190, 90), (-190, 80), which leaves only 20 degrees to the next point. The pole is picked by
  // the sign of p's latitude.
  if (!(std::fabs(v.x - p.x) > kPi)) return;
  const double pole = p.y < 0 ? -kHalfPi : kHalfPi;
  const double e = v.x - p.x >= 0 ? 2 * kPi : -2 * kPi;
  out.add({p.x, pole});
  out.add({p.x + e, pole});
  out.add({p.x + e, p.y});
}

QO_HORIZON *qo_hzn_adams_square_ii_horizon_gcs(const double *sphere, double *parm) {
  const double az = qo_delta(parm[qo_slot::Azimuth]);
  const double lonc = parm[qo_slot::Longitude_Of_Center];
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const bool equatorial = qo_zero(phic), polar = at_pole(phic), special = meridian_azimuth(az);
  Case kase = Case::kO;
  if (equatorial && special) {
    kase = Case::kE;
  } else if (special || polar) {
    kase = Case::kP;
  }
  Outline o;
  const bool along = kase == Case::kE;
  // The outline is traced about longitude 0 or pi, and shift later moves it to the real centre. In
  // case kP the azimuth is 0; for a polar centre the real azimuth enters through shift instead.
  if (!o.setup(sphere, parm, along ? 0 : kPi, kase == Case::kP ? 0 : az)) return nullptr;
  const QO_PRJ_VECTOR &prj = qo_prj_adams_square_ii_vector;
  // The arcs in longitude and latitude.
  double u[13][2], q[13][2];
  for (int i = 0; i < 13; ++i) {
    // Outside case kE the arcs and sides are taken in the opposite direction, which goes with
    // inclusive = 0: the ring then bounds the area left out.
    const int j = along ? i : 12 - i;
    u[i][0] = o.upper[j].x, u[i][1] = o.upper[j].y;
    q[i][0] = o.lower[j].x, q[i][1] = o.lower[j].y;
  }
  prj.inverse(sphere, o.parm, 13, u, nullptr, nullptr);
  prj.inverse(sphere, o.parm, 13, q, nullptr, nullptr);
  // The four sides.
  const double d = 0.00025 * kSqrt2 * o.k * o.r1;
  const Pt right = {o.l, 0}, left = {-o.l, 0};
  Pts sides[4];
  const Pt ends[4][2] = {{along ? o.upper[12] : o.upper[0], along ? right : left},
                         {along ? right : left, along ? o.lower[0] : o.lower[12]},
                         {along ? o.lower[12] : o.lower[0], along ? left : right},
                         {along ? left : right, along ? o.upper[0] : o.upper[12]}};
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    const double seg[4] = {ends[i][0].x, ends[i][0].y, ends[i][1].x, ends[i][1].y};
    // Both ends are included, so neighbouring pieces share a corner, which from_second drops. The
    // result 0 is not treated as failure, since it can mean just that a piece reached the minimum
    // length; the chain itself is tested instead.
    qo_shape_preserve_inverse_gcs_segment(seg, 1, 1, prj.forward, prj.inverse, o.constants, 2e-7,
                                          1.0, d, sphere, o.parm, sides[i].raw());
    ok = ok && sides[i].ok() && sides[i].size() > 0;
  }
  // The constants have to outlive the last projection call above, and releasing them before the
  // test covers both ways out.
  o.release();
  if (!ok) return nullptr;
  Pts uu, qq, ring;
  for (int i = 0; i < 13; ++i) uu.add({u[i][0], u[i][1]});
  for (int i = 0; i < 13; ++i) qq.add({q[i][0], q[i][1]});
  Pts &s1 = sides[0], &s2 = sides[1], &s3 = sides[2], &s4 = sides[3];
  auto from_second = [&ring](const Pts &p) {
    for (int32_t i = 1; i < p.size(); ++i) ring.add(p.at(i));
  };
  // The upper arc, the sides down to the lower arc, its inner points and the sides back up.
  auto chain = [&] {
    for (int i = 0; i < 13; ++i) ring.add(uu.at(i));
    from_second(s1);
    from_second(s2);
    for (int i = 1; i < 13; ++i) ring.add(qq.at(i));
    from_second(s3);
    from_second(s4);
  };
  double shift = lonc;
  int32_t inclusive = 0, rep = 3;
  if (kase == Case::kE) {
    chain();
    ring.add(uu.at(0));
    inclusive = 1;
    rep = lonc > kHalfPi ? 1 : (lonc < -kHalfPi ? 2 : 3);
  } else if (kase == Case::kP) {
    // Pole bridges inside the arcs where their middles cross the antimeridian.
    Pts ub, qb;
    Pt up[13], qp[13];
    for (int i = 0; i < 13; ++i) up[i] = uu.at(i), qp[i] = qq.at(i);
    auto arc = [](Pts &out, const Pt *a, double pole, double west) {
      // A jump beside point 6 means that the arc's middle lies on the antimeridian, where its
      // longitude may carry either sign. Point 6 is therefore replaced by four points, up one edge
      // to the pole and down the other, making 16 points in all.
      if (jumps(a, 5) || jumps(a, 6)) {
        const double lat6 = a[6].y;
        for (int i = 0; i <= 5; ++i) out.add(a[i]);
        for (Pt p : {Pt{west, lat6}, Pt{west, pole}, Pt{-west, pole}, Pt{-west, lat6}}) out.add(p);
        for (int i = 7; i < 13; ++i) out.add(a[i]);
      } else {
        for (int i = 0; i < 13; ++i) out.add(a[i]);
      }
    };
    arc(ub, up, kHalfPi, -kPi);
    arc(qb, qp, -kHalfPi, kPi);
    for (int32_t i = 0; i < ub.size(); ++i) ring.add(ub.at(i));
    from_second(s1);
    from_second(s2);
    from_second(qb);
    from_second(s3);
    from_second(s4);
    // The last point of s4 is the corner where the ring began, so it is overwritten with the exact
    // first point to close the ring.
    ring.set(ring.size() - 1, ub.at(0));
    const double g = phic >= 0 ? 1 : -1;
    // Turning the azimuth about a pole is the same as turning the longitude, with opposite sense
    // at the two poles. With a north polar centre, lonc = 10 and az = 30 degrees, shift is 10 +
    // 180 - 30 = 160 degrees and rep becomes 1.
    shift = polar ? qo_delta(lonc + kPi - g * az) : qo_delta(lonc + kPi);
    rep = shift > kHalfPi ? 1 : (shift < -kHalfPi ? 2 : 3);
  } else {
    // Bridges at the joins between the pieces, each on the pieces as the earlier ones left them.
    {
      Pts front;
      front.add(uu.at(12));
      bridge(front, uu.at(12), s1.at(0));
      if (front.size() > 1) {
        front.add(s1.at(0));
        // Inserting at index 0 from last to first keeps the order of front. Its leading arc point
        // is already in the ring and is the one from_second drops.
        for (int32_t i = front.size() - 1; i >= 0; --i) s1.insert(0, front.at(i));
      }
    }
    // p and v are passed by value, so the piece that p is taken from can itself be the one
    // extended.
    bridge(s1, s1.back(), s2.at(0));
    bridge(s2, s2.back(), qq.at(0));
    {
      Pts front;
      front.add(qq.at(12));
      bridge(front, qq.at(12), s3.at(0));
      if (front.size() > 1)
        for (int32_t i = front.size() - 1; i >= 0; --i) s3.insert(0, front.at(i));
    }
    bridge(s3, s3.back(), s4.at(0));
    bridge(s4, s4.back(), uu.at(0));
    chain();
    ring.set(ring.size() - 1, uu.at(0));
    shift = qo_delta(lonc - kPi);
  }
  for (Pts *p : {&uu, &qq, &s1, &s2, &s3, &s4, &ring})
    if (!p->ok()) return nullptr;
  if (kase == Case::kO) {
    // Bridges can carry the ring beyond one turn, so rep is chosen from the middle of its shifted
    // extent and not from the centre longitude: -100 to 300 degrees has its middle at 100 and
    // gives 1.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int32_t i = 0; i < ring.size(); ++i) {
      lo = std::fmin(lo, ring.at(i).x + shift);
      hi = std::fmax(hi, ring.at(i).x + shift);
    }
    const double c = (lo + hi) / 2;
    rep = c > kHalfPi ? 1 : (c < -kHalfPi ? 2 : 3);
  }
  QO_HORIZON *h = qo_horizon_allocate(1);
  if (h == nullptr) return nullptr;
  // Longitudes are shifted without wrapping, which keeps the ring in one piece even where it
  // passes +-pi.
  if (!qo_hzn_fill_part(h, ring, false, inclusive, rep, [shift](Pt p) {
        return Pt{p.x + shift, p.y};
      })) {
    qo_horizon_del(h);
    return nullptr;
  }
  return h;
}

}  // namespace

// Being constinit, the record is complete before any code runs, so its use does not depend on the
// order in which other files are initialised.
extern "C" constinit const QO_HZN_VECTOR qo_hzn_adams_square_ii_vector = qo_hzn_record(
    QO_PRJ_ADAMS_SQUARE_II, qo_hzn_adams_square_ii_horizon_gcs, qo_hzn_adams_square_ii_horizon_pcs,
    qo_hzn_adams_square_ii_info, qo_hzn_dflts<kParameters>, qo_hzn_adams_square_ii_pcsminmax);
