// Guard of the Gauss-Kruger record's output: forward and inverse of generated points on four
// systems (UTM on WGS 84, the British grid on Airy, a flattened ellipsoid with a southern origin,
// a sphere) must give exactly the doubles that a checksum recorded, through kept constants and
// through per-call constants, one point a call and many. Work on the series or its Newton
// inverse that alters any bit of these results fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "coord/core/math/qo_solve.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_gauss_kruger.h"
#include "prj_test_util.h"
#include "splitmix_rng.h"

namespace gauss_kruger_guard_test {

namespace {

using namespace prjtest;

using Rng = test_rng::SplitMix;

struct System {
  const char *name;
  Sphere sphere;
  Parms parm;
  double lam0_deg;
};

// Planar points (metres, false origin removed): the zone, far beyond it, the central meridian,
// near the poles, the origin, and values no series reaches.
Pairs PlanarPoints(uint64_t seed, int count) {
  Rng rng{seed};
  Pairs pts;
  for (int i = 0; i < count; ++i) {
    switch (i % 8) {
      case 0:
      case 1:
      case 2: pts.push_back({rng.In(-400e3, 400e3), rng.In(-9.4e6, 9.4e6)}); break;
      case 3: pts.push_back({rng.In(-3.5e6, 3.5e6), rng.In(-9.9e6, 9.9e6)}); break;
      case 4: pts.push_back({0.0, rng.In(-1e7, 1e7)}); break;
      case 5: pts.push_back({rng.In(-2e5, 2e5), rng.In(9.7e6, 1.0e7) * (rng.Next() < 0.5 ? -1 : 1)}); break;
      case 6: pts.push_back({rng.In(-20.0, 20.0), rng.In(-20.0, 20.0)}); break;
      default:
        if (i % 1024 == 7) {
          pts.push_back({rng.In(-1e8, 1e8), rng.In(-1e8, 1e8)});
        } else {
          pts.push_back({rng.In(-1.2e6, 1.2e6), rng.In(-8e6, 8e6)});
        }
        break;
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto &p : Pairs{{0.0, 0.0}, {nan, 1.0}, {1.0, nan}, {inf, 0.0}, {0.0, -inf}})
    pts.push_back(p);
  return pts;
}

// Geographic points (radians): across the zone, well beyond it, the poles and the antimeridian.
Pairs GeographicPoints(uint64_t seed, int count, double lam0_deg) {
  Rng rng{seed};
  Pairs pts;
  for (int i = 0; i < count; ++i) {
    double dlon;
    double lat;
    switch (i % 4) {
      case 0:
      case 1:
        dlon = rng.In(-3.5, 3.5);
        lat = rng.In(-84.0, 84.0);
        break;
      case 2:
        dlon = rng.In(-40.0, 40.0);
        lat = rng.In(-89.9, 89.9);
        break;
      default:
        dlon = rng.In(-180.0, 180.0);
        lat = (rng.Next() < 0.1) ? (rng.Next() < 0.5 ? -90.0 : 90.0) : rng.In(-90.0, 90.0);
        break;
    }
    pts.push_back({(lam0_deg + dlon) * kDeg, lat * kDeg});
  }
  return pts;
}

// The four systems of the guard.
std::vector<System> Systems() {
  return {
      {"utm32n_wgs84", wgs84(), tm_parms(9 * kDeg, 0.9996, 0.0), 9.0},
      {"bng_airy", airy(), tm_parms(-2 * kDeg, 0.9996012717, 49 * kDeg), -2.0},
      {"flat_south", Sphere(6378137.0, 0.02), tm_parms(-60 * kDeg, 1.0, -30 * kDeg), -60.0},
      {"sphere", Sphere(6371000.0, 0.0), tm_parms(100 * kDeg, 0.9999, 10 * kDeg), 100.0},
  };
}

struct Expected {
  const char *name;
  uint64_t forward;
  uint64_t inverse;
  uint64_t round_trip;
};

constexpr Expected kExpected[] = {
    {"utm32n_wgs84", 0x6940e43cf94e3f28, 0xdaf47f4611954128, 0xafae34c76fa46f15},
    {"bng_airy", 0xaeb4011898702bdb, 0x5822b7f387907ccb, 0x59eb2cd5612a9691},
    {"flat_south", 0x99302f456e1d937c, 0x923330ca9790cafe, 0x031044f62388ac29},
    {"sphere", 0x95cf55fad87ac87a, 0x9826900e72eca7dd, 0x2f4211a94b43ec17},
};

constexpr int kCount = 40000;

// Every output bit of forward, inverse and forward-then-inverse on each system equals the record
// of before; kept constants, per-call constants and one point a call agree bit for bit.
TEST(GaussKrugerGuard, EveryOutputBitAsRecorded) {
  const std::vector<System> systems = Systems();
  ASSERT_EQ(systems.size(), std::size(kExpected));
  for (size_t s = 0; s < systems.size(); ++s) {
    const System &sys = systems[s];
    Parms parm = sys.parm;
    Constants k;
    ASSERT_GT(qo_prj_gauss_kruger_vector.constfunc(k.c, sys.sphere, parm.v), 0);

    // The flattened ellipsoid's auxiliary latitudes go through elliptic integrals: fewer points.
    const int count = sys.sphere.v[1] > 0.01 ? kCount / 8 : kCount;
    const Pairs geo = GeographicPoints(0x5eed0000 + s, count, sys.lam0_deg);
    Pairs fwd = geo;
    const auto n = static_cast<int32_t>(fwd.size());
    ASSERT_EQ(qo_prj_gauss_kruger_fwd(sys.sphere, parm.v, n, raw(fwd), k.ivals(), k.dvals()), n);
    Checksum forward;
    forward.Mix(fwd);

    const Pairs planar = PlanarPoints(0xfeed0000 + s, count);
    Pairs inv = planar;
    const auto m = static_cast<int32_t>(inv.size());
    ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, m, raw(inv), k.ivals(), k.dvals()), m);
    Checksum inverse;
    inverse.Mix(inv);

    Pairs back = fwd;
    ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, n, raw(back), k.ivals(), k.dvals()), n);
    Checksum round_trip;
    round_trip.Mix(back);

