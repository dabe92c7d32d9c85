/* Length, 3D length and area of a shape in coordinate units, and length and area in a named
 * linear unit: geographic systems are measured on their spheroid, projected ones in the plane
 * and converted by the system's unit. The shape's cached length and area are kept here. */
#include "shape/relate/tqs_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/math/qo_polyarea.h"
#include "coord/core/model/qo_unit.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/linetype/qo_linetype.h"
#include "shape/model/tq_neighbours.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geodesic_bow.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"

namespace {

// Tolerance of the coordinate engine's equality of doubles.
constexpr double kEngineTolerance = 3.552713678800501e-15;  // 2^-48
constexpr int kGeodesicLineType = 0;
// A geodesic or area computation whose result is not a finite number failed numerically.
constexpr int kNumericFailure = TQ_ERR_FAILURE;

/* ---- Neighbour services of the linear-unit measures ----
 * The object factory, the line types and the polygon areas are reached only through these
 * calls. */

// Metres per unit of a linear unit named by its name, code or macro name; -2053 when the text
// gives none.
int S_NbNamedUnitFactor(const char *name, double *factor) {
  *factor = 0.0;
  if (name == nullptr || name[0] == '\0') return TQS_ERR_NOT_LINEAR_UNIT;
  qo_struct_t *unit = qo_factory_object_from_string_by_type(QO_TYPE_LINUNIT, name);
  if (unit == nullptr) return TQS_ERR_NOT_LINEAR_UNIT;
  const bool linear = qo_object_type(unit) == QO_TYPE_LINUNIT;
  if (linear) *factor = qo_linunit_factor(unit);
  qo_object_del(unit);
  return linear && *factor > 0.0 ? TQ_OK : TQS_ERR_NOT_LINEAR_UNIT;
}

// The number of open catalogue databases: names keep their meaning while it stays the same.
int S_NbDatabasesOpen() {
  return qo_database_num_loaded();
}

// Geodesic distance between two points in radians on the spheroid (a, e2), in the unit of a.
int S_NbGeodesicDistance(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                         double *distance) {
  double az12 = 0, az21 = 0;
  *distance = 0.0;
  qo_geodetic_distance(distance, &az12, &az21, kGeodesicLineType, a, e2, lon1, lat1, lon2, lat2);
  return std::isfinite(*distance) ? TQ_OK : kNumericFailure;
}

// Ellipsoidal area of one ring in radians; orientation 0 for a first ring, 1 for the others.
// Edges along a parallel follow it; the others are geodesics. A region's area lies between 0 and
// the ellipsoid's surface. The ring polygon area sums the triangles between the ring's pieces and
// the south pole, which weighs every point by the number of times the ring winds round it as
// seen from the north pole. A ring that never crosses itself winds at most once round any point
// and the sum stays within one surface either way, which the polygon area brings to the asked
// side. A ring whose geodesics cross each other (an edge passing close by the north pole across
// one that bows towards it, though the straight drawing of the ring is simple) can wind twice or
// more round part of the surface as seen from that pole: the sum then lies one or more whole
// surfaces beyond the net area on the asked side (negative, or above the surface) and is brought
// back by whole surfaces to that net area.
int S_NbGeodeticRingArea(int count, const double *lonlat, int orientation, double a, double e2,
                         double *area) {
  *area = qo_geodetic_polygon_area(a, e2, count, lonlat, orientation, 1, kGeodesicLineType);
  if (!std::isfinite(*area)) return kNumericFailure;
  // The authalic radius is at least 0.95 a for every e2 below 0.1.
  constexpr double kFourPi = 4.0 * 3.14159265358979323846;
  if (*area < 0.0 || *area > 0.9 * kFourPi * a * a) {
    const double r = qo_auth_r(a, e2), surface = kFourPi * r * r;
    if (*area < 0.0 || *area > surface) *area -= std::floor(*area / surface) * surface;
  }
  return TQ_OK;
}

// Which side of a ring, in radians, its area lies on (see S_RingSide).
enum class S_Side { kAsStored, kLeft, kRight, kSmaller };

// The side, and whether the ring's geodesics turn it the other way round than its straight
// layout does (then the side is the other one: the stored orientation reversed, left for right).
struct S_Reading {
  S_Side side;
  bool turned;
};

constexpr double kHalfTurn = 3.14159265358979323846, kTurn = 2 * kHalfTurn, kPole = kHalfTurn / 2;

// Whether an edge between these latitudes runs along their parallel (as the area measure reads
// an edge whose ends have the same latitude to 2^-52), not along its geodesic.
bool S_AlongParallel(double lat1, double lat2) {
  return lat1 == lat2 ||
         std::fabs(lat1 - lat2) <= (1.0 + (std::fabs(lat1) + std::fabs(lat2)) * 0.5) * 0x1p-52;
}

// The signed area, on the unit sphere, that a ring bounds on its left (negative when it bounds
// more on its right), each edge drawn along its geodesic (or along its parallel, as the area
// measure reads an edge between equal latitudes): cut into pieces that bow from their
// straight lines of longitude and latitude by at most kPieceBow of a (one metre on the Earth;
// pieces never under a kilometre, at most kMostPieces an edge), each piece the great-circle arc
// between its ends. Summed as the area measure sums a ring, by the triangles between each piece
// and the south pole, but from geodetic latitudes: the sign of a region the measure tells apart
// from its rest is its sign. Longitudes are laid out without the jumps over the meridian, as the
// ring's layout. NaN when a piece is not finite.
double S_GeodesicLeftArea(const double *ring, int32_t n, double a, double e2) {
  constexpr double kPieceBow = 1.0 / 6378137.0, kLeastPiece = 1000.0 / 6378137.0;
  constexpr double kMostPieces = 4096;
  const double y0 = ring[1];
  double x = 0.0, y = 0.0, below = 0.0;
  // The triangle between a piece and the south pole: tan(E / 2) = t_q t_r sin(dl) / (1 + t_q t_r
  // cos(dl)), t the tangent of half the distance from the south pole.
  // Along a parallel: the band between it and the south pole.
  auto to = [&](double nx, double ny, bool parallel = false) {
    const double dl = nx - x;
    if (parallel) {
      below += (1.0 + std::sin(y + y0)) * dl;
    } else {
      const double tt = std::tan(kPole / 2 + (y + y0) / 2) * std::tan(kPole / 2 + (ny + y0) / 2);
      below += 2.0 * std::atan2(tt * std::sin(dl), 1.0 + tt * std::cos(dl));
    }
    x = nx;
    y = ny;
  };
  for (int32_t i = 1; i <= n; ++i) {
    const double *p = ring + 2 * (i - 1), *q = ring + 2 * (i % n);
    double d = q[0] - p[0];
    if (d > kHalfTurn) d -= kTurn;
    if (d < -kHalfTurn) d += kTurn;
    const bool pole_p = std::fabs(p[1]) >= kPole, pole_q = std::fabs(q[1]) >= kPole;
    if (S_AlongParallel(p[1], q[1])) {
      to(x + d, y, !pole_p);
      continue;
    }
    if (pole_p != pole_q && d != 0.0) {
      // Along the meridian of the end off the pole, and along the pole's line.
      if (pole_p) {
        to(x + d, y);
      } else {
        to(x, q[1] - y0);
      }
      to(x + (pole_p ? 0.0 : d), q[1] - y0);
      continue;
    }
    double reach = 0;
    const double bow = TqsGeodesicBowBound(a, e2, p[0], p[1], q[0], q[1], &reach);
    if (bow > kPieceBow * a && !pole_p && d != 0.0) {
      double length = 0, azimuth = 0, back = 0;
      qo_geodetic_distance(&length, &azimuth, &back, kGeodesicLineType, a, e2, p[0], p[1], q[0],
                           q[1]);
      if (!std::isfinite(length) || !std::isfinite(azimuth)) return std::nan("");
      const double piece = std::max(
          std::sqrt(8.0 * a * a * kPieceBow / (1.0 + std::tan(reach))), kLeastPiece * a);
      const double pieces = std::min(std::ceil(length / piece), kMostPieces);
      const double x_start = x;
      for (int k = 1; k < static_cast<int>(pieces); ++k) {
        double lon = 0, lat = 0;
        qo_geodetic_coordinate(&lon, &lat, kGeodesicLineType, a, e2, p[0], p[1],
                               length * k / pieces, azimuth);
        if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nan("");
        // The longitude by whole turns nearest the last piece's.
        double step = lon - p[0] - (x - x_start);
        step -= kTurn * std::nearbyint(step / kTurn);
        to(x + step, lat - y0);
      }
      to(x_start + d, q[1] - y0);
      continue;
    }
    to(x + d, q[1] - y0);
  }
  // Going east along the south of a region bounds less below it than going back west along its
  // north: the region on the left is minus the sum.
  return -below;
}

// The side of a ring its area lies on. Every edge is the short geodesic between its ends. A ring
// none of whose edges spans more than a half turn of longitude bounds on the ellipsoid what it
// bounds in the plane, on the side its stored orientation gives (kAsStored). An edge spanning
// more than a half turn crosses the 180-degree meridian: there the stored ring jumps by nearly a
// full turn, so that in the plane it bounds the band round the rest of the world and its
// orientation says nothing of the region its short edges bound. Such a ring is laid out without
// the jumps (each edge the short way round) and its area is the region that layout encloses: on
// the left of the direction of travel when the layout runs counter-clockwise (kLeft), on the
// right otherwise (kRight). A layout that comes back a full turn away winds round a pole and
// encloses nothing in the plane: its area is the smaller of the two regions it bounds
// (kSmaller). Rings with an edge running a full turn (along a pole or the meridian, as a cap is
// stored) are read as stored.
//
// The orientation of a layout that does not wind round a pole is that of its edges drawn as
// straight lines of longitude and latitude; a long geodesic, above all near a pole, bows far
// from that line (an edge between points 160 degrees of longitude apart at 80 degrees of latitude
// passes a degree from the pole), and can turn the ring the other way round: then its region is
// on the other side (turned). Where the straight area is larger than the most the edges' bows can
// change it, the straight orientation stands; otherwise the ring is laid out again along its
// geodesics and their orientation decides.
S_Reading S_RingSide(const double *ring, int32_t n, double a, double e2) {
  // Far above the rounding of a grid longitude turned into radians, far below its resolution.
  constexpr double kSlack = 1e-13;
  if (n < 3) return {S_Side::kAsStored, false};
  bool crosses = false;
  for (int32_t i = 1; i <= n; ++i) {
    const double d = std::fabs(ring[2 * (i % n)] - ring[2 * (i - 1)]);
    if (d >= kTurn - kSlack) return {S_Side::kAsStored, false};
    if (d > kHalfTurn + kSlack) crosses = true;
  }
  // The layout from the first point, with twice its signed area (positive counter-clockwise),
  // and what bounds how much the edges' bows may change that: an edge is at most
  // a / sqrt(1 - e2) (dlat + dlon) long (see TqsGeodesicBowBound), its geodesic bows by at most
  // L^2 (1 + tan(reach)) / (8 a), reach the latitude the longest edge may reach from the ring's
  // highest, and a bow of b moves the edge by at most b / (a (1 - e2) cos(reach)) in latitude or
  // longitude over its spans of longitude and latitude. An edge along its parallel is its
  // straight line.
  const double y0 = ring[1];
  double x = 0.0, y = 0.0, twice = 0.0, weight = 0.0, top = 0.0, longest = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    const double *p = ring + 2 * (i - 1), *q = ring + 2 * (i % n);
    double d = q[0] - p[0];
    if (d > kHalfTurn) d -= kTurn;
    if (d < -kHalfTurn) d += kTurn;
    const double nx = x + d, ny = q[1] - y0;
    twice += x * ny - nx * y;
    x = nx;
    y = ny;
    if (S_AlongParallel(p[1], q[1])) continue;
    const double span = std::fabs(d) + std::fabs(q[1] - p[1]);
    weight += span * span * span;
    longest = std::max(longest, span);
    top = std::max({top, std::fabs(p[1]), std::fabs(q[1])});
  }
  if (std::fabs(x) > kHalfTurn) return {S_Side::kSmaller, false};
  bool turned = false;
  // Twice the area changes by twice the area between each edge and its geodesic; a factor two
  // more of room.
  const double reach = std::min(top + longest / ((1.0 - e2) * std::sqrt(1.0 - e2)), kPole);
  const double change =
      weight * (1.0 + std::tan(reach)) / (8.0 * (1.0 - e2) * (1.0 - e2) * std::cos(reach));
  if (!(4.0 * change < std::fabs(twice))) {
    const double geodesic = S_GeodesicLeftArea(ring, n, a, e2);
    turned = (geodesic > 0 && twice < 0) || (geodesic < 0 && twice > 0);
  }
  if (!crosses) return {S_Side::kAsStored, turned};
  if (twice > 0) return {S_Side::kLeft, turned};
  if (twice < 0) return {S_Side::kRight, turned};
  return {S_Side::kAsStored, false};
}

