/* Guard of the geodesic measures of rings near the poles and over the 180-degree meridian: the
 * areas, perimeters and geodesic distances (to a point near the ring and to a pole) of generated
 * rings on WGS 84: triangles and quadrilaterals near either pole with edges of up to a half turn
 * of longitude in any order (some round the pole, some beside it), stars over the meridian at
 * any latitude, wide stars with long edges, boxes over the meridian near a pole and small rings
 * by a pole. Every answer must stay bit for bit what it was (recorded before the side of a ring
 * came to be read along its geodesics), but for the areas of the rings listed in kTurned, whose
 * inside had been taken on the wrong side of the ring, and the distances listed in kShorter, which
 * the search had overestimated: those are checked against an independent solver. STGEOM_GUARD_DUMP=1 prints every answer and every ring (latitude, longitude). */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "geometry/tq_distance.h"
#include "shape/model/tq_build.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_measure.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_measure_pole_guard_test {

namespace {

using tqs_test::MakeShape;
using tqs_test::ShapePtr;
using Point = TqSimplePoint;
using Ring = std::vector<Point>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;

ShapePtr Empty() {
  ShapePtr shape = MakeShape(TQ_ENTITY_NIL, {}, 1e9, {}, {}, -400, -400);
  EXPECT_EQ(TqCoordRefSetByDescription(shape->coordref, tqs_test::kWgs84), 0);
  return shape;
}

// An area of one ring, or a point; null when the builder refuses.
ShapePtr Area(const Ring &ring) {
  ShapePtr shape = Empty();
  const int32_t part = 0;
  const int status = TqShapeGeneratePolygon(static_cast<int32_t>(ring.size()), 1, &part,
                                            ring.data(), nullptr, nullptr, shape.get());
  return status == 0 ? std::move(shape) : nullptr;
}
ShapePtr At(Point p) {
  ShapePtr shape = Empty();
  EXPECT_EQ(TqShapeGeneratePoint(1, &p, nullptr, nullptr, shape.get()), 0);
  return shape;
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }
double Wrap(double x) { return x - 360.0 * std::floor((x + 180.0) / 360.0); }

// A star-shaped ring about (cx, cy) of n vertices at radii in [r0, r1], longitudes wrapped.
Ring Star(tqs_test::GuardRng &g, double cx, double cy, double r0, double r1, bool clockwise) {
  const int n = 3 + static_cast<int>(g.Next() * 8);
  Ring r;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.2 + 0.6 * g.Next()) * 2 * kPi / n * (clockwise ? -1 : 1);
    const double rad = g.In(r0, r1);
    const double x = Wrap(cx + rad * std::cos(t));
    r.push_back({x, Clamp(cy + rad * std::sin(t) / 2, -89.99, 89.99)});
  }
  r.push_back(r[0]);
  return r;
}

// The ring of case i, and a point near it.
struct Generated {
  Ring ring;
  Point near;
};

Generated Make(tqs_test::GuardRng &g, int i) {
  Generated c;
  const double side = g.Next() < 0.5 ? -1.0 : 1.0;
  switch (i % 6) {
    case 0:    // a triangle near a pole, edges of any longitude span
    case 1: {  // a quadrilateral near a pole, in the drawn order (round the pole or beside it)
      const int n = i % 6 == 0 ? 3 : 4;
      const double low = g.In(45, 89);
      for (int k = 0; k < n; ++k) {
        const double x = g.In(-180, 180);
        const double y = g.In(low, 89.95);
        c.ring.push_back({x, side * y});
      }
      c.ring.push_back(c.ring[0]);
      break;
    }
    case 2: {  // a star over the meridian at any latitude
      const double r = g.In(0.5, 30);
      const double cx = g.Next() < 0.5 ? 180 - r / 3 : -180 + r / 3;
      const double cy = g.In(-85, 85);
      const bool clockwise = g.Next() < 0.5;
      c.ring = Star(g, cx, cy, r / 2, r, clockwise);
      break;
    }
    case 3: {  // a wide star with long edges
      const double r = g.In(20, 70);
      const double cx = g.In(-180, 180), cy = g.In(-70, 70);
      const bool clockwise = g.Next() < 0.5;
      c.ring = Star(g, cx, cy, r / 2, r, clockwise);
      break;
    }
    case 4: {  // a box over the meridian near a pole
      const double w = g.In(1, 60), y0 = g.In(60, 88), h = g.In(0.5, 89.9 - y0);
      const double x0 = 180 - w * g.Next();
      const double y1 = y0 + h;
      const Ring box = {{x0, y0}, {x0 + w, y0}, {x0 + w, y1}, {x0, y1}, {x0, y0}};
      for (const Point &p : box) c.ring.push_back({Wrap(p.x), side * p.y});
      if (side < 0) std::reverse(c.ring.begin(), c.ring.end());
      break;
    }
    default: {  // a small ring by a pole
      const double r = std::pow(10.0, g.In(-2, 0));
      const double cx = g.In(-180, 180), cy = side * g.In(88, 89.9);
      const bool clockwise = g.Next() < 0.5;
      c.ring = Star(g, cx, cy, r / 2, r, clockwise);
      break;
    }
  }
  const Point &v = c.ring[static_cast<size_t>(g.Next() * static_cast<double>(c.ring.size() - 1))];
  const double dx = g.In(-3, 3), dy = g.In(-3, 3);
  c.near = {Wrap(v.x + dx), Clamp(v.y + dy, -90, 90)};
  return c;
}

