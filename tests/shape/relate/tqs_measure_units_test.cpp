/* The linear-unit measures with units named through the object factory: names, codes and macro
 * names of linear units resolve; other units and unknown names are refused. */
#include <gtest/gtest.h>

#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"

namespace tqs_measure_units_test {

namespace {

using tqs_test::MakeShape;

TEST(MeasureNamedUnits, LinearUnitsResolveOthersAreRefused) {
  auto odd = MakeShape(16, {{0, 0}});
  auto point = MakeShape(TQ_ENTITY_POINT, {{5, 5}});
  double v = -1;
  // A unit that resolves passes on to the kind check; one that does not is refused first.
  for (const char *unit : {"Meter", "Foot", "Foot_US", "9001", "kilometre"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(TqShapeGetLengthLU(odd.get(), unit, &v), TQ_ERR_BAD_ENTITY);
    v = -1;
    ASSERT_EQ(TqShapeGetLengthLU(point.get(), unit, &v), 0);
    EXPECT_EQ(v, 0.0);
  }
  for (const char *unit : {"no such unit", "Degree", "9102", "4326"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(TqShapeGetLengthLU(odd.get(), unit, &v), TQS_ERR_NOT_LINEAR_UNIT);
    EXPECT_EQ(TqShapeGetAreaLU(point.get(), unit, &v), TQS_ERR_NOT_LINEAR_UNIT);
  }
}

}  // namespace

}  // namespace tqs_measure_units_test
