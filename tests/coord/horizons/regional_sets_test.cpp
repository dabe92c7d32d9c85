// The Krovak, Laborde and two-point equidistant horizon sets: every outline is a valid ring over
// tables of parameter sets (the grids of the worked examples and their variants), every outline
// point maps through the projection's forward, the centre lies inside, and the parts, point
// orders, information records and defaults each set gives.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/horizons/qo_horizon_rtns_gcs.h"
#include "coord/horizons/qo_horizon_rtns_pcs.h"
#include "coord/horizons/qo_hzn_names.h"
#include "coord/linetype/qo_linetype.h"
#include "horizon_fixture.h"

namespace regional_sets_test {

namespace {

using namespace hzn_test;

// Bessel 1841 and International 1924, the spheroids of the worked examples.
constexpr double kBesselInvF = 299.1528128;
const double kBessel[2] = {6377397.155, (2 - 1 / kBesselInvF) / kBesselInvF};
const double kIntl[2] = {6378388.0, (2 - 1 / 297.0) / 297.0};

qo_pcsinfo info_of(const QO_HZN_VECTOR &set, const double *sphere, double *parm,
                   uint8_t flags = 0) {
  qo_pcsinfo info{};
  info.flags = flags;
  info.central_meridian = -999;
  EXPECT_EQ(set.info(&info, nullptr, sphere, parm, kDeg), 0);
  return info;
}

int dflts_count(const QO_HZN_VECTOR &set, std::vector<int> *slots = nullptr) {
  qo_struct_t *p[QO_PARM_ARRAY_SIZE] = {};
  const int n = set.dflts(p);
  for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i) {
    if (p[i] != nullptr && slots != nullptr) slots->push_back(i);
    qo_object_del(p[i]);
  }
  return n;
}

// Every geographic outline of the set over the cases, on the sphere and on the ellipsoid, is a
// valid ring (excluded rings clockwise too) whose points all map through the projection, and
// every projected outline is a valid ring; the caller's parameters stay as they were.
template <class Case, size_t N>
void expect_valid_outlines(const QO_HZN_VECTOR &hzn, const QO_PRJ_VECTOR &prj,
                           const Case (&cases)[N], std::initializer_list<const double *> spheres) {
  for (const Case &c : cases) {
    for (const double *sphere : spheres) {
      const std::string what = std::string(c.name) + (sphere == kSphere ? " sphere" : " ellipsoid");
      std::vector<double> p = c.v();
      Horizon gcs(hzn.horizon_gcs(sphere, p.data()));
      expect_valid(gcs.get(), what + " gcs", -1);
      expect_forward_finite(gcs.get(), prj, sphere, c.v().data(), what);
      p = c.v();
      Horizon pcs(hzn.horizon_pcs(sphere, p.data()));
      expect_valid(pcs.get(), what + " pcs");
      EXPECT_EQ(p, c.v()) << "the caller's parameters stay";
    }
  }
}

// ---- Krovak ----

// Pseudo standard parallel, scale, azimuth, centre, scales and plane rotation (degrees).
struct KrovakCase {
  const char *name;
  double s0, k, az, lamc, phic, xs, ys, theta;
  std::vector<double> v() const {
    std::vector<double> p(QO_PARM_ARRAY_SIZE, 0.0);
    p[0] = 1000;  // a false origin the horizons never see
    p[1] = -2000;
    p[3] = s0 * kDeg;
    p[5] = k;
    p[7] = az * kDeg;
    p[10] = lamc * kDeg;
    p[11] = phic * kDeg;
    p[12] = xs;
    p[13] = ys;
    p[14] = theta * kDeg;
    return p;
  }
};

constexpr double kSjtskAzimuth = 30.2881397527778;
constexpr double kSjtskCentre = 24.8333333333333;

const KrovakCase kKrovakCases[] = {
    {"S-JTSK south-oriented", 78.5, 0.9999, kSjtskAzimuth, kSjtskCentre, 49.5, 1, 1, 0},
    {"S-JTSK east-north", 78.5, 0.9999, kSjtskAzimuth, kSjtskCentre, 49.5, -1, 1, 90},
    {"S-JTSK Ferro", 78.5, 0.9999, kSjtskAzimuth, 42.5, 49.5, 1, 1, 0},
    {"axis at the pole", 78.5, 0.9999, 0, kSjtskCentre, 49.5, 1, 1, 0},
    {"southern cone", -60, 1, 20, -100, -40, 1, 1, 0},
    {"negative azimuth", 70, 1, -30, 170, 30, 1, -1, 30},
    {"flat cone", 30, 1, 50, 0, 10, 1, 1, 0},
    {"axis beyond the pole", 60, 1, 120, -45, 20, 1, 1, 0},
    {"centre at the pole", 78.5, 1, 10, 15, 90, 1, 1, 0},
};

TEST(KrovakHorizon, EveryOutlineIsAValidRing) {
  expect_valid_outlines(qo_hzn_krovak_vector, qo_prj_krovak_vector, kKrovakCases,
                        {kSphere, kBessel});
}

TEST(KrovakHorizon, CentreInsideSystems) {
  for (const KrovakCase &c : kKrovakCases) {
    if (c.phic == 90) continue;  // no latitude of a projected centre at the pole
    SCOPED_TRACE(c.name);
    Cs cs(projcs("Krovak", {{"False_Easting", 1000},
                            {"False_Northing", -2000},
                            {"Pseudo_Standard_Parallel_1", c.s0},
                            {"Scale_Factor", c.k},
                            {"Azimuth", c.az},
                            {"Longitude_Of_Center", c.lamc},
                            {"Latitude_Of_Center", c.phic},
                            {"X_Scale", c.xs},
                            {"Y_Scale", c.ys},
                            {"XY_Plane_Rotation", c.theta}}));
    expect_inside(cs, c.lamc + 1, c.phic + 0.5);
  }
}

// The S-JTSK geographic horizon: the cut ring about the south pole (the cap holds the north
// pole), the antimeridian strip over the whole meridian, the central-meridian strip north of
// the oblique pole and the north-pole sliver.
TEST(KrovakHorizon, SjtskParts) {
  std::vector<double> p = kKrovakCases[0].v();
  Horizon h(qo_hzn_krovak_vector.horizon_gcs(kBessel, p.data()));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->num_parts, 4);
  const QO_HORIZON &ring = h.get()[0];
  EXPECT_EQ(ring.kind, QO_HORIZON_POLY);
  EXPECT_EQ(ring.inclusive, 0);
  EXPECT_EQ(ring.replicate, QO_HORIZON_REPLICATE_BOTH);
  const int n = ring.num_points;
  // From the south pole at -180 degrees, east along the edge to 180 degrees and back.
  EXPECT_EQ(ring.coords[0], -kPi);
  EXPECT_EQ(ring.coords[1], -kHalfPi);
  EXPECT_EQ(ring.coords[2], -kPi);
  EXPECT_EQ(ring.coords[2 * n - 6], kPi);
  EXPECT_EQ(ring.coords[2 * n - 4], kPi);
  EXPECT_EQ(ring.coords[2 * n - 3], -kHalfPi);
  // The edge's southernmost point lies on the central meridian, 140.6222 degrees from the
  // oblique pole at 59.7119 degrees.
  double south = 0;
  for (int i = 1; i < n - 2; ++i) south = std::fmin(south, ring.coords[2 * i + 1]);
  EXPECT_NEAR(south / kDeg, 59.7119 - 140.6222, 0.15);

