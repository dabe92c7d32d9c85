/* The points of geodesic circles and bands: the direct problem solved from a kept start point
 * gives the bits of the one-call direct problem, and every point of a band's polygon is, bit for
 * bit, the one the band's construction prescribes (end caps, sides at the intermediate points),
 * computed here the plain way with one call per point. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_geobuffer.h"
#include "splitmix_rng.h"

namespace tq_geobuffer_points_test {

namespace {

using Rng = test_rng::SplitMix;
using Point = TqSimplePoint;

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
constexpr double kDeg = 0.0174532925199433;

bool SameBits(double x, double y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

TEST(GeodesicStart, GivesTheBitsOfTheDirectProblem) {
  Rng rng{31};
  const double special_az[] = {0, kPi / 2, -kPi / 2, kPi, -kPi, 2 * kPi, -3 * kPi / 2, 1e-16};
  const double special_lat[] = {kPi / 2, -kPi / 2, 0, kPi / 2 - 1e-15, 1e-300};
  const double ellipsoids[][2] = {
      {kA, kF * (2 - kF)}, {kA, 0.0}, {1.0, 0.3}, {6378206.4, 0.00676866}};
  int64_t compared = 0;
  for (const auto &ell : ellipsoids) {
    for (int i = 0; i < 2500; ++i) {
      double lat = rng.In(-kPi / 2, kPi / 2), lon = rng.In(-4, 4);
      if (i % 29 == 0) lat = special_lat[(i / 29) % 5];
      QoGeodesicStart start;
      qo_geodesic_start(&start, ell[0], ell[1], lon, lat);
      for (int j = 0; j < 24; ++j) {
        double az = rng.In(-7, 7), dist = j % 2 ? rng.In(0, 3000) : rng.In(-1e7, 4e7) * ell[0] / kA;
        if (j % 7 == 0) az = special_az[(i + j) % 8];
        if (i % 53 == 0 && j == 3) dist = std::nan("");
        if (i % 61 == 0 && j == 5) dist = 0;
        double lon_a = 0, lat_a = 0, lon_b = 0, lat_b = 0;
        qo_geodesic_coordinate(&lon_a, &lat_a, ell[0], ell[1], lon, lat, dist, az);
        qo_geodesic_start_coordinate(&lon_b, &lat_b, &start, dist, az);
        ASSERT_TRUE(SameBits(lon_a, lon_b) && SameBits(lat_a, lat_b))
            << "lon " << lon << " lat " << lat << " dist " << dist << " az " << az;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 4 * 2500 * 24);
  // One out pointer alone is filled as the direct problem fills it.
  QoGeodesicStart start;
  qo_geodesic_start(&start, kA, kF * (2 - kF), 0.1, 0.7);
  double lat_a = 0, lat_b = 0;
  qo_geodesic_coordinate(nullptr, &lat_a, kA, kF * (2 - kF), 0.1, 0.7, 2000, 1.0);
  qo_geodesic_start_coordinate(nullptr, &lat_b, &start, 2000, 1.0);
  EXPECT_TRUE(SameBits(lat_a, lat_b));
}

// Two direct problems side by side give each the bits it has alone: pairs of any two of the
// problems above (ellipsoids and a sphere, starts at and near the poles, azimuths along the
// meridian, zero, NaN and long distances), from one start or from two.
TEST(GeodesicStart, PairsGiveTheBitsOfSingleProblems) {
  Rng rng{37};
  const double special_az[] = {0, kPi / 2, -kPi / 2, kPi, -kPi, 2 * kPi, -3 * kPi / 2, 1e-16};
  const double special_lat[] = {kPi / 2, -kPi / 2, 0, kPi / 2 - 1e-15, 1e-300};
  const double ellipsoids[][2] = {{kA, kF * (2 - kF)}, {kA, 0.0}, {1.0, 0.3}};
  struct Problem {
    QoGeodesicStart start;
    double dist, az, lon, lat;
  };
  std::vector<Problem> problems;
  for (int i = 0; i < 3000; ++i) {
    const auto &ell = ellipsoids[i % 3 == 0 ? i / 3 % 3 : 0];
    double lat = rng.In(-kPi / 2, kPi / 2), lon = rng.In(-4, 4);
    if (i % 29 == 0) lat = special_lat[(i / 29) % 5];
    Problem p{};
    qo_geodesic_start(&p.start, ell[0], ell[1], lon, lat);
    p.az = i % 7 == 0 ? special_az[i % 8] : rng.In(-7, 7);
    p.dist = i % 2 ? rng.In(0, 3000) : rng.In(-1e7, 4e7) * ell[0] / kA;
    if (i % 53 == 0) p.dist = std::nan("");
    if (i % 61 == 0) p.dist = 0;
    qo_geodesic_start_coordinate(&p.lon, &p.lat, &p.start, p.dist, p.az);
    problems.push_back(p);
  }
  for (size_t i = 0; i < problems.size(); ++i) {
    // With the one before, and with itself at the next problem's distance and azimuth.
    Problem same = problems[(i + 1) % problems.size()];
    same.start = problems[i].start;
    qo_geodesic_start_coordinate(&same.lon, &same.lat, &same.start, same.dist, same.az);
    for (const Problem *other : {&problems[(i + problems.size() - 1) % problems.size()], &same}) {
      const Problem &p = problems[i];
      const QoGeodesicStart *const starts[2] = {&p.start, &other->start};
      const double dist[2] = {p.dist, other->dist}, az[2] = {p.az, other->az};
      double lon[2], lat[2];
      qo_geodesic_start_coordinate_pair(lon, lat, starts, dist, az);
      ASSERT_TRUE(SameBits(lon[0], p.lon) && SameBits(lat[0], p.lat) &&
                  SameBits(lon[1], other->lon) && SameBits(lat[1], other->lat))
          << "problem " << i;
    }
  }
}

// The band's polygon in radians, one call of the line type's direct problem per point: a round
// start when first is set (else its left and right points), the right side at the intermediate
// points, a round end, the left side back, closed.
std::vector<Point> PlainBand(bool first, double x1, double y1, double x2, double y2,
                             const TqsGeodesicBufferArgs &args) {
  const double r = std::fabs(args.distance);
  auto reach = [&](double lon, double lat, double dist, double az) {
    Point p{};
    qo_geodetic_coordinate(&p.x, &p.y, 0, args.semi_major, args.esquared, lon, lat, dist, az);
    return p;
  };
  double length = 0, az12 = 0, az21 = 0;
  qo_geodetic_distance(&length, &az12, &az21, 0, args.semi_major, args.esquared, x1, y1, x2, y2);
  const double step = std::max(1000.0 * args.semi_major / 6378137.0, r * 2.0 * kPi / args.vertices);
  const int k = static_cast<int>(std::min<double>(args.vertices, std::floor(length / step)));
  std::vector<Point> mid(k);
  std::vector<double> back(k);
  for (int i = 0; i < k; ++i) {
    mid[i] = reach(x1, y1, (i + 1) * length / (k + 1), az12);
    double d = 0, fwd = 0;
    qo_geodetic_distance(&d, &fwd, &back[i], 0, args.semi_major, args.esquared, x1, y1, mid[i].x,
                         mid[i].y);
  }
  const int half = args.vertices / 2;
  std::vector<Point> ring;
  if (first) {
    for (int j = 0; j <= half; ++j)
      ring.push_back(reach(x1, y1, r, az12 - kPi / 2 - j * kPi / half));
  } else {
    ring.push_back(reach(x1, y1, r, az12 - kPi / 2));
    ring.push_back(reach(x1, y1, r, az12 - 3 * kPi / 2));
  }
  for (int i = 0; i < k; ++i) ring.push_back(reach(mid[i].x, mid[i].y, r, back[i] - kPi / 2));
  for (int j = 0; j <= half; ++j) ring.push_back(reach(x2, y2, r, az21 - kPi / 2 - j * kPi / half));
  for (int i = k - 1; i >= 0; --i) ring.push_back(reach(mid[i].x, mid[i].y, r, back[i] + kPi / 2));
  ring.push_back(ring[0]);
  return ring;
}

TEST(GeodesicBandPoints, EveryPointHasThePrescribedBits) {
  Rng rng{37};
  const int vertices[] = {8, 12, 24, 48, 96};
  int64_t points = 0;
  for (int i = 0; i < 1500; ++i) {
    const double lon = rng.In(-180, 180), lat = rng.In(-90, 90);
    const double span = i % 3 == 0 ? 0.01 : (i % 3 == 1 ? 0.3 : 5.0);
    const double lon2 = lon + rng.In(-span, span);
    const double lat2 = std::fmax(-90, std::fmin(90, lat + rng.In(-span, span)));
    const double distance = i % 4 == 0 ? 2000.0 : rng.In(10, 200000);
    const int v = vertices[i % 5];
    const TqsGeodesicBufferArgs args{distance, v, kA, kF, kF * (2 - kF), kDeg};
    const bool first = i % 2 == 0;
    std::vector<Point> ring(static_cast<size_t>(2 * (v / 2 + 1) + 2 * v + 1));
    int32_t count = -1;
    ASSERT_EQ(S_GeodesicBandRing(first, lon, lat, lon2, lat2, args, ring.data(),
                                 static_cast<int32_t>(ring.size()), &count),
              0);
    const std::vector<Point> plain =
        PlainBand(first, lon * kDeg, lat * kDeg, lon2 * kDeg, lat2 * kDeg, args);
    ASSERT_EQ(count, static_cast<int32_t>(plain.size()));
    for (int32_t j = 0; j < count; ++j)
      ASSERT_TRUE(SameBits(ring[j].x, plain[j].x) && SameBits(ring[j].y, plain[j].y))
          << "band " << i << " point " << j;
    points += count;
  }
  EXPECT_GT(points, 1500 * 8);
}

TEST(GeodesicBandPoints, TooSmallARoomIsRefused) {
  const TqsGeodesicBufferArgs args{2000.0, 96, kA, kF, kF * (2 - kF), kDeg};
  std::vector<Point> ring(10);
  int32_t count = -1;
  EXPECT_EQ(S_GeodesicBandRing(1, 7.0, 45.0, 7.5, 45.2, args, ring.data(), 10, &count),
            TQ_ERR_BAD_VALUE);
  EXPECT_EQ(count, 0);
}

// Circles and bands with too few points per circle to have a ring, bands with more than their
// arrays hold, and rings without points, are refused before any point is read or written.
TEST(GeodesicBandPoints, RingsWithoutRoomAreRefused) {
  TqCoordRef *ref = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&ref), 0);
  TqShape *shape = nullptr;
  ASSERT_EQ(TqShapeCreate(ref, &shape), 0);
  TqCoordRefFree(ref);
  for (int v : {0, 1, 2, 3, -4}) {
    const TqsGeodesicBufferArgs args{2000.0, v, kA, kF, kF * (2 - kF), kDeg};
    EXPECT_EQ(S_GeodesicBufferPoint(shape, 7.0, 45.0, args), TQ_ERR_BAD_VALUE) << v;
    int32_t k = -1;
    EXPECT_EQ(S_GeodesicBufferLine(1, &k, nullptr, shape, 7.0, 45.0, 7.1, 45.1, args),
              TQ_ERR_BAD_VALUE)
        << v;
    EXPECT_EQ(k, 0);
  }
  // A band's end is marked point by point in an array of a half circle of at most 96 points.
  for (int v : {100, 1000}) {
    const TqsGeodesicBufferArgs args{2000.0, v, kA, kF, kF * (2 - kF), kDeg};
    EXPECT_EQ(S_GeodesicBufferLine(1, nullptr, nullptr, shape, 7.0, 45.0, 7.1, 45.1, args),
              TQ_ERR_BAD_VALUE)
        << v;
  }
  const TqsGeodesicBufferArgs args{2000.0, 96, kA, kF, kF * (2 - kF), kDeg};
  const Point one[2] = {{0.1, 0.7}, {0.1, 0.7}};
  EXPECT_EQ(S_GenerateGeodesicBuffer(one, 0, shape, args), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(S_GenerateGeodesicBuffer(one, -3, shape, args), TQ_ERR_BAD_VALUE);
  EXPECT_EQ(S_GenerateGeodesicBuffer(nullptr, 4, shape, args), TQ_ERR_NULL_POINTER);
  TqShapeFree(shape);
}

}  // namespace

}  // namespace tq_geobuffer_points_test
