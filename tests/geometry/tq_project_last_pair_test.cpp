/* Moves that follow one another between the same two systems, with the datum check on and off
 * and with a transformation object given or not, in every order: each answers what it answers
 * after a move between other systems (the kept answers of the last pair never stand in for
 * another question). */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "coord/core/model/qo_geogtran.h"
#include "coord/db/factory/qo_factory.h"
#include "shape/model/tq_build.h"
#include "tests/fnv_digest.h"
#include "tests/geometry/project_support.h"

namespace tq_project_last_pair_test {

namespace {

using project_test::Empty;
using project_test::Geographic;
using project_test::Make;
using project_test::MixShape;
using project_test::Projected;
using project_test::Rectangle;
using project_test::RefPtr;
using project_test::ShapePtr;

struct TranFree {
  void operator()(qo_struct_t *t) const { qo_geogtran_del(t); }
};
using TranPtr = std::unique_ptr<qo_struct_t, TranFree>;

struct Move {
  const TqCoordRef *from, *to;
  const qo_struct_t *gt;
  int options;
};

// The status and result of a move, mixed into one checksum.
uint64_t Moved(const Move &m, const project_test::Pts &ring) {
  ShapePtr src = Make(m.from, TQ_ENTITY_AREA, ring);
  ShapePtr out = Empty(m.to);
  test_digest::Fnv d;
  const int status = TqShapeChangeCoordRefEx(src.get(), m.to, m.gt, m.options, out.get());
  d.Mix(static_cast<uint64_t>(status));
  MixShape(&d, out.get());
  return d.h;
}

TEST(MoveLastPair, EachMoveAnswersAsAfterAnotherPair) {
  const RefPtr wgs84 = Geographic(4326), ed50 = Geographic(4230), mercator = Projected(3857);
  const RefPtr utm = Projected(32632), ed50_utm = Projected(23032);
  TranPtr ed50_wgs84(qo_factory_geogtran(1133));
  ASSERT_NE(ed50_wgs84, nullptr);
  const project_test::Pts ring = Rectangle(8, 45, 9, 46);
  const std::vector<Move> moves = {
      {wgs84.get(), mercator.get(), nullptr, 0},
      {wgs84.get(), ed50.get(), nullptr, 0},
      {wgs84.get(), ed50.get(), nullptr, TQ_CHANGE_NO_DATUM_CHECK},
      {wgs84.get(), ed50.get(), ed50_wgs84.get(), 0},
      {wgs84.get(), ed50_utm.get(), nullptr, 0},
      {wgs84.get(), ed50_utm.get(), nullptr, TQ_CHANGE_NO_DATUM_CHECK},
      {wgs84.get(), ed50_utm.get(), ed50_wgs84.get(), 0},
      {wgs84.get(), utm.get(), nullptr, 0},
      {wgs84.get(), utm.get(), ed50_wgs84.get(), 0},
      {ed50.get(), wgs84.get(), ed50_wgs84.get(), 0},
      {ed50.get(), wgs84.get(), nullptr, 0},
  };
  // Each move's answer after a move between other systems (a reference without system).
  const RefPtr plain = project_test::Ref(0, 0, 10);
  std::vector<uint64_t> alone;
  for (const Move &m : moves) {
    Moved({plain.get(), plain.get(), nullptr, 0}, {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    alone.push_back(Moved(m, ring));
  }
  // Every move after every other (and after itself).
  for (size_t a = 0; a < moves.size(); ++a) {
    for (size_t b = 0; b < moves.size(); ++b) {
      SCOPED_TRACE(testing::Message() << a << " then " << b);
      EXPECT_EQ(Moved(moves[a], ring), alone[a]);
      EXPECT_EQ(Moved(moves[b], ring), alone[b]);
      EXPECT_EQ(Moved(moves[b], ring), alone[b]);
    }
  }
}

}  // namespace

}  // namespace tq_project_last_pair_test