  const double am = (kSjtskCentre - 180) * kDeg;
  const QO_HORIZON &strip = h.get()[1];
  EXPECT_EQ(strip.replicate, QO_HORIZON_REPLICATE_EAST);
  EXPECT_EQ(strip.inclusive, 0);
  EXPECT_NEAR((strip.coords[0] + strip.coords[4]) / 2, am, 1e-12);
  // The gap of the Gaussian longitudes about the antimeridian, plus 2e-6.
  EXPECT_GT(strip.coords[4] - strip.coords[0], 4e-6);
  EXPECT_LT(strip.coords[4] - strip.coords[0], 1e-2);
  EXPECT_EQ(strip.coords[1], -kHalfPi);
  EXPECT_EQ(strip.coords[3], kHalfPi);

  const QO_HORIZON &cut = h.get()[2];
  EXPECT_NEAR(cut.coords[0], kSjtskCentre * kDeg - 2e-7, 1e-15);
  EXPECT_NEAR(cut.coords[4], kSjtskCentre * kDeg + 2e-7, 1e-15);
  EXPECT_NEAR(cut.coords[1] / kDeg, 90 - kSjtskAzimuth, 0.3);  // geodetic of the Gaussian
  EXPECT_GT(cut.coords[1] / kDeg, 90 - kSjtskAzimuth);
  EXPECT_EQ(cut.coords[3], kHalfPi);
  EXPECT_EQ(cut.replicate, QO_HORIZON_REPLICATE_WEST);  // both edges east of 0