bool S_Same(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

bool S_EngineEqual(double u, double v) {
  return u == v ||
         std::fabs(u - v) <= ((std::fabs(u) + std::fabs(v)) / 2.0 + 1.0) * kEngineTolerance;
}

// Index of the last point of start..end equal to the point at start, searched backward.
int S_RingEnd(const TqShape *shape, int start, int end) {
  for (int i = end; i > start; --i)
    if (S_Same(shape->points[i], shape->points[start])) return i;
  return start;
}

int S_FindPart(const TqShape *shape, int part, int *offset, int *size) {
  *offset = TqsAccPartOffset(shape, part);
  if (*offset < 0) return TQ_ERR_BAD_PART;
  *size = TqsAccPartSize(shape, *offset);
  if (*size < 1) return TQ_ERR_INTEGRITY;
  return TQ_OK;
}

// Length of one part in system units: a line part as one run, an area part ring by ring.
template <bool kThreeD>
int S_PartLength(const TqShape *shape, int part, double *length) {
  int offset = 0, size = 0;
  int status = S_FindPart(shape, part, &offset, &size);
  if (status != TQ_OK) return status;
  auto run = [&](int first, int last) {
    if constexpr (kThreeD) {
      return TqsPathLength3D(shape->points + first, shape->points + last, shape->z + first);
    } else {
      return TqsPathLength(shape->points + first, shape->points + last);
    }
  };
  const int end = offset + size - 1;
  if (!TqsAccIsArea(shape)) {
    *length = run(offset, end);
    return TQ_OK;
  }
  double total = 0.0;
  for (int at = offset; at <= end;) {
    const int last = S_RingEnd(shape, at, end);
    total += run(at, last);
    at = last + 1;
  }
  *length = total;
  return TQ_OK;
}

bool S_IsAreaKind(const TqShape *shape) {
  return shape->entity != TQ_ENTITY_NIL &&
         (shape->entity & (TQ_ENTITY_POINT | TQ_ENTITY_LINE | TQ_ENTITY_SIMPLE_LINE)) == 0;
}

bool S_KnownKind(int low) {
  return low == 0 || low == 1 || low == 2 || low == 4 || low == 8;
}

struct S_Free {
  void operator()(void *p) const { std::free(p); }
};
template <typename T>
using S_Buffer = std::unique_ptr<T[], S_Free>;
template <typename T>
S_Buffer<T> S_Alloc(size_t n) {
  return S_Buffer<T>(static_cast<T *>(std::malloc((n == 0 ? 1 : n) * sizeof(T))));
}

// The points of a shape in radians, with its part and ring starts (each with a sentinel).
struct S_Radians {
  int32_t count = 0, parts = 0, rings = 0;
  S_Buffer<TqSimplePoint> points;
  S_Buffer<double> lonlat;
  S_Buffer<int32_t> part_starts, ring_starts;
};

int S_LoadRadians(TqShape *shape, double angular_factor, S_Radians *r) {
  int status = TqsShapeGenerateParametricPts(shape);
  if (status == TQ_OK) status = TqShapeGetNumPoints(shape, 0, 0, &r->count);
  if (status == TQ_OK) status = TqShapeGetNumParts(shape, &r->parts, &r->rings);
  if (status != TQ_OK) return status;
  r->points = S_Alloc<TqSimplePoint>(r->count);
  r->lonlat = S_Alloc<double>(2 * static_cast<size_t>(r->count));
  r->part_starts = S_Alloc<int32_t>(r->parts + 1);
  r->ring_starts = S_Alloc<int32_t>(r->rings + 1);
  if (!r->points || !r->lonlat || !r->part_starts || !r->ring_starts) return TQ_ERR_NO_MEMORY;
  status = TqShapeGetAllPoints(shape, 1, r->part_starts.get(), r->ring_starts.get(),
                               r->points.get(), nullptr, nullptr);
  if (status != TQ_OK) return status;
  r->ring_starts[r->rings] = r->count;
  r->part_starts[r->parts] = r->rings;
  for (int32_t i = 0; i < r->count; ++i) {
    r->lonlat[2 * i] = r->points[i].x * angular_factor;
    r->lonlat[2 * i + 1] = r->points[i].y * angular_factor;
  }
  return TQ_OK;
}

}  // namespace

