// Great-circle distance and azimuths by vectors against the spherical formulas and the special
// cases at the poles and antipodes; the relation of a point to given horizons (rectangles, rings,
// excluded parts, replicated copies); the convergence angle of a Mercator system.
#include "coord/core/apply/qo_gcazimuth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace gcazimuth_test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

struct Gc {
  double d, a12, a21;
};
// Every output starts at -9, which none of the expected values equals, so one the call leaves
// unwritten fails its check. Longitude comes before latitude, both in radians.
Gc gc(double r, double lon1, double lat1, double lon2, double lat2) {
  Gc g{-9, -9, -9};
  qo_great_circle_distance_by_vectors(&g.d, &g.a12, &g.a21, r, lon1, lat1, lon2, lat2);
  return g;
}

// The radius is 1, so the expected distance is the central angle itself. At a pole the longitude
// given for it still sets the azimuth: leaving the south pole from longitude 0 to 0.5 gives 0.5 -
// 0, and leaving the north pole gives pi - 0.5. Where no single direction exists, at antipodes or
// for equal points, both azimuths are 0. Two points at the same pole count as equal whatever their
// longitudes.
TEST(GcAzimuthVectors, QuarterTurnsAndPoles) {
  struct Case {
    const char *what;
    double lon1, lat1, lon2, lat2, d, a12, a21;
  } cases[] = {
      {"along the equator", 0, 0, kPi / 2, 0, kPi / 2, kPi / 2, -kPi / 2},
      {"westward on the equator", 0, 0, -kPi / 2, 0, kPi / 2, -kPi / 2, kPi / 2},
      {"to the north pole", 0, 0, 0, kPi / 2, kPi / 2, 0, kPi},
      {"to the south pole", 0.5, 0, 0, -kPi / 2, kPi / 2, kPi, 0.5},
      {"from the north pole", 0, kPi / 2, 0.5, 0, kPi / 2, kPi - 0.5, 0},
      {"from the south pole", 0, -kPi / 2, 0.5, 0.2, kPi / 2 + 0.2, 0.5, kPi},
      {"antipodes", 0.3, 0.2, 0.3 - kPi, -0.2, kPi, 0, 0},
      {"same point", 0.3, 0.2, 0.3, 0.2, 0, 0, 0},
      {"same pole, other longitudes", 0.3, kPi / 2, -2.0, kPi / 2, 0, 0, 0},
      {"pole to pole", 0.0, -kPi / 2, 0.4, kPi / 2, kPi, 0.4, kPi - 0.4},
      {"pole to pole from the north", 0.0, kPi / 2, 0.4, -kPi / 2, kPi, kPi - 0.4, 0.4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Gc g = gc(1.0, c.lon1, c.lat1, c.lon2, c.lat2);
    EXPECT_NEAR(g.d, c.d, 1e-15);
    EXPECT_NEAR(g.a12, c.a12, 1e-15);
    EXPECT_NEAR(g.a21, c.a21, 1e-15);
  }
}

// Distance by the haversine formula and the forward azimuth by the standard spherical formula
// tan(az) = sin(dl) cos(lat2) / (cos(lat1) sin(lat2) - sin(lat1) cos(lat2) cos(dl)).
double haversine(double lon1, double lat1, double lon2, double lat2) {
  // h is the squared sine of half the central angle, so the result is an angle in radians, which
  // the caller multiplies by the radius.
  const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                   std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
  return 2 * std::asin(std::sqrt(h));
}
double azimuth(double lon1, double lat1, double lon2, double lat2) {
  const double dl = lon2 - lon1;
  // atan2 keeps the quadrant, so westward azimuths come out negative, as in the table above. dl
  // needs no folding over the antimeridian because it enters only through its sine and cosine.
  return std::atan2(
      std::sin(dl) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dl));
}

TEST(GcAzimuthVectors, GeneralPointsAgainstSphericalFormulas) {
  const double r = 6371000.0;
  // Longitude and latitude in degrees. Two pairs cross the antimeridian (139.7 to -122.4 and 170
  // to -170). In the last one the longitudes differ by 180 degrees, so the path runs over the
  // north pole: 10 + 5 = 15 degrees of arc.
  const double pts[][4] = {{-0.1, 51.5, 2.35, 48.86},   {139.7, 35.7, -122.4, 37.8},
                           {-58.4, -34.6, 18.4, -33.9}, {10, 20, 10.5, -70},
                           {170, 10, -170, -10},        {-45, 80, 135, 85}};
  for (const auto &p : pts) {
    const double lon1 = p[0] * kDeg, lat1 = p[1] * kDeg, lon2 = p[2] * kDeg, lat2 = p[3] * kDeg;
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3]);
    const Gc g = gc(r, lon1, lat1, lon2, lat2);
    // The tolerance is in metres here; on this radius 1e-6 m is about 1.6e-13 radians.
    EXPECT_NEAR(g.d, r * haversine(lon1, lat1, lon2, lat2), 1e-6);
    EXPECT_NEAR(g.a12, azimuth(lon1, lat1, lon2, lat2), 1e-12);
    // a21 is the direction at the second point back to the first, so the same formula gives it
    // with the points swapped.
    EXPECT_NEAR(g.a21, azimuth(lon2, lat2, lon1, lat1), 1e-12);
  }
}

