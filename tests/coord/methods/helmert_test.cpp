// The Helmert family through geocentric coordinates (Bursa_Wolf, Coordinate_Frame,
// Position_Vector, Molodensky_Badekas) and the time-based forms: worked examples of the EPSG
// guidance note, forward and inverse, the sign conventions between the families, loaded and
// per-call constants, parameter checks and defaults, and the epoch rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_methlist.h"
#include "tests/coord/methods/method_fixture.h"

namespace helmert_test {

namespace {

using namespace mtest;

// Runs the seven-parameter, rotation-origin and time-based methods on real points and checks the
// results against published figures, against one another and against their own inverse. Small
// builders supply a parameter list, the fixture's tran() turns it into a transformation and a Tran
// object deletes it at the end of the scope. Points are {longitude, latitude} pairs that the
// library changes in place, so a backward call takes what the forward call left in the same array.
// The tests use degrees through the public calls and radians when they call a method's entry
// directly. The last tests cover refused parameter lists and the default parameter slots.
constexpr double kWgs72A = 6378135.0, kWgs72InvF = 298.26;
constexpr double kGrs80InvF = 298.257222101;

// Squared eccentricity from the inverse flattening, as f(2 - f): 298.257222101 gives about
// 0.00669438. An inverse flattening of 0, which the fixture's gcs() takes as a sphere, would
// divide by zero here.
double e2_of(double inv_f) {
  const double f = 1 / inv_f;
  return f * (2 - f);
}

// Geocentric coordinates of a point given in degrees and metres.
void cart(double a, double inv_f, const double (&xy)[2], double h, double out[3]) {
  // The pair holds longitude first while the conversion takes latitude first, hence xy[1] before
  // xy[0]. The result is good only with the ellipsoid the point is on, so callers pass the source
  // one before a forward call and the target one after it.
  qo_curv_to_cart(&out[0], &out[1], &out[2], a, e2_of(inv_f), xy[1] * kDegree, xy[0] * kDegree, h);
}

// WGS 72 to WGS 84 (guidance note example): tZ 4.5 m, rZ 0.554" and 0.219 ppm, position vector.
ParmList wgs72_to_84(double rz) {
  // Rotations are in arc-seconds and the scale is in parts per million. Only the Z rotation is
  // left to the caller, because its sign depends on the method's convention.
  return {{"X_Axis_Translation", 0.0}, {"Y_Axis_Translation", 0.0}, {"Z_Axis_Translation", 4.5},
          {"X_Axis_Rotation", 0.0},    {"Y_Axis_Rotation", 0.0},    {"Z_Axis_Rotation", rz},
          {"Scale_Difference", 0.219}};
}

TEST(Helmert, GuidanceNoteWgs72ToWgs84ForwardAndInverse) {
  // One physical rotation written in both conventions: a position vector turned by +0.554" equals
  // a frame turned by -0.554", so all three rows must reach the same target coordinates.
  struct Case {
    const char *method;
    double rz;
  } cases[] = {{"Position_Vector", 0.554}, {"Coordinate_Frame", -0.554}, {"Bursa_Wolf", -0.554}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.method);
    Tran t(tran(c.method, gcs(kWgs72A, kWgs72InvF), wgs84(), wgs72_to_84(c.rz)));
    ASSERT_NE(t.p, nullptr);
    double xy[1][2] = {{4.0, 55.0}};
    double h[1] = {0.0};
    double src[3];
    cart(kWgs72A, kWgs72InvF, xy[0], h[0], src);
    // Checks the starting point on its own, so that a wrong ellipsoid or swapped axes shows up
    // here and not as a wrong transformation.
    EXPECT_NEAR(src[0], 3657660.66, 0.005);
    EXPECT_NEAR(src[1], 255768.55, 0.005);
    EXPECT_NEAR(src[2], 5201382.11, 0.005);

    // Y shows the rotation best: 0.554" is about 2.686e-6 radians, times X of 3657660.66 gives
    // 9.82 m, and 0.219 ppm of Y adds 0.06 m, which takes 255768.55 to 255778.43. With the
    // opposite sign Y would fall by nearly 10 m.
    ASSERT_EQ(qo_geog1_to_geog2(t.p, 1, xy, h), 1);
    double dst[3];
    // The point is now on the target ellipsoid, so its constants replace the WGS 72 ones used
    // above.
    cart(6378137.0, 298.257223563, xy[0], h[0], dst);
    EXPECT_NEAR(dst[0], 3657660.78, 0.005);
    EXPECT_NEAR(dst[1], 255778.43, 0.005);
    EXPECT_NEAR(dst[2], 5201387.75, 0.005);

    // The inverse matrix is the exact inverse: back to the input within round-off.
    ASSERT_EQ(qo_geog2_to_geog1(t.p, 1, xy, h), 1);
    EXPECT_NEAR(xy[0][0], 4.0, 1e-12);
    EXPECT_NEAR(xy[0][1], 55.0, 1e-12);
    EXPECT_NEAR(h[0], 0.0, 1e-8);
  }
}

// Converts through a record's entry directly, in radians, without the conversion around it.
void entry(QO_MTH_FUNC f, qo_struct_t *gt, const double *epoch, double (&xy)[3][2], double *h) {
  // The entry takes its parameter values as a plain array, which is filled here from the
  // transformation's parameter objects.
  qo_parm_array parm;
  qo_geogtran_parm_array(qo_geogtran_parameters_ptr(gt), parm);
  // The caller's array itself goes from degrees to radians and stays so. A second call on the same
  // array would scale it again, so callers pass fresh degrees each time.
  for (auto &p : xy) {
    p[0] *= kDegree;
    p[1] *= kDegree;
  }
  // A fatal assertion leaves only this helper. The calling test goes on and then fails on its own
  // comparison.
  ASSERT_EQ(f(gt, parm, epoch, 3, xy, h), 3);
}

// All three rotations differ in size and are not zero, so swapped axes or a wrong sign on one of
// them changes the result.
ParmList seven() {
  return {{"X_Axis_Translation", 100.0}, {"Y_Axis_Translation", -20.0}, {"Z_Axis_Translation", 5.0},
          {"X_Axis_Rotation", 0.5},      {"Y_Axis_Rotation", -0.3},     {"Z_Axis_Rotation", -1.25},
          {"Scale_Difference", 2.0}};
}

TEST(Helmert, LoadedAndPerCallConstantsAgreeAndConventionsMatch) {
  // Each method against itself unloaded, then loaded: bit-identical.
  for (const char *method :
       {"Bursa_Wolf", "Coordinate_Frame", "Position_Vector", "Molodensky_Badekas",
        "Time_Based_Helmert_Coordinate_Frame", "Time_Based_Helmert_Position_Vector"}) {
    SCOPED_TRACE(method);
    // One list serves all six methods. The rotation origin takes slots 7 to 9, which the
    // time-based methods use too, as the table in DefaultsFillTheirSlots shows, so no translation
    // rate is named. With zeros there and zero rates, the ten years between epoch and reference
    // time add nothing.
    Tran t(tran(method, wgs84(), gcs(6378388.0, 297.0),
                {{"X_Axis_Translation", 100.0},
                 {"Y_Axis_Translation", -20.0},
                 {"Z_Axis_Translation", 5.0},
                 {"X_Axis_Rotation", 0.5},
                 {"Y_Axis_Rotation", -0.3},
                 {"Z_Axis_Rotation", -1.25},
                 {"Scale_Difference", 2.0},
                 {"X_Coordinate_of_Rotation_Origin", 0.0},
                 {"Y_Coordinate_of_Rotation_Origin", 0.0},
                 {"Z_Coordinate_of_Rotation_Origin", 0.0},
                 {"X_Axis_Rotation_Rate", 0.0},
                 {"Y_Axis_Rotation_Rate", 0.0},
                 {"Z_Axis_Rotation_Rate", 0.0},
                 {"Scale_Difference_Rate", 0.0},
                 {"Reference_Time", 2000.0}}));
    ASSERT_NE(t.p, nullptr);
    // The method's record holds the forward and inverse entries. Calling them directly leaves out
    // the degree conversion and shows the raw output.
    const qo_method_vector *rec = qo_methlist_from_code(qo_method_code(qo_geogtran_method(t.p)));
    ASSERT_NE(rec, nullptr);
    const double epoch = 2010.0;
    for (bool forward : {true, false}) {
      double a[3][2] = {{4.0, 55.0}, {-120.0, -33.5}, {179.9, 89.0}}, b[3][2];
      double ha[3] = {10.0, -5.0, 200.0}, hb[3];
      // The copies must be taken before the first entry() call, which turns its array into radians
      // and then overwrites it with results.
      std::memcpy(b, a, sizeof a);
      std::memcpy(hb, ha, sizeof ha);
      // The second pass of the direction loop finds the constants loaded by the first, so without
      // this call it would compare loaded with loaded. The first run then has to work from parm
      // alone.
      qo_geogtran_unload_constants(t.p);
      entry(forward ? rec->forward : rec->inverse, t.p, &epoch, a, ha);
      ASSERT_EQ(qo_geogtran_load_constants(t.p), 1);
      ASSERT_EQ(qo_geogtran_constants_status(t.p), QO_TRANSFORM_CONSTANTS_LOADED);
      entry(forward ? rec->forward : rec->inverse, t.p, &epoch, b, hb);
      // A byte comparison has no tolerance: a last-bit difference between the two ways of getting
      // the constants fails, and so does 0.0 against -0.0.
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
      EXPECT_EQ(std::memcmp(ha, hb, sizeof ha), 0);
    }
  }
}

// One method's forward and inverse of three points, in degrees and metres.
struct Result {
  // Rows are {longitude, latitude}. With the heights the struct is nine doubles and has no
  // padding, which same() relies on when it compares whole objects as bytes.
  double xy[3][2];
  double h[3];
};
// Builds a new transformation for each call, so no loaded constants carry over between the results
// compared. The checks are EXPECT because the ASSERT macros cannot be used in a function that
// returns a value. A null epoch suits the methods that have no rates; the time-based ones refuse
// it.
Result run(const char *method, const ParmList &parms, bool forward, const double *epoch = nullptr) {
  Result r = {{{4.0, 55.0}, {-120.0, -33.5}, {179.9, 89.0}}, {10.0, -5.0, 200.0}};
  Tran t(tran(method, wgs84(), gcs(6378388.0, 297.0), parms));
  EXPECT_NE(t.p, nullptr) << method;
  EXPECT_EQ(qo_geog_to_geog_time_based(t.p, epoch, 3, r.xy, r.h, forward ? 0 : 1), 3) << method;
  return r;
}
// Stricter than comparing the numbers, since bytes must match. It suits cases where both sides
// should go through the same arithmetic; near() is for those that may round differently.
bool same(const Result &a, const Result &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
// One tolerance serves both units: a degree of latitude is about 111 km, so tol degrees is close
// to tol * 1e5 metres. A tol of 1e-12 therefore allows 1e-7 m in height.
void near(const Result &a, const Result &b, double tol) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.xy[i][0], b.xy[i][0], tol);
    EXPECT_NEAR(a.xy[i][1], b.xy[i][1], tol);
    EXPECT_NEAR(a.h[i], b.h[i], tol * 1e5);
  }
}

