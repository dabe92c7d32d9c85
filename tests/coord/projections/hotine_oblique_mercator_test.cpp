// The four Hotine oblique Mercator records (azimuth and two-point cores, natural-origin and centre
// grids): the Borneo grid of EPSG Guidance Note 7-2 through the records, the rotation by the
// centre line's azimuth, the centre shift, closed forms on the sphere, the two-point constants
// against the azimuth core, their refusals, round trips and the parameter checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_rso.h"
#include "prj_test_util.h"

namespace hotine_oblique_mercator_test {

namespace {

using namespace prjtest;

const QO_PRJ_VECTOR &kAzNat = qo_prj_hotine_azimuth_natorigin_vector;
const QO_PRJ_VECTOR &kAzCen = qo_prj_hotine_azimuth_center_vector;
const QO_PRJ_VECTOR &kTpNat = qo_prj_hotine_two_point_natorigin_vector;
const QO_PRJ_VECTOR &kTpCen = qo_prj_hotine_two_point_center_vector;

double dms(double d, double m, double s) {
  return (d + m / 60 + s / 3600) * kDeg;
}

// Timbalai 1948 / RSO Borneo (EPSG Guidance Note 7-2, Hotine variants A and B): Everest 1830
// (1967 definition), centre 4N 115E, azimuth 53 18'56.9537", k 0.99984.
const Sphere kEverest(6377298.556, e2_of(300.8017));
Parms borneo() {
  return Parms().set(5, 0.99984).set(7, dms(53, 18, 56.9537)).set(10, 115 * kDeg).set(11, 4 * kDeg);
}
const double kLon = dms(115, 48, 19.8196);
const double kLat = dms(5, 23, 14.1129);

TEST(HotineRecords, ListedUnderBothNames) {
  EXPECT_EQ(&kAzCen, &qo_prj_hotine_oblique_mercator_azimuth_center_vector);
  EXPECT_EQ(&kAzNat, &qo_prj_hotine_oblique_mercator_azimuth_natural_origin_vector);
  EXPECT_EQ(&kTpCen, &qo_prj_hotine_oblique_mercator_two_point_center_vector);
  EXPECT_EQ(&kTpNat, &qo_prj_hotine_oblique_mercator_two_point_natural_origin_vector);
  EXPECT_EQ(qo_projlist_from_code(43037), &kAzCen);
  EXPECT_EQ(qo_projlist_from_code(43036), &kAzNat);
  EXPECT_EQ(qo_projlist_from_code(43035), &kTpCen);
  EXPECT_EQ(qo_projlist_from_code(43025), &kTpNat);
  EXPECT_EQ(qo_projlist_from_name("Hotine Oblique Mercator (variant A)"), &kAzNat);
  EXPECT_EQ(qo_projlist_from_name("Hotine Oblique Mercator (variant B)"), &kAzCen);
  EXPECT_EQ(qo_projlist_from_name("Oblique Mercator"), &kAzCen);
}

// The Borneo grid of the Guidance Note (variant A from the natural origin, variant B from the
// centre at E 590 476.87, N 442 857.65) is the core's (v, u) turned by the rectified grid angle
// 53 07'48.3685"; the Hotine records turn the same (v, u) by the centre line's azimuth instead.
// Undoing the one rotation and applying the other reproduces the printed grid coordinates
// E 679 245.73, N 596 562.78 from both records, and the inverse gives back the printed point.
TEST(HotineRecords, BorneoGuidanceNoteExample) {
  const double gc = dms(53, 7, 48.3685);
  const double ac = dms(53, 18, 56.9537);
  auto regrid = [&](Point p, double shift_x, double shift_y) {
    // (x, y) turned by ac back to (v, u), then by gc.
    const double v = p.x * std::cos(ac) - p.y * std::sin(ac);
    const double u = p.y * std::cos(ac) + p.x * std::sin(ac);
    return Point{v * std::cos(gc) + u * std::sin(gc) + shift_x,
                 u * std::cos(gc) - v * std::sin(gc) + shift_y};
  };
  const Point a = regrid(forward(kAzNat, kEverest, borneo(), kLon, kLat), 0.0, 0.0);
  EXPECT_NEAR(a.x, 679245.73, 0.005);
  EXPECT_NEAR(a.y, 596562.78, 0.005);
  const Point b = regrid(forward(kAzCen, kEverest, borneo(), kLon, kLat), 590476.87, 442857.65);
  EXPECT_NEAR(b.x, 679245.73, 0.005);
  EXPECT_NEAR(b.y, 596562.78, 0.005);

  // Inverse: the printed grid coordinates, turned into each record's grid.
  auto togrid = [&](double e, double n, double shift_x, double shift_y) {
    const double x = e - shift_x;
    const double y = n - shift_y;
    const double v = x * std::cos(gc) - y * std::sin(gc);
    const double u = y * std::cos(gc) + x * std::sin(gc);
    return Point{v * std::cos(ac) + u * std::sin(ac), u * std::cos(ac) - v * std::sin(ac)};
  };
  const Point ga = togrid(679245.73, 596562.78, 0.0, 0.0);
  const Point gb = togrid(679245.73, 596562.78, 590476.87, 442857.65);
  const Point ia = inverse(kAzNat, kEverest, borneo(), ga.x, ga.y);
  const Point ib = inverse(kAzCen, kEverest, borneo(), gb.x, gb.y);
  // 0.005 m is about 1.6e-4 arc second; the point is printed to 1e-4 arc second.
  for (const Point &g : {ia, ib}) {
    EXPECT_NEAR(g.x / kDeg * 3600, kLon / kDeg * 3600, 2e-4);
    EXPECT_NEAR(g.y / kDeg * 3600, kLat / kDeg * 3600, 2e-4);
  }
}

// The azimuth records are the rectified skew orthomorphic grids turned by the folded azimuth.
TEST(HotineRecords, TurnedByTheAzimuth) {
  for (double az : {dms(53, 18, 56.9537), -0.7, 2.5}) {
    Parms p = Parms(borneo()).set(7, az);
    double folded = qo_delta(az);
    if (folded > kPi / 2) folded -= kPi;
    if (folded < -kPi / 2) folded += kPi;
    Parms r = Parms(p).set(14, folded);
    const Point hn = forward(kAzNat, kEverest, p, kLon, kLat);
    const Point rn = forward(qo_prj_rso_natorigin_vector, kEverest, r, kLon, kLat);
    EXPECT_NEAR(hn.x, rn.x, 1e-8);
    EXPECT_NEAR(hn.y, rn.y, 1e-8);
    const Point hc = forward(kAzCen, kEverest, p, kLon, kLat);
    const Point rc = forward(qo_prj_rso_center_vector, kEverest, r, kLon, kLat);
    EXPECT_NEAR(hc.x, rc.x, 1e-8);
    EXPECT_NEAR(hc.y, rc.y, 1e-8);
  }
  // Azimuths half a turn apart give the same grid.
  for (const QO_PRJ_VECTOR *f : {&kAzNat, &kAzCen}) {
    const Point p = forward(*f, kEverest, Parms(borneo()).set(7, 0.4), kLon, kLat);
    const Point q = forward(*f, kEverest, Parms(borneo()).set(7, 0.4 + kPi), kLon, kLat);
    EXPECT_NEAR(p.x, q.x, 1e-6);
    EXPECT_NEAR(p.y, q.y, 1e-6);
  }
}

// The centre record maps the centre to (0, 0) and back.
TEST(HotineRecords, CentreAtOrigin) {
  const Sphere s(6371000.0, 0.0);
  Parms p = Parms().set(7, 0.5).set(10, 0.2).set(11, 0.7);
  for (const Sphere &f : {s, kEverest}) {
    const Point c = forward(kAzCen, f, p, 0.2, 0.7);
    EXPECT_NEAR(c.x, 0.0, 1e-7);
    EXPECT_NEAR(c.y, 0.0, 1e-7);
    const Point g = inverse(kAzCen, f, p, 0.0, 0.0);
    EXPECT_NEAR(g.x, 0.2, 1e-14);
    EXPECT_NEAR(g.y, 0.7, 1e-14);
  }
}

// HD72 / EOV (EPSG 23700): GRS 1967, centre 47 08'39.8174"N 19 02'54.8584"E, azimuth 90 degrees,
// k 0.99993. At that azimuth L is 1 and the natural origin lies a quarter turn of B from the
// centre; rounding L to 1 - 1 ulp before asin moved the whole grid by 4.3 cm. The centre maps to
// the origin, the natural origin's longitude is the closed form, and points across Hungary agree
// with PROJ (its omerc and somerc agree to the micrometre here) less the false origin.
TEST(HotineRecords, AzimuthNinetyDegreesEov) {
  const Sphere grs67(6378160.0, e2_of(298.247167427));
  const double lonc = dms(19, 2, 54.8584), latc = dms(47, 8, 39.8174);
  const Parms p = Parms().set(5, 0.99993).set(7, 90 * kDeg).set(10, lonc).set(11, latc);
  const Point c = forward(kAzCen, grs67, p, lonc, latc);
  EXPECT_NEAR(c.x, 0.0, 1e-6);
  EXPECT_NEAR(c.y, 0.0, 1e-6);
  Constants k;
  Parms q = p;
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(k.c, grs67, q.v), 29);
  const double b = k.dvals()[QO_HOTINE_B];
  EXPECT_NEAR(k.dvals()[QO_HOTINE_LAMBDA0], lonc - kPi / 2 / b, 1e-15);
  struct Case {
    double lon, lat, x, y;
  } cases[] = {
      {16.0, 45.5, 411709.612361, 21849.429485},
      {22.9, 48.6, 934025.943520, 368852.870841},
      {21.0, 46.0, 801168.091590, 74673.891375},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.lon);
    const Point q = forward(kAzCen, grs67, p, t.lon * kDeg, t.lat * kDeg);
    EXPECT_NEAR(q.x, t.x - 650000, 1e-5);
    EXPECT_NEAR(q.y, t.y - 200000, 1e-5);
    const Point g = inverse(kAzCen, grs67, p, q.x, q.y);
    EXPECT_NEAR(g.x, t.lon * kDeg, 1e-13);
    EXPECT_NEAR(g.y, t.lat * kDeg, 1e-13);
  }
}

