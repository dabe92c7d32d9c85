/* The horizon record and the generation of a coordinate system's horizon: allocation and release,
 * the normal-cylindrical world rectangle, the entry points that call a projection's horizon set
 * and move its answer into the system's units, and the extents the horizon sets share. What one
 * projection's horizon looks like is its horizon set's business, not this file's. */
#include "coord/horizons/qo_horizon.h"

#include <cmath>
#include <numbers>

#include "coord/core/model/qo_datum.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

// Horizon records are allocated here with the part count repeated in each part, and released by
// qo_horizon_del. The generating entry points pass a system's spheroid pair and parameter array to
// its projection's member, then each_point converts the result in place. The qo_hzn_ helpers serve
// those members: they build rectangles and thin cut rings, project corner points and read integer
// parameters. Extents come either from scanning a generated horizon or from projecting fixed
// points through a modified clone of the system, which is deleted once the points are converted.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kBigStart = 1e100;

// Applies f to every point of every part.
template <typename F>
void each_point(QO_HORIZON *h, F f) {
  for (int32_t p = 0; p < h[0].num_parts; ++p) {
    // A part whose points were not attached still has null coords and is passed over.
    if (h[p].coords == nullptr) continue;
    for (int32_t i = 0; i < h[p].num_points; ++i) f(h[p].coords[2 * i], h[p].coords[2 * i + 1]);
  }
}

// The sphere pair of a geographic system's spheroid.
void sphere_of(const qo_struct_t *gcs, qo_sphere_pair sphere) {
  // The pair parameter is an array type, so it arrives as a pointer and these two writes reach the
  // caller's array.
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(gcs));
  sphere[0] = qo_spheroid_axis(spheroid);
  sphere[1] = qo_spheroid_esquared(spheroid);
}

// A projected system's member called with its sphere pair and a scratch parameter array; the
// array is left as the member left it.
QO_HORIZON *call_member(const qo_struct_t *projcs, QO_HZN_HORIZON_FUNC member, double *parm) {
  if (member == nullptr) return nullptr;
  qo_sphere_pair sphere;
  qo_hzn_system_arrays(projcs, sphere, parm);
  return member(sphere, parm);
}

double angular_factor(const qo_struct_t *gcs) {
  return qo_angunit_factor(qo_geogcs_unit(gcs));
}

// Null passes through, so callers can hand over a member's result without testing it first.
QO_HORIZON *to_angular_unit(QO_HORIZON *h, double f) {
  if (h != nullptr) {
    each_point(h, [f](double &x, double &y) {
      x /= f;
      y /= f;
    });
  }
  return h;
}

QO_HORIZON *pcs_generate(const qo_struct_t *projcs, bool raster) {
  if (projcs == nullptr) return nullptr;
  const qo_struct_t *projection = qo_projcs_projection(projcs);
  QO_HZN_HORIZON_FUNC member =
      raster ? qo_projection_horizon_pcs_raster(projection) : qo_projection_horizon_pcs(projection);
  qo_parm_array parm;
  // The false origin is read from parm after this call, so a member that changed those two slots
  // would change the shift as well. The central meridian slot may be overwritten, as
  // qo_hzn_forward_first_part does, without affecting it.
  QO_HORIZON *h = call_member(projcs, member, parm);
  if (h == nullptr) return nullptr;
  const double f = qo_linunit_factor(qo_projcs_unit(projcs));
  // The raster members place their horizon on the false origin themselves.
  const double fe = raster ? 0.0 : parm[qo_slot::False_Easting];
  const double fn = raster ? 0.0 : parm[qo_slot::False_Northing];
  each_point(h, [=](double &x, double &y) {
    // The shift comes before the division, so the false origin is in the same unit as the member's
    // points: x = 300000, fe = 500000 and f = 1000 give 800.
    x = (x + fe) / f;
    y = (y + fn) / f;
  });
  return h;
}

