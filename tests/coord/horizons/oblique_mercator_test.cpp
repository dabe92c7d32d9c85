// The oblique Mercator horizon sets (Hotine azimuth and two-point, rectified skew orthomorphic):
// every outline is a valid ring whose points the projection maps, with the origin inside, over a
// table of central lines; the cases of the azimuth outline, the two-point reduction, the
// projected outline, the information record and the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coord/core/base/qo_constants.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/horizons/qo_hzn_hotine.h"
#include "coord/projections/qo_prj_hotine.h"
#include "coord/projections/qo_prj_rso.h"
#include "horizon_fixture.h"

namespace oblique_mercator_test {

namespace {

using namespace hzn_test;

// Everest 1830 (1967 definition), the spheroid of the published Borneo example.
constexpr double kEverestA = 6377298.556;
constexpr double kEverestInvF = 300.8017;
constexpr double kEverestE2 = (2 - 1 / kEverestInvF) / kEverestInvF;
constexpr double kEverest[2] = {kEverestA, kEverestE2};

// A central line by centre and azimuth (degrees), with the plane rotation of the rectified sets.
struct AzimuthLine {
  const char *what;
  double lat_c, lon_c, azimuth, rotation;
};

const AzimuthLine kAzimuthLines[] = {
    {"Borneo example", 4, 115, 53.31582047222222, 53.13010236111111},
    {"azimuth 0", 45, 10, 0, 0},
    {"azimuth just east of north", 45, 10, 1e-6, 0},
    {"transverse on the equator", 0, 30, 0, 0},
    {"transverse at 80 east", 0, 80, 0, 0},
    {"azimuth 90 off the equator", 30, 10, 90, 90},
    {"azimuth just short of 90", 0, 10, 89.9, 90},
    {"azimuth 89.99 at 45", 45, -60, 89.99, 0},
    {"azimuth 90 half a degree off the equator", 0.5, 100, 90, 90},
    {"azimuth -36.87 in the north west", 57, -133.66666666666666, -36.86989764583333,
     -36.86989764583333},
    {"centre at 89.5", 89.5, 0, 30, 0},
    {"centre at the north pole", 90, 0, 30, 0},
    {"centre at the south pole", -90, 20, 30, 0},
    {"high south", -80, 170, -20, 0},
    {"high north near the antimeridian", 75, -150, 45, 0},
    {"azimuth 120", 20, 179.5, 120, 0},
};

// A central line through two points (degrees) centred at a latitude.
struct TwoPointLine {
  const char *what;
  double lon1, lat1, lon2, lat2, lat_c;
};

const TwoPointLine kTwoPointLines[] = {
    {"oblique", 10, 20, 50, 30, 25},
    {"one meridian", 10, 20, 10, 50, 35},
    {"across the antimeridian", 170, 40, -170, 50, 45},
    {"first point at the north pole", 20, 90, 80, 10, 40},
    {"opposite poles", 20, 90, 80, -90, 0},
    {"second point at the south pole", 20, 10, 80, -90, -30},
    {"southern", -60, -40, -20, -70, -55},
    {"first point on the equator", 0, 0, 40, 30, 10},
};

void fill_azimuth(double *v, const AzimuthLine &l) {
  v[5] = 1;
  v[7] = l.azimuth * kDeg;
  v[10] = l.lon_c * kDeg;
  v[11] = l.lat_c * kDeg;
  v[14] = l.rotation * kDeg;
}

void fill_two_point(double *v, const TwoPointLine &l) {
  v[3] = l.lat1 * kDeg;
  v[4] = l.lat2 * kDeg;
  v[5] = 1;
  v[8] = l.lon1 * kDeg;
  v[9] = l.lon2 * kDeg;
  v[11] = l.lat_c * kDeg;
}

struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
};

// Winding number of the closed ring about (x, y).
int winding(const QO_HORIZON &p, double x, double y) {
  int w = 0;
  for (int i = 0; i + 1 < p.num_points; ++i) {
    const double *a = p.coords + 2 * i, *b = a + 2;
    const double c = (b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1]);
    if (a[1] <= y && b[1] > y && c > 0) ++w;
    if (a[1] > y && b[1] <= y && c < 0) --w;
  }
  return w;
}

