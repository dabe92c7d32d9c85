// Jacobi elliptic functions against published values: the closed forms at m = 0
// and m = 1, the quarter-period values sn(K) = 1, cn(K) = 0, dn(K) = sqrt(1 -
// m) (DLMF 22.5.2) with K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi)) (DLMF 19.20.2),
// Gauss's arithmetic-geometric mean agm(1, sqrt 2), and tabulated values
// computed to 30 digits with an independent arbitrary-precision library.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "coord/core/math/qo_jacobi.h"

namespace jacobi_test {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi)).
constexpr double kK05 = 1.8540746773013719;

// The caller fills only a[0] and b[0]; qo_agm writes the later entries and returns the index n of
// the last step, so a[n] is the mean.
TEST(JacobiAgm, GaussMean) {
  double a[QO_AGM_SIZE], b[QO_AGM_SIZE], c[QO_AGM_SIZE];
  a[0] = 1.0;
  b[0] = std::sqrt(2.0);
  const int n = qo_agm(a, b, c, QO_AGM_SIZE);
  // Each step roughly squares the gap. In the standard iteration the half-differences here run
  // about 0.207, 0.00895, 1.7e-5 and 5.8e-11, so the next one falls under the stopping threshold
  // and few steps suffice.
  EXPECT_GT(n, 2);
  EXPECT_LT(n, 10);
  // agm(1, sqrt 2) = 1 / 0.8346268416740731862814297... (Gauss's constant).
  EXPECT_NEAR(a[n], 1.1981402347355922074, 1e-15);
  // Together the two bounds pin the stopping step: c[n] is the first entry under the threshold, so
  // the loop stops neither a step early nor a step late.
  EXPECT_LT(std::fabs(c[n]), 3.552713678800501e-15);
  EXPECT_GE(std::fabs(c[n - 1]), 3.552713678800501e-15);
}

TEST(JacobiAgm, EqualStartAndLimits) {
  double a[QO_AGM_SIZE], b[QO_AGM_SIZE], c[QO_AGM_SIZE];
  a[0] = b[0] = 0.7;
  // Even an equal pair takes one step, so c[1] and a[1] are written and can be read.
  EXPECT_EQ(qo_agm(a, b, c, QO_AGM_SIZE), 1);
  EXPECT_EQ(c[1], 0.0);
  EXPECT_EQ(a[1], 0.7);
  a[0] = 1.0;
  b[0] = 1e-300;  // needs many steps: stops at the limit
  // The size bounds the entries, not the steps: size 3 allows indices 0 to 2 and so returns 2,
  // while size 1 leaves no room for a step and returns 0.
  EXPECT_EQ(qo_agm(a, b, c, 3), 2);
  EXPECT_EQ(qo_agm(a, b, c, 1), 0);
  a[0] = std::nan("");
  b[0] = 1.0;
  // A NaN gap never compares as small enough, so only the size limit ends the loop, at the last
  // valid index.
  EXPECT_EQ(qo_agm(a, b, c, QO_AGM_SIZE), QO_AGM_SIZE - 1);
}

// m is the parameter, the square of the modulus. The integrals e and pi03 are taken up to the
// amplitude am(u|m), not up to u.
struct Ref {
  double u, m, sn, cn, dn, am, e, pi03;  // pi03: Pi(0.3; am(u|m)|m)
};

// sn, cn, dn, am, E(am|m) and Pi(0.3; am|m) to 17 digits.
constexpr Ref kRefs[] = {
    {0.5, 0.5, 0.47075047365565728, 0.88226639489044029, 0.94297242577738569, 0.49014120541425492,
     0.48062514580838265, 0.5121223970216494},
    {0.2, 0.81, 0.1976208236718765, 0.9802785369736752, 0.98405602896456651, 0.19893028322892998,
     0.19787082775611486, 0.20079419575473394},
    {1.5, 0.3, 0.98395811445964363, 0.1783996328163902, 0.84234667963772901, 1.3914365747971041,
     1.2949580174223797, 1.760629443983093},
    {-0.7, 0.9, -0.60836788218237934, 0.79365516436858559, 0.81663925201770331,
     -0.65400250893166515, -0.61322682677671991, -0.73112785461643581},
    {2.0, 0.999, 0.96423296393829188, 0.26505620395451358, 0.26680430368253419, 1.3025341161709669,
     0.96475170452540845, 2.3976907703699139},
    {0.6, -0.5, 0.57847184890445101, 0.81570234768882822, 1.0804234540158164, 0.61685402587968011,
     0.63453869837036172, 0.62208947548906667},
    {3.0, 0.5, 0.63002899824203316, -0.77657160737058896, 0.89528304501262062, 2.4600021012296025,
     2.0445337494805899, 3.7592513318146289},
    {7.5, 0.2, 0.74677566796146905, 0.66507601200216335, 0.94258433062943516, 7.1263860336566624,
     6.7816973556476601, 8.8959474924337689},
};

