/* The horizon set of the quincuncial map of the world in a square (or, with a non-zero Option, a
 * diamond): the square notched at the four singular points of its side midpoints, where the
 * meridian scale reaches 200 times the scale factor, and the cuts around them on the globe. */
#include <cmath>
#include <numbers>
#include <vector>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_complex.h"
#include "coord/core/base/qo_constants.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_polyarea.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/core/base/qo_vector.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_square_maps.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kSqrt2 = qo_hzn_sqrt2;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING,    QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_SCALE_FACTOR,     QO_HZN_PARM_OPTION,
                                   QO_HZN_PARM_CENTRAL_MERIDIAN, QO_HZN_PARM_LATITUDE_OF_ORIGIN};

// The aspect decides how many notch depths must be measured, which rings are traced on the globe
// and how they are repeated, so the information record and both horizons branch on it.
enum class Aspect { kPolar, kEquatorial, kOblique };

// The latitude is compared with the pole on its own side of the equator, so both poles give
// kPolar; -pi/2, for example, is tested against -pi/2. Both tests allow a tolerance, and a
// latitude that meets neither is oblique.
Aspect aspect_of(double phi0) {
  if (qo_eq(phi0, phi0 >= 0 ? kHalfPi : -kHalfPi)) return Aspect::kPolar;
  if (qo_zero(phi0)) return Aspect::kEquatorial;
  return Aspect::kOblique;
}

bool is_diamond(double option) {
  return qo_hzn_square_map_diamond(option);
}

// The turn of the diamond layout by +45 degrees.
void turn(double &x, double &y) {
  // Both results are taken from the old x and y before either is overwritten. The corner (1, 1)
  // becomes (0, sqrt 2), the top vertex of the diamond.
  const double tx = (x - y) / kSqrt2, ty = (x + y) / kSqrt2;
  x = tx;
  y = ty;
}

// Only the pole byte, bit 0x10 and the central meridian depend on the parameters. The bit is set
// for every diamond and for the equatorial square, and cleared for the polar and oblique squares.
// A square map centred on the north pole, for example, gets pole byte 0x06, flags 0x86 to set and
// 0x10 to clear.
int32_t qo_hzn_peirce_quincuncial_info(qo_pcsinfo *rec, const qo_struct_t *, const double *,
                                       double *parm, double angunit_factor) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const bool diamond = is_diamond(parm[qo_slot::Option]);
  const uint8_t hemisphere = phi0 > 0 ? 0x06 : 0x60;
  uint8_t pole = 0;
  bool flag10 = diamond;
  switch (aspect_of(phi0)) {
    case Aspect::kPolar:
      pole = hemisphere;
      break;
    case Aspect::kEquatorial:
      pole = diamond ? 0x66 : 0x00;
      flag10 = true;
      break;
    case Aspect::kOblique:
      pole = diamond ? 0x66 : hemisphere;
      break;
  }
  qo_hzn_write_info_bits(rec, parm[qo_slot::Central_Meridian], angunit_factor, pole,
                         flag10 ? 0x96 : 0x86, flag10 ? 0x00 : 0x10);
  return 0;
}

// Both slots are passed because the shared helper serves more than one square map and must be told
// where this one keeps its centre latitude and its layout option.
int32_t qo_hzn_peirce_quincuncial_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  return qo_hzn_square_map_pcsminmax(projcs, qo_slot::Latitude_Of_Origin, qo_slot::Option, min,
                                     max);
}

