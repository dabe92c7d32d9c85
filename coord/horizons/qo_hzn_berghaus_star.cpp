/* The horizon set of the Berghaus star projection: the outline of the star in the north-polar
 * arrangement, and the globe less the five cuts between the arms (in the oblique aspect also a
 * small circle about the centre's antipode and, when a cut crosses it, a band about the pole). */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDegree = 0.017453292519943295;
constexpr double kDeg36 = 0.6283185307179586;
constexpr double kDeg72 = 1.2566370614359172;
constexpr double kDeg108 = 1.8849555921538759;
constexpr double kDeg144 = 2.5132741228718345;
constexpr double kSide = 2e-7;                  // the sides of a polar cut from its meridian
constexpr double kStep = 0.004363323129985824;  // 0.25 degree of latitude
constexpr int32_t kQuarterSteps = 360;
constexpr int32_t kArms = 5;
constexpr int32_t kPolarOutlinePoints = kArms * 2 * kQuarterSteps + 1;  // 3601
// The oblique outline and cuts are traced every 0.1 degree, or 0.025 degree within 5 degrees of
// a pole.
constexpr double kSteepLatitude = 1.4835298641951802;  // 85 degrees
// The oblique cuts keep 50 times the polar margin (1e-5 radian) from their geodesic.
constexpr double kObliqueSide = kSide * 50;
constexpr double kTipLatitude = -1.5707963267548966;  // 4e-11 short of the south pole
constexpr double kNotchLatitude = 4e-11;
constexpr double kBandLatitude = 1.5707961267948967;  // 2e-7 short of the north pole
constexpr int32_t kBandPoints = 724;
constexpr int32_t kCirclePoints = 361;

constexpr int32_t kParameters[] = {QO_HZN_PARMS_ORIGIN, QO_HZN_PARM_LATITUDE_OF_ORIGIN,
                                   QO_HZN_PARM_XY_PLANE_ROTATION};

bool at_pole(double phi0) {
  return phi0 == kHalfPi || phi0 == -kHalfPi || qo_eq(phi0, kHalfPi) || qo_eq(phi0, -kHalfPi);
}

// The working radius and latitude of a call: on an ellipsoid the rectifying sphere, latitudes
// turned into rectifying ones and back.
struct Rectifying {
  double r;
  double e2;
  bool sphere;
  qo_auxlat_constants block{};

  explicit Rectifying(const double *pair)
      : r(pair[0]), e2(pair[1]), sphere(qo_hzn_is_sphere(pair)) {
    if (!sphere) {
      r = qo_rect_r(pair[0], e2);
      qo_mu_rectifying_constants(block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, e2);
    }
  }
  double mu(double phi) const { return sphere ? phi : qo_phi_to_mu_wconst(block, e2, phi); }
  double phi(double mu) const { return sphere ? mu : qo_mu_to_phi_wconst(block, e2, mu); }
};

// A block of pairs from the engine's allocator, freed with the scope.
struct Pairs {
  double (*p)[2];
  explicit Pairs(int32_t n)
      : p(static_cast<double (*)[2]>(qo_allocate_rtn(sizeof(double[2]) * n, 0, 0))) {}
  ~Pairs() { qo_deallocate_rtn(p, 0, 0); }
  Pairs(const Pairs &) = delete;
  Pairs &operator=(const Pairs &) = delete;
};

// The tracing step in radians and the number of steps from the equator to a pole.
double oblique_step(double phi0) {
  return (std::fabs(phi0) <= kSteepLatitude ? 0.1 : 0.025) * kDegree;
}
int32_t quarter_steps(double phi0) {
  return static_cast<int32_t>(std::trunc(90.0 / (oblique_step(phi0) / kDegree) + 0.5));
}

// The projected ring is in the north-polar arrangement about meridian 0.
QO_HORIZON *project_outline(QO_HORIZON *h, const double *sphere, double *parm) {
  parm[qo_slot::Central_Meridian] = 0.0;
  parm[qo_slot::Latitude_Of_Origin] = kHalfPi;
  if (h == nullptr) return nullptr;
  qo_prj_berghaus_star_vector.forward(sphere, parm, h->num_points,
                                      reinterpret_cast<double(*)[2]>(h->coords), nullptr, nullptr);
  return h;
}

