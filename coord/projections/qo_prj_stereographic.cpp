/* Stereographic: the conformal azimuthal projection about (Central_Meridian, Latitude_Of_Origin)
 * with Scale_Factor at the centre, on the sphere directly and on the ellipsoid through the
 * conformal latitude. The aspect (equatorial, north or south polar, oblique) follows from the
 * latitude of origin on every call. Formulas: Snyder, Map Projections: A Working Manual, 21. */
#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_azimuthal_common.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_kit.h"

namespace {

// Double constants. Sphere: 2 a k0, sin phi0, cos phi0. Ellipsoid: 2 a k0, e, m0, E, chi0,
// sin chi0, cos chi0 and the conformal-latitude block.
enum class K {
  R2 = 0,
  SinPhi0 = 1,
  // Slots 1 and 2 have two meanings: the sphere keeps sin phi0 and cos phi0 there, the ellipsoid e
  // and m0. Check on_sphere before reading either.
  Ecc = 1,
  CosPhi0 = 2,
  M0 = 2,
  E = 3,
  Chi0 = 4,
  SinChi0 = 5,
  CosChi0 = 6,
  // The block has to stay last, as its slot number, 7, gives the count of scalars in
  // kEllipsoidDoubles.
  Block = 7,
};
constexpr int32_t kSphereDoubles = 3;
// Stereographic_Auxiliary_Sphere's lead writes the sphere's constants.
static_assert(qo_prj_same_slot(K::R2, QoPrjAuxsStereographic::R2) &&
              qo_prj_same_slot(K::SinPhi0, QoPrjAuxsStereographic::SinPhi0) &&
              qo_prj_same_slot(K::CosPhi0, QoPrjAuxsStereographic::CosPhi0) &&
              kSphereDoubles == qo_prj_count(QoPrjAuxsStereographic::Count));
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

enum class Aspect { kEquatorial, kNorth, kSouth, kOblique };

// Compares through qo_eq so that a latitude of origin a rounding step away from 0 or a pole still
// takes the special formulas. Forward and inverse both choose by this function, which keeps their
// cases paired.
Aspect aspect_of(double phi0) {
  if (qo_eq(phi0, 0.0)) return Aspect::kEquatorial;
  if (qo_eq(phi0, kHalfPi)) return Aspect::kNorth;
  if (qo_eq(phi0, -kHalfPi)) return Aspect::kSouth;
  return Aspect::kOblique;
}

}  // namespace

// Fills three doubles on the sphere, or seven and the conformal block on the ellipsoid, and
// returns that count; -1 reports that no storage was attached.
int32_t qo_prj_stereographic_constants(qo_constants *c, const double *sphere, double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  d[K::R2] = 2.0 * a * parm[qo_slot::Scale_Factor];
  if (on_sphere) {
    d[K::SinPhi0] = std::sin(phi0);
    d[K::CosPhi0] = std::cos(phi0);
    return count;
  }
  const double e = std::sqrt(e2);
  double *block = d.at(K::Block);
  // The block has to be filled before the next call, which reads it to find chi0.
  qo_chi_conformal_constants(block, 0, e2);
  const double chi0 = qo_phi_to_chi_wconst(block, e2, phi0);
  d[K::Ecc] = e;
  d[K::M0] = std::cos(phi0) / qo_w(e2, phi0);
  // With e = 0 this is 1, so the ellipsoid's polar scale r2 / E runs into the sphere's r2 as the
  // flattening vanishes.
  d[K::E] = std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
  d[K::Chi0] = chi0;
  d[K::SinChi0] = std::sin(chi0);
  d[K::CosChi0] = std::cos(chi0);
  return count;
}

