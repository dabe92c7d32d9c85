/* Helpers of the transverse and azimuthal horizon sets: information records, reversed rings,
 * caps and centred copies for extents. What each projection's horizon looks like stays in its
 * own set's file. */
#include "coord/horizons/qo_hzn_regional.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

// Builds outlines, information records and extents for maps laid out about a centre point or a
// transverse axis. Projected outlines begin as rings of longitude and latitude, which a forward
// function overwrites in the same buffer. Caps on an auxiliary sphere first trade the centre
// latitude for its authalic value when the type and the ellipsoid call for it. Extents come from
// four sample points, taken on the system as given or on a clone prepared for its centre.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kDeg45 = kPi / 4;

}  // namespace

int32_t qo_hzn_write_info_bits(qo_pcsinfo *info, double central_meridian, double angunit_factor,
                               uint8_t pole, uint8_t set, uint8_t clear) {
  // Here 1 means failure and 0 success, the reverse of the extent functions below, which return 0
  // when they give up.
  if (info == nullptr) return 1;
  info->central_meridian = central_meridian / angunit_factor;
  info->pole = pole;
  // Clearing comes before setting, so a bit named in both masks ends up set, and bits in neither
  // keep their old value. With set 0x12 and clear 0x05, flags of 0x4d become 0x48 and then 0x5a.
  info->flags = static_cast<uint8_t>((info->flags & ~clear) | set);
  return 0;
}

QO_HORIZON *qo_hzn_forward_in_place(QO_HORIZON *h, QO_PRJ_FUNC forward, const double *sphere,
                                    double *parm) {
  if (h == nullptr || h->coords == nullptr) return h;
  // The count is not examined: a point the projection cannot map stays in the ring as NaN.
  forward(sphere, parm, h->num_points, reinterpret_cast<double(*)[2]>(h->coords), nullptr, nullptr);
  return h;
}

// Takes ownership of geo and frees it even when the new ring cannot be allocated. Reversal flips
// the direction of travel, and a closed ring stays closed because its equal end points merely
// trade places.
QO_HORIZON *qo_hzn_reversed_ring(QO_HORIZON *geo, QO_PRJ_FUNC forward, const double *sphere,
                                 double *parm) {
  if (geo == nullptr) return nullptr;
  const int32_t n = geo->num_points;
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_POLY, 1, QO_HORIZON_REPLICATE_NONE, n);
  if (h != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      h->coords[2 * i] = geo->coords[2 * (n - 1 - i)];
      h->coords[2 * i + 1] = geo->coords[2 * (n - 1 - i) + 1];
    }
  }
  qo_horizon_del(geo);
  return qo_hzn_forward_in_place(h, forward, sphere, parm);
}

QO_HORIZON *qo_hzn_cap_pcs(double radius, double e2, double lon0, double lat0, double r,
                           double step, QO_PRJ_FUNC forward, const double *sphere, double *parm) {
  return qo_hzn_forward_in_place(qo_horizon_pcs_circle_setup(radius, e2, lon0, lat0, r, step),
                                 forward, sphere, parm);
}

int32_t qo_hzn_transverse_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  qo_hzn_system_arrays(projcs, sphere, parm);
  // The second and fourth points sample the antimeridian on the equator and just south of it.
  // Where y follows from atan2(tan lat, cos lon), as in the usual spherical transverse formulas,
  // they land near pi and -pi, at opposite ends of the map.
  double on_sphere[][2] = {{-kHalfPi, 0}, {kPi, 0}, {kHalfPi, 0}, {kPi, -2e-10}};
  double on_ellipsoid[][2] = {{-kDeg45, 0}, {0, kHalfPi}, {kDeg45, 0}, {0, -kHalfPi}};
  return qo_hzn_fixed_points_pcsminmax(projcs, qo_hzn_is_sphere(sphere) ? on_sphere : on_ellipsoid,
                                       4, min, max);
}

// ---- Caps of the azimuthal sets ----

namespace {

constexpr double kHalfDegree = 0.008726646259971648;
// A hemisphere cap stays this far short of the pole nearer its centre.
constexpr double kPoleMargin = 5.9999999999999995e-05;
constexpr int32_t kAuthalicLatitudes = 3;

// The centre latitude a cap of an auxiliary-sphere set is built about, with the authalic
// constants when it is on the authalic route.
struct AuxiliaryCentre {
  // When false, block stays all zeros and lat is the unchanged geodetic latitude.
  bool authalic;
  double block[QO_AUXLAT_CONSTANTS_COUNT];
  double lat;
};

AuxiliaryCentre auxiliary_centre(const double *sphere, const double *parm) {
  AuxiliaryCentre c{qo_hzn_authalic_route(sphere, parm), {}, parm[qo_slot::Latitude_Of_Center]};
  if (c.authalic) {
    // The constants must be filled before the next line reads them, and the inverse set is needed
    // later to bring the cap back to geodetic latitude.
    qo_beta_authalic_constants(c.block, QO_AUXLAT_FORWARD | QO_AUXLAT_INVERSE, sphere[1]);
    c.lat = qo_phi_to_beta_wconst(c.block, sphere[1], c.lat);
  }
  return c;
}

}  // namespace

