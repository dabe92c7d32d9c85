// The Mercator projection and its variants A and C: the worked examples of EPSG Guidance Note 7-2,
// the spherical closed forms, the finite poles, round trips on several ellipsoids, constants built
// per call against constants kept, and the parameter checks with their exact messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_mercator.h"
#include "coord/projections/qo_prj_mercator_sphere.h"
#include "tests/splitmix_rng.h"

namespace mercator_test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

double e2_of(double inverse_flattening) {
  const double f = 1.0 / inverse_flattening;
  return f * (2.0 - f);
}

// A parameter array with the slots the projection reads; Scale_Factor defaults to 1.
struct Parms {
  double v[QO_PARM_ARRAY_SIZE] = {};
  Parms(double lam0, double phi1, double k0, double phi0) {
    v[2] = lam0;
    v[3] = phi1;
    v[5] = k0;
    v[6] = phi0;
  }
};

struct Point {
  double x, y;
};

Point forward(const QO_PRJ_VECTOR &p, const double *sphere, Parms parm, double lam, double phi) {
  double xy[1][2] = {{lam, phi}};
  EXPECT_EQ(p.forward(sphere, parm.v, 1, xy, nullptr, nullptr), 1);
  return {xy[0][0], xy[0][1]};
}

Point inverse(const QO_PRJ_VECTOR &p, const double *sphere, Parms parm, double x, double y) {
  double xy[1][2] = {{x, y}};
  EXPECT_EQ(p.inverse(sphere, parm.v, 1, xy, nullptr, nullptr), 1);
  return {xy[0][0], xy[0][1]};
}

// EPSG Guidance Note 7-2, Mercator variant A (EPSG 9804): Makassar / NEIEZ on Bessel 1841,
// latitude of natural origin 0, longitude of natural origin 110E, k0 0.997, false easting
// 3 900 000 m, false northing 900 000 m; 3S 120E gives E 5 009 726.58 m, N 569 150.82 m.
TEST(MercatorEpsg, VariantAWorkedExample) {
  const double sphere[2] = {6377397.155, e2_of(299.1528128)};
  const Parms parm(110 * kDeg, 0.0, 0.997, 0.0);
  const Point p = forward(qo_prj_mercator_variant_a_vector, sphere, parm, 120 * kDeg, -3 * kDeg);
  EXPECT_NEAR(p.x + 3900000.0, 5009726.58, 0.01);
  EXPECT_NEAR(p.y + 900000.0, 569150.82, 0.01);

  const Point g = inverse(qo_prj_mercator_variant_a_vector, sphere, parm, p.x, p.y);
  EXPECT_NEAR(g.x, 120 * kDeg, 1e-12);
  EXPECT_NEAR(g.y, -3 * kDeg, 1e-12);
}

// EPSG Guidance Note 7-2, Mercator variant B (EPSG 9805): Pulkovo 1942 / Caspian Sea Mercator on
// Krassowsky 1940, first standard parallel 42N, longitude of natural origin 51E, no false origin;
// 53N 53E gives E 165 704.29 m, N 5 171 848.07 m.
TEST(MercatorEpsg, VariantBWorkedExample) {
  const double sphere[2] = {6378245.0, e2_of(298.3)};
  const Parms parm(51 * kDeg, 42 * kDeg, 1.0, 0.0);
  const Point p = forward(qo_prj_mercator_vector, sphere, parm, 53 * kDeg, 53 * kDeg);
  EXPECT_NEAR(p.x, 165704.29, 0.01);
  EXPECT_NEAR(p.y, 5171848.07, 0.01);

  const Point g = inverse(qo_prj_mercator_vector, sphere, parm, 165704.29, 5171848.07);
  EXPECT_NEAR(g.x, 53 * kDeg, 1e-8);
  EXPECT_NEAR(g.y, 53 * kDeg, 1e-8);
}

// EPSG Guidance Note 7-2, Mercator variant C (EPSG 1044): the variant B example with the latitude
// of false origin at 42N; 53N 53E gives E 165 704.29 m, N 1 351 950.22 m, and the false origin
// itself maps to (0, 0).
TEST(MercatorEpsg, VariantCWorkedExample) {
  const double sphere[2] = {6378245.0, e2_of(298.3)};
  const Parms parm(51 * kDeg, 42 * kDeg, 1.0, 42 * kDeg);
  const Point p = forward(qo_prj_mercator_variant_c_vector, sphere, parm, 53 * kDeg, 53 * kDeg);
  EXPECT_NEAR(p.x, 165704.29, 0.01);
  EXPECT_NEAR(p.y, 1351950.22, 0.01);

  const Point origin =
      forward(qo_prj_mercator_variant_c_vector, sphere, parm, 51 * kDeg, 42 * kDeg);
  EXPECT_NEAR(origin.x, 0.0, 1e-9);
  EXPECT_NEAR(origin.y, 0.0, 1e-6);
}