// On a sphere with the centre on the equator and the line running east both azimuth records are
// the normal Mercator.
TEST(HotineRecords, EquatorialMercator) {
  const double a = 6371000.0;
  const Sphere s(a, 0.0);
  Parms p = Parms().set(5, 0.9996).set(7, kPi / 2).set(10, 0.3).set(11, 0.0);
  for (const QO_PRJ_VECTOR *f : {&kAzNat, &kAzCen}) {
    for (double lat : {-1.2, 0.0, 0.4, 1.5}) {
      const Point q = forward(*f, s, p, 1.1, lat);
      EXPECT_NEAR(q.x, a * 0.9996 * 0.8, 1e-6) << f->name;
      EXPECT_NEAR(q.y, a * 0.9996 * std::log(std::tan(kPi / 4 + lat / 2)), 1e-6) << f->name;
    }
  }
}

// The same on the ellipsoid: x = k a (lon - lonc), y = k a times the isometric latitude. The
// line's constant D is exactly 1 on the equator; on Everest 1830 it rounds to 1 + 1e-16, which
// must not tilt the line and carry the natural origin a quarter turn away.
TEST(HotineRecords, EquatorialMercatorOnTheEllipsoid) {
  for (const Sphere &f : {kEverest, wgs84(), Sphere(6377276.345, e2_of(300.8017))}) {
    const double a = f.v[0], e = std::sqrt(f.v[1]);
    for (double lonc : {0.3, 1.745, -3.1}) {
      Parms p = Parms().set(5, 0.9996).set(7, kPi / 2).set(10, lonc).set(11, 0.0);
      for (const QO_PRJ_VECTOR *r : {&kAzNat, &kAzCen}) {
        for (double lat : {-1.2, 0.0, 0.4, 1.5}) {
          const Point q = forward(*r, f, p, lonc + 0.8, lat);
          const double psi = std::atanh(std::sin(lat)) - e * std::atanh(e * std::sin(lat));
          EXPECT_NEAR(q.x, a * 0.9996 * 0.8, 1e-6) << r->name << " a " << a << " lonc " << lonc;
          EXPECT_NEAR(q.y, a * 0.9996 * psi, 1e-6) << r->name << " a " << a << " lonc " << lonc;
        }
      }
    }
  }
}

