// The horizon sets of the two conformal maps of the world in a square: information records,
// default parameters and closed-form extents of both; the quincuncial map's notched projected
// outlines (square and diamond layouts) and its geographic horizons traced through the inverse,
// checked against the projected outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"
#include "square_maps_fixture.h"

namespace peirce_adams_horizons_test {

namespace {

using namespace sqm_test;

TEST(PeirceQuincuncialFrame, InformationByAspectAndLayout) {
  struct Case {
    double phi0;  // radians
    double option;
    uint8_t pole, flags;
  } cases[] = {
      {kPi / 2, 0, 0x06, 0x86},          {kPi / 2, 1, 0x06, 0x96},
      {-kPi / 2, 0, 0x60, 0x86},         {-kPi / 2, 2, 0x60, 0x96},
      {0, 0, 0x00, 0x96},                {0, 2, 0x66, 0x96},
      {30 * kDeg, 0, 0x06, 0x86},        {-30 * kDeg, 0, 0x60, 0x86},
      {30 * kDeg, 1, 0x66, 0x96},        {-30 * kDeg, 5, 0x66, 0x96},
      {kPi / 2 - std::ldexp(1.0, -50), 0, 0x06, 0x86},  // polar within the tolerance
      {std::ldexp(1.0, -50), 2, 0x66, 0x96},           // equatorial within the tolerance
      {1e-14, 0, 0x06, 0x86},                           // oblique
      {0, 0.9995, 0x66, 0x96},  {0, 0.998, 0x00, 0x96}, {0, -0.5, 0x00, 0x96},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi0) + " option " + std::to_string(c.option));
    Parm p = peirce(-179, 0, c.option);
    p.v[6] = c.phi0;
    const qo_pcsinfo info = info_of(kPeirce, p);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_NEAR(info.central_meridian, -179, 1e-12);
  }
  // Bits the member does not own are kept.
  qo_pcsinfo info{};
  info.flags = 0x21;
  Parm p = peirce(0, 30);
  kPeirce.info(&info, nullptr, kSphere, p.v, kDeg);
  EXPECT_EQ(info.flags, 0xa7);
}

TEST(PeirceQuincuncialFrame, DefaultParameters) {
  struct Case {
    const QO_HZN_VECTOR &set;
    int count;
    std::vector<int> slots;
  } cases[] = {{kPeirce, 6, {0, 1, 2, 5, 6, 15}}, {kAdams, 7, {0, 1, 5, 7, 10, 11, 14}}};
  for (const Case &c : cases) {
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.set.dflts(slots), c.count);
    std::vector<int> filled;
    for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i)
      if (slots[i] != nullptr) filled.push_back(i);
    EXPECT_EQ(filled, c.slots);
    for (qo_struct_t *s : slots) qo_object_del(s);
  }
}

TEST(PeirceQuincuncialFrame, ExtentInClosedForm) {
  struct Case {
    double option, phi0, inv_f;
    const char *unit;
    double factor, fe, half;  // false easting and half-extent in metres
  } cases[] = {
      {0, 0, 0, "Meter", 1, 0, kSqrt2 * kK * kWgs84A},
      {1, 0, 0, "Meter", 1, 0, 2 * kK * kWgs84A},
      {0, 45, 0, "Meter", 1, 0, kSqrt2 * kK * kWgs84A},  // a sphere has one radius
      {0, 0, 0, "Foot", 0.3048, 500000, kSqrt2 * kK * kWgs84A},
      {0, 0, hzn_test::kWgs84InvF, "Meter", 1, 0, kSqrt2 * kK * kWgs84A},  // equatorial: a
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + c.unit);
    // The false easting is written in the system's unit.
    const Parms parms = {{"False_Easting", c.fe / c.factor}, {"False_Northing", 0},
                         {"Central_Meridian", 30}, {"Scale_Factor", 1},
                         {"Latitude_Of_Origin", c.phi0}, {"Option", c.option}};
    double min[2], max[2];
    extent_of(hzn_test::projcs("Peirce_Quincuncial", parms, c.inv_f, c.unit, c.factor), kPeirce,
              min, max);
    const double s = c.half / c.factor, fe = c.fe / c.factor;
    EXPECT_NEAR(min[0], fe - s, 1e-6);
    EXPECT_NEAR(max[0], fe + s, 1e-6);
    EXPECT_NEAR(min[1], -s, 1e-6);
    EXPECT_NEAR(max[1], s, 1e-6);
  }
  // A polar map on the ellipsoid uses the polar radius of the conformal sphere; scale 0.5.
  const double e = std::sqrt(kWgs84E2);
  const double r = kWgs84A / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
  double min[2], max[2];
  extent_of(hzn_test::projcs("Peirce_Quincuncial",
                             {{"False_Easting", 0}, {"False_Northing", 0}, {"Central_Meridian", 0},
                              {"Scale_Factor", 0.5}, {"Latitude_Of_Origin", -90}, {"Option", 1}}),
            kPeirce, min, max);
  EXPECT_NEAR(max[0], 2 * kK * r * 0.5, 1e-6);
  EXPECT_NEAR(min[1], -2 * kK * r * 0.5, 1e-6);
  // No system, no extent; the outputs stay as they were.
  min[0] = 7;
  EXPECT_EQ(kPeirce.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 7);
}

