// Horizon sets of the conic projections (Albers, equidistant conic, Lambert conformal conic in
// its three forms, Bonne, Ney modified conic): every outline is a valid ring over a table of
// standard parallels, the information records and geographic rectangles of each parallel case,
// the projected extents, and the point-to-horizon relation and convergence angle of a Lambert
// conformal conic system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_bonne.h"
#include "coord/horizons/qo_hzn_conic.h"
#include "horizon_fixture.h"

namespace conic_sets_test {

namespace {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kEllipsoid;
using hzn_test::kHalfPi;
using hzn_test::kPi;
using hzn_test::kSphere;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::Parms;

// A parameter array in radians: central meridian 10 degrees, the parallels, scale factor k0 and
// the latitude of origin phi0 (the single parallel of the 1SP form).
struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
  Parm(double phi1, double phi2, double k0 = 1.0, double phi0 = 0.0, double cm = 10.0) {
    v[2] = cm * kDeg;
    v[3] = phi1 * kDeg;
    v[4] = phi2 * kDeg;
    v[5] = k0;
    v[6] = phi0 * kDeg;
  }
};

struct Set {
  const char *name;
  const QO_HZN_VECTOR &hzn;
  const QO_PRJ_VECTOR &prj;
  bool one_parallel;  // 1SP: the parallel is the latitude of origin
  bool own_array;     // 1SP and 2SP work on an array of their own, leaving the caller's alone
};

const Set kConeSets[] = {
    {"Albers", qo_hzn_albers_vector, qo_prj_albers_vector, false, false},
    {"Equidistant_Conic", qo_hzn_equidistant_conic_vector, qo_prj_equidistant_conic_vector, false,
     false},
    {"Lambert_Conformal_Conic", qo_hzn_lambert_conformal_conic_vector,
     qo_prj_lambert_conformal_conic_vector, false, false},
    {"Lambert_Conformal_Conic_2SP", qo_hzn_lambert_conformal_conic_2sp_vector,
     qo_prj_lambert_conformal_conic_2sp_vector, false, true},
    {"Lambert_Conformal_Conic_1SP", qo_hzn_lambert_conformal_conic_1sp_vector,
     qo_prj_lambert_conformal_conic_1sp_vector, true, true},
    {"Ney_Modified_Conic", qo_hzn_ney_modified_conic_vector, qo_prj_ney_modified_conic_vector,
     false, false},
};

// Whether the projection maps (0, 0) with these parameters: the polar cases of the conformal
// cones go through the stereographic projections, which may not be present.
bool maps(const QO_PRJ_VECTOR &prj, const double *sphere, const Parm &p) {
  Parm copy = p;
  double xy[1][2] = {{0.0, 0.0}};
  return prj.forward(sphere, copy.v, 1, xy, nullptr, nullptr) == 1 && std::isfinite(xy[0][0]);
}

TEST(ConicHorizonSets, EveryOutlineIsAValidRing) {
  // Parallels on either side of the equator, tangent cones, one or both at a pole, mirrored.
  const double parallels[][2] = {{20, 60},  {-60, -20}, {-30, 60}, {30, -60}, {45, 45},
                                 {-40, -40}, {10, 20},  {71, 89},  {-89, -71}, {90, 30},
                                 {30, -90},  {-90, -30}, {90, 90}, {-90, -90}, {30, -30},
                                 {0, 0},     {90, -90}};
  for (const Set &set : kConeSets) {
    for (const double *sp : parallels) {
      for (const double *sphere : {kSphere, kEllipsoid}) {
        const std::string what = std::string(set.name) + " " + std::to_string(sp[0]) + " " +
                                 std::to_string(sp[1]) + (sphere[1] == 0 ? " sphere" : "");
        SCOPED_TRACE(what);
        if (set.one_parallel && sp[0] != sp[1]) continue;
        const Parm p(sp[0], sp[1], 0.994, set.one_parallel ? sp[0] : 0.0);
        const QoHznConicParallels c = qo_hzn_conic_parallels(sp[0] * kDeg, sp[1] * kDeg);
        const bool ney = &set.hzn == &qo_hzn_ney_modified_conic_vector;
        const bool none = ney ? c.kind == QoHznConicCase::kMirrored ||
                                    c.kind == QoHznConicCase::kOnePole
                              : c.opposite_poles;
        Parm scratch = p;
        Horizon pcs(set.hzn.horizon_pcs(sphere, scratch.v));
        if (none) {
          EXPECT_EQ(pcs, nullptr);
          EXPECT_EQ(scratch.v[2], p.v[2]) << "no outline, the array is left alone";
        } else {
          ASSERT_NE(pcs, nullptr);
          // The outline is drawn about central meridian 0.
          EXPECT_EQ(scratch.v[2], set.own_array ? p.v[2] : 0.0);
          EXPECT_EQ(pcs->replicate, QO_HORIZON_REPLICATE_NONE);
          if (maps(set.prj, sphere, p)) {
            hzn_test::expect_valid(pcs.get(), what + " pcs");
          } else {
            // Only the polar cases of the conformal cones may wait for their stereographic maps.
            EXPECT_TRUE(c.kind == QoHznConicCase::kSamePole || c.kind == QoHznConicCase::kOnePole);
            EXPECT_NE(&set.hzn, &qo_hzn_albers_vector);
            EXPECT_NE(&set.hzn, &qo_hzn_equidistant_conic_vector);
          }
        }
        scratch = p;
        Horizon gcs(set.hzn.horizon_gcs(sphere, scratch.v));
        if (ney && none) {
          EXPECT_EQ(gcs, nullptr);
        } else {
          hzn_test::expect_valid(gcs.get(), what + " gcs");
        }
      }
    }
  }
}

TEST(ConicHorizonSets, BonneOutlineIsAValidRing) {
  for (double phi1 : {0.0, 45.0, -45.0, 90.0, -90.0, 10.0, -80.0, 1e-14}) {
    for (const double *sphere : {kSphere, kEllipsoid}) {
      SCOPED_TRACE(testing::Message() << phi1 << (sphere[1] == 0 ? " sphere" : ""));
      Parm p(phi1, 0);
      Horizon h(qo_hzn_bonne_horizon_pcs(sphere, p.v));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->num_points, 7201);
      EXPECT_EQ(p.v[2], 0.0);
      hzn_test::expect_valid(h.get(), "Bonne pcs");
      Parm q(phi1, 0);
      hzn_test::expect_valid(Horizon(qo_hzn_bonne_vector.horizon_gcs(sphere, q.v)).get(),
                             "Bonne gcs");
    }
  }
}

