/* Lambert_Azimuthal_Equal_Area: the equal-area azimuthal projection about (Central_Meridian,
 * Latitude_Of_Origin) in its north polar, south polar, equatorial and oblique aspects; on the
 * ellipsoid through the authalic latitude and radius with the oblique scale correction D.
 * Formulas: Snyder, Map Projections: A Working Manual, 24; EPSG Guidance Note 7-2. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_azimuthal_common.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Sphere: 2a, cos phi0, sin phi0.
enum class K {
  // The sphere's and the ellipsoid's names share the numbers from 0, so TwoA and Rq are the same
  // slot. Nothing in the array tells which set it holds: every read has to be chosen by on_sphere,
  // or it silently yields the other quantity.
  TwoA = 0,
  CosPhi0 = 1,
  SinPhi0 = 2,
  // Ellipsoid: Rq, 2 Rq, Rq^2 / a, a / Rq, cos beta0, sin beta0, D, D a / Rq, authalic block.
  Rq = 0,
  TwoRq = 1,
  Rq2OverA = 2,
  AOverRq = 3,
  CosBeta0 = 4,
  SinBeta0 = 5,
  D = 6,
  DAOverRq = 7,
  // Must stay last, as the array size is computed from it.
  Block = 8,
};
constexpr int32_t kSphereDoubles = 3;
// Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere's lead writes the sphere's constants.
static_assert(qo_prj_same_slot(K::TwoA, QoPrjAuxsLambert::TwoA) &&
              qo_prj_same_slot(K::CosPhi0, QoPrjAuxsLambert::CosPhi0) &&
              qo_prj_same_slot(K::SinPhi0, QoPrjAuxsLambert::SinPhi0) &&
              kSphereDoubles == qo_prj_count(QoPrjAuxsLambert::Count));
// Eight scalars, slots 0 to 7, followed by the authalic block.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kQuarterPi = std::numbers::pi / 4.0;

// The special aspects avoid formulas that are degenerate or needlessly long at their centre: at a
// pole D would be 0 / 0, and on the equator the terms with sin(phi0) drop out.
enum class Aspect { kNorth, kSouth, kEquatorial, kOblique };

// The comparisons use the library's tolerance, so an origin a rounding error away from 90 degrees
// still counts as polar.
Aspect aspect_of(double phi0) {
  if (qo_eq(phi0, kHalfPi)) return Aspect::kNorth;
  if (qo_eq(phi0, -kHalfPi)) return Aspect::kSouth;
  if (qo_zero(phi0)) return Aspect::kEquatorial;
  return Aspect::kOblique;
}

}  // namespace

// Returns the number of doubles stored, or -1 if no storage could be attached. The sphere needs
// three values and leaves early.
int32_t qo_prj_lambert_azimuthal_eqarea_constants(qo_constants *c, const double *sphere,
                                                  double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  if (on_sphere) {
    d[K::TwoA] = 2.0 * a;
    d[K::CosPhi0] = std::cos(phi0);
    d[K::SinPhi0] = std::sin(phi0);
    return count;
  }
  double *block = d.at(K::Block);
  // Fills the block that the next conversion to authalic latitude reads, so it has to come first.
  qo_beta_authalic_constants(block, 0, e2);
  const double rq = qo_auth_r(a, e2);
  const double beta0 = qo_phi_to_beta_wconst(block, e2, phi0);
  double big_d;
  // The general quotient is 0 / 0 at a pole. The 0 stored there is never divided by, since both
  // directions handle the polar aspects without D.
  if (qo_prj_at_pole(phi0)) {
    big_d = 0.0;
  } else if (qo_zero(phi0)) {
    big_d = 1.0;
  } else {
    // Ratio of the parallel's radius at the origin, in units of a, to cos(beta0). It corrects the
    // scale so that the map is true at the origin in both directions.
    big_d = std::cos(phi0) / qo_w(e2, phi0) / std::cos(beta0);
  }
  d[K::Rq] = rq;
  d[K::TwoRq] = 2.0 * rq;
  d[K::Rq2OverA] = rq * rq / a;
  d[K::AOverRq] = a / rq;
  d[K::CosBeta0] = std::cos(beta0);
  d[K::SinBeta0] = std::sin(beta0);
  d[K::D] = big_d;
  // The inverse works in units of Rq and needs D with the factor a / Rq included.
  d[K::DAOverRq] = big_d * a / rq;
  return count;
}

// Returns the number of points mapped. The point opposite the centre has no image in the
// equatorial and oblique aspects; it becomes NaN and is not counted.
int32_t qo_prj_lambert_azimuthal_eqarea_fwd(const double *sphere, double *parm, int32_t n,
                                            double (*xy)[2], const int32_t *ivals,
                                            const double *dvals) {
  return qo_prj_call(
      qo_prj_lambert_azimuthal_eqarea_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double a = f.a;
        // The centre and the scales of the two axes on the sphere of the formulas.
        const double s0 = f.on_sphere ? d[K::SinPhi0] : d[K::SinBeta0];
        const double c0 = f.on_sphere ? d[K::CosPhi0] : d[K::CosBeta0];
        const double polar = f.on_sphere ? d[K::TwoA] : d[K::TwoRq];
        // The product sx * sy is the squared radius in each case, which keeps areas true: a * a on
        // the sphere, and on the ellipsoid a D * Rq^2 / (a D) = Rq^2. A change to one factor needs
        // the opposite change to the other.
        double sx = a, sy = a;
        if (!f.on_sphere) {
          sx = aspect == Aspect::kOblique ? a * d[K::D] : a;
          sy = aspect == Aspect::kOblique ? d[K::Rq2OverA] / d[K::D] : d[K::Rq2OverA];
        }
        int32_t mapped = 0;
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - lam0);
          const double phi = xy[i][1];
          const double b = f.on_sphere ? phi : qo_phi_to_beta_wconst(d.at(K::Block), f.e2, phi);
          const double sl = std::sin(dlam), cl = std::cos(dlam);
          if (aspect == Aspect::kNorth || aspect == Aspect::kSouth) {
            const bool north = aspect == Aspect::kNorth;
            // Distance from the pole, 2R sin(c/2) with c the angle from it; the cosine form is the
            // same thing counted from the south pole. On a sphere in the north aspect, latitude 30
            // gives sin(45 - 15) = 0.5 and rho = a. The far pole gives rho = 2R, a circle, so no
            // point is rejected here.
            const double rho =
                polar * (north ? std::sin(kQuarterPi - b / 2.0) : std::cos(kQuarterPi - b / 2.0));
            xy[i][0] = rho * sl;
            // The central meridian runs down from the north pole and up from the south pole, hence
            // the sign.
            xy[i][1] = (north ? -rho : rho) * cl;
            ++mapped;
            continue;
          }
          const double sb = std::sin(b), cb = std::cos(b);
          // s is 1 + cos(c), with c the angle from the centre: 2 at the centre, where k below is
          // 1, and 0 at the opposite point, where k would be infinite.
          const double s =
              aspect == Aspect::kEquatorial ? 1.0 + cb * cl : 1.0 + s0 * sb + c0 * cb * cl;
          if (qo_zero(s)) {
            xy[i][0] = xy[i][1] = qo_double_nan();
            continue;
          }
          const double k = std::sqrt(2.0 / s);
          xy[i][0] = sx * k * cb * sl;
          // On the equator c0 is 1 and s0 is 0, so the general expression shrinks to sb.
          xy[i][1] = sy * k * (aspect == Aspect::kEquatorial ? sb : c0 * sb - s0 * cb * cl);
          ++mapped;
        }
        return mapped;
      });
}

// Each point gets a result, so n is returned. Points outside the map's outer circle are pulled
// back to it by the fmin calls instead of becoming NaN.
int32_t qo_prj_lambert_azimuthal_eqarea_inv(const double *sphere, double *parm, int32_t n,
                                            double (*xy)[2], const int32_t *ivals,
                                            const double *dvals) {
  return qo_prj_call(qo_prj_lambert_azimuthal_eqarea_constants, sphere, parm, n, xy, ivals, dvals,
                     [&](const double *dv, QoPrjFigure f) {
                       const QoPrjConsts<K> d(dv);
                       const double phi0 = parm[qo_slot::Latitude_Of_Origin];
                       const Aspect aspect = aspect_of(phi0);
                       const double lam0 = parm[qo_slot::Central_Meridian];
                       for (int32_t i = 0; i < n; ++i) {
                         const double x = xy[i][0], y = xy[i][1];
                         const double rho = qo_zabs(x, y);
                         // At the centre the direction is undefined. Returning the origin itself
                         // gives exact coordinates, and at a pole the central meridian serves as
                         // longitude.
                         if (qo_zero(rho)) {
                           xy[i][0] = qo_delta(lam0);
                           xy[i][1] = phi0;
                           continue;
                         }
                         double lam = 0.0, lat = 0.0;
                         if (aspect == Aspect::kNorth || aspect == Aspect::kSouth) {
                           const bool north = aspect == Aspect::kNorth;
                           if (f.on_sphere) {
                             // Inverts rho = 2a sin(c/2). The cap at 1 keeps rounding on the outer
                             // circle from leaving the range of asin.
                             const double c = 2.0 * std::asin(std::fmin(rho / d[K::TwoA], 1.0));
                             // The latitude is 90 degrees minus c, negated for the south: rho = a
                             // gives c = 60 and latitude 30, the forward example reversed.
                             lat = std::asin(north ? std::cos(c) : -std::cos(c));
                           } else {
                             // q is 1 - sin(beta) counted from the aspect's own pole, which
                             // follows from rho = 2 Rq sin(c/2). The limit of 2 is the opposite
                             // pole. For rho = Rq, q = 0.5 and beta = 30 degrees.
                             const double q =
                                 std::fmin((rho / d[K::Rq]) * 0.5 * (rho / d[K::Rq]), 2.0);
                             lat = north ? std::asin(1.0 - q) : -std::asin(1.0 - q);
                           }
                           // Mirrors the sign of y used by the forward in each polar aspect.
                           lam = north ? std::atan2(x, -y) : std::atan2(x, y);
                         } else if (f.on_sphere) {
                           const double c = 2.0 * std::asin(std::fmin(rho / d[K::TwoA], 1.0));
                           const bool eq = aspect == Aspect::kEquatorial;
                           qo_prj_azimuth_to_point(x, y, rho, c, eq ? 0.0 : d[K::SinPhi0],
                                                   eq ? 1.0 : d[K::CosPhi0], &lam, &lat);
                         } else {
                           const bool eq = aspect == Aspect::kEquatorial;
                           const double stretch = eq ? d[K::AOverRq] : d[K::DAOverRq];
                           // Removes the unequal axis scales: the forward multiplied x by Rq *
                           // stretch and y by Rq / stretch, so both come out in units of a sphere
                           // of radius Rq. The distance must be measured again afterwards, as rho
                           // still holds the distorted one.
                           const double sx = x / stretch, sy = stretch * y;
                           const double r = qo_zabs(sx, sy);
                           const double c = 2.0 * std::asin(std::fmin(r / d[K::TwoRq], 1.0));
                           qo_prj_azimuth_to_point(sx, sy, r, c, eq ? 0.0 : d[K::SinBeta0],
                                                   eq ? 1.0 : d[K::CosBeta0], &lam, &lat);
                         }
                         // Up to here lat is an authalic latitude on the ellipsoid in all aspects;
                         // this one conversion serves them all.
                         if (!f.on_sphere) lat = qo_beta_to_phi_wconst(d.at(K::Block), f.e2, lat);
                         xy[i][0] = qo_delta(lam + lam0);
                         xy[i][1] = lat;
                       }
                       return n;
                     });
}

int32_t qo_prj_lambert_azimuthal_eqarea_valid(qo_struct_t **slots, const char *name,
                                              qo_errext *err) {
  return qo_prj_origin_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_lambert_azimuthal_equal_area_vector =
    qo_prj_record(QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA, "Lambert_Azimuthal_Equal_Area",
                  qo_prj_lambert_azimuthal_eqarea_fwd, qo_prj_lambert_azimuthal_eqarea_inv,
                  qo_prj_lambert_azimuthal_eqarea_constants, qo_prj_lambert_azimuthal_eqarea_valid);

// A second linker name for the same object, not a copy, so both names have one address. The alias
// attribute needs its target defined in this same translation unit.
extern "C" const QO_PRJ_VECTOR qo_prj_lambert_azimuthal_eqarea_vector
    __attribute__((alias("qo_prj_lambert_azimuthal_equal_area_vector")));
