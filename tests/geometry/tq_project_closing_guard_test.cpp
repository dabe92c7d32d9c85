/* Guard of the conversion of closed rings and closed lines through many projections: each part's
 * last point repeats its first, which every road converts as the first. Rings (one, with a hole,
 * two side by side), closed lines and open lines with and without z, moved from WGS 84 longitudes
 * and latitudes into projected systems of a dozen projections (Mercator on the ellipsoid,
 * transverse Mercator, oblique Mercator, conics, azimuthals, cylindrical equal-area) and back, by
 * the full path and by the direct one. Every status and result must keep the checksum recorded:
 * work on the speed of the conversions changes no byte of a moved shape. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"
#include "tests/splitmix_rng.h"

namespace tq_project_closing_guard_test {

namespace {

using project_test::Empty;
using project_test::MixShape;
using project_test::Pts;
using project_test::RefPtr;
using project_test::ShapePtr;

double Round6(double v) {
  return std::round(v * 1e6) / 1e6;
}

// A closed ring of n points about (cx, cy) in degrees, radii rx and ry, turned by a; clockwise
// when cw.
Pts Ring(double cx, double cy, double rx, double ry, int n, double a, bool cw = false) {
  Pts ring;
  for (int j = 0; j < n; ++j) {
    const double t = a + (cw ? -1 : 1) * 2 * M_PI * j / n;
    ring.push_back({Round6(cx + rx * std::cos(t)), Round6(cy + ry * std::sin(t))});
  }
  ring.push_back(ring.front());
  return ring;
}

// The case k drawn in the region [lon0, lon1] x [lat0, lat1], in longitudes and latitudes, built
// on ref: 0 and the shape, or the builder's status.
int Build(test_rng::SplitMix &rng, int k, const TqCoordRef *ref, double lon0, double lon1,
          double lat0, double lat1, ShapePtr *out) {
  const double cx = rng.In(lon0, lon1), cy = rng.In(lat0, lat1);
  const double r = k % 7 == 3 ? rng.In(1, 6) : 1e-3 * std::pow(500.0, rng.Next());
  const double squash = rng.In(0.3, 1), turn = rng.In(0, 2 * M_PI);
  const int many = 4 + static_cast<int>(rng.In(0, 40));
  Pts xy;
  std::vector<int32_t> starts{0};
  int kind = TQ_ENTITY_AREA;
  switch (k % 6) {
    case 0:
      xy = Ring(cx, cy, r, r, 8, 0);
      break;
    case 1:
      xy = Ring(cx, cy, r, r * squash, many, turn);
      break;
    case 2: {  // a ring with a hole
      xy = Ring(cx, cy, r, r, many, turn);
      starts.push_back(static_cast<int32_t>(xy.size()));
      const Pts hole = Ring(cx, cy, r / 3, r / 4, 5 + k % 5, 0, true);
      xy.insert(xy.end(), hole.begin(), hole.end());
      break;
    }
    case 3: {  // two rings side by side
      xy = Ring(cx, cy, r, r * squash, 8, turn);
      starts.push_back(static_cast<int32_t>(xy.size()));
      const Pts other = Ring(cx + 3 * r, cy, r / 2, r / 2, many, 0);
      xy.insert(xy.end(), other.begin(), other.end());
      break;
    }
    case 4:  // a closed line
      kind = TQ_ENTITY_LINE;
      xy = Ring(cx, cy, r, r * squash, many, turn);
      break;
    default:  // an open line
      kind = TQ_ENTITY_SIMPLE_LINE;
      xy = Ring(cx, cy, r, 2 * r * squash, many, turn);
      xy.pop_back();
      xy.pop_back();
      break;
  }
  std::vector<double> z;
  if (k % 4 == 1) {
    for (size_t i = 0; i < xy.size(); ++i) z.push_back(std::round(rng.In(-50, 900) * 1e3) / 1e3);
    for (size_t p = 0; p < starts.size(); ++p) {
      const size_t end = p + 1 < starts.size() ? starts[p + 1] : xy.size();
      z[end - 1] = z[starts[p]];
    }
  }
  *out = Empty(ref);
  const auto n = static_cast<int32_t>(xy.size());
  const int parts = static_cast<int>(starts.size());
  const int32_t *offsets = parts > 1 ? starts.data() : nullptr;
  const double *zs = z.empty() ? nullptr : z.data();
  switch (kind) {
    case TQ_ENTITY_LINE:
      return TqShapeGenerateLine(n, parts, offsets, xy.data(), zs, nullptr, out->get());
    case TQ_ENTITY_SIMPLE_LINE:
      return TqShapeGenerateCleanSimpleLine(n, parts, offsets, xy.data(), zs, nullptr, out->get());
    default:
      return TqShapeGenerateCleanPolygon(n, parts, offsets, xy.data(), zs, nullptr, out->get());
  }
}

struct Row {
  const char *name;
  int code;
  double lon0, lon1, lat0, lat1;
  int options;
  uint64_t digest;
};

}  // namespace

TEST(ProjectClosingGuard, ClosedPartsKeepTheirBytes) {
  const RefPtr ll = project_test::SystemRef(4326, -400, -400, 1e9);
  constexpr int kDirect = TQ_CHANGE_DIRECT | TQ_CHANGE_NO_DATUM_CHECK;
  // Each system's shapes drawn in its region; the datum is not checked, so that the projections
  // alone are at work whatever the system's datum.
  const Row rows[] = {
      {"world Mercator 3395", 3395, -170, 170, -80, 80, TQ_CHANGE_NO_DATUM_CHECK,
       10261777448936029785ull},
      {"web Mercator 3857", 3857, -170, 170, -80, 80, TQ_CHANGE_NO_DATUM_CHECK,
       16716649752028282898ull},
      {"web Mercator direct", 3857, -170, 170, -80, 80, kDirect,
       14318470365006447865ull},
      {"UTM 32N 32632", 32632, 4, 14, 0, 80, TQ_CHANGE_NO_DATUM_CHECK,
       9871404242363562289ull},
      {"British grid 27700", 27700, -7, 1, 50, 58, TQ_CHANGE_NO_DATUM_CHECK,
       9230861410721047742ull},
      {"Swiss grid 2056", 2056, 6, 10, 46, 47.5, TQ_CHANGE_NO_DATUM_CHECK,
       13385462261550543668ull},
      {"Europe equal area 3035", 3035, -10, 30, 35, 65, TQ_CHANGE_NO_DATUM_CHECK,
       7926215108931958459ull},
      {"Lambert 93 2154", 2154, -4, 8, 42, 51, TQ_CHANGE_NO_DATUM_CHECK,
       12463443615546623276ull},
      {"Albers 5070", 5070, -120, -75, 25, 48, TQ_CHANGE_NO_DATUM_CHECK,
       13909733949132028442ull},
      {"south polar 3031", 3031, -180, 180, -88, -60, TQ_CHANGE_NO_DATUM_CHECK,
       2618314972581556076ull},
      {"south polar direct", 3031, -180, 180, -88, -60, kDirect,
       1453808745878088655ull},
      {"equal-area cylinder 6933", 6933, -170, 170, -80, 80, TQ_CHANGE_NO_DATUM_CHECK,
       16597442005367250124ull},
  };
  uint64_t seed = 2026;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const RefPtr to = project_test::SystemRef(row.code, -1e9, -1e9, 1e4);
    ASSERT_NE(to, nullptr);
    test_rng::SplitMix rng{++seed};
    test_digest::Fnv d;
    int moved = 0;
    for (int k = 0; k < 120; ++k) {
      ShapePtr in;
      const int built = Build(rng, k, ll.get(), row.lon0, row.lon1, row.lat0, row.lat1, &in);
      d.Mix(static_cast<uint64_t>(built));
      if (built != 0 || in->num_points == 0) continue;
      ShapePtr out = Empty(to.get());
      const int status = TqShapeChangeCoordRefEx(in.get(), to.get(), nullptr, row.options, out.get());
      d.Mix(static_cast<uint64_t>(status));
      if (status != 0) continue;
      ++moved;
      MixShape(&d, out.get());
      if (out->num_points == 0) continue;
      ShapePtr back = Empty(ll.get());
      const int again =
          TqShapeChangeCoordRefEx(out.get(), ll.get(), nullptr, row.options, back.get());
      d.Mix(static_cast<uint64_t>(again));
      if (again == 0) MixShape(&d, back.get());
    }
    EXPECT_GT(moved, 90);
    EXPECT_EQ(d.h, row.digest) << row.name << ": " << d.h << "ull";
  }
}

}  // namespace tq_project_closing_guard_test
