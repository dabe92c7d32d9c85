// Helpers of the tests of the two square maps' horizon sets: parameter arrays, the map's
// numerical meridian scale, and the check that a projected outline comes back through the inverse
// inside the geographic horizon.
#ifndef STGEOM_TESTS_SQUARE_MAPS_FIXTURE_H
#define STGEOM_TESTS_SQUARE_MAPS_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "coord/core/apply/qo_gcazimuth.h"
#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_projlist.h"
#include "horizon_fixture.h"

namespace sqm_test {

using hzn_test::Cs;
using hzn_test::Horizon;
using hzn_test::kDeg;
using hzn_test::kEllipsoid;
using hzn_test::kPi;
using hzn_test::kSphere;
using hzn_test::kWgs84A;
using hzn_test::kWgs84E2;
using hzn_test::Parms;
inline constexpr double kK = 1.8540746773013719;  // K(m = 0.5)
inline constexpr double kSqrt2 = 1.4142135623730951;

inline const QO_HZN_VECTOR &kPeirce = qo_hzn_peirce_quincuncial_vector;
inline const QO_HZN_VECTOR &kAdams = qo_hzn_adams_square_ii_vector;
// Parameter arrays in radians: the quincuncial map's (central meridian, latitude of origin,
// Option, scale factor) and the square map's (centre, azimuth, plane rotation, scale factor).
struct Parm {
  double v[QO_PARM_ARRAY_SIZE] = {};
};
inline Parm peirce(double cm_deg, double phi0_deg, double option = 0, double k0 = 1) {
  Parm p;
  p.v[2] = cm_deg * kDeg;
  p.v[5] = k0;
  p.v[6] = phi0_deg * kDeg;
  p.v[15] = option;
  return p;
}
inline Parm adams(double lonc_deg, double latc_deg, double az_deg = 0, double rot_deg = 0,
           double k0 = 1) {
  Parm p;
  p.v[5] = k0;
  p.v[7] = az_deg * kDeg;
  p.v[10] = lonc_deg * kDeg;
  p.v[11] = latc_deg * kDeg;
  p.v[14] = rot_deg * kDeg;
  return p;
}

inline qo_pcsinfo info_of(const QO_HZN_VECTOR &set, Parm p) {
  qo_pcsinfo info{};
  EXPECT_EQ(set.info(&info, nullptr, kSphere, p.v, kDeg), 0);
  return info;
}

// The extent of a projected system given by WKT.
inline void extent_of(const std::string &wkt, const QO_HZN_VECTOR &set, double *min, double *max) {
  Cs cs(wkt);
  ASSERT_NE(cs.obj, nullptr) << wkt;
  ASSERT_EQ(set.pcsminmax(cs.obj, min, max), 1);
}

inline std::string adams_wkt(double lonc, double latc, double az, double rot, double inv_f = 0) {
  return hzn_test::projcs("Adams_Square_II",
                          {{"Scale_Factor", 1}, {"Azimuth", az}, {"Longitude_Of_Center", lonc},
                           {"Latitude_Of_Center", latc}, {"XY_Plane_Rotation", rot}},
                          inv_f);
}

// ---- Horizons through the projections ----

// The meridian scale at the projected point (x, y): the map distance between the images of two
// points a little north and south of its inverse, over their distance along the meridian.
inline double meridian_scale(const QO_PRJ_VECTOR &prj, const double *sphere, Parm p, double x, double y,
                      double dphi) {
  double pt[1][2] = {{x, y}};
  prj.inverse(sphere, p.v, 1, pt, nullptr, nullptr);
  const double lon = pt[0][0], lat = pt[0][1];
  double two[2][2] = {{lon, lat - dphi}, {lon, lat + dphi}};
  prj.forward(sphere, p.v, 2, two, nullptr, nullptr);
  const double e2 = sphere[1], s = std::sin(lat);
  const double m = sphere[0] * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
  return std::hypot(two[1][0] - two[0][0], two[1][1] - two[0][1]) / (2 * dphi * m);
}

// Undoes the diamond's turn by 45 degrees.
inline void unturn(double &x, double &y) {
  const double ux = (x + y) / kSqrt2, uy = (y - x) / kSqrt2;
  x = ux;
  y = uy;
}

// Checks that the system's projected outline, drawn in by a thousandth towards the origin and
// sampled along every edge, comes back through the inverse inside the geographic horizon.
// The geographic horizon (degrees) is handed back for further checks.
inline void expect_outline_inside(const std::string &wkt, int per_edge, Horizon *out = nullptr) {
  SCOPED_TRACE(wkt);
  Cs cs(wkt);
  ASSERT_NE(cs.obj, nullptr);
  Horizon pcs(qo_horizon_pcs_generate(cs.obj));
  Horizon gcs(qo_horizon_gcs_generate(cs.obj));
  ASSERT_NE(pcs, nullptr);
  ASSERT_NE(gcs, nullptr);
  const QO_HORIZON &ring = pcs.get()[0];
  std::vector<double> pts;
  for (int i = 0; i + 1 < ring.num_points; ++i) {
    for (int k = 0; k < per_edge; ++k) {
      const double f = static_cast<double>(k) / per_edge;
      const double *a = ring.coords + 2 * i, *b = a + 2;
      pts.push_back(0.999 * (a[0] + f * (b[0] - a[0])));
      pts.push_back(0.999 * (a[1] + f * (b[1] - a[1])));
    }
  }
  const int n = static_cast<int>(pts.size() / 2);
  auto *xy = reinterpret_cast<double(*)[2]>(pts.data());
  qo_proj_to_geog(cs.obj, n, xy);
  int failures = 0;
  for (int i = 0; i < n && failures < 5; ++i) {
    ASSERT_TRUE(std::isfinite(xy[i][0]) && std::isfinite(xy[i][1])) << "sample " << i;
    const int32_t rel = qo_point_to_horizon_relation(cs.obj, gcs.get(), QO_COORD_TYPE_GEOGRAPHIC,
                                                     xy[i][0], xy[i][1]);
    if (rel != QO_HORIZON_REL_INSIDE) {
      ADD_FAILURE() << "sample " << i << " (" << xy[i][0] << ", " << xy[i][1] << ") gives " << rel;
      ++failures;
    }
  }
  if (out != nullptr) *out = std::move(gcs);
}

inline std::string peirce_wkt(double cm, double phi0, double option, double inv_f = 0) {
  return hzn_test::projcs("Peirce_Quincuncial",
                          {{"Central_Meridian", cm}, {"Scale_Factor", 1},
                           {"Latitude_Of_Origin", phi0}, {"Option", option}},
                          inv_f);
}

}  // namespace sqm_test

#endif
