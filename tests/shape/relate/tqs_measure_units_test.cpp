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

// Names are remembered with their answers: more names than are kept, asked in turn and between
// refused ones, convert a projected length of 3048 m by each one's own factor every time.
TEST(MeasureNamedUnits, RepeatedNamesKeepTheirOwnFactors) {
  auto line = MakeShape(TQ_ENTITY_LINE, {{0, 0}, {3048, 0}});
  ASSERT_EQ(TqCoordRefSetByDescription(line->coordref, tqs_test::kUtm32), 0);
  const struct {
    const char *name;
    double length;
  } units[] = {{"Meter", 3048.0},       {"Foot", 10000.0},    {"kilometre", 3.048},
               {"9001", 3048.0},        {"Foot_US", 9999.98}, {"no such unit", -1},
               {"Meter", 3048.0},       {"Degree", -1},       {"Foot", 10000.0}};
  for (int round = 0; round < 3; ++round) {
    for (const auto &u : units) {
      SCOPED_TRACE(::testing::Message() << u.name << " round " << round);
      double v = -1;
      const int status = TqShapeGetLengthLU(line.get(), u.name, &v);
      if (u.length < 0) {
        EXPECT_EQ(status, TQS_ERR_NOT_LINEAR_UNIT);
        continue;
      }
      ASSERT_EQ(status, 0);
      EXPECT_NEAR(v, u.length, 0.01);
    }
  }
}

}  // namespace

}  // namespace tqs_measure_units_test
