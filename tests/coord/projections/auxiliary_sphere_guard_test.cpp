// Guard of the auxiliary-sphere projections' output bits: every member, on the ellipsoid and on
// a sphere, for every sphere type (and values that read as one), with constants given and built
// for the call, forward and inverse, in runs and one point at a time, must give exactly the
// doubles, counts and parameter arrays a checksum recorded. Work on the members' calls that
// alters any bit fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "coord/core/base/qo_constants.h"
#include "coord/projections/qo_prj_auxs.h"
#include "prj_test_util.h"
#include "splitmix_rng.h"

namespace auxiliary_sphere_guard_test {

namespace {

using namespace prjtest;
using Rng = test_rng::SplitMix;

constexpr int kType = 12;

const QO_PRJ_VECTOR *const kAll[] = {
    &qo_prj_mercator_auxs_vector,
    &qo_prj_azimuthal_equidistant_auxs_vector,
    &qo_prj_equidistant_cylindrical_auxs_vector,
    &qo_prj_gnomonic_auxs_vector,
    &qo_prj_lambert_azimuthal_eqarea_auxs_vector,
    &qo_prj_miller_cylindrical_auxs_vector,
    &qo_prj_orthographic_auxs_vector,
    &qo_prj_stereographic_auxs_vector,
    &qo_prj_eckert_iv_auxs_vector,
    &qo_prj_eckert_vi_auxs_vector,
    &qo_prj_mollweide_auxs_vector,
    &qo_prj_van_der_grinten_i_auxs_vector,
};

// False origin, centre and parallels away from zero, so that each one shows in the results.
Parms parms(double type, double lat) {
  return Parms()
      .set(0, 500000.0)
      .set(1, -250000.0)
      .set(2, 9 * kDeg)
      .set(3, lat)
      .set(6, lat)
      .set(10, 9 * kDeg)
      .set(11, lat)
      .set(kType, type);
}

struct Sum : Checksum {
  void Value(double d) { MixValue(d); }
  void Answer(int32_t a) { test_digest::Fnv::Mix(static_cast<uint64_t>(static_cast<int64_t>(a))); }
  void Array(const Parms &p) {
    for (double v : p.v) Value(v);
  }
};

// Geographic points in radians: the whole map, some beyond it, poles, the antimeridian, a NaN.
Pairs geographic(Rng &rng, int count) {
  Pairs pts;
  for (int i = 0; i < count; ++i)
    pts.push_back({rng.In(-200.0, 200.0) * kDeg, rng.In(-95.0, 95.0) * kDeg});
  for (double lat : {-90.0, 90.0, 0.0})
    for (double lon : {-180.0, 180.0, 9.0}) pts.push_back({lon * kDeg, lat * kDeg});
  pts.push_back({std::nan(""), 10 * kDeg});
  pts.push_back({10 * kDeg, std::numeric_limits<double>::infinity()});
  return pts;
}

// Projected points: near the centre, the size of the map, beyond it.
Pairs projected(Rng &rng, int count) {
  Pairs pts;
  for (int i = 0; i < count; ++i) {
    const double span = i % 3 == 0 ? 3e5 : i % 3 == 1 ? 2.5e7 : 6e7;
    pts.push_back({rng.In(-span, span), rng.In(-span, span)});
  }
  pts.push_back({0.0, 0.0});
  pts.push_back({std::nan(""), 0.0});
  return pts;
}

TEST(AuxiliarySphereGuard, MembersGiveTheRecordedBits) {
  Sum sum;
  Rng rng{0xa0c5f1e7e5u};
  const Sphere spheres[] = {wgs84(), Sphere(6371000.0, 0.0), airy()};
  const double types[] = {0.0, 1.0, 2.0, 3.0, 2.9995, -1.0, 7.0, std::nan("")};
  for (const QO_PRJ_VECTOR *m : kAll) {
    SCOPED_TRACE(m->name);
    for (const Sphere &s : spheres) {
      for (double type : types) {
        for (double lat : {0.0, 40 * kDeg, -62 * kDeg}) {
          // Constants built once, as a projected system keeps them.
          qo_constants *c = qo_constants_new();
          ASSERT_NE(c, nullptr);
          Parms kept = parms(type, lat);
          const int32_t count = m->constfunc(c, s, kept.v);
          sum.Answer(count);
          sum.Array(kept);
          const int32_t *iv = count >= 0 ? qo_constants_ivals(c) : nullptr;
          const double *dv = count >= 0 ? qo_constants_dvals(c) : nullptr;
          for (bool given : {false, true}) {
            const int32_t *ivals = given ? iv : nullptr;
            const double *dvals = given ? dv : nullptr;
            for (bool forward : {true, false}) {
              const QO_PRJ_FUNC f = forward ? m->forward : m->inverse;
              const Pairs in = forward ? geographic(rng, 24) : projected(rng, 24);
              // One run.
              Pairs run = in;
              Parms p = parms(type, lat);
              sum.Answer(f(s, p.v, static_cast<int32_t>(run.size()), raw(run), ivals, dvals));
              sum.Array(p);
              for (const auto &q : run) {
                sum.Value(q[0]);
                sum.Value(q[1]);
              }
              // One point at a time, each on a fresh parameter array.
              for (const auto &q : in) {
                double xy[1][2] = {{q[0], q[1]}};
                Parms one = parms(type, lat);
                sum.Answer(f(s, one.v, 1, xy, ivals, dvals));
                sum.Array(one);
                sum.Value(xy[0][0]);
                sum.Value(xy[0][1]);
              }
            }
          }
          qo_constants_del(c);
        }
      }
    }
  }
  // Missing arguments.
  double xy[1][2] = {{0.1, 0.2}};
  Parms p = parms(0.0, 0.0);
  const Sphere w = wgs84();
  for (const QO_PRJ_VECTOR *m : kAll) {
    sum.Answer(m->forward(nullptr, p.v, 1, xy, nullptr, nullptr));
    sum.Answer(m->forward(w, nullptr, 1, xy, nullptr, nullptr));
    sum.Answer(m->forward(w, p.v, 0, xy, nullptr, nullptr));
    sum.Answer(m->inverse(w, p.v, 1, nullptr, nullptr, nullptr));
    sum.Answer(m->inverse(w, p.v, -1, xy, nullptr, nullptr));
  }
  // Re-recorded when the inverse Mercator's last step (the Gudermannian) became a piecewise
  // polynomial within a unit in the last place: the Mercator member's latitudes changed in their
  // last bits, nothing else (the old checksum holds with the closed form put back).
  EXPECT_EQ(sum.h, 0x36c09a2f4030a09dull);
}

}  // namespace

}  // namespace auxiliary_sphere_guard_test
