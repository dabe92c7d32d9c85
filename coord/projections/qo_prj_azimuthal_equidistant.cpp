/* Azimuthal_Equidistant: distances and azimuths from the centre (Central_Meridian,
 * Latitude_Of_Origin) are true. The polar aspects lay the meridian arc out along the radius
 * (through the rectifying latitude on the ellipsoid); every other centre measures along the
 * geodesic, or the great circle on a sphere. Formulas: Snyder, Map Projections: A Working Manual,
 * 25. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/linetype/qo_linetype.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Sphere: sin phi0, cos phi0 (kept for other readers). Ellipsoid: the meridian quadrant, the
// rectifying radius and the rectifying-latitude block.
enum class K {
  SinPhi0 = 0,
  CosPhi0 = 1,
  // The ellipsoid's slots reuse indices 0 and 1, so a constants array holds one layout or the
  // other. Read a slot only after checking on_sphere, or a sine is taken for a length.
  Quadrant = 0,
  RectR = 1,
  Block = 2,
};
constexpr int32_t kSphereDoubles = 2;
// Azimuthal_Equidistant_Auxiliary_Sphere's lead writes the sphere's constants.
static_assert(qo_prj_same_slot(K::SinPhi0, QoPrjAuxsAzimuthal::SinPhi0) &&
              qo_prj_same_slot(K::CosPhi0, QoPrjAuxsAzimuthal::CosPhi0) &&
              kSphereDoubles == qo_prj_count(QoPrjAuxsAzimuthal::Count));
// Block comes last, so its index, 2, is the number of doubles ahead of it, and the
// rectifying-latitude constants fill the rest. A new scalar slot must go before Block.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

enum class Aspect { kNorth, kSouth, kGeneral };

// Equality is qo_eq's, within a tolerance, so a latitude a rounding error away from a pole still
// gets the polar formulas. Forward and inverse both choose by this function from the same phi0,
// which keeps their branches matched.
Aspect aspect_of(double phi0) {
  if (qo_eq(phi0, kHalfPi)) return Aspect::kNorth;
  if (qo_eq(phi0, -kHalfPi)) return Aspect::kSouth;
  return Aspect::kGeneral;
}

}  // namespace

// Fills the constants for the figure in use and returns their count, or -1 when no array could be
// attached.
int32_t qo_prj_azimuthal_equidistant_constants(qo_constants *c, const double *sphere,
                                               double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  if (on_sphere) {
    d[K::SinPhi0] = qo_sin(parm[qo_slot::Latitude_Of_Origin]);
    d[K::CosPhi0] = qo_cos(parm[qo_slot::Latitude_Of_Origin]);
    return count;
  }
  // The rectifying radius times an angle of rectifying latitude is a meridian arc, so r * pi/2 is
  // the arc from equator to pole. The forward scales by RectR and the inverse divides by Quadrant;
  // the two must come from the same r.
  const double r = qo_rect_r(a, e2);
  d[K::Quadrant] = r * kHalfPi;
  d[K::RectR] = r;
  qo_mu_rectifying_constants(d.at(K::Block), 0, e2);
  return count;
}

int32_t qo_prj_azimuthal_equidistant_fwd(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  return qo_prj_call(
      qo_prj_azimuthal_equidistant_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double phi0 = parm[qo_slot::Latitude_Of_Origin];
        const Aspect aspect = aspect_of(phi0);
        const double lam0 = parm[qo_slot::Central_Meridian];
        for (int32_t i = 0; i < n; ++i) {
          // Longitudes are taken relative to the central meridian, which is why the distance calls
          // below put the centre at longitude 0.
          const double dlam = qo_delta(xy[i][0] - lam0);
          const double phi = xy[i][1];
          if (aspect == Aspect::kGeneral) {
            double dist = 0.0, az = 0.0;
            if (f.on_sphere) {
              qo_great_circle_distance(&dist, &az, nullptr, f.a, 0.0, phi0, dlam, phi);
            } else {
              qo_geodesic_distance(&dist, &az, nullptr, f.a, f.e2, 0.0, phi0, dlam, phi);
            }
            // The azimuth counts clockwise from north, hence sine for x and cosine for y: az =
            // pi/2 puts the point at (dist, 0), due east.
            xy[i][0] = dist * qo_sin(az);
            xy[i][1] = dist * qo_cos(az);
            continue;
          }
          const bool north = aspect == Aspect::kNorth;
          const double mu = f.on_sphere ? phi : qo_phi_to_mu_wconst(d.at(K::Block), f.e2, phi);
          const double scale = f.on_sphere ? f.a : d[K::RectR];
          // Arc length from the pole at the centre. On a sphere with a = 1 and phi = pi/6, it is
          // pi/3 in the north aspect and 2pi/3 in the south.
          const double rho = (north ? kHalfPi - mu : mu + kHalfPi) * scale;
          xy[i][0] = rho * qo_sin(dlam);
          // The central meridian runs down the map from a north pole and up from a south pole; the
          // inverse undoes this sign in its atan2.
          xy[i][1] = (north ? -rho : rho) * qo_cos(dlam);
        }
        return n;
      });
}

int32_t qo_prj_azimuthal_equidistant_inv(const double *sphere, double *parm, int32_t n,
                                         double (*xy)[2], const int32_t *ivals,
                                         const double *dvals) {
  return qo_prj_call(qo_prj_azimuthal_equidistant_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double phi0 = parm[qo_slot::Latitude_Of_Origin];
                       const Aspect aspect = aspect_of(phi0);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0], y = xy[i][1];
                         const double rho = qo_zabs(x, y);
                         double lam = 0.0, phi = phi0;
                         // At the origin no direction is defined, so the preset lam = 0 and phi =
                         // phi0 stand and the result is the centre itself.
                         if (qo_eq(rho, 0.0)) {
                           // the centre
                         } else if (aspect == Aspect::kGeneral) {
                           // Arguments are in the order x, y because the angle is measured from
                           // north, mirroring the forward's sine and cosine.
                           const double az = std::atan2(x, y);
                           if (f.on_sphere) {
                             qo_great_circle_coordinate(&lam, &phi, f.a, 0.0, phi0, rho, az);
                           } else {
                             qo_geodesic_coordinate(&lam, &phi, f.a, f.e2, 0.0, phi0, rho, az);
                           }
                         } else {
                           const bool north = aspect == Aspect::kNorth;
                           if (f.on_sphere) {
                             // Equals pi/2 - rho / a for rho up to pi * a: 0 on the equator, -pi/2
                             // at the opposite pole. This is the north aspect's latitude; the
                             // south's sign is applied below.
                             phi = std::asin(qo_cos(rho / f.a));
                           } else {
                             // Linear in rho: pi/2 at the centre, 0 at one quadrant and -pi/2 at
                             // two, the opposite pole.
                             const double mu = (1.0 - rho / d[K::Quadrant]) * kHalfPi;
                             phi = qo_mu_to_phi_wconst(d.at(K::Block), f.e2, north ? mu : -mu);
                           }
                           // The ellipsoid branch already negated mu before converting it, so only
                           // the sphere's latitude is turned here; doing both would cancel out.
                           if (!north && f.on_sphere) phi = -phi;
                           lam = north ? std::atan2(x, -y) : std::atan2(x, y);
                         }
                         xy[i][0] = qo_delta(lam + lam0);
                         xy[i][1] = phi;
                       }
                       return n;
                     });
}

int32_t qo_prj_azimuthal_equidistant_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_origin_valid(slots, name, err);
}

// Constant-initialized, so the record is complete before any dynamic initialization. The
// auxiliary-sphere variant builds on it by address.
extern "C" constinit const QO_PRJ_VECTOR qo_prj_azimuthal_equidistant_vector =
    qo_prj_record(QO_PRJ_AZIMUTHAL_EQUIDISTANT, "Azimuthal_Equidistant",
                  qo_prj_azimuthal_equidistant_fwd, qo_prj_azimuthal_equidistant_inv,
                  qo_prj_azimuthal_equidistant_constants, qo_prj_azimuthal_equidistant_valid);