TEST(GcAzimuthVectors, FoldsAndOptionalOutputs) {
  // Latitude beyond the north pole: 100 N at longitude 0 is 80 N at longitude 180.
  const Gc a = gc(1.0, 0.3, 0.1, 0.0, 100 * kDeg);
  const Gc b = gc(1.0, 0.3, 0.1, kPi, 80 * kDeg);
  EXPECT_NEAR(a.d, b.d, 1e-15);
  EXPECT_NEAR(a.a12, b.a12, 1e-14);
  double az = -9;
  qo_great_circle_distance_by_vectors(nullptr, &az, nullptr, 1.0, 0, 0, kPi / 2, 0);
  EXPECT_NEAR(az, kPi / 2, 1e-15);
  // A quarter turn on radius 2 is 2 * pi / 2 = pi, so this also shows that the distance scales
  // with the radius.
  double d = -9;
  qo_great_circle_distance_by_vectors(&d, nullptr, nullptr, 2.0, 0, 0, kPi / 2, 0);
  EXPECT_NEAR(d, kPi, 1e-15);
  qo_great_circle_distance_by_vectors(nullptr, nullptr, nullptr, 1.0, 0, 0, 1, 1);  // no effect
}

// A horizon laid out as the horizon code lays it out.
struct Part {
  // num_parts repeats the length of the whole array in every part, while num_points counts this
  // part's coordinate pairs, not its doubles.
  int32_t num_parts, kind, inclusive, replicate, num_points;
  // Points into the matching vector of Horizon::coords; the part does not own it.
  double *coords;
};
// Keeps the parts in one contiguous array and owns their coordinates, so it must outlive every
// pointer that get() hands out.
struct Horizon {
  std::vector<Part> parts;
  std::vector<std::vector<double>> coords;
  // pts is a flat list x, y, x, y. The tests give kind 0 two opposite corners, lower left then
  // upper right, and kind 1 a closed ring that repeats its first point. inclusive 0 marks a part
  // whose inside is cut out.
  void add(int32_t kind, int32_t inclusive, int32_t replicate, std::vector<double> pts) {
    coords.push_back(std::move(pts));
    parts.push_back(Part{0, kind, inclusive, replicate, 0, nullptr});
    // Every part is rewritten, not just the new one, because the total in num_parts has changed
    // for those already there. After a second add both parts say 2.
    for (size_t i = 0; i < parts.size(); ++i) {
      parts[i].num_parts = static_cast<int32_t>(parts.size());
      parts[i].coords = coords[i].data();
      parts[i].num_points = static_cast<int32_t>(coords[i].size() / 2);
    }
  }
  // The cast holds only while Part has the same field order and types as QO_HORIZON. A later add
  // may move the array, so take the pointer after the last add.
  const QO_HORIZON *get() const { return reinterpret_cast<const QO_HORIZON *>(parts.data()); }
};

// angunit_factor is the size of the angular unit in radians: 1 for radians, pi / 180 for degrees.
// It decides the unit in which the tests pass geographic coordinates. Projected coordinates are in
// metres either way.
qo_struct_t *mercator(double angunit_factor, const char *angunit_name) {
  qo_struct_t *datum =
      qo_datum_new("D_WGS_1984", qo_spheroid_new("WGS_1984", 6378137.0, 1 / 298.257223563));
  qo_struct_t *gcs = qo_geogcs_new("GCS", datum, qo_primem_new("Greenwich", 0.0),
                                   qo_angunit_new(angunit_name, angunit_factor));
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (const char *name :
       {"False_Easting", "False_Northing", "Central_Meridian", "Standard_Parallel_1"}) {
    qo_struct_t *p = qo_parameter_new(name, 0.0);
    // Each parameter goes into the slot that its own name selects; the remaining slots stay null.
    slots[qo_parameter_index(p)] = p;
  }
  qo_struct_t *pcs =
      qo_projcs_new("PCS", gcs, qo_projection_new("Mercator"), slots, qo_linunit_new("Meter", 1.0));
  EXPECT_NE(pcs, nullptr);
  return pcs;
}