// The named unit's factor, or 1 (metres) without a name. A query names the same unit for every
// row: the last few names found are kept with their factors while the set of open databases
// stays the same, so that a row does not search the catalogue by name again. A refusal is not
// kept (it may come from a failed allocation; a query that meets one stops anyway).
int S_UnitFactor(const char *unit, double *factor) {
  *factor = 1.0;
  if (unit == nullptr) return TQ_OK;
  struct Known {
    char name[48];
    double factor;
  };
  constexpr int kKept = 4;
  static thread_local Known known[kKept];
  static thread_local int kept = 0, next = 0, databases = -1;
  const int open = S_NbDatabasesOpen();
  if (open != databases) {
    kept = next = 0;
    databases = open;
  }
  const size_t length = std::strlen(unit);
  for (int i = 0; i < kept; ++i) {
    if (std::strcmp(known[i].name, unit) == 0) {
      *factor = known[i].factor;
      return TQ_OK;
    }
  }
  const int status = S_NbNamedUnitFactor(unit, factor);
  if (status == TQ_OK && length < sizeof known[0].name) {
    Known &k = known[next];
    std::memcpy(k.name, unit, length + 1);
    k.factor = *factor;
    next = (next + 1) % kKept;
    if (kept < kKept) ++kept;
  }
  return status;
}

