// The auxiliary-sphere world maps (Eckert IV, Eckert VI, Mollweide and Van der Grinten I): each
// type's sphere against the base record, type 3's authalic latitudes (Mollweide then keeps the
// areas of the ellipsoid), the constants counts, and the parameter checks.
#include <gtest/gtest.h>

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/projections/qo_prj_auxs.h"
#include "world_test_util.h"

namespace auxiliary_sphere_world_test {

namespace {

using namespace prjtest;

// Pairs an auxiliary-sphere record with the base record it must reproduce; both point at global
// records, so a member can be recognised by address.
struct Member {
  const QO_PRJ_VECTOR *auxs;
  const QO_PRJ_VECTOR *base;
};
const Member kMembers[] = {
    {&qo_prj_eckert_iv_auxs_vector, &qo_prj_eckert_iv_vector},
    {&qo_prj_eckert_vi_auxs_vector, &qo_prj_eckert_vi_vector},
    {&qo_prj_mollweide_auxs_vector, &qo_prj_mollweide_vector},
    {&qo_prj_van_der_grinten_i_auxs_vector, &qo_prj_van_der_grinten_i_vector},
};

// The type travels in slot 12 as a double, which lets the tests pass fractional values such as
// 1.9995.
Parms typed(double type) {
  return meridian(-40).set(12, type);
}

TEST(AuxiliarySphereWorld, Records) {
  EXPECT_EQ(&qo_prj_mollweide_auxs_vector, &qo_prj_mollweide_auxiliary_sphere_vector);
  EXPECT_EQ(qo_prj_eckert_iv_auxs_vector.code, 43112);
  EXPECT_EQ(qo_prj_eckert_vi_auxs_vector.code, 43110);
  EXPECT_EQ(qo_prj_mollweide_auxs_vector.code, 43109);
  EXPECT_EQ(qo_prj_van_der_grinten_i_auxs_vector.code, 43129);
  EXPECT_STREQ(qo_prj_van_der_grinten_i_auxs_vector.name, "Van_der_Grinten_I_Auxiliary_Sphere");
}

// Types 0, 1 and 2 are the base on the spheres of a, b and the authalic radius; on a sphere the
// type does not matter.
TEST(AuxiliarySphereWorld, SphereOfEachType) {
  const Sphere s = wgs84();
  const double a = s.v[0], e2 = s.v[1];
  // Expected sphere radius for each type. Types 4 and -0.5 fall back to a, while 1.9995 counts as
  // 2 and is not cut down to 1.
  const struct {
    double type, radius;
  } types[] = {{0, a}, {1, a * std::sqrt(1 - e2)}, {2, qo_auth_r(a, e2)}, {4, a}, {-0.5, a},
               {1.9995, qo_auth_r(a, e2)}};
  for (const Member &m : kMembers) {
    SCOPED_TRACE(m.auxs->name);
    for (const auto &t : types) {
      const Point w = forward(*m.auxs, s, typed(t.type), 1.0, 0.6);
      const Point b = forward(*m.base, Sphere(t.radius, 0.0), typed(t.type), 1.0, 0.6);
      // Equality is exact, so the radii in the table must round just as the record's own do;
      // rewriting a * sqrt(1 - e2) in another form could break this.
      EXPECT_EQ(w.x, b.x) << t.type;
      EXPECT_EQ(w.y, b.y) << t.type;
      const Point g = inverse(*m.auxs, s, typed(t.type), w.x, w.y);
      EXPECT_NEAR(g.x, 1.0, 1e-13);
      EXPECT_NEAR(g.y, 0.6, 1e-13);
    }
    // With e2 = 0 the semi-axes and the authalic radius coincide and authalic latitude equals
    // geodetic latitude, so even type 3 must match the base exactly.
    for (double type : {0.0, 1.0, 3.0}) {
      const Point w = forward(*m.auxs, Sphere(6371000.0, 0.0), typed(type), 1.0, 0.6);
      const Point b = forward(*m.base, Sphere(6371000.0, 0.0), typed(type), 1.0, 0.6);
      EXPECT_EQ(w.x, b.x);
      EXPECT_EQ(w.y, b.y);
    }
  }
}

// Type 3: authalic latitudes on the authalic sphere, there and back over the world; the caller's
// parameters stay as they were.
TEST(AuxiliarySphereWorld, AuthalicSphere) {
  const Sphere s = wgs84();
  const double rq = qo_auth_r(s.v[0], s.v[1]);
  for (const Member &m : kMembers) {
    SCOPED_TRACE(m.auxs->name);
    Parms parm = typed(3);
    const Point w = forward(*m.auxs, s, parm, 1.0, 0.6);
    // The reference takes type 3 apart: the latitude is converted first, then the base maps it on
    // the sphere of radius rq.
    const Point b =
        forward(*m.base, Sphere(rq, 0.0), parm, 1.0, qo_phi_to_beta(s.v[1], 0.6));
    EXPECT_NEAR(w.x, b.x, 1e-7);
    EXPECT_NEAR(w.y, b.y, 1e-7);
    double xy[1][2] = {{1.0, 0.6}};
    // Both calls work in place on xy, so the inverse starts from the forward's output. The loop
    // below then compares every slot with a fresh set, exposing any slot left changed.
    m.auxs->forward(s, parm.v, 1, xy, nullptr, nullptr);
    m.auxs->inverse(s, parm.v, 1, xy, nullptr, nullptr);
    for (int i = 0; i < QO_PARM_ARRAY_SIZE; ++i) EXPECT_EQ(parm.v[i], typed(3).v[i]) << i;
    expect_world_back(*m.auxs, s, parm);
  }
  // Mollweide on the authalic sphere keeps the ellipsoid's areas.
  const double a = s.v[0], e2 = s.v[1], h = 1e-6;
  for (double lat : {-60.0, 15.0, 70.0}) {
    const double phi = lat * kDeg;
    const QO_PRJ_VECTOR &p = qo_prj_mollweide_auxs_vector;
    const Point e = forward(p, s, typed(3), h, phi), o = forward(p, s, typed(3), -h, phi);
    const Point n = forward(p, s, typed(3), 0, phi + h), so = forward(p, s, typed(3), 0, phi - h);
    // Jacobian determinant from central differences: each difference spans 2h, hence the division
    // by 4h².
    const double det = ((e.x - o.x) * (n.y - so.y) - (e.y - o.y) * (n.x - so.x)) / (4 * h * h);
    const double w2 = 1 - e2 * std::sin(phi) * std::sin(phi);
    // The ellipsoid's area element is the meridian radius a(1 - e2) / w2^1.5 times the parallel's
    // radius a cos(phi) / w2^0.5, which gives w2² in the divisor.
    EXPECT_NEAR(det / (a * a * (1 - e2) * std::cos(phi) / (w2 * w2)), 1.0, 1e-6) << lat;
  }
}

TEST(AuxiliarySphereWorld, ConstantsCounts) {
  for (const Member &m : kMembers) {
    SCOPED_TRACE(m.auxs->name);
    const bool moll = m.base == &qo_prj_mollweide_vector;
    for (double type : {0.0, 1.0, 2.0, 4.0, -1.0}) {
      // Fresh for each type, so a pointer left by an earlier call cannot affect the null check.
      Constants c;
      Parms parm = typed(type);
      EXPECT_EQ(m.auxs->constfunc(c.c, wgs84(), parm.v), moll ? 2 : 0);
      EXPECT_EQ(c.dvals() != nullptr, moll);
    }
    Constants c;
    Parms parm = typed(3);
    // Type 3 on an ellipsoid adds 18 constants to the base's own: 18 + 2 for Mollweide, 18 + 0 for
    // the others. On a sphere the 18 drop out.
    EXPECT_EQ(m.auxs->constfunc(c.c, wgs84(), parm.v), moll ? 20 : 18);
    EXPECT_EQ(m.auxs->constfunc(c.c, Sphere(6371000.0, 0.0), parm.v), moll ? 2 : 0);
    if (moll) {
      Parms one = typed(1);
      // Asserted because the lines below read two values through dvals().
      ASSERT_EQ(m.auxs->constfunc(c.c, wgs84(), one.v), 2);
      const double b = wgs84().v[0] * std::sqrt(1 - wgs84().v[1]);
      // The constants must be built from the replaced radius b, not from a.
      EXPECT_DOUBLE_EQ(c.dvals()[0], std::sqrt(2.0) * b);
      EXPECT_DOUBLE_EQ(c.dvals()[1], std::sqrt(2.0) * b / (kPi / 2));
    }
  }
}

using AuxiliarySphereWorldValid = ValidMessages;

TEST_F(AuxiliarySphereWorldValid, MissingParameters) {
  for (const Member &m : kMembers) {
    Expect(*m.auxs, {}, 0,
           {{2, "False_Easting"},
            {2, "False_Northing"},
            {4, "Central_Meridian"},
            {4, "Auxiliary_Sphere_Type"}});
    // Supplying the two parameters reported with 4 turns the result to 1, although the two
    // reported with 2 are still missing.
    Expect(*m.auxs, {100010, 100035}, 1, {{2, "False_Easting"}, {2, "False_Northing"}});
  }
}

}  // namespace

}  // namespace auxiliary_sphere_world_test
