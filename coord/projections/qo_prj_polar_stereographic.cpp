/* The polar stereographic projection whose scale is true along Standard_Parallel_1, for either
 * pole: on the sphere, and on the ellipsoid through the conformal latitude. Formulas: Snyder,
 * Map Projections: A Working Manual, 21; EPSG Guidance Note 7-2, polar stereographic variant B. */
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_polar_stereographic.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Builds the constants of a polar stereographic map and converts points in place with them, one
// body serving both poles and both directions. The plane radius is a scale times the tangent of
// half the angular distance from the pole, taken from the latitude on the sphere and from the
// conformal latitude on the ellipsoid. The conversion must see the same figure and standard
// parallel as the constants, since the block is shorter on the sphere. A separate selector picks
// the pole's record from the sign of the standard parallel.
enum class K {
  K,
  E,
  Block,
};
constexpr int32_t kSphereDoubles = 1;
// Block comes last in K because its doubles run on from that slot to the end.
constexpr int32_t kEllipsoidDoubles = qo_prj_count(K::Block) + QO_AUXLAT_CONSTANTS_COUNT;

constexpr double kHalfPi = std::numbers::pi / 2.0;

constexpr qo_prj_valid_parm kPoleParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};

constexpr qo_prj_valid_parm kVariantParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Origin, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_polar_stereo_constants(bool north, qo_constants *c, const double *sphere,
                                      const double *parm) {
  const QoPrjAttached k = qo_prj_attach_figure(c, sphere, parm, kSphereDoubles, kEllipsoidDoubles);
  if (k.d == nullptr) return -1;
  const QoPrjConsts<K, double> d(k.d);
  // The names bind by position, so they must follow the member order of the figure.
  const auto [a, e2, on_sphere] = k.f;
  const int32_t count = k.count;
  const double phi1 = parm[qo_slot::Standard_Parallel_1];
  if (on_sphere) {
    const double pole = north ? kHalfPi : -kHalfPi;
    // For a parallel at 60 degrees north this is a(1 + cos 30) = 1.866a. The radius there is then
    // 1.866a tan 15 = 0.5a, the true radius of that parallel.
    d[K::K] = 2.0 * a * (1.0 + std::cos(std::fabs(pole - phi1))) / 2.0;
    return count;
  }
  const double e = std::sqrt(e2);
  const double big_e = std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
  const double s = std::sin(phi1);
  // Changing the sign for the south makes the formula depend only on the distance to the chosen
  // pole. With the parallel at the pole itself K comes to 2a.
  const double es = north ? e * s : -e * s;
  const double f = std::pow((1.0 - es) / (1.0 + es), e) / (1.0 - e2 * s * s);
  d[K::K] = 2.0 * a * (big_e * ((north ? 1.0 + s : 1.0 - s) / 2.0) * std::sqrt(f));
  d[K::E] = big_e;
  qo_chi_conformal_constants(d.at(K::Block), 0, e2);
  return count;
}

int32_t qo_prj_polar_stereo_convert(bool north, bool forward, QO_PRJ_CONSTFUNC fill,
                                    const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                    const int32_t *ivals, const double *dvals) {
  return qo_prj_call(fill, sphere, parm, n, xy, ivals, dvals, [&](const double *dv, QoPrjFigure f) {
    const QoPrjConsts<K> d(dv);
    const double lam0 = parm[qo_slot::Central_Meridian];
    // On the sphere the block holds K alone, so E may be read only on the ellipsoid.
    const double scale = f.on_sphere ? d[K::K] : d[K::K] / d[K::E];
    const double *block = d.at(K::Block);
    for (int32_t i = 0; i < n; ++i) {
      if (forward) {
        const double dlam = qo_delta(xy[i][0] - lam0);
        const double phi = xy[i][1];
        const double chi = f.on_sphere ? phi : qo_phi_to_chi_wconst(block, f.e2, phi);
        const double rho = scale * (north ? qo_tan_pid4_minus_phid2(0, 1, chi)
                                          : qo_tan_pid4_plus_phid2(0, 1, chi));
        xy[i][0] = rho * std::sin(dlam);
        xy[i][1] = (north ? -rho : rho) * std::cos(dlam);
        continue;
      }
      const double x = xy[i][0], y = xy[i][1];
      const double rho = qo_zabs(x, y);
      double phi;
      if (qo_eq(rho, 0.0)) {
        // The direction is undefined at the pole, so the longitude becomes the central meridian.
        phi = kHalfPi;
        xy[i][0] = qo_delta(lam0);
      } else {
        // Both branches find the latitude as if the pole were north; the sign is put back after
        // them. On the sphere rho / K = 0.268 gives 2 * 15 degrees, and asin(cos 30) returns 60.
        phi = f.on_sphere ? std::asin(std::cos(2.0 * std::atan(rho / d[K::K])))
                          : qo_chi_to_phi_wconst(
                                block, f.e2, kHalfPi - 2.0 * std::atan(rho * d[K::E] / d[K::K]));
        xy[i][0] = qo_delta((north ? std::atan2(x, -y) : std::atan2(x, y)) + lam0);
      }
      xy[i][1] = north ? phi : -phi;
    }
    return n;
  });
}

const QO_PRJ_VECTOR &qo_prj_polar_stereo_record(const double *parm) {
  // The comparison also sends negative zero to the north.
  return parm[qo_slot::Standard_Parallel_1] >= 0.0 ? qo_prj_stereographic_north_pole_vector
                                                   : qo_prj_stereographic_south_pole_vector;
}

int32_t qo_prj_polar_stereo_pole_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kPoleParameters>(slots, name, err);
}

int32_t qo_prj_polar_stereo_variant_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kVariantParameters>(slots, name, err);
}