  const QO_HORIZON &sliver = h.get()[3];
  const double expect[10] = {
      -2 * kPi, 1.5707763267948966, -2 * kPi, kHalfPi,           2 * kPi, kHalfPi,
      2 * kPi,  1.5707763267948966, -2 * kPi, 1.5707763267948966};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sliver.coords[i], expect[i]) << i;
  EXPECT_EQ(sliver.replicate, QO_HORIZON_REPLICATE_NONE);
}

TEST(KrovakHorizon, PartsByAxis) {
  struct Case {
    double az, lamc, phic;
    int parts;
    int main_kind_points;  // 5 for the band about a polar axis, else 0 (a ring of many)
  } cases[] = {
      {0, kSjtskCentre, 49.5, 2, 5},  // polar axis: the band and the antimeridian strip
      {180, 10, 90, 2, 5},            // centre at the pole: no antimeridian strip
      {180, 10, 45, 3, 5},            // both strips
      {-30, 10, 45, 3, 0},            // a cut ring, the pole out of the sliver's reach
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.az);
    KrovakCase k{"", 78.5, 1, c.az, c.lamc, c.phic, 1, 1, 0};
    std::vector<double> p = k.v();
    Horizon h(qo_hzn_krovak_vector.horizon_gcs(kBessel, p.data()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_parts, c.parts);
    if (c.main_kind_points == 5) {
      EXPECT_EQ(h->num_points, 5);
    } else {
      EXPECT_GT(h->num_points, 1000);
    }
  }
  // The axis at the north pole: the band from the south pole to 90 - R, R = 140.6222 degrees.
  std::vector<double> p = kKrovakCases[3].v();
  Horizon band(qo_hzn_krovak_vector.horizon_gcs(kBessel, p.data()));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->coords[0], -2 * kPi);
  EXPECT_EQ(band->coords[1], -kHalfPi);
  EXPECT_NEAR(band->coords[3] / kDeg, 90 - 140.6222, 0.4);  // geodetic of the Gaussian
  EXPECT_EQ(band->inclusive, 0);
}

// The projected horizon is the conformal conic outline of the pseudo standard parallel on the
// Gaussian sphere, axes swapped, scaled and turned; one-signed scales reverse its order.
TEST(KrovakHorizon, ProjectedFromTheConicOutline) {
  for (const KrovakCase &c : {kKrovakCases[0], kKrovakCases[1], kKrovakCases[4], kKrovakCases[5]}) {
    SCOPED_TRACE(c.name);
    const double phic = c.phic * kDeg;
    const double e2 = kBessel[1], s = std::sin(phic);
    const double gauss[2] = {kBessel[0] * std::sqrt(1 - e2) / (1 - e2 * s * s), 0};
    double cone[QO_PARM_ARRAY_SIZE] = {};
    cone[3] = cone[4] = c.s0 * kDeg;
    cone[5] = c.k;
    cone[6] = c.s0 > 0 ? kHalfPi : -kHalfPi;
    Horizon lcc(qo_hzn_lambert_conformal_conic_vector.horizon_pcs(gauss, cone));
    std::vector<double> p = c.v();
    Horizon h(qo_hzn_krovak_vector.horizon_pcs(kBessel, p.data()));
    ASSERT_NE(lcc, nullptr);
    ASSERT_NE(h, nullptr);
    const int n = lcc->num_points;
    ASSERT_EQ(h->num_points, n);
    const bool reversed = c.xs * c.ys > 0;
    const double ct = std::cos(c.theta * kDeg), st = std::sin(c.theta * kDeg);
    for (int i = 0; i < n; i += 97) {
      const int j = reversed ? n - 1 - i : i;
      const double x = -lcc->coords[2 * j + 1] * c.xs, y = -lcc->coords[2 * j] * c.ys;
      EXPECT_NEAR(h->coords[2 * i], x * ct - y * st, 1e-6) << i;
      EXPECT_NEAR(h->coords[2 * i + 1], x * st + y * ct, 1e-6) << i;
    }
  }
}