// Whether a geographic point (radians) lies in the valid area of a one-part horizon, counting
// the copies a turn of longitude away.
bool geographic_valid(const QO_HORIZON &p, double lon, double lat) {
  bool inside = false;
  for (double shift : {-2 * kPi, 0.0, 2 * kPi}) {
    const double x = lon + shift;
    if (p.kind == QO_HORIZON_RECT) {
      inside = inside ||
               (x >= p.coords[0] && x <= p.coords[2] && lat >= p.coords[1] && lat <= p.coords[3]);
    } else {
      inside = inside || winding(p, x, lat) != 0;
    }
  }
  return p.inclusive ? inside : !inside;
}

// The checks of a form's geographic outline, shared by the sets of the form: a valid part whose
// points every set's projection maps and which keeps the centre valid.
void expect_geographic_outline(const QO_HORIZON *gcs, const HznSet *sets, int n_sets,
                               const double *sphere, const double *parm, double lon_c, double lat_c,
                               const std::string &what) {
  ASSERT_NE(gcs, nullptr) << what;
  expect_valid(gcs, what + " gcs", -1);
  for (int k = 0; k < n_sets; ++k) expect_forward_finite(gcs, sets[k].prj, sphere, parm, what);
  EXPECT_TRUE(geographic_valid(*gcs, lon_c, lat_c)) << what << " centre";
}

// The checks of a set's projected outline: a valid ring about the centre's image.
void expect_projected_outline(const HznSet &s, const double *sphere, const double *parm,
                              double lon_c, double lat_c, const std::string &what) {
  Parm p;
  std::memcpy(p.v, parm, sizeof p.v);
  Horizon pcs(s.hzn.horizon_pcs(sphere, p.v));
  ASSERT_NE(pcs, nullptr) << what;
  expect_valid(pcs.get(), what + " pcs");
  Parm q;
  std::memcpy(q.v, parm, sizeof q.v);
  double centre[1][2] = {{lon_c, lat_c}};
  s.prj.forward(sphere, q.v, 1, centre, nullptr, nullptr);
  EXPECT_NE(winding(*pcs, centre[0][0], centre[0][1]), 0) << what << " centre's image";
}

const HznSet kAzimuthSets[] = {
    {"Hotine_Oblique_Mercator_Azimuth_Center", qo_hzn_hotine_azimuth_center_vector,
     qo_prj_hotine_azimuth_center_vector},
    {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", qo_hzn_hotine_azimuth_natorigin_vector,
     qo_prj_hotine_azimuth_natorigin_vector},
    {"Rectified_Skew_Orthomorphic_Center", qo_hzn_rso_center_vector, qo_prj_rso_center_vector},
    {"Rectified_Skew_Orthomorphic_Natural_Origin", qo_hzn_rso_natorigin_vector,
     qo_prj_rso_natorigin_vector},
};

const HznSet kTwoPointSets[] = {
    {"Hotine_Oblique_Mercator_Two_Point_Center", qo_hzn_hotine_two_point_center_vector,
     qo_prj_hotine_two_point_center_vector},
    {"Hotine_Oblique_Mercator_Two_Point_Natural_Origin", qo_hzn_hotine_two_point_natorigin_vector,
     qo_prj_hotine_two_point_natorigin_vector},
};

const double *const kSpheres[] = {kSphere, kEllipsoid};

std::string label(const char *what, const double *sphere) {
  return std::string(what) + (sphere == kSphere    ? " sphere"
                              : sphere == kEverest ? " Everest"
                                                   : " WGS 84");
}

TEST(ObliqueMercatorHorizon, AzimuthOutlinesAreValidRings) {
  for (const AzimuthLine &l : kAzimuthLines) {
    // The published example on its own spheroid too.
    std::vector<const double *> spheres(std::begin(kSpheres), std::end(kSpheres));
    if (&l == &kAzimuthLines[0]) spheres.push_back(kEverest);
    for (const double *sph : spheres) {
      const std::string what = label(l.what, sph);
      Parm p;
      fill_azimuth(p.v, l);
      // The centre is inside unless it sits on a pole (it moves off it).
      const double lon_c = l.lon_c * kDeg;
      const double lat_c = std::fmax(-89.9, std::fmin(89.9, l.lat_c)) * kDeg;
      Parm g = p;
      Horizon gcs(qo_hzn_hotine_azimuth_horizon_gcs(sph, g.v));
      expect_geographic_outline(gcs.get(), kAzimuthSets, 4, sph, p.v, lon_c, lat_c, what);
      // One Hotine and one rectified set each time, centre and natural origin in turn.
      const int turn = static_cast<int>(&l - kAzimuthLines) % 2;
      for (const HznSet &s : {kAzimuthSets[turn], kAzimuthSets[2 + turn]})
        expect_projected_outline(s, sph, p.v, lon_c, lat_c, std::string(s.name) + " " + what);
    }
  }
}