int S_GetSystem(const TqShape *shape, S_System *s) {
  const qo_struct_t *cs = shape->coordref != nullptr ? shape->coordref->coordsys : nullptr;
  if (cs == nullptr) return TQ_ERR_INACTIVE_COORDREF;
  if (TqsNbIsProjcs(cs)) {
    s->projected = true;
    s->linear_factor = TqsNbLinearFactor(cs);
    return s->linear_factor > 0.0 ? TQ_OK : TQ_ERR_INACTIVE_COORDREF;
  }
  if (TqsNbIsGeogcs(cs)) {
    s->geographic = true;
    s->angular_factor = TqsNbAngularFactor(cs);
    double flattening = 0.0;
    if (s->angular_factor <= 0.0 || TqsNbSpheroid(cs, &s->axis, &flattening) != 0)
      return TQ_ERR_INACTIVE_COORDREF;
    s->flattening = flattening;
    s->e2 = flattening * (2.0 - flattening);
    return TQ_OK;
  }
  return TQ_ERR_INACTIVE_COORDREF;
}


int TqShapeGetLength(TqShape *shape, int part, double *length) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (length == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  *length = 0.0;
  if (shape->entity == TQ_ENTITY_NIL || TqsAccIsPointKind(shape)) return TQ_OK;
  const double units = shape->coordref->xy_units;
  if (part == 0) {
    if (!TqsShapeIsLengthFlagSet(shape)) {
      shape->length = TqsShapeLength(shape);
      TqsShapeSetLengthFlag(shape, 1);
    }
    *length = shape->length / units;
    return TQ_OK;
  }
  if (shape->flags & TQ_FLAG_PARAMETRIC) return TqsShapeGetParametricLength(shape, part, 0, length);
  double su = 0.0;
  int status = S_PartLength<false>(shape, part, &su);
  if (status != TQ_OK) return status;
  *length = su / units;
  return TQ_OK;
}

