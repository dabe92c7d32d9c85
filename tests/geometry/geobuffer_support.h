/* Test helpers of the geodesic buffer's tests: shapes on WGS 84 in degrees (1e9 units a degree,
 * false origin at -400 degrees) and the ellipsoid's constants. */
#ifndef STGEOM_TESTS_GEOBUFFER_SUPPORT_H
#define STGEOM_TESTS_GEOBUFFER_SUPPORT_H

#include <gtest/gtest.h>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_shape_maker.h"

namespace geobuffer_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 1e9;  // per degree, false origin at -400 degrees
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kDeg = 0.0174532925199433;

// An empty shape on WGS 84 in degrees, to be generated into.
inline tqs_test::ShapePtr Empty() {
  tqs_test::ShapePtr s = tqs_test::MakeShape(TQ_ENTITY_NIL, {}, kUnits, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, tqs_test::kWgs84), 0);
  return s;
}

}  // namespace geobuffer_test

#endif
