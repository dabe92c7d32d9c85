// Convex hull by envelope seeds and corner wrapping, against hand-made fixtures.
#include "geometry/tq_hull.h"

#include <gtest/gtest.h>

#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_shape_maker.h"

namespace tq_hull_test {

namespace {

using tqs_test::kSep;
using tqs_test::MakeShape;
using P = TqSimpleIntPoint;

std::vector<P> Hull(const std::vector<P> &in, int *status = nullptr,
                    int16_t entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART) {
  auto s = MakeShape(entity, in);
  TqsNvelop(s.get());
  auto out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 2 * static_cast<int>(in.size()) + 2, 0, 0);
  const int st = TqsCvexHull(s.get(), out.get());
  if (status != nullptr) *status = st;
  if (st != 0) return {};
  EXPECT_EQ(out->entity, TQ_ENTITY_AREA);
  return std::vector<P>(out->points, out->points + out->num_points);
}

TEST(ConvexHull, Fixtures) {
  struct Case {
    const char *name;
    std::vector<P> in, out;
  };
  const std::vector<Case> cases = {
      {"rectangle with an inner point starts at the upper-left corner",
       {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {4, 2}},
       {{0, 5}, {0, 0}, {10, 0}, {10, 5}, {0, 5}}},
      {"triangle", {{0, 0}, {10, 0}, {3, 7}}, {{0, 0}, {10, 0}, {3, 7}, {0, 0}}},
      {"collinear points on envelope edges stay, repeated points once",
       {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}, {0, 5}, {0, 5}},
       {{0, 10}, {0, 5}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
      {"diamond: every corner region wrapped",
       {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {8, 2}, {2, 2}, {2, 8}, {8, 8}, {5, 5}},
       {{0, 5}, {2, 2}, {5, 0}, {8, 2}, {10, 5}, {8, 8}, {5, 10}, {2, 8}, {0, 5}}},
      {"points inside a corner region are passed over",
       {{0, 10}, {10, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 9}, {4, 1}},
       {{0, 10}, {0, 0}, {10, 0}, {9, 9}, {0, 10}}},
      {"collinear candidates on a wrapped edge are written",
       {{0, 0}, {10, 0}, {0, 10}, {6, 6}, {8, 3}, {1, 1}},
       {{0, 10}, {0, 0}, {10, 0}, {8, 3}, {6, 6}, {0, 10}}},
      {"points on the chord between two seeds are not candidates",
       {{0, 0}, {10, 0}, {0, 10}, {5, 5}, {7, 3}},
       {{0, 10}, {0, 0}, {10, 0}, {0, 10}}},
  };
  for (const Case &c : cases) {
    int status = 0;
    const auto hull = Hull(c.in, &status);
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(hull, c.out) << c.name;
    // Every hull is counter-clockwise.
    if (hull.size() >= 4) {
      EXPECT_GT(TqsShellArea(&hull.front(), &hull.back()), 0) << c.name;
    }
  }
}

TEST(ConvexHull, TooFewPointsSeparatorsAndZM) {
  int status = 0;
  EXPECT_EQ(Hull({{0, 0}, {4, 0}, kSep, {2, 4}}, &status, TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART),
            (std::vector<P>{{0, 0}, {4, 0}, {2, 4}, {0, 0}}));
  Hull({{0, 0}, {1, 1}}, &status);
  EXPECT_EQ(status, TQ_ERR_FAILURE);

  // z and m follow their points; an output z array without input z gets 0, m gets -1.
  auto s = MakeShape(TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART, {{0, 0}, {4, 0}, {0, 4}}, 1.0,
                     {7, 8, 9}, {});
  TqsNvelop(s.get());
  auto out = MakeShape(TQ_ENTITY_NIL, {});
  TqsShapeAllocate(out.get(), 8, 1, 1);
  ASSERT_EQ(TqsCvexHull(s.get(), out.get()), 0);
  ASSERT_EQ(out->num_points, 4);
  EXPECT_EQ(std::vector<int64_t>(out->z, out->z + 4), (std::vector<int64_t>{9, 7, 8, 9}));
  EXPECT_EQ(out->m[0], -1);
}

}  // namespace

}  // namespace tq_hull_test