TEST(ObliqueMercatorHorizon, TwoPointOutlinesAreValidRings) {
  for (const TwoPointLine &l : kTwoPointLines) {
    for (const double *sphere : kSpheres) {
      const std::string what = label(l.what, sphere);
      Parm p;
      fill_two_point(p.v, l);
      // The first point lies on the central line, so it is valid (a point on a pole is taken
      // off it; for points on opposite poles the line is the meridian halfway between).
      const double lat1 = std::fmax(-89.9, std::fmin(89.9, l.lat1)) * kDeg;
      const double lon1 = (l.lat1 == 90 ? (l.lat2 == -90 ? 50 : l.lon2) : l.lon1) * kDeg;
      Parm g = p;
      Horizon gcs(qo_hzn_hotine_two_point_horizon_gcs(sphere, g.v));
      expect_geographic_outline(gcs.get(), kTwoPointSets, 2, sphere, p.v, lon1, lat1, what);
      const HznSet &s = kTwoPointSets[(&l - kTwoPointLines) % 2];
      expect_projected_outline(s, sphere, p.v, lon1, lat1, std::string(s.name) + " " + what);
    }
  }
}

Horizon azimuth_gcs(const double *sphere, double lat_c, double lon_c, double azimuth) {
  Parm p;
  fill_azimuth(p.v, {"", lat_c, lon_c, azimuth, 0});
  return Horizon(qo_hzn_hotine_azimuth_horizon_gcs(sphere, p.v));
}

Horizon azimuth_gcs_radians(const double *sphere, double lat_c, double lon_c, double azimuth) {
  Parm p;
  p.v[7] = azimuth;
  p.v[10] = lon_c;
  p.v[11] = lat_c;
  return Horizon(qo_hzn_hotine_azimuth_horizon_gcs(sphere, p.v));
}

void expect_same(const Horizon &x, const Horizon &y, const std::string &what) {
  ASSERT_NE(x, nullptr) << what;
  ASSERT_NE(y, nullptr) << what;
  EXPECT_EQ(x->kind, y->kind) << what;
  EXPECT_EQ(x->inclusive, y->inclusive) << what;
  EXPECT_EQ(x->replicate, y->replicate) << what;
  ASSERT_EQ(x->num_points, y->num_points) << what;
  for (int i = 0; i < 2 * x->num_points; ++i)
    ASSERT_NEAR(x->coords[i], y->coords[i], 1e-12) << what << " coordinate " << i;
}

TEST(ObliqueMercatorHorizon, NormalAspectRectangle) {
  struct Case {
    double lon_c, west;
    int replicate;
  } cases[] = {{10, -169, QO_HORIZON_REPLICATE_BOTH},
               {179.5, 0.5, QO_HORIZON_REPLICATE_WEST},
               {-179.5, -358.5, QO_HORIZON_REPLICATE_EAST}};
  for (const double *sphere : {kSphere, kEllipsoid, kEverest}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.lon_c);
      Horizon h = azimuth_gcs(sphere, 0, c.lon_c, 90);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->kind, QO_HORIZON_RECT);
      EXPECT_EQ(h->inclusive, 1);
      EXPECT_EQ(h->replicate, c.replicate);
      EXPECT_NEAR(h->coords[0] / kDeg, c.west, 1e-9);
      EXPECT_NEAR(h->coords[1] / kDeg, -89, 1e-12);
      EXPECT_NEAR(h->coords[2] / kDeg, c.west + 358, 1e-9);
      EXPECT_NEAR(h->coords[3] / kDeg, 89, 1e-12);
    }
  }
  // The projected outline steps the rectangle every quarter degree: 4289 points from the
  // lower-left corner round and back, projected.
  Parm p, q;
  fill_azimuth(p.v, {"", 0, 10, 90, 0});
  fill_azimuth(q.v, {"", 0, 10, 90, 0});
  p.v[15] = 7;
  Horizon pcs(qo_hzn_hotine_azimuth_center_vector.horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(p.v[15], 0.0);
  ASSERT_EQ(pcs->num_points, 4289);
  double corner[1][2] = {{-169 * kDeg, -89 * kDeg}};
  qo_prj_hotine_azimuth_center_vector.forward(kEllipsoid, q.v, 1, corner, nullptr, nullptr);
  EXPECT_NEAR(pcs->coords[0], corner[0][0], 1e-6);
  EXPECT_NEAR(pcs->coords[1], corner[0][1], 1e-6);
  EXPECT_EQ(pcs->coords[2 * 4288], pcs->coords[0]);
  EXPECT_EQ(pcs->coords[2 * 4288 + 1], pcs->coords[1]);
}