double Distance(TqShape *a, TqShape *b, int *status) {
  double d = -1;
  *status = TqsProximitySpheroid(a, b, &d, 1, kA, kF, kPi / 180);
  return d;
}

// The rings whose area changed when the side of a ring came to be read along its geodesics, with
// their areas from an independent solver of geodesic polygons (square metres). Each is a triangle
// or quadrilateral near a pole with an edge of well over 100 degrees of longitude: the edge's
// geodesic passes close by the pole, on the other side of the ring's other vertices than its
// straight line of longitude and latitude, so that the ring runs the other way round than its
// straight layout. Read by that layout, each measured the rest of the ellipsoid.
struct Turned {
  int index;
  double area;
};
const Turned kTurned[] = {
    {12, 320521961242.0},   {66, 645395943280.0},   {102, 889743530082.0},  {144, 152307414913.0},
    {186, 529117095903.0},  {193, 337917202650.0},  {228, 1180132338598.0}, {234, 175399459854.0},
    {253, 1007906473157.0}, {306, 16210797303.0},   {312, 21933431399.0},   {336, 7451652298.0},
    {373, 99211633141.0},   {396, 213021516756.0},  {426, 359008246521.0},  {439, 610377665874.0},
    {468, 311551374214.0},  {499, 87168398633.0},   {505, 17843527833.0},   {511, 645960853.0},
    {534, 2658158235.0},    {546, 284443512513.0},  {552, 11635926403.0},   {613, 1966116878067.0},
    {636, 766661548064.0},  {660, 1122277273973.0}, {672, 19922870527.0},   {678, 83488220810.0},
    {702, 77320023359.0},   {744, 614630889498.0},  {750, 73239528846.0},   {757, 1946386622367.0},
    {768, 215620693370.0},  {774, 435311880923.0},  {798, 1574437533331.0}, {799, 223767533684.0},
    {811, 9184612793998.0}, {870, 2178403290.0},    {900, 1493468584826.0}, {906, 89329512857.0},
    {942, 283651336680.0},  {954, 260237255062.0},  {966, 757664752228.0},  {1003, 522482095980.0},
    {1074, 22050247445.0},  {1092, 5875952999.0},   {1104, 192715958441.0}, {1164, 100511058171.0},
    // Round the north pole with an edge passing half a degree from it, which crosses the edge
    // from (-5.05, 61.12) to (140.49, 45.78) that bows to 78.3 N: the ring's geodesics make two
    // loops, the pole inside one, and the ring polygon area sums their net area less the surface
    // on one side and the surface plus it on the other; it measured minus the net area.
    {913, 4366636914362.0}};

const Turned *FindTurned(int i) {
  for (const Turned &t : kTurned)
    if (t.index == i) return &t;
  return nullptr;
}

