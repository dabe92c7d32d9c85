/* Gnomonic_Ellipsoidal: the central projection from the spheroid's centre onto the plane tangent
 * at (Longitude_Of_Center, Latitude_Of_Center). On the ellipsoid a point is reached through its
 * geocentric latitude and the plane lies at its true distance from the centre; on a sphere this
 * is the classical gnomonic (Snyder, Map Projections: A Working Manual, 22). */
#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_azimuthal_common.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// cos phic, sin phic and on the ellipsoid the distance g of the tangent plane from the centre and
// the offset h of the tangent point from the foot of the perpendicular.
enum class K {
  CosPhic,
  SinPhic,
  // Written and read only off the sphere; there the radius a serves as the plane distance and the
  // offset is zero.
  G,
  H,
};
constexpr int32_t kSphereDoubles = 2;
// Gnomonic_Auxiliary_Sphere's lead writes the sphere's constants.
static_assert(qo_prj_same_slot(K::CosPhic, QoPrjAuxsCosSin::CosPhic) &&
              qo_prj_same_slot(K::SinPhic, QoPrjAuxsCosSin::SinPhic) &&
              kSphereDoubles == qo_prj_count(QoPrjAuxsCosSin::Count));
constexpr int32_t kEllipsoidDoubles = 4;

}  // namespace

// Writes the constants that both directions read and returns their count, or -1 with nothing
// stored when no storage is attached.
int32_t qo_prj_gnomonic_ellipsoidal_constants(qo_constants *c, const double *sphere, double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  d[K::CosPhic] = std::cos(phic);
  d[K::SinPhic] = std::sin(phic);
  if (!on_sphere) {
    // The normal at the centre misses the spheroid's centre, so the plane lies a * w away, not a,
    // and the tangent point sits h from the foot of the perpendicular. With e2 = 0.00669 and phic
    // = 45 degrees, h is about 0.00335 a; it vanishes at the equator and the poles and is negative
    // in the south.
    const double w = qo_w(e2, phic);
    d[K::G] = a * w;
    d[K::H] = a * e2 * d[K::SinPhic] * d[K::CosPhic] / w;
  }
  return count;
}

// Projects in place. A refused pair becomes NaN in both coordinates and is left out of the
// returned count, which can therefore be less than n.
int32_t qo_prj_gnomonic_ellipsoidal_fwd(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals,
                                        const double *dvals) {
  return qo_prj_call(qo_prj_gnomonic_ellipsoidal_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       // The centre is read from parm while its sine and cosine come from the
                       // constants, so both must describe the same centre.
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double phic = parm[qo_slot::Latitude_Of_Center];
                       const double c0 = d[K::CosPhic], s0 = d[K::SinPhic];
                       const double r = f.on_sphere ? f.a : d[K::G];
                       const double h = f.on_sphere ? 0.0 : d[K::H];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         // Wrapping keeps the difference short across the date line: a centre at
                         // 170 degrees and a point at -170 give 20, not -340.
                         const double dlam = qo_delta(xy[i][0] - lamc);
                         // Only the point's latitude becomes geocentric. phic stays geodetic
                         // because it gives the direction of the plane's normal.
                         const double psi = f.on_sphere ? xy[i][1] : qo_phi_to_phig(f.e2, xy[i][1]);
                         const double cp = qo_cos(psi), sp = qo_sin(psi), cl = qo_cos(dlam);
                         // The angle between the point's direction and the centre's vertical,
                         // haversine form.
                         const double hs = qo_sin((psi - phic) / 2.0), hl = qo_sin(dlam / 2.0);
                         const double cos_z =
                             qo_cos(2.0 * qo_asin(std::sqrt(hs * hs + cp * c0 * hl * hl)));
                         // A ray at 90 degrees or more from the normal never meets the plane in
                         // front of the centre. The negated test also catches a NaN cosine.
                         if (!(cos_z > QO_EPS)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         // Length of the ray from the spheroid's centre to the plane. On the
                         // equator with phic = 0 and dlam = 60 degrees, cos_z is 0.5, t is 2r and
                         // x is 1.732r, which is r tan 60.
                         const double t = r / cos_z;
                         xy[i][0] = cp * t * qo_sin(dlam);
                         // The bracket measures north from the foot of the perpendicular; adding h
                         // moves the origin to the tangent point, so the centre maps to (0, 0).
                         xy[i][1] = t * (c0 * sp - s0 * cp * cl) + h;
                         ++mapped;
                       }
                       return mapped;
                     });
}

// Undoes the forward in place. Any finite plane point lies less than 90 degrees from the normal,
// so none is refused and the count is n.
int32_t qo_prj_gnomonic_ellipsoidal_inv(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *ivals,
                                        const double *dvals) {
  return qo_prj_call(qo_prj_gnomonic_ellipsoidal_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double phic = parm[qo_slot::Latitude_Of_Center];
                       const double r = f.on_sphere ? f.a : d[K::G];
                       const double h = f.on_sphere ? 0.0 : d[K::H];
                       for (int32_t i = 0; i < n; ++i) {
                         // Taking h off first returns to the foot of the perpendicular, the only
                         // origin from which rho / r is the tangent of the angle at the spheroid's
                         // centre.
                         const double x = xy[i][0], y = xy[i][1] - h;
                         const double rho = std::sqrt(x * x + y * y);
                         // At the foot itself there is no azimuth; the ray is the normal, whose
                         // geocentric latitude is phic.
                         double lam = 0.0, psi = phic;
                         if (!qo_zero(rho)) {
                           qo_prj_azimuth_to_point(x, y, rho, std::atan(rho / r), d[K::SinPhic],
                                                   d[K::CosPhic], &lam, &psi);
                         }
                         xy[i][0] = qo_delta(lam + lamc);
                         // psi is geocentric here and must be turned back to geodetic, mirroring
                         // the forward.
                         xy[i][1] = f.on_sphere ? psi : qo_phig_to_phi(f.e2, psi);
                       }
                       return n;
                     });
}

int32_t qo_prj_gnomonic_ellipsoidal_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_center_valid(slots, name, err);
}

// Forward and inverse share one signature, so swapping them here would still compile.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_gnomonic_ellipsoidal_vector =
    qo_prj_record(QO_PRJ_GNOMONIC_ELLIPSOIDAL, "Gnomonic_Ellipsoidal",
                  qo_prj_gnomonic_ellipsoidal_fwd, qo_prj_gnomonic_ellipsoidal_inv,
                  qo_prj_gnomonic_ellipsoidal_constants, qo_prj_gnomonic_ellipsoidal_valid);
