/* Generation of horizons for geographic and projected systems: the world rectangle of a
 * geographic system, and a projected system's horizons from its projection's members, moved
 * into the system's own units. What a projection's horizon looks like is its horizon set's
 * business, not this file's. */
#include "coord/horizons/qo_horizon.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "coord/core/qo_datum.h"
#include "coord/core/qo_geogcs.h"
#include "coord/core/qo_memory.h"
#include "coord/core/qo_projcs.h"
#include "coord/core/qo_spheroid.h"
#include "coord/core/qo_unit.h"

namespace {

// A geographic system gets its rectangle straight from constants, while a projected one goes
// through from_member, which runs the projection's own function on the spheroid and parameters.
// The points that come back are rescaled in place by each_point, so no second horizon is built. A
// generated horizon belongs to the caller and is released with qo_horizon_del. The extent function
// follows the same path for its own use: it generates a horizon, scans its points and releases it
// before returning.
constexpr int kFalseEastingSlot = 0;
constexpr int kFalseNorthingSlot = 1;
constexpr double kBigStart = 1e100;

// A one-part rectangle horizon; null when memory runs out.
QO_HORIZON *rectangle(double xmin, double ymin, double xmax, double ymax) {
  auto *h = static_cast<QO_HORIZON *>(qo_memalloc(sizeof(QO_HORIZON)));
  auto *coords = static_cast<double *>(qo_memalloc(4 * sizeof(double)));
  // Both allocations are tested together, so when one fails the block that the other obtained is
  // released here.
  if (h == nullptr || coords == nullptr) {
    qo_memdealloc(h);
    qo_memdealloc(coords);
    return nullptr;
  }
  coords[0] = xmin;
  coords[1] = ymin;
  coords[2] = xmax;
  coords[3] = ymax;
  *h = {1, QO_HORIZON_RECTANGLE, 1, QO_HORIZON_REPLICATE_NONE, 2, coords};
  return h;
}

// Calls a projection's horizon member with the system's spheroid and parameters.
QO_HORIZON *from_member(const qo_struct_t *projcs, QO_HZN_HORIZON_FUNC member) {
  if (member == nullptr) return nullptr;
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(qo_projcs_geogcs(projcs)));
  if (spheroid == nullptr) return nullptr;
  qo_sphere_pair sphere = {qo_spheroid_axis(spheroid), qo_spheroid_esquared(spheroid)};
  qo_parm_array parm;
  qo_projcs_parm_array(projcs, parm);
  return member(sphere, parm);
}

// Applies f to every point of every part.
template <typename F>
void each_point(QO_HORIZON *h, F f) {
  // The number of parts is read from part 0. The callback receives references, so a change it
  // makes to x or y is stored in the horizon.
  for (int32_t p = 0; p < h[0].num_parts; ++p)
    for (int32_t i = 0; i < h[p].num_points; ++i) f(h[p].coords[2 * i], h[p].coords[2 * i + 1]);
}

double angular_factor(const qo_struct_t *gcs) {
  const qo_struct_t *unit = qo_geogcs_unit(gcs);
  // A system without a unit is taken to be in degrees.
  return unit != nullptr ? qo_unit_factor(unit) : std::numbers::pi / 180;
}

}  // namespace

QO_HORIZON *qo_horizon_gcs_generate(const qo_struct_t *cs) {
  if (qo_geogcs_p(cs)) {
    const double f = angular_factor(cs);
    // Dividing radians by the unit's factor gives the system's units: with f = pi/180 the corners
    // are (-180, -90) and (180, 90).
    return rectangle(-std::numbers::pi / f, -std::numbers::pi / 2 / f, std::numbers::pi / f,
                     std::numbers::pi / 2 / f);
  }
  if (!qo_projcs_p(cs)) return nullptr;
  QO_HORIZON *h = from_member(cs, qo_projlist_get_horizon_gcs(qo_projcs_projection(cs)));
  if (h == nullptr) return nullptr;
  const double f = angular_factor(qo_projcs_geogcs(cs));
  each_point(h, [f](double &x, double &y) {
    x /= f;
    y /= f;
  });
  return h;
}

QO_HORIZON *qo_horizon_pcs_generate(const qo_struct_t *projcs) {
  if (!qo_projcs_p(projcs)) return nullptr;
  QO_HORIZON *h = from_member(projcs, qo_projlist_get_horizon_pcs(qo_projcs_projection(projcs)));
  if (h == nullptr) return nullptr;
  // The array that from_member filled was local to it, so the parameters are fetched again for the
  // false origin.
  qo_parm_array parm;
  qo_projcs_parm_array(projcs, parm);
  const qo_struct_t *unit = qo_projcs_unit(projcs);
  const double f = unit != nullptr ? qo_unit_factor(unit) : 1.0;
  const double fe = parm[kFalseEastingSlot], fn = parm[kFalseNorthingSlot];
  each_point(h, [=](double &x, double &y) {
    // The shift comes before the division, so the false origin is in the same unit as the member's
    // points: x = 300000, fe = 500000 and f = 1000 give 800.
    x = (x + fe) / f;
    y = (y + fn) / f;
  });
  return h;
}

void qo_horizon_del(QO_HORIZON *horizon) {
  if (horizon == nullptr) return;
  // The points go first, because their pointers and the part count live in the block released
  // last.
  for (int32_t p = 0; p < horizon[0].num_parts; ++p) qo_memdealloc(horizon[p].coords);
  qo_memdealloc(horizon);
}

int32_t qo_horizon_default_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (min == nullptr || max == nullptr) return 0;
  min[0] = min[1] = max[0] = max[1] = nan;
  QO_HORIZON *h = qo_horizon_pcs_generate(projcs);
  if (h == nullptr) return 0;
  double lo[2] = {kBigStart, kBigStart}, hi[2] = {-kBigStart, -kBigStart};
  each_point(h, [&](double &x, double &y) {
    // fmin and fmax return the other argument when one is NaN, so a NaN coordinate leaves the
    // bounds as they were.
    lo[0] = std::fmin(lo[0], x);
    lo[1] = std::fmin(lo[1], y);
    hi[0] = std::fmax(hi[0], x);
    hi[1] = std::fmax(hi[1], y);
  });
  qo_horizon_del(h);
  min[0] = lo[0];
  min[1] = lo[1];
  max[0] = hi[0];
  max[1] = hi[1];
  return 1;
}
