/* Line types of the coordinate engine: how two points on the ellipsoid, or a start point and a
 * direction, are joined (geodesic, great circle, great ellipse, loxodrome, normal section), with
 * their distances, end points, extents and densification, and the dispatchers that choose a line
 * type by its code. Pure functions. */
#ifndef STGEOM_QO_LINETYPE_H
#define STGEOM_QO_LINETYPE_H

#include "coord/core/base/qo_export.h"

/* Line type codes; every other value, negative ones included, selects the geodesic. */
#define QO_LINETYPE_GEODESIC 0
#define QO_LINETYPE_LOXODROME 1
#define QO_LINETYPE_GREAT_ELLIPTIC 2
#define QO_LINETYPE_NORMAL_SECTION 3

/* Angles are radians, longitude before latitude; azimuths clockwise from north in [-pi, pi];
 * lengths in the unit of a (or of the radius r); e2 below 2^-48 means a sphere. Every out pointer
 * may be null. A point array holds (longitude, latitude) pairs of doubles. */

STGEOM_EXTERN_C_BEGIN

/* Great circle on the sphere of radius r. */
STGEOM_EXPORT void qo_great_circle_distance(double *dist, double *az12, double *az21, double r,
                                            double lon1, double lat1, double lon2, double lat2);
STGEOM_EXPORT void qo_great_circle_coordinate(double *lon2, double *lat2, double r, double lon1,
                                              double lat1, double dist, double az);
STGEOM_EXPORT void qo_great_circle_equator_intersect(double *lon, double *dist, double *az,
                                                     double *backaz, double r, double lon0,
                                                     double lat0, double az0);
STGEOM_EXPORT void qo_great_circle_longitude_intersect(double *lat, double *dist, double *az,
                                                       double *backaz, double r, double lon0,
                                                       double lat0, double az0, double lon_target);

/* Great ellipse: the section of the ellipsoid by a plane through its centre. */
STGEOM_EXPORT void qo_great_elliptic_distance(double *dist, double *az12, double *az21, double a,
                                              double e2, double lon1, double lat1, double lon2,
                                              double lat2);
STGEOM_EXPORT void qo_great_elliptic_coordinate(double *lon2, double *lat2, double a, double e2,
                                                double lon1, double lat1, double dist, double az);
/* Length of the closed great ellipse through a latitude in a direction. */
STGEOM_EXPORT double qo_great_elliptic_wrapdistance(double a, double e2, double lat, double az);
/* Latitude range, longitudes at the segment's ends in the direction of travel, and the longitude
 * of its vertex: +1 at a latitude maximum, -1 at a minimum, 0 with a NaN vertex when none. */
STGEOM_EXPORT int qo_great_elliptic_extent_and_inflection(double *minlat, double *maxlat,
                                                          double *west, double *east,
                                                          double *vertex, double e2, double lon1,
                                                          double lat1, double lon2, double lat2);
STGEOM_EXPORT double *qo_great_elliptic_trajectory_segment_setup(int *count, double *length,
                                                                 double a, double e2, double lon1,
                                                                 double lat1, double dist,
                                                                 double az);
STGEOM_EXPORT int qo_great_elliptic_densify_segment_center(double *points, int maxcount, double a,
                                                           double e2, double lon1, double lat1,
                                                           double lon2, double lat2, double step,
                                                           double center);
STGEOM_EXPORT int qo_great_elliptic_densify_segment(double *points, int maxcount, double a,
                                                    double e2, double lon1, double lat1,
                                                    double lon2, double lat2, double step);
STGEOM_EXPORT int qo_great_elliptic_densify_trajectory_center(double *points, int maxcount,
                                                              double a, double e2, double lon1,
                                                              double lat1, double dist, double az,
                                                              double step, double center);
STGEOM_EXPORT int qo_great_elliptic_densify_trajectory(double *points, int maxcount, double a,
                                                       double e2, double lon1, double lat1,
                                                       double dist, double az, double step);

