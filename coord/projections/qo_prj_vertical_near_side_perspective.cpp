/* Vertical_Near_Side_Perspective: the central projection from a viewpoint Height metres above
 * (Longitude_Of_Center, Latitude_Of_Center), along its vertical, onto the plane tangent there; on
 * the ellipsoid the viewpoint and the rays are exact in three dimensions. A height that is not
 * positive converts nothing. Sphere formulas: Snyder, Map Projections: A Working Manual, 23. */
#include <cmath>
#include <iterator>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_azimuthal_common.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// cos phic, sin phic, the viewpoint's distance P from the centre in units of a and 1 / P; on the
// sphere the radius of the visible disc, on the ellipsoid the viewpoint in the centre's frame
// (P cos(phic - psi), P sin(phic - psi)) and the coefficients of the ray's quadratic.
enum class K {
  C0,
  S0,
  P,
  InvP,
  Disc,
  ViewN,
  ViewS,
  Q7,
  Q8,
  Q9,
  Q10,
};
constexpr int32_t kSphereDoubles = 5;
constexpr int32_t kEllipsoidDoubles = 11;

// The viewpoint's geocentric latitude contracts by a factor of the order of e2 per step; 64
// steps bring even a factor of one half below the 1e-15 tolerance.
constexpr double kViewpointTolerance = 1e-15;
constexpr int kMaxViewpointSteps = 64;

bool usable(const double *parm) {
  return parm != nullptr && parm[qo_slot::Height] > QO_EPS;
}

}  // namespace

int32_t qo_prj_vertical_ns_perspective_constants(qo_constants *c, const double *sphere,
                                                 double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  if (!usable(parm)) return 0;
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double h = parm[qo_slot::Height];
  const double c0 = std::cos(phic), s0 = std::sin(phic);
  d[K::C0] = c0;
  d[K::S0] = s0;
  if (on_sphere) {
    const double p = 1.0 + h / a;
    d[K::P] = p;
    d[K::InvP] = 1.0 / p;
    d[K::Disc] = a * std::sqrt((p - 1.0) / (p + 1.0));
    return count;
  }
  const double n0 = a / qo_w(e2, phic);
  double psi = phic;
  for (int step = 0; step < kMaxViewpointSteps; ++step) {
    const double next = phic - std::asin(n0 * e2 * s0 * c0 / ((n0 + h) * c0 / std::cos(psi)));
    const bool moved = std::fabs(next - psi) > kViewpointTolerance;
    psi = next;
    if (!moved) break;
  }
  const double p = (n0 + h) * (c0 / std::cos(psi)) / a;
  const double cp = std::cos(psi);
  d[K::P] = p;
  d[K::InvP] = 1.0 / p;
  d[K::ViewN] = p * std::cos(phic - psi);
  d[K::ViewS] = p * std::sin(phic - psi);
  d[K::Q7] = 1.0 - e2 * c0 * c0;
  d[K::Q8] = 1.0 - e2 * s0 * s0;
  d[K::Q9] = 2.0 * e2 * s0 * c0;
  d[K::Q10] = p * p * (1.0 - e2 * cp * cp) - (1.0 - e2);
  return count;
}

int32_t qo_prj_vertical_ns_perspective_fwd(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  if (!usable(parm)) return 0;
  return qo_prj_call(qo_prj_vertical_ns_perspective_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double h = parm[qo_slot::Height];
                       const double c0 = d[K::C0], s0 = d[K::S0], p = d[K::P];
                       int32_t mapped = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double dlam = qo_delta(xy[i][0] - lamc);
                         const double phi = xy[i][1];
                         const double sp = std::sin(phi), cp = std::cos(phi);
                         const double sl = std::sin(dlam), cl = std::cos(dlam);
                         const double cos_c = s0 * sp + c0 * cp * cl;
                         // Beyond the horizon; a point on it stays mapped when rounding puts it a
                         // trace beyond.
                         if (!(cos_c >= d[K::InvP] - QO_EPS)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         if (f.on_sphere) {
                           const double k = (p - 1.0) / (p - cos_c);
                           xy[i][0] = f.a * k * cp * sl;
                           xy[i][1] = f.a * k * (c0 * sp - s0 * cp * cl);
                         } else {
                           const double u = 1.0 / qo_w(f.e2, phi);
                           const double x3 = u * cp * cl, y3 = u * cp * sl,
                                        z3 = (1.0 - f.e2) * u * sp;
                           const double t = h / (d[K::ViewN] - (z3 * s0 + x3 * c0));
                           xy[i][0] = t * y3;
                           xy[i][1] = t * (z3 * c0 + d[K::ViewS] - x3 * s0);
                         }
                         ++mapped;
                       }
                       return mapped;
                     });
}

