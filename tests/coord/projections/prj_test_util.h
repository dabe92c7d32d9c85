// Helpers of the projection tests: parameter arrays, single points and point sets through a
// record, and a fixture that collects the messages of the parameter checks.
#ifndef STGEOM_TESTS_PRJ_TEST_UTIL_H
#define STGEOM_TESTS_PRJ_TEST_UTIL_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "fnv_digest.h"

namespace prjtest {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

inline double e2_of(double inverse_flattening) {
  const double f = 1.0 / inverse_flattening;
  return f * (2.0 - f);
}

// Spheroids of the tests: {a, e2}.
struct Sphere {
  double v[2];
  Sphere(double a, double e2) : v{a, e2} {}
  operator const double *() const { return v; }
};
inline Sphere wgs84() {
  return {6378137.0, e2_of(298.257223563)};
}
inline Sphere airy() {
  return {6377563.396, e2_of(299.3249646)};
}

// A parameter array by slot; Scale_Factor defaults to 1 as the object model sets it.
struct Parms {
  double v[QO_PARM_ARRAY_SIZE] = {};
  Parms() { v[5] = 1.0; }
  Parms &set(int slot, double value) {
    v[slot] = value;
    return *this;
  }
};

// Conic parameters, angles in degrees: central meridian, standard parallels, scale factor (1 when
// not given), latitude of origin.
inline Parms conic(double lam0, double phi1, double phi2, double k0, double phi0) {
  return Parms()
      .set(2, lam0 * kDeg)
      .set(3, phi1 * kDeg)
      .set(4, phi2 * kDeg)
      .set(5, k0)
      .set(6, phi0 * kDeg);
}
inline Parms conic(double lam0, double phi1, double phi2, double phi0) {
  return conic(lam0, phi1, phi2, 1.0, phi0);
}

// Transverse Mercator parameters: central meridian, scale, latitude of origin (radians).
inline Parms tm_parms(double lam0, double k0, double phi0) {
  return Parms().set(2, lam0).set(5, k0).set(6, phi0);
}

// The exact transverse Mercator on WGS 84 with k0 0.9996 and the origin at (0, 0): Kruger's
// series with coefficients to n^29 taken from the Fourier series of the rectifying latitude in
// the conformal latitude, evaluated in 50-digit arithmetic.
struct TmReference {
  double lon, lat, x, y;
};
constexpr TmReference kWgs84ExactTm[] = {
    {3, 40, 256099.64797027766921, 4432069.0568985177189},
    {0, 45, 0.0, 4982950.4002265524133},
    {-6, -33, -560914.39496715424221, -3667318.2855032188163},
    {10, 75, 287633.73736683711206, 8347922.3038124142037},
    {30, 10, 3439373.91683101083, 1273532.4510897246993},
    {0.5, 89.5, 487.14949127620363096, 9942142.4318860987325},
};

struct Point {
  double x, y;
};

inline Point forward(const QO_PRJ_VECTOR &p, const double *sphere, Parms parm, double lam,
                     double phi, const int32_t *ivals = nullptr, const double *dvals = nullptr) {
  double xy[1][2] = {{lam, phi}};
  EXPECT_EQ(p.forward(sphere, parm.v, 1, xy, ivals, dvals), 1) << p.name;
  return {xy[0][0], xy[0][1]};
}

inline Point inverse(const QO_PRJ_VECTOR &p, const double *sphere, Parms parm, double x, double y,
                     const int32_t *ivals = nullptr, const double *dvals = nullptr) {
  double xy[1][2] = {{x, y}};
  EXPECT_EQ(p.inverse(sphere, parm.v, 1, xy, ivals, dvals), 1) << p.name;
  return {xy[0][0], xy[0][1]};
}

// Forward and inverse of every exact transverse Mercator reference point, within the given
// tolerances in metres (x and y) and degrees.
inline void expect_exact_tm(const QO_PRJ_VECTOR &tm, double x_tol, double y_tol, double deg_tol) {
  Parms parm = tm_parms(0.0, 0.9996, 0.0);
  for (const TmReference &r : kWgs84ExactTm) {
    const Point p = forward(tm, wgs84(), parm, r.lon * kDeg, r.lat * kDeg);
    EXPECT_NEAR(p.x, r.x, x_tol) << r.lon << " " << r.lat;
    EXPECT_NEAR(p.y, r.y, y_tol) << r.lon << " " << r.lat;
    const Point g = inverse(tm, wgs84(), parm, r.x, r.y);
    EXPECT_NEAR(g.x / kDeg, r.lon, deg_tol) << r.lon << " " << r.lat;
    EXPECT_NEAR(g.y / kDeg, r.lat, deg_tol) << r.lon << " " << r.lat;
  }
}

using Pairs = std::vector<std::array<double, 2>>;

// FNV-1a over the bits of every double, for the guards of a projection's output bits.
struct Checksum : test_digest::Fnv {
  void Mix(double v) { MixBits(v); }
  void Mix(const Pairs &pts) {
    for (const auto &p : pts) {
      Mix(p[0]);
      Mix(p[1]);
    }
  }
};

inline double (*raw(Pairs &pts))[2] {
  return reinterpret_cast<double(*)[2]>(pts.data());
}

// Forward then inverse of a grid over the whole domain brings back every point within 1e-9
// degree, for tangent, secant, opposite and polar parallels, on the ellipsoid and the sphere.
inline void expect_conic_round_trip(const QO_PRJ_VECTOR &r) {
  const Parms cases[] = {conic(-96, 29.5, 45.5, 23), conic(20, -20, -50, -35),
                         conic(0, -10, 40, 0),       conic(130, 45, 45, 45),
                         conic(0, 30, -30, 0),       conic(0, 60, 90, 90)};
  for (const Sphere &s : {wgs84(), Sphere(6371000.0, 0.0)}) {
    for (const Parms &p : cases) {
      Pairs pts;
      for (double dl = -170; dl <= 170; dl += 34)
        for (double lat = -85; lat <= 85; lat += 17)
          pts.push_back({p.v[2] + dl * kDeg, lat * kDeg});
      const Pairs in = pts;
      Parms q = p;
      const auto count = static_cast<int32_t>(pts.size());
      ASSERT_EQ(r.forward(s, q.v, count, raw(pts), nullptr, nullptr), count);
      ASSERT_EQ(r.inverse(s, q.v, count, raw(pts), nullptr, nullptr), count);
      for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(qo_delta(pts[i][0] - in[i][0]), 0.0, 1e-9 * kDeg) << i;
        EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
      }
    }
  }
}