    EXPECT_EQ(forward.h, kExpected[s].forward) << sys.name << std::hex << " 0x" << forward.h;
    EXPECT_EQ(inverse.h, kExpected[s].inverse) << sys.name << std::hex << " 0x" << inverse.h;
    EXPECT_EQ(round_trip.h, kExpected[s].round_trip)
        << sys.name << std::hex << " 0x" << round_trip.h;

    // Per-call constants and single points give the same bits (every 97th point).
    Pairs fresh = planar;
    ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, m, raw(fresh), nullptr, nullptr), m);
    EXPECT_EQ(0, std::memcmp(fresh.data(), inv.data(), inv.size() * sizeof inv[0])) << sys.name;
    for (size_t i = 0; i < planar.size(); i += 97) {
      double one[1][2] = {{planar[i][0], planar[i][1]}};
      ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, 1, one, k.ivals(), k.dvals()), 1);
      EXPECT_EQ(0, std::memcmp(one[0], inv[i].data(), sizeof one[0])) << sys.name << " " << i;
    }
  }
}

// A regular grid of planar points (metres, false origin removed) from the central meridian out to
// 1e8 m, both signs of zero, and NaN; and of longitude differences and latitudes (radians) out to
// ten radians, at and beyond the poles, and NaN.
std::vector<double> GridAxis(double step, int steps, std::initializer_list<double> extra) {
  std::vector<double> v;
  for (int i = -steps; i <= steps; ++i) v.push_back(i * step);
  v.insert(v.end(), extra);
  return v;
}

