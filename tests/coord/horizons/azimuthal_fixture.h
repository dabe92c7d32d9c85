// Helpers of the azimuthal, stereographic and perspective horizon tests: sphere pairs, parameter
// arrays, the information a set writes, distances of a ring from a point, and the default
// parameter lists.
#ifndef STGEOM_TESTS_AZIMUTHAL_FIXTURE_H
#define STGEOM_TESTS_AZIMUTHAL_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "coord/core/model/qo_object.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"

namespace azm_test {

using hzn_test::kEllipsoid;
using hzn_test::kSphere;

// A parameter array in SI units, zero but for what a test sets.
struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
};

// The information record a set's member writes into a record whose flag byte starts as flags,
// with angles in degrees.
inline qo_pcsinfo info_of(const QO_HZN_VECTOR &set, const double *sphere, Parm p,
                          uint8_t flags = 0) {
  qo_pcsinfo info{};
  info.flags = flags;
  EXPECT_EQ(set.info(&info, nullptr, sphere, p.v, hzn_test::kDeg), 0);
  return info;
}

// The smallest and largest distance of a part's points from (x0, y0).
inline void radii(const QO_HORIZON *h, double x0, double y0, double *lo, double *hi) {
  *lo = HUGE_VAL;
  *hi = 0;
  for (int i = 0; i < h->num_points; ++i) {
    const double d = std::hypot(h->coords[2 * i] - x0, h->coords[2 * i + 1] - y0);
    *lo = std::fmin(*lo, d);
    *hi = std::fmax(*hi, d);
  }
}

// The set's default parameters fill exactly the given slots.
inline void expect_defaults(const QO_HZN_VECTOR &set, std::initializer_list<int> expected) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  EXPECT_EQ(set.dflts(slots), static_cast<int32_t>(expected.size()));
  for (int s : expected) EXPECT_NE(slots[s], nullptr) << "slot " << s;
  int stored = 0;
  for (qo_struct_t *parameter : slots) {
    if (parameter != nullptr) ++stored;
    qo_object_del(parameter);
  }
  EXPECT_EQ(stored, static_cast<int>(expected.size()));
}

}  // namespace azm_test

#endif