// The extent of a system is the box of the projected horizon moved by the false origin once.
TEST(KrovakHorizon, ExtentCarriesTheFalseOriginOnce) {
  Cs cs(projcs("Krovak", {{"False_Easting", 1000},
                          {"False_Northing", -2000},
                          {"Pseudo_Standard_Parallel_1", 78.5},
                          {"Scale_Factor", 0.9999},
                          {"Azimuth", kSjtskAzimuth},
                          {"Longitude_Of_Center", kSjtskCentre},
                          {"Latitude_Of_Center", 49.5},
                          {"X_Scale", -1},
                          {"Y_Scale", 1},
                          {"XY_Plane_Rotation", 90}}));
  ASSERT_NE(cs.obj, nullptr);
  double min[2], max[2];
  ASSERT_EQ(qo_horizon_default_pcsminmax(cs.obj, min, max), 1);
  std::vector<double> p = kKrovakCases[1].v();
  Horizon h(qo_hzn_krovak_vector.horizon_pcs(kEllipsoid, p.data()));
  ASSERT_NE(h, nullptr);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int i = 0; i < h->num_points; ++i)
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::fmin(lo[k], h->coords[2 * i + k]);
      hi[k] = std::fmax(hi[k], h->coords[2 * i + k]);
    }
  EXPECT_NEAR(min[0], lo[0] + 1000, 1e-3);
  EXPECT_NEAR(max[0], hi[0] + 1000, 1e-3);
  EXPECT_NEAR(min[1], lo[1] - 2000, 1e-3);
  EXPECT_NEAR(max[1], hi[1] - 2000, 1e-3);
}

TEST(KrovakHorizon, Information) {
  struct Case {
    KrovakCase k;
    const double *sphere;
    uint8_t pole, flags;
  } cases[] = {
      // Ellipsoid, centre off the pole, |sin S0| > 0.5: 0x02 cleared.
      {kKrovakCases[0], kBessel, 0x00, 0x80},
      {kKrovakCases[1], kBessel, 0x00, 0x80},
      // Azimuth 0: the near pole on the outline; east-north axes set 0x10.
      {{"", 78.5, 1, 0, 20, 49.5, -1, 1, 90}, kBessel, 0x05, 0x90},
      {{"", -78.5, 1, 0, 20, -49.5, -1, 1, 90}, kBessel, 0x50, 0x90},
      // Small pseudo standard parallel on the sphere, azimuth 0: 0x02 set.
      {{"", 20, 1, 0, 20, 49.5, 1, 1, 0}, kSphere, 0x05, 0x82},
      // Sphere, negative azimuth with |A| + R < pi: 0x02 set; the near pole on the outline.
      {{"", 20, 1, -10, 20, 49.5, 1, 1, 0}, kSphere, 0x05, 0x82},
      // Centre at the pole, positive azimuth beyond R': the far pole inside.
      {{"", 78.5, 1, 60, 20, 90, 1, 1, 0}, kBessel, 0x60, 0x80},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.k.s0) + " " + std::to_string(c.k.az));
    std::vector<double> p = c.k.v();
    const qo_pcsinfo info = info_of(qo_hzn_krovak_vector, c.sphere, p.data(), 0x45);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags | 0x40);  // 0x01 and 0x04 cleared, 0x40 kept
    EXPECT_NEAR(info.central_meridian, c.k.lamc, 1e-12);
  }
  KrovakCase flat{"", 1e-15 / kDeg, 1, 0, 20, 49.5, 1, 1, 0};
  std::vector<double> p = flat.v();
  qo_pcsinfo info{};
  EXPECT_EQ(qo_hzn_krovak_vector.info(&info, nullptr, kBessel, p.data(), kDeg), -1);
  EXPECT_EQ(info.central_meridian, 0);
  std::vector<int> slots;
  EXPECT_EQ(dflts_count(qo_hzn_krovak_vector, &slots), 10);
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 3, 5, 7, 10, 11, 12, 13, 14}));
}

// ---- Laborde ----

// Scale, azimuth and centre (degrees).
struct LabordeCase {
  const char *name;
  double k, az, lamc, phic;
  std::vector<double> v() const {
    std::vector<double> p(QO_PARM_ARRAY_SIZE, 0.0);
    p[0] = 400000;
    p[1] = 800000;
    p[5] = k;
    p[7] = az * kDeg;
    p[10] = lamc * kDeg;
    p[11] = phic * kDeg;
    return p;
  }
};