// The meridian scale at one point: the length on the map of a short piece of meridian over its
// length on the ellipsoid.
double peirce_quincuncial_distortion(const double *sphere, const double *parm, const double *pt,
                                     const qo_constants *constants) {
  // The values are read by position, so this function depends on the order in which the projection
  // stores them: the sphere's radius, the cosine, sine and value of the centre's conformal
  // latitude, and from index 5 the coefficients that turn a geodetic latitude into a conformal
  // one.
  const double *dv = qo_constants_dvals(constants);
  const double a = sphere[0], e2 = sphere[1];
  const double lambda0 = parm[qo_slot::Central_Meridian], k0 = parm[qo_slot::Scale_Factor];
  const double r1 = dv[1], c0 = dv[2], s0 = dv[3], chi0 = dv[4];
  const double lambda = pt[0], phi = pt[1];
  const double chi = qo_sphere(e2) ? phi : qo_phi_to_chi_wconst(dv + 5, e2, phi);
  double dist = 0, az = 0;
  // The distance is measured on the conformal sphere, hence the flattening term of 0 and the
  // radius r1. Dividing by r1 turns it into the angle c between the centre and the point.
  qo_geodesic_distance(&dist, &az, nullptr, r1, 0, lambda0, chi0, lambda, chi);
  const double c = dist / r1;
  // At the centre the azimuth has no meaning and s1 and s2 below are both zero, so the general
  // formula would divide zero by zero.
  if (qo_zero(c)) return k0;
  // An azimuth runs clockwise from north, while the complex plane needs an angle counter-clockwise
  // from the x axis; due east, pi/2, becomes 0.
  const double beta = qo_delta(kHalfPi - az);
  const double dl = qo_delta(lambda - lambda0);
  const double cc = std::cos(chi), sc = std::sin(chi);
  const double a1 = c0 * std::sin(dl);
  const double a2 = cc * s0 - c0 * std::cos(dl) * sc;
  const double a3 = std::cos(dl) * cc * s0 - c0 * sc;
  // The half-angle form gives sin c as s1 without subtracting nearly equal cosines, which keeps it
  // accurate close to the centre. s2 is the square of the same sine, built from its two
  // components.
  const double sdl2 = std::sin(dl / 2);
  const double q = c0 * cc * sdl2 * sdl2;
  const double sd = std::sin(chi0 - chi);
  const double s1 = std::sqrt(4 * q * (std::cos(chi0 - chi) - q) + sd * sd);
  const double s2 = cc * cc * std::sin(dl) * std::sin(dl) + a3 * a3;
  const double g = std::cos(c / 2) * std::cos(c / 2);
  const double t = std::tan(c / 2);
  const double t4 = t * t * t * t;
  // With z the stereographic image of the point, of modulus tan(c/2) and argument beta, this is z
  // to the fourth power. The map is the integral of 1/sqrt(1 - z^4), so its derivative needs only
  // this term.
  const qo_dcomplex w4 = {t4 * std::cos(4 * beta), t4 * std::sin(4 * beta)};
  const qo_dcomplex one = {1, 0};
  // Turning z by 45 degrees multiplies its fourth power by -1, which is why the diamond adds where
  // the square subtracts. The expression vanishes at the singular points: for the square at c =
  // pi/2 and beta = 0, where w4 is 1, and for the diamond at beta = pi/4, where w4 is -1. The
  // scale grows without bound towards them.
  const qo_dcomplex qq =
      is_diamond(parm[qo_slot::Option]) ? qo_dcomp_add(one, w4) : qo_dcomp_sub(one, w4);
  double rho;
  // rho is half the derivative of conformal latitude by geodetic latitude. Its general form
  // contains cos chi / cos phi, which is zero over zero at a pole, so the limit is used there;
  // with e2 = 0 it gives exactly 1/2.
  if (qo_eq(phi, phi >= 0 ? kHalfPi : -kHalfPi)) {
    const double e = std::sqrt(e2);
    rho = std::pow((1 + e) / (1 - e), e / 2) / 2;
  } else {
    const double sp = std::sin(phi);
    rho = cc * (1 - e2) / (2 * std::cos(phi) * (1 - e2 * sp * sp));
  }
  // The real part is twice the change of tan(c/2) per unit of conformal latitude, and the
  // imaginary part twice tan(c/2) times the change of beta. The factor 2 here cancels the half in
  // rho.
  const qo_dcomplex gg = {-a2 / (g * s1), 2 * t * a1 / s2};
  const qo_dcomplex lead = {2 * r1 * std::cos(beta) * rho, 2 * r1 * std::sin(beta) * rho};
  const qo_dcomplex dz = qo_dcomp_mult(qo_dcomp_div(lead, qo_dcomp_sqrt(qq)), gg);
  return qo_dcomp_abs(dz) / qo_m(a, e2, phi);
}

// What every horizon member works with: the local parameter array, the projection's constants
// made from it, and the half-side of the square.
struct Frame : QoHznSquareMapConstants {
  // The half-side is valid only after setup() has succeeded. Callers draw on a slightly smaller
  // square, so that their points stay off the outer edge.
  double h = 0;
  bool diamond = false;
  Aspect aspect = Aspect::kOblique;
  double phi0 = 0;

  // False when the constants cannot be made.
  bool setup(const double *sph, const double *in, double central_meridian) {
    phi0 = in[qo_slot::Latitude_Of_Origin];
    aspect = aspect_of(phi0);
    diamond = is_diamond(in[qo_slot::Option]);
    // The frame has its own central meridian, 0 or pi, in place of the caller's. Geographic rings
    // are therefore traced in local longitudes and shifted afterwards, and the caller's array is
    // never written.
    parm[qo_slot::Central_Meridian] = central_meridian;
    parm[qo_slot::Scale_Factor] = in[qo_slot::Scale_Factor];
    parm[qo_slot::Latitude_Of_Origin] = phi0;
    parm[qo_slot::Option] = in[qo_slot::Option];
    // The parameters above must be in place before the constants are made from them, and r1 and k
    // are read only once that has succeeded. After a success the constants are held until
    // release(), so every search and trace has to come before that call.
    if (!make(qo_prj_peirce_quincuncial_vector, sph)) return false;
    h = (r1 * k) * kSqrt2;
    return true;
  }

