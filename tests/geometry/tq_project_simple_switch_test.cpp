/* The environment's switch to the direct road of a move: TQSIMPLEPROJECT present, whatever its
 * value (even empty), takes it; absent, or a name that only shares a prefix with it, leaves the
 * full road. The environment is read at every move: setting, changing or removing the name between
 * moves, or rewriting the text of an entry in place, is seen by the next move. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shape/model/tq_build.h"
#include "tests/geometry/project_support.h"

namespace tq_project_simple_switch_test {

namespace {

using project_test::Empty;
using project_test::Geographic;
using project_test::Make;
using project_test::Projected;
using project_test::RefPtr;
using project_test::Rectangle;
using project_test::ShapePtr;

constexpr const char *kSwitch = "TQSIMPLEPROJECT";

// The points of a rectangle near the pole moved into web Mercator: 5 on the direct road (the cut
// edge a straight side), more on the full road (a parallel in steps).
int32_t MovedPoints(const TqCoordRef *from, const TqCoordRef *to) {
  ShapePtr src = Make(from, TQ_ENTITY_AREA, Rectangle(10, 80, 20, 89.99));
  ShapePtr out = Empty(to);
  EXPECT_EQ(TqShapeChangeCoordRef(src.get(), to, nullptr, out.get()), 0);
  return out->num_points;
}

// Whether the move took the direct road.
bool Direct(const TqCoordRef *from, const TqCoordRef *to) {
  return MovedPoints(from, to) == 5;
}

TEST(MoveSimpleSwitch, PresenceOfTheExactNameSelectsTheDirectRoad) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  unsetenv(kSwitch);
  ASSERT_FALSE(Direct(wgs84.get(), mercator.get()));  // the first move, switch absent
  struct Case {
    const char *name;   // set to value before the move, removed after it
    const char *value;
    bool direct;
  };
  const Case cases[] = {
      {kSwitch, "", true},
      {kSwitch, "0", true},
      {kSwitch, "no", true},
      {kSwitch, "a much longer value than the name itself", true},
      {"TQSIMPLEPROJECTX", "1", false},
      {"TQSIMPLEPROJEC", "1", false},
      {"TQSIMPLEPROJECT_", "", false},
      {"XTQSIMPLEPROJECT", "1", false},
      {"TQ", "1", false},
      {"T", "", false},
      {"tqsimpleproject", "1", false},
      {nullptr, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(none)");
    if (c.name != nullptr) {
      ASSERT_EQ(setenv(c.name, c.value, 1), 0);
    }
    const bool direct = Direct(wgs84.get(), mercator.get());
    if (c.name != nullptr) unsetenv(c.name);
    EXPECT_EQ(direct, c.direct);
    // Removed again: the full road.
    EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  }
}

TEST(MoveSimpleSwitch, EveryMoveReadsTheEnvironmentAgain) {
  const RefPtr wgs84 = Geographic(4326), mercator = Projected(3857);
  unsetenv(kSwitch);
  // Many other names around the switch, before and after it in the environment.
  std::vector<std::string> others;
  for (int i = 0; i < 40; ++i) others.push_back("TQSIMPLEPROJECT" + std::to_string(i));
  for (int i = 0; i < 20; ++i) ASSERT_EQ(setenv(others[i].c_str(), "1", 1), 0);
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  ASSERT_EQ(setenv(kSwitch, "1", 1), 0);
  for (int i = 20; i < 40; ++i) ASSERT_EQ(setenv(others[i].c_str(), "1", 1), 0);
  EXPECT_TRUE(Direct(wgs84.get(), mercator.get()));
  ASSERT_EQ(setenv(kSwitch, "", 1), 0);  // changed value
  EXPECT_TRUE(Direct(wgs84.get(), mercator.get()));
  unsetenv(kSwitch);
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  for (const std::string &name : others) unsetenv(name.c_str());

  // An entry given with putenv is the caller's text: rewriting it in place renames the entry.
  static char entry[] = "XQSIMPLEPROJECT=1";
  ASSERT_EQ(putenv(entry), 0);
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  entry[0] = 'T';
  EXPECT_TRUE(Direct(wgs84.get(), mercator.get()));
  entry[14] = 'X';  // TQSIMPLEPROJECX
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  entry[14] = 'T';
  entry[15] = '\0';  // the name alone, without "=": no entry of that name
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  entry[15] = '=';
  EXPECT_TRUE(Direct(wgs84.get(), mercator.get()));
  entry[0] = 'X';
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
  unsetenv("XQSIMPLEPROJECT");
  EXPECT_FALSE(Direct(wgs84.get(), mercator.get()));
}

}  // namespace

}  // namespace tq_project_simple_switch_test