/* Geodesic: inverse and direct problems (Vincenty 1975). */
STGEOM_EXPORT void qo_geodesic_distance(double *dist, double *az12, double *az21, double a,
                                        double e2, double lon1, double lat1, double lon2,
                                        double lat2);
STGEOM_EXPORT void qo_geodesic_coordinate(double *lon2, double *lat2, double a, double e2,
                                          double lon1, double lat1, double dist, double az);
/* Many direct problems from one start point: qo_geodesic_start keeps what depends only on the
 * ellipsoid and the start (the reduced latitude's terms), and qo_geodesic_start_coordinate gives
 * for each distance and azimuth the bits qo_geodesic_coordinate gives from that start. */
typedef struct QoGeodesicStart {
  double a, e2, lon1, lat1;
  double f, b, ep2;   /* flattening, semi-minor axis, second eccentricity squared */
  double cu, su, tu;  /* cosine, sine and tangent of the reduced latitude */
  int general;        /* an ellipsoid and a start off the poles */
} QoGeodesicStart;
STGEOM_EXPORT void qo_geodesic_start(QoGeodesicStart *start, double a, double e2, double lon1,
                                     double lat1);
STGEOM_EXPORT void qo_geodesic_start_coordinate(double *lon2, double *lat2,
                                                const QoGeodesicStart *start, double dist,
                                                double az);
/* Two such direct problems, from start[k] at dist[k] and az[k] into lon2[k] and lat2[k]: the
 * bits qo_geodesic_start_coordinate gives for each, worked out side by side. */
STGEOM_EXPORT void qo_geodesic_start_coordinate_pair(double *lon2, double *lat2,
                                                     const QoGeodesicStart *const start[2],
                                                     const double dist[2], const double az[2]);

/* Geodesic extent: latitude range, longitudes at the segment's ends in the direction of travel,
 * and the longitude of its vertex; +1 at a northern vertex, -1 at a southern, 0 (NaN vertex) for
 * none. The wrap distances are the lengths after which a geodesic repeats its latitude, or has
 * gone once around in longitude. The crossings are the first met going toward the equator or
 * the target meridian, with the azimuth taken at the start and the one back from the crossing. */
STGEOM_EXPORT int qo_geodesic_extent_and_inflection(double *minlat, double *maxlat, double *west,
                                                    double *east, double *inflection, double e2,
                                                    double lon1, double lat1, double lon2,
                                                    double lat2);
STGEOM_EXPORT double qo_geodesic_latitude_wrapdistance(double a, double e2, double lat, double az);
STGEOM_EXPORT double qo_geodesic_longitude_wrapdistance(double a, double e2, double lat,
                                                        double az);
STGEOM_EXPORT void qo_geodesic_equator_intersect(double *lon, double *dist, double *az,
                                                 double *backaz, double a, double e2, double lon0,
                                                 double lat0, double az0);
STGEOM_EXPORT void qo_geodesic_longitude_intersect(double *lat, double *dist, double *az,
                                                   double *backaz, double a, double e2,
                                                   double lon0, double lat0, double az0,
                                                   double lon_target);

/* Geodesic densification. A step > 0 asks for points at that spacing (ceil(length / step) + 1
 * points), a step <= 0 for exactly maxcount evenly spaced points. The result is the number of
 * points written: 0 for a line without length or a maxcount below 2, minus the number of points
 * needed when the array is too small (nothing written). A non-zero center moves the written
 * longitudes into [center - pi, center + pi]. */
STGEOM_EXPORT int qo_geodesic_densify_segment_center(double *points, int maxcount, double a,
                                                     double e2, double lon1, double lat1,
                                                     double lon2, double lat2, double step,
                                                     double center);
STGEOM_EXPORT int qo_geodesic_densify_segment(double *points, int maxcount, double a, double e2,
                                              double lon1, double lat1, double lon2, double lat2,
                                              double step);
STGEOM_EXPORT int qo_geodesic_densify_trajectory_center(double *points, int maxcount, double a,
                                                        double e2, double lon1, double lat1,
                                                        double dist, double az, double step,
                                                        double center);