// Two points on the centre line of an azimuth projection give that projection back: the
// same natural origin, skew angle, azimuth and centre, and so the same grids.
TEST(HotineRecords, TwoPointsOnAnAzimuthLine) {
  for (const Sphere &f : {kEverest, wgs84(), Sphere(6371000.0, 0.0)}) {
    Parms az = borneo();
    Constants ka;
    ASSERT_EQ(qo_prj_hotine_azimuth_constants(ka.c, f, az.v), 29);
    // Two points of the line (v = 0) on either side of the centre.
    const double uc = ka.dvals()[QO_HOTINE_U_CENTER];
    double line[2][2] = {{0.0, uc - 300000.0}, {0.0, uc + 250000.0}};
    ASSERT_EQ(qo_prj_hotine_azimuth_inv(f, az.v, 2, line, nullptr, ka.dvals()), 2);
    Parms tp = Parms()
                   .set(5, 0.99984)
                   .set(8, line[0][0])
                   .set(3, line[0][1])
                   .set(9, line[1][0])
                   .set(4, line[1][1])
                   .set(11, 4 * kDeg);
    Constants kt;
    ASSERT_EQ(qo_prj_hotine_two_point_constants(kt.c, f, tp.v), 29);
    EXPECT_EQ(kt.ivals()[0], 2);
    EXPECT_EQ(kt.ivals()[1], 29);
    for (int i = 0; i < 11; ++i) {
      EXPECT_NEAR(kt.dvals()[i], ka.dvals()[i], 1e-9 * (1.0 + std::fabs(ka.dvals()[i]))) << i;
    }
    for (auto [two, azimuth] : {std::pair{&kTpNat, &kAzNat}, std::pair{&kTpCen, &kAzCen}}) {
      const Point p = forward(*two, f, tp, kLon, kLat);
      const Point q = forward(*azimuth, f, az, kLon, kLat);
      EXPECT_NEAR(p.x, q.x, 1e-3) << two->name;
      EXPECT_NEAR(p.y, q.y, 1e-3) << two->name;
    }
    // With constants given, the two-point core is the azimuth core.
    double a1[1][2] = {{kLon, kLat}};
    double a2[1][2] = {{kLon, kLat}};
    ASSERT_EQ(qo_prj_hotine_two_point_fwd(f, tp.v, 1, a1, nullptr, kt.dvals()), 1);
    ASSERT_EQ(qo_prj_hotine_azimuth_fwd(f, az.v, 1, a2, nullptr, kt.dvals()), 1);
    EXPECT_EQ(a1[0][0], a2[0][0]);
    EXPECT_EQ(a1[0][1], a2[0][1]);
  }
}

