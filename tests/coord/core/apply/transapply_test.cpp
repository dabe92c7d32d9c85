// Applying transformations to points with the methods that change no coordinate (Null,
// Unit_Change, Longitude_Rotation): the prime meridians, angular and vertical units and the
// latitude limit around the method, the no-op shortcut, the window around a centre, heights of
// vertical systems with their shift, counts, and the answers -1 and 0 with untouched arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/model/qo_vertcs.h"

namespace transapply_test {

namespace {

// Unit factors: radians per angular unit, metres per foot.
constexpr double kDegree = M_PI / 180;
constexpr double kGrad = M_PI / 200;
constexpr double kFoot = 0.3048;
// The Paris meridian east of Greenwich in degrees (2 deg 20 min 14.025 sec).
constexpr double kParis = 2.33722917;
// Used unchanged for degrees, grads, metres and feet. It leaves room for rounding in the unit
// changes and nothing else.
constexpr double kTol = 1e-11;

// Creates a new datum per call, so the two systems of a transformation share no object even though
// their datums are the same.
qo_struct_t *datum() {
  return qo_datum_new("D_NTF",
                      qo_spheroid_new("Clarke_1880_IGN", 6378249.2, 1 / 293.4660212936269));
}

qo_struct_t *gcs(double pm = 0.0, double factor = kDegree, const char *unit = "Degree") {
  // A zero pm passes no prime meridian at all instead of one at 0.
  qo_struct_t *primem = pm != 0.0 ? qo_primem_new("Paris", pm) : nullptr;
  return qo_geogcs_new("GCS_NTF", datum(), primem, qo_angunit_new(unit, factor));
}

// A geographic system whose third axis carries its own linear unit. That unit is what the height
// tests vary; the horizontal axes stay in degrees.
qo_struct_t *gcs3d(double height_factor, const char *height_unit) {
  qo_struct_t *axes[3] = {
      qo_axis_new("Longitude (lon)", "east", 1, qo_angunit_new("Degree", kDegree)),
      qo_axis_new("Latitude (lat)", "north", 2, qo_angunit_new("Degree", kDegree)),
      qo_axis_new("Ellipsoidal height (h)", "up", 3, qo_linunit_new(height_unit, height_factor))};
  return qo_geogcs_ext_new("GCS_NTF_3D", datum(), nullptr, 3, axes, nullptr, nullptr, nullptr);
}

// Builds a transformation from two systems and a named method. With no list all parameter slots
// stay null; otherwise qo_parameter_index() places each parameter. A grid method carries its file
// in the parameter name, with the value 0.0.
qo_struct_t *tran(const char *method, qo_struct_t *from, qo_struct_t *to,
                  std::initializer_list<std::pair<const char *, double>> list = {}) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (const auto &[name, value] : list) {
    qo_struct_t *p = qo_parameter_new(name, value);
    slots[qo_parameter_index(p)] = p;
  }
  return qo_geogtran_new("T", from, to, qo_method_new(method), slots);
}

// Owns a transformation for the length of a test.
struct Tran {
  explicit Tran(qo_struct_t *t) : p(t) {}
  // Runs on any exit from the test body, including the early return of a failed ASSERT.
  ~Tran() { qo_transform_del(p); }
  // A copy would hold the same pointer and delete the transformation a second time.
  Tran(const Tran &) = delete;
  Tran &operator=(const Tran &) = delete;
  qo_struct_t *p;
};

TEST(GeogToGeog, NothingToChangeReturnsAtOnce) {
  for (const char *method : {"Null", "Unit_Change", "Longitude_Rotation"}) {
    Tran t(tran(method, gcs(), gcs()));
    ASSERT_NE(t.p, nullptr) << method;
    // Contrast AngularUnitChangeAndLatitudeLimit, where the units differ and a latitude of 91 is
    // limited to the pole.
    double xy[2][2] = {{10.0, 95.0}, {200.0, -30.0}};  // left as given, even out of range
    double h[2] = {1.0, 2.0};
    EXPECT_EQ(qo_geog_to_geog(t.p, 2, xy, h, QO_TRANSFORM_FORWARD), 2) << method;
    EXPECT_EQ(qo_geog2_to_geog1(t.p, 2, xy, h), 2) << method;
    EXPECT_EQ(qo_transform_points(t.p, 2, xy, nullptr, QO_TRANSFORM_INVERSE), 2) << method;
    EXPECT_EQ(xy[0][1], 95.0);
    EXPECT_EQ(xy[1][0], 200.0);
    EXPECT_EQ(h[1], 2.0);
    // The shortcut needs no constants.
    EXPECT_EQ(qo_geogtran_constants_status(t.p), QO_TRANSFORM_CONSTANTS_NOT_LOADED) << method;
  }
}

TEST(GeogToGeog, PrimeMeridianChange) {
  Tran paris_to_greenwich(tran("Longitude_Rotation", gcs(kParis), gcs()));
  ASSERT_NE(paris_to_greenwich.p, nullptr);
  // Adding the Paris offset takes 179 to 181.33722917, which comes back into range as
  // -178.66277083.
  double xy[3][2] = {{0.0, 48.0}, {179.0, 10.0}, {-10.0, -5.0}};
  EXPECT_EQ(qo_geog1_to_geog2(paris_to_greenwich.p, 3, xy, nullptr), 3);
  EXPECT_NEAR(xy[0][0], kParis, kTol);
  EXPECT_NEAR(xy[0][1], 48.0, kTol);
  // Past the antimeridian the longitude is brought back into [-180, 180] before the method.
  EXPECT_NEAR(xy[1][0], 179.0 + kParis - 360.0, kTol);
  EXPECT_NEAR(xy[2][0], -10.0 + kParis, kTol);
  // A conversion that really ran ends in NOT_NEEDED, as this method has no constants. The no-op
  // shortcut leaves NOT_LOADED instead.
  EXPECT_EQ(qo_geogtran_constants_status(paris_to_greenwich.p), QO_TRANSFORM_CONSTANTS_NOT_NEEDED);
  // Uses the results of the forward call: -178.66277083 less the Paris offset is -181, which is
  // reported as 179.
  EXPECT_EQ(qo_geog2_to_geog1(paris_to_greenwich.p, 3, xy, nullptr), 3);
  EXPECT_NEAR(xy[0][0], 0.0, kTol);
  EXPECT_NEAR(xy[0][1], 48.0, kTol);
  EXPECT_NEAR(xy[1][0], 179.0, kTol);
  EXPECT_NEAR(xy[2][0], -10.0, kTol);

  // A target on another meridian is normalised after the meridian is subtracted.
  Tran greenwich_to_paris(tran("Null", gcs(), gcs(kParis)));
  // -179 - 2.33722917 = -181.33722917, below the range, so 360 is added and 178.66277083 results.
  double west[1][2] = {{-179.0, 0.0}};
  EXPECT_EQ(qo_geog_to_geog(greenwich_to_paris.p, 1, west, nullptr, QO_TRANSFORM_FORWARD), 1);
  EXPECT_NEAR(west[0][0], 360.0 - 179.0 - kParis, kTol);
}

TEST(GeogToGeog, AngularUnitChangeAndLatitudeLimit) {
  Tran t(tran("Unit_Change", gcs(), gcs(0.0, kGrad, "Grad")));
  ASSERT_NE(t.p, nullptr);
  // In order: an ordinary point, the western edge with a latitude too far north, a latitude too
  // far south, and a NaN latitude.
  double xy[4][2] = {{90.0, 45.0}, {-180.0, 91.0}, {0.0, -95.0}, {10.0, NAN}};
  EXPECT_EQ(qo_geog_to_geog(t.p, 4, xy, nullptr, QO_TRANSFORM_FORWARD), 4);
  EXPECT_NEAR(xy[0][0], 100.0, kTol);
  EXPECT_NEAR(xy[0][1], 50.0, kTol);
  // The western edge keeps its sign: -180 degrees becomes -200 grads and does not flip to +200.
  EXPECT_NEAR(xy[1][0], -200.0, kTol);
  EXPECT_NEAR(xy[1][1], 100.0, kTol);  // 91 degrees reaches the method as the pole
  EXPECT_NEAR(xy[2][1], -100.0, kTol);
  EXPECT_TRUE(std::isnan(xy[3][1]));
  // A NaN latitude does not spoil the longitude of its own pair: 10 degrees is 11.11 grads.
  EXPECT_NEAR(xy[3][0], 10.0 / 0.9, kTol);
  // The count is 1, so just the first pair is turned back into degrees.
  EXPECT_EQ(qo_geog_to_geog(t.p, 1, xy, nullptr, QO_TRANSFORM_INVERSE), 1);
  EXPECT_NEAR(xy[0][0], 90.0, kTol);
  EXPECT_NEAR(xy[0][1], 45.0, kTol);
}

TEST(GeogToGeog, HeightsInTheVerticalUnits) {
  Tran t(tran("Null", gcs3d(kFoot, "Foot"), gcs3d(1.0, "Meter")));
  ASSERT_NE(t.p, nullptr);
  double xy[2][2] = {{1.0, 2.0}, {3.0, 4.0}};
  double h[2] = {100.0, -10.0};
  EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 2);
  // 100 feet times 0.3048 is 30.48 metres. The horizontal pairs have the same unit on both sides
  // and keep their values.
  EXPECT_NEAR(h[0], 30.48, kTol);
  EXPECT_NEAR(h[1], -3.048, kTol);
  EXPECT_NEAR(xy[1][1], 4.0, kTol);
  EXPECT_EQ(qo_geog2_to_geog1(t.p, 2, xy, h), 2);
  EXPECT_NEAR(h[0], 100.0, kTol);
  EXPECT_NEAR(h[1], -10.0, kTol);
  // Without heights only the pairs are converted.
  EXPECT_EQ(qo_geog1_to_geog2(t.p, 2, xy, nullptr), 2);
  EXPECT_NEAR(xy[0][0], 1.0, kTol);
}

