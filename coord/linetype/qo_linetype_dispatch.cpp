// The line type dispatchers: distance, end point and densification by line type code: 1 the
// loxodrome, 2 the great ellipse, 3 the normal section; every other code is the geodesic.
#include "coord/linetype/qo_linetype.h"

namespace {

// Line types the engine answers in its own right; the others stand in for the geodesic.
int resolved(int linetype) {
  // The test relies on the three non-geodesic codes being contiguous, 1 to 3: 2 comes back as 2,
  // while -1 and 7 both come back as 0. A new line type needs this upper bound raised as well as a
  // branch in each dispatcher, or its code silently gives geodesic results.
  return linetype >= QO_LINETYPE_LOXODROME && linetype <= QO_LINETYPE_NORMAL_SECTION
             ? linetype
             : QO_LINETYPE_GEODESIC;
}

}  // namespace

// The output pointers go on as they came, so a caller may pass null for a distance or azimuth it
// does not want. Since resolved leaves just four values, the order of the tests has no effect on
// the result.
void qo_geodetic_distance(double *dist, double *az12, double *az21, int linetype, double a,
                          double e2, double lon1, double lat1, double lon2, double lat2) {
  if (resolved(linetype) == QO_LINETYPE_LOXODROME) {
    qo_loxodrome_distance(dist, az12, az21, a, e2, lon1, lat1, lon2, lat2);
  } else if (resolved(linetype) == QO_LINETYPE_NORMAL_SECTION) {
    qo_normal_section_distance(dist, az12, az21, a, e2, lon1, lat1, lon2, lat2);
  } else if (resolved(linetype) == QO_LINETYPE_GREAT_ELLIPTIC) {
    qo_great_elliptic_distance(dist, az12, az21, a, e2, lon1, lat1, lon2, lat2);
  } else {
    qo_geodesic_distance(dist, az12, az21, a, e2, lon1, lat1, lon2, lat2);
  }
}

// Distance and azimuth are handed on without folding or a change of sign, so how a negative or
// very long distance is treated rests with the chosen line type.
void qo_geodetic_coordinate(double *lon2, double *lat2, int linetype, double a, double e2,
                            double lon1, double lat1, double dist, double az) {
  if (resolved(linetype) == QO_LINETYPE_LOXODROME) {
    qo_loxodrome_coordinate(lon2, lat2, a, e2, lon1, lat1, dist, az);
  } else if (resolved(linetype) == QO_LINETYPE_NORMAL_SECTION) {
    qo_normal_section_coordinate(lon2, lat2, a, e2, lon1, lat1, dist, az);
  } else if (resolved(linetype) == QO_LINETYPE_GREAT_ELLIPTIC) {
    qo_great_elliptic_coordinate(lon2, lat2, a, e2, lon1, lat1, dist, az);
  } else {
    qo_geodesic_coordinate(lon2, lat2, a, e2, lon1, lat1, dist, az);
  }
}

// points needs room for 2 * maxcount doubles. Under the shared rules in the header, a line of
// length 10 with step 3 gives 5 points, at 0, 3, 6, 9 and 10, so the last gap may be shorter than
// the step. With maxcount 4 the result is -5 and nothing is written, so a caller must check the
// sign before using it as a count.
int qo_geodetic_densify_segment_center(double *points, int maxcount, int linetype, double a,
                                       double e2, double lon1, double lat1, double lon2,
                                       double lat2, double step, double center) {
  if (resolved(linetype) == QO_LINETYPE_LOXODROME) {
    return qo_loxodrome_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2,
                                               step, center);
  }
  if (resolved(linetype) == QO_LINETYPE_NORMAL_SECTION) {
    return qo_normal_section_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2,
                                                    lat2, step, center);
  }
  if (resolved(linetype) == QO_LINETYPE_GREAT_ELLIPTIC) {
    return qo_great_elliptic_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2,
                                                    lat2, step, center);
  }
  return qo_geodesic_densify_segment_center(points, maxcount, a, e2, lon1, lat1, lon2, lat2, step,
                                            center);
}

