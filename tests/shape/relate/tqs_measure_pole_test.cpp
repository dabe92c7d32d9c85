/* Geodesic areas of rings near a pole with edges of 120 to 179 degrees of longitude. Such an edge's
 * geodesic runs far towards the pole from its straight line of longitude and latitude (one of 179
 * degrees at 85 degrees passes within a few kilometres of the pole), so that the ring it belongs
 * to may run round the other way on the ellipsoid than drawn in the plane; and a ring whose edges
 * add up to a full turn of longitude holds the pole. Every ring is measured as drawn and reversed,
 * by either pole (latitudes mirrored) and turned about the axis by quarter turns (some then over
 * the 180-degree meridian): the area never changes. No two vertices share a latitude (the area
 * measure runs such an edge along its parallel). Areas from an independent solver of geodesic
 * polygons; read by the straight layout, the rings marked "turned" measured the rest of the
 * ellipsoid. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_shape_maker.h"

namespace tqs_measure_pole_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Point = TqSimplePoint;

struct Case {
  const char *name;
  std::vector<Point> ring;  // longitude, latitude in degrees, open
  double area;              // square metres on WGS 84
  bool quarter_turns = true;  // false: drawn across itself in the plane when turned by 90 or 270
  bool half_turn = true;      // false: the same when turned by 180
};

const Case kCases[] = {
    {"turned: 163 degrees, the third vertex beyond the pole side of the edge",
     {{-128.450676, 83.7802665}, {-44.014308, 80.1015347}, {153.409932, 84.005561}},
     499529769027.0},
    {"the pole inside, edges of 125, 125 and 110 degrees",
     {{0, 80}, {125, 82}, {-110, 81}},
     1313344215379.0},
    {"turned: an edge of 179 degrees passing by the pole",
     {{-10, 85}, {169, 85.3}, {80, 80}},
     604259503981.0},
    {"the pole inside, an edge of 179 degrees", {{-10, 85}, {169, 85.3}, {-100, 80}}, 609428028049.0},
    {"130 degrees, the third vertex beyond the straight edge's far side",
     {{0, 70}, {130, 70.5}, {65, 60}},
     4841960779606.0},
    {"turned: 130 degrees, the third vertex between the straight edge and its geodesic",
     {{0, 70}, {130, 70.5}, {65, 75}},
     1430468722758.0},
    {"175 degrees, the third vertex by the pole", {{-60, 75}, {115, 78}, {30, 88}}, 237712094560.0},
    {"a quadrilateral, edges of 175 and 130 degrees",
     {{10, 72}, {-165, 74}, {100, 60}, {30, 65}},
     8661701358522.0},
    {"the pole inside, a degree from it", {{0, 89}, {150, 89.5}, {-120, 88}}, 18604238364.0},
    // The rest are rings whose geodesics cross each other although their straight drawing does
    // not: an edge passing by the pole crosses one that bows towards it. Round the north pole the
    // ring polygon area sums them a whole surface beyond their net area (minus it, or the surface
    // plus it); the measure gives the net area, as the solver does.
    {"the pole inside, an edge of 176.5 degrees half a degree from it",
     {{53.328415905, 51.971431723},
      {-130.199816892, 80.385364469},
      {-5.052584149, 61.124198881},
      {140.492271277, 45.784971017}},
     4366636914362.0,
     false},
    {"crossing, an edge 0.14 degrees from the pole",
     {{169.485652325, 81.640163749},
      {-11.819632115, 69.925433838},
      {-71.640493077, 70.756567557},
      {107.882816743, 63.473760501}},
     808130675648.0,
     false},
    {"crossing five times, an edge 0.025 degrees from the pole",
     {{-99.473033688, 70.268212913},
      {80.366629298, 74.652799365},
      {-144.058948255, 45.294859914},
      {21.706608090, 52.399866620},
      {134.764186961, 78.535828828}},
     10328944424059.0,
     false,
     false},
    {"crossing, an edge 0.25 degrees from the pole",
     {{171.906780593, 82.234036971},
      {-13.467718148, 85.937675882},
      {159.155818764, 60.846240685},
      {146.535148821, 71.023002371}},
     235056300233.0,
     false},
    {"crossing, two edges by the pole, one 0.011 degrees from it, a vertex 2.3 from it",
     {{63.502538206, 69.915864537},
      {-116.609970553, 82.316786810},
      {13.991452455, 87.702089635},
      {154.415180883, 85.789086245}},
     408751757332.0,
     false,
     false},
    {"crossing, an edge 0.011 degrees from the pole",
     {{-173.136388175, 63.997907068},
      {6.738174476, 84.003965459},
      {143.164381935, 87.501193066},
      {59.594643612, 56.253026222},
      {23.466614554, 62.641634789}},
     2439441281026.0,
     false,
     false},
    {"crossing, two edges by the pole, one 0.011 degrees from it, over the meridian",
     {{71.510333522, 83.052162294},
      {-108.622693877, 76.716254770},
      {164.325316010, 63.120839633},
      {-20.974335735, 77.221550798}},
     1504867731247.0,
     false},
    {"crossing, an edge 1e-6 degrees from the pole",
     {{-139.211249899, 85.475427193},
      {40.788739736, 78.276847168},
      {109.031928807, 77.118955811},
      {113.447479599, 46.834975042},
      {97.209395147, 46.430693540}},
     900399071538.0,
     false,
     false},
    {"crossing, two edges by the pole, one through it to 1e-7 degrees",
     {{-74.227553742, 78.876031380},
      {105.772444933, 82.890285690},
      {-149.892683876, 80.102832220},
      {30.051527237, 66.078575232}},
     1215661589748.0,
     false},
    {"crossing, an edge 0.005 degrees from the pole",
     {{-30.401373283, 85.986177749},
      {149.515286193, 72.648901054},
      {100.053105778, 63.567390229},
      {-79.946895517, 79.464411907}},
     1975661027481.0,
     false},
    // Seven or eight vertices stepping round the pole by up to 179 degrees of longitude, whose
    // geodesics cross each other several times: round the north pole the ring polygon area sums
    // them two whole surfaces off on either side (when only one surface was brought back, they
    // measured minus the rest of the ellipsoid, or minus the net area).
    {"winding, seven vertices",
     {{-81.488448626, 71.611049601},
      {66.291470295, 79.902237037},
      {151.992902590, 85.778295910},
      {-62.413879581, 79.221126519},
      {22.612469717, 77.704956545},
      {-163.361871150, 78.004971011},
      {-17.526055336, 52.669381705}},
     256400330835.0,
     false,
     false},
    {"winding, eight vertices",
     {{4.534624873, 50.933142284},
      {95.806975773, 59.594285258},
      {163.084778499, 73.973081023},
      {-74.239574309, 83.282837127},
      {103.848396328, 73.680394989},
      {-139.034192912, 82.755103666},
      {12.091051047, 53.598852794},
      {-172.461484977, 86.435688872}},
     12924432372879.0,
     false,
     false},
    {"winding, seven vertices, one by the meridian",
     {{4.234676974, 54.957027259},
      {179.381566190, 60.224609484},
      {-40.311189931, 64.340341923},
      {104.079300945, 66.241441323},
      {-89.933045300, 78.671535357},
      {79.545239465, 84.416802454},
      {-136.416600839, 82.341488917}},
     8088169345537.0,
     false,
     false},
    {"winding, eight vertices, two edges of 140 and 170 degrees",
     {{-25.179806528, 70.232975425},
      {114.252116719, 82.174031978},
      {-103.851243979, 81.770677797},
      {-9.499243980, 50.946957345},
      {160.217521395, 66.166647044},
      {-26.257126374, 57.009579475},
      {63.278307299, 66.776225054},
      {175.240192992, 67.978807730}},
     13812753682650.0,
     false,
     false},
};

ShapePtr Ring(const std::vector<Point> &open) {
  ShapePtr s = MakeShape(TQ_ENTITY_NIL, {}, 1e9, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(s->coordref, tqs_test::kWgs84), 0);
  std::vector<Point> pts = open;
  pts.push_back(open.front());
  const int32_t part = 0;
  EXPECT_EQ(TqShapeGeneratePolygon(static_cast<int32_t>(pts.size()), 1, &part, pts.data(), nullptr,
                                   nullptr, s.get()),
            0);
  return s;
}

double Wrap(double x) { return x - 360.0 * std::floor((x + 180.0) / 360.0); }

TEST(MeasurePole, LongEdgesNearAPole) {
  for (const Case &c : kCases) {
    for (int variant = 0; variant < 16; ++variant) {
      const bool reversed = variant & 1, south = variant & 2;
      const double turn = 90.0 * (variant >> 2);
      if (!c.quarter_turns && (variant >> 2) % 2 == 1) continue;
      if (!c.half_turn && (variant >> 2) == 2) continue;
      std::vector<Point> ring = c.ring;
      if (reversed) std::reverse(ring.begin(), ring.end());
      for (Point &p : ring) p = {Wrap(p.x + turn), south ? -p.y : p.y};
      SCOPED_TRACE(testing::Message() << c.name << (reversed ? ", reversed" : "")
                                      << (south ? ", south" : "") << ", turned by " << turn);
      ShapePtr shape = Ring(ring);
      double area = -1;
      ASSERT_EQ(TqShapeGetAreaLU(shape.get(), "meter", &area), 0);
      // The solver's areas to the metre; the measure's pieces of 1 km part from exact geodesics
      // by some 1e-11 of these areas.
      EXPECT_NEAR(area, c.area, 1e-9 * c.area);
    }
  }
}

}  // namespace

}  // namespace tqs_measure_pole_test