  enum Probe { kTop, kBottom, kRight };

  // The depth of the notch measured by the probe, on the square of half-side s.
  double search(Probe which, double s) {
    // The probe is the midpoint of one sloping edge of a notch of depth t. With s = 1 and t = 0.1
    // the top probe is (0.05, 0.95), halfway between the apex (0, 0.9) and the shoulder (0.1, 1).
    auto probe = [this, which, s](double t, double *xy) {
      switch (which) {
        case kTop:
          xy[0] = t / 2, xy[1] = s - t / 2;
          break;
        case kBottom:
          xy[0] = t / 2, xy[1] = -(s - t / 2);
          break;
        case kRight:
          xy[0] = s - t / 2, xy[1] = t / 2;
          break;
      }
      // The turn comes last, so the cases above can be written in the coordinates of the upright
      // square for both layouts.
      if (diamond) turn(xy[0], xy[1]);
    };
    return qo_hzn_distortion_bisection(s / 10, 200 * parm[qo_slot::Scale_Factor], probe,
                                       qo_prj_peirce_quincuncial_vector.inverse,
                                       peirce_quincuncial_distortion, sphere, parm, constants);
  }
};

// ---- Projected horizon ----

QO_HORIZON *qo_hzn_peirce_quincuncial_polar_horizon_pcs(const double *sphere, double *parm);

// The notched square of half-side s with the depths of the top, right, bottom and left notches,
// starting at the top apex (order A) or at the top-right corner (order B), turned for the
// diamond; one inclusive ring of 17 points.
QO_HORIZON *notched_square(double s, double a, double b, double c, double d, bool order_b,
                           bool diamond) {
  // The points run clockwise. Each notch is as deep as it is wide on either side of the midpoint:
  // with s = 10 and a = 1 the top one goes through (-1, 10), (0, 9) and (1, 10). The last entry
  // repeats the first to close the ring.
  const double ring_a[17][2] = {{0, s - a}, {a, s},    {s, s},        {s, b},        {s - b, 0},
                                {s, -b},    {s, -s},   {c, -s},       {0, -(s - c)}, {-c, -s},
                                {-s, -s},   {-s, -d},  {-(s - d), 0}, {-s, d},       {-s, s},
                                {-a, s},    {0, s - a}};
  QO_HORIZON *hz = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 17);
  if (hz == nullptr) return nullptr;
  // Order B is order A started two points later.
  const int start = order_b ? 2 : 0;
  for (int i = 0; i < 17; ++i) {
    // The remainder by 16 skips the repeated closing entry and still closes the ring from either
    // start. Order B begins at entry 2, reaches entry 0 at i = 14 and ends on entry 2 again at i =
    // 16.
    const int j = (start + i) % 16;
    double x = ring_a[j][0], y = ring_a[j][1];
    if (diamond) turn(x, y);
    hz->coords[2 * i] = x;
    hz->coords[2 * i + 1] = y;
  }
  return hz;
}

// About a pole the four side midpoints are equivalent, so one depth is measured and used for all
// four notches. The constants are released as soon as it is known, since the outline itself needs
// none.
QO_HORIZON *qo_hzn_peirce_quincuncial_polar_horizon_pcs(const double *sphere, double *parm) {
  Frame f;
  if (!f.setup(sphere, parm, 0)) return nullptr;
  const double s = f.h - f.h * 1e-6;
  const Frame::Probe probe =
      f.diamond ? Frame::kRight : (f.phi0 >= 0 ? Frame::kBottom : Frame::kTop);
  const double m = f.search(probe, s);
  f.release();
  return notched_square(s, m, m, m, m, false, f.diamond);
}

QO_HORIZON *qo_hzn_peirce_quincuncial_horizon_pcs(const double *sphere, double *parm) {
  const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
  if (aspect == Aspect::kPolar) return qo_hzn_peirce_quincuncial_polar_horizon_pcs(sphere, parm);
  const bool diamond = is_diamond(parm[qo_slot::Option]);
  const bool centre_zero = aspect == Aspect::kEquatorial && !diamond;
  Frame f;
  if (!f.setup(sphere, parm, centre_zero ? 0 : kPi)) return nullptr;
  const double s = f.h * 0.999999;
  double a, b, c, d;
  bool order_b = false;
  // Depths are measured only where symmetry does not supply them. The equatorial square has equal
  // opposite notches, and the equatorial diamond has four equal ones. The oblique square is
  // symmetric left to right only. In the oblique diamond the turn places the top and right sides
  // as the upper pair and the bottom and left sides as the lower pair, so each pair shares a
  // depth.
  if (aspect == Aspect::kEquatorial) {
    if (!diamond) {
      a = c = f.search(Frame::kTop, s);
      b = d = f.search(Frame::kRight, s);
    } else {
      a = b = c = d = f.search(Frame::kRight, s);
    }
  } else {
    order_b = true;
    if (!diamond) {
      a = f.search(Frame::kTop, s);
      c = f.search(Frame::kBottom, s);
      b = d = f.search(Frame::kRight, s);
    } else {
      a = b = f.search(Frame::kRight, s);
      c = d = f.search(Frame::kBottom, s);
    }
  }
  f.release();
  return notched_square(s, a, b, c, d, order_b, diamond);
}