TEST(ObliqueMercatorHorizon, CentreAndAzimuthAdjustments) {
  constexpr double kOffPole = 1.5707961267948967;
  for (const double *sphere : {kSphere, kEllipsoid}) {
    // A centre on a pole moves off it onto the meridian the azimuth names.
    expect_same(azimuth_gcs(sphere, 90, 0, 30),
                azimuth_gcs_radians(sphere, kOffPole, -150 * kDeg, 0), "north pole");
    expect_same(azimuth_gcs(sphere, -90, 0, 30),
                azimuth_gcs_radians(sphere, -kOffPole, 30 * kDeg, kPi), "south pole");
    // Azimuths fold into (-90, 90] degrees.
    expect_same(azimuth_gcs(sphere, 30, 10, -90), azimuth_gcs(sphere, 30, 10, 90), "-90");
    expect_same(azimuth_gcs(sphere, 30, 10, 120), azimuth_gcs(sphere, 30, 10, -60), "120");
  }
}

TEST(ObliqueMercatorHorizon, ExcludedRingAboutTheCutLine) {
  for (const double *sphere : {kSphere, kEllipsoid}) {
    // Transverse aspect: the oblique poles lie on the equator and the ring follows the half of
    // the equator through the antipode of the natural origin, a degree either side of it, so no
    // detour over a pole is inserted.
    Horizon t = azimuth_gcs(sphere, 0, 30, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, QO_HORIZON_POLY);
    EXPECT_EQ(t->inclusive, 0);
    EXPECT_LE(t->num_points, 2881);
    EXPECT_GT(t->num_points, 2800);
    double max_lat = 0;
    for (int i = 0; i < t->num_points; ++i)
      max_lat = std::fmax(max_lat, std::fabs(t->coords[2 * i + 1]));
    EXPECT_NEAR(max_lat, kDeg, 0.02 * kDeg);
    EXPECT_FALSE(geographic_valid(*t, -150 * kDeg, 0));
    EXPECT_FALSE(geographic_valid(*t, -100 * kDeg, 0.5 * kDeg));
    EXPECT_TRUE(geographic_valid(*t, -150 * kDeg, 2 * kDeg));
    EXPECT_TRUE(geographic_valid(*t, 30 * kDeg, 0));
  }
  // Oblique on a sphere: the natural origin lies on the equator, its antipode on the cut line;
  // the centre and points across the central line from the cut are valid.
  Parm p;
  fill_azimuth(p.v, {"", 40, 20, 30, 0});
  qo_constants *c = qo_constants_new();
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(c, kSphere, p.v), QO_HOTINE_DVALS_COUNT);
  const double lam0 = qo_constants_dvals(c)[QO_HOTINE_LAMBDA0];
  qo_constants_del(c);
  Horizon o = azimuth_gcs(kSphere, 40, 20, 30);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->num_points, 2881);
  EXPECT_FALSE(geographic_valid(*o, lam0 + kPi, 0));
  EXPECT_TRUE(geographic_valid(*o, lam0, 0));
  EXPECT_TRUE(geographic_valid(*o, 20 * kDeg, 40 * kDeg));
  // The cut meridian lies near 140 degrees east: every longitude is positive, so the copy goes
  // a turn west.
  EXPECT_EQ(o->replicate, QO_HORIZON_REPLICATE_WEST);
  for (int i = 0; i < o->num_points; ++i) ASSERT_GT(o->coords[2 * i], 0) << i;
}