TEST(Helmert, SignConventionsBetweenTheFamilies) {
  // Only the rotations change sign. Translations and scale mean the same in both conventions, and
  // negating them as well would describe another transformation.
  const ParmList negated = {{"X_Axis_Translation", 100.0}, {"Y_Axis_Translation", -20.0},
                            {"Z_Axis_Translation", 5.0},   {"X_Axis_Rotation", -0.5},
                            {"Y_Axis_Rotation", 0.3},      {"Z_Axis_Rotation", 1.25},
                            {"Scale_Difference", 2.0}};
  for (bool forward : {true, false}) {
    const Result bw = run("Bursa_Wolf", seven(), forward);
    EXPECT_TRUE(same(bw, run("Coordinate_Frame", seven(), forward)));
    EXPECT_TRUE(same(bw, run("Position_Vector", negated, forward)));
    // A rotation origin at the earth's centre changes nothing.
    const ParmList badekas = {{"X_Axis_Translation", 100.0},
                              {"Y_Axis_Translation", -20.0},
                              {"Z_Axis_Translation", 5.0},
                              {"X_Axis_Rotation", 0.5},
                              {"Y_Axis_Rotation", -0.3},
                              {"Z_Axis_Rotation", -1.25},
                              {"Scale_Difference", 2.0},
                              {"X_Coordinate_of_Rotation_Origin", 0},
                              {"Y_Coordinate_of_Rotation_Origin", 0},
                              {"Z_Coordinate_of_Rotation_Origin", 0}};
    EXPECT_TRUE(same(bw, run("Molodensky_Badekas", badekas, forward)));
  }
}