int TqShapeGet3DLength(TqShape *shape, int part, double *length) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (length == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  const TqCoordRef &c = *shape->coordref;
  if (c.xy_units != c.z_units) return TQ_ERR_INCOMPATIBLE_COORDREF;
  *length = 0.0;
  if (shape->entity == TQ_ENTITY_NIL || TqsAccIsPointKind(shape)) return TQ_OK;
  // A definition answers from itself, also before its points (and z array) exist; going
  // through the whole-shape getter here would come straight back.
  if ((shape->flags & TQ_FLAG_PARAMETRIC) && shape->parametric != nullptr) {
    if (part > 1) return TQ_ERR_BAD_PART;
    *length = TqsParametricShapeLength3D(shape) / c.xy_units;
    return TQ_OK;
  }
  if (shape->z == nullptr) return TQ_OK;
  double su = 0.0;
  if (part == 0) {
    su = TqsShapeLength3D(shape);
  } else {
    int status = S_PartLength<true>(shape, part, &su);
    if (status != TQ_OK) return status;
  }
  *length = su / c.xy_units;
  return TQ_OK;
}

int TqShapeGetArea(TqShape *shape, int part, double *area) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (area == nullptr) return TQ_ERR_NULL_POINTER;
  if (part < 0) return TQ_ERR_BAD_PART;
  *area = 0.0;
  if (!S_IsAreaKind(shape)) return TQ_OK;
  const double units2 = shape->coordref->xy_units * shape->coordref->xy_units;
  if (part == 0) {
    if (!TqsShapeIsAreaFlagSet(shape)) {
      shape->area = TqsShapeArea(shape);
      TqsShapeSetAreaFlag(shape, 1);
    }
    *area = shape->area / units2;
    return TQ_OK;
  }
  if (shape->flags & TQ_FLAG_PARAMETRIC) return TqsShapeGetParametricArea(shape, part, area);
  int offset = 0, size = 0;
  int status = S_FindPart(shape, part, &offset, &size);
  if (status != TQ_OK) return status;
  const int end = offset + size - 1;
  double total = 0.0;
  for (int at = offset; at <= end;) {
    const int last = S_RingEnd(shape, at, end);
    if (last == at) return TQ_ERR_INTEGRITY;
    total += TqsShellArea(shape->points + at, shape->points + last);
    at = last + 1;
  }
  *area = total / units2;
  return TQ_OK;
}