// The points that fix no line, and a centre latitude beyond the line's reach, are refused.
TEST(HotineRecords, TwoPointRefusals) {
  const Sphere s(6371000.0, 0.0);
  auto two = [](double lon1, double lat1, double lon2, double lat2, double latc) {
    return Parms().set(8, lon1).set(3, lat1).set(9, lon2).set(4, lat2).set(11, latc);
  };
  const Parms refused[] = {
      two(0.3, 0.4, 0.3, 0.4, 0.2),                     // the same point
      two(0.3, 0.4, 0.3 + 1e-16, 0.4 + 1e-16, 0.2),     // equal within the tolerance
      two(0.3, kPi / 2, 1.3, kPi / 2, 0.2),             // both at the north pole
      two(0.3, -kPi / 2, -2.0, -kPi / 2 + 1e-16, 0.2),  // both at the south pole
      two(0.0, 0.01, 1.0, 0.01, 0.5),                   // the line never reaches 0.5
  };
  for (const Sphere &f : {s, kEverest}) {
    for (const Parms &p0 : refused) {
      Parms p = p0;
      Constants k;
      EXPECT_EQ(qo_prj_hotine_two_point_constants(k.c, f, p.v), -1);
      EXPECT_EQ(k.ivals(), nullptr);
      EXPECT_EQ(k.dvals(), nullptr);
      for (const QO_PRJ_VECTOR *r : {&kTpNat, &kTpCen}) {
        double xy[1][2] = {{0.1, 0.2}};
        EXPECT_EQ(r->forward(f, p.v, 1, xy, nullptr, nullptr), 0);
        EXPECT_EQ(r->inverse(f, p.v, 1, xy, nullptr, nullptr), 0);
        EXPECT_EQ(xy[0][0], 0.1);
        EXPECT_EQ(xy[0][1], 0.2);
        EXPECT_EQ(r->constfunc(k.c, f, p.v), -1);
      }
      EXPECT_EQ(qo_prj_hotine_two_point_fwd(f, p.v, 1, nullptr, nullptr, nullptr), 0);
    }
  }
  // A failed derivation empties a record that held constants; a refused pair of points keeps them.
  Constants k;
  Parms good = two(0.0, 0.1, 1.0, 0.3, 0.2);
  ASSERT_EQ(qo_prj_hotine_two_point_constants(k.c, s, good.v), 29);
  Parms same = two(0.3, 0.4, 0.3, 0.4, 0.2);
  EXPECT_EQ(qo_prj_hotine_two_point_constants(k.c, s, same.v), -1);
  EXPECT_NE(k.dvals(), nullptr);
  Parms beyond = two(0.0, 0.01, 1.0, 0.01, 0.5);
  EXPECT_EQ(qo_prj_hotine_two_point_constants(k.c, s, beyond.v), -1);
  EXPECT_EQ(k.dvals(), nullptr);
  // Opposite poles are a line (a meridian).
  Parms poles = two(0.3, kPi / 2, 0.3, -kPi / 2, 0.2);
  EXPECT_EQ(qo_prj_hotine_two_point_constants(k.c, s, poles.v), 29);
}

