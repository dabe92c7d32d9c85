/* Times: the pseudocylindrical compromise map of The Times Atlas, on the sphere whose radius is
 * the mean of the semi-axes. Its constants are that radius and the scales of its formulas; its
 * inverse refuses points beyond the outline and leaves them out of the count. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

// The unit-radius half-width of the equator. At a pole t is 1 and s * s is 0.5, so the pole line
// has a half-width of 2.33246 - 0.543389 = 1.789071 radii.
constexpr double kWidth = 2.33246;
constexpr double kNarrowing = 1.086778;
constexpr double kHeight = 1.7071067811865475;  // 1 + sqrt(2) / 2
constexpr double kQuarterPi = 0.7853981633974483;

// Double constants: the radius and the scales of the x width, its narrowing and y.
enum class K { Radius, Width, Narrowing, Height, Count };

// Returns the number of doubles written, or -1 for a null sphere or when no storage could be
// attached. The unnamed parameter array is not needed, because the scales depend on the spheroid
// alone.
int32_t qo_prj_times_constants(qo_constants *c, const double *sphere, double *) {
  if (sphere == nullptr) return -1;
  double *dvals = qo_prj_constants_attach(c, 2, qo_prj_count(K::Count));
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const double a = sphere[0];
  // The semi-minor axis comes from a * sqrt(1 - e2). With a = 2 and e2 = 0.75 it is 1, so r = 1.5.
  const double r = qo_sphere(sphere[1]) ? a : (a + a * std::sqrt(1.0 - sphere[1])) / 2.0;
  d[K::Radius] = r;
  // Dividing by pi here lets the forward multiply by a longitude difference in radians, so a
  // difference of pi reaches the full half-width.
  d[K::Width] = kWidth * r / kQoPrjPi;
  d[K::Narrowing] = kNarrowing * r / kQoPrjPi;
  d[K::Height] = kHeight * r;
  return qo_prj_count(K::Count);
}

int32_t qo_prj_times_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_times_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure) {
        const QoPrjConsts<K> d(dv);
        return qo_prj_world_fwd(
            parm[qo_slot::Central_Meridian], n, xy, [d](double dlam, double phi) {
              // Between the poles t runs from -1 to 1, which is the range the inverse tests for.
              const double t = std::tan(phi / 2.0);
              const double s = std::sin(kQuarterPi * t);
              return QoPrjPair{dlam * (d[K::Width] - d[K::Narrowing] * s * s), d[K::Height] * t};
            });
      });
}

int32_t qo_prj_times_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_times_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_world_inv(
                           parm[qo_slot::Central_Meridian], n, xy, [d](double x, double y) {
                             const double nan = qo_double_nan();
                             double t = y / d[K::Height];
                             // A y a rounding error past the pole line is pulled back to exactly 1
                             // or -1, so a projected pole returns as a pole. Anything farther out
                             // becomes NaN.
                             if (std::fabs(t) > 1.0) {
                               if (!qo_eq(std::fabs(t), 1.0)) return QoPrjPair{nan, nan};
                               t = std::copysign(1.0, t);
                             }
                             const double s = std::sin(kQuarterPi * t);
                             // This must follow the clamping of t: with |t| at most 1, s * s does
                             // not exceed 0.5, so for a positive radius the divisor stays above
                             // zero.
                             double dlam = x / (d[K::Width] - d[K::Narrowing] * s * s);
                             // The same rule guards the edge meridians: near-equality with pi
                             // snaps to it with the sign kept, and a larger difference is refused.
                             if (std::fabs(dlam) > kQoPrjPi) {
                               if (!qo_eq(std::fabs(dlam), kQoPrjPi)) return QoPrjPair{nan, nan};
                               dlam = std::copysign(kQoPrjPi, dlam);
                             }
                             return QoPrjPair{dlam, 2.0 * std::atan(t)};
                           });
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_times_vector =
    qo_prj_record(QO_PRJ_TIMES, "Times", qo_prj_times_fwd, qo_prj_times_inv, qo_prj_times_constants,
                  qo_prj_valid_list<qo_prj_meridian_parms>);