// The star traced at the polar cuts' sides: each arm's tip, up the east side of the cut to its
// west, the notch, down the west side.
QO_HORIZON *polar_outline() {
  static constexpr double kTips[kArms] = {0, -kDeg72, -kDeg144, kDeg144, kDeg72};
  static constexpr double kCuts[kArms] = {-kDeg36, -kDeg108, -kPi, kDeg108, kDeg36};
  QO_HORIZON *h =
      qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, kPolarOutlinePoints);
  if (h == nullptr) return nullptr;
  QoHznPointWriter put{reinterpret_cast<double(*)[2]>(h->coords), h->num_points};
  for (int i = 0; i < kArms; ++i) {
    put(kTips[i], -kHalfPi);
    const double east = qo_delta(kCuts[i] + kSide), west = qo_delta(kCuts[i] - kSide);
    for (int32_t j = 1; j < kQuarterSteps; ++j) put(east, -kHalfPi + j * kStep);
    put(kCuts[i], 0.0);
    for (int32_t j = 1; j < kQuarterSteps; ++j) put(west, -j * kStep);
  }
  put(0.0, -kHalfPi);
  return h;
}

// The star of the oblique aspect: the same arms, their sides kept the oblique margin from the
// cut meridians (measured on the working sphere) and traced with the finer step.
QO_HORIZON *oblique_outline(const double *sphere, double phi0) {
  const Rectifying w(sphere);
  const int32_t n = quarter_steps(phi0);
  const double d = w.r * kObliqueSide;
  Pairs m(n + 1);
  if (m.p == nullptr) return nullptr;
  // Meridian 0 from the south pole to the equator, and the points the margin east of it.
  if (qo_geodesic_densify_segment(&m.p[0][0], n + 1, w.r, 0, 0, -kHalfPi, 0, 0, 0) != n + 1)
    return nullptr;
  for (int32_t j = 0; j <= n; ++j) {
    qo_geodesic_coordinate(&m.p[j][0], &m.p[j][1], w.r, 0, m.p[j][0], m.p[j][1], d, kHalfPi);
    m.p[j][1] = w.phi(m.p[j][1]);
  }
  static constexpr double kCuts[kArms] = {kPi, kDeg108, kDeg36, -kDeg36, -kDeg108};
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, 10 * n + 1);
  if (h == nullptr) return nullptr;
  QoHznPointWriter put{reinterpret_cast<double(*)[2]>(h->coords), h->num_points};
  for (double cut : kCuts) {
    put(qo_delta(cut + kDeg36), kTipLatitude);
    for (int32_t j = 1; j < n; ++j) put(cut + m.p[j][0], m.p[j][1]);
    put(cut, kNotchLatitude);
    for (int32_t j = n - 1; j >= 1; --j) put(cut - m.p[j][0], m.p[j][1]);
  }
  put(put.pts[0][0], put.pts[0][1]);
  return h;
}

QO_HORIZON *qo_hzn_berghaus_star_horizon_pcs(const double *sphere, double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (at_pole(phi0)) return project_outline(polar_outline(), sphere, parm);
  QO_HORIZON *h = oblique_outline(sphere, phi0);
  if (h == nullptr) return nullptr;
  return project_outline(h, sphere, parm);
}

// ---- Geographic horizon ----

// The polar aspects: a half sliver along each cut, southern about the north pole's star,
// northern about the south pole's.
QO_HORIZON *polar_slivers(double lambda0, bool north_centre) {
  static constexpr double kNorthCuts[kArms] = {kDeg36, -kDeg36, kDeg108, -kDeg108, kPi};
  static constexpr double kSouthCuts[kArms] = {0, kDeg72, -kDeg72, kDeg144, -kDeg144};
  const double *cuts = north_centre ? kNorthCuts : kSouthCuts;
  QO_HORIZON *h = qo_horizon_allocate(kArms);
  if (h == nullptr) return nullptr;
  for (int32_t k = 0; k < kArms; ++k) {
    const double f = qo_delta(qo_delta(lambda0) + cuts[k]);
    double *c = qo_hzn_part_points(h, k, QO_HORIZON_POLY, 0, qo_hzn_sliver_replicate(f),
                                   QO_HZN_HALF_SLIVER_POINTS);
    if (c == nullptr) {
      qo_horizon_del(h);
      return nullptr;
    }
    qo_hzn_half_sliver(c, f, north_centre ? 0 : 1);
  }
  return h;
}