TEST(MercatorSphere, ClosedForms) {
  const double a = 6371000.0;
  const double sphere[2] = {a, 0.0};
  const Parms parm(0.0, 0.0, 1.0, 0.0);
  const QO_PRJ_VECTOR &m = qo_prj_mercator_vector;

  Point p = forward(m, sphere, parm, kPi / 4, 0.0);
  EXPECT_DOUBLE_EQ(p.x, a * kPi / 4);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
  p = forward(m, sphere, parm, 0.0, kPi / 4);
  EXPECT_DOUBLE_EQ(p.x, 0.0);
  EXPECT_NEAR(p.y, a * std::log(std::tan(3 * kPi / 8)), 1e-6);

  const Point g = inverse(m, sphere, parm, a * kPi / 4, a * std::log(std::tan(3 * kPi / 8)));
  EXPECT_NEAR(g.x, kPi / 4, 1e-15);
  EXPECT_NEAR(g.y, kPi / 4, 1e-15);

  // True to scale along 60 degrees: everything is halved.
  const Point half = forward(m, sphere, Parms(0.0, 60 * kDeg, 1.0, 0.0), kPi / 4, kPi / 4);
  EXPECT_NEAR(half.x, a * kPi / 8, 1e-6);
  EXPECT_NEAR(half.y, a * std::log(std::tan(3 * kPi / 8)) / 2, 1e-6);
}

// The northing term of every Mercator, ln tan(pi/4 + chi/2), is the logarithm of the guarded
// tangent with both pole flags clear, bit for bit: at and about the poles, about the latitude where
// the guards begin, beyond the poles, at zeros, infinities and NaN, and at latitudes drawn over
// the whole range.
TEST(MercatorSphere, IsometricLatitudeIsTheGuardedTangentsLogarithm) {
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::vector<double> chi = {0.0,          -0.0,          1e-300,      5e-324,
                             1e-9,         0.5,           1.0,         std::nextafter(1.5, 0.0),
                             1.5,          std::nextafter(1.5, 2.0), kPi / 2 - 1e-15, kPi / 2,
                             kPi / 2 + 1e-12, 2.0,        3.2,         kPi,
                             7.0,          1e300,         INFINITY,    NAN};
  const size_t fixed = chi.size();
  for (size_t i = 0; i < fixed; ++i) chi.push_back(-chi[i]);
  test_rng::SplitMix rng{43};
  for (int i = 0; i < 20000; ++i) chi.push_back(rng.In(-1.6, 1.6));
  for (const double c : chi) {
    const double expected = std::log(qo_tan_pid4_plus_phid2(0, 0, c));
    EXPECT_EQ(bits(qo_prj_mercator_isometric(c)), bits(expected)) << c;
  }
}

// The poles map to finite lines 38.025 radii from the equator, and come back as the poles.
TEST(MercatorSphere, PolesAreFiniteAndComeBack) {
  const double a = 6371000.0;
  const double sphere[2] = {a, 0.0};
  const Parms parm(0.0, 0.0, 1.0, 0.0);
  const Point n = forward(qo_prj_mercator_vector, sphere, parm, 0.3, kPi / 2);
  const Point s = forward(qo_prj_mercator_vector, sphere, parm, 0.3, -kPi / 2);
  EXPECT_NEAR(n.y, 38.025003373828866 * a, 1e-6);
  EXPECT_NEAR(s.y, -38.025003373828866 * a, 1e-6);

  EXPECT_NEAR(inverse(qo_prj_mercator_vector, sphere, parm, 0.0, n.y).y, kPi / 2, 1e-15);
  EXPECT_NEAR(inverse(qo_prj_mercator_vector, sphere, parm, 0.0, s.y).y, -kPi / 2, 1e-15);
  // Beyond every finite northing lies the pole, never a NaN.
  EXPECT_DOUBLE_EQ(inverse(qo_prj_mercator_vector, sphere, parm, 0.0, 1e300).y, kPi / 2);
  EXPECT_DOUBLE_EQ(inverse(qo_prj_mercator_vector, sphere, parm, 0.0, -1e300).y, -kPi / 2);
}