int TqShapeGetLengthLU(TqShape *shape, const char *unit, double *length) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (length == nullptr) return TQ_ERR_NULL_POINTER;
  double unit_factor = 1.0;
  int status = S_UnitFactor(unit, &unit_factor);
  if (status != TQ_OK) return status;
  *length = 0.0;
  const int low = shape->entity & 0xff;
  if (!S_KnownKind(low)) return TQ_ERR_BAD_ENTITY;
  if (low == TQ_ENTITY_NIL || low == TQ_ENTITY_POINT) return TQ_OK;
  S_System sys;
  status = S_GetSystem(shape, &sys);
  if (status != TQ_OK) return status;
  if (sys.projected) {
    double planar = 0.0;
    status = TqShapeGetLength(shape, 0, &planar);
    if (status != TQ_OK) return status;
    *length = planar * sys.linear_factor / unit_factor;
    return TQ_OK;
  }
  const double a = sys.axis / unit_factor;
  S_Radians r;
  status = S_LoadRadians(shape, sys.angular_factor, &r);
  if (status != TQ_OK) return status;
  double total = 0.0;
  for (int32_t k = 0; k < r.rings; ++k) {
    for (int32_t i = r.ring_starts[k] + 1; i < r.ring_starts[k + 1]; ++i) {
      double d = 0.0;
      status = S_NbGeodesicDistance(a, sys.e2, r.lonlat[2 * (i - 1)], r.lonlat[2 * (i - 1) + 1],
                                    r.lonlat[2 * i], r.lonlat[2 * i + 1], &d);
      if (status != TQ_OK) return status;
      total += d;
    }
  }
  *length = total;
  return TQ_OK;
}