// A center of 0 means no recentring, not a range centred on 0: the longitudes stay as the line
// type produced them.
int qo_geodetic_densify_segment(double *points, int maxcount, int linetype, double a, double e2,
                                double lon1, double lat1, double lon2, double lat2, double step) {
  return qo_geodetic_densify_segment_center(points, maxcount, linetype, a, e2, lon1, lat1, lon2,
                                            lat2, step, 0.0);
}

// By the shared trajectory rules a zero distance yields the start as a single point, where a
// segment without length yields 0. A negative distance is walked forwards with the azimuth turned
// by pi.
int qo_geodetic_densify_trajectory_center(double *points, int maxcount, int linetype, double a,
                                          double e2, double lon1, double lat1, double dist,
                                          double az, double step, double center) {
  if (resolved(linetype) == QO_LINETYPE_LOXODROME) {
    return qo_loxodrome_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az,
                                                  step, center);
  }
  if (resolved(linetype) == QO_LINETYPE_NORMAL_SECTION) {
    return qo_normal_section_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist,
                                                       az, step, center);
  }
  if (resolved(linetype) == QO_LINETYPE_GREAT_ELLIPTIC) {
    return qo_great_elliptic_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist,
                                                       az, step, center);
  }
  return qo_geodesic_densify_trajectory_center(points, maxcount, a, e2, lon1, lat1, dist, az, step,
                                               center);
}

int qo_geodetic_densify_trajectory(double *points, int maxcount, int linetype, double a, double e2,
                                   double lon1, double lat1, double dist, double az, double step) {
  return qo_geodetic_densify_trajectory_center(points, maxcount, linetype, a, e2, lon1, lat1, dist,
                                               az, step, 0.0);
}

// The caller owns the returned array and frees it with qo_deallocate_rtn. Null must be checked for
// before the points are read.
double *qo_geodetic_trajectory_segment_setup(int linetype, int *count, double *length, double a,
                                             double e2, double lon1, double lat1, double dist,
                                             double az) {
  switch (resolved(linetype)) {
    case QO_LINETYPE_LOXODROME:
      return qo_loxodrome_trajectory_segment_setup(count, length, a, e2, lon1, lat1, dist, az);
    case QO_LINETYPE_GREAT_ELLIPTIC:
      return qo_great_elliptic_trajectory_segment_setup(count, length, a, e2, lon1, lat1, dist, az);
    // By the closed-curve rules in the header, a half length of 100 and a distance of 260 give
    // ceil(260 / 50) = 6 pieces and 7 points: 0, 50 and so on to 250, then 260. A distance below
    // 97.5 stays one piece with 2 points.
    case QO_LINETYPE_NORMAL_SECTION:
      return qo_normal_section_trajectory_segment_setup(count, length, a, e2, lon1, lat1, dist,
                                                        az);
    default:
      return qo_geodesic_trajectory_segment_setup(count, length, a, e2, lon1, lat1, dist, az);
  }
}

// No semi-major axis is taken, because the outputs are all angles and depend on the ellipsoid's
// shape, not its size. West and east follow the direction of travel, so west can be the larger
// number: going east from 3.0 to -3.0 across the antimeridian gives west 3.0 and east -3.0.
int qo_geodetic_extent_and_inflection(double *minlat, double *maxlat, double *west, double *east,
                                      double *inflection, int linetype, double e2, double lon1,
                                      double lat1, double lon2, double lat2) {
  switch (resolved(linetype)) {
    case QO_LINETYPE_LOXODROME:
      return qo_loxodrome_extent_and_inflection(minlat, maxlat, west, east, inflection, e2, lon1,
                                                lat1, lon2, lat2);
    case QO_LINETYPE_GREAT_ELLIPTIC:
      return qo_great_elliptic_extent_and_inflection(minlat, maxlat, west, east, inflection, e2,
                                                     lon1, lat1, lon2, lat2);
    // A result of 0 here does not mean a usable range without a vertex, as it does for the other
    // line types: the outputs are NaN, so a caller must test them before comparing or merging
    // extents.
    case QO_LINETYPE_NORMAL_SECTION:
      return qo_normal_section_extent_and_inflection(minlat, maxlat, west, east, inflection, e2,
                                                     lon1, lat1, lon2, lat2);
    default:
      return qo_geodesic_extent_and_inflection(minlat, maxlat, west, east, inflection, e2, lon1,
                                               lat1, lon2, lat2);
  }
}