TEST(AdamsSquareIIFrame, InformationAndExtent) {
  struct Case {
    double latc, az, rot;
    uint8_t pole, flags;
  } cases[] = {
      {0, 0, 0, 0x00, 0x14},   {0, 180, 0, 0x00, 0x04},  {0, 90, 0, 0x66, 0x04},
      {90, 30, 0, 0x06, 0x04}, {-90, 0, 0, 0x60, 0x14},  {45, 0, 10, 0x66, 0x04},
      {45, 30, 30, 0x66, 0x14}, {0, -180, 180, 0x00, 0x04},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.latc) + " " + std::to_string(c.az));
    qo_pcsinfo info{};
    info.flags = 0x03;  // 0x02 is cleared, 0x01 kept
    Parm p = adams(-179, c.latc, c.az, c.rot);
    EXPECT_EQ(kAdams.info(&info, nullptr, kSphere, p.v, kDeg), 0);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags | 0x01);
    EXPECT_NEAR(info.central_meridian, -179, 1e-12);
  }
  double min[2], max[2];
  extent_of(adams_wkt(10, 20, 30, 40), kAdams, min, max);
  EXPECT_NEAR(min[0], -2 * kK * kWgs84A, 1e-6);
  EXPECT_NEAR(max[1], 2 * kK * kWgs84A, 1e-6);
  EXPECT_EQ(kAdams.pcsminmax(nullptr, min, max), 0);
}


TEST(PeirceQuincuncialProjected, NotchedSquareByCase) {
  // probe: the edge of the ring (in order A) whose midpoint the search that set the depths
  // probed: 0 top, 3 right, 7 bottom.
  struct Case {
    double phi0, option;
    bool ellipsoid;
    bool order_b;
    int probe;
    double k0;
  } cases[] = {
      {90, 0, false, false, 7, 1},   {-90, 0, false, false, 0, 1},  {90, 1, false, false, 3, 1},
      {0, 0, false, false, 0, 1},    {0, 1, false, false, 3, 1},    {30, 0, false, true, 0, 1},
      {-30, 0, false, true, 7, 1},   {30, 1, false, true, 3, 0.5},  {-45, 1, true, true, 7, 1},
      {90, 0, true, false, 7, 1},    {0, 0, true, false, 3, 1},     {60, 0, true, true, 3, 1},
      // Within the tolerance of the equator, and just beyond it.
      {1e-16 / kDeg, 0, false, false, 0, 1}, {1e-14 / kDeg, 0, false, true, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.phi0) + " option " + std::to_string(c.option) +
                 (c.ellipsoid ? " ellipsoid" : " sphere"));
    const double *sphere = c.ellipsoid ? kEllipsoid : kSphere;
    Parm p = peirce(-179, c.phi0, c.option, c.k0);
    Horizon h(kPeirce.horizon_pcs(sphere, p.v));
    hzn_test::expect_valid(h.get(), "pcs");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_parts, 1);
    ASSERT_EQ(h->num_points, 17);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, 0);
    std::vector<double> u(h->coords, h->coords + 34);
    if (c.option != 0)
      for (int i = 0; i < 17; ++i) unturn(u[2 * i], u[2 * i + 1]);
    // Back to order A, starting at the top apex.
    const int start = c.order_b ? 14 : 0;
    auto x = [&](int i) { return u[2 * ((start + i) % 16)]; };
    auto y = [&](int i) { return u[2 * ((start + i) % 16) + 1]; };
    const double s = y(2);
    EXPECT_NEAR(x(2), s, 1e-6);
    // Apexes on the axes, depths positive and at most a tenth of the half-side.
    EXPECT_NEAR(x(0), 0, 1e-6);
    EXPECT_NEAR(y(4), 0, 1e-6);
    EXPECT_NEAR(x(8), 0, 1e-6);
    EXPECT_NEAR(y(12), 0, 1e-6);
    for (double depth : {s - y(0), s - x(4), s + y(8), s + x(12)}) {
      EXPECT_GT(depth, 0);
      EXPECT_LE(depth, s / 10 * (1 + 1e-12));
    }
    // The meridian scale at the probe is the target.
    const double mx = (h->coords[2 * ((c.probe + 16 - start) % 16)] +
                       h->coords[2 * ((c.probe + 17 - start) % 16)]) / 2;
    const double my = (h->coords[2 * ((c.probe + 16 - start) % 16) + 1] +
                       h->coords[2 * ((c.probe + 17 - start) % 16) + 1]) / 2;
    EXPECT_NEAR(meridian_scale(qo_prj_peirce_quincuncial_vector, sphere, p, mx, my, 1e-8),
                200 * c.k0, 2 * c.k0);
  }
}