// Two Mercator systems that differ only in their angular unit, built anew for each test. Deleting
// the projected system is the only release done here for it and the pieces it was built from.
class GcAzimuthHorizon : public testing::Test {
 protected:
  void SetUp() override {
    radians_ = mercator(1.0, "Radian");
    degrees_ = mercator(kDeg, "Degree");
  }
  void TearDown() override {
    qo_projcs_del(radians_);
    qo_projcs_del(degrees_);
  }
  qo_struct_t *radians_ = nullptr;
  qo_struct_t *degrees_ = nullptr;
};

// The fourth argument of the relation tells how to read the point: 1 as geographic, 2 as
// projected, anything else is answered -1. The answers are 4 inside, 3 on a corner, 1 on an edge
// and 0 outside.
TEST_F(GcAzimuthHorizon, ProjectedRectangle) {
  Horizon h;
  h.add(0, 1, 0, {-1, -1, 1, 1});
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 0, 0), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 1, 0), 1);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 0, -1), 1);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 1, 1), 3);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 2, 0), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 0, 0, 0), -1);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 3, 0, 0), -1);
}

TEST_F(GcAzimuthHorizon, GeographicReplicates) {
  for (int replicate : {0, 1, 2, 3}) {
    SCOPED_TRACE(replicate);
    Horizon h;
    h.add(0, 1, replicate, {2, -1, 4, 1});
    // Bit 1 of replicate adds a copy one turn to the west. The rectangle from 2 to 4 then also
    // covers about -4.28 to -2.28, which holds -3. Without that bit -3 is outside.
    const int west = (replicate & 1) != 0 ? 4 : 0;
    EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 1, -3, 0), west);
    // 3.5 is first normalised to 3.5 - 2 pi.
    EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 1, 3.5, 0), west);
    // 3 is below pi, so it is not folded and meets the rectangle itself under every replicate
    // value.
    EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 1, 3, 0), 4);
  }
  // In degrees the copies are 360 units apart.
  Horizon deg;
  // Bit 2 adds the copy to the east: -200 to -160 becomes 160 to 200, which holds 170. 100 lies in
  // neither.
  deg.add(0, 1, 2, {-200, -10, -160, 10});
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, deg.get(), 1, 170, 0), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, deg.get(), 1, 100, 0), 0);
}

TEST_F(GcAzimuthHorizon, RingsWithAnExcludedPart) {
  Horizon h;
  // The excluded ring comes first and lies within the inclusive one, so the region is a square
  // with a hole: 3 is between the rings and inside, 0 is in the hole and outside.
  h.add(1, 0, 0, {-1, -1, -1, 1, 1, 1, 1, -1, -1, -1});
  h.add(1, 1, 0, {-5, -5, -5, 5, 5, 5, 5, -5, -5, -5});
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 10, 0), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 3, 0), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 0, 0), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 5, 2), 1);
  // The border of the hole is still reported as border: (-1, 1) is a corner of the excluded ring
  // and (1, 0) lies on its edge.
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, -1, 1), 3);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 1, 0), 1);
}

TEST_F(GcAzimuthHorizon, ExcludedRectangleBeforeInclusiveOne) {
  // A point outside both parts is outside, for rectangles as for rings.
  Horizon h;
  // 10 is outside the excluded square, which alone must not make it an inside point; the inclusive
  // square has to hold it too.
  h.add(0, 0, 0, {-1, -1, 1, 1});
  h.add(0, 1, 0, {-5, -5, 5, 5});
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 10, 0), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 3, 0), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 0, 0), 0);
}

TEST_F(GcAzimuthHorizon, SkippedKindsAndNoHorizon) {
  Horizon h;
  h.add(2, 1, 0, {-1, -1, 1, 1});  // a cut line encloses nothing
  // Read as a rectangle, either part would put the origin inside and give 4, so 0 shows that both
  // kinds were passed over.
  h.add(1001, 1, 0, {-1, -1, 1, 1});
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, h.get(), 2, 0, 0), 0);
  // No horizon is generated for an object that is not a projected system.
  EXPECT_EQ(qo_point_to_horizon_relation(nullptr, nullptr, 2, 0, 0), 0);
  // The coordinate kind is refused even when there is no system, so -1 wins over the 0 above.
  EXPECT_EQ(qo_point_to_horizon_relation(nullptr, nullptr, 5, 0, 0), -1);
}