// The oblique aspect, worked on the sphere of radius R about meridian 0 and placed afterwards.
class ObliqueCuts {
 public:
  ObliqueCuts(const double *sphere, double phi0)
      : w_(sphere), mu0_(w_.mu(phi0)), step_(oblique_step(phi0)), d_(w_.r * kObliqueSide) {}

  QO_HORIZON *build(double lambda0) {
    const bool split = mu0_ < 0;
    const int32_t cuts = split ? 6 : 5;
    QO_HORIZON *h = qo_horizon_allocate(cuts + (split ? 2 : 1));
    if (h == nullptr) return nullptr;
    if (!fill(h, cuts, split)) {
      qo_horizon_del(h);
      return nullptr;
    }
    place(h, cuts, split, qo_delta(lambda0));
    if (!w_.sphere) {
      for (int32_t p = 0; p < h[0].num_parts; ++p)
        for (int32_t i = 0; i < h[p].num_points; ++i)
          h[p].coords[2 * i + 1] = w_.phi(h[p].coords[2 * i + 1]);
    }
    return h;
  }

 private:
  static constexpr double kAzimuths[kArms] = {0, kDeg72, -kDeg72, kDeg144, -kDeg144};

  bool fill(QO_HORIZON *h, int32_t cuts, bool split) {
    // Where the cuts leave the hemisphere about the centre.
    double start[6][2];
    for (int a = 0; a < kArms; ++a) {
      qo_geodesic_coordinate(&start[a][0], &start[a][1], w_.r, 0, 0, mu0_, w_.r * kHalfPi,
                             kAzimuths[a]);
    }
    if (mu0_ == 0) start[0][0] = kPi;
    if (split) {
      // The cut towards the north pole crosses it: one part up to the pole, one beyond.
      start[5][0] = start[0][0];
      start[5][1] = start[0][1];
      start[0][0] = kPi;
      start[0][1] = kHalfPi;
    }
    for (int32_t a = 0; a < cuts; ++a) {
      if (!cut(h, a, start[a], split)) return false;
    }
    if (split && !polar_band(h, cuts)) return false;
    return circle(h, cuts + (split ? 1 : 0));
  }

  // Cut part a from its start point p: a sliver the margin wide either side of the geodesic to
  // the centre's antipode (part 5, to the north pole), pointed at p.
  bool cut(QO_HORIZON *h, int32_t a, const double *p, bool split) {
    const bool to_pole = a == 5;
    const double end[2] = {to_pole ? 0.0 : kPi, to_pole ? kHalfPi : -mu0_};
    int32_t b = static_cast<int32_t>(std::trunc(90.0 / (step_ / kDegree) + 0.5)) + 1;
    if (split && (a == 0 || a == 5))
      b = static_cast<int32_t>(std::trunc(std::fabs(p[1] - end[1]) / step_ + 0.5)) + 1;
    // At least the start and the end, so the sliver has a far side.
    if (b < 2) b = 2;
    const int32_t count = to_pole ? 2 * b - 1 : 2 * b;
    Pairs g(b);
    if (g.p == nullptr) return false;
    double *c = qo_hzn_part_points(h, a, QO_HORIZON_POLY, 0, QO_HORIZON_REPLICATE_NONE, count);
    if (c == nullptr) return false;
    if (qo_geodesic_densify_segment(&g.p[0][0], b, w_.r, 0, p[0], p[1], end[0], end[1], 0) != b)
      return false;
    auto *pts = reinterpret_cast<double(*)[2]>(c);
    pts[0][0] = p[0];
    pts[0][1] = p[1];
    // The start beyond the pole may come back as -pi; it keeps its sliver's side too.
    if (!to_pole) same_side(pts[0], kAzimuths[a]);
    pts[count - 1][0] = pts[0][0];
    pts[count - 1][1] = pts[0][1];
    const int32_t last = to_pole ? b - 2 : b - 1;
    for (int32_t k = 1; k <= last; ++k) {
      double z;
      if (to_pole) {
        qo_geodesic_distance(nullptr, &z, nullptr, w_.r, 0, g.p[k][0], g.p[k][1], end[0], end[1]);
      } else {
        double back;
        qo_geodesic_distance(nullptr, &back, nullptr, w_.r, 0, g.p[k][0], g.p[k][1], g.p[k - 1][0],
                             g.p[k - 1][1]);
        z = qo_delta(back + kPi);
      }
      double *left = pts[k], *right = pts[count - 1 - k];
      qo_geodesic_coordinate(&left[0], &left[1], w_.r, 0, g.p[k][0], g.p[k][1], d_,
                             qo_delta(z - kHalfPi));
      qo_geodesic_coordinate(&right[0], &right[1], w_.r, 0, g.p[k][0], g.p[k][1], d_,
                             qo_delta(z + kHalfPi));
      if (!to_pole) {
        same_side(left, kAzimuths[a]);
        same_side(right, kAzimuths[a]);
      }
    }
    if (to_pole) {
      pts[b - 1][0] = 0.0;
      pts[b - 1][1] = kHalfPi;
    }
    return true;
  }