int TqShapeGetAreaLU(TqShape *shape, const char *unit, double *area) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (area == nullptr) return TQ_ERR_NULL_POINTER;
  double unit_factor = 1.0;
  int status = S_UnitFactor(unit, &unit_factor);
  if (status != TQ_OK) return status;
  *area = 0.0;
  const int low = shape->entity & 0xff;
  if (low == 0 || low == 1 || low == 2 || low == 4) return TQ_OK;
  if (low != TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  S_System sys;
  status = S_GetSystem(shape, &sys);
  if (status != TQ_OK) return status;
  if (sys.projected) {
    double planar = 0.0;
    status = TqShapeGetArea(shape, 0, &planar);
    if (status != TQ_OK) return status;
    *area = planar * sys.linear_factor * sys.linear_factor / (unit_factor * unit_factor);
    return TQ_OK;
  }
  const double a = sys.axis / unit_factor;
  S_Radians r;
  status = S_LoadRadians(shape, sys.angular_factor, &r);
  if (status != TQ_OK) return status;
  double total = 0.0;
  for (int32_t part = 0; part < r.parts; ++part) {
    for (int32_t k = r.part_starts[part]; k < r.part_starts[part + 1]; ++k) {
      // Compact the ring in place, dropping points equal to the one before them.
      double *ring = r.lonlat.get() + 2 * r.ring_starts[k];
      const int32_t n = r.ring_starts[k + 1] - r.ring_starts[k];
      int32_t kept = n > 0 ? 1 : 0;
      for (int32_t i = 1; i < n; ++i) {
        if (S_EngineEqual(ring[2 * i], ring[2 * (kept - 1)]) &&
            S_EngineEqual(ring[2 * i + 1], ring[2 * (kept - 1) + 1]))
          continue;
        ring[2 * kept] = ring[2 * i];
        ring[2 * kept + 1] = ring[2 * i + 1];
        ++kept;
      }
      const bool first = k == r.part_starts[part];
      double ring_area = 0.0;
      const S_Reading reading = S_RingSide(ring, kept, a, sys.e2);
      const S_Side side = reading.side;
      if (side == S_Side::kAsStored) {
        status = S_NbGeodeticRingArea(kept, ring, first != reading.turned ? 0 : 1, a, sys.e2,
                                      &ring_area);
      } else if (side != S_Side::kSmaller) {
        const bool right = (side == S_Side::kRight) != reading.turned;
        status = S_NbGeodeticRingArea(kept, ring, right ? 1 : 0, a, sys.e2, &ring_area);
      } else {
        double other = 0.0;
        status = S_NbGeodeticRingArea(kept, ring, 0, a, sys.e2, &ring_area);
        if (status == TQ_OK) status = S_NbGeodeticRingArea(kept, ring, 1, a, sys.e2, &other);
        if (other < ring_area) ring_area = other;
      }
      if (status != TQ_OK) return status;
      total += first ? ring_area : -ring_area;
    }
  }
  *area = total;
  return TQ_OK;
}
