// Point conversion through a projected system on the Mercator projection, against the worked
// examples of EPSG Guidance Note 7-2 (Mercator variants A and B), in other linear and angular
// units, with a false origin and on a base system whose prime meridian is not Greenwich.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"

namespace pointconv_test {

namespace {

// Angular unit factors are in radians per unit, so one factor divided by another converts between
// units: kDegree / kGrad = 200 / 180 = 1.111 grads per degree.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kGrad = kPi / 200;
// Metres per US survey foot, about 0.3048006. Multiplying feet by it gives metres, dividing metres
// by it gives feet.
constexpr double kUsFoot = 1200.0 / 3937.0;
// The worked examples give metres to the centimetre.
constexpr double kMetreTolerance = 0.01;
// At the equator 1e-9 degrees is about 0.1 mm, far tighter than the centimetre allowed against the
// published figures, because a round trip compares the code with itself.
constexpr double kAngleTolerance = 1e-9;  // degrees, after a round trip

// Holds the inverse flattening, as the constants below are written. make() turns it into the
// flattening the spheroid constructor takes.
struct Spheroid {
  const char *name;
  double a;
  double inverse_flattening;
};
constexpr Spheroid kBessel{"Bessel_1841", 6377397.155, 299.1528128};
constexpr Spheroid kKrassowsky{"Krasovsky_1940", 6378245.0, 298.3};

// Describes a projected system for make(). Parameter values must already be in the system's own
// units: angles in angunit, lengths in linunit. The defaults give degrees, metres and Greenwich.
struct System {
  Spheroid spheroid;
  double angunit = kDegree;
  double linunit = 1.0;
  double primem_degrees = 0.0;
  std::vector<std::pair<const char *, double>> parameters;
};

// Builds the object tree from the spheroid outwards and returns the projected system. The tests
// delete just the returned object, not the parts handed to the constructors.
qo_struct_t *make(const System &s) {
  qo_struct_t *datum = qo_datum_new(
      "D", qo_spheroid_new(s.spheroid.name, s.spheroid.a, 1.0 / s.spheroid.inverse_flattening));
  qo_struct_t *primem =
      qo_primem_new(s.primem_degrees == 0.0 ? "Greenwich" : "Other", s.primem_degrees);
  qo_struct_t *angunit = qo_angunit_new(s.angunit == kDegree ? "Degree" : "Grad", s.angunit);
  qo_struct_t *gcs = qo_geogcs_new("GCS", datum, primem, angunit);
  // Starts with all slots null, so a parameter the System does not list stays null.
  // InverseNormalisesAroundTheCentre relies on this for its false origin.
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (const auto &[name, value] : s.parameters) {
    qo_struct_t *p = qo_parameter_new(name, value);
    // The library decides the slot from the parameter itself, so the order in the list does not
    // matter. Two entries with the same index would leave just the later one in the array.
    slots[qo_parameter_index(p)] = p;
  }
  qo_struct_t *linunit = qo_linunit_new(s.linunit == 1.0 ? "Meter" : "Foot_US", s.linunit);
  qo_struct_t *pcs = qo_projcs_new("PCS", gcs, qo_projection_new("Mercator"), slots, linunit);
  // ASSERT_NE cannot be used here, because it returns without a value and this function must
  // return one. A null result is therefore recorded as a failure and still reaches the caller.
  EXPECT_NE(pcs, nullptr);
  return pcs;
}

// Variant A: Makassar / NEIEZ, latitude 3 S, longitude 120 E.
constexpr double kVariantALon = 120.0;
constexpr double kVariantALat = -3.0;
// The easting can be checked by hand: 3900000 + 6377397.155 * 0.997 * (10 degrees in radians) =
// 3900000 + 1109726.58.
constexpr double kVariantAE = 5009726.58;
constexpr double kVariantAN = 569150.82;
// Variant B: Pulkovo 1942 / Caspian Sea Mercator, latitude 53 N, longitude 53 E.
constexpr double kVariantBLon = 53.0;
constexpr double kVariantBLat = 53.0;
constexpr double kVariantBE = 165704.29;
constexpr double kVariantBN = 5171848.07;

// States the same variant A system in any units, so one expected point in metres serves all cases.
// In grads the central meridian 110 becomes 122.22; in US survey feet the false easting 3900000 m
// becomes 12795250.
System variant_a(double angunit, double linunit, double primem = 0.0) {
  const double a = kDegree / angunit;  // degrees to the base system's unit
  const double l = 1.0 / linunit;      // metres to the system's unit
  // The initialiser is positional and must follow the member order of System.
  return System{kBessel,
                angunit,
                linunit,
                primem,
                {{"False_Easting", 3900000.0 * l},
                 {"False_Northing", 900000.0 * l},
                 {"Central_Meridian", 110.0 * a},
                 {"Standard_Parallel_1", 0.0},
                 {"Scale_Factor", 0.997}}};
}

TEST(PointConvTest, VariantBInDegreesAndMetres) {
  qo_struct_t *pcs = make(System{kKrassowsky,
                                 kDegree,
                                 1.0,
                                 0.0,
                                 {{"False_Easting", 0.0},
                                  {"False_Northing", 0.0},
                                  {"Central_Meridian", 51.0},
                                  {"Standard_Parallel_1", 42.0}}});
  // A pair is longitude first, then latitude. The conversions write their results over the input.
  double xy[1][2] = {{kVariantBLon, kVariantBLat}};
  ASSERT_EQ(qo_geog_to_proj(pcs, 1, xy), 1);
  EXPECT_NEAR(xy[0][0], kVariantBE, kMetreTolerance);
  EXPECT_NEAR(xy[0][1], kVariantBN, kMetreTolerance);
  EXPECT_EQ(qo_projcs_constants_status(pcs), QO_PROJCS_CONSTANTS_LOADED);
  // Starts from the computed easting and northing rather than the published ones, so centimetre
  // rounding does not enter the round trip.
  ASSERT_EQ(qo_proj_to_geog(pcs, 1, xy), 1);
  EXPECT_NEAR(xy[0][0], kVariantBLon, kAngleTolerance);
  EXPECT_NEAR(xy[0][1], kVariantBLat, kAngleTolerance);
  qo_projcs_del(pcs);
}

TEST(PointConvTest, VariantAWithFalseOriginInEveryUnitAndPrimeMeridian) {
  struct Case {
    const char *what;
    double angunit;
    double linunit;
    double primem;
  } cases[] = {
      {"degrees, metres", kDegree, 1.0, 0.0},
      {"degrees, US survey feet", kDegree, kUsFoot, 0.0},
      {"grads, metres", kGrad, 1.0, 0.0},
      {"grads, US survey feet", kGrad, kUsFoot, 0.0},
      // No prime-meridian shift: longitudes count from the base system's own meridian.
      {"Paris meridian", kDegree, 1.0, 2.33722917},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    qo_struct_t *pcs = make(variant_a(c.angunit, c.linunit, c.primem));
    // Restates the example point in the base system's unit: 120 degrees is 133.33 grads and -3
    // degrees is -3.33 grads.
    const double lon = kVariantALon * kDegree / c.angunit;
    const double lat = kVariantALat * kDegree / c.angunit;
    // Two identical points show that the second one is converted exactly like the first, hence the
    // exact comparison below.
    double xy[2][2] = {{lon, lat}, {lon, lat}};
    ASSERT_EQ(qo_geog_to_proj(pcs, 2, xy), 2);
    // Brings the result back to metres first, because both the expected value and the tolerance
    // are in metres.
    EXPECT_NEAR(xy[0][0] * c.linunit, kVariantAE, kMetreTolerance);
    EXPECT_NEAR(xy[0][1] * c.linunit, kVariantAN, kMetreTolerance);
    EXPECT_EQ(xy[1][0], xy[0][0]);
    ASSERT_EQ(qo_proj_to_geog(pcs, 2, xy), 2);
    EXPECT_NEAR(xy[0][0], lon, kAngleTolerance);
    EXPECT_NEAR(xy[0][1], lat, kAngleTolerance);
    qo_projcs_del(pcs);
  }
}

TEST(PointConvTest, LatitudeLimitAndNan) {
  qo_struct_t *pcs = make(variant_a(kDegree, 1.0));
  // A latitude past the pole, the pole itself and a NaN. All three count as converted.
  double xy[3][2] = {{120.0, 91.0}, {120.0, 90.0}, {120.0, std::nan("")}};
  ASSERT_EQ(qo_geog_to_proj(pcs, 3, xy), 3);
  EXPECT_EQ(xy[0][1], xy[1][1]);
  // The Mercator northing grows without bound towards the pole, so a finite value here is a
  // property worth pinning.
  EXPECT_TRUE(std::isfinite(xy[0][1]));
  EXPECT_TRUE(std::isnan(xy[2][1]));
  qo_projcs_del(pcs);
}

TEST(PointConvTest, ArgumentsAndDirection) {
  qo_struct_t *pcs = make(variant_a(kDegree, 1.0));
  double xy[1][2] = {{120.0, -3.0}};
  // Zero points is a valid request answered with 0, while a negative count, a null array or a null
  // system gives -1.
  EXPECT_EQ(qo_geog_to_proj(pcs, 0, xy), 0);
  EXPECT_EQ(xy[0][0], 120.0);
  EXPECT_EQ(qo_geog_to_proj(pcs, -1, xy), -1);
  EXPECT_EQ(qo_geog_to_proj(pcs, 1, nullptr), -1);
  EXPECT_EQ(qo_proj_to_geog(nullptr, 1, xy), -1);
  // Taken from pcs and not deleted here. Being geographic, it is refused by the conversion.
  qo_struct_t *gcs = qo_projcs_geogcs(pcs);
  EXPECT_EQ(qo_geog_to_proj(gcs, 1, xy), -1);
  // Direction 1 is forward and 0 is inverse. Another value such as 2 converts nothing and answers
  // 0, not -1.
  EXPECT_EQ(qo_proj_geog(pcs, 1, xy, 2), 0);
  EXPECT_EQ(xy[0][0], 120.0);
  ASSERT_EQ(qo_proj_geog(pcs, 1, xy, 1), 1);
  EXPECT_NEAR(xy[0][0], kVariantAE, kMetreTolerance);
  // Depends on the forward call just above, which left metres in xy.
  ASSERT_EQ(qo_proj_geog(pcs, 1, xy, 0), 1);
  EXPECT_NEAR(xy[0][0], 120.0, kAngleTolerance);
  qo_projcs_del(pcs);
}

TEST(PointConvTest, InverseNormalisesAroundTheCentre) {
  qo_struct_t *pcs = make(System{
      kKrassowsky, kDegree, 1.0, 0.0, {{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 0.0}}});
  double xy[1][2] = {{-170.0, 10.0}};
  ASSERT_EQ(qo_geog_to_proj(pcs, 1, xy), 1);
  // The inverse overwrites its input, so the second centre needs its own copy of the projected
  // point.
  double again[1][2] = {{xy[0][0], xy[0][1]}};
  // The same point is reported in the turn around the centre: 190 for centre 180, -170 for centre
  // 0.
  ASSERT_EQ(qo_proj_to_geog_center(pcs, 1, xy, 180.0), 1);
  EXPECT_NEAR(xy[0][0], 190.0, kAngleTolerance);
  ASSERT_EQ(qo_proj_to_geog_center(pcs, 1, again, 0.0), 1);
  EXPECT_NEAR(again[0][0], -170.0, kAngleTolerance);
  qo_projcs_del(pcs);
}

TEST(PointConvTest, ConstantsReloadAfterAParameterChange) {
  qo_struct_t *pcs = make(variant_a(kDegree, 1.0));
  double xy[1][2] = {{120.0, -3.0}};
  ASSERT_EQ(qo_geog_to_proj(pcs, 1, xy), 1);
  const double first = xy[0][1];
  // A new scale factor is used by the next conversion, not the constants of the old one.
  ASSERT_EQ(qo_projcs_parameter_value_set(pcs, 100003, 1.0), 0);
  // The change itself drops the loaded state; the next conversion loads the constants again.
  EXPECT_EQ(qo_projcs_constants_status(pcs), QO_PROJCS_CONSTANTS_NOT_LOADED);
  // xy holds projected metres by now, so the geographic input must be set again.
  xy[0][0] = 120.0;
  xy[0][1] = -3.0;
  ASSERT_EQ(qo_geog_to_proj(pcs, 1, xy), 1);
  // With U the unscaled northing, first is 900000 + 0.997 U and the new value is 900000 + U. Both
  // sides thus equal U / 0.997, about -332843.24. Stale constants would make the left side about
  // -331844.71, nearly a kilometre off.
  EXPECT_NEAR((xy[0][1] - 900000.0) / 0.997, (first - 900000.0) / 0.997 / 0.997 * 1.0,
              kMetreTolerance);
  qo_projcs_del(pcs);
}

// A record prepared once serves many calls with the bytes of the unprepared conversions, in
// every unit, with a false origin, a prime meridian and a centre; it is refused for a system that
// is not projected.
TEST(PointConvTest, PreparedRecordGivesTheSameBytes) {
  struct Case {
    // primem and center are given in degrees; the loop multiplies center by a to reach the base
    // unit, so 200 becomes 222.22 grads.
    double angunit, linunit, primem, center;
  };
  const Case cases[] = {{kDegree, 1.0, 0.0, 0.0},
                        {kGrad, kUsFoot, 0.0, 200.0},
                        {kDegree, kUsFoot, 12.5, -170.0}};
  for (const Case &c : cases) {
    qo_struct_t *pcs = make(variant_a(c.angunit, c.linunit, c.primem));
    qo_pointconv_prepared prepared;
    ASSERT_EQ(qo_pointconv_prepare(pcs, &prepared), 1);
    const double a = kDegree / c.angunit;
    // Repeats forward and inverse calls on one record with shifting points, so a call that altered
    // the record would show up in a later pass.
    for (int k = 0; k < 3; ++k) {
      // The last longitude, -179.5, lies 289.5 degrees west of the central meridian 110 as
      // written, which is 70.5 degrees east of it the short way round.
      double plain[3][2] = {{(100.0 + 10 * k) * a, (-3.0 + k) * a},
                            {(170.0 - k) * a, 60.0 * a},
                            {-179.5 * a, -85.0 * a}};
      double reused[3][2];
      std::copy(&plain[0][0], &plain[0][0] + 6, &reused[0][0]);
      ASSERT_EQ(qo_geog_to_proj(pcs, 3, plain), 3);
      ASSERT_EQ(qo_pointconv_forward(&prepared, 3, reused), 3);
      // Compares exactly, with no tolerance: both routes must do the same arithmetic. The inverse
      // below then starts from equal inputs.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(plain[i][j], reused[i][j]);
      ASSERT_EQ(qo_proj_to_geog_center(pcs, 3, plain, c.center * a), 3);
      ASSERT_EQ(qo_pointconv_inverse(&prepared, 3, reused, c.center * a), 3);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(plain[i][j], reused[i][j]);
    }
    qo_projcs_del(pcs);
  }
  qo_struct_t *gcs = qo_geogcs_new(
      "GCS", qo_datum_new("D", qo_spheroid_new(kBessel.name, kBessel.a, 1 / kBessel.inverse_flattening)),
      qo_primem_new("Greenwich", 0.0), qo_angunit_new("Degree", kDegree));
  qo_pointconv_prepared prepared;
  // Preparation reports refusal with 0, whereas converting with a null record reports -1.
  EXPECT_EQ(qo_pointconv_prepare(gcs, &prepared), 0);
  EXPECT_EQ(qo_pointconv_prepare(nullptr, &prepared), 0);
  double xy[1][2] = {{1.0, 2.0}};
  EXPECT_EQ(qo_pointconv_forward(nullptr, 1, xy), -1);
  qo_geogcs_del(gcs);
}

}  // namespace

}  // namespace pointconv_test