// The Madagascar grid: centre 18 54'S 46 26'14.025"E, azimuth 18 54', k 0.9995.
constexpr double kMadagascarLon = 46.43722916666667;
const LabordeCase kLabordeCases[] = {
    {"Madagascar", 0.9995, 18.9, kMadagascarLon, -18.9},
    {"east of the quarter turn", 1, 18.9, 100, -18.9},
    {"west, on the equator", 1, 0, -170, 0},
    {"northern pole ring", 1, 30, 10, 45},
    {"southern pole ring", 1, 180, -60, -70},
    {"near the antimeridian", 1, 10, 179, 50},
    {"north pole", 1, 0, 20, 90},
    {"south pole", 1, 0, -20, -90},
};

TEST(LabordeHorizon, EveryOutlineIsAValidRing) {
  expect_valid_outlines(qo_hzn_laborde_oblique_mercator_vector,
                        qo_prj_laborde_oblique_mercator_vector, kLabordeCases, {kSphere, kIntl});
}

TEST(LabordeHorizon, CentreInsideSystems) {
  for (const LabordeCase &c : kLabordeCases) {
    if (std::fabs(c.phic) == 90) continue;
    SCOPED_TRACE(c.name);
    Cs cs(projcs("Laborde_Oblique_Mercator",
                 {{"False_Easting", 400000},
                  {"False_Northing", 800000},
                  {"Scale_Factor", c.k},
                  {"Azimuth", c.az},
                  {"Longitude_Of_Center", c.lamc},
                  {"Latitude_Of_Center", c.phic}},
                 297.0));
    expect_inside(cs, c.lamc, c.phic);
    expect_inside(cs, c.lamc - 20, c.phic + 20 > 89 ? c.phic - 20 : c.phic + 20);
  }
}

// On the sphere the 60-degree cap about the centre, as the circle builder makes it.
TEST(LabordeHorizon, SphereIsTheCap) {
  std::vector<double> p = kLabordeCases[0].v();
  Horizon h(qo_hzn_laborde_oblique_mercator_vector.horizon_gcs(kSphere, p.data()));
  Horizon cap(qo_horizon_gcs_circle_setup(kWgs84A, 0, p[10], p[11], 60 * kDeg, 0.25));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(cap, nullptr);
  ASSERT_EQ(h->num_points, cap->num_points);
  EXPECT_EQ(h->replicate, cap->replicate);
  for (int i = 0; i < 2 * h->num_points; ++i) EXPECT_EQ(h->coords[i], cap->coords[i]) << i;
}