// ---- Information ----

struct InfoCase {
  const QO_HZN_VECTOR &hzn;
  double phi1, phi2;
  int32_t answer;
  uint8_t pole, flags;
};

TEST(ConicHorizonSets, InformationByParallelCase) {
  const auto &albers = qo_hzn_albers_vector;
  const auto &eqdc = qo_hzn_equidistant_conic_vector;
  const auto &lcc = qo_hzn_lambert_conformal_conic_vector;
  const auto &ney = qo_hzn_ney_modified_conic_vector;
  const auto &bonne = qo_hzn_bonne_vector;
  const InfoCase cases[] = {
      {albers, 90, -90, -1, 0, 0x04},     {albers, 90, 90, 0, 0xd6, 0x16},
      {albers, -90, -90, 0, 0x6d, 0x16},  {albers, 30, -30, 0, 0x99, 0x16},
      {albers, 0, 0, 0, 0x99, 0x16},      {albers, 20, 60, 0, 0xdd, 0x1c},
      {albers, 90, 30, 0, 0xd5, 0x1c},    {albers, 90, -60, 0, 0xd5, 0x1e},
      {albers, 30, -90, 0, 0x5d, 0x1e},   {eqdc, 90, -90, -1, 0, 0x04},
      {eqdc, 90, 90, 0, 0xd6, 0x16},      {eqdc, 30, -30, 0, 0x99, 0x16},
      {eqdc, 20, 60, 0, 0xdd, 0x1c},      {eqdc, 90, 30, 0, 0xd5, 0x1c},
      {eqdc, 30, -90, 0, 0x5d, 0x1e},     {lcc, 90, 90, 0, 0x06, 0x12},
      {lcc, -90, -90, 0, 0x60, 0x12},     {lcc, 30, -30, 0, 0x00, 0x12},
      {lcc, 90, -90, 0, 0x00, 0x12},      {lcc, 90, 30, 0, 0x06, 0x12},
      {lcc, -90, -30, 0, 0x60, 0x12},     {lcc, 33, 45, 0, 0x05, 0x18},
      {lcc, -45, -33, 0, 0x50, 0x18},     {lcc, 10, 20, 0, 0x05, 0x1a},
      {lcc, -30, 60, 0, 0x05, 0x1a},      {ney, 90, 90, 0, 0x06, 0x12},
      {ney, -90, -90, 0, 0x60, 0x12},     {ney, 71, 89, 0, 0x06, 0x1a},
      {ney, -89, -71, 0, 0x60, 0x1a},     {ney, 30, -30, -1, 0, 0},
      {ney, 90, 60, -1, 0, 0},            {bonne, 0, 0, 0, 0x55, 0x16},
      {bonne, 90, 0, 0, 0x55, 0x14},      {bonne, 45, 0, 0, 0x55, 0x14},
      {bonne, 1e-16, 0, 0, 0x55, 0x16},
  };
  for (const InfoCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.hzn.code << " " << c.phi1 << " " << c.phi2);
    qo_pcsinfo info{};
    Parm p(c.phi1, c.phi2);
    EXPECT_EQ(c.hzn.info(&info, nullptr, kSphere, p.v, kDeg), c.answer);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.flags2, 0);
    if (c.answer == 0) {
      EXPECT_NEAR(info.central_meridian, 10.0, 1e-12);
    }
  }
  // The one-parallel forms hand their tangent cone to the main set.
  qo_pcsinfo one{};
  Parm p(0, 0, 1.0, 90);
  EXPECT_EQ(qo_hzn_lambert_conformal_conic_1sp_vector.info(&one, nullptr, kSphere, p.v, kDeg), 0);
  EXPECT_EQ(one.pole, 0x06);
  qo_pcsinfo two{};
  Parm q(33, 45);
  EXPECT_EQ(qo_hzn_lambert_conformal_conic_2sp_vector.info(&two, nullptr, kSphere, q.v, kDeg), 0);
  EXPECT_EQ(two.pole, 0x05);
  EXPECT_EQ(two.flags, 0x18);
}