TEST_F(GcAzimuthHorizon, ConvergenceOnMercatorIsZero) {
  // Every meridian of the normal Mercator is a vertical grid line.
  for (double lon : {-170.0, 0.0, 12.5}) {
    for (double lat : {-60.0, 0.0, 45.0}) {
      EXPECT_NEAR(qo_convergence_angle(degrees_, 1, lon, lat, 1, 0, nullptr), 0.0, 1e-12);
      EXPECT_NEAR(qo_convergence_angle(degrees_, 1, lon, lat, -1, 0, nullptr), 0.0, 1e-12);
      // The conversion overwrites the pair in place, so it is filled afresh from lon and lat on
      // each pass before the same point is asked for as projected.
      double xy[1][2] = {{lon, lat}};
      ASSERT_EQ(qo_geog_to_proj(degrees_, 1, xy), 1);
      EXPECT_NEAR(qo_convergence_angle(degrees_, 2, xy[0][0], xy[0][1], 1, 0, nullptr), 0.0, 1e-12);
    }
  }
}

TEST_F(GcAzimuthHorizon, ConvergenceRefusals) {
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 3, 0, 0, 1, 0, nullptr)));
  EXPECT_TRUE(std::isnan(qo_convergence_angle(nullptr, 1, 0, 0, 1, 0, nullptr)));
  Horizon h;
  h.add(0, 1, 0, {-10, -10, 10, 10});
  // The argument before the horizon turns the check on: longitude 20 is beyond the rectangle's 10
  // and gives NaN, while 5 is inside and gets its angle.
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 1, 20, 0, 1, 1, h.get())));
  EXPECT_NEAR(qo_convergence_angle(degrees_, 1, 5, 0, 1, 1, h.get()), 0.0, 1e-12);
  // Unchecked, the point outside the given horizon is still answered.
  EXPECT_NEAR(qo_convergence_angle(degrees_, 1, 20, 0, 1, 0, h.get()), 0.0, 1e-12);
  // Mercator shows no pole.
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 1, 0, 90, 1, 0, nullptr)));
}

TEST_F(GcAzimuthHorizon, RelationToTheGeneratedMercatorHorizon) {
  // The band from -89 to 89 degrees over every longitude but the antimeridian.
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 1, 10, 45), 4);
  // Just inside a corner of the band: 0.1 degree from the antimeridian and 0.1 from the southern
  // limit.
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 1, -179.9, -88.9), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 1, 10, 89.5), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 1, 180, 0), 0);
  // A longitude beyond the turn is folded into it first.
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 1, 370, 0), 4);
  // -1.5 radians is about -85.9 degrees, within the band; -1.56 is about -89.4, past its limit of
  // -89.
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, nullptr, 1, 0.5, -1.5), 4);
  EXPECT_EQ(qo_point_to_horizon_relation(radians_, nullptr, 1, 0.5, -1.56), 0);
  // In projected coordinates: the image of the band, narrowed at the antimeridian.
  double xy[3][2] = {{10, 45}, {10, 88.99}, {179.99, 0}};
  ASSERT_EQ(qo_geog_to_proj(degrees_, 3, xy), 3);
  for (const auto &p : xy)
    EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 2, p[0], p[1]), 4);
  // Latitude 89 projects to about 3.02e7 m and longitude 180 to about 2.004e7 m, so each of these
  // two points is just past one limit.
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 2, 0, 3.2e7), 0);
  EXPECT_EQ(qo_point_to_horizon_relation(degrees_, nullptr, 2, 2.1e7, 0), 0);
}

TEST_F(GcAzimuthHorizon, CheckedConvergenceOnMercator) {
  // Checked against the generated horizon: zero inside the band, NaN outside it.
  EXPECT_NEAR(qo_convergence_angle(degrees_, 1, 30, 60, 1, 1, nullptr), 0.0, 1e-12);
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 1, 30, 89.5, 1, 1, nullptr)));
  double xy[1][2] = {{-120, -70}};
  ASSERT_EQ(qo_geog_to_proj(degrees_, 1, xy), 1);
  EXPECT_NEAR(qo_convergence_angle(degrees_, 2, xy[0][0], xy[0][1], -1, 1, nullptr), 0.0, 1e-12);
  // The x of the converted point is kept and only y is moved, to 4e7, well past the image of
  // latitude 89.
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 2, xy[0][0], 4e7, -1, 1, nullptr)));
  // The information record says Mercator shows no pole, so the pole has no convergence.
  EXPECT_TRUE(std::isnan(qo_convergence_angle(degrees_, 1, 0, -90, 1, 0, nullptr)));
}

}  // namespace

}  // namespace gcazimuth_test