// The world extents: points in radians, projected by a copy of the system whose central meridian
// is 0, and their bounding box.
int32_t fixed_points_pcsminmax(const qo_struct_t *projcs, const double (*rad)[2], int n,
                               double *min, double *max) {
  // The points are copied because the conversion overwrites its input and the callers' tables are
  // constant. n must not exceed QO_HZN_MAX_FIXED_POINTS, since this array is filled before the
  // callee checks the count; the callers pass 2 and 8.
  double pts[QO_HZN_MAX_FIXED_POINTS][2];
  for (int i = 0; i < n; ++i) {
    pts[i][0] = rad[i][0];
    pts[i][1] = rad[i][1];
  }
  return qo_hzn_fixed_points_pcsminmax(projcs, pts, n, min, max);
}

}  // namespace

QO_HORIZON *qo_horizon_allocate(int32_t n) {
  // Readers take the part count from part 0, so a horizon needs at least one part.
  if (n < 1) return nullptr;
  auto *h = static_cast<QO_HORIZON *>(qo_allocate_rtn(sizeof(QO_HORIZON) * n, 0, 0));
  if (h == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    h[i] = {n, QO_HORIZON_RECT, 0, QO_HORIZON_REPLICATE_NONE, 0, nullptr};
  return h;
}

void qo_horizon_del(QO_HORIZON *horizon) {
  if (horizon == nullptr) return;
  // The points are released before the block, which holds both their pointers and the part count.
  for (int32_t p = 0; p < horizon[0].num_parts; ++p) qo_deallocate_rtn(horizon[p].coords, 0, 0);
  qo_deallocate_rtn(horizon, 0, 0);
}

QO_HORIZON *qo_horizon_pcs_generate(const qo_struct_t *projcs) {
  return pcs_generate(projcs, false);
}

QO_HORIZON *qo_horizon_pcs_raster_generate(const qo_struct_t *projcs) {
  return pcs_generate(projcs, true);
}

QO_HORIZON *qo_horizon_gcs_generate(const qo_struct_t *cs) {
  if (cs == nullptr) return nullptr;
  qo_parm_array parm;
  if (qo_geogcs_p(cs)) {
    qo_sphere_pair sphere;
    sphere_of(cs, sphere);
    // Zeroed parameters put the central meridian at 0, which gives a band from -pi + 2e-7 to pi -
    // 2e-7, or about -179.9999885 to 179.9999885 in degrees.
    for (double &v : parm) v = 0.0;
    return to_angular_unit(qo_horizon_gcs_normal_cylindrical(sphere, parm), angular_factor(cs));
  }
  if (!qo_projcs_p(cs)) return nullptr;
  QO_HORIZON *h = call_member(cs, qo_projection_horizon_gcs(qo_projcs_projection(cs)), parm);
  return to_angular_unit(h, angular_factor(qo_projcs_geogcs(cs)));
}

QO_HORIZON *qo_generate_horizon(const qo_struct_t *cs) {
  return qo_horizon_gcs_generate(cs);
}

QO_HORIZON *qo_horizon_gcs_raster_generate(const qo_struct_t *projcs) {
  if (!qo_projcs_p(projcs)) return nullptr;
  qo_parm_array parm;
  QO_HORIZON *h =
      call_member(projcs, qo_projection_horizon_gcs_raster(qo_projcs_projection(projcs)), parm);
  return to_angular_unit(h, angular_factor(qo_projcs_geogcs(projcs)));
}

QO_HORIZON *qo_horizon_gcs_normal_cylindrical(const double *, double *parm) {
  // The spheroid pair is unused because the band depends on the central meridian alone.
  return qo_hzn_normal_cylindrical_band(parm[qo_slot::Central_Meridian], -kHalfPi, kHalfPi);
}

int32_t qo_horizon_world_box_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  static constexpr double kBox[][2] = {{-kPi, -kHalfPi}, {kPi, kHalfPi}};
  return fixed_points_pcsminmax(projcs, kBox, 2, min, max);
}