// ---- Geographic horizon ----

using Pt = QoHznPt;
using Pts = QoHznPts;

// near(c, b): the longitude c moved half a turn, down when it lies east of b, else up.
double near_shift(double c, double b) {
  // Either choice carries the local central meridian pi to c, up to a full turn. For c from -pi to
  // pi the one taken keeps the result minus b within half a turn of zero: with b = pi/4, c = 0
  // gives pi and c = pi/2 gives -pi/2.
  return c > b ? c - kPi : c + kPi;
}

// The rings of the geographic horizon, built in the local frame from outlines traced through the
// projection's inverse.
struct GcsBuilder : Frame {
  // The horizon member sets both after setup(): e is a millionth of the half-side, used as the
  // inset and as the base of the tracing tolerances, and s is the half-side less e.
  double e = 0, s = 0;
  // Once a trace fails this stays false, so a builder can run all its traces, release the
  // constants and test it once.
  bool ok = true;

  // A projected point, turned for the diamond.
  Pt at(double x, double y) const {
    if (diamond) turn(x, y);
    return {x, y};
  }

  // Traces the projected segment p-q into out (both ends included).
  void trace(Pts &out, Pt p, Pt q, double tol) {
    const double seg[4] = {p.x, p.y, q.x, q.y};
    const QO_PRJ_VECTOR &prj = qo_prj_peirce_quincuncial_vector;
    qo_shape_preserve_inverse_gcs_segment(seg, 1, 1, prj.forward, prj.inverse, constants, 2e-7,
                                          parm[qo_slot::Scale_Factor], tol, sphere, parm,
                                          out.raw());
    // An empty trace counts as a failure too, because the builders read the first and last points
    // of their traces without checking.
    if (!out.ok() || out.size() == 0) ok = false;
  }

  // The ring P0, then the four traces along the path of five projected points (tolerances e/4,
  // e/2, e/2, e/4), each after the first from its second point, then P0.
  void path_ring(Pts &ring, Pt p0, const Pt (&path)[5]) {
    const double tol[4] = {e / 4, e / 2, e / 2, e / 4};
    ring.add(p0);
    for (int k = 0; k < 4 && ok; ++k) {
      Pts leg;
      trace(leg, path[k], path[k + 1], tol[k]);
      // Consecutive legs share an end point, so later legs drop their first point to avoid a
      // duplicate in the ring.
      for (int32_t i = k == 0 ? 0 : 1; i < leg.size(); ++i) ring.add(leg.at(i));
    }
    ring.add(p0);
  }
};

// Turns a ring that runs counter-clockwise in longitude and latitude the other way round.
void clockwise(Pts &ring) {
  if (qo_hzn_ring_area_ccw(ring.size(), ring.data()) > 0)
    qo_reverse_coord_array_2d(ring.size(), ring.data());
}

// A horizon of n parts; null when memory runs out.
QO_HORIZON *new_parts(int32_t n) {
  return qo_horizon_allocate(n);
}

// A horizon of n excluded parts, part i the ring *rings[i] with shift[i] added to every longitude
// and the replicate code rep[i]; null when memory runs out.
QO_HORIZON *shifted_parts(int n, const Pts *const *rings, const double *shift, const int32_t *rep) {
  QO_HORIZON *h = new_parts(n);
  if (h == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) {
    const double d = shift[i];
    // Parts filled before a failure belong to h, so deleting h releases them along with it.
    if (!qo_hzn_fill_part(&h[i], *rings[i], false, 0, rep[i], [d](Pt p) {
          return Pt{p.x + d, p.y};
        })) {
      qo_horizon_del(h);
      return nullptr;
    }
  }
  return h;
}