int32_t qo_prj_stereographic_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        // The aspect and central meridian come from parm but the sines and scales from dv, so
        // constants passed in must have been built from the same parm.
        const Aspect aspect = aspect_of(parm[qo_slot::Latitude_Of_Origin]);
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double r2 = d[K::R2];
        // The centre on the sphere of the formulas: phi0, or chi0 with the scale m0
        // / cos chi0.
        const double s0 = f.on_sphere ? d[K::SinPhi0] : d[K::SinChi0];
        const double c0 = f.on_sphere ? d[K::CosPhi0] : d[K::CosChi0];
        // Worked out for every aspect but used only by the oblique case; at a pole CosChi0 is
        // close to zero and the quotient means nothing.
        const double oblique_scale = f.on_sphere ? r2 : r2 * d[K::M0] / d[K::CosChi0];
        const double polar_scale = f.on_sphere ? r2 : r2 / d[K::E];
        for (int32_t i = 0; i < n; ++i) {
          const double dlam = qo_delta(xy[i][0] - lam0);
          const double phi = xy[i][1];
          // From here on the ellipsoid is treated as a sphere: chi takes the place of phi in each
          // of the cases below.
          const double chi = f.on_sphere ? phi : qo_phi_to_chi_wconst(d.at(K::Block), f.e2, phi);
          const double sl = std::sin(dlam), cl = std::cos(dlam);
          const double sc = std::sin(chi), cc = std::cos(chi);
          switch (aspect) {
            case Aspect::kEquatorial: {
              // The oblique formula with s0 = 0 and c0 = 1. The plain r2 serves the ellipsoid too,
              // since m0 and cos chi0 are both 1 at the equator. With r2 = 2, a point on the
              // equator at dlam = 90 degrees gets k = 2 and x = 2.
              const double k = r2 / (1.0 + cc * cl);
              xy[i][0] = k * cc * sl;
              xy[i][1] = k * sc;
              break;
            }
            case Aspect::kNorth: {
              // The distance from the pole is zero at chi = 90 degrees and equals polar_scale at
              // the equator. The central meridian runs down the page, hence the minus on y; the
              // south case mirrors both signs.
              const double rho = polar_scale * qo_tan_pid4_minus_phid2(0, 1, chi);
              xy[i][0] = rho * sl;
              xy[i][1] = -rho * cl;
              break;
            }
            case Aspect::kSouth: {
              const double rho = polar_scale * qo_tan_pid4_plus_phid2(0, 1, chi);
              xy[i][0] = rho * sl;
              xy[i][1] = rho * cl;
              break;
            }
            case Aspect::kOblique: {
              // At the centre the denominator is 1 + s0 * s0 + c0 * c0 = 2, so k is half the
              // scale, and the two terms of y cancel.
              const double k = oblique_scale / (1.0 + s0 * sc + c0 * cc * cl);
              xy[i][0] = k * cc * sl;
              xy[i][1] = k * (c0 * sc - s0 * cc * cl);
              break;
            }
          }
        }
        return n;
      });
}

int32_t qo_prj_stereographic_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                 const int32_t *ivals, const double *dvals) {
  return qo_prj_call(
      qo_prj_stereographic_constants, sphere, parm, n, xy, ivals, dvals,
      [&](const double *dv, QoPrjFigure f) {
        const QoPrjConsts<K> d(dv);
        const double phi0 = parm[qo_slot::Latitude_Of_Origin];
        const Aspect aspect = aspect_of(phi0);
        const double lam0 = parm[qo_slot::Central_Meridian];
        const double r2 = d[K::R2];
        const double s0 = f.on_sphere ? d[K::SinPhi0] : d[K::SinChi0];
        const double c0 = f.on_sphere ? d[K::CosPhi0] : d[K::CosChi0];
        for (int32_t i = 0; i < n; ++i) {
          const double x = xy[i][0], y = xy[i][1];
          const double rho = qo_zabs(x, y);
          // The centre has no azimuth, so the origin itself is returned. phi0 is already a
          // geodetic latitude, and the continue skips the conversion from chi.
          if (qo_eq(rho, 0.0)) {
            xy[i][0] = qo_delta(lam0);
            xy[i][1] = phi0;
            continue;
          }
          double lat = 0.0, lam = 0.0;
          bool south = false;
          switch (aspect) {
            case Aspect::kEquatorial: {
              // The angular distance from the centre is 2 atan(rho / r2); the sine 0 and cosine 1
              // place that centre on the equator.
              qo_prj_azimuth_to_point(x, y, rho, 2.0 * std::atan(rho / r2), 0.0, 1.0, &lam, &lat);
              break;
            }
            case Aspect::kNorth:
            case Aspect::kSouth: {
              // Both poles are solved as if north, and the sign is turned at the end. On the
              // sphere rho = r2 * tan(15 degrees) gives 60 degrees, which becomes -60 for the
              // south.
              south = aspect == Aspect::kSouth;
              lat = f.on_sphere ? std::asin(std::cos(2.0 * std::atan(rho / r2)))
                                : kHalfPi - 2.0 * std::atan(rho * d[K::E] / r2);
              // The signs undo the forward cases: y is -rho * cl in the north and rho * cl in the
              // south.
              lam = south ? std::atan2(x, y) : std::atan2(x, -y);
              break;
            }
            case Aspect::kOblique: {
              // The ellipsoid's quotient is rho over the forward oblique_scale, written out with
              // its divisor cos chi0 moved to the top.
              const double c =
                  2.0 * std::atan(f.on_sphere ? rho / r2 : rho * d[K::CosChi0] / (r2 * d[K::M0]));
              qo_prj_azimuth_to_point(x, y, rho, c, s0, c0, &lam, &lat);
              break;
            }
          }
          // On the ellipsoid each case leaves a conformal latitude in lat. For the south it is
          // still mirrored, which does no harm because the conversion is odd in latitude.
          if (!f.on_sphere) lat = qo_chi_to_phi_wconst(d.at(K::Block), f.e2, lat);
          xy[i][0] = qo_delta(lam + lam0);
          xy[i][1] = south ? -lat : lat;
        }
        return n;
      });
}

// Leaves the whole parameter check to qo_prj_tm_valid, so a change there also changes what this
// projection accepts.
int32_t qo_prj_stereographic_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_tm_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_stereographic_vector = qo_prj_record(
    QO_PRJ_STEREOGRAPHIC, "Stereographic", qo_prj_stereographic_fwd, qo_prj_stereographic_inv,
    qo_prj_stereographic_constants, qo_prj_stereographic_valid);