TEST(Helmert, MolodenskyBadekasRoundTripAboutAnOrigin) {
  // The origin lies near the earth's surface at about 67 degrees west and 9 north, so rotation and
  // scale act on offsets from that place and not on full geocentric coordinates.
  const ParmList badekas = {{"X_Axis_Translation", -270.933},
                            {"Y_Axis_Translation", 115.599},
                            {"Z_Axis_Translation", -360.226},
                            {"X_Axis_Rotation", -5.266},
                            {"Y_Axis_Rotation", -1.238},
                            {"Z_Axis_Rotation", 2.381},
                            {"Scale_Difference", -5.109},
                            {"X_Coordinate_of_Rotation_Origin", 2464351.59},
                            {"Y_Coordinate_of_Rotation_Origin", -5783466.61},
                            {"Z_Coordinate_of_Rotation_Origin", 974809.81}};
  Tran t(tran("Molodensky_Badekas", wgs84(), gcs(6378388.0, 297.0), badekas));
  ASSERT_NE(t.p, nullptr);
  // The first point is close to the rotation origin, where rotation and scale do little. The
  // second is far away, where they move it much more.
  double xy[2][2] = {{-67.0, 9.0}, {10.0, -45.0}};
  double h[2] = {100.0, 0.0};
  ASSERT_EQ(qo_geog1_to_geog2(t.p, 2, xy, h), 2);
  // Without this a method that did nothing would pass the round trip below. The bound of 1e-5
  // degree is about one metre on the ground.
  EXPECT_GT(std::fabs(xy[0][1] - 9.0), 1e-5);  // it moved
  ASSERT_EQ(qo_geog2_to_geog1(t.p, 2, xy, h), 2);
  EXPECT_NEAR(xy[0][0], -67.0, 1e-11);
  EXPECT_NEAR(xy[0][1], 9.0, 1e-11);
  EXPECT_NEAR(h[0], 100.0, 1e-6);
  EXPECT_NEAR(xy[1][0], 10.0, 1e-11);
  EXPECT_NEAR(h[1], 0.0, 1e-6);
}