int32_t qo_prj_vertical_ns_perspective_inv(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *ivals,
                                           const double *dvals) {
  if (!usable(parm)) return 0;
  return qo_prj_call(
      qo_prj_vertical_ns_perspective_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double lamc = parm[qo_slot::Longitude_Of_Center];
        const double phic = parm[qo_slot::Latitude_Of_Center];
        const double h = parm[qo_slot::Height];
        const double a = f.a, e2 = f.e2;
        const double c0 = d[K::C0], s0 = d[K::S0], p = d[K::P];
        int32_t mapped = 0;
        for (int32_t i = 0; i < n; ++i) {
          const double x = xy[i][0], y = xy[i][1];
          double lam = 0.0, phi = phic;
          if (f.on_sphere) {
            double rho = std::sqrt(x * x + y * y);
            // The edge of the disc, also a rounding beyond it, is the horizon.
            if (qo_eq(rho, d[K::Disc])) rho = d[K::Disc];
            if (!(rho <= d[K::Disc])) {
              xy[i][0] = xy[i][1] = qo_double_nan();
              continue;
            }
            if (!qo_zero(rho)) {
              const double g = a * (p - 1.0);
              const double root = std::sqrt(std::fmax(0.0, 1.0 - rho * rho * (p + 1.0) / (a * g)));
              const double sin_c = (p - root) / (g / rho + rho / g);
              qo_prj_azimuth_to_point(x, y, rho, std::asin(sin_c), s0, c0, &lam, &phi);
            }
          } else {
            const double b = -2.0 * d[K::ViewN] * d[K::Q7] * h - 2.0 * d[K::ViewS] * d[K::Q8] * y +
                             d[K::ViewN] * d[K::Q9] * y + d[K::ViewS] * d[K::Q9] * h;
            const double cc =
                d[K::Q7] * h * h + d[K::Q8] * y * y - d[K::Q9] * h * y + (1.0 - e2) * x * x;
            const double t = (std::sqrt(b * b - 4.0 * d[K::Q10] * cc) - b) / (2.0 * d[K::Q10]);
            const double along = d[K::ViewN] - h / t;  // the point's coordinate along the vertical
            const double north = y / t - d[K::ViewS];
            // The point's geocentric coordinates in units of a: along the centre's meridian plane
            // (x3), east (y3) and along the axis (s).
            const double x3 = c0 * along - s0 * north, y3 = x / t;
            lam = std::atan2(a * y3, a * x3);
            const double s = c0 * north + s0 * along;
            // tan phi = s / ((1 - e2) times the distance from the axis): the same latitude as
            // atan(s / sqrt((1 - e2) ((1 - e2) - s^2))) on the spheroid, and exact at the poles.
            phi = std::atan2(s, (1.0 - e2) * std::hypot(x3, y3));
          }
          xy[i][0] = qo_delta(lam + lamc);
          xy[i][1] = phi;
          ++mapped;
        }
        return mapped;
      });
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Height, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_vertical_ns_perspective_valid(qo_struct_t **slots, const char *name,
                                             qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_vertical_near_side_perspective_vector =
    qo_prj_record(QO_PRJ_VERTICAL_NEAR_SIDE_PERSPECTIVE, "Vertical_Near_Side_Perspective",
                  qo_prj_vertical_ns_perspective_fwd, qo_prj_vertical_ns_perspective_inv,
                  qo_prj_vertical_ns_perspective_constants, qo_prj_vertical_ns_perspective_valid);
