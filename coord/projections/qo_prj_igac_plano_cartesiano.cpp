/* IGAC_Plano_Cartesiano: a local cartesian plane at Height metres above the spheroid about the
 * centre point, x along the parallel and y along the meridian arc measured with the meridian's
 * radius of curvature, both enlarged for the height and multiplied by Scale_Factor (EPSG
 * Guidance Note 7-2, Colombia Urban). Converts nothing for a centre beyond 89.8 degrees or a
 * height that reaches too far below the spheroid. */
#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Double constants: A = 1 + H / N0 (a on the sphere), tan phic, B; on the sphere then the
// latitude and height limits; on the ellipsoid M0, 3 e2 H / (2 a (1 - e2)), H + M0 and the
// limits.
enum class K {
  A = 0,
  TanC = 1,
  B = 2,
  SpherePhiMax = 3,
  SphereHMin = 4,
  M0 = 3,
  SlopeTerm = 4,
  HM0 = 5,
  PhiMax = 6,
  HMin = 7,
};
constexpr int32_t kSphereDoubles = 5;
constexpr int32_t kEllipsoidDoubles = 8;

constexpr double kLatitudeLimit = 1.567305668290908;  // 89.8 degrees
constexpr double kFiveDegrees = 0.08726646259971647;
constexpr double kSteepCentre = 1.4817845349431857;  // 84.9 degrees

// The lowest height allowed on the ellipsoid: 0.99 of the smaller of the radii of curvature
// of the meridian halfway between the centre and 5 degrees short of it (less near the pole)
// and of the prime vertical at the centre, below the spheroid.
double lowest_height(double a, double e2, double phic) {
  const double lat = std::fabs(phic);
  const double delta = lat < kSteepCentre ? kFiveDegrees : kFiveDegrees - (lat - kSteepCentre);
  const double mu = lat <= delta ? lat / 2.0 : (lat - delta) / 2.0;
  return std::fmax(-0.99 * qo_m(a, e2, mu), -0.99 * qo_n(a, e2, phic));
}

int32_t qo_prj_igac_plano_cartesiano_constants(qo_constants *c, const double *sphere,
                                               double *parm) {
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double h = parm[qo_slot::Height];
  const double t = std::tan(phic);
  d[K::TanC] = t;
  if (on_sphere) {
    d[K::A] = 1.0 + h / a;
    d[K::B] = t / 2.0;
    d[K::SpherePhiMax] = kLatitudeLimit;
    d[K::SphereHMin] = -0.99 * a;
    return count;
  }
  const double s = std::sin(phic);
  const double w2 = 1.0 - e2 * s * s;
  const double m0 = qo_m(a, e2, phic);
  d[K::A] = 1.0 + h / qo_n(a, e2, phic);
  d[K::B] = t * w2 * w2 / (2.0 * (1.0 - e2));
  d[K::M0] = m0;
  d[K::SlopeTerm] = 3.0 * e2 * h / (2.0 * a * (1.0 - e2));
  d[K::HM0] = h + m0;
  d[K::PhiMax] = kLatitudeLimit;
  d[K::HMin] = lowest_height(a, e2, phic);
  return count;
}

// The range test: a centre within the latitude limit and a height above the lowest.
bool in_range(QoPrjConsts<K> d, bool on_sphere, const double *parm) {
  const double phi_max = on_sphere ? d[K::SpherePhiMax] : d[K::PhiMax];
  const double h_min = on_sphere ? d[K::SphereHMin] : d[K::HMin];
  return std::fabs(parm[qo_slot::Latitude_Of_Center]) <= phi_max && parm[qo_slot::Height] > h_min;
}

// What each point reads of the parameters: scale, centre and height.
struct Centre {
  double k, lamc, phic, h;
};
Centre centre(const double *parm) {
  return {parm[qo_slot::Scale_Factor], parm[qo_slot::Longitude_Of_Center],
          parm[qo_slot::Latitude_Of_Center], parm[qo_slot::Height]};
}

int32_t qo_prj_igac_plano_cartesiano_fwd(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  return qo_prj_call(qo_prj_igac_plano_cartesiano_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       if (!in_range(d, f.on_sphere, parm)) return 0;
                       const auto [k, lamc, phic, h] = centre(parm);
                       for (int32_t i = 0; i < n; ++i) {
                         const double phi = xy[i][1];
                         const double u = qo_delta(xy[i][0] - lamc) * std::cos(phi);
                         if (f.on_sphere) {
                           xy[i][0] = f.a * d[K::A] * u * k;
                           xy[i][1] = f.a * d[K::A] * (phi - phic + u * u * d[K::B]) * k;
                         } else {
                           const double s = std::sin(phi);
                           const double g = 1.0 + h / qo_m(f.a, f.e2, (phi + phic) / 2.0);
                           xy[i][0] = qo_n(f.a, f.e2, phi) * d[K::A] * u * k;
                           xy[i][1] = d[K::M0] * g *
                                      ((phi - phic) + u * u * d[K::B] / (1.0 - f.e2 * s * s)) * k;
                         }
                       }
                       return n;
                     });
}

// The latitude of the plane point (X, Y) on the ellipsoid, by Newton's method on the northing.
double ellipsoid_latitude(QoPrjConsts<K> d, QoPrjFigure f, double phic, double h, double x,
                          double y) {
  const double w = x / (f.a * d[K::A]);
  const double c = d[K::B] * w * w;
  double phi = y / d[K::HM0] - (c - phic);
  for (int i = 0; i < 100; ++i) {
    const double pm = (phi + phic) / 2.0;
    const double g = 1.0 + h / qo_m(f.a, f.e2, pm);
    const double value = g * (phi - phic + c) - y / d[K::M0];
    const double slope =
        g - d[K::SlopeTerm] * std::cos(pm) * std::sin(pm) * qo_w(f.e2, pm) * (phi - phic + c);
    const double next = phi - value / slope;
    const bool settled =
        next == phi ||
        std::fabs(phi - next) <= ((std::fabs(phi) + std::fabs(next)) / 2.0 + 1.0) * QO_EPS_52;
    phi = next;
    if (settled) break;
  }
  return phi;
}

int32_t qo_prj_igac_plano_cartesiano_inv(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  return qo_prj_call(qo_prj_igac_plano_cartesiano_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       if (!in_range(d, f.on_sphere, parm)) return 0;
                       const auto [k, lamc, phic, h] = centre(parm);
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0] / k;
                         const double y = xy[i][1] / k;
                         double phi;
                         double dlam;
                         if (f.on_sphere) {
                           const double w = x / (f.a * d[K::A]);
                           phi = y / (f.a * d[K::A]) - w * w * d[K::B] + phic;
                           dlam = w / std::cos(phi);
                         } else {
                           phi = ellipsoid_latitude(d, f, phic, h, x, y);
                           dlam = x / (qo_n(f.a, f.e2, phi) * d[K::A] * std::cos(phi));
                         }
                         xy[i][0] = qo_delta(dlam + lamc);
                         xy[i][1] = phi;
                       }
                       return n;
                     });
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Height, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_igac_plano_cartesiano_vector =
    qo_prj_record(QO_PRJ_IGAC_PLANO_CARTESIANO, "IGAC_Plano_Cartesiano",
                  qo_prj_igac_plano_cartesiano_fwd, qo_prj_igac_plano_cartesiano_inv,
                  qo_prj_igac_plano_cartesiano_constants, qo_prj_valid_list<kParameters>);