// On the ellipsoid the cap taken on the Gaussian sphere: every edge point some 60 degrees from
// the centre, a ring about the centre or about the pole on its side.
TEST(LabordeHorizon, EllipsoidCaps) {
  struct Case {
    LabordeCase c;
    int replicate;
    double pole;  // latitude of the ring's first point when it closes over a pole, else 0
  } cases[] = {
      {kLabordeCases[0], QO_HORIZON_REPLICATE_BOTH, 0},
      {kLabordeCases[1], QO_HORIZON_REPLICATE_WEST, 0},
      {kLabordeCases[2], QO_HORIZON_REPLICATE_EAST, 0},
      {kLabordeCases[3], QO_HORIZON_REPLICATE_BOTH, kHalfPi},
      {kLabordeCases[4], QO_HORIZON_REPLICATE_BOTH, -kHalfPi},
      {kLabordeCases[5], QO_HORIZON_REPLICATE_BOTH, kHalfPi},  // 179 < 180 / alpha
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.c.name);
    std::vector<double> p = k.c.v();
    Horizon h(qo_hzn_laborde_oblique_mercator_vector.horizon_gcs(kIntl, p.data()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, QO_HORIZON_POLY);
    EXPECT_EQ(h->inclusive, 1);
    EXPECT_EQ(h->replicate, k.replicate);
    const int n = h->num_points;
    const double *c = h->coords;
    int edge_from = 0, edge_to = n - 1;
    if (k.pole != 0) {
      // (x, pole), the edge within one turn, (x', pole), closed.
      EXPECT_EQ(c[1], k.pole);
      EXPECT_EQ(c[2 * n - 3], k.pole);
      EXPECT_EQ(c[0], c[2]);
      EXPECT_EQ(c[2 * n - 4], c[2 * n - 6]);
      EXPECT_LT(std::fabs(c[0] - c[2 * n - 4]), 2 * kPi);
      edge_from = 1;
      edge_to = n - 2;
    } else {
      EXPECT_EQ(n, 1441);
    }
    for (int i = edge_from; i < edge_to; i += 37) {
      double d = 0;
      qo_geodesic_distance(&d, nullptr, nullptr, kIntl[0], kIntl[1], p[10], p[11], c[2 * i],
                           c[2 * i + 1]);
      EXPECT_NEAR(d / kIntl[0] / kDeg, 60, 0.5) << i;
    }
  }
  // A centre at the pole: the polar rectangle with its latitudes made geodetic.
  std::vector<double> p = kLabordeCases[6].v();
  Horizon h(qo_hzn_laborde_oblique_mercator_vector.horizon_gcs(kIntl, p.data()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->kind, QO_HORIZON_RECT);
  EXPECT_EQ(h->coords[0], -6.283185507179586);
  EXPECT_EQ(h->coords[3], kHalfPi);
  EXPECT_NEAR(h->coords[1] / kDeg, 30, 0.3);
}

// The projected horizon is the cap's outline through the projection: on the sphere the
// builder's ring projected as it is.
TEST(LabordeHorizon, ProjectedOutline) {
  std::vector<double> p = kLabordeCases[0].v();
  Horizon h(qo_hzn_laborde_oblique_mercator_vector.horizon_pcs(kSphere, p.data()));
  Horizon ring(qo_horizon_pcs_circle_setup(kWgs84A, 0, p[10], p[11], 60 * kDeg, 0.25));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(h->num_points, ring->num_points);
  qo_prj_laborde_oblique_mercator_vector.forward(kSphere, p.data(), ring->num_points,
                                                 reinterpret_cast<double(*)[2]>(ring->coords),
                                                 nullptr, nullptr);
  for (int i = 0; i < 2 * h->num_points; ++i) EXPECT_EQ(h->coords[i], ring->coords[i]) << i;
  // On the ellipsoid the outline stays about as far out as on the sphere: 60 degrees of the
  // Mercator of the turned sphere, some 6 900 km from the centre.
  p = kLabordeCases[0].v();
  Horizon e(qo_hzn_laborde_oblique_mercator_vector.horizon_pcs(kIntl, p.data()));
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < e->num_points; i += 60) {
    const double r = std::hypot(e->coords[2 * i], e->coords[2 * i + 1]);
    EXPECT_GT(r, 6.0e6) << i;
    EXPECT_LT(r, 1.4e7) << i;
  }
}

TEST(LabordeHorizon, Information) {
  struct Case {
    double az, phic;
    uint8_t pole, flags;
  } cases[] = {{0, 29.9, 0x00, 0x10},     {180, 30, 0x06, 0x10}, {-180, -30, 0x60, 0x10},
               {18.9, -18.9, 0x00, 0x00}, {45, 60, 0x06, 0x00},  {1e-16, -29.9, 0x00, 0x10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.az) + " " + std::to_string(c.phic));
    LabordeCase k{"", 1, c.az, 12, c.phic};
    std::vector<double> p = k.v();
    // 0x10 set or cleared; the other bits stay.
    const qo_pcsinfo info = info_of(qo_hzn_laborde_oblique_mercator_vector, kIntl, p.data(), 0x13);
    EXPECT_EQ(info.pole, c.pole);
    EXPECT_EQ(info.flags, c.flags | 0x03);
    EXPECT_NEAR(info.central_meridian, 12, 1e-12);
  }
  std::vector<int> slots;
  EXPECT_EQ(dflts_count(qo_hzn_laborde_oblique_mercator_vector, &slots), 6);
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 5, 7, 10, 11}));
  EXPECT_EQ(&qo_hzn_laborde_vector, &qo_hzn_laborde_oblique_mercator_vector);
}

// ---- Two-point equidistant ----

// The control points (degrees).
struct TwoPointCase {
  const char *name;
  double lon1, lat1, lon2, lat2;
  std::vector<double> v() const {
    std::vector<double> p(QO_PARM_ARRAY_SIZE, 0.0);
    p[0] = 1000;
    p[1] = 2000;
    p[3] = lat1 * kDeg;
    p[4] = lat2 * kDeg;
    p[8] = lon1 * kDeg;
    p[9] = lon2 * kDeg;
    return p;
  }
};