// One quarter of the globe's cut is built and used four times. Half of a notch is traced from its
// apex through the shoulder to the corner of the square, the other half is its mirror image, and
// the ring is closed along the pole opposite the centre.
QO_HORIZON *polar_gcs(GcsBuilder &b, double lambda0) {
  const double s = b.s;
  const bool north = b.phi0 > 0;
  const Frame::Probe probe = b.diamond ? Frame::kRight : (north ? Frame::kBottom : Frame::kTop);
  const double m = b.search(probe, s);
  Pt v1a, v1b, v2b;
  double l0, la, lc;
  if (!b.diamond) {
    const double y = north ? -s : s, d = north ? 1 : -1;
    v1a = {0, north ? -(s - m) : s - m};
    v1b = {d * m, y};
    v2b = {d * s, y};
    // l0, la and lc are the exact longitudes of the ring's start, its notch apex and its end. For
    // a northern square they are -45, 0 and 45 degrees, and for a northern diamond 0, 45 and 90.
    l0 = north ? -kPi / 4 : kPi / 4;
    la = 0;
    lc = -l0;
  } else if (north) {
    v1a = b.at(0, -(s - m));
    v1b = b.at(m, -s);
    v2b = b.at(s, -s);
    l0 = 0, la = kPi / 4, lc = kHalfPi;
  } else {
    v1a = b.at(s - m, 0);
    v1b = b.at(s, m);
    v2b = b.at(s, s);
    l0 = kHalfPi, la = kPi / 4, lc = 0;
  }
  const double p = north ? -kHalfPi : kHalfPi;
  // The mirror axis is the meridian of the apex: 0 for the square and pi/4 for the diamond, where
  // longitude x goes to pi/2 - x.
  auto mirror = [&b](Pt q) { return Pt{b.diamond ? kHalfPi - q.x : -q.x, q.y}; };
  Pts v1, v2, r;
  b.trace(v1, v1a, v1b, b.e / 2);
  b.trace(v2, v1b, v2b, b.e / 4);
  // The constants are released before the result is tested, so a failed trace gives them up as
  // well.
  b.release();
  if (!b.ok) return nullptr;
  const int32_t n1 = v1.size(), n2 = v2.size();
  for (int32_t i = n2 - 1; i >= 0; --i) r.add(mirror(v2.at(i)));
  // The traced longitudes carry rounding from the inverse projection. Putting the exact values at
  // the start, the apex and the end makes neighbouring quarters meet on the same meridian.
  r.set(0, {l0, r.at(0).y});
  for (int32_t i = n1 - 2; i >= 0; --i) r.add(mirror(v1.at(i)));
  r.set(r.size() - 1, {la, r.back().y});
  for (int32_t i = 1; i < n1; ++i) r.add(v1.at(i));
  for (int32_t i = 1; i < n2; ++i) r.add(v2.at(i));
  r.set(r.size() - 1, {lc, r.back().y});
  r.add({lc, p});
  r.add({l0, p});
  r.add(r.at(0));
  if (!r.ok()) return nullptr;
  // The southern diamond runs from longitude pi/2 down to 0 and the northern one the other way, so
  // the direction is settled here for every case.
  clockwise(r);
  const double base = b.diamond ? -kPi / 4 : 0;
  const double d = b.diamond ? -kPi / 4 : 0;
  const Pts *rings[4] = {&r, &r, &r, &r};
  double shift[4];
  int32_t rep[4];
  for (int i = 0; i < 4; ++i) {
    // ci is the longitude on which the quarter is centred. For a central meridian of 0 the square
    // gives 0, 90, 180 and -90 degrees, and the diamond -45, 45, 135 and -135. The diamond's ring
    // is drawn about pi/4, so its shift takes off another pi/4.
    const double ci = qo_delta(lambda0 + base + i * kHalfPi - (i == 3 ? 2 * kPi : 0));
    shift[i] = ci + d;
    rep[i] = qo_hzn_square_map_rep(ci, 2e-7);
  }
  return shifted_parts(4, rings, shift, rep);
}