// Inverse and forward-then-inverse of the grids, and the series with and without its Jacobian at
// each geographic grid point against a target off the origin, on the three ellipsoidal systems:
// every value as recorded (any NaN as one). The Newton inverse's exits are all met: an infinite or
// settled start, a settled residual, a step too small to matter, a small relative step after one
// or more steps (with backtracking), and 200 steps without settling.
TEST(GaussKrugerGuard, GridOfInverseAndSeriesAsRecorded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> xs =
      GridAxis(1e5, 45, {-0.0, 1e-9, 0.5, -20.0, 333333.3, -6e6, 8e6, 1.5e7, -3e7, 1e8, -1e8, nan});
  const std::vector<double> ys =
      GridAxis(2.5e5, 42, {-0.0, 1e-9, -0.5, 9999999.0, -1.2e7, 2e7, -5e7, 1e8, nan});
  const std::vector<double> dlams =
      GridAxis(kPi / 72, 72, {-0.0, 1e-12, -1e-7, 4.0, -5.5, 10.0, nan});
  const std::vector<double> phis = GridAxis(
      kPi / 72, 36,
      {-0.0, 1e-12, kPi / 2 - 1e-15, -kPi / 2 + 1e-15, 1.5, -1.5, 1.6, -2.0, 3.0, 7.0, nan});
  constexpr uint64_t kRecorded[][3] = {
      {0xd352798356132ea6, 0xca76b39a9f2ca1c5, 0x7e1b535c8387465a},
      {0xbd38c8109f2b67a0, 0xf1c39c81e38fd654, 0x90db32a9d6e778c5},
      {0x1a31efa4b841c199, 0x3b35f3b28a453cdf, 0xe49841cd88ab8f2a},
  };
  const std::vector<System> systems = Systems();
  for (size_t s = 0; s < std::size(kRecorded); ++s) {
    const System &sys = systems[s];
    Parms parm = sys.parm;
    Constants k;
    ASSERT_GT(qo_prj_gauss_kruger_vector.constfunc(k.c, sys.sphere, parm.v), 0);

    Pairs planar;
    for (double x : xs)
      for (double y : ys) planar.push_back({x, y});
    const auto m = static_cast<int32_t>(planar.size());
    ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, m, raw(planar), k.ivals(), k.dvals()),
              m);
    Checksum inverse;
    for (const auto &p : planar) {
      inverse.MixValue(p[0]);
      inverse.MixValue(p[1]);
    }

    Pairs geo;
    for (double dl : dlams)
      for (double phi : phis) geo.push_back({dl + sys.lam0_deg * kDeg, phi});
    const auto n = static_cast<int32_t>(geo.size());
    ASSERT_EQ(qo_prj_gauss_kruger_fwd(sys.sphere, parm.v, n, raw(geo), k.ivals(), k.dvals()), n);
    ASSERT_EQ(qo_prj_gauss_kruger_inv(sys.sphere, parm.v, n, raw(geo), k.ivals(), k.dvals()), n);
    Checksum round_trip;
    for (const auto &p : geo) {
      round_trip.MixValue(p[0]);
      round_trip.MixValue(p[1]);
    }

    Checksum series;
    double target[2] = {123456.789, -4567890.123};
    for (double dl : dlams) {
      for (double phi : phis) {
        const double point[2] = {dl, phi};
        double out[2];
        double only[2];
        double jac[2][2];
        double *rows[2] = {jac[0], jac[1]};
        qo_local_lamphi_to_xy(point, target, nullptr, const_cast<double *>(k.dvals()), out, rows);
        qo_local_lamphi_to_xy(point, target, nullptr, const_cast<double *>(k.dvals()), only,
                              nullptr);
        for (int i = 0; i < 2; ++i) {
          ASSERT_TRUE(out[i] == only[i] || (std::isnan(out[i]) && std::isnan(only[i])));
          series.MixValue(out[i]);
          series.MixValue(jac[i][0]);
          series.MixValue(jac[i][1]);
        }
      }
    }

    EXPECT_EQ(inverse.h, kRecorded[s][0]) << sys.name << std::hex << " 0x" << inverse.h;
    EXPECT_EQ(round_trip.h, kRecorded[s][1]) << sys.name << std::hex << " 0x" << round_trip.h;
    EXPECT_EQ(series.h, kRecorded[s][2]) << sys.name << std::hex << " 0x" << series.h;
  }
}