const TwoPointCase kTwoPointCases[] = {
    {"close together", 10, 50, 10.5, 50.2},
    {"far apart", -74, 40.7, 2.35, 48.85},
    {"near-antipodal", 0, 10, 179, -9},
    {"high latitude", 0, 80, 100, 85},
    {"along the equator", -30, 0, 40, 0},
    {"across the antimeridian", 170, -20, -160, 30},
    {"nearly over the pole", 0, -60, 170, -60},
    {"opposite meridians, north", 0, 40, 180, 40},
    {"opposite meridians, south", 0, -40, 180, -40},
    {"first point at the pole", 0, 90, 30, 10},
    {"second point at the south pole", -50, 20, 0, -90},
    {"coincident", 20, 30, 20, 30},
    // The arc passes within the strip's width of the pole: the outline runs up to it.
    {"past the north pole", 10, 85, -169.999, 80},
    {"past the south pole", 10, -85, -169.99999, -80},
};

TEST(TwoPointEquidistantHorizon, EveryOutlineIsAValidRing) {
  expect_valid_outlines(qo_hzn_two_point_equidistant_vector, qo_prj_two_point_equidistant_vector,
                        kTwoPointCases, {kSphere});  // a spherical map: e2 is never read
}

Cs two_point_system(const TwoPointCase &c) {
  return Cs(projcs("Two_Point_Equidistant", {{"False_Easting", 1000},
                                             {"False_Northing", 2000},
                                             {"Latitude_Of_1st_Point", c.lat1},
                                             {"Latitude_Of_2nd_Point", c.lat2},
                                             {"Longitude_Of_1st_Point", c.lon1},
                                             {"Longitude_Of_2nd_Point", c.lon2}}));
}

TEST(TwoPointEquidistantHorizon, ControlPointsInsideSystems) {
  for (int i : {1, 2, 7, 11, 12}) {
    const TwoPointCase &c = kTwoPointCases[i];
    SCOPED_TRACE(c.name);
    Cs cs = two_point_system(c);
    expect_inside(cs, c.lon1, c.lat1);
  }
}