TEST(Helmert, NoHeightsAndNoPoints) {
  Tran t(tran("Bursa_Wolf", wgs84(), gcs(6378388.0, 297.0), seven()));
  double xy[1][2] = {{4.0, 55.0}};
  // Heights are optional, and the point must still be moved without them. A count of 0 is no error
  // either and comes back as 0.
  ASSERT_EQ(qo_geog1_to_geog2(t.p, 1, xy, nullptr), 1);
  EXPECT_NE(xy[0][1], 55.0);
  EXPECT_EQ(qo_geog1_to_geog2(t.p, 0, xy, nullptr), 0);
  // All seven zero between one ellipsoid: the geocentric round trip only.
  Tran z(tran("Bursa_Wolf", wgs84(), wgs84(), {{"X_Axis_Translation", 0.0}}));
  ASSERT_EQ(z.p, nullptr);  // six parameters missing
  Tran zero(tran("Bursa_Wolf", wgs84(), wgs84(),
                 {{"X_Axis_Translation", 0.0},
                  {"Y_Axis_Translation", 0.0},
                  {"Z_Axis_Translation", 0.0},
                  {"X_Axis_Rotation", 0.0},
                  {"Y_Axis_Rotation", 0.0},
                  {"Z_Axis_Rotation", 0.0},
                  {"Scale_Difference", 0.0}}));
  double p[1][2] = {{-77.5, 38.25}};
  double h[1] = {0.0};
  ASSERT_EQ(qo_geog1_to_geog2(zero.p, 1, p, h), 1);
  // 1e-13 degree is about 1e-8 m on the ground, the same allowance as for the height. An exact
  // match cannot be asked for, as the point goes to geocentric coordinates and back.
  EXPECT_NEAR(p[0][0], -77.5, 1e-13);
  EXPECT_NEAR(p[0][1], 38.25, 1e-13);
  EXPECT_NEAR(h[0], 0.0, 1e-8);
}

