/* Geodesic buffers on coarse grids whose circles and bands meet at single grid points: the
 * union's result is verified once, and verification re-traces it. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/tq_geobuffer.h"
#include "shape/relate/tqs_overlay.h"
#include "tests/geometry/geobuffer_support.h"

namespace tq_geobuffer_coarse_retrace_test {

namespace {

using P = TqSimpleIntPoint;

struct Case {
  const char *name;
  int16_t entity;
  double units;  // per degree, false origin at -400 degrees
  double distance;
  int vertices;
  std::vector<P> pts;
};

// Known fault, not mended yet (hence disabled): the result is not in the form verification
// gives it, so TqShapeTest answers TQS_CHECK_DIFFERS. The buffer hands on its union's result
// verified once, as every union does; the fault is verification's re-tracing, which does not give
// its own result back (see VerifyArea.DISABLED_RetracedAreaVerifiesToItself): verified again, a
// ring meeting nothing starts one vertex on (until it starts at its lowest vertex by x and y), or
// two rings meeting at points swap places. Such results are stored as the buffer returns them.
// The inputs come from the union guard's coarse-grid harness (seeds 503, 507 and 625), cut down
// to the points that still show the fault.
TEST(GeodesicBufferCoarseGrid, DISABLED_ResultVerifiesToItself) {
  const Case cases[] = {
      {"three circles in a column on 1e3, 3117 m, 24 (one ring starts elsewhere)",
       TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART,
       1e3,
       3116.96,
       24,
       {{264982, 333988}, {264982, 334045}, {264982, 334101}}},
      {"five circles of a lattice on 3e3, 816 m, 12",
       TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART,
       3e3,
       816.3,
       12,
       {{787565, 1047981},
        {787565, 1048025},
        {787634, 1047981},
        {787634, 1048025},
        {787704, 1047981}}},
      {"a walk closing on itself on 1e3, 1113 m, 96",
       TQ_ENTITY_LINE,
       1e3,
       1113.2,
       96,
       {{432872, 353071},
        {432868, 353061},
        {432873, 353055},
        {432877, 353048},
        {432895, 353042},
        {432902, 353042},
        {432923, 353040},
        {432942, 353046},
        {432946, 353053},
        {432946, 353062},
        {432950, 353071},
        {432946, 353078},
        {432939, 353085},
        {432934, 353086},
        {432928, 353085},
        {432915, 353074},
        {432907, 353073},
        {432902, 353069},
        {432903, 353062}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tqs_test::ShapePtr in = tqs_test::MakeShape(c.entity, c.pts, c.units, {}, {}, -400, -400);
    ASSERT_EQ(TqCoordRefSetByDescription(in->coordref, tqs_test::kWgs84), 0);
    tqs_test::ShapePtr out = tqs_test::MakeEmpty(geobuffer_test::kUnits);
    ASSERT_EQ(TqsShapeGeodesicBuffer(in.get(), out.get(),
                                     geobuffer_test::Wgs84Args(c.distance, c.vertices)),
              0);
    EXPECT_EQ(TqShapeTest(out.get()), 0);
  }
}

}  // namespace

}  // namespace tq_geobuffer_coarse_retrace_test