// The longitude span across the antimeridian, the meridian case and the first point on the
// equator of a sphere.
TEST(HotineRecords, TwoPointSpecialLines) {
  const Sphere s(6371000.0, 0.0);
  Constants k;
  // Points either side of the antimeridian make the same line as the points turned by half a
  // turn: the span is taken the short way, not through longitude 0.
  Parms across = Parms().set(8, 3.0).set(3, 0.1).set(9, -3.0).set(4, 0.3).set(11, 0.1);
  Parms turned = Parms().set(8, 3.0 - kPi).set(3, 0.1).set(9, kPi - 3.0).set(4, 0.3).set(11, 0.1);
  ASSERT_EQ(qo_prj_hotine_two_point_constants(k.c, s, turned.v), 29);
  const std::vector<double> t(k.dvals(), k.dvals() + 11);
  ASSERT_EQ(qo_prj_hotine_two_point_constants(k.c, s, across.v), 29);
  EXPECT_NEAR(qo_delta(k.dvals()[QO_HOTINE_LAMBDA0] - t[QO_HOTINE_LAMBDA0] - kPi), 0.0, 1e-12);
  for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_NEAR(k.dvals()[i], t[i], 1e-9 * (1 + std::fabs(t[i])));
  Parms meridian = Parms().set(8, 0.7).set(3, 0.1).set(9, 0.7).set(4, 0.5).set(11, 0.3);
  ASSERT_EQ(qo_prj_hotine_two_point_constants(k.c, kEverest, meridian.v), 29);
  EXPECT_DOUBLE_EQ(k.dvals()[QO_HOTINE_LAMBDA0], 0.7);
  // On the sphere from the equator: the skew angle is the great circle's azimuth there.
  Parms eq = Parms().set(8, 0.2).set(3, 0.0).set(9, 0.9).set(4, 0.4).set(11, 0.0);
  ASSERT_EQ(qo_prj_hotine_two_point_constants(k.c, s, eq.v), 29);
  const double az = std::atan2(std::sin(0.7) * std::cos(0.4), std::sin(0.4));
  EXPECT_NEAR(std::atan2(k.dvals()[3], k.dvals()[4]), az, 1e-12);
  // The line through both points: each point has v = 0.
  double pts[2][2] = {{0.2, 0.0}, {0.9, 0.4}};
  ASSERT_EQ(qo_prj_hotine_two_point_fwd(s, eq.v, 2, pts, nullptr, k.dvals()), 2);
  EXPECT_NEAR(pts[0][0], 0.0, 1e-6);
  EXPECT_NEAR(pts[1][0], 0.0, 1e-6);
}