// ITRF2008 to GDA94 at epoch 2013.9 (guidance note example of the time-dependent coordinate
// frame rotation): milli-arc-seconds, parts per billion and their yearly rates.
ParmList itrf2008_to_gda94(double sign) {
  // Turns the published units into those the parameters use: milli-arc-seconds to arc-seconds and
  // parts per billion to parts per million, so 9.71 becomes 0.00971. The sign argument flips
  // rotations and their rates together, because flipping only one would make the convention change
  // with the epoch.
  const double mas = 0.001, ppb = 0.001;
  return {{"X_Axis_Translation", -0.08468},
          {"Y_Axis_Translation", -0.01942},
          {"Z_Axis_Translation", 0.03201},
          {"X_Axis_Rotation", sign * -0.4254 * mas},
          {"Y_Axis_Rotation", sign * 2.2578 * mas},
          {"Z_Axis_Rotation", sign * 2.4015 * mas},
          {"Scale_Difference", 9.71 * ppb},
          {"X_Axis_Translation_Rate", 0.00142},
          {"Y_Axis_Translation_Rate", 0.00134},
          {"Z_Axis_Translation_Rate", 0.00090},
          {"X_Axis_Rotation_Rate", sign * 1.5461 * mas},
          {"Y_Axis_Rotation_Rate", sign * 1.1820 * mas},
          {"Z_Axis_Rotation_Rate", sign * 1.1551 * mas},
          {"Scale_Difference_Rate", 0.109 * ppb},
          {"Reference_Time", 1994.0}};
}

TEST(TimeBasedHelmert, GuidanceNoteItrf2008ToGda94) {
  const double a = 6378137.0;
  double lat, lon, hh;
  // The published input is geocentric, so it is first turned into latitude, longitude and height.
  // The outputs are in radians with latitude first, which is why xy below swaps them and divides
  // by kDegree.
  qo_cart_to_curv(&lat, &lon, &hh, a, e2_of(kGrs80InvF), -3789470.710, 4841770.404, -1690895.526);
  struct Case {
    const char *method;
    double sign;
  } cases[] = {{"Time_Based_Helmert_Coordinate_Frame", 1.0},
               {"Time_Based_Helmert_Position_Vector", -1.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.method);
    Tran t(tran(c.method, gcs(a, kGrs80InvF), gcs(a, kGrs80InvF), itrf2008_to_gda94(c.sign)));
    ASSERT_NE(t.p, nullptr);
    double xy[1][2] = {{lon / kDegree, lat / kDegree}};
    double h[1] = {hh};
    const double epoch = 2013.9;
    // At 2013.9 the parameters have run 19.9 years from 1994. The X translation is -0.08468 + 19.9
    // * 0.00142 = -0.05642 m, the Z rotation 2.4015 + 19.9 * 1.1551 = 25.388 milli-arc-seconds and
    // the scale 11.879 parts per billion. Together they move X by about 0.706 m, from -3789470.710
    // to -3789470.004.
    ASSERT_EQ(qo_geog_to_geog_time_based(t.p, &epoch, 1, xy, h, QO_TRANSFORM_FORWARD), 1);
    double out[3];
    cart(a, kGrs80InvF, xy[0], h[0], out);
    EXPECT_NEAR(out[0], -3789470.004, 0.0005);
    EXPECT_NEAR(out[1], 4841770.686, 0.0005);
    // Z from the same parameters by the linear form: Z + (1 + s)(ry X - rx Y) + s Z + tz.
    EXPECT_NEAR(out[2], -1690896.682, 0.0005);

    // The inverse applies the negated parameters: close to the input, not exactly it.
    ASSERT_EQ(qo_geog_to_geog_time_based(t.p, &epoch, 1, xy, h, QO_TRANSFORM_INVERSE), 1);
    cart(a, kGrs80InvF, xy[0], h[0], out);
    EXPECT_NEAR(out[0], -3789470.710, 0.0005);
    EXPECT_NEAR(out[1], 4841770.404, 0.0005);
    EXPECT_NEAR(out[2], -1690895.526, 0.0005);
  }
}