// Only the upper right part of the outline is traced, from the top and right apexes to their
// common corner. Mirroring gives one ring for the northern cut and one for the eastern, and those
// two give the southern and western cuts.
QO_HORIZON *equatorial_square_gcs(GcsBuilder &b, double c) {
  const double s = b.s;
  const double m1 = b.search(Frame::kTop, s);
  const double m2 = b.search(Frame::kRight, s);
  Pts a1, a2, b1, b2, p1, p2;
  b.trace(a1, {0, s - m1}, {m1, s}, b.e / 2);
  b.trace(a2, {m1, s}, {s, s}, b.e / 4);
  b.trace(b1, {s - m2, 0}, {s, m2}, b.e / 2);
  b.trace(b2, {s, m2}, {s, s}, b.e / 4);
  b.release();
  if (!b.ok) return nullptr;
  const int32_t na1 = a1.size(), na2 = a2.size(), nb1 = b1.size(), nb2 = b2.size();
  // The northern cut.
  for (int32_t i = 0; i < na1; ++i) p1.add(a1.at(i));
  p1.set(0, {0, p1.at(0).y});
  for (int32_t i = 1; i < na2; ++i) p1.add(a2.at(i));
  const double lc = p1.back().x;
  // From the corner the ring goes to the equator, along it to the antimeridian, over the pole from
  // pi to -pi and back down to the equator on the west side, where the mirrored traces take over.
  for (Pt q : {Pt{lc, 0}, Pt{kPi, 0}, Pt{kPi, kHalfPi}, Pt{-kPi, kHalfPi}, Pt{-kPi, 0}, Pt{-lc, 0}})
    p1.add(q);
  for (int32_t i = na2 - 1; i >= 1; --i) p1.add({-a2.at(i).x, a2.at(i).y});
  for (int32_t i = na1 - 1; i >= 1; --i) p1.add({-a1.at(i).x, a1.at(i).y});
  p1.add(p1.at(0));
  // The eastern cut.
  for (int32_t i = 0; i < nb1; ++i) p2.add(b1.at(i));
  // The first and last points of this ring are the same traced apex. Setting both latitudes to 0
  // makes them identical, which closes the ring without another point.
  p2.set(0, {p2.at(0).x, 0});
  for (int32_t i = 1; i < nb2; ++i) p2.add(b2.at(i));
  p2.add({kPi, 0});
  for (int32_t i = nb2 - 1; i >= 1; --i) p2.add({b2.at(i).x, -b2.at(i).y});
  for (int32_t i = nb1 - 1; i >= 0; --i) p2.add({b1.at(i).x, -b1.at(i).y});
  p2.set(p2.size() - 1, {p2.back().x, 0});
  if (!p1.ok() || !p2.ok()) return nullptr;
  const double la = p2.at(0).x;
  const int32_t rep12 = c > -kPi && c < kPi ? 3 : (c >= kPi ? 1 : 2);
  double c3, c4;
  int32_t rep3, rep4;
  // The local ring runs from la to pi, so for a centre well to the east it is taken a full turn
  // back: with c = 90 degrees its far end moves from 270 to -90. The western cut below is treated
  // as the mirror case, with a full turn added when c is below pi/4.
  if (c > kPi / 4) {
    c3 = c - 2 * kPi, rep3 = 2;
  } else {
    c3 = c, rep3 = c >= -la ? 1 : (c > -kPi ? 3 : 2);
  }
  if (c < kPi / 4) {
    c4 = c + 2 * kPi, rep4 = 1;
  } else {
    c4 = c, rep4 = c >= la ? 2 : (c < kPi ? 3 : 1);
  }
  QO_HORIZON *h = new_parts(4);
  if (h == nullptr) return nullptr;
  // The third argument differs between a ring and its mirror image, because a reflection in one
  // axis reverses the direction in which the points run.
  const bool done = qo_hzn_fill_part(&h[0], p1, true, 0, rep12,
                                     [c](Pt q) {
                                       return Pt{q.x + c, q.y};
                                     }) &&
                    qo_hzn_fill_part(&h[1], p1, false, 0, rep12,
                                     [c](Pt q) {
                                       return Pt{q.x + c, -q.y};
                                     }) &&
                    qo_hzn_fill_part(&h[2], p2, false, 0, rep3,
                                     [c3](Pt q) {
                                       return Pt{q.x + c3, q.y};
                                     }) &&
                    qo_hzn_fill_part(&h[3], p2, true, 0, rep4, [c4](Pt q) {
                      return Pt{c4 - q.x, q.y};
                    });
  if (!done) {
    qo_horizon_del(h);
    return nullptr;
  }
  return h;
}

// One side of the diamond is traced, from the top vertex to the left one, starting and ending at
// the local origin, the point opposite the centre. Its half-turn and its two reflections supply
// the other three cuts.
QO_HORIZON *equatorial_diamond_gcs(GcsBuilder &b, double c) {
  const double s = b.s;
  const double m = b.search(Frame::kRight, s);
  const Pt path[5] = {b.at(s, s), b.at(m, s), b.at(0, s - m), b.at(-m, s), b.at(-s, s)};
  Pts q;
  b.path_ring(q, {0, 0}, path);
  b.release();
  if (!b.ok || !q.ok()) return nullptr;
  // The first traced point is the top vertex, which lies on local longitude 0, and the last is the
  // left vertex, which lies on the equator. Both are set exactly to remove the rounding of the
  // inverse.
  q.set(1, {0, q.at(1).y});
  q.set(q.size() - 2, {q.at(q.size() - 2).x, 0});
  const double a = near_shift(c, kPi / 4), bb = near_shift(c, -kPi / 4);
  const int32_t rep_a = qo_hzn_square_map_rep(a - kPi / 4, kPi / 4);
  const int32_t rep_b = qo_hzn_square_map_rep(bb + kPi / 4, kPi / 4);
  QO_HORIZON *h = new_parts(4);
  if (h == nullptr) return nullptr;
  // The second part is a half-turn of the first and keeps its direction. The last two are
  // reflections in a single axis, so they pass true.
  const bool done = qo_hzn_fill_part(&h[0], q, false, 0, rep_b,
                                     [bb](Pt p) {
                                       return Pt{p.x + bb, p.y};
                                     }) &&
                    qo_hzn_fill_part(&h[1], q, false, 0, rep_a,
                                     [a](Pt p) {
                                       return Pt{-p.x + a, -p.y};
                                     }) &&
                    qo_hzn_fill_part(&h[2], q, true, 0, rep_b,
                                     [bb](Pt p) {
                                       return Pt{p.x + bb, -p.y};
                                     }) &&
                    qo_hzn_fill_part(&h[3], q, true, 0, rep_a, [a](Pt p) {
                      return Pt{-p.x + a, p.y};
                    });
  if (!done) {
    qo_horizon_del(h);
    return nullptr;
  }
  return h;
}