// ---- Geographic horizons ----

struct RectCase {
  const QO_HZN_VECTOR &hzn;
  double phi1, phi2, k0, phi0, cm;
  double west, south, east, north;  // degrees
  int32_t replicate;
};

TEST(ConicHorizonSets, GeographicRectangles) {
  constexpr double kTwoTurns = 360.00001145915587;  // 2 pi + 2e-7 in degrees
  constexpr double kTwoTurns9 = 360.0000001145916;  // 2 pi + 2e-9 in degrees
  constexpr double kAnti7 = 180 - 2e-7 / kDeg;
  constexpr double kAnti9 = 180 - 2e-9 / kDeg;
  const double far3345 = 39 - (89 + 39 * 46.0 / 90);
  const double d2060 = 1.5707960716 / kDeg;  // the equidistant apex limit on the sphere
  const double far7189 = 80 - (89 + 80 * 46.0 / 90);
  const auto &albers = qo_hzn_albers_vector;
  const auto &eqdc = qo_hzn_equidistant_conic_vector;
  const auto &lcc = qo_hzn_lambert_conformal_conic_vector;
  const auto &lcc1 = qo_hzn_lambert_conformal_conic_1sp_vector;
  const auto &lcc2 = qo_hzn_lambert_conformal_conic_2sp_vector;
  const auto &ney = qo_hzn_ney_modified_conic_vector;
  const RectCase cases[] = {
      {albers, 90, 90, 1, 0, 10, -kTwoTurns, -90, kTwoTurns, 90, 0},
      {albers, 20, 60, 1, 0, 0, -kAnti7, -90, kAnti7, 90, 3},
      {albers, 90, -90, 1, 0, 0, -kAnti7, -90, kAnti7, 90, 3},
      {eqdc, 90, 90, 1, 0, 10, -kTwoTurns9, -90, kTwoTurns9, 90, 0},
      {eqdc, 30, -30, 1, 0, 0, -kAnti9, -90, kAnti9, 90, 3},
      {eqdc, 20, 60, 1, 0, 0, -kAnti9, -90, kAnti9, d2060, 3},
      {eqdc, -60, -20, 1, 0, 0, -kAnti9, -d2060, kAnti9, 90, 3},
      {eqdc, 20, 60, 1, 0, 180, 2e-9 / kDeg, -90, 360 - 2e-9 / kDeg, d2060, 1},
      {eqdc, 20, 60, 1, 0, 90, -90 + 2e-9 / kDeg, -90, 270 - 2e-9 / kDeg, d2060, 3},
      {lcc, 90, 90, 1, 0, 10, -kTwoTurns, -45, kTwoTurns, 90, 0},
      {lcc, -90, -90, 4, 0, 10, -kTwoTurns, -90, kTwoTurns, -89, 0},
      {lcc, 33, 45, 1, 0, 0, -kAnti7, far3345, kAnti7, 90, 3},
      {lcc, -45, -33, 1, 0, 0, -kAnti7, -90, kAnti7, -far3345, 3},
      {lcc, 30, -30, 1, 0, 0, -kAnti7, -89, kAnti7, 89, 3},
      {lcc, 90, 30, 1, 0, 0, -kTwoTurns, -56.25, kTwoTurns, 90, 0},
      {lcc, -90, -30, 1, 0, 0, -kTwoTurns, -90, kTwoTurns, 56.25, 0},
      {lcc1, 0, 0, 0.994, 90, 10, -kTwoTurns, 90 - (180 - 0.994 * 45), kTwoTurns, 90, 0},
      {lcc1, 0, 0, 1, 0, 0, -kAnti7, -89, kAnti7, 89, 3},
      {lcc2, 90, 90, 0.5, 0, 10, -kTwoTurns, -45, kTwoTurns, 90, 0},
      {ney, 90, 90, 1, 0, 10, -kTwoTurns, -45, kTwoTurns, 90, 0},
      {ney, -90, -90, 0.9, 0, 10, -kTwoTurns, -90, kTwoTurns, 49.5, 0},
      {ney, 71, 89, 1, 0, 10, -kTwoTurns, far7189, kTwoTurns, 90, 0},
      {ney, -89, -71, 1, 0, 10, -kTwoTurns, -90, kTwoTurns, -far7189, 0},
  };
  for (const RectCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.hzn.code << " " << c.phi1 << " " << c.phi2 << " cm "
                                    << c.cm);
    Parm p(c.phi1, c.phi2, c.k0, c.phi0, c.cm);
    Horizon h(c.hzn.horizon_gcs(kSphere, p.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_parts, 1);
    ASSERT_EQ(h->kind, QO_HORIZON_RECT);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, c.replicate);
    EXPECT_NEAR(h->coords[0] / kDeg, c.west, 1e-9);
    EXPECT_NEAR(h->coords[1] / kDeg, c.south, 1e-7);
    EXPECT_NEAR(h->coords[2] / kDeg, c.east, 1e-9);
    EXPECT_NEAR(h->coords[3] / kDeg, c.north, 1e-7);
  }
  // Ney has no horizon for mirrored parallels or one at a pole.
  for (auto [phi1, phi2] : {std::pair{30.0, -30.0}, {90.0, 60.0}}) {
    Parm p(phi1, phi2);
    EXPECT_EQ(Horizon(ney.horizon_gcs(kSphere, p.v)), nullptr);
  }
}