// Forward then inverse of the points, each with a fresh copy of the parameters, converts them all
// and brings every one back within 1e-9 degree with a longitude in [-pi, pi]; the longitude of a
// pole is free unless the projection keeps it.
inline void expect_points_back(const QO_PRJ_VECTOR &p, const double *sphere, const Parms &parm,
                               Pairs pts, bool pole_keeps_longitude = false) {
  SCOPED_TRACE(p.name);
  const Pairs in = pts;
  const auto n = static_cast<int32_t>(pts.size());
  Parms q = parm;
  ASSERT_EQ(p.forward(sphere, q.v, n, raw(pts), nullptr, nullptr), n);
  q = parm;
  ASSERT_EQ(p.inverse(sphere, q.v, n, raw(pts), nullptr, nullptr), n);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i][1], in[i][1], 1e-9 * kDeg) << i;
    EXPECT_LE(std::fabs(pts[i][0]), kPi) << i;
    if (!pole_keeps_longitude && std::fabs(in[i][1]) == kPi / 2) continue;
    EXPECT_NEAR(std::fabs(qo_delta(pts[i][0] - in[i][0])), 0.0, 1e-9 * kDeg) << i;
  }
}

// The meridian arc from the equator to phi by Simpson's rule, independent of the engine's series.
inline double meridian_arc(double a, double e2, double phi) {
  const int n = 20000;
  const double h = phi / n;
  double s = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = std::sin(i * h);
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    s += w * a * (1 - e2) / std::pow(1 - e2 * t * t, 1.5);
  }
  return s * h / 3;
}

// Constants owned for a test.
struct Constants {
  qo_constants *c = qo_constants_new();
  ~Constants() { qo_constants_del(c); }
  const int32_t *ivals() const { return qo_constants_ivals(c); }
  const double *dvals() const { return qo_constants_dvals(c); }
};

// Collects every message the parameter checks report.
class ValidMessages : public ::testing::Test {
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
  // Slots holding something for each parameter code present.
  std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> Slots(const std::vector<int32_t> &present) {
    std::array<qo_struct_t *, QO_PARM_ARRAY_SIZE> slots{};
    for (int32_t code : present) {
      slots[qo_parmlist_index_from_code(code)] = reinterpret_cast<qo_struct_t *>(&marker_);
    }
    return slots;
  }
  // Runs a check and compares result and the (severity, name) pairs reported, in order.
  void Expect(const QO_PRJ_VECTOR &p, const std::vector<int32_t> &present, int32_t result,
              const std::vector<std::pair<int32_t, std::string>> &reported) {
    seen_.clear();
    auto slots = Slots(present);
    qo_errext err;
    qo_err_clear(&err);
    EXPECT_EQ(p.validfunc(slots.data(), p.name, &err), result) << p.name;
    ASSERT_EQ(seen_.size(), reported.size()) << p.name;
    for (size_t i = 0; i < seen_.size(); ++i) {
      EXPECT_EQ(seen_[i].severity, reported[i].first) << p.name << " " << i;
      EXPECT_EQ(seen_[i].text, reported[i].second) << p.name << " " << i;
      EXPECT_EQ(seen_[i].code, QO_ERR_MISSING_PARAMETER);
      EXPECT_EQ(seen_[i].category, QO_CAT_ARGUMENT);
      EXPECT_STREQ(seen_[i].routine, p.name);
    }
  }
  std::vector<qo_errext> seen_;
  int marker_ = 0;
  void *saved_data_ = nullptr;
  int32_t saved_level_ = 0;
  int32_t saved_category_ = 0;
  qo_msg_rtn_t saved_rtn_ = nullptr;
};

}  // namespace prjtest

#endif