// Calls shaped like the shapes the transform path hands over: closed rings one after another
// (the closing point repeats the ring's first), consecutive repeats, a ring touching its start
// midway, zeros of both signs and NaN repeated. Forward and inverse of each call give the bits of
// the same points converted one a call (any NaN as one), and every value is as recorded.
TEST(GaussKrugerGuard, RingsAndRepeatsAsRecorded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto same = [](double u, double v) {
    return (std::isnan(u) && std::isnan(v)) || std::memcmp(&u, &v, sizeof u) == 0;
  };
  // One call's points: rings of 4 to 12 vertices about a centre (scale s), closed, with repeats.
  auto call_points = [&](Rng &rng, double cx, double cy, double s, int call) {
    Pairs pts;
    const int rings = 1 + call % 3;
    for (int ring = 0; ring < rings; ++ring) {
      const int m = 4 + static_cast<int>(rng.Next() * 9);
      const size_t first = pts.size();
      for (int k = 0; k < m; ++k) {
        const double a = 6.283185307179586 * k / m;
        pts.push_back({cx + s * (ring + 1) * std::cos(a), cy + s * (ring + 1) * std::sin(a)});
        if (call % 5 == 1 && k == 2) pts.push_back(pts.back());      // repeat
        if (call % 7 == 2 && k == m / 2) pts.push_back(pts[first]);  // touches start
      }
      pts.push_back(pts[first]);  // closing point
    }
    switch (call % 6) {
      case 0:
        pts.push_back({0.0, 0.0});
        pts.push_back({-0.0, 0.0});
        pts.push_back({0.0, -0.0});
        break;
      case 1:
        pts.push_back({nan, cy});
        pts.push_back({nan, cy});
        pts.push_back({cx, nan});
        break;
      case 2:  // the closing point first as well
        pts.insert(pts.begin(), pts.back());
        break;
      default:
        break;
    }
    return pts;
  };
  constexpr uint64_t kRecorded[][2] = {
      {0xdb2436b54791c400, 0x67d65923f83e2310},
      {0x46c38cf6fa8973b0, 0xf6f3720e3692fe9b},
      {0x5a36c70838bc34e7, 0x50466b83705e53e1},
      {0x0f3ab76050378493, 0x366ade947ae64337},
  };
  const std::vector<System> systems = Systems();
  for (size_t s = 0; s < systems.size(); ++s) {
    const System &sys = systems[s];
    Parms parm = sys.parm;
    Constants k;
    ASSERT_GT(qo_prj_gauss_kruger_vector.constfunc(k.c, sys.sphere, parm.v), 0);
    Rng rng{0x41a0000 + s};
    Checksum inverse;
    Checksum forward;
    for (int call = 0; call < 600; ++call) {
      for (int dir = 0; dir < 2; ++dir) {
        const bool inv = dir == 0;
        // The draws one by one, in the order the checksums were recorded with.
        const double scale = inv ? (call % 4 == 0 ? rng.In(0.001, 10.0) : 1000.0)
                                 : (call % 4 == 0 ? 1e-9 : 0.01 * kDeg);
        const double cy = inv ? rng.In(-9.9e6, 9.9e6) : rng.In(-1.56, 1.56);
        const double cx = inv ? rng.In(-6e5, 6e5) : (sys.lam0_deg + rng.In(-9.0, 9.0)) * kDeg;
        Pairs pts = call_points(rng, cx, cy, scale, call);
        const Pairs in = pts;
        const auto n = static_cast<int32_t>(pts.size());
        auto convert = [&](int32_t count, double(*xy)[2]) {
          return inv ? qo_prj_gauss_kruger_inv(sys.sphere, parm.v, count, xy, k.ivals(), k.dvals())
                     : qo_prj_gauss_kruger_fwd(sys.sphere, parm.v, count, xy, k.ivals(), k.dvals());
        };
        ASSERT_EQ(convert(n, raw(pts)), n);
        for (size_t i = 0; i < in.size(); ++i) {
          double one[1][2] = {{in[i][0], in[i][1]}};
          ASSERT_EQ(convert(1, one), 1);
          ASSERT_TRUE(same(one[0][0], pts[i][0]) && same(one[0][1], pts[i][1]))
              << sys.name << " call " << call << " point " << i << (inv ? " inverse" : " forward");
          (inv ? inverse : forward).MixValue(pts[i][0]);
          (inv ? inverse : forward).MixValue(pts[i][1]);
        }
      }
    }
    EXPECT_EQ(inverse.h, kRecorded[s][0]) << sys.name << std::hex << " 0x" << inverse.h;
    EXPECT_EQ(forward.h, kRecorded[s][1]) << sys.name << std::hex << " 0x" << forward.h;
  }
}