TEST(MercatorSphere, LongitudesFoldAroundTheCentralMeridian) {
  const double a = 1000.0;
  const double sphere[2] = {a, 0.0};
  const double lam0 = 100 * kDeg;
  const Parms parm(lam0, 0.0, 1.0, 0.0);
  const Point p = forward(qo_prj_mercator_vector, sphere, parm, lam0 + 3 * kPi, 0.0);
  EXPECT_NEAR(std::fabs(p.x), a * kPi, 1e-9);

  // x beyond half the equator wraps into [-pi, pi].
  const Point g = inverse(qo_prj_mercator_vector, sphere, parm, a * 1.5 * kPi, 0.0);
  EXPECT_NEAR(g.x, lam0 + 1.5 * kPi - 2 * kPi, 1e-12);
  EXPECT_LE(std::fabs(g.x), kPi);
}

TEST(MercatorEllipsoid, EquatorStaysOnTheAxis) {
  const double sphere[2] = {6378137.0, e2_of(298.257223563)};
  const Point p = forward(qo_prj_mercator_vector, sphere, Parms(0.0, 0.0, 1.0, 0.0), 0.5, 0.0);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
  EXPECT_DOUBLE_EQ(p.x, 6378137.0 * 0.5);
}

// Round trips below and above the eccentricity where the conformal latitude leaves its series.
TEST(MercatorEllipsoid, RoundTrips) {
  const std::array<double, 3> e2s = {e2_of(298.257223563), e2_of(299.1528128), 0.02};
  const Parms parm(-30 * kDeg, 20 * kDeg, 0.9996, -10 * kDeg);
  for (double e2 : e2s) {
    const double sphere[2] = {6378137.0, e2};
    std::vector<std::array<double, 2>> pts;
    for (double lat = -89.0; lat <= 89.0; lat += 8.9) {
      for (double lon = -179.0; lon <= 179.0; lon += 17.9) pts.push_back({lon * kDeg, lat * kDeg});
    }
    std::vector<std::array<double, 2>> xy = pts;
    const int32_t n = static_cast<int32_t>(xy.size());
    auto *raw = reinterpret_cast<double(*)[2]>(xy.data());
    ASSERT_EQ(qo_prj_mercator_vector.forward(sphere, const_cast<double *>(parm.v), n, raw, nullptr,
                                             nullptr),
              n);
    ASSERT_EQ(qo_prj_mercator_vector.inverse(sphere, const_cast<double *>(parm.v), n, raw, nullptr,
                                             nullptr),
              n);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xy[i][0], pts[i][0], 1e-11) << "e2 " << e2 << " point " << i;
      EXPECT_NEAR(xy[i][1], pts[i][1], 1e-11) << "e2 " << e2 << " point " << i;
    }
  }
}

TEST(MercatorConstants, LayoutOnSphereAndEllipsoid) {
  Parms parm(0.0, 0.0, 1.0, 0.0);
  qo_constants *c = qo_constants_new();
  ASSERT_NE(c, nullptr);
  const double sphere[2] = {6371000.0, 0.0};
  ASSERT_EQ(qo_prj_mercator_vector.constfunc(c, sphere, parm.v), 2);
  EXPECT_EQ(qo_constants_ivals(c)[0], 2);
  EXPECT_EQ(qo_constants_ivals(c)[1], 2);
  EXPECT_DOUBLE_EQ(qo_constants_dvals(c)[0], 6371000.0);
  EXPECT_DOUBLE_EQ(qo_constants_dvals(c)[1], 0.0);

  // Called again on the same record the constants are replaced.
  const double ellipsoid[2] = {6378137.0, e2_of(298.257223563)};
  ASSERT_EQ(qo_prj_mercator_vector.constfunc(c, ellipsoid, parm.v), 20);
  EXPECT_EQ(qo_constants_ivals(c)[1], 20);
  EXPECT_DOUBLE_EQ(qo_constants_dvals(c)[0], 6378137.0);
  qo_constants_del(c);
}