STGEOM_EXPORT int qo_geodesic_densify_trajectory(double *points, int maxcount, double a, double e2,
                                                 double lon1, double lat1, double dist, double az,
                                                 double step);
/* A trajectory of any length cut into pieces of at most half a reference length; a new array of
 * *count points from qo_allocate_rtn, freed by the caller with qo_deallocate_rtn. Null for a null
 * count pointer, and null with *count 0 when memory is short. */
STGEOM_EXPORT double *qo_geodesic_trajectory_segment_setup(int *count, double *length, double a,
                                                           double e2, double lon1, double lat1,
                                                           double dist, double az);

/* Loxodrome (rhumb line): the line of constant azimuth. The pole distance is the length to the
 * pole the line runs into (infinity for an east-west course). Its extent has no vertex: the
 * result is always 0 with a NaN vertex longitude. */
STGEOM_EXPORT void qo_loxodrome_distance(double *dist, double *az12, double *az21, double a,
                                         double e2, double lon1, double lat1, double lon2,
                                         double lat2);
STGEOM_EXPORT void qo_loxodrome_coordinate(double *lon2, double *lat2, double a, double e2,
                                           double lon1, double lat1, double dist, double az);
STGEOM_EXPORT double qo_loxodrome_poledistance(double a, double e2, double lat, double az);
STGEOM_EXPORT int qo_loxodrome_extent_and_inflection(double *minlat, double *maxlat, double *west,
                                                     double *east, double *inflection, double e2,
                                                     double lon1, double lat1, double lon2,
                                                     double lat2);
STGEOM_EXPORT int qo_loxodrome_densify_segment_center(double *points, int maxcount, double a,
                                                      double e2, double lon1, double lat1,
                                                      double lon2, double lat2, double step,
                                                      double center);
STGEOM_EXPORT int qo_loxodrome_densify_segment(double *points, int maxcount, double a, double e2,
                                               double lon1, double lat1, double lon2, double lat2,
                                               double step);
STGEOM_EXPORT int qo_loxodrome_densify_trajectory_center(double *points, int maxcount, double a,
                                                         double e2, double lon1, double lat1,
                                                         double dist, double az, double step,
                                                         double center);
STGEOM_EXPORT int qo_loxodrome_densify_trajectory(double *points, int maxcount, double a,
                                                  double e2, double lon1, double lat1, double dist,
                                                  double az, double step);
/* The start, the points where the line has turned a quarter of a circle of longitude, and the
 * end; cut at the pole ahead. Null with *count 0 when memory is short or the points would exceed
 * a million. */
STGEOM_EXPORT double *qo_loxodrome_trajectory_segment_setup(int *count, double *length, double a,
                                                            double e2, double lon1, double lat1,
                                                            double dist, double az);

/* Normal section: the curve cut by the plane through the normal at the start point and the end
 * point (or the start direction); a closed ellipse, the wrap distance its length. Its extent is
 * not computed: every output is NaN and the result 0. */
STGEOM_EXPORT void qo_normal_section_distance(double *dist, double *az12, double *az21, double a,
                                              double e2, double lon1, double lat1, double lon2,
                                              double lat2);
STGEOM_EXPORT void qo_normal_section_coordinate(double *lon2, double *lat2, double a, double e2,
                                                double lon1, double lat1, double dist, double az);
STGEOM_EXPORT double qo_normal_section_wrapdistance(double a, double e2, double lat1, double az);
STGEOM_EXPORT int qo_normal_section_extent_and_inflection(double *minlat, double *maxlat,
                                                          double *west, double *east,
                                                          double *inflection, double e2,
                                                          double lon1, double lat1, double lon2,
                                                          double lat2);
STGEOM_EXPORT int qo_normal_section_densify_segment_center(double *points, int maxcount, double a,
                                                           double e2, double lon1, double lat1,
                                                           double lon2, double lat2, double step,
                                                           double center);
STGEOM_EXPORT int qo_normal_section_densify_segment(double *points, int maxcount, double a,
                                                    double e2, double lon1, double lat1,
                                                    double lon2, double lat2, double step);
