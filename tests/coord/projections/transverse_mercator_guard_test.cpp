// Guard of the transverse Mercator's output bits on a dense sample: forward, inverse and round
// trip of 10^5 generated points per system through the Transverse_Mercator record (UTM zone 32
// on WGS 84 and on the International 1924 ellipsoid), points across the zone and far from its
// central meridian, and the series evaluator's value and Jacobian at each point. Every double is
// mixed into a checksum recorded from the code before its evaluation was reworked for speed: a
// change of any bit fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_gauss_kruger.h"
#include "prj_test_util.h"
#include "splitmix_rng.h"

namespace transverse_mercator_guard_test {

namespace {

using namespace prjtest;

using Rng = test_rng::SplitMix;

constexpr int kCount = 100000;

// Longitude and latitude (radians) about the central meridian lam0 (degrees): most in the zone
// and its neighbours, then out to a quarter and half the globe, the poles, the equator, the
// central meridian itself.
Pairs GeographicPoints(uint64_t seed, double lam0_deg) {
  Rng rng{seed};
  Pairs pts;
  pts.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    double dlon = 0.0;
    double lat = 0.0;
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
        dlon = rng.In(-3.0, 3.0);
        lat = rng.In(-80.0, 84.0);
        break;
      case 4:
        dlon = rng.In(-9.0, 9.0);
        lat = rng.In(-80.0, 84.0);
        break;
      case 5:
        dlon = rng.In(-30.0, 30.0);
        lat = rng.In(-89.0, 89.0);
        break;
      case 6:
        dlon = rng.In(-89.0, 89.0);
        lat = rng.In(-89.99, 89.99);
        break;
      case 7:
        dlon = rng.In(-180.0, 180.0);
        lat = rng.In(-90.0, 90.0);
        break;
      case 8:
        dlon = rng.In(-3.0, 3.0);
        lat = (i / 10) % 3 == 0 ? 0.0 : rng.In(-1e-6, 1e-6);
        break;
      default:
        dlon = (i / 10) % 2 == 0 ? 0.0 : rng.In(-1e-7, 1e-7);
        lat = (i / 10) % 7 == 0 ? ((i / 10) % 2 == 0 ? 90.0 : -90.0) : rng.In(-90.0, 90.0);
        break;
    }
    pts.push_back({(lam0_deg + dlon) * kDeg, lat * kDeg});
  }
  return pts;
}

// Eastings and northings (metres from the natural origin): the zone, its overlap with the next
// zones, far east and west of the central meridian, near the poles and the equator.
Pairs PlanarPoints(uint64_t seed) {
  Rng rng{seed};
  Pairs pts;
  pts.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    switch (i % 8) {
      case 0:
      case 1:
      case 2: pts.push_back({rng.In(-340e3, 340e3), rng.In(-8.9e6, 9.3e6)}); break;
      case 3: pts.push_back({rng.In(-1e6, 1e6), rng.In(-9.5e6, 9.5e6)}); break;
      case 4: pts.push_back({rng.In(-4e6, 4e6), rng.In(-9.9e6, 9.9e6)}); break;
      case 5:
        pts.push_back({rng.In(-3e5, 3e5), rng.In(9.6e6, 1.0e7) * (i % 16 == 5 ? -1.0 : 1.0)});
        break;
      case 6: pts.push_back({rng.In(-5e5, 5e5), rng.In(-1e3, 1e3)}); break;
      default: pts.push_back({rng.In(-1e-3, 1e-3), rng.In(-1e7, 1e7)}); break;
    }
  }
  return pts;
}

struct System {
  const char *name;
  Sphere sphere;
  Parms parm;
  double lam0_deg;
};

std::vector<System> Systems() {
  return {
      {"utm32_wgs84", wgs84(), tm_parms(9 * kDeg, 0.9996, 0.0), 9.0},
      {"utm32_intl1924", Sphere(6378388.0, e2_of(297.0)), tm_parms(9 * kDeg, 0.9996, 0.0), 9.0},
  };
}

struct Expected {
  uint64_t forward, inverse, round_trip, series;
};

