// Great ellipse: the closed ellipse's length, the extent and vertex of a segment, the cutting of
// a trajectory and densification.
#include <cmath>

#include <gtest/gtest.h>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_memory.h"
#include "coord/linetype/qo_linetype.h"
#include "linetype_test_util.h"

namespace greatelliptic_extent_test {

namespace {

using namespace lttest;

using Points = lttest::TrajectoryPoints<qo_great_elliptic_trajectory_segment_setup>;

// Checks what the great ellipse functions report about a whole segment or trajectory. Expected
// values come from the meridian quadrant, the sphere's perimeter, the symmetry of the line, or the
// distance and coordinate functions run on the same input. The length of the closed ellipse is
// walked once around to return to its start, and the vertex found for a segment is compared with
// the point at half its distance. Angles are radians and lengths metres; a latitude follows its
// longitude in argument lists and point arrays.
TEST(GreatEllipticExtent, WrapDistance) {
  const double q = qo_q90(kA, kE2);
  EXPECT_DOUBLE_EQ(qo_great_elliptic_wrapdistance(kA, 0, 0.4, 0.9), 2 * kPi * kA);
  EXPECT_DOUBLE_EQ(qo_great_elliptic_wrapdistance(kA, kE2, 0.4, kPi), 4 * q);
  EXPECT_DOUBLE_EQ(qo_great_elliptic_wrapdistance(kA, kE2, kHalfPi, 0.4), 4 * q);
  EXPECT_DOUBLE_EQ(qo_great_elliptic_wrapdistance(kA, kE2, 0, kHalfPi), 2 * kPi * kA);
  // An oblique plane cuts an ellipse between the two limits above: longer than a meridian ellipse,
  // shorter than the equator.
  double w = qo_great_elliptic_wrapdistance(kA, kE2, 0.5, 0.8);
  EXPECT_GT(w, 4 * q);
  EXPECT_LT(w, 2 * kPi * kA);
  EXPECT_NEAR(qo_great_elliptic_wrapdistance(kA, kE2, 0.5, -0.8), w, 1e-6);
  // Turning the azimuth by pi walks the same ellipse the other way, so its length stays the same.
  EXPECT_NEAR(qo_great_elliptic_wrapdistance(kA, kE2, 0.5, 0.8 - kPi), w, 1e-6);
  // Around the whole ellipse and back to the start.
  double lon = 0, lat = 0;
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, 0.2, 0.5, w, 0.8);
  EXPECT_NEAR(lon, 0.2, 1e-9);
  EXPECT_NEAR(lat, 0.5, 1e-9);
}

TEST(GreatEllipticExtent, SegmentsAndVertices) {
  double mn = 0, mx = 0, w = 0, e = 0, v = 0;
  // Eastwards along a northern parallel: the maximum lies halfway, on the plane's vertex.
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, 0.7, 2.0, 0.7),
            1);
  // The extent bounds on the end points must be the passed values bit for bit, hence EXPECT_EQ;
  // the computed vertex gets a tolerance.
  EXPECT_EQ(mn, 0.7);
  EXPECT_GT(mx, 0.7);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(e, 2.0);
  // Both ends have latitude 0.7, so by symmetry the vertex lies at the mean longitude, (0 + 2.0) /
  // 2 = 1.0.
  EXPECT_NEAR(v, 1.0, 1e-12);
  // The vertex is the highest point of the line: the end point there has that latitude.
  double d = 0, az = 0, lon = 0, lat = 0;
  qo_great_elliptic_distance(&d, &az, nullptr, kA, kE2, 0, 0.7, 2.0, 0.7);
  qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, 0, 0.7, d / 2, az);
  EXPECT_NEAR(lat, mx, 1e-12);
  EXPECT_NEAR(lon, v, 1e-12);
  // The mirror is a minimum.
  EXPECT_EQ(
      qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0, -0.7, 2.0, -0.7), -1);
  EXPECT_EQ(mx, -0.7);
  EXPECT_LT(mn, -0.7);
  // From the equator north-east, ending before the vertex.
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.1, 0, 0.3, 0.2),
            0);
  // Without a vertex inside the segment the result is 0 and the inflection longitude is NaN, so
  // callers need to test the return value first.
  EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 0.2);
  EXPECT_EQ(w, 0.1);
  EXPECT_EQ(e, 0.3);
  // To and between the poles.
  EXPECT_EQ(
      qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, 0.3, 1, kHalfPi), 1);
  // The longitude 1 passed with the pole has no effect: the line follows the meridian 0.4, and the
  // pole itself counts as the vertex.
  EXPECT_EQ(mn, 0.3);
  EXPECT_EQ(mx, kHalfPi);
  EXPECT_EQ(w, 0.4);
  EXPECT_EQ(e, 0.4);
  EXPECT_EQ(v, 0.4);
  EXPECT_EQ(
      qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, 0.3, 1, -kHalfPi),
      -1);
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, kHalfPi, 0.4,
                                                    -kHalfPi),
            -1);
  EXPECT_EQ(mn, -kHalfPi);
  EXPECT_EQ(mx, kHalfPi);
  EXPECT_EQ(w, 0.4);
  EXPECT_EQ(v, 0.4);
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, -kHalfPi, 0.9,
                                                    kHalfPi),
            1);
  // With different longitudes at the two poles no meridian is singled out, and the longitudes fall
  // back to 0; the equal longitudes 0.4 above were kept.
  EXPECT_EQ(w, 0);
  EXPECT_EQ(e, 0);
  // A single point; one pole by two longitudes.
  EXPECT_EQ(
      qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, 0.3, 0.4, 0.3), 0);
  EXPECT_EQ(mn, 0.3);
  EXPECT_EQ(mx, 0.3);
  EXPECT_EQ(w, 0.4);
  EXPECT_TRUE(std::isnan(v));
  qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.4, kHalfPi, 1.4, kHalfPi);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(e, 0);
  qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, -kPi, 0.2, kPi, 0.2);
  // Here -pi and pi are one meridian, so the segment is a single point, reported as pi on both
  // sides.
  EXPECT_EQ(w, kPi);
  EXPECT_EQ(e, kPi);
  // Across the antimeridian eastwards, and ends on it.
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 3, 0.2, -3, 0.2),
            1);
  // West greater than east marks an extent across the antimeridian: from 3 eastwards through pi to
  // -3.
  EXPECT_EQ(w, 3);
  EXPECT_EQ(e, -3);
  // The vertex falls on the antimeridian, where pi and -pi are equally right, so the sign is
  // dropped.
  EXPECT_NEAR(std::fabs(v), kPi, 1e-12);
  qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, 0.5, 0.2, -kPi, 0.3);
  EXPECT_EQ(w, 0.5);
  // The end passed as -pi comes back as pi, which keeps west below east for a segment that only
  // touches the antimeridian.
  EXPECT_EQ(e, kPi);
  qo_great_elliptic_extent_and_inflection(&mn, &mx, &w, &e, &v, kE2, -kPi, 0.2, 0.5, 0.3);
  EXPECT_EQ(w, 0.5);
  EXPECT_EQ(e, kPi);
  // Each output may be null; the return value still tells the kind of vertex.
  EXPECT_EQ(qo_great_elliptic_extent_and_inflection(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    kE2, 0, 0.7, 2.0, 0.7),
            1);
}

