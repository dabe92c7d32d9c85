// Tests of the divisions of many points' coordinates by one number: both roads give, bit for bit,
// the quotient of each coordinate's own scalar division, for every count (an odd last point on
// the wide road) and for the values whose quotients are special (zeros, infinities, NaN,
// subnormals, overflow).
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/math/qo_divide.h"
#include "splitmix_rng.h"

namespace divide_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kHuge = std::numeric_limits<double>::max();

using Road = void (*)(double (*)[2], int32_t, double);

// Each coordinate of xy divided by d one at a time, then through road; the bits must agree.
void ExpectScalarQuotients(Road road, const std::vector<double> &values, double d) {
  std::vector<double> got(values), want(values);
  for (double &v : want) v = v / d;
  const int32_t n = static_cast<int32_t>(values.size() / 2);
  road(reinterpret_cast<double(*)[2]>(got.data()), n, d);
  for (size_t i = 0; i < values.size(); ++i) {
    const bool both_nan = std::isnan(got[i]) && std::isnan(want[i]);
    EXPECT_TRUE(both_nan || std::memcmp(&got[i], &want[i], sizeof(double)) == 0)
        << values[i] << " / " << d << ": " << got[i] << " against " << want[i] << " (n " << n
        << ", coordinate " << i << ")";
  }
}

std::vector<Road> Roads() {
  std::vector<Road> roads{qo_divide_pairs, qo_divide_pairs_narrow};
  if (qo_divide_wide_taken()) roads.push_back(qo_divide_pairs_wide);
  return roads;
}

TEST(DividePairs, EveryCountGivesTheScalarQuotients) {
  test_rng::SplitMix rng{17};
  for (Road road : Roads()) {
    for (int32_t n = 0; n <= 9; ++n) {
      std::vector<double> values;
      for (int32_t i = 0; i < 2 * n; ++i) values.push_back(rng.In(-2.1e7, 2.1e7));
      ExpectScalarQuotients(road, values, 6378137.0);
      ExpectScalarQuotients(road, values, 0.017453292519943295);  // a degree in radians
    }
  }
}

TEST(DividePairs, SpecialValues) {
  const std::vector<double> values{0.0,   -0.0, kInf, -kInf, kNan,   kTiny, -kTiny,
                                   kHuge, 1.0,  -1.0, 3.0,   1e-300, 1e300, 7.5};
  for (Road road : Roads()) {
    for (double d : {6378137.0, 0.5, -3.0, 1e-310, 1e300, 0.0, -0.0, kInf, kNan})
      ExpectScalarQuotients(road, values, d);
  }
}

TEST(DividePairs, NothingWrittenPastTheLastPoint) {
  for (Road road : Roads()) {
    double xy[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    road(xy, 3, 2.0);
    EXPECT_EQ(xy[2][1], 3.0);
    EXPECT_EQ(xy[3][0], 7.0);
    EXPECT_EQ(xy[3][1], 8.0);
    road(xy, 0, 2.0);
    road(xy, -1, 2.0);
    EXPECT_EQ(xy[0][0], 0.5);
  }
}

TEST(DividePair, OnePoint) {
  const double xy[2] = {-20037508.342789244, 1e-320};
  double q[2];
  qo_divide_pair(xy, 6378137.0, q);
  EXPECT_EQ(q[0], xy[0] / 6378137.0);
  EXPECT_EQ(q[1], xy[1] / 6378137.0);
}

}  // namespace

}  // namespace divide_test
