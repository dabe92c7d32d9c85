/* Cylindrical_Equal_Area: the normal-aspect Lambert cylindrical equal-area projection, true to
 * scale along Standard_Parallel_1; on the ellipsoid through the authalic latitude (EPSG
 * Guidance Note 7-2, Lambert Cylindrical Equal Area). A standard parallel at a pole makes no
 * map. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Double constants: the scale of x, the scale of y (sin of the authalic latitude times it) and,
// on the ellipsoid, the authalic-latitude block.
enum class K {
  // The semi-major axis times the radius factor of the standard parallel, which makes x true to
  // scale there.
  XScale,
  YScale,
  // Must stay last: its index is the count of doubles before it, and the array of a sphere ends
  // where it would start.
  AuthalicBlock,
};
// Has to equal the number of enumerators before AuthalicBlock.
constexpr int32_t kSphereDoubles = 2;
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::AuthalicBlock) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

int32_t qo_prj_cylindrical_eqarea_constants(qo_constants *c, const double *sphere, double *parm) {
  // Tested before anything is attached. At a pole cos phi1 vanishes, and the y scale divides by
  // it.
  if (parm == nullptr || qo_prj_at_pole(parm[qo_slot::Standard_Parallel_1])) return -1;
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  if (on_sphere) {
    // The two scales multiply to the square of the radius, which keeps areas true. With phi1 = 60
    // degrees they are 0.5 a and 2 a.
    d[K::XScale] = a * std::cos(phi1);
    d[K::YScale] = a / std::cos(phi1);
  } else {
    // Both conversions read this block later to pass between geodetic and authalic latitude, so it
    // is filled here together with the scales.
    qo_beta_authalic_constants(d.at(K::AuthalicBlock), 0, e2);
    const double k = std::cos(phi1) / qo_w(e2, phi1);
    const double rq = qo_auth_r(a, e2);
    d[K::XScale] = a * k;
    // The product of the scales is now rq squared, the counterpart of a squared on the sphere,
    // since the factor a k cancels.
    d[K::YScale] = rq * (rq / a) / k;
  }
  return count;
}

int32_t qo_prj_cylindrical_eqarea_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  // The pole test is repeated here, so a refused parallel converts no points even when the caller
  // supplies constants. It also guards the reads of parm inside the lambda.
  if (parm == nullptr || qo_prj_at_pole(parm[qo_slot::Standard_Parallel_1])) return 0;
  return qo_prj_call(qo_prj_cylindrical_eqarea_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       // On a sphere this points just past the two scales and must not be read;
                       // the on_sphere test below sees to that.
                       const double *block = d.at(K::AuthalicBlock);
                       return qo_prj_cyl_forward(d[K::XScale], parm[qo_slot::Central_Meridian], n,
                                                 xy, [&](double phi) {
                                                   if (!f.on_sphere) {
                                                     phi = qo_phi_to_beta_wconst(block, f.e2, phi);
                                                   }
                                                   return d[K::YScale] * std::sin(phi);
                                                 });
                     });
}

// The latitude of s = sin of the (authalic) latitude, s clamped to [-1, 1].
double latitude_of(double s, const double *block, QoPrjFigure f) {
  // A y beyond the pole line therefore lands on the pole instead of giving NaN from asin. On a
  // unit sphere with phi1 = 60 degrees, y = 2.2 gives s = 1.1, which becomes 1 and then pi/2. A
  // NaN fails both comparisons and stays NaN.
  if (s < -1.0 || s > 1.0) s = s < 0 ? -1.0 : 1.0;
  // Rounding noise about the equator, and a negative zero, become exactly 0.
  if (s == 0.0 || std::fabs(s) <= QO_EPS) return 0.0;
  const double pole = s < 0 ? -1.0 : 1.0;
  // The pole is returned exactly, without asin, whose slope grows without bound there and would
  // magnify a small error in s.
  if (s == pole || qo_eq(s, pole)) return pole * kHalfPi;
  const double beta = std::asin(s);
  return f.on_sphere ? beta : qo_beta_to_phi_wconst(block, f.e2, beta);
}

int32_t qo_prj_cylindrical_eqarea_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  if (parm == nullptr || qo_prj_at_pole(parm[qo_slot::Standard_Parallel_1])) return 0;
  return qo_prj_call(qo_prj_cylindrical_eqarea_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       return qo_prj_cyl_inverse(
                           d[K::XScale], parm[qo_slot::Central_Meridian], n, xy, [&](double y) {
                             // Dividing by the y scale undoes the last step of the forward
                             // conversion and leaves the sine of the authalic latitude, or of the
                             // latitude itself on a sphere.
                             return latitude_of(y / d[K::YScale], d.at(K::AuthalicBlock), f);
                           });
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_cylindrical_equal_area_vector = qo_prj_record(
    QO_PRJ_CYLINDRICAL_EQUAL_AREA, "Cylindrical_Equal_Area", qo_prj_cylindrical_eqarea_fwd,
    qo_prj_cylindrical_eqarea_inv, qo_prj_cylindrical_eqarea_constants,
    qo_prj_valid_list<qo_prj_meridian_parallel_parms>);

// An alias is a second symbol for the same object, not a copy. Its target has to be defined in
// this source file and is named by its linker symbol, so renaming the record means changing this
// string too.
extern "C" const QO_PRJ_VECTOR qo_prj_cylindrical_eqarea_vector
    __attribute__((alias("qo_prj_cylindrical_equal_area_vector")));