TEST(ObliqueMercatorHorizon, TwoPointReduction) {
  for (const double *sphere : {kSphere, kEllipsoid}) {
    SCOPED_TRACE(sphere[1]);
    auto two_point = [&](double lon1, double lat1, double lon2, double lat2, double lat_c) {
      Parm p;
      fill_two_point(p.v, {"", lon1, lat1, lon2, lat2, lat_c});
      return Horizon(qo_hzn_hotine_two_point_horizon_gcs(sphere, p.v));
    };
    // No line: coincident points, both points on one pole, the equator.
    EXPECT_EQ(two_point(20, 30, 20, 30, 30), nullptr);
    EXPECT_EQ(two_point(20, 90, 80, 90, 30), nullptr);
    EXPECT_EQ(two_point(-20, 0, 40, 0, 0), nullptr);
    // A point on a pole: the line is (all but) the meridian of the other point, cut along the
    // equator about its back meridian.
    Horizon pole = two_point(20, 90, 80, 10, 40);
    ASSERT_NE(pole, nullptr);
    EXPECT_FALSE(geographic_valid(*pole, -100 * kDeg, 0));
    EXPECT_FALSE(geographic_valid(*pole, -60 * kDeg, 0.5 * kDeg));
    EXPECT_TRUE(geographic_valid(*pole, 80 * kDeg, 10 * kDeg));
    // Longitudes 20 degrees apart across the antimeridian.
    expect_same(two_point(170, 40, -170, 50, 45), two_point(170, 40, 190, 50, 45), "antimeridian");
    // Two points on one meridian give that meridian as central line.
    expect_same(two_point(10, 20, 10, -20, 0), azimuth_gcs(sphere, 0, 10, 0), "meridian");
    // Points on opposite poles: the projection takes the meridian halfway between them, its
    // natural origin on the equator and the cut along the back half of the equator.
    Horizon opposite = two_point(20, 90, 80, -90, 0);
    ASSERT_NE(opposite, nullptr);
    EXPECT_TRUE(geographic_valid(*opposite, 50 * kDeg, 0));
    EXPECT_FALSE(geographic_valid(*opposite, -130 * kDeg, 0));
    EXPECT_FALSE(geographic_valid(*opposite, -70 * kDeg, 0.5 * kDeg));
  }
}

TEST(ObliqueMercatorHorizon, ProjectedOutlineReversesTheRing) {
  // Slot 15 picks the form: whatever the caller left there, each set writes its own.
  Parm g, p;
  fill_azimuth(g.v, {"", 40, 20, 30, 0});
  Horizon geo(qo_hzn_hotine_azimuth_horizon_gcs(kEllipsoid, g.v));
  ASSERT_NE(geo, nullptr);
  fill_azimuth(p.v, {"", 40, 20, 30, 0});
  p.v[15] = 0;
  Horizon ring(qo_hzn_hotine_horizon_pcs(kEllipsoid, p.v));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->inclusive, 1);
  const int n = geo->num_points;
  ASSERT_EQ(ring->num_points, n);
  for (int i = 0; i + 1 < n; ++i) {
    ASSERT_EQ(ring->coords[2 * i], geo->coords[2 * (n - 1 - i)]) << i;
    ASSERT_EQ(ring->coords[2 * i + 1], geo->coords[2 * (n - 1 - i) + 1]) << i;
  }
  // Two-point members read the points whatever slot 15 held.
  Parm t;
  fill_two_point(t.v, {"", 10, 20, 50, 30, 25});
  t.v[15] = 7;
  Horizon tp(qo_hzn_hotine_two_point_center_vector.horizon_pcs(kEllipsoid, t.v));
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(t.v[15], 1.0);
  Parm c;
  fill_two_point(c.v, {"", 10, 20, 10, 20, 25});
  EXPECT_EQ(Horizon(qo_hzn_hotine_two_point_natorigin_vector.horizon_pcs(kEllipsoid, c.v)),
            nullptr);

  // A ring over a pole: its consecutive points on the pole are dropped, both of a pair.
  for (const double *sphere : kSpheres) {
    Parm h;
    fill_azimuth(h.v, {"", 89.5, 0, 30, 0});
    Horizon polar(qo_hzn_hotine_horizon_pcs(sphere, h.v));
    ASSERT_NE(polar, nullptr);
    for (int i = 0; i + 1 < polar->num_points; ++i) {
      const double a = polar->coords[2 * i + 1], b = polar->coords[2 * i + 3];
      ASSERT_FALSE(std::fabs(a) == kHalfPi && a == b) << i;
    }
  }
}