  // Keeps an offset point's longitude on the side of 0 of its cut's azimuth.
  static void same_side(double *pt, double azimuth) {
    const bool negative = pt[0] < 0;
    if (negative != (azimuth < 0)) pt[0] += azimuth >= 0 ? kTwoPi : -kTwoPi;
  }

  // The band just short of the north pole over two turns of longitude.
  static bool polar_band(QO_HORIZON *h, int32_t k) {
    double *c =
        qo_hzn_part_points(h, k, QO_HORIZON_POLY, 0, QO_HORIZON_REPLICATE_NONE, kBandPoints);
    if (c == nullptr) return false;
    auto *pts = reinterpret_cast<double(*)[2]>(c);
    constexpr int32_t kTurns = 720;
    for (int32_t i = 0; i <= kTurns; ++i) {
      pts[i][0] = (360 - i) * kDegree;
      pts[i][1] = kBandLatitude;
    }
    pts[kTurns + 1][0] = pts[kTurns][0];
    pts[kTurns + 1][1] = kHalfPi;
    pts[kTurns + 2][0] = pts[0][0];
    pts[kTurns + 2][1] = kHalfPi;
    pts[kTurns + 3][0] = pts[0][0];
    pts[kTurns + 3][1] = pts[0][1];
    return true;
  }

  // The small circle about the centre's antipode, where the cuts meet.
  bool circle(QO_HORIZON *h, int32_t k) {
    double *c =
        qo_hzn_part_points(h, k, QO_HORIZON_POLY, 0, QO_HORIZON_REPLICATE_NONE, kCirclePoints);
    if (c == nullptr) return false;
    auto *pts = reinterpret_cast<double(*)[2]>(c);
    for (int32_t j = 0; j + 1 < kCirclePoints; ++j) {
      qo_geodesic_coordinate(&pts[j][0], &pts[j][1], w_.r, 0, kPi, -mu0_, d_,
                             qo_delta(j * kDegree));
      if (pts[j][0] < -kHalfPi) pts[j][0] += kTwoPi;
    }
    pts[kCirclePoints - 1][0] = pts[0][0];
    pts[kCirclePoints - 1][1] = pts[0][1];
    return true;
  }

  static void shift(QO_HORIZON &p, double by) {
    for (int32_t i = 0; i < p.num_points; ++i) p.coords[2 * i] += by;
  }

  static int sign(double x) { return x < 0 ? -1 : 1; }

  // Moves the parts onto the central meridian l0 and gives them their replicate codes.
  static void place(QO_HORIZON *h, int32_t cuts, bool split, double l0) {
    for (int32_t a = 0; a < cuts; ++a) shift(h[a], a == 0 && l0 > 0 ? l0 - kTwoPi : l0);
    QO_HORIZON &ring = h[h[0].num_parts - 1];
    shift(ring, l0 > 0 ? l0 - kTwoPi : l0);
    for (int32_t a = 1; a < kArms; ++a) {
      QO_HORIZON &p = h[a];
      const double *first = p.coords, *far = p.coords + 2 * ((p.num_points + 1) / 2 - 1);
      const double x = first[0] + qo_delta(far[0] - first[0]) / 2;
      if (x < -kPi || x > kPi) shift(p, x > 0 ? -kTwoPi : kTwoPi);
    }
    h[0].replicate = l0 < kSide ? QO_HORIZON_REPLICATE_BOTH : QO_HORIZON_REPLICATE_WEST;
    if (split) {
      h[5].replicate =
          h[5].coords[0] < kSide ? QO_HORIZON_REPLICATE_BOTH : QO_HORIZON_REPLICATE_WEST;
    }
    const double c0 = ring.coords[0];
    ring.replicate = c0 > 0   ? QO_HORIZON_REPLICATE_WEST
                     : c0 < 0 ? QO_HORIZON_REPLICATE_EAST
                              : QO_HORIZON_REPLICATE_BOTH;
    for (int32_t a = 1; a < kArms; ++a) {
      const QO_HORIZON &p = h[a];
      const int s0 = sign(p.coords[0]), s1 = sign(p.coords[2 * ((p.num_points + 1) / 2 + 1)]);
      h[a].replicate = s0 != s1 ? QO_HORIZON_REPLICATE_BOTH
                       : s0 < 0 ? QO_HORIZON_REPLICATE_EAST
                                : QO_HORIZON_REPLICATE_WEST;
    }
  }

