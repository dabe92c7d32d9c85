/* The records a thread keeps of the projections it converted through last (two of them) never
 * stand in for another: moves to and from four projected systems, in an order that takes each
 * out of the kept two and back, answer on the test's thread exactly what the same move answers
 * on a fresh thread, which has kept nothing; and a second thread working through the same order
 * answers the same again. */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "shape/model/tq_build.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"

namespace tq_project_prepared_records_test {

namespace {

using project_test::Empty;
using project_test::Geographic;
using project_test::Make;
using project_test::MixShape;
using project_test::Projected;
using project_test::Rectangle;
using project_test::RefPtr;
using project_test::ShapePtr;

// The status and result of moving the area ring from one reference to another, as one checksum.
uint64_t Moved(const TqCoordRef *from, const TqCoordRef *to, const project_test::Pts &ring) {
  ShapePtr src = Make(from, TQ_ENTITY_AREA, ring);
  ShapePtr out = Empty(to);
  test_digest::Fnv d;
  const int status = TqShapeChangeCoordRefEx(src.get(), to, nullptr, 0, out.get());
  d.Mix(static_cast<uint64_t>(status));
  MixShape(&d, out.get());
  return d.h;
}

TEST(MovePreparedRecords, KeptRecordsAnswerAsFreshOnes) {
  const RefPtr wgs84 = Geographic(4326);
  const std::vector<RefPtr> systems = [] {
    std::vector<RefPtr> v;
    for (int code : {3857, 32632, 3832, 3413}) v.push_back(Projected(code));
    return v;
  }();
  for (const RefPtr &r : systems) ASSERT_NE(r, nullptr);
  const project_test::Pts degrees = Rectangle(8, 45, 9, 46);
  struct Step {
    int system;
    bool forward;  // from longitudes and latitudes into the system, else back
  };
  // Each system's record leaves the kept two before it is asked again.
  const std::vector<Step> order = {{0, true},  {1, true}, {2, true},  {0, false}, {3, true},
                                   {1, false}, {2, true}, {3, false}, {0, true},  {0, false},
                                   {1, true},  {3, true}, {2, false}, {1, true}};
  // The rings in each system, moved there once first.
  std::vector<project_test::Pts> projected;
  for (const RefPtr &r : systems) {
    ShapePtr src = Make(wgs84.get(), TQ_ENTITY_AREA, degrees);
    ShapePtr out = Empty(r.get());
    ASSERT_EQ(TqShapeChangeCoordRefEx(src.get(), r.get(), nullptr, 0, out.get()), TQ_OK);
    projected.push_back(project_test::Coordinates(out.get()));
  }
  auto run = [&](const Step &s) {
    const TqCoordRef *sys = systems[static_cast<size_t>(s.system)].get();
    return s.forward ? Moved(wgs84.get(), sys, degrees)
                     : Moved(sys, wgs84.get(), projected[static_cast<size_t>(s.system)]);
  };
  std::vector<uint64_t> here, fresh(order.size()), other;
  for (const Step &s : order) here.push_back(run(s));
  for (size_t i = 0; i < order.size(); ++i)
    std::thread([&, i] { fresh[i] = run(order[i]); }).join();
  std::thread([&] {
    for (const Step &s : order) other.push_back(run(s));
  }).join();
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(here[i], fresh[i]);
    EXPECT_EQ(other[i], fresh[i]);
  }
}

}  // namespace

}  // namespace tq_project_prepared_records_test