constexpr Expected kExpected[] = {
    {0x79cc32d08781938c, 0xac6fd6b646b04101, 0xa04fb94d96d21e1a, 0xe6a8366211826cf5},
    {0x953b9d9fe45664dc, 0xd29c50bfa2bc2148, 0xbe9e0cdce804effb, 0x737963af4da12bc0},
};

// Forward, inverse and round trip through the record, and the series with its Jacobian at every
// generated point, bit for bit as recorded; the record's per-call constants give the same bits.
TEST(TransverseMercatorGuard, EveryBitAsRecorded) {
  const QO_PRJ_VECTOR &tm = qo_prj_transverse_mercator_vector;
  const std::vector<System> systems = Systems();
  ASSERT_EQ(systems.size(), std::size(kExpected));
  for (size_t s = 0; s < systems.size(); ++s) {
    const System &sys = systems[s];
    Parms parm = sys.parm;
    Constants k;
    ASSERT_GT(tm.constfunc(k.c, sys.sphere, parm.v), 0);

    const Pairs geo = GeographicPoints(0x7a000000 + s, sys.lam0_deg);
    Pairs fwd = geo;
    const auto n = static_cast<int32_t>(fwd.size());
    ASSERT_EQ(tm.forward(sys.sphere, parm.v, n, raw(fwd), k.ivals(), k.dvals()), n);
    Checksum forward;
    forward.Mix(fwd);

    const Pairs planar = PlanarPoints(0x7b000000 + s);
    Pairs inv = planar;
    const auto m = static_cast<int32_t>(inv.size());
    ASSERT_EQ(tm.inverse(sys.sphere, parm.v, m, raw(inv), k.ivals(), k.dvals()), m);
    Checksum inverse;
    inverse.Mix(inv);

    Pairs back = fwd;
    ASSERT_EQ(tm.inverse(sys.sphere, parm.v, n, raw(back), k.ivals(), k.dvals()), n);
    Checksum round_trip;
    round_trip.Mix(back);

    // The series and its Jacobian at the longitude difference and latitude of each point.
    Checksum series;
    const double target[2] = {0.0, 0.0};
    for (const auto &p : geo) {
      const double point[2] = {std::remainder(p[0] - sys.lam0_deg * kDeg, 2 * kPi), p[1]};
      double out[2];
      double jac[2][2];
      double *rows[2] = {jac[0], jac[1]};
      qo_local_lamphi_to_xy(point, const_cast<double *>(target), nullptr,
                            const_cast<double *>(k.dvals()), out,
                            rows);
      double only[2];
      qo_local_lamphi_to_xy(point, const_cast<double *>(target), nullptr,
                            const_cast<double *>(k.dvals()), only,
                            nullptr);
      ASSERT_EQ(0, std::memcmp(out, only, sizeof out));
      series.Mix(out[0]);
      series.Mix(out[1]);
      for (int r = 0; r < 2; ++r) {
        series.Mix(jac[r][0]);
        series.Mix(jac[r][1]);
      }
    }

    EXPECT_EQ(forward.h, kExpected[s].forward) << sys.name << std::hex << " 0x" << forward.h;
    EXPECT_EQ(inverse.h, kExpected[s].inverse) << sys.name << std::hex << " 0x" << inverse.h;
    EXPECT_EQ(round_trip.h, kExpected[s].round_trip)
        << sys.name << std::hex << " 0x" << round_trip.h;
    EXPECT_EQ(series.h, kExpected[s].series) << sys.name << std::hex << " 0x" << series.h;

    // Per-call constants: the same bits (every 61st point).
    for (size_t i = 0; i < planar.size(); i += 61) {
      double one[1][2] = {{planar[i][0], planar[i][1]}};
      ASSERT_EQ(tm.inverse(sys.sphere, parm.v, 1, one, nullptr, nullptr), 1);
      EXPECT_EQ(0, std::memcmp(one[0], inv[i].data(), sizeof one[0])) << sys.name << " " << i;
      double two[1][2] = {{geo[i][0], geo[i][1]}};
      ASSERT_EQ(tm.forward(sys.sphere, parm.v, 1, two, nullptr, nullptr), 1);
      EXPECT_EQ(0, std::memcmp(two[0], fwd[i].data(), sizeof two[0])) << sys.name << " " << i;
    }
  }
}

}  // namespace

}  // namespace transverse_mercator_guard_test
