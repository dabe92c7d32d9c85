/* Orthographic: the parallel projection of the sphere of radius a onto the plane tangent at
 * (Longitude_Of_Center, Latitude_Of_Center); the far hemisphere cannot be mapped and e2 is never
 * used. Formulas: Snyder, Map Projections: A Working Manual, 20. */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_azimuthal_common.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Converts points in place between longitude and latitude and plane coordinates, using the cosine
// and sine of the latitude of centre kept in a two-double block. The constants function fills that
// block, and qo_prj_call passes it with the figure to the loop of the forward or the inverse. The
// forward refuses a point by the cosine of its angular distance from the centre, the inverse by
// its plane distance against the radius. A refused point becomes NaN in both coordinates and is
// left out of the returned count, so a result below n still leaves the other points converted.
enum class K {
  CosPhic,
  SinPhic,
};
constexpr int32_t kDoubles = 2;
// Orthographic_Auxiliary_Sphere's lead writes these constants.
static_assert(qo_prj_same_slot(K::CosPhic, QoPrjAuxsCosSin::CosPhic) &&
              qo_prj_same_slot(K::SinPhic, QoPrjAuxsCosSin::SinPhic) &&
              kDoubles == qo_prj_count(QoPrjAuxsCosSin::Count));

constexpr double kHalfPi = std::numbers::pi / 2.0;

}  // namespace

int32_t qo_prj_orthographic_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  // Both doubles depend on the latitude of centre alone, so a block stays valid when the longitude
  // of centre or the radius changes, but not when that latitude does.
  double *dvals = qo_prj_constants_attach(c, 2, kDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  d[K::CosPhic] = std::cos(parm[qo_slot::Latitude_Of_Center]);
  d[K::SinPhic] = std::sin(parm[qo_slot::Latitude_Of_Center]);
  return kDoubles;
}

int32_t qo_prj_orthographic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_orthographic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double c0 = d[K::CosPhic], s0 = d[K::SinPhic];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double dlam = qo_delta(xy[i][0] - lamc);
                         const double phi = xy[i][1];
                         const double sp = std::sin(phi), cp = std::cos(phi);
                         const double cl = std::cos(dlam);
                         // Cosine of the angular distance from the centre. With the centre at (0,
                         // 0), longitude 60 degrees on the equator gives 0.5 and x = 0.866 a,
                         // while 120 degrees gives -0.5 and is refused. The test below is written
                         // negated so that a NaN coordinate is refused too.
                         const double cos_c = s0 * sp + c0 * cp * cl;
                         // The horizon (cos c = 0) is mapped, also when rounding puts it a trace
                         // beyond.
                         if (!(cos_c >= -QO_EPS)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         xy[i][0] = f.a * cp * std::sin(dlam);
                         xy[i][1] = f.a * (c0 * sp - s0 * cp * cl);
                         ++mapped;
                       }
                       return mapped;
                     });
}

int32_t qo_prj_orthographic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_orthographic_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double phic = parm[qo_slot::Latitude_Of_Center];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0], y = xy[i][1];
                         const double rho = std::sqrt(x * x + y * y);
                         // At the centre x and y give no direction, so the answer is the centre
                         // itself and the azimuth step is skipped.
                         if (qo_zero(rho)) {
                           xy[i][0] = qo_delta(lamc);
                           xy[i][1] = phic;
                           ++mapped;
                           continue;
                         }
                         // A point the forward put on the horizon may come out a rounding beyond
                         // it.
                         const double r = qo_eq(rho, f.a) ? f.a : rho;
                         // NaN compares false with the radius, so it needs its own test. Past this
                         // point r / a is at most 1, which asin requires.
                         if (f.a < r || std::isnan(r)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         double lam, phi;
                         // asin(r / a) is the angular distance from the centre: r = a / 2 gives 30
                         // degrees.
                         qo_prj_azimuth_to_point(x, y, rho, std::asin(r / f.a), d[K::SinPhic],
                                                 d[K::CosPhic], &lam, &phi);
                         if ((phic < 0.0 && phic == -kHalfPi) || (phic >= 0.0 && phic == kHalfPi) ||
                             qo_prj_at_pole(phic)) {
                           // With the centre at a pole the longitude follows directly from the
                           // plane axes. At the north pole the forward gives x = a cos(phi)
                           // sin(dlam) and y = -a cos(phi) cos(dlam), hence atan2(x, -y); at the
                           // south pole y has the opposite sign.
                           lam = phic > 0.0 ? std::atan2(x, -y) : std::atan2(x, y);
                         }
                         xy[i][0] = qo_delta(lam + lamc);
                         xy[i][1] = phi;
                         ++mapped;
                       }
                       return mapped;
                     });
}

int32_t qo_prj_orthographic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_center_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_orthographic_vector = qo_prj_record(
    QO_PRJ_ORTHOGRAPHIC, "Orthographic", qo_prj_orthographic_fwd, qo_prj_orthographic_inv,
    qo_prj_orthographic_constants, qo_prj_orthographic_valid);