TEST(GreatEllipticExtent, TrajectorySetupAndDensify) {
  {
    Points p(kA, kE2, 7.0, 0.3, 0, 1);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.length, 0);
    // With zero length the start is handed out as passed, not folded into [-pi, pi].
    EXPECT_EQ(p.p[0], 7.0);
  }
  // A null count pointer is refused with a null result.
  EXPECT_EQ(qo_great_elliptic_trajectory_segment_setup(nullptr, nullptr, kA, kE2, 0, 0, 1, 1),
            nullptr);
  {
    Points p(kA, kE2, 0.1, 0.3, 5e6, 1);
    // 5e6 is less than a quarter of the ellipse (about 1e7), so the trajectory stays in one piece
    // with two points.
    ASSERT_EQ(p.count, 2);
    double lon = 0, lat = 0;
    qo_great_elliptic_coordinate(&lon, &lat, kA, kE2, 0.1, 0.3, 5e6, 1);
    EXPECT_EQ(p.p[2], lon);
    EXPECT_EQ(p.p[3], lat);
  }
  {
    // 1.3 perimeters of the sphere: quarter-perimeter pieces, the last 0.2 of one.
    Points p(kA, 0, 0.1, 0.3, 2.6 * kPi * kA, 1);
    // 2.6 pi a divided by pi a / 2 is 5.2 quarters, which makes six pieces and seven points.
    ASSERT_EQ(p.count, 7);
    EXPECT_DOUBLE_EQ(p.length, 2.6 * kPi * kA);
    double s = 0;
    // Indices 10 to 13 hold the sixth and seventh points, the ends of the short last piece.
    qo_great_circle_distance(&s, nullptr, nullptr, kA, p.p[10], p.p[11], p.p[12], p.p[13]);
    EXPECT_NEAR(s, 0.2 * kPi * kA / 2, 1e-6);
  }
  {
    // Backwards from the pole turns the start longitude.
    Points p(kA, kE2, 0.3, kHalfPi, -1e6, 0.5);
    ASSERT_EQ(p.count, 2);
    EXPECT_DOUBLE_EQ(p.p[0], 0.3 - kPi);
    // The reported length is positive although the distance passed was negative.
    EXPECT_EQ(p.length, 1e6);
  }
  {
    // About 1e7 quarter pieces would be needed, and the setup refuses: null points and a count of
    // 0, which replaces the helper's initial -1.
    Points p(kA, kE2, 0, 0.5, 1e14, 0.9);
    EXPECT_EQ(p.p, nullptr);
    EXPECT_EQ(p.count, 0);
  }
  double pts[2 * 32];
  int n = qo_great_elliptic_densify_segment(pts, 32, kA, kE2, 0.1, 0.2, 1.1, 0.6, 5e5);
  double d = 0;
  qo_great_elliptic_distance(&d, nullptr, nullptr, kA, kE2, 0.1, 0.2, 1.1, 0.6);
  // The distance is about 6.3e6, or 12.6 steps of 5e5; rounded up that is 13 pieces and 14 points.
  ASSERT_EQ(n, static_cast<int>(std::ceil(d / 5e5)) + 1);
  // With room for one point too few, the needed count comes back negated.
  EXPECT_EQ(qo_great_elliptic_densify_segment(pts, n - 1, kA, kE2, 0.1, 0.2, 1.1, 0.6, 5e5), -n);
  EXPECT_EQ(qo_great_elliptic_densify_trajectory(pts, 1, kA, kE2, 7.0, 0.2, 0, 1, 0), 1);
  EXPECT_EQ(pts[0], 7.0);
}

}  // namespace

}  // namespace greatelliptic_extent_test
