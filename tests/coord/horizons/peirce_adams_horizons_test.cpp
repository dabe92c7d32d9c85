// The horizon sets of the two conformal maps of the world in a square: the quincuncial map (square
// or diamond layout) and the oblique square map. Information records, default parameters and
// closed-form extents; the notched projected outlines; the geographic horizons traced through the
// projections' inverses, checked against the projected outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coord/core/qo_object.h"
#include "coord/core/qo_pcsinfo.h"
#include "coord/core/qo_projlist.h"
#include "horizon_fixture.h"

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kEllipsoid;
using hzn_test::kPi;
using hzn_test::kSphere;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::Parms;

constexpr double kK = 1.8540746773013719;  // K(m = 0.5)
constexpr double kSqrt2 = 1.4142135623730951;

const QO_HZN_VECTOR &kPeirce = qo_hzn_peirce_quincuncial_vector;
const QO_HZN_VECTOR &kAdams = qo_hzn_adams_square_ii_vector;

// Parameter arrays in radians: the quincuncial map's (central meridian, latitude of origin,
// Option, scale factor) and the square map's (centre, azimuth, plane rotation, scale factor).
struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
};
Parm peirce(double cm_deg, double phi0_deg, double option = 0, double k0 = 1) {
  Parm p;
  p.v[2] = cm_deg * kDeg;
  p.v[5] = k0;
  p.v[6] = phi0_deg * kDeg;
  p.v[15] = option;
  return p;
}
Parm adams(double lonc_deg, double latc_deg, double az_deg = 0, double rot_deg = 0,
           double k0 = 1) {
  Parm p;
  p.v[5] = k0;
  p.v[7] = az_deg * kDeg;
  p.v[10] = lonc_deg * kDeg;
  p.v[11] = latc_deg * kDeg;
  p.v[14] = rot_deg * kDeg;
  return p;
}

qo_pcsinfo info_of(const QO_HZN_VECTOR &set, Parm p) {
  qo_pcsinfo info{};
  EXPECT_EQ(set.info(&info, nullptr, kSphere, p.v, kDeg), 0);
  return info;
}

// The extent of a projected system given by WKT.
void extent_of(const std::string &wkt, const QO_HZN_VECTOR &set, double *min, double *max) {
  Cs cs(wkt);
  ASSERT_NE(cs.obj, nullptr) << wkt;
  ASSERT_EQ(set.pcsminmax(cs.obj, min, max), 1);
}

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
                             {{"Scale_Factor", 0.5}, {"Latitude_Of_Origin", -90}, {"Option", 1}}),
            kPeirce, min, max);
  EXPECT_NEAR(max[0], 2 * kK * r * 0.5, 1e-6);
  EXPECT_NEAR(min[1], -2 * kK * r * 0.5, 1e-6);
  // No system, no extent; the outputs stay as they were.
  min[0] = 7;
  EXPECT_EQ(kPeirce.pcsminmax(nullptr, min, max), 0);
  EXPECT_EQ(min[0], 7);
}

std::string adams_wkt(double lonc, double latc, double az, double rot, double inv_f = 0) {
  return hzn_test::projcs("Adams_Square_II",
                          {{"Scale_Factor", 1}, {"Azimuth", az}, {"Longitude_Of_Center", lonc},
                           {"Latitude_Of_Center", latc}, {"XY_Plane_Rotation", rot}},
                          inv_f);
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

}  // namespace
