/* Two_Point_Equidistant: the distance of every point from each of two control points is true, on
 * the sphere of radius a (e2 is never used). The origin is the midpoint of the arc between the
 * points, x runs along it from the first towards the second. Coincident points give the
 * azimuthal equidistant projection centred there; antipodal ones convert nothing. Formulas:
 * Snyder, Map Projections: A Working Manual, 25. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;

// The control points and their central angle (with the azimuth at the first towards the second).
struct Control {
  double lam1, phi1, lam2, phi2;
  double z0 = 0.0, az12 = 0.0;
  Control(const double *sphere, const double *parm)
      : lam1(parm[qo_slot::Longitude_Of_1st_Point]),
        phi1(parm[qo_slot::Latitude_Of_1st_Point]),
        lam2(parm[qo_slot::Longitude_Of_2nd_Point]),
        phi2(parm[qo_slot::Latitude_Of_2nd_Point]) {
    qo_geodesic_distance(&z0, &az12, nullptr, sphere[0], 0.0, lam1, phi1, lam2, phi2);
    z0 /= sphere[0];
  }
};

// Central angle from the point (lam, phi) to (lamp, phip).
double central_angle(double a, double lam, double phi, double lamp, double phip) {
  double d = 0.0;
  qo_geodesic_distance(&d, nullptr, nullptr, a, 0.0, lam, phi, lamp, phip);
  return d / a;
}

// The cosine of a control latitude, exactly 0 at a pole.
double cos_exact(double phi) {
  return (phi == kHalfPi || phi == -kHalfPi) ? 0.0 : std::cos(phi);
}

// Coincident control points: the azimuthal equidistant projection about them on {a, 0}.
int32_t about_one_point(bool forward, const double *sphere, const Control &k, int32_t n,
                        double (*xy)[2], const int32_t *ivals, const double *dvals) {
  const double on_sphere[2] = {sphere[0], 0.0};
  double parm[QO_PARM_ARRAY_SIZE] = {};
  parm[qo_slot::Central_Meridian] = k.lam1;
  parm[qo_slot::Latitude_Of_Origin] = k.phi1;
  const QO_PRJ_VECTOR &aeqd = qo_prj_azimuthal_equidistant_vector;
  return (forward ? aeqd.forward : aeqd.inverse)(on_sphere, parm, n, xy, ivals, dvals);
}

}  // namespace

int32_t qo_prj_two_point_equidistant_fwd(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  if (sphere == nullptr || parm == nullptr || xy == nullptr) return 0;
  const Control k(sphere, parm);
  if (qo_eq(k.z0, kPi)) return 0;
  if (qo_zero(k.z0)) return about_one_point(true, sphere, k, n, xy, ivals, dvals);
  if (n <= 0) return 0;
  const double a = sphere[0];
  const double c1 = cos_exact(k.phi1), c2 = cos_exact(k.phi2);
  const double s1 = std::sin(k.phi1), s2 = std::sin(k.phi2);
  const double scale = a / (2.0 * k.z0);
  const double s12 = std::sin(qo_delta(k.lam2 - k.lam1));
  const double z0 = k.z0;
  for (int32_t i = 0; i < n; ++i) {
    const double lam = xy[i][0], phi = xy[i][1];
    const double z1 = central_angle(a, lam, phi, k.lam1, k.phi1);
    const double z2 = central_angle(a, lam, phi, k.lam2, k.phi2);
    const double d1 = qo_delta(lam - k.lam1), d2 = qo_delta(lam - k.lam2);
    const double diff = z1 - z2, sum = z1 + z2;
    const double p = std::fabs((diff - z0) * (-z0 - diff) * (sum - z0) * (sum + z0));
    const double y0 = scale * std::sqrt(p);
    const double side = c1 * c2 * std::sin(phi) * s12 - c1 * s2 * std::cos(phi) * std::sin(d1) +
                        s1 * c2 * std::cos(phi) * std::sin(d2);
    xy[i][0] = scale * diff * sum;
    xy[i][1] = side >= 0.0 ? y0 : -y0;
  }
  return n;
}

int32_t qo_prj_two_point_equidistant_inv(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  if (sphere == nullptr || parm == nullptr || xy == nullptr) return 0;
  const Control k(sphere, parm);
  if (qo_eq(k.z0, kPi)) return 0;
  if (qo_zero(k.z0)) return about_one_point(false, sphere, k, n, xy, ivals, dvals);
  if (n <= 0) return 0;
  const double a = sphere[0];
  const auto clamp = [](double v) { return std::fmax(-1.0, std::fmin(1.0, v)); };
  const double c1 = std::cos(k.phi1), s1 = std::sin(k.phi1);
  const double c2 = std::cos(k.phi2), s2 = std::sin(k.phi2);
  const double h = k.z0 / 2.0;
  const double t = std::tan(h);
  // The pole of the great circle through the control points: sine of its latitude, its
  // longitude, and the longitude along the circle of the first point's meridian crossing.
  const double sp = clamp(c1 * std::sin(k.az12));
  const double cp = std::cos(std::asin(sp));
  const double lam0 = qo_delta(std::atan2(std::cos(k.az12) * c1, s1) - h);
  double lamp = std::atan2(c1 * s2 * std::cos(k.lam1) - s1 * c2 * std::cos(k.lam2),
                           s1 * c2 * std::sin(k.lam2) - c1 * s2 * std::sin(k.lam1));
  if (qo_eq(std::fabs(sp), 1.0)) {
    // The circle's pole is a geographic pole, whose longitude says nothing: take the one that
    // brings the first control point back to its own longitude.
    const double t1 = -h - lam0;
    lamp = k.lam1 - std::atan2(std::sin(t1), sp * std::cos(t1));
  }
  for (int32_t i = 0; i < n; ++i) {
    const double x = xy[i][0] / a, y = xy[i][1] / a;
    const double z1 = std::sqrt(y * y + (x + h) * (x + h));
    const double z2 = std::sqrt(y * y + (x - h) * (x - h));
    const double cz1 = std::cos(z1), cz2 = std::cos(z2);
    const double big_a = (cz2 + cz1) * t;
    const double theta = std::atan2(cz2 - cz1, big_a);
    const double m =
        clamp(std::sqrt(big_a * big_a + (cz2 - cz1) * (cz2 - cz1)) / (2.0 * std::sin(h)));
    double nu = std::acos(m);
    if (y < 0.0) nu = -nu;
    const double dt = theta - lam0;
    // The latitude as the angle of the point's position vector over the equator: the same value
    // as asin(sp sin nu + m cp cos dt), accurate up to the poles.
    const double east = m * std::sin(dt);
    const double north = sp * m * std::cos(dt) - cp * std::sin(nu);
    xy[i][1] = std::atan2(sp * std::sin(nu) + m * cp * std::cos(dt), std::hypot(east, north));
    xy[i][0] = qo_delta(lamp + std::atan2(east, north));
  }
  return n;
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_1st_Point, QO_SEV_ERROR},
    {qo_parm::Longitude_Of_2nd_Point, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_1st_Point, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_2nd_Point, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_two_point_equidistant_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_two_point_equidistant_vector = qo_prj_record(
    QO_PRJ_TWO_POINT_EQUIDISTANT, "Two_Point_Equidistant", qo_prj_two_point_equidistant_fwd,
    qo_prj_two_point_equidistant_inv, nullptr, qo_prj_two_point_equidistant_valid);
