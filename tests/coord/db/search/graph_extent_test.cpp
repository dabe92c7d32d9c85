// Extents of the transformation graphs: normalisation across the antimeridian and over full
// turns, exact panning, containment and intersection into two pieces, and the measures of
// extent lists (zone areas, degenerate lengths, common extents with an area of interest).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "coord/db/search/qo_graph_extent.h"

namespace graph_extent_test {

namespace {

using QO::GCS_extent;
using QO::kHalfPi;
using QO::kPi;
using QO::kTwoPi;
using H = QO::Transformation_helpers;

GCS_extent Ext(double w, double s, double e, double n) {
  GCS_extent x;
  x.construct(w, s, e, n);
  return x;
}
GCS_extent Deg(double w, double s, double e, double n) {
  constexpr double d = kPi / 180;
  return Ext(w * d, s * d, e * d, n * d);
}
// West and east in degrees with west brought into [-180, 180), whatever side of the
// antimeridian the extent keeps its range on.
std::pair<double, double> Span(const GCS_extent &x) {
  double w = x.west * 180 / kPi, e = x.east * 180 / kPi;
  while (w < -180 - 1e-9) w += 360, e += 360;
  while (w >= 180 - 1e-9) w -= 360, e -= 360;
  return {std::round(w * 1e6) / 1e6, std::round(e * 1e6) / 1e6};
}
using P = std::pair<double, double>;

GCS_extent World() {
  GCS_extent x;
  x.construct_world();
  return x;
}

TEST(GraphExtent, NormalisesRangesAcrossTheAntimeridianAndFullTurns) {
  // East below west: the end nearer the antimeridian moves.
  GCS_extent x = Ext(3, 0, -3, 1);
  EXPECT_EQ(x.west, 3);
  EXPECT_DOUBLE_EQ(x.east, kTwoPi - 3);
  EXPECT_TRUE(x.is_normalized_());
  x = Ext(-2.5, 0, -3, 1);  // west > -east: west moves below -pi
  EXPECT_DOUBLE_EQ(x.west, -2.5);
  EXPECT_DOUBLE_EQ(x.east, kTwoPi - 3);
  x = Ext(3, 0, 2.5, 1);  // west > -east is true: west drops below -pi
  EXPECT_DOUBLE_EQ(x.west, 3 - kTwoPi);
  EXPECT_DOUBLE_EQ(x.east, 2.5);
  EXPECT_TRUE(x.is_normalized_());
  // Exactly a full turn from 1: the whole circle ending at 1.
  x = Ext(1, 0, 1 + kTwoPi, 1);
  EXPECT_DOUBLE_EQ(x.west, 1 - kTwoPi);
  EXPECT_DOUBLE_EQ(x.east, 1);
  EXPECT_EQ(x.east - x.west, kTwoPi);
  EXPECT_TRUE(x.is_normalized_());
  // Longitudes beyond two turns are reduced; latitudes are clamped to the poles.
  x = Ext(0.5 + 2 * kTwoPi, -2, 1 + 2 * kTwoPi, 2);
  EXPECT_NEAR(x.west, 0.5, 1e-14);
  EXPECT_NEAR(x.east, 1, 1e-14);
  EXPECT_EQ(x.south, -kHalfPi);
  EXPECT_EQ(x.north, kHalfPi);
  // The world is left as it is.
  GCS_extent w = World();
  GCS_extent n = w;
  n.normalize_();
  EXPECT_EQ(n, w);
  EXPECT_TRUE(w.is_normalized_());
  // An empty extent stays empty; from the engine's extent in degrees with a prime meridian.
  GCS_extent e;
  e.normalize_();
  EXPECT_TRUE(e.is_empty());
  qo_gcs_extent g{-10, 20, 30, 40, 10, kPi / 180};
  x.construct(g);
  EXPECT_DOUBLE_EQ(x.west, 0);
  EXPECT_DOUBLE_EQ(x.east, 40 * kPi / 180);
  EXPECT_DOUBLE_EQ(x.south, 20 * kPi / 180);
  g.left = std::nan("");
  x.construct(g);
  EXPECT_TRUE(x.is_empty());
}

TEST(GraphExtent, PanningByAFullTurnIsExactAfterNormalising) {
  for (double w : {-3.0, -1.234567890123, 0.1, 0.7, 2.9}) {
    SCOPED_TRACE(w);
    const GCS_extent x = Ext(w, 0, w + 0.3, 0.1);
    EXPECT_TRUE(x.is_exact_pannable_());
    if (x.west > -kPi) {
      EXPECT_EQ((x.west - kTwoPi) + kTwoPi, x.west);
    }
    if (x.east < kPi) {
      EXPECT_EQ((x.east + kTwoPi) - kTwoPi, x.east);
    }
  }
  EXPECT_TRUE(GCS_extent::is_exact_add_(1, 2));
  EXPECT_FALSE(GCS_extent::is_exact_add_(1e-20, 1));
}

TEST(GraphExtent, EqualityIsExact) {
  GCS_extent a = Ext(0.1, 0.2, 0.3, 0.4), b = a;
  EXPECT_EQ(a, b);
  b.east = std::nextafter(b.east, 1.0);
  EXPECT_NE(a, b);
  EXPECT_EQ(GCS_extent(), GCS_extent());
  EXPECT_NE(GCS_extent(), a);
}

TEST(GraphExtent, Containment) {
  const GCS_extent pacific = Deg(170, -10, 190, 10);  // across the antimeridian
  EXPECT_TRUE(pacific.east > kPi || pacific.west < -kPi);
  EXPECT_EQ(Span(pacific), P(170, 190));
  struct Case {
    GCS_extent outer, inner;
    bool contains;
  };
  const Case cases[] = {
      {Deg(0, 0, 10, 10), Deg(2, 2, 8, 8), true},
      {Deg(0, 0, 10, 10), Deg(2, 2, 12, 8), false},
      {Deg(0, 0, 10, 10), Deg(2, -1, 8, 8), false},
      {pacific, Deg(175, -5, 179, 5), true},
      {pacific, Deg(-179, -5, -175, 5), true},  // the part east of the antimeridian
      {pacific, Deg(175, -5, 185, 5), true},
      {pacific, Deg(-175, -5, -165, 5), false},
      {Deg(-170, -5, -160, 5), pacific, false},
      {World(), pacific, true},
      {Deg(-180, -90, 180, 90), Deg(-5, -5, 5, 5), true},
      {Deg(0, 0, 10, 10), GCS_extent(), true},
      {GCS_extent(), Deg(0, 0, 10, 10), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.outer.west << " " << c.inner.west);
    EXPECT_EQ(c.outer.contains(c.inner), c.contains);
  }
}

TEST(GraphExtent, IntersectionGivesUpToTwoPieces) {
  GCS_extent out[2];
  // Overlapping on both sides of the antimeridian: (-175..175) against (170..190) meets it in
  // (170..175) and (-175..-170).
  const GCS_extent a = Deg(-175, -10, 175, 10);
  const GCS_extent b = Deg(170, -5, 190, 5);
  ASSERT_EQ(GCS_extent::intersect(a, b, out), 2);
  EXPECT_EQ(std::min(Span(out[0]), Span(out[1])), P(-175, -170));
  EXPECT_EQ(std::max(Span(out[0]), Span(out[1])), P(170, 175));
  EXPECT_TRUE(out[0].is_normalized_() && out[1].is_normalized_());
  EXPECT_EQ(out[0].south, b.south);
  EXPECT_EQ(out[0].north, b.north);
  // The order of the arguments does not matter.
  GCS_extent rev[2];
  ASSERT_EQ(GCS_extent::intersect(b, a, rev), 2);
  EXPECT_EQ(rev[0], out[0]);
  EXPECT_EQ(rev[1], out[1]);
  // Disjoint latitude bands, an empty operand: nothing, both outputs empty.
  EXPECT_EQ(GCS_extent::intersect(Deg(0, 0, 10, 10), Deg(0, 20, 10, 30), out), 0);
  EXPECT_TRUE(out[0].is_empty() && out[1].is_empty());
  EXPECT_EQ(GCS_extent::intersect(Deg(0, 0, 10, 10), GCS_extent(), out), 0);
  EXPECT_FALSE(Deg(0, 0, 10, 10).intersects(Deg(20, 0, 30, 10)));
  // A full turn takes the other's longitudes.
  ASSERT_EQ(GCS_extent::intersect(World(), Deg(170, -5, 190, 5), out), 1);
  EXPECT_EQ(out[0], Deg(170, -5, 190, 5));
  // Across the antimeridian against a range east of it.
  ASSERT_EQ(GCS_extent::intersect(Deg(170, -5, 190, 5), Deg(-178, -1, -100, 1), out), 1);
  EXPECT_EQ(Span(out[0]), P(-178, -170));
  EXPECT_TRUE(out[0].is_normalized_());
  ASSERT_EQ(GCS_extent::intersect(Deg(170, -5, 190, 5), Deg(100, -1, 175, 1), out), 1);
  EXPECT_EQ(Span(out[0]), P(170, 175));
}

TEST(GraphMeasures, MeasuresOfOneExtent) {
  EXPECT_EQ(H::get_measure(0, 5), -5);
  EXPECT_EQ(H::get_measure(0, 0), 0);
  EXPECT_EQ(H::get_measure(3, 5), 3);
  const double r = QO::kMeasureRadius;
  // The world is the whole sphere.
  EXPECT_NEAR(H::calculate_extent_area(World()), 4 * kPi * r * r, 1e3);
  EXPECT_TRUE(H::is_full_world_extent(World()));
  EXPECT_FALSE(H::is_full_world_extent(Deg(-180, -80, 180, 90)));
  // A zone: r^2 (sin n - sin s) dlon.
  const GCS_extent z = Deg(10, 0, 40, 30);
  EXPECT_NEAR(H::calculate_extent_area(z), r * r * 0.5 * (kPi / 6), 0.1);
  // A band of zero height has no area and the parallel's length; a meridian segment its arc.
  const GCS_extent band = Deg(0, 60, 90, 60);
  EXPECT_EQ(H::calculate_extent_area(band), 0);
  EXPECT_NEAR(H::calculate_degenerate_extent_length(band), r * 0.5 * kPi / 2, 1e-6);
  const GCS_extent meridian = Deg(5, 10, 5, 40);
  EXPECT_NEAR(H::calculate_degenerate_extent_length(meridian), r * kPi / 6, 1e-6);
  EXPECT_EQ(H::calculate_degenerate_extent_length(Deg(5, 5, 5, 5)), 0);
  EXPECT_TRUE(std::isnan(H::calculate_extent_area(GCS_extent())));
  EXPECT_TRUE(std::isnan(H::calculate_degenerate_extent_length(GCS_extent())));
}

TEST(GraphMeasures, SumsAndListMeasures) {
  std::vector<double> v;
  EXPECT_TRUE(std::isnan(H::sum_measures(v)));
  v = {3, 1e20, 1, -1e20};
  H::sum_measures(v);
  EXPECT_EQ(v, (std::vector<double>{-1e20, 1, 3, 1e20}));
  std::vector<double> scratch{7};
  EXPECT_EQ(H::calculate_transform_cumulative_measure({1, 2}, 4, scratch), 7);
  EXPECT_TRUE(scratch.empty());
  double area, length;
  H::calculate_area_or_length({}, scratch, area, length);
  EXPECT_TRUE(std::isnan(area) && std::isnan(length));
  H::calculate_area_or_length({Deg(0, 0, 10, 10), Deg(20, 0, 30, 10)}, scratch, area, length);
  EXPECT_NEAR(area, 2 * H::calculate_extent_area(Deg(0, 0, 10, 10)), 1);
  EXPECT_EQ(length, 0);
  H::calculate_area_or_length({Deg(0, 0, 10, 0), Deg(20, 0, 30, 0)}, scratch, area, length);
  EXPECT_EQ(area, 0);
  EXPECT_NEAR(length, QO::kMeasureRadius * 20 * kPi / 180, 1e-6);
  EXPECT_TRUE(scratch.empty());
}

TEST(GraphMeasures, IntersectingListsAndCommonExtents) {
  // The second pieces go after the first pieces; elements without a piece are removed.
  std::vector<GCS_extent> v{Deg(-175, -10, 175, 10), Deg(0, 50, 10, 60), Deg(150, -10, 172, 10)};
  GCS_extent pieces[2];
  ASSERT_EQ(GCS_extent::intersect(v[0], Deg(170, -5, 190, 5), pieces), 2);
  H::intersect_extents(v, Deg(170, -5, 190, 5));
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], pieces[0]);
  EXPECT_EQ(Span(v[1]), P(170, 172));
  EXPECT_EQ(v[2], pieces[1]);