// ---- Projected outlines ----

// The point (lon, lat) in radians projected as the sets project their outlines.
std::pair<double, double> forward(const QO_PRJ_VECTOR &prj, const double *sphere, Parm p,
                                  double lon, double lat) {
  p.v[2] = 0;
  double xy[1][2] = {{lon, lat}};
  prj.forward(sphere, p.v, 1, xy, nullptr, nullptr);
  return {xy[0][0], xy[0][1]};
}

void expect_point(const QO_HORIZON &h, int32_t i, std::pair<double, double> xy, double tol) {
  ASSERT_LT(i, h.num_points);
  EXPECT_NEAR(h.coords[2 * i], xy.first, tol) << "point " << i;
  EXPECT_NEAR(h.coords[2 * i + 1], xy.second, tol) << "point " << i;
}

TEST(ConicHorizonSets, ProjectedOutlinesFollowTheirLatitudes) {
  const double far3345 = (39 - (89 + 39 * 46.0 / 90)) * kDeg;
  // Lambert conformal conic 33/45: 1443 points along the far limit, the apex at 1441.
  {
    const Parm p(33, 45);
    Parm s = p;
    Horizon h(qo_hzn_lambert_conformal_conic_vector.horizon_pcs(kEllipsoid, s.v));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_points, 1443);
    const auto &prj = qo_prj_lambert_conformal_conic_vector;
    expect_point(*h, 0, forward(prj, kEllipsoid, p, kPi - 2e-13, far3345), 1e-6);
    expect_point(*h, 720, forward(prj, kEllipsoid, p, 0, far3345), 1e-6);
    expect_point(*h, 1441, forward(prj, kEllipsoid, p, 0, kHalfPi), 1e-6);
  }
  // Mirrored parallels: the Mercator rectangle to 89 degrees.
  {
    const Parm p(30, -30);
    Parm s = p;
    Horizon h(qo_hzn_lambert_conformal_conic_vector.horizon_pcs(kEllipsoid, s.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_RECT);
    const auto &prj = qo_prj_lambert_conformal_conic_vector;
    expect_point(*h, 0, forward(prj, kEllipsoid, p, -(kPi - 2e-13), -89 * kDeg), 1e-6);
    expect_point(*h, 1, forward(prj, kEllipsoid, p, kPi - 2e-13, 89 * kDeg), 1e-6);
  }
  // Equidistant conic 20/60 on the sphere: the far pole and the apex-side limit.
  {
    const Parm p(20, 60);
    Parm s = p;
    Horizon h(qo_hzn_equidistant_conic_vector.horizon_pcs(kSphere, s.v));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_points, 2883);
    const auto &prj = qo_prj_equidistant_conic_vector;
    const double d = kHalfPi - 2.5532e-7;
    expect_point(*h, 360, forward(prj, kSphere, p, kPi / 2, -kHalfPi), 1e-6);
    expect_point(*h, 1441, forward(prj, kSphere, p, -(kPi - 2e-9), d), 0.01);
    expect_point(*h, 2881, forward(prj, kSphere, p, kPi - 2e-9, d), 0.01);
  }
  // Ney 71/89: the whole far-limit parallel, once round the apex.
  {
    const Parm p(71, 89);
    Parm s = p;
    Horizon h(qo_hzn_ney_modified_conic_vector.horizon_pcs(kSphere, s.v));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->num_points, 1441);
    const double far = (80 - (89 + 80 * 46.0 / 90)) * kDeg;
    expect_point(*h, 360, forward(qo_prj_ney_modified_conic_vector, kSphere, p, kPi / 2, far),
                 1e-6);
  }
  // Albers with both parallels on the north pole: the south pole's circle, 2a about the pole.
  {
    const Parm p(90, 90);
    Parm s = p;
    Horizon h(qo_hzn_albers_vector.horizon_pcs(kSphere, s.v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_points, 1441);
    const auto pole = forward(qo_prj_albers_vector, kSphere, p, 0, kHalfPi);
    for (int32_t i : {0, 360, 1000})
      EXPECT_NEAR(std::hypot(h->coords[2 * i] - pole.first, h->coords[2 * i + 1] - pole.second),
                  2 * kWgs84A, 1e-6);
  }
}