int32_t qo_horizon_world_oval_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  static constexpr double kOval[][2] = {{-kPi, 0.0},      {-kPi, kHalfPi}, {0.0, kHalfPi},
                                        {kPi, kHalfPi},   {kPi, -0.0},     {kPi, -kHalfPi},
                                        {-0.0, -kHalfPi}, {-kPi, -kHalfPi}};
  return fixed_points_pcsminmax(projcs, kOval, 8, min, max);
}

int32_t qo_horizon_default_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  if (min == nullptr || max == nullptr) return 0;
  const double nan = qo_double_nan();
  // The outputs are set before generation, so a system without a horizon returns 0 with NaN in all
  // four.
  min[0] = min[1] = max[0] = max[1] = nan;
  QO_HORIZON *h = qo_horizon_pcs_generate(projcs);
  if (h == nullptr) return 0;
  // The box starts inverted, so the first ordinary coordinate replaces both the low and the high
  // bound.
  double lo[2] = {kBigStart, kBigStart}, hi[2] = {-kBigStart, -kBigStart};
  // Comparisons with NaN fail, so an unmapped point changes nothing.
  each_point(h, [&](double &x, double &y) {
    if (x < lo[0]) lo[0] = x;
    if (y < lo[1]) lo[1] = y;
    if (x > hi[0]) hi[0] = x;
    if (y > hi[1]) hi[1] = y;
  });
  qo_horizon_del(h);
  min[0] = lo[0];
  min[1] = lo[1];
  max[0] = hi[0];
  max[1] = hi[1];
  return 1;
}

// ---- Helpers of the horizon sets ----

QO_HORIZON *qo_hzn_single_part(int32_t kind, int32_t inclusive, int32_t replicate,
                               int32_t num_points) {
  QO_HORIZON *h = qo_horizon_allocate(1);
  if (h == nullptr) return nullptr;
  h->coords = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * num_points, 0, 0));
  // The record already carries its count of 1 here, which is what qo_horizon_del needs to release
  // it.
  if (h->coords == nullptr) {
    qo_horizon_del(h);
    return nullptr;
  }
  h->kind = kind;
  h->inclusive = inclusive;
  h->replicate = replicate;
  // The coordinates are left for the caller to fill, num_points pairs in all.
  h->num_points = num_points;
  return h;
}

double *qo_hzn_part_points(QO_HORIZON *h, int32_t k, int32_t kind, int32_t inclusive,
                           int32_t replicate, int32_t num_points) {
  // Part k must lie in 0 to num_parts - 1. Call this once for a part: a second call would replace
  // the pointer without releasing the earlier points.
  if (h == nullptr || k < 0 || k >= h[0].num_parts || num_points < 1) return nullptr;
  QO_HORIZON &part = h[k];
  part.coords = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * num_points, 0, 0));
  // The part's fields are written after this test, so a failed part keeps its previous point
  // count. The other parts stay with the caller, who still has to release the horizon.
  if (part.coords == nullptr) return nullptr;
  part.kind = kind;
  part.inclusive = inclusive;
  part.replicate = replicate;
  part.num_points = num_points;
  return part.coords;
}

namespace {
constexpr double kSliverHalfWidth = 2e-7;
constexpr double kSliverStep = 0.004363323129985824;  // 0.25 degree
constexpr int32_t kSliverSteps = 360;                 // from the equator to a pole
}  // namespace

void qo_hzn_half_sliver(double *coords, double f, int north) {
  // Northern: up the west side, down the east side; southern: down the east side, up the west.
  const double s = north != 0 ? 1.0 : -1.0;
  // The sign swaps the sides: in the north first is the west edge, in the south it is the east
  // edge. Both rings therefore run clockwise.
  const double first = f - s * kSliverHalfWidth, second = f + s * kSliverHalfWidth;
  QoHznPointWriter put{reinterpret_cast<double(*)[2]>(coords), QO_HZN_HALF_SLIVER_POINTS};
  // The ring opens and closes at this point on the equator. It has 1 + 359 + 1 + 360 + 1 = 722
  // points, so coords must hold that many pairs.
  put(f, 0.0);
  for (int32_t j = 1; j < kSliverSteps; ++j) put(first, s * j * kSliverStep);
  // The pole is written from the constant rather than as 360 steps, so rounding in the step cannot
  // move it off pi/2.
  put(first, s * kHalfPi);
  // At j = 0 the ring crosses to the other edge along the pole; at j = 359 it is a quarter degree
  // from the equator.
  for (int32_t j = 0; j < kSliverSteps; ++j) put(second, s * (kHalfPi - j * kSliverStep));
  put(f, 0.0);
}