TEST(PeirceQuincuncialGeographic, PlacesCutsAtTheCentralMeridian) {
  // Polar square: the four parts are one ring shifted by quarter turns, with their codes.
  struct Case {
    double cm;  // radians
    int rep[4];
  } cases[] = {{0.1, {1, 1, 2, 2}}, {0, {3, 1, 1, 2}}};
  for (const Case &c : cases) {
    Parm p = peirce(0, 90);
    p.v[2] = c.cm;
    Horizon h(kPeirce.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    const double shift[4] = {c.cm, c.cm + kPi / 2, c.cm > 0 ? c.cm - kPi : c.cm + kPi,
                             c.cm - kPi / 2};
    for (int k = 0; k < 4; ++k) {
      const QO_HORIZON &part = h.get()[k];
      EXPECT_EQ(part.replicate, c.rep[k]) << k;
      ASSERT_EQ(part.num_points, h->num_points);
      for (int i = 0; i < part.num_points; ++i) {
        EXPECT_NEAR(part.coords[2 * i] - shift[k], h->coords[2 * i] - shift[0], 1e-12);
        EXPECT_EQ(part.coords[2 * i + 1], h->coords[2 * i + 1]);
      }
    }
  }
  // The northern polar ring closes through the south pole at -45 and 45 degrees of longitude.
  Parm p = peirce(0, 90);
  Horizon h(kPeirce.horizon_gcs(kSphere, p.v));
  ASSERT_NE(h, nullptr);
  int at_pole = 0;
  for (int i = 0; i < h->num_points; ++i) {
    if (h->coords[2 * i + 1] == -kPi / 2) {
      EXPECT_NEAR(std::fabs(h->coords[2 * i]), kPi / 4, 1e-12);
      ++at_pole;
    }
  }
  EXPECT_EQ(at_pole, 2);
  // Equatorial square about 0: the northern ring and its mirror, then the eastern ring and its
  // mirror carried a turn east.
  p = peirce(0, 0);
  h.reset(kPeirce.horizon_gcs(kSphere, p.v));
  ASSERT_NE(h, nullptr);
  const int reps[4] = {3, 3, 1, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(h.get()[k].replicate, reps[k]) << k;
}

// Every construction (tracing is dense, so the costly oblique and equatorial diamonds once
// each): the parts are closed excluded rings, clockwise where the aspect is polar or oblique, and
// the projected outline comes back through the inverse outside all of them.
TEST(PeirceQuincuncialHorizons, OutlineComesBackInsideTheGeographicHorizon) {
  struct Case {
    double cm, phi0, option, inv_f;
  } cases[] = {
      {0, 90, 0, 0},     {180, 90, 0, 0},   {-179, 90, 0, 0}, {-179, -90, 1, 0},
      {180, 90, 1, hzn_test::kWgs84InvF},   {0, 0, 0, 0},     {180, 0, 0, 0},
      {-179, 0, 0, 0},   {180, 0, 1, 0},    {-179, 30, 0, 0}, {0, -30, 1, 0},
      {20, -90, 0, hzn_test::kWgs84InvF},
  };
  for (const Case &c : cases) {
    Horizon h;
    expect_outline_inside(peirce_wkt(c.cm, c.phi0, c.option, c.inv_f), 4, &h);
    ASSERT_NE(h, nullptr);
    SCOPED_TRACE(std::to_string(c.cm) + " " + std::to_string(c.phi0) + " " +
                 std::to_string(c.option));
    EXPECT_EQ(h->num_parts, c.phi0 == 30 || c.phi0 == -30 ? (c.option == 0 ? 5 : 4) : 4);
    if (c.phi0 != 0) {
      hzn_test::expect_valid(h.get(), "gcs", -1);  // excluded rings run clockwise
      continue;
    }
    for (int k = 0; k < h->num_parts; ++k) {
      const QO_HORIZON &part = h.get()[k];
      EXPECT_EQ(part.kind, QO_HORIZON_POLY);
      EXPECT_EQ(part.inclusive, 0);
      const int n = part.num_points;
      EXPECT_EQ(part.coords[0], part.coords[2 * n - 2]);
      EXPECT_EQ(part.coords[1], part.coords[2 * n - 1]);
      for (int i = 0; i < 2 * n; ++i) ASSERT_TRUE(std::isfinite(part.coords[i]));
    }
  }
}
// A scale factor of 0 shrinks the map to a point: the projected horizon is the outline with
// every depth 0, and the geographic one cannot be traced.
TEST(PeirceQuincuncialHorizons, ZeroScaleShrinksToAPoint) {
  for (double phi0 : {90.0, 0.0, 30.0}) {
    for (double option : {0.0, 1.0}) {
      Parm p = peirce(0, phi0, option, 0);
      Horizon h(kPeirce.horizon_pcs(kSphere, p.v));
      ASSERT_NE(h, nullptr);
      ASSERT_EQ(h->num_points, 17);
      for (int i = 0; i < 34; ++i) EXPECT_EQ(h->coords[i], 0);
      p = peirce(0, phi0, option, 0);
      EXPECT_EQ(kPeirce.horizon_gcs(kSphere, p.v), nullptr);
    }
  }
}

}  // namespace

}  // namespace peirce_adams_horizons_test
