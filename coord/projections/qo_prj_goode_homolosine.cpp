/* Goode homolosine: the equal-area world map that is sinusoidal between the join latitudes and
 * Mollweide's map, moved towards the equator, beyond them; whole, or interrupted into lobes each
 * drawn about a central meridian of its own (Option 1 or 2). Spherical, on the semi-major axis.
 * The inverse refuses a point in a gap between lobes or beside the outline.
 * Formulas: after Snyder and Voxland, An Album of Map Projections. */
#include <climits>
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kDegree = 0.017453292519943295;
constexpr double kJoinLatitude = 0.7109888814838452;  // 40.736662189751414 degrees

// Slots of the double constants.
enum class K {
  YScale = 0,     // a sqrt 2
  XScale = 1,     // a sqrt 2 / (pi/2)
  OneDegree = 2,  // pi/180
  Join = 3,       // the join latitude
  Shift = 4,      // how far the Mollweide part moves towards the equator
  JoinY = 5,      // y of the join latitude
  Limits = 6,     // the twelve lobe limits in radians
  LimitsX = 18,   // the same as eastings
};
constexpr int32_t kWholeCount = 6;
constexpr int32_t kInterruptedCount = 30;

// A lobe: the index of its lower limit among the twelve (the upper follows) and its central
// meridian in degrees.
struct Lobe {
  int limit;
  double centre;
};

// One interrupted layout: the twelve limits in degrees and the lobes of each hemisphere, west to
// east; each lobe covers [lower, upper) but the easternmost, which covers [lower, upper].
struct Layout {
  double limits[12];
  Lobe north[3];
  int north_count;
  Lobe south[4];
  int south_count;
};

constexpr Layout kLayouts[2] = {
    {{-180, -40, -40, 180, -180, -100, -100, -20, -20, 80, 80, 180},
     {{0, -100}, {2, 30}},
     2,
     {{4, -160}, {6, -60}, {8, 20}, {10, 140}},
     4},
    {{-180, -100, -100, 60, 60, 180, -180, -60, -60, 100, 100, 180},
     {{0, -140}, {2, -10}, {4, 130}},
     3,
     {{6, -110}, {8, 20}, {10, 140}},
     3},
};

// The layout of an Option value (its integer part after adding 0.001, toward zero): the
// interrupted layouts of 1 and 2, null (the whole map) for every other value and for NaN.
const Layout *layout_of(double option) {
  const double v = option + 0.001;
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) {
    return nullptr;
  }
  const auto o = static_cast<int32_t>(v);
  return o == 1 || o == 2 ? &kLayouts[o - 1] : nullptr;
}

// The lobe that holds v in a hemisphere, v compared with the limits lim (radians or eastings).
const Lobe &lobe_of(const Layout &l, bool north, double v, const double *lim) {
  const Lobe *lobes = north ? l.north : l.south;
  const int count = north ? l.north_count : l.south_count;
  for (int i = 0; i + 1 < count; ++i) {
    if (v < lim[lobes[i].limit + 1]) return lobes[i];
  }
  return lobes[count - 1];
}

int32_t qo_prj_goode_homolosine_constants(qo_constants *c, const double *sphere, double *parm) {
  if (sphere == nullptr || parm == nullptr) return -1;
  const Layout *layout = layout_of(parm[qo_slot::Option]);
  const int32_t count = layout != nullptr ? kInterruptedCount : kWholeCount;
  double *dvals = qo_prj_constants_attach(c, 2, count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double a = sphere[0];
  d[K::YScale] = a * kSqrt2;
  d[K::XScale] = d[K::YScale] / kQoPrjHalfPi;
  d[K::OneDegree] = kDegree;
  d[K::Join] = kJoinLatitude;
  const double theta = std::fabs(qo_prj_mollweide_angle(kJoinLatitude));
  d[K::Shift] = a * kSqrt2 * std::sin(theta) - a * kJoinLatitude;
  d[K::JoinY] = a * kSqrt2 * std::sin(theta) - d[K::Shift];
  if (layout != nullptr) {
    for (int i = 0; i < 12; ++i) {
      d.at(K::Limits)[i] = layout->limits[i] == 180.0    ? kQoPrjPi
                           : layout->limits[i] == -180.0 ? -kQoPrjPi
                                                         : layout->limits[i] * kDegree;
      d.at(K::LimitsX)[i] = a * d.at(K::Limits)[i];
    }
  }
  return count;
}

int32_t qo_prj_goode_homolosine_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_goode_homolosine_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const Layout *layout = layout_of(parm[qo_slot::Option]);
        return qo_prj_world_fwd(
            parm[qo_slot::Central_Meridian], n, xy, [d, f, layout](double dlam, double phi) {
              const double m = std::fabs(phi);
              if (m > kQoPrjHalfPi) phi = std::copysign(kQoPrjHalfPi, phi);
              const double lc =
                  layout != nullptr
                      ? lobe_of(*layout, phi >= 0.0, dlam, d.at(K::Limits)).centre * d[K::OneDegree]
                      : 0.0;
              if (m <= d[K::Join]) {
                return QoPrjPair{f.a * lc + f.a * (dlam - lc) * std::cos(phi), f.a * phi};
              }
              const double theta = qo_prj_mollweide_angle(phi);
              const double y = d[K::YScale] * std::sin(theta);
              return QoPrjPair{f.a * lc + d[K::XScale] * (dlam - lc) * std::cos(theta),
                               phi >= 0.0 ? y - d[K::Shift] : y + d[K::Shift]};
            });
      });
}