// The other transverse Mercator solved by the same Newton iteration: its inverse and round trip
// on the two ellipsoidal systems, as recorded.
TEST(GaussKrugerGuard, NewtonOfTheExtendedSeriesAsRecorded) {
  const QO_PRJ_VECTOR &nga = qo_prj_transverse_mercator_nga_2014_vector;
  const std::vector<System> systems = Systems();
  constexpr uint64_t kRecorded[][2] = {{0x2966e3f0f5005642, 0xde48c1a53aaa5454},
                                       {0xbe8810dccc3d88e9, 0x075809333851b37b}};
  for (size_t s = 0; s < 2; ++s) {
    const System &sys = systems[s];
    Parms parm = sys.parm;
    Constants k;
    ASSERT_GT(nga.constfunc(k.c, sys.sphere, parm.v), 0);
    Pairs inv = PlanarPoints(0xabcd0000 + s, kCount / 4);
    const auto m = static_cast<int32_t>(inv.size());
    ASSERT_EQ(nga.inverse(sys.sphere, parm.v, m, raw(inv), k.ivals(), k.dvals()), m);
    Pairs back = GeographicPoints(0xdcba0000 + s, kCount / 4, sys.lam0_deg);
    const auto n = static_cast<int32_t>(back.size());
    ASSERT_EQ(nga.forward(sys.sphere, parm.v, n, raw(back), k.ivals(), k.dvals()), n);
    ASSERT_EQ(nga.inverse(sys.sphere, parm.v, n, raw(back), k.ivals(), k.dvals()), n);
    Checksum inverse;
    inverse.Mix(inv);
    Checksum round_trip;
    round_trip.Mix(back);
    EXPECT_EQ(inverse.h, kRecorded[s][0]) << sys.name << std::hex << " 0x" << inverse.h;
    EXPECT_EQ(round_trip.h, kRecorded[s][1]) << sys.name << std::hex << " 0x" << round_trip.h;
  }
}

// The Newton iteration's solve of two unknowns gives the bits of the general LU decomposition and
// substitution, on matrices with zero rows and columns, equal scaled pivots (ties), tiny, huge,
// infinite and NaN entries, and right-hand sides with zeros (a NaN is any NaN).
TEST(GaussKrugerGuard, PairSolveIsTheGeneralDecomposition) {
  Rng rng{0x1u};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto entry = [&]() {
    const double u = rng.Next();
    if (u < 0.15) return 0.0;
    if (u < 0.20) return rng.Next() < 0.5 ? 1.0 : -1.0;
    if (u < 0.23) return rng.Next() < 0.5 ? 2.0 : -0.5;
    if (u < 0.25) return 1e-300 * rng.In(-1, 1);
    if (u < 0.27) return 1e300 * rng.In(-1, 1);
    if (u < 0.28) return nan;
    if (u < 0.29) return rng.Next() < 0.5 ? inf : -inf;
    return rng.In(-1e7, 1e7) * std::pow(10.0, rng.In(-8, 8));
  };
  for (int c = 0; c < 400000; ++c) {
    double a[2][2] = {{entry(), entry()}, {entry(), entry()}};
    if (c % 7 == 0) {  // proportional rows
      a[1][0] = a[0][0] * 3;
      a[1][1] = a[0][1] * 3;
    }
    double b[2] = {entry(), entry()};
    double ga[2][2];
    std::memcpy(ga, a, sizeof a);
    double gb[2] = {b[0], b[1]};
    double *rows[2] = {ga[0], ga[1]};
    int32_t pivots[2];
    qo_ludcmp(2, rows, pivots, nullptr);
    qo_lubksb(2, rows, pivots, gb);
    qo_prj_solve_pair(a, b);
    for (int k = 0; k < 4; ++k) {
      const double u = a[k / 2][k % 2], v = ga[k / 2][k % 2];
      if (std::isnan(u) && std::isnan(v)) continue;
      ASSERT_EQ(0, std::memcmp(&u, &v, sizeof u)) << "matrix " << c << " " << k;
    }
    for (int k = 0; k < 2; ++k) {
      // Which NaN an operation passes on (its sign) follows the compiler's operand order.
      if (std::isnan(b[k]) && std::isnan(gb[k])) continue;
      ASSERT_EQ(0, std::memcmp(&b[k], &gb[k], sizeof b[k])) << "solution " << c << " " << k;
    }
  }
}

}  // namespace

}  // namespace gauss_kruger_guard_test
