// Helpers of the azimuthal projection tests: degrees and sexagesimal angles, and round trips of
// a set of points through a record.
#ifndef STGEOM_TESTS_AZIMUTHAL_TEST_UTIL_H
#define STGEOM_TESTS_AZIMUTHAL_TEST_UTIL_H

#include <cmath>

#include "prj_test_util.h"

namespace prjtest {

inline double dms(double d, double m, double s) {
  const double v = std::fabs(d) + m / 60.0 + s / 3600.0;
  return (d < 0 ? -v : v) * kDeg;
}

// Forward then inverse of every point (degrees) brings it back within tol degree; the longitude
// is not compared at the poles. Every point must be mapped.
inline void expect_round_trip(const QO_PRJ_VECTOR &r, const double *sphere, Parms parm,
                              const Pairs &degrees, double tol = 1e-9) {
  Pairs pts;
  for (const auto &p : degrees) pts.push_back({p[0] * kDeg, p[1] * kDeg});
  const Pairs in = pts;
  const auto count = static_cast<int32_t>(pts.size());
  ASSERT_EQ(r.forward(sphere, parm.v, count, raw(pts), nullptr, nullptr), count) << r.name;
  ASSERT_EQ(r.inverse(sphere, parm.v, count, raw(pts), nullptr, nullptr), count) << r.name;
  for (size_t i = 0; i < pts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << r.name << " e2 " << sphere[1] << " point " << degrees[i][0]
                                    << " " << degrees[i][1]);
    EXPECT_NEAR(pts[i][1], in[i][1], tol * kDeg);
    if (std::fabs(degrees[i][1]) < 90.0) {
      EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, tol * kDeg);
    }
  }
}

// A grid of points about the centre (lam0, phi0), in degrees, within dist degrees of arc of it
// (great-circle distance on the sphere), the centre included.
inline Pairs grid_about(double lam0, double phi0, double dist) {
  Pairs out;
  for (double lat = -90; lat <= 90; lat += 7.5) {
    for (double dl = -180; dl < 180; dl += 15) {
      const double p1 = phi0 * kDeg, p2 = lat * kDeg;
      const double c =
          std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl * kDeg);
      if (std::acos(std::fmax(-1.0, std::fmin(1.0, c))) <= dist * kDeg)
        out.push_back({lam0 + dl, lat});
    }
  }
  out.push_back({lam0, phi0});
  return out;
}

}  // namespace prjtest

#endif