STGEOM_EXPORT int qo_normal_section_densify_trajectory_center(double *points, int maxcount,
                                                              double a, double e2, double lon1,
                                                              double lat1, double dist, double az,
                                                              double step, double center);
STGEOM_EXPORT int qo_normal_section_densify_trajectory(double *points, int maxcount, double a,
                                                       double e2, double lon1, double lat1,
                                                       double dist, double az, double step);
/* The start, points every quarter of the closed curve, and the end. Null with *count 0 when
 * memory is short or the pieces would exceed a million. */
STGEOM_EXPORT double *qo_normal_section_trajectory_segment_setup(int *count, double *length,
                                                                 double a, double e2, double lon1,
                                                                 double lat1, double dist,
                                                                 double az);

/* Dispatchers by line type code. */
STGEOM_EXPORT void qo_geodetic_distance(double *dist, double *az12, double *az21, int linetype,
                                        double a, double e2, double lon1, double lat1, double lon2,
                                        double lat2);
STGEOM_EXPORT void qo_geodetic_coordinate(double *lon2, double *lat2, int linetype, double a,
                                          double e2, double lon1, double lat1, double dist,
                                          double az);
STGEOM_EXPORT int qo_geodetic_densify_segment_center(double *points, int maxcount, int linetype,
                                                     double a, double e2, double lon1, double lat1,
                                                     double lon2, double lat2, double step,
                                                     double center);
STGEOM_EXPORT int qo_geodetic_densify_segment(double *points, int maxcount, int linetype, double a,
                                              double e2, double lon1, double lat1, double lon2,
                                              double lat2, double step);
STGEOM_EXPORT int qo_geodetic_densify_trajectory_center(double *points, int maxcount, int linetype,
                                                        double a, double e2, double lon1,
                                                        double lat1, double dist, double az,
                                                        double step, double center);
STGEOM_EXPORT int qo_geodetic_densify_trajectory(double *points, int maxcount, int linetype,
                                                 double a, double e2, double lon1, double lat1,
                                                 double dist, double az, double step);
STGEOM_EXPORT double *qo_geodetic_trajectory_segment_setup(int linetype, int *count,
                                                           double *length, double a, double e2,
                                                           double lon1, double lat1, double dist,
                                                           double az);
STGEOM_EXPORT int qo_geodetic_extent_and_inflection(double *minlat, double *maxlat, double *west,
                                                    double *east, double *inflection, int linetype,
                                                    double e2, double lon1, double lat1,
                                                    double lon2, double lat2);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <climits>
#include <cstddef>
#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

/* The densification rules every line type shares, over its distance and end-point functions;
 * for this engine's own line types. */