TEST(ConicHorizonSets, BonneRingPull) {
  const auto &prj = qo_prj_bonne_vector;
  // Standard parallel 45 degrees: the pull starts at 67.5 degrees with 0.0004 and grows with
  // tan |lat| past 87.4938 degrees.
  const Parm p(45, 0);
  Parm s = p;
  Horizon h(qo_hzn_bonne_horizon_pcs(kSphere, s.v));
  ASSERT_NE(h, nullptr);
  const auto index = [](double lat) { return static_cast<int32_t>(std::lround((lat + 90) * 20)); };
  expect_point(*h, 0, forward(prj, kSphere, p, 0, -kHalfPi), 1e-6);
  expect_point(*h, 3600, forward(prj, kSphere, p, 0, kHalfPi - 0.0004), 1e-6);
  expect_point(*h, index(0), forward(prj, kSphere, p, -kPi + 2e-12, 0), 1e-3);
  expect_point(*h, index(80), forward(prj, kSphere, p, -kPi + 0.000622222, 80 * kDeg), 1e-2);
  expect_point(*h, index(88), forward(prj, kSphere, p, -kPi + 0.0218908, 88 * kDeg), 1e-1);
  expect_point(*h, index(89.95), forward(prj, kSphere, p, -kPi + 0.915714, 89.95 * kDeg), 1);
  // The eastern edge mirrors the western one.
  EXPECT_NEAR(h->coords[2 * (7200 - index(80))], -h->coords[2 * index(80)], 1e-6);
  // Southern standard parallel: the south pole is pulled in.
  Parm south(-45, 0);
  Horizon hs(qo_hzn_bonne_horizon_pcs(kSphere, south.v));
  ASSERT_NE(hs, nullptr);
  expect_point(*hs, 0, forward(prj, kSphere, Parm(-45, 0), 0, -kHalfPi + 0.0004), 1e-6);
  expect_point(*hs, 3600, forward(prj, kSphere, Parm(-45, 0), 0, kHalfPi), 1e-6);
}

// ---- Defaults ----

