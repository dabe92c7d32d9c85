// Vertical_Near_Side_Perspective and Geostationary_Satellite: refused heights and sweep codes,
// closed forms, the ellipsoidal three-dimensional forms against the spherical ones, the horizon
// and the limb (points beyond refused), round trips and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "azimuthal_test_util.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_azimuthal.h"

namespace perspective_test {

namespace {

using namespace prjtest;

// The tests reach both projections through the same three entries. Raw forward and inverse calls
// overwrite the coordinate array in place and return a count of converted points, so they are used
// where refusal matters; the one-point helpers serve where only the result does.
const QO_PRJ_VECTOR &kNsp = qo_prj_vertical_near_side_perspective_vector;
const QO_PRJ_VECTOR &kGeo = qo_prj_geostationary_satellite_vector;

constexpr double kGeoHeight = 35785831.0;

// Angles are given in degrees and stored in radians; the height is stored unchanged.
Parms view(double lamc, double phic, double h) {
  return Parms().set(10, lamc * kDeg).set(11, phic * kDeg).set(14, h);
}
// Takes no centre latitude, so slot 11 is not set here; slot 15 carries the sweep code as a
// double.
Parms satellite(double lamc, double h, double option) {
  return Parms().set(10, lamc * kDeg).set(14, h).set(15, option);
}

TEST(Perspective, UnusableHeightConvertsNothing) {
  // 1e-15 is positive, but 1 + h / a rounds to exactly 1 in double precision, so a test for h > 0
  // alone would let it through.
  for (double h : {0.0, -1000.0, 1e-15}) {
    for (const QO_PRJ_VECTOR *r : {&kNsp, &kGeo}) {
      Parms p = r == &kNsp ? view(10, 40, h) : satellite(10, h, 0);
      for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
        // Recognisable values show that a refused parameter set leaves the buffer untouched,
        // unlike a refused point, which is overwritten with NaN.
        double xy[1][2] = {{0.2, 0.3}};
        EXPECT_EQ(r->forward(s, p.v, 1, xy, nullptr, nullptr), 0) << r->name << " " << h;
        EXPECT_EQ(r->inverse(s, p.v, 1, xy, nullptr, nullptr), 0) << r->name << " " << h;
        EXPECT_EQ(xy[0][0], 0.2);
        EXPECT_EQ(xy[0][1], 0.3);
        Constants k;
        EXPECT_EQ(r->constfunc(k.c, s, p.v), 0);
        EXPECT_EQ(k.dvals(), nullptr);
      }
    }
  }
}

TEST(Geostationary, SweepCodes) {
  const Sphere w = wgs84();
  Parms x_sweep = satellite(0, kGeoHeight, 0), y_sweep = satellite(0, kGeoHeight, 1);
  const Point p0 = forward(kGeo, w, x_sweep, 30 * kDeg, 40 * kDeg);
  const Point p1 = forward(kGeo, w, y_sweep, 30 * kDeg, 40 * kDeg);
  // The two sweeps must differ clearly here, or the exact comparisons below could not tell which
  // one a code selected.
  EXPECT_GT(std::fabs(p0.x - p1.x), 1000.0);
  struct Case {
    double option;
    const Point *expected;
  };
  // Codes are not rounded to the nearest integer: 0.9995 counts as 1, but 0.998 falls to 0, and so
  // does -0.5.
  for (const Case &c : {Case{0.9995, &p1}, Case{0.998, &p0}, Case{-0.5, &p0}}) {
    const Point q = forward(kGeo, w, satellite(0, kGeoHeight, c.option), 30 * kDeg, 40 * kDeg);
    EXPECT_EQ(q.x, c.expected->x) << c.option;
    EXPECT_EQ(q.y, c.expected->y) << c.option;
  }
  // An unknown code refuses the whole call and builds no constants. NaN needs its own case because
  // every ordered comparison with it is false.
  for (double option : {2.0, -1.5, std::nan("")}) {
    Parms p = satellite(0, kGeoHeight, option);
    double xy[1][2] = {{0.2, 0.3}};
    EXPECT_EQ(kGeo.forward(w, p.v, 1, xy, nullptr, nullptr), 0) << option;
    EXPECT_EQ(kGeo.inverse(w, p.v, 1, xy, nullptr, nullptr), 0) << option;
    Constants k;
    EXPECT_EQ(kGeo.constfunc(k.c, w, p.v), 0);
  }
}

TEST(Geostationary, ClosedFormsAndLimb) {
  const double a = 6378137.0, h = kGeoHeight, pp = 1 + h / a;
  for (double option : {0.0, 1.0}) {
    for (const Sphere &s : {wgs84(), Sphere(a, 0.0)}) {
      const Parms p = satellite(-75, h, option);
      const Point o = forward(kGeo, s, p, -75 * kDeg, 0.0);
      EXPECT_EQ(o.x, 0.0);
      EXPECT_EQ(o.y, 0.0);
      const Point g = inverse(kGeo, s, p, 0.0, 0.0);
      EXPECT_DOUBLE_EQ(g.x, -75 * kDeg);
      EXPECT_EQ(g.y, 0.0);
      // On the equator the scan angle is the angle at the satellite.
      const Point e = forward(kGeo, s, p, -45 * kDeg, 0.0);
      // The longitude difference is -45 - (-75) = 30 degrees, giving atan2(0.5, 5.745), about
      // 0.0868 rad, times h, or about 3.107 million. The equator is a circle of radius a, so the
      // same value holds for the ellipsoid and the sphere.
      EXPECT_NEAR(e.x, h * std::atan2(std::sin(30 * kDeg), pp - std::cos(30 * kDeg)), 1e-6);
      EXPECT_EQ(e.y, 0.0);
    }
    // The limb: the point where cos dlam = a / (a + H) is mapped, a little beyond it is not.
    const Sphere s(a, 0.0);
    Parms p = satellite(0, h, option);
    const double edge = std::acos(a / (a + h));
    double xy[2][2] = {{edge, 0.0}, {edge + 1e-9, 0.0}};
    // One refused point does not stop the call: it becomes NaN in both coordinates and is left out
    // of the count.
    EXPECT_EQ(kGeo.forward(s, p.v, 2, xy, nullptr, nullptr), 1);
    EXPECT_FALSE(std::isnan(xy[0][0]));
    EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
    // A line of sight that misses the sphere.
    double miss[1][2] = {{0.2 * h, 0.0}};
    EXPECT_EQ(kGeo.inverse(s, p.v, 1, miss, nullptr, nullptr), 0);
    EXPECT_TRUE(std::isnan(miss[0][0]) && std::isnan(miss[0][1]));
  }
}

// The ellipsoidal forms with a flattening of rounding size agree with the spherical ones.
TEST(Perspective, EllipsoidMeetsSphere) {
  const double a = 6378137.0;
  // The tiny non-zero second value selects the ellipsoidal path, yet moves points by only about a
  // * 1e-13 = 6e-7, far inside the 1e-4 tolerance.
  const Sphere nearly(a, 1e-13), round(a, 0.0);
  for (const QO_PRJ_VECTOR *r : {&kNsp, &kGeo}) {
    for (double option : {0.0, 1.0}) {
      // For the near-side view the option merely picks a height, 500000 or 30500000; for the
      // satellite it is the sweep code.
      const Parms p =
          r == &kNsp ? view(10, 40, 500000.0 + option * 3e7) : satellite(10, kGeoHeight, option);
      const Point e = forward(*r, nearly, p, 14 * kDeg, 43 * kDeg);
      const Point s = forward(*r, round, p, 14 * kDeg, 43 * kDeg);
      EXPECT_NEAR(e.x, s.x, 1e-4) << r->name;
      EXPECT_NEAR(e.y, s.y, 1e-4) << r->name;
    }
  }
}

TEST(NearSidePerspective, SphereHorizonAndCentre) {
  const double a = 6371000.0, h = 1000000.0, pp = 1 + h / a;
  const Sphere s(a, 0.0);
  Parms p = view(0, 0, h);
  Constants k;
  // Asserted rather than expected, because index 4 is read next.
  ASSERT_EQ(kNsp.constfunc(k.c, s, p.v), 5);
  const double disc = k.dvals()[4];
  // Follows from putting cos c = 1 / P into the scale (P - 1) / (P - cos c) and multiplying by sin
  // c. Here P is about 1.157 and the radius about 1.72 million.
  EXPECT_DOUBLE_EQ(disc, a * std::sqrt((pp - 1) / (pp + 1)));
  // cos c = 1 / P: onto the edge of the disc; a little beyond: refused.
  const double edge = std::acos(1 / pp);
  double xy[2][2] = {{edge, 0.0}, {edge + 1e-9, 0.0}};
  EXPECT_EQ(kNsp.forward(s, p.v, 2, xy, nullptr, nullptr), 1);
  EXPECT_NEAR(xy[0][0], disc, 1e-6);
  EXPECT_TRUE(std::isnan(xy[1][0]) && std::isnan(xy[1][1]));
  double out[1][2] = {{disc * (1 + 1e-9), 0.0}};
  EXPECT_EQ(kNsp.inverse(s, p.v, 1, out, nullptr, nullptr), 0);
  EXPECT_TRUE(std::isnan(out[0][0]) && std::isnan(out[0][1]));
  // Snyder's closed form for a point inside.
  const double cos_c = std::cos(20 * kDeg) * std::cos(10 * kDeg);
  const double kk = (pp - 1) / (pp - cos_c);
  const Point q = forward(kNsp, s, p, 10 * kDeg, 20 * kDeg);
  EXPECT_NEAR(q.x, a * kk * std::cos(20 * kDeg) * std::sin(10 * kDeg), 1e-6);
  EXPECT_NEAR(q.y, a * kk * std::sin(20 * kDeg), 1e-6);
  // A centre of 370 degrees must come back as 10, so the inverse has to normalise the longitude.
  const Point c = inverse(kNsp, s, view(370, 35, h), 0.0, 0.0);
  EXPECT_NEAR(c.x, 10 * kDeg, 1e-15);
  EXPECT_EQ(c.y, 35 * kDeg);
}

TEST(NearSidePerspective, EllipsoidViewpoint) {
  const Sphere w = wgs84();
  for (double phic : {-90.0, 0.0, 90.0}) {
    Constants k;
    Parms p = view(0, phic, 500000.0);
    ASSERT_EQ(kNsp.constfunc(k.c, w, p.v), 11);
    // The viewpoint lies on the axis or the equator: its geocentric latitude is the centre's.
    EXPECT_NEAR(k.dvals()[6], 0.0, 1e-15) << phic;
  }
  // At 45 degrees the ellipsoid's normal misses its centre, so geodetic and geocentric latitude
  // differ, unlike in the cases above; the view centre must still map to the origin.
  const Parms p = view(10, 45, 500000.0);
  const Point o = forward(kNsp, w, p, 10 * kDeg, 45 * kDeg);
  EXPECT_NEAR(o.x, 0.0, 1e-9);
  EXPECT_NEAR(o.y, 0.0, 1e-9);
  const Point g = inverse(kNsp, w, p, o.x, o.y);
  EXPECT_NEAR(g.x, 10 * kDeg, 1e-15);
  EXPECT_NEAR(g.y, 45 * kDeg, 1e-15);
  // The ellipsoidal inverse counts every point; one off the visible outline comes back NaN.
  double off[1][2] = {{5e7, 0.0}};
  Parms q = p;
  // The count is 1 here although the point failed, so callers on the ellipsoid must test the
  // coordinates, not the count.
  EXPECT_EQ(kNsp.inverse(w, q.v, 1, off, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(off[0][1]));
}

TEST(Perspective, RoundTrips) {
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (double phic : {-90.0, -30.0, 0.0, 52.0, 90.0}) {
      // The grid argument stays below the horizon: 50 against about 56 degrees at this height, and
      // 75 against about 81 at the greater one.
      expect_round_trip(kNsp, s, view(-100, phic, 5000000.0), grid_about(-100, phic, 50));
      expect_round_trip(kNsp, s, view(-100, phic, kGeoHeight), grid_about(-100, phic, 75));
    }
    for (double option : {0.0, 1.0}) {
      expect_round_trip(kGeo, s, satellite(-75, kGeoHeight, option), grid_about(-75, 0, 75));
    }
  }
  // On the horizon the rays graze the sphere, so half the digits are lost there.
  const double a = 6371000.0, pp = 1 + 5000000.0 / a, edge = std::acos(1 / pp) / kDeg;
  expect_round_trip(kNsp, Sphere(a, 0.0), view(0, 0, 5000000.0),
                    Pairs{{edge, 0}, {0, edge}, {-edge, 0}}, 1e-6);
  const double limb = std::acos(a / (a + kGeoHeight)) / kDeg;
  for (double option : {0.0, 1.0}) {
    expect_round_trip(kGeo, Sphere(a, 0.0), satellite(0, kGeoHeight, option),
                      Pairs{{limb, 0}, {0, limb}, {-limb, 0}}, 1e-6);
  }
}

TEST(Perspective, KeptConstantsEqualPerCall) {
  for (const QO_PRJ_VECTOR *r : {&kNsp, &kGeo}) {
    for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
      Constants k;
      Parms p = r == &kNsp ? view(10, 52, 1e6) : satellite(10, kGeoHeight, 1);
      ASSERT_GT(r->constfunc(k.c, s, p.v), 0);
      const Point a = forward(*r, s, p, 0.3, 0.5);
      // Exact equality is intended: passing the kept constants must give the same bits as the call
      // without them.
      const Point b = forward(*r, s, p, 0.3, 0.5, k.ivals(), k.dvals());
      EXPECT_EQ(a.x, b.x) << r->name;
      EXPECT_EQ(a.y, b.y) << r->name;
    }
  }
}

class PerspectiveValid : public ValidMessages {};

TEST_F(PerspectiveValid, ReportsInOrder) {
  const std::pair<int32_t, std::string> fe{QO_SEV_WARNING, "False_Easting"},
      fn{QO_SEV_WARNING, "False_Northing"};
  // Missing false origins only warn; any missing error-level parameter makes the result 0.
  Expect(kNsp, {}, 0,
         {fe,
          fn,
          {QO_SEV_ERROR, "Longitude_Of_Center"},
          {QO_SEV_ERROR, "Latitude_Of_Center"},
          {QO_SEV_ERROR, "Height"}});
  Expect(kNsp, {100012, 100022, 100005}, 1, {fe, fn});
  // The satellite reports the height before the longitude, the reverse of the near-side view.
  Expect(kGeo, {}, 0,
         {fe,
          fn,
          {QO_SEV_WARNING, "Option"},
          {QO_SEV_ERROR, "Height"},
          {QO_SEV_ERROR, "Longitude_Of_Center"}});
  // A missing sweep option is only a warning, so the set is still accepted.
  Expect(kGeo, {100005, 100012}, 1, {fe, fn, {QO_SEV_WARNING, "Option"}});
}

}  // namespace

}  // namespace perspective_test