namespace qo_linetype_densify {

using DistanceFn = void (*)(double *, double *, double *, double, double, double, double, double,
                            double);
using CoordinateFn = void (*)(double *, double *, double, double, double, double, double, double);

/* Points for a spacing: ceil(length / step) + 1, or 0 when that does not fit an int (a step far
 * too small for the length, or a NaN). */
inline int point_count(double length, double step) {
  double f = 1.0 + length / step;
  if (!(f < static_cast<double>(INT_MAX) - 1.0)) return 0;
  double g = std::floor(f);
  int k = static_cast<int>(g + 0.5);
  return f - k > 0 ? k + 1 : k;
}

inline void recentre(double *points, int n, double center) {
  if (qo_zero(center)) return;
  for (int i = 0; i < n; ++i) points[2 * i] = qo_delta_center(points[2 * i], center);
}

/* Count and spacing for a line of the given length: the count, 0 when none can be given, or
 * minus the count needed when maxcount is too small. */
inline int plan(int maxcount, double length, double step, double *spacing) {
  if (step > 0) {
    int n = point_count(length, step);
    if (n <= 0) return 0;
    if (n > maxcount) return -n;
    *spacing = step;
    return n;
  }
  *spacing = length / (maxcount - 1);
  return maxcount;
}

inline int segment(DistanceFn distance, CoordinateFn coordinate, double *points, int maxcount,
                   double a, double e2, double lon1, double lat1, double lon2, double lat2,
                   double step, double center) {
  qo_lam_phi_reduction(&lon1, &lat1);
  qo_lam_phi_reduction(&lon2, &lat2);
  double d = 0, az = 0;
  distance(&d, &az, nullptr, a, e2, lon1, lat1, lon2, lat2);
  if (qo_zero(d) || maxcount < 2 || points == nullptr) return 0;
  double spacing = 0;
  int n = plan(maxcount, d, step, &spacing);
  if (n <= 0) return n;
  points[0] = lon1;
  points[1] = lat1;
  for (int i = 1; i < n - 1; ++i) {
    coordinate(&points[2 * i], &points[2 * i + 1], a, e2, lon1, lat1, i * spacing, az);
  }
  points[2 * (n - 1)] = lon2;
  points[2 * (n - 1) + 1] = lat2;
  recentre(points, n, center);
  return n;
}

inline int trajectory(CoordinateFn coordinate, double *points, int maxcount, double a, double e2,
                      double lon1, double lat1, double dist, double az, double step,
                      double center) {
  if (maxcount < 1 || points == nullptr) return 0;
  if (qo_zero(dist)) {
    points[0] = lon1;
    points[1] = lat1;
    return 1;
  }
  if (maxcount == 1) return 0;
  qo_lam_phi_reduction(&lon1, &lat1);
  double alpha = qo_delta(az);
  if (dist < 0) {
    dist = -dist;
    alpha = qo_delta(alpha + 3.141592653589793);
  }
  double spacing = 0;
  int n = plan(maxcount, dist, step, &spacing);
  if (n <= 0) return n;
  points[0] = lon1;
  points[1] = lat1;
  for (int i = 1; i < n - 1; ++i) {
    coordinate(&points[2 * i], &points[2 * i + 1], a, e2, lon1, lat1, i * spacing, alpha);
  }
  coordinate(&points[2 * (n - 1)], &points[2 * (n - 1) + 1], a, e2, lon1, lat1, dist, alpha);
  recentre(points, n, center);
  return n;
}

/* Trajectory set-up over a closed curve of half length half: a trajectory shorter than
 * kSingleShare of that is one piece, a longer one is cut every quarter of the curve. */
constexpr double kSingleShare = 0.975;
// Most pieces a set-up cuts; longer requests are refused like a failed allocation.
constexpr double kMaxPieces = 1e6;

/* Points for a trajectory of length d > 0: 2 for a single piece, 0 when refused. */
inline int closed_point_count(double d, double half) {
  if (kSingleShare * half > d) return 2;
  double pieces = std::ceil(d / (half / 2));
  if (!(pieces < kMaxPieces)) return 0;
  return static_cast<int>(pieces) + 1;
}

/* A new array of n points from qo_allocate_rtn with the start written first; null when memory
 * is short. */
inline double *new_points(int n, double lon1, double lat1) {
  auto *out = static_cast<double *>(
      qo_allocate_rtn(static_cast<std::size_t>(n) * 2 * sizeof(double), 0, 0));
  if (!out) return nullptr;
  out[0] = lon1;
  out[1] = lat1;
  return out;
}

/* A new array of n points from the start, every quarter of the curve and the end at d; null
 * when memory is short. */
inline double *closed_points(CoordinateFn coordinate, int *count, int n, double half, double a,
                             double e2, double lon1, double lat1, double d, double az) {
  double *out = new_points(n, lon1, lat1);
  if (!out) return nullptr;
  for (int i = 1; i < n; ++i) {
    double at = i == n - 1 ? d : i * half / 2;
    coordinate(&out[2 * i], &out[2 * i + 1], a, e2, lon1, lat1, at, az);
  }
  *count = n;
  return out;
}

}  // namespace qo_linetype_densify
/* The parts of a segment's extent that the line types with a vertex share. */
namespace qo_linetype_extent {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

inline void put(double *p, double v) {
  if (p) *p = v;
}
inline bool at_pole(double lat) {
  return qo_eq(lat, lat >= 0 ? kHalfPi : -kHalfPi) != 0;
}
inline bool is_pm_pi(double x) {
  return qo_eq(x, x >= 0 ? kPi : -kPi) != 0;
}

/* The segment with both points folded. */
struct Ends {
  double lon1, lat1, lon2, lat2;
  bool p1, p2, same_lon, zero_dlam;
  Ends(double l1, double f1, double l2, double f2) : lon1(l1), lat1(f1), lon2(l2), lat2(f2) {
    qo_lam_phi_reduction(&lon1, &lat1);
    qo_lam_phi_reduction(&lon2, &lat2);
    p1 = at_pole(lat1);
    p2 = at_pole(lat2);
    same_lon = qo_eq(lon1, lon2) != 0;
    zero_dlam = qo_zero(qo_delta(lon2 - lon1)) != 0;
  }
};

/* A single point, pole to pole, or one end at a pole: writes the outputs, sets *result and
 * answers true; false when none applies. */
inline bool end_cases(Ends &s, double *minlat, double *maxlat, double *west, double *east,
                      double *vertex, int *result) {
  if ((qo_eq(s.lat1, s.lat2) && (s.zero_dlam || s.p1)) || (s.p1 && s.p2)) {
    if (s.zero_dlam && !s.same_lon) {
      s.lon1 = s.lon2 = kPi;
      s.same_lon = true;
    }
    double lon = s.same_lon ? s.lon1 : 0.0;
    put(west, lon);
    put(east, lon);
    if (s.p1 && s.p2 && !qo_eq(s.lat1, s.lat2)) {
      put(minlat, -kHalfPi);
      put(maxlat, kHalfPi);
      put(vertex, lon);
      *result = s.lat2 >= 0 ? 1 : -1;
    } else {
      put(minlat, s.lat1);
      put(maxlat, s.lat1);
      put(vertex, qo_double_nan());
      *result = 0;
    }
    return true;
  }
  if (s.p1 || s.p2) {
    double lon = s.p1 ? s.lon2 : s.lon1;
    put(minlat, std::fmin(s.lat1, s.lat2));
    put(maxlat, std::fmax(s.lat1, s.lat2));
    put(west, lon);
    put(east, lon);
    put(vertex, lon);
    *result = (std::fabs(s.lat1) > std::fabs(s.lat2) ? s.lat1 : s.lat2) >= 0 ? 1 : -1;
    return true;
  }
  return false;
}

/* The latitude range with a vertex of latitude v (sign +1 a maximum, -1 a minimum) or, for sign
 * 0, without one. */
inline void latitude_range(const Ends &s, int sign, double v, double *minlat, double *maxlat) {
  double lo = std::fmin(s.lat1, s.lat2), hi = std::fmax(s.lat1, s.lat2);
  put(minlat, sign < 0 ? std::fmin(v, lo) : lo);
  put(maxlat, sign > 0 ? std::fmax(v, hi) : hi);
}

/* The longitudes at the segment's ends in the direction of travel, u > 0 eastwards, u < 0
 * westwards, u = 0 along a meridian; an end on the antimeridian is reported on the side of the
 * other end. */
inline void longitude_range(const Ends &s, double u, double *west, double *east) {
  if (!west && !east) return;
  double w, e;
  if (u > 0) {
    w = s.lon1;
    e = s.lon2;
  } else if (u < 0) {
    w = s.lon2;
    e = s.lon1;
  } else if (s.zero_dlam && !s.same_lon) {
    w = e = kPi;
  } else {
    w = std::fmin(s.lon1, s.lon2);
    e = std::fmax(s.lon1, s.lon2);
  }
  if (is_pm_pi(w) && !qo_zero(e)) w = e >= 0 ? kPi : -kPi;
  if (is_pm_pi(e) && !qo_zero(w)) e = w >= 0 ? kPi : -kPi;
  put(west, w);
  put(east, e);
}

}  // namespace qo_linetype_extent
#endif

#endif
