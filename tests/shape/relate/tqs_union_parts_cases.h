/* Test helper: the operands of the guard of unions by parts, groups of verified areas whose
 * parts lie at every distance from one another, from overlapping through touching at an edge or a
 * vertex to gaps of a few grid steps and far away, and inside the holes of other parts. */
#ifndef STGEOM_TESTS_TQS_UNION_PARTS_CASES_H
#define STGEOM_TESTS_TQS_UNION_PARTS_CASES_H

#include <cstdint>
#include <vector>

#include "tqs_bench_plane.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_test::union_parts_cases {

using Points = std::vector<TqSimpleIntPoint>;
using namespace tqs_test::bench_plane;

// A counter-clockwise square of side d metres with its lower left corner at (x, y); with
// `hole_side` > 0 a clockwise square hole of that side about its centre.
inline Points Square(double x, double y, double d, double hole_side = 0) {
  Points p = Ring({{x, y}, {x + d, y}, {x + d, y + d}, {x, y + d}});
  if (hole_side > 0) {
    const double c = d / 2, h = hole_side / 2;
    const Points q = Ring({{x + c - h, y + c - h},
                           {x + c - h, y + c + h},
                           {x + c + h, y + c + h},
                           {x + c + h, y + c - h}});
    p.insert(p.end(), q.begin(), q.end());
  }
  return p;
}

enum class Group { kClusters, kGaps, kHoles, kChains };

inline std::vector<ShapePtr> Values(Group g, uint64_t seed, int n) {
  tqs_test::GuardRng rng{seed};
  std::vector<ShapePtr> values;
  for (int i = 0; i < n; ++i) {
    switch (g) {
      case Group::kClusters: {
        // Ten clusters of overlapping circles far apart, the values in no order of place.
        const int c = static_cast<int>(rng.Next() * 10);
        const double cx = 300.0 * (c % 5) + 100, cy = 400.0 * (c / 5) + 100;
        const double x = cx + rng.Next() * 80, y = cy + rng.Next() * 80;
        values.push_back(Circle(x, y, 10 + 10 * rng.Next(), 48));
        break;
      }
      case Group::kGaps: {
        // Squares on a row of slots, each a few millimetres from the next or touching it (a gap
        // of 0: a shared side; of -1: a shared corner only, the square moved up by its side).
        const int slot = static_cast<int>(rng.Next() * 40);
        const int gap = static_cast<int>(rng.Next() * 12) - 1;
        const double d = 2.0;
        const double x = slot * (d + 0.004) + 50 + (gap > 0 ? gap * 0.001 : 0.0);
        const double y = 50 + (gap < 0 ? d : 0.0) + 10.0 * (i % 3);
        values.push_back(Verified(Square(x, y, d)));
        break;
      }
      case Group::kHoles: {
        // Holed squares and small circles inside their holes, against their holes' sides, across
        // their shells or apart from them.
        const int cell = static_cast<int>(rng.Next() * 16);
        const double x = 100.0 * (cell % 4) + 100, y = 100.0 * (cell / 4) + 100;
        if (i % 3 == 0) {
          values.push_back(Verified(Square(x, y, 60, 30)));
        } else {
          const double r = 2 + 6 * rng.Next();
          const double cx = x + rng.Next() * 80 - 10, cy = y + rng.Next() * 80 - 10;
          values.push_back(Circle(cx, cy, r, 24));
        }
        break;
      }
      case Group::kChains: {
        // Long thin rectangles on a grid of rows, some crossing the others, most apart.
        const double x = 50 + 20.0 * static_cast<int>(rng.Next() * 30);
        const double y = 50 + 20.0 * static_cast<int>(rng.Next() * 30);
        const double w = 5 + 30 * rng.Next(), h = 1 + rng.Next();
        values.push_back(Verified(i % 2 == 0
                                      ? Ring({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
                                      : Ring({{x, y}, {x + h, y}, {x + h, y + w}, {x, y + w}})));
        break;
      }
    }
  }
  return values;
}

// The groups the guard of unions by parts unites (as its table names them, with their seeds and
// sizes), for the tests that watch those unions' other roads on the same values.
struct Sample {
  const char *name;
  Group group;
  uint64_t seed;
  int count;
};
inline constexpr Sample kSamples[] = {{"clusters", Group::kClusters, 21, 400},
                                      {"gaps", Group::kGaps, 22, 160},
                                      {"holes", Group::kHoles, 23, 240},
                                      {"chains", Group::kChains, 24, 300}};

}  // namespace tqs_test::union_parts_cases

#endif