TEST(GeogToGeog, RefusedArgumentsLeaveTheArraysAlone) {
  Tran t(tran("Null", gcs(kParis), gcs()));
  ASSERT_NE(t.p, nullptr);
  // A plain geographic system, used as an object of the wrong kind. No Tran holds it, so the test
  // deletes it at the end.
  qo_struct_t *not_tran = gcs();
  double xy[1][2] = {{1.0, 2.0}};
  double h[1] = {3.0};
  EXPECT_EQ(qo_geog_to_geog(t.p, -1, xy, h, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_geog_to_geog(t.p, 1, nullptr, h, QO_TRANSFORM_FORWARD), -1);
  // Direction 2 is neither forward nor inverse and is refused with -1.
  EXPECT_EQ(qo_geog_to_geog(t.p, 1, xy, h, 2), -1);
  EXPECT_EQ(qo_geog_to_geog(not_tran, 1, xy, h, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_geog_to_geog(nullptr, 1, xy, h, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_geog_to_geog_center(t.p, 1, xy, h, 2, 180.0), -1);
  EXPECT_EQ(qo_transform_points(not_tran, 1, xy, h, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(xy[0][0], 1.0);
  EXPECT_EQ(xy[0][1], 2.0);
  EXPECT_EQ(h[0], 3.0);
  // No points: the method is asked about none and its answer returned.
  EXPECT_EQ(qo_geog_to_geog(t.p, 0, xy, h, QO_TRANSFORM_FORWARD), 0);
  EXPECT_EQ(xy[0][0], 1.0);
  qo_object_del(not_tran);
}

TEST(GeogToGeog, GridThatCannotLoadConvertsNothing) {
  Tran t(
      tran("NTv2", gcs(), gcs(0.0, kGrad, "Grad"), {{"Dataset_no_such_grid_file_here.gsb", 0.0}}));
  ASSERT_NE(t.p, nullptr);
  double xy[2][2] = {{2.0, 48.0}, {3.0, 49.0}};
  // A grid that cannot be loaded answers 0, meaning no points converted, and not the -1 used for
  // bad arguments.
  EXPECT_EQ(qo_geog_to_geog(t.p, 2, xy, nullptr, QO_TRANSFORM_FORWARD), 0);
  EXPECT_EQ(xy[0][0], 2.0);  // still in the source's degrees
  EXPECT_EQ(xy[1][1], 49.0);
  EXPECT_EQ(qo_geogtran_constants_status(t.p), QO_TRANSFORM_CONSTANTS_FAILED);
  // Asking again after the failure, in the other direction, also converts nothing and leaves the
  // values as they were.
  EXPECT_EQ(qo_geog_to_geog(t.p, 2, xy, nullptr, QO_TRANSFORM_INVERSE), 0);
  EXPECT_EQ(xy[0][0], 2.0);
}

TEST(GeogToGeog, LongitudesAroundACentre) {
  Tran t(tran("Null", gcs(), gcs()));
  double xy[2][2] = {{-170.0, 10.0}, {170.0, 20.0}};
  // Centre 180 asks for longitudes between 0 and 360, so -170 becomes 190 while 170 already fits.
  EXPECT_EQ(qo_geog_to_geog_center(t.p, 2, xy, nullptr, QO_TRANSFORM_FORWARD, 180.0), 2);
  EXPECT_NEAR(xy[0][0], 190.0, kTol);
  EXPECT_NEAR(xy[1][0], 170.0, kTol);
  EXPECT_EQ(xy[0][1], 10.0);
  // Works on the output of the call above, so the 190 expected next is that earlier result left
  // alone.
  EXPECT_EQ(qo_geog_to_geog_center(t.p, 2, xy, nullptr, QO_TRANSFORM_FORWARD, 0.0), 2);
  EXPECT_NEAR(xy[0][0], 190.0, kTol);  // no centre: left where the transformation put it
  // A centre this close to zero is treated as no centre, just like 0.0.
  EXPECT_EQ(qo_geog_to_geog_center(t.p, 2, xy, nullptr, QO_TRANSFORM_FORWARD, 1e-16), 2);
  EXPECT_NEAR(xy[0][0], 190.0, kTol);
  // Centre -90 asks for longitudes between -270 and 90: 190 becomes -170 and 170 becomes -190.
  EXPECT_EQ(qo_geog_to_geog_center(t.p, 2, xy, nullptr, QO_TRANSFORM_INVERSE, -90.0), 2);
  EXPECT_NEAR(xy[0][0], -170.0, kTol);
  EXPECT_NEAR(xy[1][0], 170.0 - 360.0, kTol);

  // The centre is in the target system's unit.
  Tran grads(tran("Unit_Change", gcs(), gcs(0.0, kGrad, "Grad")));
  // -171 degrees is -190 grads. Around a centre of 200 grads one full turn of 400 is added, giving
  // 210.
  double g[1][2] = {{-171.0, 0.0}};
  EXPECT_EQ(qo_geog_to_geog_center(grads.p, 1, g, nullptr, QO_TRANSFORM_FORWARD, 200.0), 1);
  EXPECT_NEAR(g[0][0], 400.0 - 190.0, kTol);
}

// ---- Vertical ----

qo_struct_t *vertcs(double factor, const char *unit, double shift) {
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  // A zero shift leaves the slot null. The shift is in the system's own unit, as the tests below
  // show with 10 feet.
  if (shift != 0.0) parms[0] = qo_parameter_new("Vertical_Shift", shift);
  return qo_vertcs_new("V", qo_vdatum_new("NAVD_1988"), parms, qo_linunit_new(unit, factor));
}

// The vertical counterpart of tran(). coordsys may be null, as it is for the methods here that are
// given no horizontal system.
qo_struct_t *vtran(const char *method, qo_struct_t *coordsys, qo_struct_t *from, qo_struct_t *to,
                   std::initializer_list<std::pair<const char *, double>> list) {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  for (const auto &[name, value] : list) {
    qo_struct_t *p = qo_parameter_new(name, value);
    slots[qo_parameter_index(p)] = p;
  }
  return qo_verttran_new("VT", coordsys, from, to, qo_vtmethod_new(method), slots);
}

TEST(VertToVert, UnitsAndShiftsAroundTheMethod) {
  Tran t(vtran("Vertical_Offset", nullptr, vertcs(kFoot, "Foot", 10.0), vertcs(1.0, "Meter", 0.0),
               {{"Vertical_Offset", 0.0}}));
  ASSERT_NE(t.p, nullptr);
  double h[2] = {110.0, 10.0};
  // The offset is 0, so whatever the method counts, the heights only change reference.
  const int32_t r = qo_vert1_to_vert2(t.p, 2, nullptr, h);
  EXPECT_TRUE(r == 0 || r == 2) << r;
  // The source shift is taken off before the unit change: (110 - 10) * 0.3048 = 30.48. A height of
  // 10 feet is the zero itself.
  EXPECT_NEAR(h[0], 30.48, kTol);  // 100 feet above the shifted zero
  EXPECT_NEAR(h[1], 0.0, kTol);
  const int32_t back = qo_transform_points(t.p, 2, nullptr, h, QO_TRANSFORM_INVERSE);
  EXPECT_TRUE(back == 0 || back == 2) << back;
  // The inverse undoes the steps in reverse order: 30.48 / 0.3048 = 100 feet, then the shift of 10
  // is added.
  EXPECT_NEAR(h[0], 110.0, kTol);
  EXPECT_NEAR(h[1], 10.0, kTol);

  // A three-dimensional geographic system gives its vertical unit and no shift.
  Tran from_ellipsoid(vtran("Vertical_Offset", nullptr, gcs3d(1.0, "Meter"),
                            vertcs(kFoot, "Foot", 10.0), {{"Vertical_Offset", 0.0}}));
  ASSERT_NE(from_ellipsoid.p, nullptr);
  double e[1] = {30.48};
  double xy[1][2] = {{0.0, 0.0}};
  // Here the shift is on the target side, so 30.48 metres becomes 100 feet and then 110. The
  // return value is not checked, as this method may count 0 or the number of points.
  qo_vert_to_vert(from_ellipsoid.p, 1, xy, e, QO_TRANSFORM_FORWARD);
  EXPECT_NEAR(e[0], 110.0, kTol);
}

TEST(VertToVert, RefusalsAndFailedLoads) {
  qo_struct_t *horizontal = gcs();
  // horizontal becomes the coordinate system of this transformation and is not deleted separately.
  // Below it also serves as an argument of the wrong kind.
  Tran slope(vtran("Vertical_Offset_and_Slope", horizontal, vertcs(1.0, "Meter", 0.0),
                   vertcs(1.0, "Meter", 0.0),
                   {{"Vertical_Offset", 0.0},
                    {"Latitude_Of_Evaluation", 0.0},
                    {"Longitude_Of_Evaluation", 0.0},
                    {"Inclination_North", 0.0},
                    {"Inclination_East", 0.0}}));
  ASSERT_NE(slope.p, nullptr);
  double xy[1][2] = {{1.0, 2.0}};
  double h[1] = {5.0};
  // The slope correction varies with position, so unlike a plain offset this method cannot run
  // without the horizontal pairs.
  EXPECT_EQ(qo_vert_to_vert(slope.p, 1, nullptr, h, QO_TRANSFORM_FORWARD), -1);  // needs xy
  EXPECT_EQ(qo_vert_to_vert(slope.p, 1, xy, nullptr, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_transform_points(slope.p, 1, xy, nullptr, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_vert_to_vert(slope.p, -1, xy, h, QO_TRANSFORM_FORWARD), -1);
  EXPECT_EQ(qo_vert2_to_vert1(horizontal, 1, xy, h), -1);
  EXPECT_EQ(qo_vert_to_vert(slope.p, 1, xy, h, 7), -1);
  EXPECT_EQ(h[0], 5.0);
  EXPECT_EQ(xy[0][0], 1.0);

  Tran geoid(vtran("GEOID", nullptr, gcs3d(1.0, "Meter"), vertcs(kFoot, "Foot", 0.0),
                   {{"Dataset_no_such_geoid_grid_here.bin", 0.0}}));
  ASSERT_NE(geoid.p, nullptr);
  // As with the horizontal grid, a failed load answers 0 and leaves the height in its source unit:
  // still 5.0, not 16.4 feet.
  EXPECT_EQ(qo_vert_to_vert(geoid.p, 1, xy, h, QO_TRANSFORM_FORWARD), 0);
  EXPECT_EQ(h[0], 5.0);
  EXPECT_EQ(qo_verttran_constants_status(geoid.p), QO_TRANSFORM_CONSTANTS_FAILED);
  // With no points the answer is also 0, even though the constants have already failed to load.
  EXPECT_EQ(qo_vert_to_vert(geoid.p, 0, xy, h, QO_TRANSFORM_INVERSE), 0);
}

}  // namespace

}  // namespace transapply_test