// Kept constants and constants built for the call give the same coordinates, also through the
// variants; the auxiliary-sphere caller's own two constants are all a sphere reads.
TEST(MercatorConstants, KeptAndPerCallAgree) {
  const double sphere[2] = {6378137.0, e2_of(298.257223563)};
  Parms parm(10 * kDeg, 5 * kDeg, 0.999, 30 * kDeg);
  qo_constants *c = qo_constants_new();
  ASSERT_EQ(qo_prj_mercator_vector.constfunc(c, sphere, parm.v), 20);

  for (const QO_PRJ_VECTOR *p : {&qo_prj_mercator_vector, &qo_prj_mercator_variant_a_vector,
                                 &qo_prj_mercator_variant_c_vector}) {
    double kept[1][2] = {{0.7, 0.9}};
    double fresh[1][2] = {{0.7, 0.9}};
    EXPECT_EQ(p->forward(sphere, parm.v, 1, kept, qo_constants_ivals(c), qo_constants_dvals(c)), 1);
    EXPECT_EQ(p->forward(sphere, parm.v, 1, fresh, nullptr, nullptr), 1);
    EXPECT_EQ(kept[0][0], fresh[0][0]) << p->name;
    EXPECT_EQ(kept[0][1], fresh[0][1]) << p->name;
  }
  qo_constants_del(c);

  const double unit_sphere[2] = {1.0, 0.0};
  const double own[2] = {2.0, 0.0};
  double xy[1][2] = {{0.5, 0.0}};
  EXPECT_EQ(qo_prj_mercator_vector.forward(unit_sphere, parm.v, 1, xy, nullptr, own), 1);
  EXPECT_DOUBLE_EQ(xy[0][0], 2.0 * (0.5 - 10 * kDeg));
}