// The distances that came out shorter when the distance search's bound from latitudes came to
// take in how far a box's geodesics may bow towards a pole: ring index, to the pole (else to the
// point near the ring), and the distance from sampling each edge's geodesic every kilometre, then
// finely about the nearest sample, with an independent geodesic solver (metres). The search had
// passed over a long edge whose geodesic runs far poleward of the latitudes of its ends.
struct Shorter {
  int index;
  bool pole;
  double distance;
};
const Shorter kShorter[] = {
    {1, true, 306156.786}, {12, true, 572191.473}, {36, true, 745534.489}, {54, true, 25741.156},
    {114, true, 16421.346}, {115, true, 60586.757}, {132, true, 113040.553},
    {144, true, 50451.373}, {186, false, 59707.384}, {186, true, 2076587.449},
    {187, true, 1488077.594}, {193, false, 29445.999}, {193, true, 89037.253},
    {205, true, 66183.557}, {240, false, 15326.362}, {240, true, 786172.979},
    {253, true, 168543.895}, {258, true, 611113.769}, {288, false, 3668.014},
    {288, true, 148175.429}, {306, true, 17411.361}, {312, true, 101198.398},
    {324, true, 143252.671}, {382, true, 2487353.975}, {418, true, 1644121.812},
    {426, true, 68870.451}, {439, false, 75340.626}, {439, true, 417689.073},
    {460, true, 514308.149}, {468, true, 34396.280}, {504, true, 1119900.583},
    {505, true, 20358.245}, {534, false, 979.492}, {534, true, 979.492}, {546, true, 45856.667},
    {552, true, 1561.758}, {613, true, 194567.941}, {636, true, 1262186.644},
    {643, false, 10038.076}, {654, true, 189381.844}, {660, true, 1033185.596},
    {666, true, 180762.307}, {670, true, 1795591.983}, {672, true, 5501.445},
    {678, true, 1894932.938}, {691, true, 57362.368}, {697, true, 36013.212},
    {702, false, 14353.416}, {702, true, 61861.457}, {720, true, 281789.596},
    {744, true, 1425402.092}, {745, true, 63766.479}, {750, false, 101966.859},
    {750, true, 406960.580}, {757, true, 381335.934}, {762, true, 198598.515},
    {768, true, 124902.844}, {774, true, 389650.572}, {804, true, 352097.347},
    {816, true, 327957.987}, {835, true, 756971.911}, {840, true, 67748.155},
    {847, true, 432671.078}, {870, true, 33812.690}, {894, true, 148296.239},
    {895, false, 15167.929}, {895, true, 19042.742}, {906, true, 293307.834},
    {912, true, 54467.885}, {924, false, 33883.340}, {924, true, 62204.996}, {942, true, 6080.775},
    {954, true, 894855.833}, {966, true, 297547.427}, {1002, true, 506767.347},
    {1003, true, 82208.517}, {1018, true, 1869194.693}, {1038, true, 69648.489},
    {1044, false, 153606.117}, {1044, true, 276740.093}, {1057, true, 148781.285},
    {1074, true, 20217.199}, {1104, true, 363889.462}, {1111, false, 84164.353},
    {1111, true, 271248.465}, {1152, true, 240858.259}, {1170, false, 6437.520},
    {1170, true, 3303.652}, {1176, true, 427396.116}
};

const Shorter *FindShorter(int i, bool pole) {
  for (const Shorter &t : kShorter)
    if (t.index == i && t.pole == pole) return &t;
  return nullptr;
}

struct Outcome {
  uint64_t digest;
  int built, turned, shorter;
};

Outcome Measure(int n) {
  test_digest::Fnv d;
  Outcome out{0, 0, 0, 0};
  const bool dump = std::getenv("STGEOM_GUARD_DUMP") != nullptr;
  tqs_test::GuardRng g{0x901eaea};
  for (int i = 0; i < n; ++i) {
    const Generated c = Make(g, i);
    ShapePtr shape = Area(c.ring);
    d.Mix(static_cast<uint64_t>(shape != nullptr));
    if (shape == nullptr) continue;
    ++out.built;
    double area = 0, length = 0;
    const int sa = TqShapeGetAreaLU(shape.get(), "meter", &area);
    const int sl = TqShapeGetLengthLU(shape.get(), "meter", &length);
    ShapePtr near = At(c.near);
    ShapePtr pole = At({Wrap(c.near.x + 90), c.ring[0].y < 0 ? -90.0 : 90.0});
    int s1 = 0, s2 = 0;
    const double d1 = Distance(shape.get(), near.get(), &s1);
    const double d2 = Distance(pole.get(), shape.get(), &s2);
    if (dump)
      std::printf("ring %d area %.17g length %.17g near %.17g pole %.17g status %d %d %d %d\n", i,
                  area, length, d1, d2, sa, sl, s1, s2);
    if (dump) {
      std::printf("ringpts %d %.9f %.9f", i, c.near.y, c.near.x);
      for (const Point &q : c.ring) std::printf(" %.9f %.9f", q.y, q.x);
      std::printf("\n");
    }
    for (int s : {sa, sl, s1, s2}) d.Mix(static_cast<uint64_t>(s));
    if (const Turned *t = FindTurned(i)) {
      // The solver's areas to its printed metre and the area measure's 1 km pieces.
      EXPECT_NEAR(area, t->area, 1e-9 * t->area + 1.0) << "ring " << i;
      ++out.turned;
    } else {
      d.MixBits(area);
    }
    d.MixBits(length);
    for (const bool to_pole : {false, true}) {
      const double v = to_pole ? d2 : d1;
      if (const Shorter *t = FindShorter(i, to_pole)) {
        // The sampling's metres and its nearest sample.
        EXPECT_NEAR(v, t->distance, 1e-6 * t->distance + 0.05) << "ring " << i;
        ++out.shorter;
      } else {
        d.MixBits(v);
      }
    }
  }
  out.digest = d.h;
  return out;
}

TEST(MeasurePoleGuard, AreasLengthsAndDistancesUnchanged) {
  const Outcome o = Measure(1200);
  // Recorded on the code before the mends, the listed areas and distances left out.
  EXPECT_EQ(o.digest, 0x6422fb8fd88bf1f3ull) << std::hex << o.digest;
  EXPECT_EQ(o.built, 1041);
  EXPECT_EQ(o.turned, static_cast<int>(std::size(kTurned)));
  EXPECT_EQ(o.shorter, static_cast<int>(std::size(kShorter)));
}

}  // namespace

}  // namespace tqs_measure_pole_guard_test