TEST(JacobiFunctions, TabulatedValues) {
  // The rows include negative u, negative m, m close to 1, and u beyond the quarter period, where
  // cn turns negative (u = 3, m = 0.5).
  for (const Ref &r : kRefs) {
    SCOPED_TRACE(testing::Message() << "u=" << r.u << " m=" << r.m);
    EXPECT_NEAR(qo_sn(r.u, r.m), r.sn, 4e-15);
    EXPECT_NEAR(qo_cn(r.u, r.m), r.cn, 4e-15);
    EXPECT_NEAR(qo_dn(r.u, r.m), r.dn, 4e-15);
    // The amplitude is not reduced to one turn: u = 7.5, m = 0.2 must give 7.126, which is above 2
    // pi, so sn and cn alone would not determine it.
    EXPECT_NEAR(qo_iellint1(r.u, r.m), r.am, 1e-14);
    EXPECT_NEAR(qo_iellint2(r.u, r.m), r.e, 1e-13);
    EXPECT_NEAR(qo_iellint3(0.3, r.u, r.m), r.pi03, 1e-13);
  }
}

TEST(JacobiFunctions, ReciprocalParameter) {
  // u = 0.8, m = 2.5, to 17 digits; and sn(u|4) = sn(2u|1/4)/2 (DLMF 22.17.2).
  EXPECT_NEAR(qo_sn(0.8, 2.5), 0.58158128512895601, 4e-15);
  EXPECT_NEAR(qo_cn(0.8, 2.5), 0.8134882966507582, 4e-15);
  EXPECT_NEAR(qo_dn(0.8, 2.5), 0.3929478616424575, 4e-15);
  EXPECT_NEAR(qo_iellint1(0.8, 2.5), 0.6206711757752672, 1e-14);
  // With m = 4 the modulus is 2, so u is doubled, sn is halved, and cn and dn trade places under
  // the parameter 1/4.
  for (double u : {0.1, 0.3, 0.45}) {
    EXPECT_NEAR(qo_sn(u, 4.0), qo_sn(2.0 * u, 0.25) / 2.0, 1e-15);
    EXPECT_NEAR(qo_cn(u, 4.0), qo_dn(2.0 * u, 0.25), 1e-15);
    EXPECT_NEAR(qo_dn(u, 4.0), qo_cn(2.0 * u, 0.25), 1e-15);
  }
}

TEST(JacobiFunctions, ParameterZeroIsCircular) {
  // Exact zeros are required, though std::sin(kPi) is about 1.2e-16 and std::cos(kHalfPi) about
  // 6e-17; passing the library results through unchanged would fail here.
  EXPECT_EQ(qo_sn(kPi, 0.0), 0.0);
  EXPECT_EQ(qo_cn(kHalfPi, 0.0), 0.0);
  for (double u : {-2.0, 0.3, 1.0, 2.5, 10.0}) {
    EXPECT_NEAR(qo_sn(u, 0.0), std::sin(u), 1e-15);
    EXPECT_NEAR(qo_cn(u, 0.0), std::cos(u), 1e-15);
    EXPECT_EQ(qo_dn(u, 0.0), 1.0);
    EXPECT_NEAR(qo_iellint1(u, 0.0), u, 2e-15);
  }
}

TEST(JacobiFunctions, ParameterOneIsHyperbolic) {
  for (double u : {-3.0, -0.5, 0.0, 0.7, 4.0}) {
    // Exact equality ties m = 1 to the hyperbolic functions themselves. A mean started from b =
    // sqrt(1 - m) = 0 would keep b at 0 and merely halve a at each step.
    EXPECT_EQ(qo_sn(u, 1.0), std::tanh(u));
    EXPECT_EQ(qo_cn(u, 1.0), 1.0 / std::cosh(u));
    EXPECT_EQ(qo_dn(u, 1.0), 1.0 / std::cosh(u));
    // am(u|1) is the Gudermannian gd(u) = asin(tanh u).
    EXPECT_NEAR(qo_iellint1(u, 1.0), std::asin(std::tanh(u)), 1e-15);
  }
}