// The information record of a system of the family, with its own arrays.
struct Info {
  int32_t status;
  qo_pcsinfo rec{};
};

Info info_of(const HznSet &s, const Parms &parms, double inv_f = kWgs84InvF) {
  Cs cs(projcs(s.name, parms, inv_f));
  Info r{-2};
  if (cs.obj == nullptr) return r;
  double sphere[2], parm[QO_PARM_ARRAY_SIZE];
  qo_hzn_system_arrays(cs.obj, sphere, parm);
  r.rec.flags = 0x0f;
  r.status = s.hzn.info(&r.rec, cs.obj, sphere, parm, kDeg);
  return r;
}

Parms azimuth_parms(double lat_c, double lon_c, double az, double rot = 0) {
  return {{"False_Easting", 0},      {"False_Northing", 0},          {"Scale_Factor", 1},
          {"Azimuth", az},           {"Longitude_Of_Center", lon_c}, {"Latitude_Of_Center", lat_c},
          {"XY_Plane_Rotation", rot}};
}

Parms two_point_parms(double lon1, double lat1, double lon2, double lat2, double lat_c) {
  return {{"False_Easting", 0},
          {"False_Northing", 0},
          {"Scale_Factor", 1},
          {"Latitude_Of_1st_Point", lat1},
          {"Latitude_Of_2nd_Point", lat2},
          {"Longitude_Of_1st_Point", lon1},
          {"Longitude_Of_2nd_Point", lon2},
          {"Latitude_Of_Center", lat_c}};
}

TEST(ObliqueMercatorHorizon, InformationRecord) {
  const HznSet &centre = kAzimuthSets[0];
  // Normal aspect: no pole shown, the equator as central line.
  Info n = info_of(centre, azimuth_parms(0, 10, 90));
  ASSERT_EQ(n.status, 0);
  EXPECT_EQ(n.rec.pole, 0);
  EXPECT_EQ(n.rec.flags, 0x1f);
  EXPECT_NEAR(n.rec.central_meridian, 10, 1e-9);
  // Oblique: both poles valid, flag cleared, the natural origin's meridian.
  Info o = info_of(centre, azimuth_parms(40, 20, 30));
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.rec.pole, 0x66);
  EXPECT_EQ(o.rec.flags, 0x0f);
  double sphere[2] = {kWgs84A, kWgs84E2};
  Parm p;
  fill_azimuth(p.v, {"", 40, 20, 30, 0});
  qo_constants *c = qo_constants_new();
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(c, sphere, p.v), QO_HOTINE_DVALS_COUNT);
  EXPECT_NEAR(o.rec.central_meridian, qo_constants_dvals(c)[QO_HOTINE_LAMBDA0] / kDeg, 1e-9);
  qo_constants_del(c);
  // A meridian as central line.
  EXPECT_EQ(info_of(centre, azimuth_parms(40, 20, 0)).rec.flags, 0x1f);

  // Two-point sets: one meridian, opposite meridians, an oblique line; coincident points.
  const HznSet &tp = kTwoPointSets[0];
  EXPECT_EQ(info_of(tp, two_point_parms(10, 20, 10, 50, 35)).rec.flags, 0x1f);
  EXPECT_EQ(info_of(tp, two_point_parms(10, 20, 190, -40, 0)).rec.flags, 0x1f);
  Info ob = info_of(tp, two_point_parms(10, 20, 50, 30, 25));
  EXPECT_EQ(ob.status, 0);
  EXPECT_EQ(ob.rec.flags, 0x0f);
  EXPECT_EQ(info_of(tp, two_point_parms(10, 20, 10, 20, 25)).status, -1);

  // Rectified sets: azimuth and rotation both a quarter turn on the equator, or only one.
  const HznSet &rso = kAzimuthSets[2];
  EXPECT_EQ(info_of(rso, azimuth_parms(0, 10, 90, 90)).rec.flags, 0x1f);
  EXPECT_EQ(info_of(rso, azimuth_parms(0, 10, 90, 0)).rec.flags, 0x0f);
}