// Beyond |x| = a pi or |y| = a sqrt 2 a point is off the map; so is one whose longitude falls
// outside its lobe (a gap of the interrupted map, or beside the whole map's outline) by more
// than the outline tolerance along its parallel. Between the poles and |y| = a sqrt 2 a point
// is taken as the pole of its lobe.
int32_t qo_prj_goode_homolosine_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_goode_homolosine_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const Layout *layout = layout_of(parm[qo_slot::Option]);
        return qo_prj_world_inv(
            parm[qo_slot::Central_Meridian], n, xy, [d, f, layout](double x, double y) {
              const double nan = qo_double_nan();
              const double xmax = f.a * kQoPrjPi;
              if (std::fabs(x) > xmax) {
                if (!qo_eq(std::fabs(x), xmax)) return QoPrjPair{nan, nan};
                x = std::copysign(xmax, x);
              }
              if (std::fabs(y) > d[K::YScale]) {
                if (!qo_eq(std::fabs(y), d[K::YScale])) return QoPrjPair{nan, nan};
                y = std::copysign(d[K::YScale], y);
              }
              double lower = -kQoPrjPi, upper = kQoPrjPi, lc = 0.0;
              if (layout != nullptr) {
                const Lobe &lobe = lobe_of(*layout, y >= 0.0, x, d.at(K::LimitsX));
                lc = lobe.centre * d[K::OneDegree];
                lower = d.at(K::Limits)[lobe.limit];
                upper = d.at(K::Limits)[lobe.limit + 1];
              }
              double phi, lam, width;  // width: easting per radian of longitude on this parallel
              if (std::fabs(y) <= d[K::JoinY]) {
                phi = y / f.a;
                width = f.a * std::cos(phi);
                lam = lc + (x - f.a * lc) / width;
              } else {
                const double s = (y >= 0.0 ? y + d[K::Shift] : y - d[K::Shift]) / d[K::YScale];
                const double theta = std::asin(std::fabs(s) > 1.0 ? std::copysign(1.0, s) : s);
                const double t = (2.0 * theta + std::sin(2.0 * theta)) / kQoPrjPi;
                phi = std::asin(std::fabs(t) > 1.0 ? std::copysign(1.0, t) : t);
                if (qo_eq(theta, std::copysign(kQoPrjHalfPi, theta))) return QoPrjPair{lc, phi};
                width = d[K::YScale] * std::cos(theta) / kQoPrjHalfPi;
                lam = lc + (x - f.a * lc) / width;
              }
              const double limit = lam < lower ? lower : lam > upper ? upper : lam;
              if (lam != limit) {
                if (!(std::fabs(lam - limit) * width <= kQoPrjOutlineTol * f.a)) {
                  return QoPrjPair{nan, nan};
                }
                lam = limit;
              }
              return QoPrjPair{lam, phi};
            });
      });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_goode_homolosine_vector =
    qo_prj_record(QO_PRJ_GOODE_HOMOLOSINE, "Goode_Homolosine", qo_prj_goode_homolosine_fwd,
                  qo_prj_goode_homolosine_inv, qo_prj_goode_homolosine_constants,
                  qo_prj_valid_list<qo_prj_meridian_option_parms>);
