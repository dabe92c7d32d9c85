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
constexpr int kA = 0;
constexpr int kTanC = 1;
constexpr int kB = 2;
constexpr int kSpherePhiMax = 3;
constexpr int kSphereHMin = 4;
constexpr int kM0 = 3;
constexpr int kSlopeTerm = 4;
constexpr int kHM0 = 5;
constexpr int kPhiMax = 6;
constexpr int kHMin = 7;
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
  const auto [d, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (d == nullptr) return -1;
  const auto [a, e2, on_sphere] = f;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double h = parm[qo_slot::Height];
  const double t = std::tan(phic);
  d[kTanC] = t;
  if (on_sphere) {
    d[kA] = 1.0 + h / a;
    d[kB] = t / 2.0;
    d[kSpherePhiMax] = kLatitudeLimit;
    d[kSphereHMin] = -0.99 * a;
    return count;
  }
  const double s = std::sin(phic);
  const double w2 = 1.0 - e2 * s * s;
  const double m0 = qo_m(a, e2, phic);
  d[kA] = 1.0 + h / qo_n(a, e2, phic);
  d[kB] = t * w2 * w2 / (2.0 * (1.0 - e2));
  d[kM0] = m0;
  d[kSlopeTerm] = 3.0 * e2 * h / (2.0 * a * (1.0 - e2));
  d[kHM0] = h + m0;
  d[kPhiMax] = kLatitudeLimit;
  d[kHMin] = lowest_height(a, e2, phic);
  return count;
}

// The range test: a centre within the latitude limit and a height above the lowest.
bool in_range(const double *d, bool on_sphere, const double *parm) {
  const double phi_max = d[on_sphere ? kSpherePhiMax : kPhiMax];
  const double h_min = d[on_sphere ? kSphereHMin : kHMin];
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
                     [&](const double *d, QoPrjFigure f) {
                       if (!in_range(d, f.on_sphere, parm)) return 0;
                       const auto [k, lamc, phic, h] = centre(parm);
                       for (int32_t i = 0; i < n; ++i) {
                         const double phi = xy[i][1];
                         const double u = qo_delta(xy[i][0] - lamc) * std::cos(phi);
                         if (f.on_sphere) {
                           xy[i][0] = f.a * d[kA] * u * k;
                           xy[i][1] = f.a * d[kA] * (phi - phic + u * u * d[kB]) * k;
                         } else {
                           const double s = std::sin(phi);
                           const double g = 1.0 + h / qo_m(f.a, f.e2, (phi + phic) / 2.0);
                           xy[i][0] = qo_n(f.a, f.e2, phi) * d[kA] * u * k;
                           xy[i][1] = d[kM0] * g *
                                      ((phi - phic) + u * u * d[kB] / (1.0 - f.e2 * s * s)) * k;
                         }
                       }
                       return n;
                     });
}

// The latitude of the plane point (X, Y) on the ellipsoid, by Newton's method on the northing.
double ellipsoid_latitude(const double *d, QoPrjFigure f, double phic, double h, double x,
                          double y) {
  const double w = x / (f.a * d[kA]);
  const double c = d[kB] * w * w;
  double phi = y / d[kHM0] - (c - phic);
  for (int i = 0; i < 100; ++i) {
    const double pm = (phi + phic) / 2.0;
    const double g = 1.0 + h / qo_m(f.a, f.e2, pm);
    const double value = g * (phi - phic + c) - y / d[kM0];
    const double slope =
        g - d[kSlopeTerm] * std::cos(pm) * std::sin(pm) * qo_w(f.e2, pm) * (phi - phic + c);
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
                     [&](const double *d, QoPrjFigure f) {
                       if (!in_range(d, f.on_sphere, parm)) return 0;
                       const auto [k, lamc, phic, h] = centre(parm);
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0] / k;
                         const double y = xy[i][1] / k;
                         double phi;
                         double dlam;
                         if (f.on_sphere) {
                           const double w = x / (f.a * d[kA]);
                           phi = y / (f.a * d[kA]) - w * w * d[kB] + phic;
                           dlam = w / std::cos(phi);
                         } else {
                           phi = ellipsoid_latitude(d, f, phic, h, x, y);
                           dlam = x / (qo_n(f.a, f.e2, phi) * d[kA] * std::cos(phi));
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
