/* Guard of the area cleaning and of the polygon builder: areas generated the way the shape fuzz
 * targets make them (steps, collinear runs, repeated vertices, spikes, slivers, returns to earlier
 * vertices, up to eight parts) are cleaned, and stars with repeated points and holes are built on
 * a coarse grid. Every result that verifies must keep exactly the points, kind, area and envelope a
 * checksum recorded: a change that alters any byte of such a result fails here. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/relate/tqs_generate.h"
#include "tests/fnv_digest.h"
#include "tests/fuzz/fuzz_shapes.h"
#include "tests/shape/relate/tqs_guard_support.h"

namespace tq_clean_guard_test {

namespace {

using Rng = tqs_test::GuardRng;

using Digest = tqs_test::ShapeDigest;


TEST(CleanGuard, CleanedAreasThatVerifyKeepTheirBytes) {
  Rng rng{20261214};
  Digest d;
  int verified = 0;
  for (int i = 0; i < 8000; ++i) {
    std::vector<uint8_t> bytes(8 + static_cast<size_t>(rng.Next() * 120));
    for (uint8_t &b : bytes) b = static_cast<uint8_t>(rng.Next() * 256);
    TqShape *raw = FuzzRawArea(bytes);
    TqShape *clean = FuzzNewShape(4 * raw->num_points + 8);
    const int status = TqsCleanAreaGrowing(raw, clean);
    if (status == 0 && clean->num_points > 0) {
      Digest written;
      written.Shape(clean);
      if (TqsShapeVerify(clean) == 0) {
        ++verified;
        d.Mix(static_cast<uint64_t>(i));
        d.Mix(written.h);
        d.Shape(clean);
      }
    }
    TqShapeFree(raw);
    TqShapeFree(clean);
  }
  // 22 more verify since the ring parse reads a ring that passes its own start again right after
  // a loop of its own; every case that verified before kept its bytes.
  EXPECT_EQ(verified, 6500);
  // Re-recorded when snap rounding stopped cutting a segment at a cut point whose cell it passes
  // only at a corner: such a segment now keeps its course (as many verify).
  EXPECT_EQ(d.h, 16689617440071201757ull);
}

// Cleaning hands on only what verification accepts: an area whose points reach below the grid
// (no coordinate is negative) is refused with the verification's code rather than written out,
// and parts of it that cleaning drops (a spike) do not count.
TEST(CleanVerifies, AreasBelowTheGrid) {
  using Ring = std::vector<TqSimpleIntPoint>;
  struct Case {
    const char *name;
    std::vector<Ring> parts;
    int status;
  };
  const std::vector<Case> cases = {
      {"square on the grid", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, 0},
      {"square reaching left of the grid", {{{-3, 0}, {10, 0}, {10, 10}, {-3, 10}, {-3, 0}}}, -2021},
      {"square reaching below the grid", {{{0, -1}, {10, -1}, {10, 10}, {0, 10}, {0, -1}}}, -2021},
      {"second part below the grid",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{20, -5}, {30, -5}, {30, 5}, {20, 0}, {20, -5}}},
       -2021},
      {"bow tie crossing left of the grid",
       {{{-4, 0}, {10, 10}, {10, 0}, {-4, 10}, {-4, 0}}},
       -2021},
      {"spike out of the grid and back",
       {{{5, 0}, {10, 0}, {10, 10}, {5, 10}, {-5, 10}, {5, 10}, {0, 10}, {0, 0}, {5, 0}}},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TqSimpleIntPoint> pts;
    for (const Ring &r : c.parts) {
      if (!pts.empty()) pts.push_back({-1, 0});
      pts.insert(pts.end(), r.begin(), r.end());
    }
    TqShape *raw = FuzzNewShape(static_cast<int>(pts.size()));
    for (size_t k = 0; k < pts.size(); ++k) raw->points[k] = pts[k];
    raw->num_points = static_cast<int32_t>(pts.size());
    raw->entity = static_cast<int16_t>(c.parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                                          : TQ_ENTITY_AREA);
    TqShape *clean = FuzzNewShape(4 * raw->num_points + 8);
    EXPECT_EQ(TqsCleanAreaGrowing(raw, clean), c.status);
    if (c.status == 0) {
      EXPECT_GT(clean->num_points, 0);
      EXPECT_EQ(TqsShapeVerify(clean), 0);
    }
    TqShapeFree(raw);
    TqShapeFree(clean);
  }
}

// The input of the shape fuzz target that found the fault: eight parts, one of which runs along
// a line to the left of the grid.
TEST(CleanVerifies, FuzzInputBelowTheGrid) {
  const std::vector<uint8_t> input = {
      0x02, 0xfe, 0xce, 0x07, 0x4d, 0xa5, 0xe2, 0xfe, 0x5c, 0x29, 0xa8, 0x6c,
      0x90, 0x88, 0xc3, 0x76, 0x1d, 0xa5, 0xce, 0xc0, 0xbb, 0x68, 0x45, 0x0d,
      0xe4, 0xa1, 0xd4, 0x09, 0x0c, 0xe1, 0x8d, 0x61, 0xd1, 0x17, 0xcb, 0x94,
      0x9b, 0x5e, 0xcd, 0xfd, 0x3d, 0xcb, 0xd7, 0x27, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x0e, 0x99, 0x4b, 0x71, 0x06, 0xd2, 0x75, 0x16, 0x1d,
      0x2d, 0x41, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3,
      0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0x45, 0x0d, 0xe4,
      0xa1, 0xd4, 0x09, 0x0c, 0xe1, 0x8d, 0x61, 0xd1, 0x17, 0xcb, 0x94, 0x9b,
      0x5e, 0xcd, 0xfd, 0x3d, 0xcb, 0xd7, 0x27, 0x77, 0x67, 0x5e, 0x5a, 0x5a,
      0xa3, 0xff, 0xd9, 0x99, 0x4b, 0x71, 0x06, 0xd2, 0x75, 0x16, 0x1d, 0x2d,
      0x41, 0x7f, 0x09, 0x8a, 0xb4, 0x60, 0x21, 0xbb, 0xb4, 0x13, 0xf2, 0x28,
      0x06, 0x33, 0x23, 0x2a, 0xf2, 0x7a, 0x76, 0x73, 0xc0, 0xf6, 0xf8, 0x50,
      0x3f, 0x45, 0xe1, 0xb5, 0x10, 0x55, 0x02, 0x7e, 0xe1, 0x8d, 0x61, 0xd1,
      0x17, 0xcb, 0x94, 0x9b, 0x5e, 0xcd, 0xfd, 0x3d, 0xcb, 0xd7, 0x27, 0x77,
      0x67, 0x5e, 0x5a, 0x5a, 0xa3, 0xff, 0xd9, 0x99, 0x4b, 0x71, 0x06, 0xd2,
      0x75, 0x16, 0x1d, 0x2d, 0x41, 0x7f, 0x09, 0x8a, 0xb4, 0x60, 0x21, 0xbb,
      0xb4, 0x13, 0xf2, 0x28, 0x06, 0x33, 0x23, 0x2a, 0xf2, 0x7a, 0x76, 0x73,
      0xc0, 0xf6, 0xf8, 0x50, 0x3f, 0x45, 0xe1, 0xb5, 0x10, 0x55, 0x02, 0x7e,
      0x30, 0xc5, 0x07, 0x26, 0xc2, 0xae, 0x6c,
  };
  // The first byte is the target's options; the area follows.
  TqShape *raw = FuzzRawArea(std::vector<uint8_t>(input.begin() + 1, input.end()));
  TqShape *clean = FuzzNewShape(4 * raw->num_points + 8);
  const int status = TqsCleanAreaGrowing(raw, clean);
  EXPECT_EQ(status, -2021);
  if (status == 0) {
    EXPECT_EQ(TqsShapeVerify(clean), 0);
  }
  TqShapeFree(raw);
  TqShapeFree(clean);
}

using Pts = std::vector<TqSimplePoint>;

// A star of n points about (cx, cy), radii between r/2 and r.
Pts Star(Rng &rng, double cx, double cy, double r, int n, bool clockwise) {
  Pts ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (clockwise ? n - k : k) / n, rr = r * (0.5 + 0.5 * rng.Next());
    ring.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

TEST(CleanGuard, BuiltPolygonsThatVerifyAgainKeepTheirBytes) {
  TqCoordRef *grid = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&grid), 0);
  TqCoordRefSetXY(grid, -3e7, -3e7, 100);  // centimetres: small rings collapse
  Rng rng{61};
  Digest d;
  int kept = 0;
  for (int i = 0; i < 8000; ++i) {
    const double cx = rng.In(-1.5e7, 1.5e7), cy = rng.In(-8e6, 8e6);
    const double r = std::pow(10.0, rng.In(-3, 3));
    const int n = 3 + static_cast<int>(rng.Next() * 40);
    Pts xy = Star(rng, cx, cy, r, n, i % 5 == 1);
    for (int q = 0; q < 1 + i % 3; ++q) {  // repeated points
      const size_t at = 1 + static_cast<size_t>(rng.Next() * static_cast<double>(xy.size() - 2));
      xy.insert(xy.begin() + static_cast<std::ptrdiff_t>(at), xy[at]);
    }
    std::vector<int32_t> offsets{0};
    if (i % 4 == 3) {  // a hole about the centre
      offsets.push_back(static_cast<int32_t>(xy.size()));
      const Pts hole = Star(rng, cx, cy, r / 5, 3 + i % 6, i % 8 != 3);
      xy.insert(xy.end(), hole.begin(), hole.end());
    }
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(grid, &s), 0);
    const int32_t parts = static_cast<int32_t>(offsets.size());
    const int status =
        TqShapeGeneratePolygon(static_cast<int32_t>(xy.size()), parts,
                               parts > 1 ? offsets.data() : nullptr, xy.data(), nullptr, nullptr, s);
    if (status == 0) {
      TqShape *again = nullptr;
      ASSERT_EQ(TqShapeCreate(grid, &again), 0);
      ASSERT_EQ(TqsShapeDuplicate(s, again), 0);
      if (TqsShapeVerify(again) == 0) {
        ++kept;
        d.Mix(static_cast<uint64_t>(i));
        d.Shape(s);
      }
      TqShapeFree(again);
    }
    TqShapeFree(s);
  }
  TqCoordRefFree(grid);
  // One case more than when recorded (7001): verification passed its first build with a spike
  // and refused it on a second pass; the builder now rebuilds it ring by ring. Every other case
  // kept its bytes.
  // 67 more since the ring parse reads a ring that passes its own start again right after a
  // loop of its own (the verification's own form for rings touching at vertices).
  // 4 more since the ring ordering decides which ring holds which at the exact middle of an edge
  // (cases 2775, 3175, 4047, 7871: small stars collapsing on the centimetre grid into a ring and
  // a loop inside it turning the other way, both of one-step edges, the loop lying along the
  // ring's boundary for part of its length). The middle of a one-step edge rounded to the grid
  // is one of its ends; it lay on the ring's top or right side, which count as outside, so the
  // loop became a second outer ring over the first and the build was refused (-2035, -2027).
  // The loop is now the hole its turning makes it, and each area verifies again (the ring less
  // the loop). Every other case kept its bytes (compared case by case with the rounded test).
  EXPECT_EQ(kept, 6861);
  EXPECT_EQ(d.h, 1416436761225577762ull);
}

// Small rings with repeated points on a centimetre grid, whose points collapse: verification
// passed each as a ring that goes out to a vertex and straight back, or is pinched at a vertex,
// and then refused the same shape when it verified it again. What the builder hands on verifies
// again; what it refuses, the cleaning builder repairs.
TEST(BuiltPolygonVerifies, CollapsedRingsVerifyAgain) {
  TqCoordRef *grid = nullptr;
  ASSERT_EQ(TqCoordRefCreate(&grid), 0);
  TqCoordRefSetXY(grid, -3e7, -3e7, 100);
  struct Case {
    const char *name;
    int status;
    Pts xy;
  };
  const std::vector<Case> cases = {
      {"spike, loop outside its shell on the second pass",
       -2031,
       {
           {13106745.712, -1696169.351}, {13106745.710, -1696169.352}, {13106745.711, -1696169.354},
           {13106745.708, -1696169.355}, {13106745.706, -1696169.355}, {13106745.708, -1696169.359},
           {13106745.706, -1696169.359}, {13106745.703, -1696169.356}, {13106745.702, -1696169.356},
           {13106745.701, -1696169.357}, {13106745.699, -1696169.359}, {13106745.698, -1696169.357},
           {13106745.699, -1696169.355}, {13106745.696, -1696169.356}, {13106745.697, -1696169.354},
           {13106745.696, -1696169.353}, {13106745.693, -1696169.352}, {13106745.697, -1696169.350},
           {13106745.693, -1696169.348}, {13106745.694, -1696169.347}, {13106745.698, -1696169.348},
           {13106745.698, -1696169.346}, {13106745.698, -1696169.346}, {13106745.698, -1696169.344},
           {13106745.700, -1696169.345}, {13106745.700, -1696169.345}, {13106745.701, -1696169.344},
           {13106745.702, -1696169.343}, {13106745.704, -1696169.342}, {13106745.705, -1696169.344},
           {13106745.707, -1696169.344}, {13106745.706, -1696169.347}, {13106745.708, -1696169.347},
           {13106745.707, -1696169.349}, {13106745.707, -1696169.349}, {13106745.710, -1696169.349},
           {13106745.712, -1696169.351},
       }},
      {"spike, ring of no area on the second pass",
       0,
       {
           {-7958920.533, 7830192.562}, {-7958920.531, 7830192.560}, {-7958920.532, 7830192.557},
           {-7958920.535, 7830192.556}, {-7958920.534, 7830192.553}, {-7958920.538, 7830192.554},
           {-7958920.538, 7830192.554}, {-7958920.538, 7830192.551}, {-7958920.542, 7830192.554},
           {-7958920.543, 7830192.554}, {-7958920.543, 7830192.547}, {-7958920.546, 7830192.548},
           {-7958920.546, 7830192.548}, {-7958920.548, 7830192.548}, {-7958920.550, 7830192.547},
           {-7958920.549, 7830192.555}, {-7958920.551, 7830192.555}, {-7958920.556, 7830192.551},
           {-7958920.558, 7830192.553}, {-7958920.555, 7830192.557}, {-7958920.560, 7830192.557},
           {-7958920.555, 7830192.560}, {-7958920.561, 7830192.562}, {-7958920.555, 7830192.563},
           {-7958920.560, 7830192.566}, {-7958920.553, 7830192.565}, {-7958920.554, 7830192.568},
           {-7958920.553, 7830192.569}, {-7958920.553, 7830192.569}, {-7958920.551, 7830192.569},
           {-7958920.552, 7830192.574}, {-7958920.549, 7830192.573}, {-7958920.547, 7830192.571},
           {-7958920.546, 7830192.572}, {-7958920.544, 7830192.570}, {-7958920.542, 7830192.572},
           {-7958920.539, 7830192.574}, {-7958920.539, 7830192.571}, {-7958920.535, 7830192.572},
           {-7958920.534, 7830192.571}, {-7958920.538, 7830192.566}, {-7958920.536, 7830192.565},
           {-7958920.535, 7830192.564}, {-7958920.533, 7830192.562},
       }},
      {"ring pinched at a vertex",
       0,
       {
           {10610083.432, -4247020.476}, {10610083.427, -4247020.478}, {10610083.431, -4247020.481},
           {10610083.429, -4247020.483}, {10610083.425, -4247020.481}, {10610083.426, -4247020.485},
           {10610083.423, -4247020.485}, {10610083.421, -4247020.485}, {10610083.419, -4247020.488},
           {10610083.418, -4247020.484}, {10610083.416, -4247020.483}, {10610083.413, -4247020.485},
           {10610083.413, -4247020.482}, {10610083.413, -4247020.482}, {10610083.410, -4247020.481},
           {10610083.413, -4247020.478}, {10610083.414, -4247020.476}, {10610083.414, -4247020.475},
           {10610083.410, -4247020.472}, {10610083.411, -4247020.470}, {10610083.414, -4247020.469},
           {10610083.416, -4247020.469}, {10610083.418, -4247020.470}, {10610083.420, -4247020.468},
           {10610083.422, -4247020.467}, {10610083.424, -4247020.467}, {10610083.424, -4247020.470},
           {10610083.428, -4247020.468}, {10610083.429, -4247020.470}, {10610083.429, -4247020.470},
           {10610083.427, -4247020.473}, {10610083.427, -4247020.475}, {10610083.432, -4247020.476},
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TqShape *s = nullptr;
    ASSERT_EQ(TqShapeCreate(grid, &s), 0);
    const int32_t n = static_cast<int32_t>(c.xy.size());
    int status = TqShapeGeneratePolygon(n, 1, nullptr, c.xy.data(), nullptr, nullptr, s);
    EXPECT_EQ(status, c.status);
    if (status != 0) {
      // A refusal the readers repair: the cleaning builder makes an area that verifies.
      status = TqShapeGenerateCleanPolygon(n, 1, nullptr, c.xy.data(), nullptr, nullptr, s);
      EXPECT_EQ(status, 0);
    }
    if (status == 0) {
      EXPECT_GT(s->num_points, 0);
      TqShape *again = nullptr;
      ASSERT_EQ(TqShapeCreate(grid, &again), 0);
      ASSERT_EQ(TqsShapeDuplicate(s, again), 0);
      EXPECT_EQ(TqsShapeVerify(again), 0);
      TqShapeFree(again);
    }
    TqShapeFree(s);
  }
  TqCoordRefFree(grid);
}

}  // namespace

}  // namespace tq_clean_guard_test