void qo_hzn_whole_sliver(double *coords, double f) {
  const double west = f - kSliverHalfWidth, east = f + kSliverHalfWidth;
  QoHznPointWriter put{reinterpret_cast<double(*)[2]>(coords), QO_HZN_WHOLE_SLIVER_POINTS};
  // The west edge climbs from the south pole in 720 quarter-degree steps, the last at 89.75
  // degrees, and the pole itself follows as an exact value. With the east edge and the closing
  // point the ring has 720 + 1 + 720 + 1 + 1 = 1443 points.
  for (int32_t j = 0; j < 2 * kSliverSteps; ++j) put(west, -kHalfPi + j * kSliverStep);
  put(west, kHalfPi);
  for (int32_t j = 0; j < 2 * kSliverSteps; ++j) put(east, kHalfPi - j * kSliverStep);
  put(east, -kHalfPi);
  // This repeats the first point to close the ring.
  put(west, -kHalfPi);
}

int32_t qo_hzn_sliver_replicate(double f) {
  // For f within half a turn of 0, the copy falls within one turn of 0: a cut at 3.0 is copied
  // west to about -3.28. A cut at 0 has a copy on both sides, at -2 pi and 2 pi.
  if (std::fabs(f) <= kSliverHalfWidth) return QO_HORIZON_REPLICATE_BOTH;
  return f > 0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_EAST;
}

QO_HORIZON *qo_hzn_rectangle(double xmin, double ymin, double xmax, double ymax,
                             int32_t replicate) {
  QO_HORIZON *h = qo_hzn_single_part(QO_HORIZON_RECT, 1, replicate, 2);
  if (h == nullptr) return nullptr;
  h->coords[0] = xmin;
  h->coords[1] = ymin;
  h->coords[2] = xmax;
  h->coords[3] = ymax;
  return h;
}

QO_HORIZON *qo_hzn_normal_cylindrical_band(double central_meridian, double south, double north) {
  constexpr double kMargin = 2e-7;
  const double lam0 = qo_delta(central_meridian);
  // This is the meridian opposite lam0, taken on the other side of 0. With lam0 = pi/2 it is -pi/2
  // and the band runs from -90 to 270 degrees; with lam0 = -pi/2 it is pi/2 and the band runs from
  // -270 to 90.
  const double anti = lam0 > 0 ? lam0 - kPi : lam0 + kPi;
  double west = 0, east = 0;
  int32_t replicate = QO_HORIZON_REPLICATE_BOTH;
  // A central meridian at or next to 180 degrees, on either side, gets the same band of about 0 to
  // 360 degrees. Without this case a rounding difference in the sign of anti would switch it
  // between 0 to 360 and -360 to 0. One copy to the west then covers the negative longitudes.
  if (std::fabs(anti) <= kMargin) {
    west = anti + kMargin;
    east = anti + kTwoPi - kMargin;
    replicate = QO_HORIZON_REPLICATE_WEST;
  } else if (anti < 0) {
    west = anti + kMargin;
    east = anti + kTwoPi - kMargin;
  } else {
    // All three cases give a band 2 pi - 4e-7 wide, centred on the central meridian or on its
    // equivalent one turn away.
    west = anti - kTwoPi + kMargin;
    east = anti - kMargin;
  }
  return qo_hzn_rectangle(west, south, east, north, replicate);
}

