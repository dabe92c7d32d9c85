/* Extents and measures of the transformation graphs: a longitude and latitude range in radians
 * that may run across the antimeridian, with its normalisation, containment and intersection,
 * and the static helpers that turn lists of such extents into the measures paths are ranked by. */
#ifndef STGEOM_QO_GRAPH_EXTENT_H
#define STGEOM_QO_GRAPH_EXTENT_H

#include <limits>
#include <vector>

#include "coord/core/base/qo_export.h"
#include "coord/core/math/qo_extent.h"

namespace QO {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
// Radius of the sphere on which path extents are measured.
constexpr double kMeasureRadius = 6378137.0;

class HV;
class Transformation;

// West, south, east, north in radians. A range across the antimeridian is kept continuous: west
// below -pi or east above pi (never both), west <= east. All four NaN: empty.
class STGEOM_EXPORT GCS_extent {
 public:
  double west = std::numeric_limits<double>::quiet_NaN();
  double south = std::numeric_limits<double>::quiet_NaN();
  double east = std::numeric_limits<double>::quiet_NaN();
  double north = std::numeric_limits<double>::quiet_NaN();

  void construct();
  void construct(double w, double s, double e, double n);
  void construct(const qo_gcs_extent &x);
  void construct_world();
  void set_empty();
  void set_coords(double w, double s, double e, double n);
  void set_coords(const GCS_extent &x);
  void scale(double f);

  void normalize_();
  void normalize_range_();
  void set_exact_pannable_();

  bool is_empty() const { return west != west; }
  bool is_normalized_range_() const;
  bool is_normalized_() const;
  bool is_exact_pannable_() const;
  static bool is_exact_add_(double a, double b);

  bool contains(const GCS_extent &x) const;
  static bool contains_(const GCS_extent &a, const GCS_extent &b);
  static bool within_(const GCS_extent &a, const GCS_extent &b);

  bool operator==(const GCS_extent &x) const;
  bool operator!=(const GCS_extent &x) const { return !(*this == x); }

  static bool intersect_ranges_(double a1, double a2, double b1, double b2, double &lo,
                                double &hi);
  static int intersect(const GCS_extent &a, const GCS_extent &b, GCS_extent out[2]);
  static int intersect_(const GCS_extent &a, const GCS_extent &b, GCS_extent out[2]);
  bool intersects(const GCS_extent &x) const;

  // Whether the range spans exactly one full turn.
  bool spans_full_turn_() const { return east - west == kTwoPi; }
};

// Measures of lists of extents on a sphere of radius 6378137, and the values that stand in for
// unknown measures.
class STGEOM_EXPORT Transformation_helpers {
 public:
  static bool is_full_world_extent(const GCS_extent &x);
  static double get_measure(double area, double length);
  static double calculate_extent_area(const GCS_extent &x);
  static double calculate_degenerate_extent_length(const GCS_extent &x);
  static double sum_measures(std::vector<double> &values);
  static double calculate_transform_cumulative_measure(const std::vector<double> &done, double x,
                                                       std::vector<double> &scratch);
  static void calculate_area_or_length(const std::vector<GCS_extent> &v,
                                       std::vector<double> &scratch, double &area,
                                       double &length);
  static bool contains_extent(const std::vector<GCS_extent> &v, const GCS_extent &x);
  static void intersect_extents(std::vector<GCS_extent> &v, const GCS_extent &x);
  static bool query_common_extents(int flags, const std::vector<GCS_extent> &path,
                                   const GCS_extent &area, std::vector<GCS_extent> &out);
  static void adjust_measures_for_unknown(Transformation &t, int flags);
  static int get_latest_factory_transformation_code(int code);
  static bool verify_ellipsoial_extents(const HV &hv);
};

}  // namespace QO

#endif
