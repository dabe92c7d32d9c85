/* Local: the orthographic projection of the spheroid onto the plane tangent at the centre point,
 * along that point's vertical: the east and north components of a point's offset from the
 * centre, exact on the ellipsoid; the plane's axes then turned by Azimuth and scaled by
 * Scale_Factor. The inverse takes the near side and refuses points outside the spheroid's
 * outline in the plane. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Double constants: cos and sin of the centre latitude and of the azimuth, the centre in its
// meridian plane (X0, Z0), and on the ellipsoid the outline (its centre's north coordinate Nc,
// its north semi-axis b', 1 - b'^2 / a^2), 1 - e2, sqrt(1 - e2), 1 - e2 c0^2 and c0 Z0 - s0 X0.
enum class K {
  // The order is the storage layout. The values up to Z0 are written for a sphere as well, those
  // from OutlineCentre on only for an ellipsoid, so a value needed on both figures belongs before
  // OutlineCentre, and the two sizes below must follow any change.
  C0,
  S0,
  CosAz,
  SinAz,
  X0,
  Z0,
  OutlineCentre,
  OutlineB,
  OutlineFlat,
  OneMinusE2,
  SqrtOneMinusE2,
  W0Squared,
  Offset,
};
constexpr int32_t kSphereDoubles = 6;
constexpr int32_t kEllipsoidDoubles = 13;

constexpr double kHalfPi = std::numbers::pi / 2.0;
// How far outside the outline a plane point may lie, in metres.
constexpr double kOutlineSlack = 1e-9;

// Fills the block that both directions read: first the sines and cosines of the centre and the
// azimuth, then what depends on the figure. Returns the count from qo_prj_attach_figure, or -1
// when it gives no block to write to.
int32_t qo_prj_local_constants(qo_constants *c, const double *sphere, double *parm) {
  const auto [dvals, count, f] =
      qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<K, double> d(dvals);
  const auto [a, e2, on_sphere] = f;
  const double phic = parm[qo_slot::Latitude_Of_Center];
  const double c0 = std::cos(phic);
  const double s0 = std::sin(phic);
  d[K::C0] = c0;
  d[K::S0] = s0;
  d[K::CosAz] = std::cos(parm[qo_slot::Azimuth]);
  d[K::SinAz] = std::sin(parm[qo_slot::Azimuth]);
  // The sphere's block ends at Z0; going on to the outline would write past the six doubles asked
  // for.
  if (on_sphere) {
    d[K::X0] = a * c0;
    d[K::Z0] = a * s0;
    return count;
  }
  const double n0 = qo_n(a, e2, phic);
  const double x0 = n0 * c0;
  const double z0 = n0 * (1.0 - e2) * s0;
  d[K::X0] = x0;
  d[K::Z0] = z0;
  // The outline: the spheroid's contour seen along the centre's vertical.
  const double phi_t = qo_phig_to_phi(e2, phic);
  // The point at latitude phi_t lies from the spheroid's centre in the direction of the vertical
  // at phic, so it projects to the same plane point as the spheroid's centre, which is the middle
  // of the outline. The result equals s0 X0 - c0 Z0, the negative of Offset.
  const double n_t = qo_n(a, e2, phi_t);
  d[K::OutlineCentre] =
      -s0 * (n_t * std::cos(phi_t) - x0) + (n_t * (1.0 - e2) * std::sin(phi_t) - z0) * c0;
  // The outline's northern and southern ends are the meridian points whose normal is at right
  // angles to the vertical, at latitude r in size. a times qo_w is their distance from the
  // spheroid's centre, and the sine keeps the part across the vertical. For phic = 0, r is 90
  // degrees and b is a sqrt(1 - e2), the polar semi-axis; for phic = 90 degrees, r is 0 and b is
  // a.
  const double r = kHalfPi - std::fabs(phic);
  const double b =
      a * qo_w(e2, qo_phi_to_eta(e2, r)) * std::sin(std::fabs(phic) + qo_phi_to_phig(e2, r));
  d[K::OutlineB] = b;
  d[K::OutlineFlat] = 1.0 - b * b / (a * a);
  d[K::OneMinusE2] = 1.0 - e2;
  d[K::SqrtOneMinusE2] = std::sqrt(1.0 - e2);
  d[K::W0Squared] = 1.0 - e2 * c0 * c0;
  d[K::Offset] = c0 * z0 - s0 * x0;
  return count;
}

// Replaces each longitude and latitude, in radians, by plane coordinates in the same array. Points
// on the far side are projected too: with the centre on a sphere's equator, an equatorial point
// 120 degrees away gets the same east as one 60 degrees away, and the inverse gives back the
// nearer one.
int32_t qo_prj_local_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_local_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double k = parm[qo_slot::Scale_Factor];
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double c0 = d[K::C0];
                       const double s0 = d[K::S0];
                       for (int32_t i = 0; i < n; ++i) {
                         const double dlam = qo_delta(xy[i][0] - lamc);
                         const double phi = xy[i][1];
                         double e;
                         double north;
                         if (f.on_sphere) {
                           e = f.a * std::cos(phi) * std::sin(dlam);
                           north = f.a * (c0 * std::sin(phi) - s0 * std::cos(phi) * std::cos(dlam));
                         } else {
                           const double nphi = qo_n(f.a, f.e2, phi);
                           e = nphi * std::cos(phi) * std::sin(dlam);
                           // The offset from the centre within its meridian plane, projected on
                           // the local north direction (-s0, c0).
                           north = -s0 * (nphi * std::cos(phi) * std::cos(dlam) - d[K::X0]) +
                                   ((1.0 - f.e2) * nphi * std::sin(phi) - d[K::Z0]) * c0;
                         }
                         // With Azimuth at 90 degrees, a point due east of the centre (e = 1,
                         // north = 0) lands on (0, k).
                         xy[i][0] = (d[K::CosAz] * e - d[K::SinAz] * north) * k;
                         xy[i][1] = (d[K::SinAz] * e + d[K::CosAz] * north) * k;
                       }
                       return n;
                     });
}

// The ellipsoid's point of plane coordinates (e, north), on the near side; false when it lies
// outside the outline.
bool ellipsoid_point(QoPrjConsts<K> d, double a, double phic, double e, double north, double *dlam,
                     double *phi) {
  const double dn = north - d[K::OutlineCentre];
  // theta is the direction from the outline's centre, and psi the ellipse parameter of the outline
  // point in that direction, so reach is the outline's radius there. With a = 2 and b' = 1, theta
  // = 45 degrees gives psi = 63.4 degrees, the outline point (0.894, 0.894) and a reach of 1.265.
  const double theta = std::atan2(dn, e);
  const double psi =
      std::atan2(std::sin(theta), std::cos(theta) * std::sqrt(1.0 - d[K::OutlineFlat]));
  const double reach = qo_zabs(a * std::cos(psi), d[K::OutlineB] * std::sin(psi));
  const double rho = std::sqrt(e * e + dn * dn);
  if (rho > reach && rho - reach >= kOutlineSlack) return false;
  const double one_e2 = d[K::OneMinusE2];
  if (phic == 0.0 || std::fabs(phic) <= QO_EPS) {
    // For a centre on the equator, north is the height z itself and p2 the squared distance from
    // the polar axis. The positive root in dlam picks the near side. The latitude follows from
    // tan(phi) = z / (p (1 - e2)), as in the other branches.
    const double p2 = a * a - north * north / one_e2;
    *dlam = std::atan2(e, std::sqrt(p2 - e * e));
    *phi = std::atan2(north, std::sqrt(p2) * one_e2);
  } else if (phic == kHalfPi || (phic >= 0.0 && qo_eq(phic, kHalfPi))) {
    // At a pole the plane is parallel to the equator, so e and north give the longitude directly
    // and only the height is solved for. Plane north points away from the central meridian here
    // and along it at the south pole, hence the opposite signs of north in the two branches.
    const double z = std::sqrt(a * a - north * north - e * e) * d[K::SqrtOneMinusE2];
    *dlam = std::atan2(e, -north);
    *phi = std::atan2(z, std::sqrt(e * e + north * north) * one_e2);
  } else if (phic == -kHalfPi || (phic < 0.0 && qo_eq(phic, -kHalfPi))) {
    const double z = std::sqrt(a * a - north * north - e * e) * d[K::SqrtOneMinusE2];
    *dlam = std::atan2(e, north);
    *phi = std::atan2(-z, std::sqrt(e * e + north * north) * one_e2);
  } else {
    const double c0 = d[K::C0];
    const double s0 = d[K::S0];
    const double w2 = d[K::W0Squared];
    // Adding Offset counts north from the spheroid's centre, so nn = c0 zm - s0 xm. Put into the
    // spheroid's equation, this leaves a quadratic along the vertical, and q taken with a plus
    // sign is its near-side root.
    const double nn = north + d[K::Offset];
    const double q = std::sqrt((a * a - e * e) * w2 - nn * nn) * d[K::SqrtOneMinusE2];
    const double xm = (-nn * s0 + c0 * q) / w2;
    const double zm = (nn * c0 * one_e2 + s0 * q) / w2;
    *dlam = std::atan2(e, xm);
    *phi = std::atan2(zm, std::sqrt(e * e + xm * xm) * one_e2);
  }
  return true;
}

// Returns how many points were converted. A refused point keeps its place as a pair of NaN, so a
// result below n tells that some failed, and the NaN pairs tell which.
int32_t qo_prj_local_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
  return qo_prj_call(qo_prj_local_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double k = parm[qo_slot::Scale_Factor];
                       const double lamc = parm[qo_slot::Longitude_Of_Center];
                       const double phic = parm[qo_slot::Latitude_Of_Center];
                       const double c0 = d[K::C0];
                       const double s0 = d[K::S0];
                       int32_t count = 0;
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0] / k;
                         const double y = xy[i][1] / k;
                         // The transpose of the forward's rotation; the two must change together.
                         const double e = d[K::CosAz] * x + d[K::SinAz] * y;
                         const double north = -d[K::SinAz] * x + d[K::CosAz] * y;
                         const double rho = std::sqrt(e * e + north * north);
                         double dlam = 0.0;
                         double phi = phic;
                         if (rho == 0.0 || rho <= (1.0 + rho / 2.0) * QO_EPS) {
                           // The centre point.
                         } else if (f.on_sphere) {
                           if (rho > f.a) {
                             xy[i][0] = xy[i][1] = qo_double_nan();
                             continue;
                           }
                           // The point's height above the tangent plane, zero or negative. With a
                           // = 1 and rho = 0.6 it is 0.8 - 1 = -0.2. The next two lines turn it
                           // and north back into the meridian plane and add the centre's position.
                           const double u = (std::cos(std::asin(rho / f.a)) - 1.0) * f.a;
                           const double xm = c0 * u - s0 * north + f.a * c0;
                           const double zm = c0 * north + s0 * u + f.a * s0;
                           dlam = std::atan2(e, xm);
                           phi = std::atan2(zm, std::sqrt(e * e + xm * xm));
                         } else if (!ellipsoid_point(d, f.a, phic, e, north, &dlam, &phi)) {
                           xy[i][0] = xy[i][1] = qo_double_nan();
                           continue;
                         }
                         xy[i][0] = qo_delta(dlam + lamc);
                         xy[i][1] = phi;
                         ++count;
                       }
                       return count;
                     });
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR}, {qo_parm::Azimuth, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_local_vector =
    qo_prj_record(QO_PRJ_LOCAL, "Local", qo_prj_local_fwd, qo_prj_local_inv, qo_prj_local_constants,
                  qo_prj_valid_list<kParameters>);
