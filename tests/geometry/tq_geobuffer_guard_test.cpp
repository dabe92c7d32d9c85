/* Guard of the geodesic buffer where its geometry is hard: near the poles (circles that enclose
 * a pole, bands along parallels at 89 degrees), across the antimeridian (bands cut into two
 * rings), in the southern hemisphere and over the equator, with long segments (many
 * intermediate points) and every circle size from 8 to 96 points. The results' stored points and
 * statuses must give the checksums recorded, and the end points of the geodesic direct and
 * inverse problems, which the bands are made of, must keep every bit over generated cases. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_guard_support.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_shape_maker.h"
#include "shape/relate/tqs_verify.h"
#include "tests/geometry/geobuffer_support.h"

namespace tq_geobuffer_guard_test {

namespace {

using tqs_test::kWgs84;
using tqs_test::MakeEmpty;
using tqs_test::MakeShape;
using Rng = tqs_test::GuardRng;
using tqs_test::ShapeChecksum;
using tqs_test::ShapePtr;
using P = TqSimpleIntPoint;

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees

// Longitudes wrapped into [-180, 180), written with seven decimals, on the grid.
P At(double lon, double lat) {
  while (lon >= 180) lon -= 360;
  while (lon < -180) lon += 360;
  lat = std::fmax(-90.0, std::fmin(90.0, lat));
  auto grid = [](double v) {
    return static_cast<int64_t>(std::llround((std::round(v * 1e7) / 1e7 + 400) * kUnits));
  };
  return P{grid(lon), grid(lat)};
}

ShapePtr OnWgs84(int16_t entity, const std::vector<P> &pts) {
  ShapePtr s = MakeShape(entity, pts, kUnits, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, kWgs84), 0);
  return s;
}

enum Kind { kLine, kPoints, kArea };

// Where the inputs lie.
enum Place { kNearPoles, kAntimeridian, kSouthAndEquator, kPole, kHighLatitudes };

struct Case {
  const char *name;
  Kind kind;
  Place place;
  int count;
  double extent;  // degrees between consecutive points (lines), or radius (points, areas)
  double distance;
  int vertices;
  uint64_t seed;
  uint64_t checksum;
};

// A start point of the place.
void Start(Place place, Rng *rng, double *lon, double *lat) {
  switch (place) {
    case kNearPoles: {
      const double s = rng->Next() < 0.5 ? -1.0 : 1.0;
      *lon = rng->In(-180, 180);
      *lat = s * rng->In(84, 89.95);
      break;
    }
    case kAntimeridian:
      *lon = rng->In(179.6, 180.4);
      *lat = rng->In(-75, 75);
      break;
    case kSouthAndEquator:
      *lon = rng->In(-170, 170);
      *lat = rng->In(-70, 2);
      break;
    case kPole:
      *lon = rng->In(-180, 180);
      *lat = rng->Next() < 0.5 ? 90.0 : -90.0;
      break;
    case kHighLatitudes: {  // long segments whose geodesics bulge towards the pole
      const double s = rng->Next() < 0.5 ? -1.0 : 1.0;
      *lon = rng->In(-180, 180);
      *lat = s * rng->In(55, 80);
      break;
    }
  }
}

std::vector<ShapePtr> Inputs(const Case &c) {
  Rng rng{c.seed};
  std::vector<ShapePtr> out;
  for (int i = 0; i < c.count; ++i) {
    double x = 0, y = 0;
    Start(c.place, &rng, &x, &y);
    std::vector<P> pts;
    if (c.kind == kLine) {
      const int n = 2 + static_cast<int>(rng.Next() * 7);
      const double dir = rng.In(0, 2 * kPi);
      for (int k = 0; k < n; ++k) {
        pts.push_back(At(x, y));
        const double turn = dir + rng.In(-0.6, 0.6);
        // Steps in longitude widen near the poles so that lines there run along parallels.
        const double widen = 1 / std::fmax(0.05, std::cos(y * kPi / 180));
        x += c.extent * std::cos(turn) * widen;
        // High latitudes stay below 85 degrees: segments there keep their evenly spaced points.
        const double top = c.place == kHighLatitudes ? 85.0 : 89.99;
        y = std::fmax(-top, std::fmin(top, y + c.extent * std::sin(turn)));
      }
      out.push_back(OnWgs84(TQ_ENTITY_LINE, pts));
    } else if (c.kind == kPoints) {
      const int n = 1 + static_cast<int>(rng.Next() * 5);
      for (int k = 0; k < n; ++k) {
        const double dx = c.extent * rng.In(-1, 1), dy = c.extent * rng.In(-1, 1);
        pts.push_back(At(x + dx, y + (c.place == kPole ? 0.0 : dy)));
      }
      out.push_back(OnWgs84(n == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, pts));
    } else {
      const int n = 5 + static_cast<int>(rng.Next() * 6);
      // Clockwise, as areas are stored.
      for (int k = 0; k < n; ++k) {
        const double a = -2 * kPi * (k + 0.4 * rng.Next()) / n;
        pts.push_back(At(x + c.extent * std::cos(a), y + c.extent * 0.5 * std::sin(a)));
      }
      pts.push_back(pts.front());
      out.push_back(OnWgs84(TQ_ENTITY_AREA, pts));
    }
  }
  return out;
}

// Set STGEOM_GUARD_PRINT=1 to print the checksums of every case.
bool Print() {
  const char *v = std::getenv("STGEOM_GUARD_PRINT");
  return v != nullptr && v[0] == '1';
}

TEST(GeodesicBufferHardPlaces, ResultsKeepTheirBytes) {
  const double a = 6378137.0, f = 1 / 298.257223563, deg = 0.0174532925199433;
  const Case cases[] = {
      {"lines near the poles, 2 km, 96", kLine, kNearPoles, 10, 0.02, 2000.0, 96, 11,
       0x1504bc72bb1ac5bcull},
      {"lines near the poles, 60 km, 24", kLine, kNearPoles, 8, 0.5, 60000.0, 24, 12,
       0xded9f865f0bfb689ull},
      {"lines over the antimeridian, 2 km, 96", kLine, kAntimeridian, 10, 0.05, 2000.0, 96, 13,
       0x662495e9590cad3full},
      {"lines over the antimeridian, 30 km, 12", kLine, kAntimeridian, 8, 0.3, 30000.0, 12, 14,
       0xc0da7ea6a40cd2ccull},
      {"long segments, 2 km, 96", kLine, kSouthAndEquator, 6, 0.8, 2000.0, 96, 15,
       0x3874784b9b8ed40dull},
      {"long segments, 500 m, 8", kLine, kSouthAndEquator, 6, 0.3, 500.0, 8, 16,
       0x9a61417fcfd759d0ull},
      {"points near the poles, 100 km, 48", kPoints, kNearPoles, 8, 0.2, 100000.0, 48, 17,
       0xdd37ac5f72c320f0ull},
      {"points at the poles, 5 km, 16", kPoints, kPole, 4, 0.2, 5000.0, 16, 18,
       0x199de194088b5be2ull},
      {"points over the antimeridian, 3 km, 96", kPoints, kAntimeridian, 8, 0.03, 3000.0, 96, 19,
       0x430349884d8c16d0ull},
      {"areas over the antimeridian grown, 2 km, 24", kArea, kAntimeridian, 6, 0.1, 2000.0, 24, 20,
       0x439abdea6f90bd08ull},
      {"areas near the poles shrunk, 1 km, 32", kArea, kNearPoles, 6, 0.2, -1000.0, 32, 21,
       0x393f80ac4fa99fcdull},
      {"areas in the south grown, 800 m, 96", kArea, kSouthAndEquator, 6, 0.05, 800.0, 96, 22,
       0x944e5577cd3663f0ull},
      {"long segments at high latitudes, 2 km, 96", kLine, kHighLatitudes, 8, 4.0, 2000.0, 96, 23,
       0xf77983d9e64ce9d0ull},
      {"long segments at high latitudes, 5 km, 8", kLine, kHighLatitudes, 8, 6.0, 5000.0, 8, 24,
       0xb69372790ebbc8c1ull},
      {"areas at high latitudes grown, 3 km, 48", kArea, kHighLatitudes, 6, 8.0, 3000.0, 48, 25,
       0x286c1337c94379bbull},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TqsGeodesicBufferArgs args{c.distance, c.vertices, a, f, f * (2 - f), deg};
    uint64_t sum = 1469598103934665603ull;
    int failed = 0;
    int64_t points = 0;
    int index = 0;
    for (const ShapePtr &in : Inputs(c)) {
      ShapePtr out = MakeEmpty(kUnits);
      const int status = TqsShapeGeodesicBuffer(in.get(), out.get(), args);
      geobuffer_test::DumpResult(c.name, index++, status, out.get());
      // Every status is part of the checksum; areas whose rings wrap over the seam are cut there
      // and answered like the others.
      if (status == 0) {
        EXPECT_EQ(TqShapeTest(out.get()), 0);
      } else {
        ++failed;
        if (Print()) printf("status %d\n", status);
      }
      points += out->num_points;
      sum = (sum ^ static_cast<uint64_t>(static_cast<int64_t>(status))) * 1099511628211ull;
      sum = (sum ^ ShapeChecksum(out.get())) * 1099511628211ull;
    }
    if (Print())
      printf("%s: 0x%016llxull, %lld points, %d failed\n", c.name,
             static_cast<unsigned long long>(sum), static_cast<long long>(points), failed);
    EXPECT_EQ(sum, c.checksum) << std::hex << "0x" << sum;
  }
}

uint64_t Bits(double v) {
  uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Every bit of the direct problem's end points over generated starts, azimuths and distances,
// with the exact quarter turns, poles and meridians among them; and of the inverse problem's
// length and azimuths over generated pairs, some nearly antipodal.
TEST(GeodesicBufferHardPlaces, DirectAndInverseKeepTheirBits) {
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  Rng rng{7};
  uint64_t direct = 1469598103934665603ull, inverse = direct;
  auto mix = [](uint64_t *h, double v) { *h = (*h ^ Bits(v)) * 1099511628211ull; };
  const double special_az[] = {0, kPi / 2, -kPi / 2, kPi, -kPi, kPi / 4, 3 * kPi / 2};
  for (int i = 0; i < 60000; ++i) {
    double lat = rng.In(-kPi / 2, kPi / 2), lon = rng.In(-kPi, kPi);
    double az = rng.In(-2 * kPi, 2 * kPi);
    double dist = i % 3 == 0 ? rng.In(0, 5000) : rng.In(0, 2.2e7);
    if (i % 97 == 0) lat = i % 2 ? kPi / 2 : -kPi / 2;
    if (i % 13 == 0) az = special_az[(i / 13) % 7];
    if (i % 211 == 0) dist = 0;
    double lon2 = 0, lat2 = 0;
    qo_geodetic_coordinate(&lon2, &lat2, 0, a, e2, lon, lat, dist, az);
    mix(&direct, lon2);
    mix(&direct, lat2);
  }
  for (int i = 0; i < 30000; ++i) {
    double lat1 = rng.In(-kPi / 2, kPi / 2), lon1 = rng.In(-kPi, kPi);
    double lat2 = rng.In(-kPi / 2, kPi / 2), lon2 = rng.In(-kPi, kPi);
    if (i % 5 == 0) {  // near the antipode
      lat2 = -lat1 + rng.In(-1e-3, 1e-3);
      lon2 = lon1 + kPi + rng.In(-1e-2, 1e-2);
    } else if (i % 5 == 1) {  // near the start, as the band's intermediate points are
      lat2 = lat1 + rng.In(-3e-4, 3e-4);
      lon2 = lon1 + rng.In(-3e-4, 3e-4);
    }
    double d = 0, az12 = 0, az21 = 0;
    qo_geodetic_distance(&d, &az12, &az21, 0, a, e2, lon1, lat1, lon2, lat2);
    mix(&inverse, d);
    mix(&inverse, az12);
    mix(&inverse, az21);
  }
  if (Print())
    printf("direct 0x%016llxull inverse 0x%016llxull\n", static_cast<unsigned long long>(direct),
           static_cast<unsigned long long>(inverse));
  EXPECT_EQ(direct, 0xb6fabfd8e458085cull) << std::hex << "0x" << direct;
  EXPECT_EQ(inverse, 0x535b69094f553069ull) << std::hex << "0x" << inverse;
}

// Mixes both end coordinates of the direct problem from start over dist at azimuth az.
template <typename Mix>
void MixEnd(const QoGeodesicStart &start, double dist, double az, Mix &mix) {
  double lon2 = 0, lat2 = 0;
  qo_geodesic_start_coordinate(&lon2, &lat2, &start, dist, az);
  mix(lon2);
  mix(lat2);
}

// Mixes the end longitude asked for alone over lon_dist, then the end latitude alone over
// lat_dist, both at azimuth az.
template <typename Mix>
void MixEachAlone(const QoGeodesicStart &start, double lon_dist, double lat_dist, double az,
                  Mix &mix) {
  double only = 0;
  qo_geodesic_start_coordinate(&only, nullptr, &start, lon_dist, az);
  mix(only);
  qo_geodesic_start_coordinate(nullptr, &only, &start, lat_dist, az);
  mix(only);
}

// Every bit of the direct problem from a start worked out once (as circles and bands reach their
// points): the half circles' azimuth series running below -pi and above pi, the quarter and half
// turns exactly, sides at plus and minus a quarter turn, distances from none to half the world
// and backwards, starts at and near the poles and on the equator, and either end coordinate
// asked for alone.
TEST(GeodesicBufferHardPlaces, DirectFromOneStartKeepsItsBits) {
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  Rng rng{8};
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](double v) { h = (h ^ Bits(v)) * 1099511628211ull; };
  const double special_az[] = {0,      kPi / 2,      -kPi / 2,     kPi,         -kPi,
                               2 * kPi, 3 * kPi / 2, -3 * kPi / 2, -5 * kPi / 2, 1e-16,
                               -1e-16, kPi - 1e-15, -kPi + 1e-15, kPi / 2 + 1e-15};
  for (int i = 0; i < 3000; ++i) {
    double lat = rng.In(-kPi / 2, kPi / 2), lon = rng.In(-kPi, kPi);
    if (i % 41 == 0) lat = i % 2 ? kPi / 2 : -kPi / 2;
    if (i % 43 == 0) lat = (i % 2 ? 1 : -1) * (kPi / 2 - rng.In(0, 1e-9));
    if (i % 47 == 0) lat = 0;
    if (i % 53 == 0) lon = i % 2 ? kPi : -kPi;
    QoGeodesicStart start{};
    qo_geodesic_start(&start, a, e2, lon, lat);
    double dist = 2000;
    switch (i % 6) {
      case 1: dist = rng.In(0, 50); break;
      case 2: dist = rng.In(0, 2.2e7); break;
      case 3: dist = -rng.In(0, 1e5); break;
      case 4: dist = i % 4 == 0 ? 0.0 : rng.In(1e5, 2e6); break;
      default: break;
    }
    const int vertices = 8 << (i % 4);  // 8 to 64, and 96 below
    const int half = (i % 5 == 0 ? 96 : vertices) / 2;
    const double az0 = rng.In(-kPi, kPi);
    for (int j = 0; j <= half; ++j) {
      MixEnd(start, dist, az0 - kPi / 2 - j * kPi / half, mix);
    }
    for (const double az : {az0 + kPi / 2, az0 - kPi / 2, az0 - 3 * kPi / 2, az0}) {
      MixEnd(start, dist, az, mix);
    }
    for (const double az : special_az) {
      MixEnd(start, dist, az, mix);
    }
    MixEachAlone(start, dist, dist, az0, mix);
  }
  if (Print()) printf("direct from one start 0x%016llxull\n", static_cast<unsigned long long>(h));
  EXPECT_EQ(h, 0x8dcc56673618bbb6ull) << std::hex << "0x" << h;
}

// Every bit of the direct problem over arcs of up to a few hundred kilometres, as circles and
// bands ask for them: half circles and quarter turns from starts at every latitude (on the
// equator, and a hair off the poles), distances from a millimetre to a little beyond 300 km (and
// about 318 km, where the arc on the auxiliary sphere reaches 0.05), on WGS 84 and on a flatter
// ellipsoid.
TEST(GeodesicBufferHardPlaces, DirectOverShortArcsKeepsItsBits) {
  struct Ellipsoid {
    double a, f;
    uint64_t digest;
  };
  const Ellipsoid ellipsoids[] = {{6378137.0, 1 / 298.257223563, 0x3599aec08864d0ffull},
                                  {6378137.0, 1 / 150.0, 0xf91e67264f87a27aull}};
  for (const Ellipsoid &el : ellipsoids) {
    const double e2 = el.f * (2 - el.f);
    Rng rng{9};
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](double v) { h = (h ^ Bits(v)) * 1099511628211ull; };
    for (int i = 0; i < 6000; ++i) {
      double lat = rng.In(-kPi / 2, kPi / 2);
      const double lon = rng.In(-kPi, kPi);
      if (i % 37 == 0) lat = 0;
      if (i % 41 == 0) lat = (i % 2 ? 1 : -1) * (kPi / 2 - rng.In(1e-12, 1e-6));
      QoGeodesicStart start{};
      qo_geodesic_start(&start, el.a, e2, lon, lat);
      double dist = std::exp(rng.In(std::log(1e-3), std::log(3.3e5)));
      if (i % 7 == 0) dist = rng.In(3.17e5, 3.2e5);
      if (i % 11 == 0) dist = 2000;
      const int vertices = i % 3 == 0 ? 96 : i % 3 == 1 ? 48 : 8;
      const int half = vertices / 2;
      const double az0 = rng.In(-kPi, kPi);
      for (int j = 0; j <= half; ++j) {
        MixEnd(start, dist, az0 - kPi / 2 - j * kPi / half, mix);
      }
      for (const double az : {kPi / 2, -kPi / 2, az0 + kPi / 2, az0 - 3 * kPi / 2}) {
        MixEnd(start, dist, az, mix);
      }
      MixEachAlone(start, -dist, dist, az0, mix);
    }
    if (Print())
      printf("direct over short arcs, f %.9g: 0x%016llxull\n", el.f,
             static_cast<unsigned long long>(h));
    EXPECT_EQ(h, el.digest) << std::hex << "0x" << h;
  }
}

// Every bit of the end longitude over short arcs where the longitude's last bits are hardest to
// settle: starts on and a hair off the prime meridian (where the end longitude is no larger than
// the arc's own turn, and keeps its every bit), near the 180-degree meridian, and at latitudes up
// to a hair off the poles (where the turn of longitude round the axis grows past a tenth of a
// radian over a few kilometres); arcs from a micrometre to the end of the short arcs, at every
// azimuth and at the quarter turns.
TEST(GeodesicBufferHardPlaces, DirectLongitudeOverShortArcsKeepsItsBits) {
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  Rng rng{10};
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](double v) { h = (h ^ Bits(v)) * 1099511628211ull; };
  for (int i = 0; i < 4000; ++i) {
    double lon = 0;
    switch (i % 5) {
      case 0: lon = 0; break;
      case 1: lon = rng.In(-1e-6, 1e-6); break;
      case 2: lon = (i % 2 ? 1 : -1) * (kPi - rng.In(0, 1e-3)); break;
      case 3: lon = rng.In(-0.05, 0.05); break;
      default: lon = rng.In(-kPi, kPi); break;
    }
    double lat = rng.In(-kPi / 2, kPi / 2);
    if (i % 3 == 0) lat = (i % 2 ? 1 : -1) * (kPi / 2 - std::exp(rng.In(std::log(1e-7), 0.0)));
    if (i % 17 == 0) lat = 0;
    QoGeodesicStart start{};
    qo_geodesic_start(&start, a, e2, lon, lat);
    double dist = std::exp(rng.In(std::log(1e-6), std::log(3.2e5)));
    if (i % 7 == 0) dist = 2000;
    const double az0 = rng.In(-kPi, kPi);
    for (int j = 0; j < 16; ++j) MixEnd(start, dist, az0 + j * kPi / 8, mix);
    for (const double az : {kPi / 2, -kPi / 2}) MixEnd(start, dist, az, mix);
    MixEachAlone(start, dist, -dist, az0, mix);
  }
  if (Print())
    printf("direct longitude over short arcs 0x%016llxull\n", static_cast<unsigned long long>(h));
  EXPECT_EQ(h, 0x98c5b05c323afaddull) << std::hex << "0x" << h;
}

}  // namespace

}  // namespace tq_geobuffer_guard_test