struct Vec3 {
  double x, y, z;
};
Vec3 unit(double lon, double lat) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
double dot(const Vec3 &a, const Vec3 &b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross3(const Vec3 &a, const Vec3 &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The geographic outline keeps 100 m from the arc joining the antipodes of the control points
// (the pole points of its excursions aside), and the ring has the case's point count.
TEST(TwoPointEquidistantHorizon, OutlineKeepsOffTheAntipodalArc) {
  struct Case {
    TwoPointCase c;
    int points;  // 0: the general outline, whose count depends on its refinement
  } cases[] = {{kTwoPointCases[0], 0},    {kTwoPointCases[1], 0},     {kTwoPointCases[2], 0},
               {kTwoPointCases[3], 0},    {kTwoPointCases[4], 0},     {kTwoPointCases[5], 0},
               {kTwoPointCases[6], 0},    {kTwoPointCases[7], 2950},  {kTwoPointCases[8], 2950},
               {kTwoPointCases[9], 1480}, {kTwoPointCases[10], 1480}, {kTwoPointCases[12], 0},
               {kTwoPointCases[13], 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.c.name);
    std::vector<double> p = k.c.v();
    Horizon h(qo_hzn_two_point_equidistant_vector.horizon_gcs(kSphere, p.data()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->num_parts, 1);
    EXPECT_EQ(h->inclusive, 0);
    if (k.points != 0) {
      EXPECT_EQ(h->num_points, k.points);
    }
    // The antipodes and the unit normal of their great circle.
    const Vec3 a1 = unit(p[8] + kPi, -p[3]), a2 = unit(p[9] + kPi, -p[4]);
    Vec3 nrm = cross3(a1, a2);
    const double len = std::sqrt(dot(nrm, nrm));
    nrm = {nrm.x / len, nrm.y / len, nrm.z / len};
    int checked = 0;
    for (int i = 0; i < h->num_points; ++i) {
      const double lon = h->coords[2 * i], lat = h->coords[2 * i + 1];
      if (std::fabs(std::fabs(lat) - kHalfPi) < 1e-12) continue;
      const Vec3 q = unit(lon, lat);
      // Across the arc when it falls between the ends, else to the nearer end.
      const Vec3 foot{q.x - dot(q, nrm) * nrm.x, q.y - dot(q, nrm) * nrm.y,
                      q.z - dot(q, nrm) * nrm.z};
      const bool between = dot(cross3(a1, foot), nrm) >= 0 && dot(cross3(foot, a2), nrm) >= 0;
      const double to_end =
          std::fmin(std::acos(std::fmin(1.0, dot(q, a1))), std::acos(std::fmin(1.0, dot(q, a2))));
      const double d = between ? std::fabs(std::asin(dot(q, nrm))) : to_end;
      EXPECT_NEAR(d * kWgs84A, 100, 1) << "point " << i;
      ++checked;
    }
    EXPECT_GT(checked, 700);
  }
}

TEST(TwoPointEquidistantHorizon, ProjectedOutline) {
  for (const TwoPointCase &c : kTwoPointCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> p = c.v();
    Horizon h(qo_hzn_two_point_equidistant_vector.horizon_pcs(kSphere, p.data()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->inclusive, 1);
    // The map's outer edge is the ellipse of the points whose distances to the control points
    // add up to 2 pi - s: its semi-major axis a (pi - s/2) lies along the x axis.
    double d = 0;
    qo_geodesic_distance(&d, nullptr, nullptr, kWgs84A, 0, p[8], p[3], p[9], p[4]);
    double far = 0;
    for (int i = 0; i < h->num_points; ++i)
      far = std::fmax(far, std::hypot(h->coords[2 * i], h->coords[2 * i + 1]));
    EXPECT_NEAR(far / (kWgs84A * (kPi - d / kWgs84A / 2)), 1, 1e-4);
  }
  // Antipodal control points have no horizon.
  TwoPointCase antipodal{"", 10, 20, -170, -20};
  std::vector<double> p = antipodal.v();
  EXPECT_EQ(qo_hzn_two_point_equidistant_vector.horizon_gcs(kSphere, p.data()), nullptr);
  EXPECT_EQ(qo_hzn_two_point_equidistant_vector.horizon_pcs(kSphere, p.data()), nullptr);
}

TEST(TwoPointEquidistantHorizon, Information) {
  struct Case {
    TwoPointCase c;
    uint8_t pole;
    double cm;
  } cases[] = {
      {kTwoPointCases[1], 0x66, std::nan("")},  // the midpoint's longitude
      {kTwoPointCases[7], 0x06, -90},           // midpoint the north pole, strip over the south
      {kTwoPointCases[8], 0x60, 90},            // and the reverse
      {kTwoPointCases[9], 0x06, std::nan("")},  // the strip reaches the south pole
      {kTwoPointCases[11], 0x66, 20},           // coincident: the first point's longitude
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.c.name);
    Cs cs = two_point_system(k.c);
    ASSERT_NE(cs.obj, nullptr);
    std::vector<double> p = k.c.v();
    qo_pcsinfo info{};
    info.flags = 0x5a;
    ASSERT_EQ(qo_hzn_two_point_equidistant_vector.info(&info, cs.obj, kSphere, p.data(), kDeg), 0);
    EXPECT_EQ(info.pole, k.pole);
    EXPECT_EQ(info.flags, 0x5a);
    double cm = k.cm;
    if (std::isnan(cm)) {
      double d = 0, z = 0, mlon = 0;
      qo_geodesic_distance(&d, &z, nullptr, kWgs84A, 0, p[8], p[3], p[9], p[4]);
      qo_geodesic_coordinate(&mlon, nullptr, kWgs84A, 0, p[8], p[3], d / 2, z);
      cm = mlon / kDeg;
    }
    EXPECT_NEAR(info.central_meridian, cm, 1e-9);
  }
  TwoPointCase antipodal{"", 10, 20, -170, -20};
  Cs cs = two_point_system(antipodal);
  std::vector<double> p = antipodal.v();
  qo_pcsinfo info{};
  EXPECT_EQ(qo_hzn_two_point_equidistant_vector.info(&info, cs.obj, kSphere, p.data(), kDeg), -1);
  std::vector<int> slots;
  EXPECT_EQ(dflts_count(qo_hzn_two_point_equidistant_vector, &slots), 6);
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 3, 4, 8, 9}));
}

}  // namespace

}  // namespace regional_sets_test