QO_HORIZON *qo_hzn_forward_first_part(QO_HORIZON *h, const QO_PRJ_VECTOR &projection,
                                      const double *sphere, double *parm) {
  // The caller's own array is changed, even when there is no horizon to project. The points are
  // thus longitudes relative to the central meridian, and code that needs the original value must
  // read it beforehand.
  parm[qo_slot::Central_Meridian] = 0.0;
  if (h == nullptr || h->coords == nullptr) return h;
  // A point the projection cannot map comes back NaN and stays so; the count is not examined.
  projection.forward(sphere, parm, h->num_points, reinterpret_cast<double(*)[2]>(h->coords),
                     nullptr, nullptr);
  return h;
}

int32_t qo_hzn_write_info(qo_pcsinfo *info, const double *parm, double angunit_factor, uint8_t pole,
                          uint8_t flags, uint8_t flags2) {
  // The result here is 0 on success and 1 on failure, the reverse of the extent functions.
  if (info == nullptr) return 1;
  // The parameter is in radians and the field in the system's angular unit: pi/2 with a factor of
  // pi/180 is stored as 90.
  info->central_meridian = parm[qo_slot::Central_Meridian] / angunit_factor;
  info->pole = pole;
  // Flags are added to those already set, so the caller must have initialised both fields; the
  // pole value is overwritten.
  info->flags |= flags;
  info->flags2 |= flags2;
  return 0;
}

qo_struct_t *qo_hzn_extent_clone(const qo_struct_t *projcs, const QoHznAngleParm *angles,
                                 int n_angles, double *angunit_factor) {
  qo_struct_t *copy = qo_projcs_clone(projcs);
  if (copy == nullptr) return nullptr;
  const qo_struct_t *unit = qo_geogcs_unit(qo_projcs_geogcs(copy));
  *angunit_factor = qo_angunit_factor(unit);
  // The slots belong to the clone, so replacing parameters leaves the caller's system untouched.
  qo_struct_t **slots = qo_projcs_parameters_ptr(copy);
  for (int i = 0; i < n_angles; ++i) {
    // A separate unit copy is made for each parameter, because the parameter takes it over when it
    // is created.
    qo_struct_t *unit_copy = unit != nullptr ? qo_angunit_clone(unit) : nullptr;
    qo_struct_t *value = qo_parameter_ext_new(angles[i].name, unit_copy, angles[i].value);
    if (value == nullptr) {
      // No parameter was created to take over the unit copy, so it is released here.
      qo_object_del(unit_copy);
    } else if (slots != nullptr) {
      // The old parameter is deleted before its slot is overwritten, since the slot holds the
      // pointer used to release it.
      qo_parameter_del(slots[angles[i].slot]);
      slots[angles[i].slot] = value;
    } else {
      qo_parameter_del(value);
    }
  }
  return copy;
}

qo_struct_t *qo_hzn_meridian_clone(const qo_struct_t *projcs, double *angunit_factor) {
  // Zero is the same angle in any unit, so the value needs no conversion to the system's own.
  static constexpr QoHznAngleParm kMeridian = {qo_slot::Central_Meridian, "Central_Meridian", 0.0};
  return qo_hzn_extent_clone(projcs, &kMeridian, 1, angunit_factor);
}

int32_t qo_hzn_extent_of_points(qo_struct_t *copy, double angunit_factor, double (*pts)[2], int n,
                                double *min, double *max) {
  // The points are given in radians; the conversion takes the system's angular unit.
  for (int i = 0; i < n; ++i) {
    // The caller's points are overwritten, first with angles in the system's unit and then with
    // projected coordinates. With a factor of pi/180, pi becomes 180.
    pts[i][0] /= angunit_factor;
    pts[i][1] /= angunit_factor;
  }
  qo_geog_to_proj(copy, n, pts);
  qo_xyminmax_from_coordarray(&pts[0][0], n, min, max);
  // This function takes ownership of the copy, so the caller must not use or delete it afterwards.
  qo_projcs_del(copy);
  return 1;
}