TEST(TimeBasedHelmert, EpochRules) {
  for (const char *method :
       {"Time_Based_Helmert_Coordinate_Frame", "Time_Based_Helmert_Position_Vector"}) {
    SCOPED_TRACE(method);
    Tran t(tran(method, wgs84(), gcs(6378388.0, 297.0), itrf2008_to_gda94(1.0)));
    ASSERT_NE(t.p, nullptr);
    double xy[1][2] = {{4.0, 55.0}};
    double h[1] = {0.0};
    const double zero = 0.0;
    for (int dir : {0, 1}) {
      // A time-based method needs an epoch. The plain call has no way to give one and an epoch of
      // 0 counts as none, so both return -1, in either direction.
      EXPECT_EQ(qo_geog_to_geog(t.p, 1, xy, h, dir), -1);
      EXPECT_EQ(qo_geog_to_geog_time_based(t.p, &zero, 1, xy, h, dir), -1);
    }
    // Exact equality after four refused calls shows that a refusal leaves the caller's arrays as
    // they were.
    EXPECT_EQ(xy[0][0], 4.0);
    EXPECT_EQ(xy[0][1], 55.0);
    EXPECT_EQ(h[0], 0.0);
  }
  // At the reference time the seven parameters apply as they stand: Bursa_Wolf's result.
  const ParmList tb = {{"X_Axis_Translation", 100.0},    {"Y_Axis_Translation", -20.0},
                       {"Z_Axis_Translation", 5.0},      {"X_Axis_Rotation", 0.5},
                       {"Y_Axis_Rotation", -0.3},        {"Z_Axis_Rotation", -1.25},
                       {"Scale_Difference", 2.0},        {"X_Axis_Translation_Rate", 0.5},
                       {"Y_Axis_Translation_Rate", 0.1}, {"Z_Axis_Translation_Rate", -0.2},
                       {"X_Axis_Rotation_Rate", 0.01},   {"Y_Axis_Rotation_Rate", 0.02},
                       {"Z_Axis_Rotation_Rate", 0.03},   {"Scale_Difference_Rate", 0.1},
                       {"Reference_Time", 2005.0}};
  // No time has passed, so the rates, though not zero, drop out. One year later the X translation
  // would already be 100.5.
  const double at_reference = 2005.0;
  near(run("Time_Based_Helmert_Coordinate_Frame", tb, true, &at_reference),
       run("Bursa_Wolf", seven(), true), 1e-12);
  // With every rate 0 the epoch does not matter.
  const ParmList still = {{"X_Axis_Translation", 100.0},  {"Y_Axis_Translation", -20.0},
                          {"Z_Axis_Translation", 5.0},    {"X_Axis_Rotation", 0.5},
                          {"Y_Axis_Rotation", -0.3},      {"Z_Axis_Rotation", -1.25},
                          {"Scale_Difference", 2.0},      {"X_Axis_Translation_Rate", 0},
                          {"Y_Axis_Translation_Rate", 0}, {"Z_Axis_Translation_Rate", 0},
                          {"X_Axis_Rotation_Rate", 0},    {"Y_Axis_Rotation_Rate", 0},
                          {"Z_Axis_Rotation_Rate", 0},    {"Scale_Difference_Rate", 0},
                          {"Reference_Time", 2005.0}};
  // 26.5 years times a zero rate adds exactly 0 to each parameter, so the results can be compared
  // bit for bit.
  const double later = 2031.5;
  EXPECT_TRUE(same(run("Time_Based_Helmert_Coordinate_Frame", still, true, &at_reference),
                   run("Time_Based_Helmert_Coordinate_Frame", still, true, &later)));
}

// Making a transformation with the given parameters; the error record after it.
qo_errext make(const char *method, const ParmList &parms, bool *made) {
  // The parts need no cleanup here: the fixture's geogtran() deletes them on a refusal, and on
  // success they go with the transformation deleted below.
  qo_errext err;
  Slots slots(parms);
  qo_struct_t *t = geogtran("Tr", wgs84(), wgs84(), qo_method_new(method), slots.s, &err);
  *made = t != nullptr;
  qo_transform_del(t);
  return err;
}

