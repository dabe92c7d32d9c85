/* Geostationary_Satellite: the scan geometry of an imager Height metres above the equator at
 * Longitude_Of_Center; x and y are the two scan angles times the height, Option choosing which
 * angle is the outer (sweep) axis. A height that is not positive, or a sweep code other than 0
 * or 1, converts nothing.
 * Formulas: the normalized geostationary projection of CGMS 03, the LRIT/HRIT global document of
 * the Coordination Group for Meteorological Satellites, with either scan angle as the outer one. */
#include <cmath>
#include <iterator>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// P = 1 + H / a, a / (a + H), -2P, 4P^2, P^2 - 1 and on the ellipsoid 1 - e2.
enum class K { P, Limb, MinusTwoP, FourP2, P2Minus1, OneMinusE2 };
constexpr int32_t kSphereDoubles = 5;
constexpr int32_t kEllipsoidDoubles = 6;

// The sweep code, the integer part of Option + 0.001: 0 or 1, or -1 when the parameters are
// unusable (a height not above 2^-48, another code).
int sweep_of(const double *parm) {
  if (parm == nullptr || !(parm[qo_slot::Height] > QO_EPS)) return -1;
  const double v = parm[qo_slot::Option] + 0.001;
  if (!(v > -1.0 && v < 2.0)) return -1;
  return v >= 1.0 ? 1 : 0;
}

}  // namespace

int32_t qo_prj_geostationary_satellite_constants(qo_constants *c, const double *sphere,
                                                 double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  if (sweep_of(parm) < 0) return 0;
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double h = parm[qo_slot::Height];
  const double p = 1.0 + h / a;
  d[K::P] = p;
  d[K::Limb] = a / (a + h);
  d[K::MinusTwoP] = -2.0 * p;
  d[K::FourP2] = 4.0 * p * p;
  d[K::P2Minus1] = p * p - 1.0;
  if (!on_sphere) d[K::OneMinusE2] = 1.0 - e2;
  return count;
}

int32_t qo_prj_geostationary_satellite_fwd(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  const int sweep = sweep_of(parm);
  if (sweep < 0) return 0;
  return qo_prj_call(qo_prj_geostationary_satellite_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double h = parm[qo_slot::Height];
                       const double p = d[K::P];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double dlam = qo_delta(xy[i][0] - lamc);
                         const double phi = xy[i][1];
                         const double cp = std::cos(phi), sp = std::sin(phi);
                         const double c = std::cos(dlam) * cp;
                         // The vector from the satellite to the point in units of a, its first
                         // component towards the spheroid's centre.
                         const double w = f.on_sphere ? 1.0 : qo_w(f.e2, phi);
                         const double limb = d[K::Limb] * w;
                         if (!(c > limb || qo_eq(c, limb))) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         const double r1 = p - c / w;
                         const double r2 = std::sin(dlam) * cp / w;
                         const double r3 = (f.on_sphere ? sp : (1.0 - f.e2) * sp) / w;
                         if (sweep == 1) {
                           xy[i][0] = h * std::atan2(r2, r1);
                           xy[i][1] = h * std::atan2(r3, std::sqrt(r1 * r1 + r2 * r2));
                         } else {
                           xy[i][0] = h * std::atan2(r2, std::sqrt(r1 * r1 + r3 * r3));
                           xy[i][1] = h * std::atan2(r3, r1);
                         }
                         ++mapped;
                       }
                       return mapped;
                     });
}

int32_t qo_prj_geostationary_satellite_inv(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  const int sweep = sweep_of(parm);
  if (sweep < 0) return 0;
  return qo_prj_call(qo_prj_geostationary_satellite_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double h = parm[qo_slot::Height];
                       const double p = d[K::P];
                       const double flat = f.on_sphere ? 1.0 : d[K::OneMinusE2];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double sx = xy[i][0] / h, sy = xy[i][1] / h;
                         double tx, ty;
                         if (sweep == 1) {
                           tx = std::tan(sx);
                           ty = std::tan(sy) * std::sqrt(1.0 + tx * tx);
                         } else {
                           ty = std::tan(sy);
                           tx = std::tan(sx) * std::sqrt(1.0 + ty * ty);
                         }
                         const double k = 1.0 + tx * tx + ty * ty / flat;
                         double disc = d[K::FourP2] - 4.0 * k * d[K::P2Minus1];
                         // A line of sight grazing the limb may come out a rounding short of it.
                         if (disc < 0.0 && disc >= -QO_EPS * d[K::FourP2]) disc = 0.0;
                         if (!(disc >= 0.0)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         const double s = (2.0 * p - std::sqrt(disc)) / (2.0 * k);
                         const double q = std::sqrt((p - s) * (p - s) + (tx * s) * (tx * s));
                         xy[i][0] = qo_delta(std::atan2(tx * s, p - s) + lamc);
                         xy[i][1] = std::atan(ty * s / (flat * q));
                         ++mapped;
                       }
                       return mapped;
                     });
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Option, QO_SEV_WARNING},
    {qo_parm::Height, QO_SEV_ERROR},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_geostationary_satellite_valid(qo_struct_t **slots, const char *name,
                                             qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_geostationary_satellite_vector =
    qo_prj_record(QO_PRJ_GEOSTATIONARY_SATELLITE, "Geostationary_Satellite",
                  qo_prj_geostationary_satellite_fwd, qo_prj_geostationary_satellite_inv,
                  qo_prj_geostationary_satellite_constants, qo_prj_geostationary_satellite_valid);