TEST(ConicHorizonSets, DefaultParameters) {
  struct Case {
    const QO_HZN_VECTOR &hzn;
    int32_t count;
    std::vector<int> slots;
  } cases[] = {
      {qo_hzn_albers_vector, 6, {0, 1, 2, 3, 4, 6}},
      {qo_hzn_equidistant_conic_vector, 6, {0, 1, 2, 3, 4, 6}},
      {qo_hzn_lambert_conformal_conic_vector, 7, {0, 1, 2, 3, 4, 5, 6}},
      {qo_hzn_lambert_conformal_conic_1sp_vector, 5, {0, 1, 2, 5, 6}},
      {qo_hzn_lambert_conformal_conic_2sp_vector, 6, {0, 1, 2, 3, 4, 6}},
      {qo_hzn_bonne_vector, 4, {0, 1, 2, 3}},
      {qo_hzn_ney_modified_conic_vector, 7, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hzn.code);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.hzn.dflts(slots), c.count);
    int filled = 0;
    for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i) {
      if (slots[i] == nullptr) continue;
      ++filled;
      EXPECT_NE(std::find(c.slots.begin(), c.slots.end(), i), c.slots.end()) << "slot " << i;
      qo_object_del(slots[i]);
    }
    EXPECT_EQ(filled, c.count);
  }
}

// ---- Projected extents ----

Parms lcc_parms(double phi1, double phi2, double k0 = 1.0, double cm = -96) {
  return {{"False_Easting", 500000},   {"False_Northing", 200000},
          {"Central_Meridian", cm},    {"Standard_Parallel_1", phi1},
          {"Standard_Parallel_2", phi2}, {"Scale_Factor", k0},
          {"Latitude_Of_Origin", 39}};
}

// The box of points (degrees) projected with the system of the given text.
void box_of(const std::string &text, std::vector<std::pair<double, double>> pts, double *min,
            double *max) {
  Cs cs(text);
  ASSERT_NE(cs.obj, nullptr);
  std::vector<double> xy;
  for (auto [lon, lat] : pts) xy.insert(xy.end(), {lon, lat});
  ASSERT_EQ(qo_geog_to_proj(cs.obj, static_cast<int32_t>(pts.size()),
                            reinterpret_cast<double(*)[2]>(xy.data())),
            static_cast<int32_t>(pts.size()));
  qo_xyminmax_from_coordarray(xy.data(), static_cast<int>(pts.size()), min, max);
}

void expect_extent(const std::string &text, const double *min, const double *max, double tol) {
  Cs cs(text);
  ASSERT_NE(cs.obj, nullptr);
  qo_pcsinfo *info = qo_pcsinfo_generate_extended(cs.obj, QO_PCSINFO_EXTENT_EXACT);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->flags & QO_PCSINFO_FLAG_EXTENT);
  EXPECT_NEAR(info->xmin, min[0], tol);
  EXPECT_NEAR(info->ymin, min[1], tol);
  EXPECT_NEAR(info->xmax, max[0], tol);
  EXPECT_NEAR(info->ymax, max[1], tol);
  qo_pcsinfo_del(info);
}