TEST(ObliqueMercatorHorizon, DefaultParameters) {
  struct Case {
    const QO_HZN_VECTOR &set;
    int32_t code, count;
    std::vector<int> slots;
  } cases[] = {
      {qo_hzn_hotine_azimuth_center_vector, 43037, 6, {0, 1, 5, 7, 10, 11}},
      {qo_hzn_hotine_azimuth_natorigin_vector, 43036, 6, {0, 1, 5, 7, 10, 11}},
      {qo_hzn_hotine_two_point_center_vector, 43035, 8, {0, 1, 3, 4, 5, 8, 9, 11}},
      {qo_hzn_hotine_two_point_natorigin_vector, 43025, 8, {0, 1, 3, 4, 5, 8, 9, 11}},
      {qo_hzn_rso_center_vector, 43054, 7, {0, 1, 5, 7, 10, 11, 14}},
      {qo_hzn_rso_natorigin_vector, 43053, 7, {0, 1, 5, 7, 10, 11, 14}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.set.code, c.code);
    EXPECT_EQ(qo_horzlist_from_code(c.code), &c.set);
    EXPECT_EQ(c.set.pcsminmax, nullptr);
    qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
    EXPECT_EQ(c.set.dflts(slots), c.count);
    for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) {
      const bool listed = std::find(c.slots.begin(), c.slots.end(), k) != c.slots.end();
      EXPECT_EQ(slots[k] != nullptr, listed) << "slot " << k;
      qo_object_del(slots[k]);
    }
  }
}

TEST(ObliqueMercatorHorizon, ConstantsAreTheProjections) {
  Parm p;
  fill_azimuth(p.v, kAzimuthLines[0]);
  p.v[5] = 0.99984;
  qo_constants *mine = qo_constants_new();
  qo_constants *theirs = qo_constants_new();
  ASSERT_EQ(qo_hzn_hotine_azimuth_constants(mine, kEverest, p.v), QO_HOTINE_DVALS_COUNT);
  ASSERT_EQ(qo_prj_hotine_azimuth_constants(theirs, kEverest, p.v), QO_HOTINE_DVALS_COUNT);
  EXPECT_EQ(std::memcmp(qo_constants_dvals(mine), qo_constants_dvals(theirs),
                        sizeof(double) * QO_HOTINE_DVALS_COUNT),
            0);
  qo_constants_del(mine);
  qo_constants_del(theirs);
}

TEST(ObliqueMercatorHorizon, SystemsAtWork) {
  // The rectified grid of the published Borneo example and a Hotine system over the north west
  // of America: points near their centres are inside both horizons and the extent.
  Cs borneo(projcs("Rectified_Skew_Orthomorphic_Natural_Origin",
                   {{"False_Easting", 0},
                    {"False_Northing", 0},
                    {"Scale_Factor", 0.99984},
                    {"Azimuth", 53.31582047222222},
                    {"Longitude_Of_Center", 115},
                    {"Latitude_Of_Center", 4},
                    {"XY_Plane_Rotation", 53.13010236111111}},
                   kEverestInvF));
  expect_inside(borneo, 115.8055054, 5.387254);
  Cs alaska(projcs("Hotine_Oblique_Mercator_Azimuth_Center",
                   {{"False_Easting", 5000000},
                    {"False_Northing", -5000000},
                    {"Scale_Factor", 0.9999},
                    {"Azimuth", -36.86989764583333},
                    {"Longitude_Of_Center", -133.66666666666666},
                    {"Latitude_Of_Center", 57}}));
  expect_inside(alaska, -134, 58);
  Cs two(projcs("Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
                two_point_parms(10, 20, 50, 30, 25)));
  expect_inside(two, 30, 26);
}

}  // namespace

}  // namespace oblique_mercator_test