  Rectifying w_;
  double mu0_;
  double step_;
  double d_;
};

QO_HORIZON *qo_hzn_berghaus_star_horizon_gcs(const double *sphere, double *parm) {
  const double lambda0 = parm[qo_slot::Central_Meridian];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (at_pole(phi0)) return polar_slivers(lambda0, phi0 > 0);
  return ObliqueCuts(sphere, phi0).build(lambda0);
}

// ---- Information, default parameters, extent ----

int32_t qo_hzn_berghaus_star_info(qo_pcsinfo *info, const qo_struct_t *, const double *,
                                  double *parm, double angunit_factor) {
  constexpr uint8_t kFlags = 0x85;
  constexpr uint8_t kUpright = 0x10;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const uint8_t north = phi0 > 0 ? 0x06 : phi0 == 0 ? 0x05 : 0x00;
  const uint8_t south = phi0 == kHalfPi || qo_eq(phi0, kHalfPi) ? 0x50 : 0x60;
  const int32_t r =
      qo_hzn_write_info(info, parm, angunit_factor, static_cast<uint8_t>(north | south), kFlags, 0);
  if (r != 0) return r;
  const double rot = std::fabs(qo_delta(parm[qo_slot::XY_Plane_Rotation]));
  if (rot == 0 || rot <= QO_EPS || rot == kPi || qo_eq(rot, kPi)) {
    info->flags |= kUpright;
  } else {
    info->flags &= static_cast<uint8_t>(~kUpright);
  }
  return 0;
}

// Gives the copy's angular parameter at slot the value (in the geographic system's unit),
// making the parameter when the copy has none.
void set_angle(qo_struct_t **slots, int32_t slot, const char *name, double value) {
  if (slots[slot] != nullptr) {
    qo_parameter_value_set(slots[slot], value);
  } else {
    slots[slot] = qo_parameter_new(name, value);
  }
}

int32_t qo_hzn_berghaus_star_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  if (min == nullptr || max == nullptr) return 0;
  qo_struct_t *copy = qo_projcs_clone(projcs);
  if (copy == nullptr) return 0;
  const double f = qo_angunit_factor(qo_geogcs_unit(qo_projcs_geogcs(copy)));
  qo_struct_t **slots = qo_projcs_parameters_ptr(copy);
  if (slots != nullptr) {
    set_angle(slots, qo_slot::Central_Meridian, "Central_Meridian", 0.0);
    set_angle(slots, qo_slot::Latitude_Of_Origin, "Latitude_Of_Origin", kHalfPi / f);
  }
  // The arm tips of the north-polar star.
  double pts[kArms][2] = {{-kDeg144, -kHalfPi},
                          {-kDeg72, -kHalfPi},
                          {0, -kHalfPi},
                          {kDeg72, -kHalfPi},
                          {kDeg144, -kHalfPi}};
  return qo_hzn_extent_of_points(copy, f, pts, kArms, min, max);
}

}  // namespace

extern "C" constinit const QO_HZN_VECTOR qo_hzn_berghaus_star_vector = qo_hzn_record(
    QO_PRJ_BERGHAUS_STAR, qo_hzn_berghaus_star_horizon_gcs, qo_hzn_berghaus_star_horizon_pcs,
    qo_hzn_berghaus_star_info, qo_hzn_dflts<kParameters>, qo_hzn_berghaus_star_pcsminmax);
