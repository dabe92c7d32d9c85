/* Extents of the transformation graphs (normalisation across the antimeridian, exact panning by
 * a full turn, containment, intersection into at most two pieces) and the measures of extent
 * lists that the path search ranks by. */
#include "coord/db/search/qo_graph_extent.h"

#include <algorithm>
#include <cmath>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"

namespace QO {

namespace {
// An empty extent has NaN in all four coordinates. Comparisons with NaN are false, so emptiness
// must be tested before the coordinates are compared.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One addition or subtraction of a full turn brings x into [-pi, pi].
double IntoHalfTurns(double x) {
  // One step is enough up to three half turns either way; in degrees, 200 becomes -160. Exactly
  // -pi and pi both stay as they are.
  if (x < -kPi) return x + kTwoPi;
  if (x > kPi) return x - kTwoPi;
  return x;
}
}  // namespace

/* ---- GCS_extent ---- */

void GCS_extent::construct() {
  set_empty();
}

void GCS_extent::construct(double w, double s, double e, double n) {
  set_coords(w, s, e, n);
}

// Coordinates are multiplied by the row's unit, while primem is in degrees and shifts only the
// longitudes: left 10 in degrees with primem 2 gives a west of 12 degrees, in radians.
void GCS_extent::construct(const qo_gcs_extent &x) {
  const double pm = x.primem * QO_DEG_TO_RAD;
  const double w = x.left * x.unit + pm;
  // A NaN in left, unit or primem shows up here, and the whole extent becomes empty instead of
  // partly valid.
  if (std::isnan(w)) {
    set_empty();
    return;
  }
  set_coords(w, x.south * x.unit, x.right * x.unit + pm, x.north * x.unit);
}

void GCS_extent::construct_world() {
  west = -kPi;
  south = -kHalfPi;
  east = kPi;
  north = kHalfPi;
}

void GCS_extent::set_empty() {
  west = south = east = north = kNaN;
}

// Coordinates given from outside come in through here, so they are normalised before any
// comparison; the comparisons below depend on that.
void GCS_extent::set_coords(double w, double s, double e, double n) {
  west = w;
  south = s;
  east = e;
  north = n;
  normalize_();
}

void GCS_extent::set_coords(const GCS_extent &x) {
  set_coords(x.west, x.south, x.east, x.north);
}

void GCS_extent::scale(double f) {
  set_coords(west * f, south * f, east * f, north * f);
}

void GCS_extent::normalize_() {
  if (is_empty()) return;
  // The order matters: rounding works on ends that already lie in their final turn, and changing
  // them afterwards could lose the exactness.
  normalize_range_();
  set_exact_pannable_();
}

void GCS_extent::normalize_range_() {
  if (south < -kHalfPi) south = -kHalfPi;
  if (north > kHalfPi) north = kHalfPi;
  // fmod is needed only when a single full turn might not be enough, or when the range may cover
  // the whole circle.
  if (std::fabs(west) > kTwoPi || std::fabs(east) > kTwoPi || std::fabs(east - west) >= kTwoPi) {
    const double w = IntoHalfTurns(std::fmod(west, kTwoPi));
    const double e = IntoHalfTurns(std::fmod(east, kTwoPi));
    // Both ends fall on the same meridian though they differed, so the range was a whole number of
    // turns. In degrees, 90 to 450 becomes -270 to 90, and 0 to 360 stays. A plain point has east
    // == west and is not widened.
    if (w == e && east != west) {
      // A full turn (or more): the whole circle, starting where the range started.
      if (w > 0) {
        west = e - kTwoPi;
        east = west + kTwoPi;
      } else {
        east = w + kTwoPi;
        west = east - kTwoPi;
      }
      return;
    }
    west = w;
    east = e;
  } else {
    west = IntoHalfTurns(west);
    east = IntoHalfTurns(east);
  }
  // In degrees, 175 to 200 has become 175 to -160; west is nearer to the antimeridian and moves,
  // giving -185 to -160. 160 to 185 has become 160 to -175, so east moves back to 185. On a tie
  // east moves.
  if (east < west) {
    // Across the antimeridian: move the end that lies nearer to it.
    if (west > -east) {
      west -= kTwoPi;
    } else {
      east += kTwoPi;
    }
  }
}

// Rounds the longitudes so that shifting them by a full turn is exact; every expression is
// evaluated left to right in double precision.
void GCS_extent::set_exact_pannable_() {
  // The circle is kept with its start at or below zero: a positive start w becomes w - 2 pi to w,
  // any other start w to w + 2 pi. Both ends are rounded at the larger magnitude.
  if (east - west == kTwoPi) {
    const double w = west;
    if (w > 0) {
      west = (w + kTwoPi) - kFourPi;
      east = (w + kTwoPi) - kTwoPi;
    } else {
      west = (w - kTwoPi) + kTwoPi;
      east = (w - kTwoPi) + kFourPi;
    }
  } else if (east != west) {
    // Adding and removing a turn drops the low bits that would not survive the shift, so a later
    // shift loses nothing. An optimisation that cancels the two steps would undo this. Ends at or
    // beyond pi are left alone, as they are panned back by a subtraction, which is exact for
    // values within a factor of two.
    if (east < kPi) east = (east + kTwoPi) - kTwoPi;
    if (west > -kPi) west = (west - kTwoPi) + kTwoPi;
  }
}

bool GCS_extent::is_normalized_range_() const {
  // Written as a negation so that NaN coordinates fail too.
  if (!(west <= east) || east - west > kTwoPi) return false;
  if (east < -kPi || east > kTwoPi || west < -kTwoPi || west > kPi) return false;
  const bool inside = west >= -kPi && west <= kPi && east >= -kPi && east <= kPi;
  // An overhanging range must have its centre within [-pi, pi]. In degrees, -185 to -160 passes
  // (185 <= 200), but -200 to -170 fails (200 > 190) and belongs at 160 to 190.
  const bool west_over = west < -kPi && -west <= east + kTwoPi;
  const bool east_over = east > kPi && west - kTwoPi <= -east;
  if (!inside && !west_over && !east_over) return false;
  return south >= -kHalfPi && north <= kHalfPi;
}

bool GCS_extent::is_normalized_() const {
  return is_empty() || (is_normalized_range_() && is_exact_pannable_());
}

bool GCS_extent::is_exact_pannable_() const {
  return east == west || ((east >= kPi || is_exact_add_(east, kTwoPi)) &&
                          (west <= -kPi || is_exact_add_(west, -kTwoPi)));
}

// Recovers the rounding error of a + b from the rounded sum; zero means that nothing was lost. For
// 1e16 + 1 the sum is 1e16, av is 1e16 and bv is 0, so the leftover is 1 and the sum is not exact.
bool GCS_extent::is_exact_add_(double a, double b) {
  const double s = a + b;
  const double av = s - b;
  const double bv = s - av;
  return (a - av) + (b - bv) == 0;
}

bool GCS_extent::contains(const GCS_extent &x) const {
  // An empty extent lies inside every extent, even another empty one, so this test comes first.
  if (x.is_empty()) return true;
  if (is_empty()) return false;
  // The helpers split the work by which range starts further west, which limits the turns each has
  // to try.
  if (west > x.west) return within_(x, *this);
  return contains_(*this, x);
}

bool GCS_extent::contains_(const GCS_extent &a, const GCS_extent &b) {
  if (!(a.south <= b.south && b.north <= a.north)) return false;
  // The last case pans a by a turn when it overhangs in the west: in degrees, -190 to 0 also
  // covers 170 to 360 and so contains 175 to 180.
  if (a.spans_full_turn_() || (a.west <= b.west && b.east <= a.east) ||
      (a.west < -kPi && a.west + kTwoPi <= b.west && b.east <= a.east + kTwoPi)) {
    return true;
  }
  if (b.east > kPi && a.west <= b.west - kTwoPi) return b.east - kTwoPi <= a.east;
  return false;
}

bool GCS_extent::within_(const GCS_extent &a, const GCS_extent &b) {
  if (!(b.south <= a.south && a.north <= b.north)) return false;
  if (b.spans_full_turn_() || (b.west <= a.west && a.east <= b.east)) return true;
  // Here b starts further east, so one of the two must be panned. In degrees, b = 170 to 190
  // contains a = -180 to -175 because b is also -190 to -170. If a overhangs, a is moved instead:
  // -182 to -175 is tested as 178 to 185.
  if (a.west >= -kPi) {
    if (b.east > kPi && b.west - kTwoPi <= a.west) return a.east <= b.east - kTwoPi;
  } else if (b.west <= a.west + kTwoPi) {
    return a.east + kTwoPi <= b.east;
  }
  return false;
}

bool GCS_extent::operator==(const GCS_extent &x) const {
  // NaN never equals NaN, so two empty extents need their own test. The rest is compared exactly,
  // without tolerance.
  if (is_empty() && x.is_empty()) return true;
  return west == x.west && south == x.south && east == x.east && north == x.north;
}

bool GCS_extent::intersect_ranges_(double a1, double a2, double b1, double b2, double &lo,
                                   double &hi) {
  lo = a1 < b1 ? b1 : a1;
  hi = b2 < a2 ? b2 : a2;
  // Ranges that only touch count as overlapping and give a piece of zero width. lo and hi are
  // written even when the result is false.
  return lo <= hi;
}

int GCS_extent::intersect(const GCS_extent &a, const GCS_extent &b, GCS_extent out[2]) {
  out[0].set_empty();
  out[1].set_empty();
  if (a.is_empty() || b.is_empty()) return 0;
  // Ordering by west gives the same pieces whichever way round the arguments come, and lets
  // intersect_ assume that a starts first.
  return a.west <= b.west ? intersect_(a, b, out) : intersect_(b, a, out);
}

int GCS_extent::intersect_(const GCS_extent &a, const GCS_extent &b, GCS_extent out[2]) {
  double s, n;
  if (!intersect_ranges_(a.south, a.north, b.south, b.north, s, n)) return 0;
  // A full circle sets no limit on longitude, so the other range is taken whole; the general steps
  // could cut it in two at the circle's seam.
  if (a.spans_full_turn_()) {
    out[0].set_coords(b.west, s, b.east, n);
    return 1;
  }
  if (b.spans_full_turn_()) {
    out[0].set_coords(a.west, s, a.east, n);
    return 1;
  }
  int k = 0;
  double w, e;
  if (intersect_ranges_(a.west, a.east, b.west, b.east, w, e)) out[k++].set_coords(w, s, e, n);
  // The part that overlaps only once one of the two is panned by a full turn.
  if (-a.west < b.east) {
    if (b.east > kPi && intersect_ranges_(a.west, a.east, b.west - kTwoPi, b.east - kTwoPi, w, e)) {
      out[k++].set_coords(w, s, e, n);
    }
  } else if (a.west < -kPi &&
             intersect_ranges_(a.west + kTwoPi, a.east + kTwoPi, b.west, b.east, w, e)) {
    out[k++].set_coords(w, s, e, n);
  }
  return k;
}

bool GCS_extent::intersects(const GCS_extent &x) const {
  GCS_extent out[2];
  return intersect(*this, x, out) != 0;
}

/* ---- Transformation_helpers ---- */

bool Transformation_helpers::is_full_world_extent(const GCS_extent &x) {
  // Exact comparison works because normalisation keeps a full turn at exactly kTwoPi and clamps
  // latitudes to exactly a quarter turn.
  return x.east - x.west == kTwoPi && x.north == kHalfPi && x.south == -kHalfPi;
}

double Transformation_helpers::get_measure(double area, double length) {
  // Packs both measures into one number: areas stay positive and lengths become negative, so area
  // 0 with length 5 gives -5, below every real area. A NaN area is passed on unchanged.
  return (area == 0 && length > 0) ? -length : area;
}

// Empty gives NaN, while a line or a point gives 0, so "nothing there" and "no area" stay
// distinct.
double Transformation_helpers::calculate_extent_area(const GCS_extent &x) {
  if (x.is_empty()) return kNaN;
  if (qo_ne(x.north, x.south) && qo_ne(x.east, x.west)) {
    return qo_lune_surface_area(kMeasureRadius, 0, x.south, x.north, std::fabs(x.east - x.west));
  }
  return 0;
}

// Meant for extents without area, where at most one side has a length: an arc along the parallel
// at south, or else one along the meridian. A point gives 0.
double Transformation_helpers::calculate_degenerate_extent_length(const GCS_extent &x) {
  if (x.is_empty()) return kNaN;
  if (qo_ne(x.east, x.west)) {
    return qo_n(kMeasureRadius, 0, x.south) * std::cos(x.south) * (x.east - x.west);
  }
  if (qo_ne(x.north, x.south)) {
    return qo_q(kMeasureRadius, 0, x.north) - qo_q(kMeasureRadius, 0, x.south);
  }
  return 0;
}

double Transformation_helpers::sum_measures(std::vector<double> &values) {
  if (values.empty()) return kNaN;
  // Adding in ascending order keeps rounding small for areas and makes the sum independent of the
  // order in which the values were found. The caller's vector is left sorted.
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  return sum;
}

double Transformation_helpers::calculate_transform_cumulative_measure(
    const std::vector<double> &done, double x, std::vector<double> &scratch) {
  // done is copied, so it keeps its order; scratch only lends its storage and is handed back
  // empty. With done {3, 1} and x 2 the sum is 1 + 2 + 3 = 6.
  scratch.assign(done.begin(), done.end());
  scratch.push_back(x);
  const double sum = sum_measures(scratch);
  scratch.clear();
  return sum;
}

void Transformation_helpers::calculate_area_or_length(const std::vector<GCS_extent> &v,
                                                      std::vector<double> &scratch,
                                                      double &area, double &length) {
  scratch.clear();
  if (v.empty()) {
    area = length = kNaN;
    return;
  }
  for (const GCS_extent &x : v) scratch.push_back(calculate_extent_area(x));
  area = sum_measures(scratch);
  scratch.clear();
  // Length matters only when the area is exactly 0. A NaN area also counts as nonzero here and
  // leaves with length 0.
  if (area != 0) {
    length = 0;
    return;
  }
  for (const GCS_extent &x : v) scratch.push_back(calculate_degenerate_extent_length(x));
  length = sum_measures(scratch);
  scratch.clear();
}

bool Transformation_helpers::contains_extent(const std::vector<GCS_extent> &v,
                                             const GCS_extent &x) {
  // Every extent must contain x on its own; an empty list gives true.
  return std::all_of(v.begin(), v.end(), [&x](const GCS_extent &e) { return e.contains(x); });
}

void Transformation_helpers::intersect_extents(std::vector<GCS_extent> &v, const GCS_extent &x) {
  // First pieces stay in place and in order; second pieces follow them.
  std::vector<GCS_extent> seconds;
  size_t kept = 0;
  for (size_t i = 0; i < v.size(); i++) {
    GCS_extent out[2];
    const int k = GCS_extent::intersect(v[i], x, out);
    if (k == 0) continue;
    // kept never passes i, so writing in place does not overwrite an extent still to be read. If A
    // splits, B misses and C is clipped, {A, B, C} becomes {A1, C1, A2}.
    v[kept++] = out[0];
    if (k == 2) seconds.push_back(out[1]);
  }
  v.resize(kept);
  v.insert(v.end(), seconds.begin(), seconds.end());
}

bool Transformation_helpers::query_common_extents(int flags, const std::vector<GCS_extent> &path,
                                                  const GCS_extent &area,
                                                  std::vector<GCS_extent> &out) {
  out.clear();
  // An empty area sets no restriction: the answer is true with a single default-built extent, and
  // the path is not looked at.
  if (area.is_empty()) {
    out.emplace_back();
    return true;
  }
  out = path;
  intersect_extents(out, area);
  if (out.empty()) return false;
  // Without flag 0x2 each clipped piece must still contain the whole area. In degrees, an extent
  // of 0 to 10 against an area of 5 to 15 leaves 5 to 10, which passes only with the flag. out
  // keeps the pieces either way.
  return (flags & 0x2) != 0 || contains_extent(out, area);
}

}  // namespace QO