TEST(Helmert, MissingParametersAndReferenceTime) {
  bool made = true;
  qo_errext err = make("Position_Vector", {{"X_Axis_Translation", 1.0}}, &made);
  EXPECT_FALSE(made);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  // The routine field carries the name given to the transformation, not that of a function.
  EXPECT_STREQ(err.routine, "Tr");
  EXPECT_STREQ(err.text, "Y_Axis_Translation");  // the first one missing is kept

  // Molodensky_Badekas checks the rotation origin before the scale difference.
  err = make("Molodensky_Badekas",
             {{"X_Axis_Translation", 1.0},
              {"Y_Axis_Translation", 1.0},
              {"Z_Axis_Translation", 1.0},
              {"X_Axis_Rotation", 1.0},
              {"Y_Axis_Rotation", 1.0},
              {"Z_Axis_Rotation", 1.0}},
             &made);
  EXPECT_FALSE(made);
  EXPECT_STREQ(err.text, "X_Coordinate_of_Rotation_Origin");

  // The lower limit for the reference time is 1900 and is inclusive: 1899.99 is refused, 1900.0
  // accepted. All other parameters are present and zero, so a refusal can only come from the time.
  struct Case {
    double reference;
    bool made;
  } cases[] = {{1899.99, false}, {1900.0, true}, {2010.0, true}};
  for (const Case &c : cases) {
    ParmList p = {{"X_Axis_Translation", 0},      {"Y_Axis_Translation", 0},
                  {"Z_Axis_Translation", 0},      {"X_Axis_Rotation", 0},
                  {"Y_Axis_Rotation", 0},         {"Z_Axis_Rotation", 0},
                  {"Scale_Difference", 0},        {"X_Axis_Translation_Rate", 0},
                  {"Y_Axis_Translation_Rate", 0}, {"Z_Axis_Translation_Rate", 0},
                  {"X_Axis_Rotation_Rate", 0},    {"Y_Axis_Rotation_Rate", 0},
                  {"Z_Axis_Rotation_Rate", 0},    {"Scale_Difference_Rate", 0},
                  {"Reference_Time", c.reference}};
    err = make("Time_Based_Helmert_Position_Vector", p, &made);
    EXPECT_EQ(made, c.made) << c.reference;
    if (!c.made) {
      EXPECT_EQ(err.code, 356);
      EXPECT_STREQ(err.text, "Reference_Time");
    }
  }
  // Without Reference_Time: 347 for it comes first, and 356 is reported too.
  err = make("Time_Based_Helmert_Coordinate_Frame", seven(), &made);
  EXPECT_FALSE(made);
  EXPECT_EQ(err.code, QO_ERR_MISSING_PARAMETER);
  // seven() lacks the rates as well as the time, and the X translation rate is the first gap
  // found, so its name is the one left in the record.
  EXPECT_STREQ(err.text, "X_Axis_Translation_Rate");
}

TEST(Methods, DefaultsFillTheirSlots) {
  // first_slot and last_slot bound the filled slots, both inclusive. The pair 0 and -1 is an empty
  // range that no slot index satisfies, for the methods without parameters. Geographic_2D_Offset
  // starts at slot 10, so a method's slots need not begin at 0.
  struct Case {
    const char *method;
    int count;
    int first_slot, last_slot;
  } cases[] = {
      {"Bursa_Wolf", 7, 0, 6},
      {"Coordinate_Frame", 7, 0, 6},
      {"Position_Vector", 7, 0, 6},
      {"Molodensky_Badekas", 10, 0, 9},
      {"Time_Based_Helmert_Coordinate_Frame", 15, 0, 14},
      {"Time_Based_Helmert_Position_Vector", 15, 0, 14},
      {"Geocentric_Translation", 3, 0, 2},
      {"Molodensky", 3, 0, 2},
      {"Molodensky_Abridged", 3, 0, 2},
      {"Geographic_2D_Offset", 2, 10, 11},
      {"Null", 0, 0, -1},
      {"Unit_Change", 0, 0, -1},
      {"Longitude_Rotation", 0, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.method);
    qo_struct_t *m = qo_method_new(c.method);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    // Defaults come only from asking for them like this. Creating a transformation does not fill
    // gaps, as MissingParametersAndReferenceTime shows.
    EXPECT_EQ(qo_method_defaults(m, slots), c.count);
    for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      // Goes through the whole array, so a default written outside the method's range fails as
      // well as one left out.
      EXPECT_EQ(slots[k] != nullptr, k >= c.first_slot && k <= c.last_slot) << k;
      if (slots[k] != nullptr) {
        EXPECT_EQ(qo_parameter_value_si(slots[k]), 0.0);
      }
      // The defaults belong to the caller and are deleted one by one. Unfilled slots are still
      // null from the initialisation and are passed along too.
      qo_object_del(slots[k]);
    }
    qo_object_del(m);
  }
}

}  // namespace

}  // namespace helmert_test