TEST(ConicHorizonSets, LambertConformalConicExtents) {
  using hzn_test::projcs;
  // Sphere, 33/45: n = 0.630478, the widest longitude 142.75 degrees, top the apex at 90,
  // bottom the far limit -69.9333 degrees; the box is that of the ten points projected about
  // central meridian 0 with the false origin.
  const double bottom = 39 - (89 + 39 * 46.0 / 90);
  double min[2], max[2];
  std::vector<std::pair<double, double>> ten;
  for (double lat : {90.0, bottom})
    for (double lon : {-180.0, -142.75, 0.0, 142.75, 180.0}) ten.push_back({lon, lat});
  box_of(projcs("Lambert_Conformal_Conic", lcc_parms(33, 45, 1, 0), 0), ten, min, max);
  expect_extent(projcs("Lambert_Conformal_Conic", lcc_parms(33, 45), 0), min, max, 1e-6);
  // A narrow cone (10/20, n = 0.259): the apex parallel a hair short of the pole, taken at
  // longitude 0; the far limit at every listed longitude.
  const double bottom1020 = 15 - (89 + 15 * 46.0 / 90);
  std::vector<std::pair<double, double>> narrow = {{0, 90 - 5.6e-15 / kDeg}};
  for (double lon : {-180.0, 0.0, 180.0}) narrow.push_back({lon, bottom1020});
  box_of(projcs("Lambert_Conformal_Conic", lcc_parms(10, 20, 1, 0), 0), narrow, min, max);
  expect_extent(projcs("Lambert_Conformal_Conic", lcc_parms(10, 20), 0), min, max, 1e-6);
  // Mirrored parallels: the two Mercator corners at 89 degrees.
  box_of(projcs("Lambert_Conformal_Conic", lcc_parms(30, -30, 1, 0)), {{-180, -89}, {180, 89}},
         min, max);
  expect_extent(projcs("Lambert_Conformal_Conic", lcc_parms(30, -30)), min, max, 1e-6);
  // 1SP at 45 degrees is the tangent cone of the main set; 2SP ignores the scale factor.
  Cs main45(projcs("Lambert_Conformal_Conic", lcc_parms(45, 45, 0.9996)));
  double mmin[2], mmax[2];
  ASSERT_EQ(qo_hzn_lambert_conformal_conic_vector.pcsminmax(main45.obj, mmin, mmax), 1);
  Cs one(projcs("Lambert_Conformal_Conic_1SP", {{"False_Easting", 500000},
                                                 {"False_Northing", 200000},
                                                 {"Central_Meridian", -96},
                                                 {"Scale_Factor", 0.9996},
                                                 {"Latitude_Of_Origin", 45}}));
  ASSERT_NE(one.obj, nullptr);
  double omin[2], omax[2];
  ASSERT_EQ(qo_hzn_lambert_conformal_conic_1sp_vector.pcsminmax(one.obj, omin, omax), 1);
  Cs main1(projcs("Lambert_Conformal_Conic", lcc_parms(33, 45, 1.0)));
  Cs two(projcs("Lambert_Conformal_Conic_2SP", lcc_parms(33, 45, 0.5)));
  ASSERT_NE(two.obj, nullptr);
  double tmin[2], tmax[2];
  ASSERT_EQ(qo_hzn_lambert_conformal_conic_vector.pcsminmax(main1.obj, mmin, mmax), 1);
  ASSERT_EQ(qo_hzn_lambert_conformal_conic_2sp_vector.pcsminmax(two.obj, tmin, tmax), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(tmin[i], mmin[i], 1e-6);
    EXPECT_NEAR(tmax[i], mmax[i], 1e-6);
    EXPECT_TRUE(std::isfinite(omin[i]) && std::isfinite(omax[i]));
  }
  // The 1SP box at 45 degrees: X = 127.25 degrees, bottom -67 degrees.
  std::vector<std::pair<double, double>> tangent;
  for (double lat : {90.0, -67.0})
    for (double lon : {-180.0, -127.25, 0.0, 127.25, 180.0}) tangent.push_back({lon, lat});
  box_of(projcs("Lambert_Conformal_Conic_1SP", {{"False_Easting", 500000},
                                                {"False_Northing", 200000},
                                                {"Central_Meridian", 0},
                                                {"Scale_Factor", 0.9996},
                                                {"Latitude_Of_Origin", 45}}),
         tangent, min, max);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(omin[i], min[i], 1e-6);
    EXPECT_NEAR(omax[i], max[i], 1e-6);
  }
  // A system in radians gives the extent of its copy in degrees.
  const std::string radians = "PROJCS[\"P\"," + hzn_test::geogcs(hzn_test::kWgs84InvF, "Radian", 1.0) +
                              ",PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\","
                              "500000],PARAMETER[\"False_Northing\",200000],PARAMETER["
                              "\"Central_Meridian\",-1.6755160819145565],PARAMETER["
                              "\"Standard_Parallel_1\",0.5759586531581288],PARAMETER["
                              "\"Standard_Parallel_2\",0.7853981633974483],PARAMETER["
                              "\"Scale_Factor\",1],PARAMETER[\"Latitude_Of_Origin\","
                              "0.6806784082777885],UNIT[\"Meter\",1.0]]";
  Cs rad(radians);
  ASSERT_NE(rad.obj, nullptr);
  double rmin[2], rmax[2];
  ASSERT_EQ(qo_hzn_lambert_conformal_conic_vector.pcsminmax(rad.obj, rmin, rmax), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(rmin[i], mmin[i], 1e-3);
    EXPECT_NEAR(rmax[i], mmax[i], 1e-3);
  }
}