// Within half a degree of the equator the cap shrinks so that it leaves out the nearer pole: for
// lat 0.005 that pole is 1.565796 away and the radius is about 1.565736. From half a degree on,
// the radius is fixed at about 1.570736 and the nearer pole falls inside.
double qo_hzn_hemisphere_radius(double lat) {
  const double l = std::fabs(lat);
  if (l < kHalfDegree && lat != 0) return kHalfPi - l - kPoleMargin;
  return kHalfPi - kPoleMargin;
}

uint8_t qo_hzn_pole_by_centre(double lat, double threshold) {
  const double l = std::fabs(lat);
  // Equality is tested first, so that a centre a rounding error off the threshold still gets the
  // boundary code. With a threshold of 0.5, latitude 0.3 gives 0, 0.5 gives 0x05 and -0.8 gives
  // 0x60.
  if (qo_eq(l, threshold)) return lat > 0 ? 0x05 : 0x50;
  if (l < threshold) return 0;
  return lat > 0 ? 0x06 : 0x60;
}

int32_t qo_hzn_cap_info(qo_pcsinfo *info, const double *parm, double angunit_factor,
                        double threshold) {
  constexpr uint8_t kSet = 0x12, kClear = 0x05;
  return qo_hzn_write_info_bits(info, parm[qo_slot::Longitude_Of_Center], angunit_factor,
                                qo_hzn_pole_by_centre(parm[qo_slot::Latitude_Of_Center], threshold),
                                kSet, kClear);
}

bool qo_hzn_authalic_route(const double *sphere, const double *parm) {
  return !qo_hzn_is_sphere(sphere) && qo_hzn_auxiliary_sphere_type(parm) == kAuthalicLatitudes;
}

QO_HORIZON *qo_hzn_auxiliary_cap_gcs(const double *sphere, const double *parm,
                                     double (*radius)(double), double step) {
  const AuxiliaryCentre c = auxiliary_centre(sphere, parm);
  QO_HORIZON *h = qo_horizon_gcs_circle_setup(sphere[0], 0, parm[qo_slot::Longitude_Of_Center],
                                              c.lat, radius(c.lat), step);
  // The circle was drawn about an authalic centre, so its latitudes must be turned back before
  // they can serve as geographic ones.
  if (c.authalic) qo_hzn_authalic_to_geodetic(h, c.block, sphere[1]);
  return h;
}

QO_HORIZON *qo_hzn_auxiliary_cap_pcs(const double *sphere, double *parm, double (*radius)(double),
                                     double step, QO_PRJ_FUNC forward) {
  const double lon = parm[qo_slot::Longitude_Of_Center];
  if (!qo_hzn_authalic_route(sphere, parm)) {
    const double lat = parm[qo_slot::Latitude_Of_Center];
    return qo_hzn_cap_pcs(sphere[0], 0, lon, lat, radius(lat), step, forward, sphere, parm);
  }
  // The authalic sphere with the centre in authalic latitude, whatever the type asked.
  const double beta = qo_phi_to_beta(sphere[1], parm[qo_slot::Latitude_Of_Center]);
  // This writes to the caller's array, so the geodetic latitude must be read before this point.
  // Type 0 goes with it, since the latitude is already authalic and must not be converted a second
  // time.
  parm[qo_slot::Latitude_Of_Center] = beta;
  parm[qo_slot::Auxiliary_Sphere_Type] = 0;
  const double authalic[2] = {qo_auth_r(sphere[0], sphere[1]), 0};
  return qo_hzn_cap_pcs(sphere[0], 0, lon, beta, radius(beta), step, forward, authalic, parm);
}

qo_struct_t *qo_hzn_centred_clone(const qo_struct_t *projcs, double *angunit_factor) {
  static constexpr QoHznAngleParm kCentre[] = {
      {qo_slot::Longitude_Of_Center, "Longitude_Of_Center", 0.0},
      {qo_slot::Latitude_Of_Center, "Latitude_Of_Center", 0.0}};
  return qo_hzn_extent_clone(projcs, kCentre, 2, angunit_factor);
}

void qo_hzn_cross_points(double h, double k, double (*pts)[2]) {
  const double cross[4][2] = {{-h, 0}, {0, k}, {h, 0}, {0, -k}};
  for (int i = 0; i < 4; ++i) {
    pts[i][0] = cross[i][0];
    pts[i][1] = cross[i][1];
  }
}

int32_t qo_hzn_centred_cross_pcsminmax(const qo_struct_t *projcs, double h, double k, double *min,
                                       double *max) {
  // Checked before the clone is made, so this early return leaves nothing to release.
  if (min == nullptr || max == nullptr) return 0;
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_centred_clone(projcs, &f);
  if (copy == nullptr) return 0;
  double pts[4][2];
  qo_hzn_cross_points(h, k, pts);
  return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
}