  std::vector<GCS_extent> out;
  // No area of interest: one empty extent, accepted.
  EXPECT_TRUE(H::query_common_extents(0, {Deg(0, 0, 10, 10)}, GCS_extent(), out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].is_empty());
  // The path covers the area: accepted; only overlaps: accepted with 0x2 alone.
  EXPECT_TRUE(H::query_common_extents(0, {Deg(0, 0, 10, 10)}, Deg(2, 2, 4, 4), out));
  EXPECT_FALSE(H::query_common_extents(0, {Deg(0, 0, 10, 10)}, Deg(5, 5, 15, 15), out));
  EXPECT_TRUE(H::query_common_extents(0x2, {Deg(0, 0, 10, 10)}, Deg(5, 5, 15, 15), out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Deg(5, 5, 10, 10));
  EXPECT_FALSE(H::query_common_extents(0x2, {Deg(0, 0, 10, 10)}, Deg(20, 20, 30, 30), out));
  EXPECT_TRUE(out.empty());
  // A world area of interest needs a world path.
  EXPECT_FALSE(H::query_common_extents(0, {Deg(0, 0, 10, 10)}, World(), out));
  EXPECT_TRUE(H::query_common_extents(0, {World()}, World(), out));
  EXPECT_TRUE(H::contains_extent({}, Deg(0, 0, 1, 1)));
}

}  // namespace

}  // namespace graph_extent_test