int32_t qo_hzn_fixed_points_pcsminmax(const qo_struct_t *projcs, double (*pts)[2], int n,
                                      double *min, double *max) {
  // The arguments are checked before the clone is made, so a rejected call has nothing to release.
  if (min == nullptr || max == nullptr || n < 1 || n > QO_HZN_MAX_FIXED_POINTS) return 0;
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_meridian_clone(projcs, &f);
  if (copy == nullptr) return 0;
  return qo_hzn_extent_of_points(copy, f, pts, n, min, max);
}

QO_HORIZON *qo_hzn_world_rectangle(double half_width, double ymin, double ymax) {
  // The margin narrows the rectangle in x at both ends; ymin and ymax are used as given.
  return qo_hzn_rectangle(-half_width + QO_HZN_WORLD_X_MARGIN, ymin,
                          half_width - QO_HZN_WORLD_X_MARGIN, ymax, QO_HORIZON_REPLICATE_NONE);
}

int32_t qo_hzn_integer_parameter(double value) {
  constexpr double kIntegerNudge = 0.001;
  constexpr double kLimit = 2147483647.0;
  // The nudge keeps a value stored slightly below an integer from dropping to the one beneath:
  // 1.9995 becomes 2.0005 and gives 2, while 1.99 still gives 1.
  const double t = std::trunc(value + kIntegerNudge);
  // NaN must be caught before the clamp, because fmin would discard it and return the limit.
  if (std::isnan(t)) return 0;
  // Clamping comes before the cast, since converting a double outside the range of int32_t is
  // undefined.
  return static_cast<int32_t>(std::fmax(-kLimit, std::fmin(kLimit, t)));
}

int32_t qo_hzn_auxiliary_sphere_type(const double *parm) {
  constexpr double kIntegerNudge = 0.001;
  const double t = std::trunc(parm[qo_slot::Auxiliary_Sphere_Type] + kIntegerNudge);
  // NaN fails both comparisons and gives 0, as do values of 1e9 or more in size. Type 0 takes the
  // default branch of qo_hzn_auxiliary_sphere_radius.
  return t > -1e9 && t < 1e9 ? static_cast<int32_t>(t) : 0;
}

bool qo_hzn_is_sphere(const double *sphere) {
  return sphere[1] < QO_EPS;
}

double qo_hzn_auxiliary_sphere_radius(const double *sphere, const double *parm) {
  const double a = sphere[0], e2 = sphere[1];
  // On a sphere the type makes no difference, so the parameter is not read.
  if (qo_hzn_is_sphere(sphere)) return a;
  switch (qo_hzn_auxiliary_sphere_type(parm)) {
    case 1:
      // This is the semi-minor axis: a = 10 and e2 = 0.36 give 10 * 0.8 = 8.
      return a * std::sqrt(1 - e2);
    case 2:
    case 3:
      return qo_auth_r(a, e2);
    default:
      return a;
  }
}

int32_t qo_hzn_world_box_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                              double angunit_factor) {
  return qo_hzn_write_info(info, parm, angunit_factor, QO_HZN_POLES_STRAIGHT_LINES,
                           QO_HZN_FLAGS_CYLINDRICAL, QO_HZN_FLAGS2_NORMAL_CYLINDRICAL);
}

QO_HORIZON *qo_hzn_projected_corners(const QO_PRJ_VECTOR &projection, const double *sphere,
                                     double *parm) {
  // The corners stay this far inside the antimeridian and the poles.
  constexpr double kInside = 2e-13;
  // Two opposite corners are projected and no other point, so the result bounds the world only for
  // a projection whose extremes lie at those corners. A failed allocation passes through the next
  // call as null.
  QO_HORIZON *h = qo_hzn_rectangle(-(kPi - kInside), -(kHalfPi - kInside), kPi - kInside,
                                   kHalfPi - kInside, QO_HORIZON_REPLICATE_NONE);
  return qo_hzn_forward_first_part(h, projection, sphere, parm);
}

void qo_hzn_system_arrays(const qo_struct_t *projcs, double *sphere, double *parm) {
  // The caller supplies both arrays: two values for sphere and a full qo_parm_array for parm.
  sphere_of(qo_projcs_geogcs(projcs), sphere);
  qo_projcs_parm_array(projcs, parm);
}
