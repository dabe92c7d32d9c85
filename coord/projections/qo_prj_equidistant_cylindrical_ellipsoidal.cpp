/* Equidistant_Cylindrical_Ellipsoidal: the equidistant cylindrical projection of the ellipsoid,
 * northings the meridian arc (through the rectifying latitude), eastings true to scale along
 * Standard_Parallel_1 (EPSG Guidance Note 7-2, Equidistant Cylindrical). */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Double constants: a cos phi1, and on the ellipsoid w(phi1), the rectifying radius and the
// rectifying-latitude block.
enum class K {
  // ParallelRadius must stay first, because on a sphere it is the only double stored.
  ParallelRadius,
  W1,
  RectRadius,
  // Must stay last: its index is only the start of a run of QO_AUXLAT_CONSTANTS_COUNT doubles, so
  // an entry placed after it would overlap the block.
  RectifyingBlock,
};
constexpr int32_t kSphereDoubles = 1;
// The block starts at index 3, after the three single values, so the total is 3 +
// QO_AUXLAT_CONSTANTS_COUNT.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::RectifyingBlock) + QO_AUXLAT_CONSTANTS_COUNT;

// Returns the number of doubles for the figure at hand, or -1 when no storage is attached.
int32_t qo_prj_equidistant_cylindrical_ellipsoidal_constants(qo_constants *c, const double *sphere,
                                                             double *parm) {
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  const bool on_equator = phi1 == 0.0 || std::fabs(phi1) <= QO_EPS;
  // Within QO_EPS of the equator the radius is exactly a, with no rounding from the cosine; at
  // phi1 = 60 degrees it is a / 2.
  d[K::ParallelRadius] = on_equator ? a : a * std::cos(phi1);
  // A sphere has room for one double only, so the writes below would run past its storage.
  if (on_sphere) return count;
  d[K::W1] = on_equator ? 1.0 : qo_w(e2, phi1);
  d[K::RectRadius] = qo_rect_r(a, e2);
  qo_mu_rectifying_constants(d.at(K::RectifyingBlock), 0, e2);
  return count;
}

int32_t qo_prj_equidistant_cylindrical_ellipsoidal_fwd(const double *sphere, double *parm,
                                                       int32_t n, double (*xy)[2],
                                                       const int32_t *ivals, const double *dvals) {
  // The lambda reads its constants from dv, the pointer that qo_prj_call hands it, and not from
  // the dvals argument.
  return qo_prj_call(qo_prj_equidistant_cylindrical_ellipsoidal_constants, sphere, parm, n, xy,
                     ivals, dvals, [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       // This test has to come before any use of W1, RectRadius or the block,
                       // which are not filled in for a sphere.
                       if (f.on_sphere) {
                         return qo_prj_cyl_forward(d[K::ParallelRadius], lam0, n, xy,
                                                   [&](double phi) { return f.a * phi; });
                       }
                       const double *block = d.at(K::RectifyingBlock);
                       // a cos phi1 / w(phi1) is the radius of the standard parallel on the
                       // ellipsoid; with phi1 = 0 it is a / 1 = a.
                       return qo_prj_cyl_forward(
                           d[K::ParallelRadius] / d[K::W1], lam0, n, xy, [&](double phi) {
                             // The rectifying latitude is proportional to the meridian arc, so
                             // multiplying it by the rectifying radius gives the distance from the
                             // equator; at the pole it is pi/2, and the northing is RectRadius *
                             // pi/2.
                             return d[K::RectRadius] * qo_phi_to_mu_wconst(block, f.e2, phi);
                           });
                     });
}

int32_t qo_prj_equidistant_cylindrical_ellipsoidal_inv(const double *sphere, double *parm,
                                                       int32_t n, double (*xy)[2],
                                                       const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_equidistant_cylindrical_ellipsoidal_constants, sphere, parm, n, xy,
                     ivals, dvals, [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       if (f.on_sphere) {
                         return qo_prj_cyl_inverse(d[K::ParallelRadius], lam0, n, xy,
                                                   [&](double y) { return y / f.a; });
                       }
                       const double *block = d.at(K::RectifyingBlock);
                       // The same quotient as in the forward; the two must change together or
                       // eastings no longer round-trip.
                       return qo_prj_cyl_inverse(
                           d[K::ParallelRadius] / d[K::W1], lam0, n, xy, [&](double y) {
                             // Undoes the forward in reverse order: the division turns the
                             // northing back into a rectifying latitude, which the same block then
                             // converts to phi.
                             return qo_mu_to_phi_wconst(block, f.e2, y / d[K::RectRadius]);
                           });
                     });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_equidistant_cylindrical_ellipsoidal_vector =
    qo_prj_record(QO_PRJ_EQUIDISTANT_CYLINDRICAL_ELLIPSOIDAL, "Equidistant_Cylindrical_Ellipsoidal",
                  qo_prj_equidistant_cylindrical_ellipsoidal_fwd,
                  qo_prj_equidistant_cylindrical_ellipsoidal_inv,
                  qo_prj_equidistant_cylindrical_ellipsoidal_constants,
                  qo_prj_valid_list<qo_prj_meridian_parallel_parms>);