// Forward then inverse over a grid of points about each line, with kept and per-call constants
// giving the same results.
TEST(HotineRecords, RoundTrips) {
  struct Case {
    const QO_PRJ_VECTOR *r;
    Parms p;
  };
  const Parms tp = Parms()
                       .set(5, 0.9996)
                       .set(8, 100 * kDeg)
                       .set(3, 2 * kDeg)
                       .set(9, 120 * kDeg)
                       .set(4, 9 * kDeg)
                       .set(11, 5 * kDeg);
  const Case cases[] = {{&kAzNat, borneo()},
                        {&kAzCen, borneo()},
                        {&kAzCen, Parms(borneo()).set(11, -40 * kDeg).set(7, -0.3)},
                        {&kAzNat, Parms(borneo()).set(11, 60 * kDeg).set(7, kPi / 2)},
                        {&kTpNat, tp},
                        {&kTpCen, tp}};
  for (const Sphere &f : {kEverest, Sphere(6371000.0, 0.0)}) {
    for (const Case &c : cases) {
      Parms p = c.p;
      Constants k;
      ASSERT_EQ(c.r->constfunc(k.c, f, p.v), 29);
      Pairs pts;
      const double lon0 = c.r == &kTpNat || c.r == &kTpCen ? 110.0 : p.v[10] / kDeg;
      const double lat0 = p.v[11] / kDeg;
      for (double dlat = -20; dlat <= 20; dlat += 5)
        for (double dlon = -20; dlon <= 20; dlon += 5)
          pts.push_back({(lon0 + dlon) * kDeg, std::clamp(lat0 + dlat, -89.0, 89.0) * kDeg});
      Pairs kept = pts;
      Pairs fresh = pts;
      const auto n = static_cast<int32_t>(pts.size());
      ASSERT_EQ(c.r->forward(f, p.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(c.r->forward(f, p.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double))) << c.r->name;
      ASSERT_EQ(c.r->inverse(f, p.v, n, raw(kept), k.ivals(), k.dvals()), n);
      ASSERT_EQ(c.r->inverse(f, p.v, n, raw(fresh), nullptr, nullptr), n);
      EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), n * 2 * sizeof(double))) << c.r->name;
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(kept[i][0] - pts[i][0]) / kDeg, 0.0, 1e-9) << c.r->name << " " << i;
        EXPECT_NEAR(kept[i][1] / kDeg, pts[i][1] / kDeg, 1e-9) << c.r->name << " " << i;
      }
    }
  }
}

class HotineValid : public ValidMessages {};

TEST_F(HotineValid, ReportsTheMissing) {
  const int W = QO_SEV_WARNING;
  const int E = QO_SEV_ERROR;
  for (const QO_PRJ_VECTOR *r : {&kAzNat, &kAzCen}) {
    Expect(*r, {}, 0,
           {{W, "False_Easting"},
            {W, "False_Northing"},
            {W, "Scale_Factor"},
            {E, "Longitude_Of_Center"},
            {E, "Latitude_Of_Center"},
            {E, "Azimuth"}});
    Expect(*r, {100012, 100022, 100004}, 1,
           {{W, "False_Easting"}, {W, "False_Northing"}, {W, "Scale_Factor"}});
    Expect(*r, {100001, 100002, 100003, 100012, 100022}, 0, {{E, "Azimuth"}});
  }
  for (const QO_PRJ_VECTOR *r : {&kTpNat, &kTpCen}) {
    Expect(*r, {}, 0,
           {{W, "False_Easting"},
            {W, "False_Northing"},
            {W, "Scale_Factor"},
            {E, "Longitude_Of_1st_Point"},
            {E, "Longitude_Of_2nd_Point"},
            {E, "Latitude_Of_1st_Point"},
            {E, "Latitude_Of_2nd_Point"},
            {E, "Latitude_Of_Center"}});
    Expect(*r, {100001, 100002, 100003, 100013, 100014, 100023, 100024, 100022}, 1, {});
    Expect(*r, {100001, 100002, 100003, 100013, 100014, 100023, 100024}, 0,
           {{E, "Latitude_Of_Center"}});
  }
}

}  // namespace

}  // namespace hotine_oblique_mercator_test
