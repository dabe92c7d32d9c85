// Guard of a ring's area as TqsShellArea measures it (in doubles, term by term in the ring's
// order, so rounding depends on the points and their start): for generated rings of every size,
// from sides of a few units to 2^60, placed near the origin or far from it, the result must be,
// by its bits, what the loop as first written gives; rings that are not closed and bad bounds
// measure 0. Given a box holding the points, the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "shape/relate/tqs_geom.h"

namespace tqs_shell_area_guard_test {

namespace {

// The loop as first written.
double FirstShellArea(const TqSimpleIntPoint *first, const TqSimpleIntPoint *last) {
  if (first == nullptr || last == nullptr || last <= first || first->x != last->x ||
      first->y != last->y)
    return 0.0;
  double sum = 0.0;
  for (const TqSimpleIntPoint *p = first + 1; p < last; ++p)
    sum += static_cast<double>(p->x - first->x) * static_cast<double>(p[1].y - p[-1].y);
  return sum * 0.5;
}

double Unit(std::mt19937_64 &rng) {
  return static_cast<double>(rng() >> 11) * 0x1p-53;
}

struct Case {
  const char *name;
  bool star;  // a star about its centre, else points scattered in its box
  int rings;
  int min_points, max_points;  // before the closing point
  int side_bits;
  double origin;
};

const Case kCases[] = {
    {"small stars", true, 300, 1, 40, 6, 1000.0},
    {"bench circles", true, 200, 40, 400, 26, 1e11},
    {"merged circles", true, 60, 400, 3000, 29, 1e11},
    {"about 2^31 wide", true, 200, 3, 300, 31, 1e12},
    {"wide stars", true, 100, 3, 300, 44, 1e15},
    {"scattered", false, 300, 1, 61, 20, 1e9},
    {"scattered wide", false, 200, 1, 60, 50, 1e16},
    {"scattered widest", false, 100, 1, 60, 60, 0.0},
};

TEST(ShellAreaGuard, AsFirstWritten) {
  std::mt19937_64 rng(1612);
  int rounded = 0, narrow_rings = 0, wide_rings = 0;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const double side = std::ldexp(1.0, c.side_bits);
    for (int i = 0; i < c.rings; ++i) {
      SCOPED_TRACE(i);
      const double draw = Unit(rng);
      const int m = c.min_points + static_cast<int>(draw * (c.max_points - c.min_points + 1));
      const double cx = c.origin * (Unit(rng) < 0.5 ? -1 : 1);
      const double cy = c.origin * (Unit(rng) < 0.5 ? -1 : 1);
      std::vector<TqSimpleIntPoint> ring;
      for (int k = 0; k < m; ++k) {
        double x = cx, y = cy;
        if (c.star) {
          const double a = 2 * M_PI * k / m, r = side / 2 * (0.3 + 0.7 * Unit(rng));
          x += r * std::cos(a);
          y += r * std::sin(a);
        } else {
          const double u = Unit(rng), v = Unit(rng);
          x += side * (u - 0.5);
          y += side * (v - 0.5);
        }
        ring.push_back(TqSimpleIntPoint{std::llround(x), std::llround(y)});
      }
      ring.push_back(ring.front());
      const TqSimpleIntPoint *f = ring.data(), *l = ring.data() + ring.size() - 1;
      // Every start of the ring, each with its own rounding (a few for long rings).
      const size_t starts = ring.size() - 1 <= 8 ? ring.size() - 1 : 3;
      for (size_t s = 0; s < starts; ++s) {
        std::vector<TqSimpleIntPoint> turned(ring.begin() + static_cast<std::ptrdiff_t>(s),
                                             ring.end() - 1);
        turned.insert(turned.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(s));
        turned.push_back(turned.front());
        const double a = TqsShellArea(turned.data(), turned.data() + turned.size() - 1);
        const double b = FirstShellArea(turned.data(), turned.data() + turned.size() - 1);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
        // The same given the box of the points, or a box a little wider.
        TqIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        for (const TqSimpleIntPoint &q : turned) {
          box.minx = std::min(box.minx, q.x);
          box.miny = std::min(box.miny, q.y);
          box.maxx = std::max(box.maxx, q.x);
          box.maxy = std::max(box.maxy, q.y);
        }
        const TqIntEnvelope wider{box.minx - 3, box.miny - 1, box.maxx + 2, box.maxy + 5};
        for (const TqIntEnvelope *in : {static_cast<const TqIntEnvelope *>(&box), &wider}) {
          const double c = TqsShellAreaInBox(turned.data(), turned.data() + turned.size() - 1, in);
          ASSERT_EQ(std::memcmp(&c, &b, sizeof c), 0) << c << " " << b;
        }
        const bool narrow = box.maxx - box.minx < (int64_t{1} << 31) &&
                            box.maxy - box.miny < (int64_t{1} << 31);
        ++(narrow ? narrow_rings : wide_rings);
      }
      // Not closed (the last point moved), and the ring's prefixes, which close nowhere.
      ring.back().x += 1;
      EXPECT_EQ(TqsShellArea(f, l), 0.0);
      ring.back().x -= 1;
      for (const TqSimpleIntPoint *e = f; e < l && e < f + 5; ++e) {
        const double a = TqsShellArea(f, e), b = FirstShellArea(f, e);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0);
      }
      if (c.side_bits >= 44) ++rounded;
    }
  }
  EXPECT_GT(rounded, 300);
  // Rings of both kinds were measured given their boxes.
  EXPECT_GT(narrow_rings, 1000);
  EXPECT_GT(wide_rings, 500);
  EXPECT_EQ(TqsShellArea(nullptr, nullptr), 0.0);
}

}  // namespace

}  // namespace tqs_shell_area_guard_test