TEST(JacobiFunctions, QuarterPeriodValues) {
  // DLMF 22.5.2: sn(K) = 1, cn(K) = 0, dn(K) = sqrt(1 - m).
  EXPECT_NEAR(qo_sn(kK05, 0.5), 1.0, 1e-15);
  EXPECT_NEAR(qo_cn(kK05, 0.5), 0.0, 1e-15);
  EXPECT_NEAR(qo_dn(kK05, 0.5), std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(qo_iellint1(kK05, 0.5), kHalfPi, 2e-15);
  EXPECT_NEAR(qo_iellint1(2.0 * kK05, 0.5), kPi, 4e-15);
  EXPECT_NEAR(qo_sn(2.0 * kK05, 0.5), 0.0, 2e-15);
  EXPECT_NEAR(qo_cn(2.0 * kK05, 0.5), -1.0, 1e-15);
  // dn at the odd multiples of K, where the cosine ratio of the textbook
  // descent fails.
  const struct {
    // Here k is the quarter period K(m), not the modulus.
    double m, k;
  } quarter[] = {{0.3, 1.7138894481787911}, {0.9, 2.5780921133481733}, {0.99, 3.6956373629898742}};
  for (const auto &q : quarter) {
    for (int j : {1, 3, -1}) {
      SCOPED_TRACE(testing::Message() << "m=" << q.m << " j=" << j);
      // sn alternates between the odd multiples, giving 1 at K and -1 at both 3K and -K, while dn
      // has period 2K and takes the same value at all three.
      EXPECT_NEAR(qo_sn(j * q.k, q.m), j == 3 ? -1.0 : (j > 0 ? 1.0 : -1.0), 1e-14);
      EXPECT_NEAR(qo_cn(j * q.k, q.m), 0.0, 1e-14);
      EXPECT_NEAR(qo_dn(j * q.k, q.m), std::sqrt(1.0 - q.m), 1e-14);
    }
  }
  // E(am(K)) = E(1/2) = 1.3506438810476755 (DLMF 19.20.2 with Legendre's
  // relation).
  EXPECT_NEAR(qo_iellint2(kK05, 0.5), 1.3506438810476755, 1e-14);
}

TEST(JacobiFunctions, OriginAndIdentities) {
  for (double m : {-0.4, 0.1, 0.5, 0.9, 0.99}) {
    EXPECT_EQ(qo_sn(0.0, m), 0.0);
    EXPECT_EQ(qo_cn(0.0, m), 1.0);
    EXPECT_EQ(qo_dn(0.0, m), 1.0);
    EXPECT_EQ(qo_iellint1(0.0, m), 0.0);
    // The range passes the quarter period on both sides for each m; the longest is K(0.99), about
    // 3.70.
    for (double u = -6.0; u <= 6.0; u += 0.37) {
      const double s = qo_sn(u, m);
      const double c = qo_cn(u, m);
      const double d = qo_dn(u, m);
      EXPECT_NEAR(s * s + c * c, 1.0, 4e-15);      // DLMF 22.6.1
      EXPECT_NEAR(d * d + m * s * s, 1.0, 4e-15);  // DLMF 22.6.1
      EXPECT_NEAR(qo_sn(-u, m), -s, 1e-15);        // odd
      EXPECT_NEAR(qo_cn(-u, m), c, 1e-15);         // even
      // Oddness must hold to the last bit here, while sn and cn are allowed rounding differences.
      EXPECT_EQ(qo_iellint1(-u, m), -qo_iellint1(u, m));
    }
  }
}

TEST(JacobiFunctions, NotANumberPropagates) {
  // NaN fails every ordered comparison, so a choice of branch by the range of m could otherwise
  // end in an ordinary-looking number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(qo_sn(nan, 0.5)));
  EXPECT_TRUE(std::isnan(qo_cn(0.5, nan)));
  EXPECT_TRUE(std::isnan(qo_dn(0.5, nan)));
  EXPECT_TRUE(std::isnan(qo_iellint1(nan, 0.5)));
  EXPECT_TRUE(std::isnan(qo_iellint1(0.5, nan)));
  EXPECT_TRUE(std::isnan(qo_iellint2(nan, 0.5)));
}

}  // namespace

}  // namespace jacobi_test