TEST(ConicHorizonSets, EquidistantAndNeyExtents) {
  using hzn_test::projcs;
  // Equidistant conic 45/60 on the sphere: n = 0.791090, widest longitude 113.767 degrees.
  const double x = 90 / 0.7910900;
  std::vector<std::pair<double, double>> ten;
  for (double lat : {90.0, -90.0})
    for (double lon : {-180.0, -x, 0.0, x, 180.0}) ten.push_back({lon, lat});
  const Parms eq = {{"False_Easting", 100},          {"False_Northing", 0},
                    {"Central_Meridian", 0},         {"Standard_Parallel_1", 45},
                    {"Standard_Parallel_2", 60},     {"Latitude_Of_Origin", 50}};
  double min[2], max[2];
  box_of(projcs("Equidistant_Conic", eq, 0), ten, min, max);
  Parms moved = eq;
  moved[2].second = 40;
  expect_extent(projcs("Equidistant_Conic", moved, 0), min, max, 1.0);
  // Ney 71/89: four points on the far limit.
  const double far = 80 - (89 + 80 * 46.0 / 90);
  const Parms ney = {{"False_Easting", 0},         {"False_Northing", 0},
                     {"Central_Meridian", 0},      {"Scale_Factor", 1},
                     {"Latitude_Of_Origin", 80},   {"Standard_Parallel_1", 71},
                     {"Standard_Parallel_2", 89}};
  box_of(projcs("Ney_Modified_Conic", ney, 0), {{0, far}, {90, far}, {-90, far}, {180, far}},
         min, max);
  expect_extent(projcs("Ney_Modified_Conic", ney, 0), min, max, 1e-6);
  // Mirrored parallels give Ney no extent of its own.
  Parms mirrored = ney;
  mirrored[5].second = 30;
  mirrored[6].second = -30;
  Cs cs(projcs("Ney_Modified_Conic", mirrored, 0));
  if (cs.obj != nullptr) {
    double m0[2] = {7, 7}, m1[2] = {7, 7};
    EXPECT_EQ(qo_hzn_ney_modified_conic_vector.pcsminmax(cs.obj, m0, m1), 0);
    EXPECT_EQ(m0[0], 7);
  }
}

// ---- The horizon of a conic system at work ----

TEST(ConicHorizonSets, PointRelationAndConvergenceOfALambertSystem) {
  using hzn_test::projcs;
  Cs cs(projcs("Lambert_Conformal_Conic", lcc_parms(33, 45)));
  ASSERT_NE(cs.obj, nullptr);
  // Geographic: inside above the far limit (-69.93 degrees), outside below it.
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_GEOGRAPHIC, -100, 40),
            QO_HORIZON_REL_INSIDE);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_GEOGRAPHIC, 150, -60),
            QO_HORIZON_REL_INSIDE);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_GEOGRAPHIC, -100, -75),
            QO_HORIZON_REL_OUTSIDE);
  // Projected: the image of an inside point, and points beyond the outline.
  double xy[1][2] = {{-100, 40}};
  ASSERT_EQ(qo_geog_to_proj(cs.obj, 1, xy), 1);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_PROJECTED, xy[0][0],
                                         xy[0][1]),
            QO_HORIZON_REL_INSIDE);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_PROJECTED, 1e9, 1e9),
            QO_HORIZON_REL_OUTSIDE);
  EXPECT_EQ(qo_point_to_horizon_relation(cs.obj, nullptr, QO_COORD_TYPE_PROJECTED, 5e5, 4e7),
            QO_HORIZON_REL_OUTSIDE);

  // Convergence: meridians run straight to the apex, at n times the longitude difference.
  const double n = qo_hzn_conformal_cone(kWgs84E2, 33 * kDeg, 45 * kDeg);
  const double gamma = n * (-90 - -96) * kDeg;
  EXPECT_NEAR(qo_convergence_angle(cs.obj, QO_COORD_TYPE_GEOGRAPHIC, -90, 40, 1, 1, nullptr),
              gamma, 1e-9);
  EXPECT_NEAR(qo_convergence_angle(cs.obj, QO_COORD_TYPE_GEOGRAPHIC, -90, 40, -1, 1, nullptr),
              -gamma, 1e-9);
  double p[1][2] = {{-90, 40}};
  ASSERT_EQ(qo_geog_to_proj(cs.obj, 1, p), 1);
  EXPECT_NEAR(qo_convergence_angle(cs.obj, QO_COORD_TYPE_PROJECTED, p[0][0], p[0][1], 1, 1,
                                   nullptr),
              gamma, 1e-9);
  // Outside the horizon the checked angle is NaN, the unchecked one is still the cone's.
  EXPECT_TRUE(std::isnan(
      qo_convergence_angle(cs.obj, QO_COORD_TYPE_GEOGRAPHIC, -90, -75, 1, 1, nullptr)));
  EXPECT_NEAR(qo_convergence_angle(cs.obj, QO_COORD_TYPE_GEOGRAPHIC, -90, -75, 1, 0, nullptr),
              gamma, 1e-9);
  // The far pole is not on the map.
  EXPECT_TRUE(std::isnan(
      qo_convergence_angle(cs.obj, QO_COORD_TYPE_GEOGRAPHIC, -96, -90, 1, 0, nullptr)));
}

}  // namespace

}  // namespace conic_sets_test