QO_HORIZON *oblique_square_gcs(GcsBuilder &b, double c) {
  const double s = b.s;
  const double mt = b.search(Frame::kTop, s);
  const double mb = b.search(Frame::kBottom, s);
  const double mr = b.search(Frame::kRight, s);
  const bool north = b.phi0 > 0;
  // The local centre is (pi, phi0), so this is the point opposite it. All four corners of the
  // square map there, which is why every ring below starts and ends at it.
  const Pt p0 = {0, -b.phi0};
  // The banks of the cut through the pole and of the opposite cut.
  const Pt top[3] = {{s, s}, {mt, s}, {0, s - mt}};
  const Pt bottom[3] = {{-s, -s}, {-mb, -s}, {0, -(s - mb)}};
  // The cut through the pole opposite the centre's hemisphere leaves from the bottom side for a
  // northern centre and from the top side for a southern one. It is split at that pole into the
  // mirrored rings w1 and w2, while the opposite cut stays a single ring, xr.
  const Pt *w = north ? bottom : top, *x = north ? top : bottom;
  const double g = north ? kPi : -kPi, p = north ? -kHalfPi : kHalfPi;
  const Pt yl_n[5] = {{-s, -s}, {-s, -mr}, {-(s - mr), 0}, {-s, mr}, {-s, s}};
  const Pt yr_n[5] = {{s, s}, {s, mr}, {s - mr, 0}, {s, -mr}, {s, -s}};
  const Pt yl_s[5] = {{-s, s}, {-s, mr}, {-(s - mr), 0}, {-s, -mr}, {-s, -s}};
  const Pt yr_s[5] = {{s, -s}, {s, -mr}, {s - mr, 0}, {s, mr}, {s, s}};
  Pts wa, wb, xa, xb, w1, w2, xr, yl, yr;
  b.trace(wa, w[0], w[1], b.e / 4);
  b.trace(wb, w[1], w[2], b.e / 2);
  b.trace(xa, x[0], x[1], b.e / 4);
  b.trace(xb, x[1], x[2], b.e / 2);
  b.path_ring(yl, p0, north ? yl_n : yl_s);
  b.path_ring(yr, p0, north ? yr_n : yr_s);
  b.release();
  if (!b.ok) return nullptr;
  const int32_t nwa = wa.size(), nwb = wb.size(), nxa = xa.size(), nxb = xb.size();
  w1.add(p0);
  for (int32_t i = 0; i < nwa; ++i) w1.add(wa.at(i));
  for (int32_t i = 1; i < nwb; ++i) w1.add(wb.at(i));
  w1.set(w1.size() - 1, {g, w1.back().y});
  for (Pt q : {Pt{g, p}, Pt{0, p}, p0}) w1.add(q);
  for (Pt q : {p0, Pt{0, p}, Pt{-g, p}}) w2.add(q);
  // The apex comes first here and is given the exact longitude -g, matching the g set at the end
  // of w1, so the two halves lie on the same meridian.
  for (int32_t i = nwb - 1; i >= 0; --i) w2.add({i == nwb - 1 ? -g : -wb.at(i).x, wb.at(i).y});
  for (int32_t i = nwa - 2; i >= 0; --i) w2.add({-wa.at(i).x, wa.at(i).y});
  w2.add(p0);
  xr.add(p0);
  for (int32_t i = 0; i < nxa; ++i) xr.add(xa.at(i));
  for (int32_t i = 1; i < nxb; ++i) xr.add(xb.at(i));
  xr.set(xr.size() - 1, {0, xr.back().y});
  for (int32_t i = nxb - 2; i >= 0; --i) xr.add({-xb.at(i).x, xb.at(i).y});
  for (int32_t i = nxa - 2; i >= 0; --i) xr.add({-xa.at(i).x, xa.at(i).y});
  xr.add(p0);
  Pts *rings[5] = {&w1, &w2, &xr, &yl, &yr};
  // The paths above run in different directions depending on the side and the hemisphere, so each
  // ring is tested and turned if needed before it is used as an excluded part.
  for (Pts *r : rings) {
    if (!r->ok()) return nullptr;
    clockwise(*r);
  }
  const double sh[5] = {near_shift(c, kHalfPi), near_shift(c, -kHalfPi), near_shift(c, 0),
                        near_shift(c, kPi / 4), near_shift(c, -kPi / 4)};
  constexpr double kOneDegree = 0.017453292519943295;
  const int32_t rep[5] = {qo_hzn_square_map_rep(sh[0] - kHalfPi, kHalfPi),
                          qo_hzn_square_map_rep(sh[1] + kHalfPi, kHalfPi),
                          sh[2] > -kOneDegree && sh[2] < kOneDegree ? 3 : (sh[2] > 0 ? 1 : 2),
                          qo_hzn_square_map_rep(sh[3] - kPi / 4, kPi / 4),
                          qo_hzn_square_map_rep(sh[4] + kPi / 4, kPi / 4)};
  return shifted_parts(5, rings, sh, rep);
}