TEST(MercatorPoints, EmptyCallsAndNaNInput) {
  const double sphere[2] = {6371000.0, 0.0};
  Parms parm(0.0, 0.0, 1.0, 0.0);
  double xy[1][2] = {{0.1, 0.2}};
  EXPECT_EQ(qo_prj_mercator_vector.forward(sphere, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(qo_prj_mercator_vector.inverse(sphere, parm.v, 0, xy, nullptr, nullptr), 0);
  EXPECT_EQ(xy[0][0], 0.1);
  EXPECT_EQ(qo_prj_mercator_vector.forward(sphere, parm.v, 1, nullptr, nullptr, nullptr), 0);

  double bad[1][2] = {{std::nan(""), std::nan("")}};
  qo_prj_mercator_vector.forward(sphere, parm.v, 1, bad, nullptr, nullptr);
  EXPECT_TRUE(std::isnan(bad[0][0]));
  EXPECT_TRUE(std::isnan(bad[0][1]));
}

// Collects every message the checks report.
class MercatorValid : public ::testing::Test {
 protected:
  void SetUp() override {
    qo_msg_getrtn(&saved_data_, &saved_level_, &saved_category_, &saved_rtn_);
    qo_msg_setrtn(&seen_, QO_SEV_ALL, 0x7fffffff, Record);
  }
  void TearDown() override {
    qo_msg_setrtn(saved_data_, saved_level_, saved_category_, saved_rtn_);
  }
  static int Record(void *data, const qo_errext *e) {
    static_cast<std::vector<qo_errext> *>(data)->push_back(*e);
    return 0;
  }
  // Slots holding something where present is set, by parameter code.
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> Slots(const std::vector<int32_t> &present) {
    std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
    for (int32_t code : present) {
      slots[qo_parmlist_index_from_code(code)] = reinterpret_cast<qo_struct_t *>(&marker_);
    }
    return slots;
  }
  std::vector<qo_errext> seen_;
  int marker_ = 0;
  void *saved_data_ = nullptr;
  int32_t saved_level_ = 0;
  int32_t saved_category_ = 0;
  qo_msg_rtn_t saved_rtn_ = nullptr;
};

TEST_F(MercatorValid, NothingPresentReportsEveryParameterInOrder) {
  auto slots = Slots({});
  qo_errext err;
  qo_err_clear(&err);
  EXPECT_EQ(qo_prj_mercator_vector.validfunc(slots.data(), "Mercator", &err), 0);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  EXPECT_EQ(err.severity, QO_SEV_ERROR);
  EXPECT_EQ(err.category, QO_CAT_ARGUMENT);
  EXPECT_STREQ(err.routine, "Mercator");
  EXPECT_STREQ(err.text, "Central_Meridian");

  const std::vector<std::pair<int32_t, std::string>> expected = {{2, "False_Easting"},
                                                                 {2, "False_Northing"},
                                                                 {4, "Central_Meridian"},
                                                                 {4, "Standard_Parallel_1"}};
  ASSERT_EQ(seen_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen_[i].severity, expected[i].first);
    EXPECT_EQ(seen_[i].text, expected[i].second);
    EXPECT_EQ(seen_[i].code, 347);
  }
}

TEST_F(MercatorValid, VariantsDemandTheirOwnParameters) {
  struct Case {
    const QO_PRJ_VECTOR *p;
    std::vector<int32_t> present;
    int32_t result;
    std::vector<std::string> reported;
  };
  const std::vector<Case> cases = {
      {&qo_prj_mercator_vector, {100010, 100025}, 1, {"False_Easting", "False_Northing"}},
      {&qo_prj_mercator_variant_a_vector,
       {},
       0,
       {"False_Easting", "False_Northing", "Central_Meridian", "Scale_Factor"}},
      {&qo_prj_mercator_variant_a_vector, {100001, 100002, 100011, 100003}, 1, {}},
      {&qo_prj_mercator_variant_c_vector,
       {100010, 100025, 100021},
       1,
       {"False_Easting", "False_Northing", "Scale_Factor"}},
      {&qo_prj_mercator_variant_c_vector,
       {},
       0,
       {"False_Easting", "False_Northing", "Scale_Factor", "Central_Meridian",
        "Standard_Parallel_1", "Latitude_Of_Origin"}},
  };
  for (const Case &c : cases) {
    seen_.clear();
    auto slots = Slots(c.present);
    EXPECT_EQ(c.p->validfunc(slots.data(), nullptr, nullptr), c.result) << c.p->name;
    ASSERT_EQ(seen_.size(), c.reported.size()) << c.p->name;
    for (size_t i = 0; i < seen_.size(); ++i) {
      EXPECT_EQ(seen_[i].text, c.reported[i]) << c.p->name;
      EXPECT_STREQ(seen_[i].routine, "");
    }
  }
}

TEST(MercatorRecords, CodesNamesAndMembers) {
  EXPECT_EQ(qo_prj_mercator_vector.code, 43004);
  EXPECT_STREQ(qo_prj_mercator_vector.name, "Mercator");
  EXPECT_EQ(qo_prj_mercator_variant_a_vector.code, 43069);
  EXPECT_STREQ(qo_prj_mercator_variant_a_vector.name, "Mercator_Variant_A");
  EXPECT_EQ(qo_prj_mercator_variant_c_vector.code, 43070);
  EXPECT_STREQ(qo_prj_mercator_variant_c_vector.name, "Mercator_Variant_C");
  for (const QO_PRJ_VECTOR *p : {&qo_prj_mercator_vector, &qo_prj_mercator_variant_a_vector,
                                 &qo_prj_mercator_variant_c_vector}) {
    EXPECT_NE(p->constfunc, nullptr);
    EXPECT_EQ(p->compfunc, nullptr);
    EXPECT_EQ(p->parmfunc, nullptr);
    EXPECT_EQ(qo_projlist_from_code(p->code), p);
  }
}

// The functions behind the three records are reachable by name, and the variants' named points
// are Mercator's.
TEST(MercatorNamed, RecordsHoldTheNamedFunctions) {
  EXPECT_EQ(qo_prj_mercator_vector.forward, &qo_prj_mercator_fwd);
  EXPECT_EQ(qo_prj_mercator_vector.inverse, &qo_prj_mercator_inv);
  EXPECT_EQ(qo_prj_mercator_vector.constfunc, &qo_prj_mercator_constants);
  EXPECT_EQ(qo_prj_mercator_vector.validfunc, &qo_prj_mercator_valid);
  EXPECT_EQ(qo_prj_mercator_variant_a_vector.forward, &qo_prj_mercator_variant_a_fwd);
  EXPECT_EQ(qo_prj_mercator_variant_a_vector.validfunc, &qo_prj_mercator_variant_a_valid);
  EXPECT_EQ(qo_prj_mercator_variant_c_vector.inverse, &qo_prj_mercator_variant_c_inv);
  EXPECT_EQ(qo_prj_mercator_variant_c_vector.constfunc, &qo_prj_mercator_variant_c_constants);

  const double sphere[2] = {6378137.0, e2_of(298.257223563)};
  Parms parm(10 * kDeg, 5 * kDeg, 0.999, 30 * kDeg);
  double a[1][2] = {{0.7, 0.9}}, c[1][2] = {{0.7, 0.9}}, m[1][2] = {{0.7, 0.9}};
  ASSERT_EQ(qo_prj_mercator_fwd(sphere, parm.v, 1, m, nullptr, nullptr), 1);
  ASSERT_EQ(qo_prj_mercator_variant_a_fwd(sphere, parm.v, 1, a, nullptr, nullptr), 1);
  ASSERT_EQ(qo_prj_mercator_variant_c_fwd(sphere, parm.v, 1, c, nullptr, nullptr), 1);
  EXPECT_EQ(a[0][1], m[0][1]);
  EXPECT_EQ(c[0][1], m[0][1]);
  ASSERT_EQ(qo_prj_mercator_inv(sphere, parm.v, 1, m, nullptr, nullptr), 1);
  EXPECT_NEAR(m[0][0], 0.7, 1e-12);
  EXPECT_NEAR(m[0][1], 0.9, 1e-12);
}

}  // namespace

}  // namespace mercator_test