QO_HORIZON *oblique_diamond_gcs(GcsBuilder &b, double c) {
  const double s = b.s;
  const double ma = b.search(Frame::kRight, s);
  const double mb = b.search(Frame::kBottom, s);
  const Pt p0 = {0, -b.phi0};
  // The four paths are given in square coordinates in the order top, bottom, left and right; after
  // the turn these are the upper left, lower right, lower left and upper right sides of the
  // diamond.
  const Pt sides[4][5] = {
      {b.at(s, s), b.at(ma, s), b.at(0, s - ma), b.at(-ma, s), b.at(-s, s)},
      {b.at(-s, -s), b.at(-mb, -s), b.at(0, -(s - mb)), b.at(mb, -s), b.at(s, -s)},
      {b.at(-s, s), b.at(-s, mb), b.at(-(s - mb), 0), b.at(-s, -mb), b.at(-s, -s)},
      {b.at(s, -s), b.at(s, -ma), b.at(s - ma, 0), b.at(s, ma), b.at(s, s)}};
  Pts rings[4];
  for (int i = 0; i < 4; ++i) b.path_ring(rings[i], p0, sides[i]);
  // The sine of the centre's conformal latitude is copied out before release() gives up the
  // constants that hold it.
  const double sin_chi0 = qo_constants_dvals(b.constants)[3];
  b.release();
  if (!b.ok) return nullptr;
  // With a first argument of 1 the arc tangent lies strictly between 0 and pi, so both halves are
  // between 0 and pi/2, and they add up to pi/2. A sine of 0.5 gives about 58.3 and 31.7 degrees,
  // and a sine of 0 gives 45 for both.
  const double h1 = std::atan2(1, -sin_chi0) / 2, h2 = std::atan2(1, sin_chi0) / 2;
  const double centre[4] = {-h1, h2, -h2, h1};
  const Pts *ring_of[4];
  double shift[4];
  int32_t rep[4];
  for (int i = 0; i < 4; ++i) {
    if (!rings[i].ok()) return nullptr;
    clockwise(rings[i]);
    ring_of[i] = &rings[i];
    shift[i] = near_shift(c, centre[i]);
    rep[i] = qo_hzn_square_map_rep(shift[i] - centre[i], std::fabs(centre[i]));
  }
  return shifted_parts(4, ring_of, shift, rep);
}

// The builder is prepared once and handed to the routine for the aspect and layout, which must
// release its constants on every path. The polar routine gets the central meridian unwrapped
// because it wraps each of its four centres itself; the others expect it already wrapped.
QO_HORIZON *qo_hzn_peirce_quincuncial_horizon_gcs(const double *sphere, double *parm) {
  const double lambda0 = parm[qo_slot::Central_Meridian];
  const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
  const bool diamond = is_diamond(parm[qo_slot::Option]);
  const bool centre_zero = aspect == Aspect::kPolar || (aspect == Aspect::kEquatorial && !diamond);
  GcsBuilder b;
  if (!b.setup(sphere, parm, centre_zero ? 0 : kPi)) return nullptr;
  b.e = b.h * 1e-6;
  b.s = b.h - b.e;
  const double c = qo_delta(lambda0);
  switch (aspect) {
    case Aspect::kPolar:
      return polar_gcs(b, lambda0);
    case Aspect::kEquatorial:
      return diamond ? equatorial_diamond_gcs(b, c) : equatorial_square_gcs(b, c);
    case Aspect::kOblique:
      break;
  }
  return diamond ? oblique_diamond_gcs(b, c) : oblique_square_gcs(b, c);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_peirce_quincuncial_vector =
    qo_hzn_record(QO_PRJ_PEIRCE_QUINCUNCIAL, qo_hzn_peirce_quincuncial_horizon_gcs,
                  qo_hzn_peirce_quincuncial_horizon_pcs, qo_hzn_peirce_quincuncial_info,
                  qo_hzn_dflts<kParameters>, qo_hzn_peirce_quincuncial_pcsminmax);
