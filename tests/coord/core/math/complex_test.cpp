// Complex arithmetic and functions against closed forms and the standard library's complex
// functions, and the complex elliptic functions against values computed to 30 digits with an
// independent arbitrary-precision library (sn, cn, dn of u + iv; E(am(z)) as the integral of
// dn^2 from 0 to z; F(phi + i psi)).
#include <cmath>
#include <complex>
#include <limits>

#include <gtest/gtest.h>

#include "coord/core/math/qo_complex.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/math/qo_jacobi.h"

namespace complex_test {

namespace {

// The nearest double to pi, short of it by about 1.2e-16, so sines and cosines taken at multiples
// of it leave small residues instead of exact zeros. Several expectations below allow for that.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi)).
constexpr double kK05 = 1.8540746773013719;

using Cx = std::complex<double>;

qo_dcomplex Q(double re, double im) {
  return qo_dcomplex{re, im};
}

// Checks each part against its own scale: the allowance tol * (1 + |want|) is absolute for a
// wanted 0 and close to relative for a large value. With tol 1e-15, a wanted 3 may be off by
// 4e-15. A NaN in got fails, because no comparison with it holds.
void ExpectNear(qo_dcomplex got, Cx want, double tol) {
  EXPECT_NEAR(got.re, want.real(), tol * (1.0 + std::fabs(want.real())));
  EXPECT_NEAR(got.im, want.imag(), tol * (1.0 + std::fabs(want.imag())));
}

TEST(ComplexArithmetic, ClosedForms) {
  // (1 + 2i)(3 - 4i) / 25 = (11 + 2i) / 25 = 0.44 + 0.08i.
  const qo_dcomplex q = qo_dcomp_div(Q(1, 2), Q(3, 4));
  EXPECT_NEAR(q.re, 0.44, 1e-16);
  EXPECT_NEAR(q.im, 0.08, 1e-16);
  const qo_dcomplex q2 = qo_dcomp_div(Q(1, 2), Q(0.5, 4));  // second branch of Smith's method
  ExpectNear(q2, Cx(1, 2) / Cx(0.5, 4), 1e-16);
  const qo_dcomplex inv = qo_dcomp_inv(Q(0, 2));
  // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign of this zero is left open; the value
  // follows from 1/(2i) = -i/2.
  EXPECT_EQ(inv.re, 0.0);
  EXPECT_EQ(inv.im, -0.5);
  const qo_dcomplex p = qo_dcomp_mult(Q(1, 2), Q(3, 4));
  // (3 - 8) + (4 + 6)i; small integers are exact in double, so the products, sums and differences
  // here are compared without a tolerance.
  EXPECT_EQ(p.re, -5.0);
  EXPECT_EQ(p.im, 10.0);
  const qo_dcomplex s = qo_dcomp_add(Q(1, 2), Q(3, -4));
  EXPECT_EQ(s.re, 4.0);
  EXPECT_EQ(s.im, -2.0);
  const qo_dcomplex d = qo_dcomp_sub(Q(1, 2), Q(3, -4));
  EXPECT_EQ(d.re, -2.0);
  EXPECT_EQ(d.im, 6.0);
  const qo_dcomplex c = qo_dcomp_conjg(Q(1, 2));
  EXPECT_EQ(c.im, -2.0);
  EXPECT_EQ(qo_dcomp_abs(Q(-3, 4)), 5.0);
  // Squaring 3e300 overflows, so the modulus has to be formed without the plain sum of squares.
  // EXPECT_DOUBLE_EQ allows 4 units in the last place.
  EXPECT_DOUBLE_EQ(qo_dcomp_abs(Q(3e300, 4e300)), 5e300);
  // Smith's method does not overflow where |w|^2 would.
  const qo_dcomplex big = qo_dcomp_div(Q(1e300, 1e300), Q(1e300, 1e300));
  EXPECT_DOUBLE_EQ(big.re, 1.0);
  EXPECT_EQ(big.im, 0.0);
}

TEST(ComplexArithmetic, DivisionByZeroIsNotANumber) {
  // A zero divisor must give NaN in both parts, not the infinities that real division of a nonzero
  // number by zero gives.
  const qo_dcomplex q = qo_dcomp_div(Q(1, 2), Q(0, 0));
  EXPECT_TRUE(std::isnan(q.re));
  EXPECT_TRUE(std::isnan(q.im));
}

TEST(ComplexFunctions, LogExpSqrtClosedForms) {
  // Zero has no direction; its argument is fixed at 0, as atan2(0, 0) gives, and the logarithm of
  // zero below therefore has imaginary part 0 beside its real part of minus infinity.
  EXPECT_EQ(qo_dcomp_arg(Q(0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(qo_dcomp_arg(Q(-1, 0)), kPi);
  const qo_dcomplex l0 = qo_dcomp_log(Q(0, 0));
  EXPECT_EQ(l0.re, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(l0.im, 0.0);
  const qo_dcomplex s0 = qo_dcomp_sqrt(Q(0, 0));
  EXPECT_EQ(s0.re, 0.0);
  EXPECT_EQ(s0.im, 0.0);
  ExpectNear(qo_dcomp_sqrt(Q(4, 0)), Cx(2, 0), 1e-15);
  // Branch cut on the negative real axis: the sign of the zero imaginary part decides.
  const qo_dcomplex sp = qo_dcomp_sqrt(Q(-1, 0.0));
  // The wanted real part is the double value of cos(pi/2), the residue of halving the angle pi in
  // the polar form, and not 0. A square root that returned an exact 0 here would be just as good
  // mathematically but would fail this line.
  EXPECT_DOUBLE_EQ(sp.re, 6.123233995736766e-17);
  EXPECT_DOUBLE_EQ(sp.im, 1.0);
  const qo_dcomplex sm = qo_dcomp_sqrt(Q(-1, -0.0));
  // With -0.0 the angle is -pi: the cosine of its half is the same residue as above, while the
  // sine changes sign.
  EXPECT_DOUBLE_EQ(sm.re, 6.123233995736766e-17);
  EXPECT_DOUBLE_EQ(sm.im, -1.0);
  // Euler: exp(i pi) = -1; log(-1) = i pi; log(i) = i pi/2; sqrt(2i) = 1 + i.
  ExpectNear(qo_dcomp_exp(Q(0, kPi)), Cx(-1, 0), 2e-16);
  ExpectNear(qo_dcomp_exp(Q(1, 1)),
             Cx(std::exp(1.0) * std::cos(1.0), std::exp(1.0) * std::sin(1.0)), 1e-16);
  ExpectNear(qo_dcomp_log(Q(-1, 0)), Cx(0, kPi), 1e-16);
  ExpectNear(qo_dcomp_log(Q(0, 1)), Cx(0, kHalfPi), 1e-16);
  ExpectNear(qo_dcomp_sqrt(Q(0, 2)), Cx(1, 1), 1e-15);
  ExpectNear(qo_dcomp_sqrt(Q(-4, 0)), Cx(0, 2), 1e-15);
}

TEST(ComplexFunctions, HyperbolicAndTrigonometricClosedForms) {
  // sinh(i pi/2) = i, cosh(i pi/2) = cos(pi/2); sin(iy) = i sinh y; cos(iy) = cosh y.
  const qo_dcomplex sh = qo_dcomp_sinh(Q(0, kHalfPi));
  EXPECT_NEAR(sh.re, 0.0, 1e-16);
  EXPECT_NEAR(sh.im, 1.0, 1e-16);
  const qo_dcomplex ch = qo_dcomp_cosh(Q(0, kHalfPi));
  // The wanted value is the computed cosine, about 6e-17, since kHalfPi is not exactly pi/2.
  EXPECT_NEAR(ch.re, std::cos(kHalfPi), 1e-16);
  EXPECT_NEAR(ch.im, 0.0, 1e-16);
  ExpectNear(qo_dcomp_sin(Q(0, 0.7)), Cx(0, std::sinh(0.7)), 1e-16);
  ExpectNear(qo_dcomp_cos(Q(0, 0.7)), Cx(std::cosh(0.7), 0), 1e-16);
  ExpectNear(qo_dcomp_tan(Q(kPi / 4, 0)), Cx(1, 0), 1e-15);
  ExpectNear(qo_dcomp_tanh(Q(0, kPi / 4)), Cx(0, 1), 1e-15);
}

TEST(ComplexFunctions, InverseFunctionsClosedForms) {
  // The cuts of atan lie on the imaginary axis beyond i and -i, so real arguments of any size,
  // such as 7, must agree with the real function.
  for (double x : {-3.0, -0.4, 0.0, 0.9, 7.0}) {
    ExpectNear(qo_dcomp_atan(Q(x, 0)), Cx(std::atan(x), 0), 1e-16);
    // The targets start at 9, a value no result here can take, so a part that is never written
    // fails the checks.
    double re = 9, im = 9;
    qo_zatan(&re, &im, x, 0);
    EXPECT_NEAR(re, std::atan(x), 1e-15);
    EXPECT_NEAR(im, 0.0, 1e-16);
  }
  // The logarithmic form loses digits as |x| approaches 1.
  for (double x : {-0.9, -0.3, 0.0, 0.5, 0.99}) {
    // Of the values listed, 0.99 alone gets the wider tolerance; atanh(0.99) is about 2.65, so the
    // checks allow it roughly 7e-14.
    const double tol = std::fabs(x) > 0.95 ? 2e-14 : 1e-15;
    ExpectNear(qo_dcomp_atanh(Q(x, 0)), Cx(std::atanh(x), 0), tol);
    double re = 9, im = 9;
    qo_zatanh(&re, &im, x, 0);
    EXPECT_NEAR(re, std::atanh(x), tol * (1.0 + std::fabs(re)));
    EXPECT_NEAR(im, 0.0, 1e-16);
  }
  ExpectNear(qo_dcomp_asin(Q(0.5, 0)), Cx(kPi / 6, 0), 1e-16);
  ExpectNear(qo_dcomp_acos(Q(0.5, 0)), Cx(kPi / 3, 0), 1e-15);
  // asin(i) = i asinh(1) = i log(1 + sqrt 2).
  ExpectNear(qo_dcomp_asin(Q(0, 1)), Cx(0, std::log(1.0 + std::sqrt(2.0))), 1e-15);
  // On the cut beyond 1 with a +0 imaginary part: acos(2) = -i acosh(2), the C99 convention.
  ExpectNear(qo_dcomp_acos(Q(2, 0)), Cx(0, -std::log(2.0 + std::sqrt(3.0))), 1e-15);
}

// The unary functions, on a complex value (whole) and on separate real and imaginary parts
// (parts) where the library has that form, with their standard counterparts.
struct UnaryCase {
  const char *name;
  // Null when the row has no whole-value form to test, as for inv.
  qo_dcomplex (*whole)(qo_dcomplex z);
  // Takes the argument a + bi and writes the result through re and im; null when the row has no
  // such form.
  void (*parts)(double *re, double *im, double a, double b);
  // A plain function pointer, so the lambdas in the table must not capture anything.
  Cx (*want)(const Cx &z);
  // Passed to ExpectNear, so it grows with the size of each wanted part.
  double tol;
};
// A null entry is skipped by the loop that reads this table, so a new row needs at least one of
// the two forms, or nothing is checked for it.
const UnaryCase kUnaryFunctions[] = {
    {"inv", nullptr, qo_zinv, [](const Cx &z) { return 1.0 / z; }, 4e-16},
    {"exp", qo_dcomp_exp, qo_zexp, [](const Cx &z) { return std::exp(z); }, 4e-16},
    {"log", qo_dcomp_log, qo_zlog, [](const Cx &z) { return std::log(z); }, 4e-16},
    {"sqrt", qo_dcomp_sqrt, qo_zsqrt, [](const Cx &z) { return std::sqrt(z); }, 4e-16},
    {"sin", qo_dcomp_sin, nullptr, [](const Cx &z) { return std::sin(z); }, 4e-16},
    {"cos", qo_dcomp_cos, nullptr, [](const Cx &z) { return std::cos(z); }, 4e-16},
    {"tan", qo_dcomp_tan, nullptr, [](const Cx &z) { return std::tan(z); }, 1e-15},
    {"tanh", qo_dcomp_tanh, qo_ztanh, [](const Cx &z) { return std::tanh(z); }, 1e-15},
    {"sinh", qo_dcomp_sinh, nullptr, [](const Cx &z) { return std::sinh(z); }, 4e-16},
    {"cosh", qo_dcomp_cosh, nullptr, [](const Cx &z) { return std::cosh(z); }, 4e-16},
    {"atan", qo_dcomp_atan, qo_zatan, [](const Cx &z) { return std::atan(z); }, 1e-15},
    {"atanh", qo_dcomp_atanh, qo_zatanh, [](const Cx &z) { return std::atanh(z); }, 1e-15},
    {"asin", qo_dcomp_asin, qo_zasin, [](const Cx &z) { return std::asin(z); }, 1e-15},
    {"acos", qo_dcomp_acos, nullptr, [](const Cx &z) { return std::acos(z); }, 1e-15},
};

// The principal branches, off their cuts, against the standard library's complex functions.
TEST(ComplexFunctions, AgreeWithStandardLibraryOffTheCuts) {
  // The points cover all four quadrants, and the last lies close to the imaginary axis. None has a
  // zero part: the cuts of these functions lie on the axes, where the sign of a zero would choose
  // the branch and the two libraries could differ.
  const Cx points[] = {{0.3, 0.4}, {-1.2, 0.7}, {2.5, -1.1}, {-0.6, -2.2}, {0.05, 3.0}};
  for (const Cx &z : points) {
    SCOPED_TRACE(testing::Message() << z);
    const qo_dcomplex q = Q(z.real(), z.imag());
    double re = 0, im = 0;
    const double a = z.real(), b = z.imag();
    qo_zmul(&re, &im, a, b, 0.5, -2.0);
    ExpectNear(Q(re, im), z * Cx(0.5, -2.0), 4e-16);
    qo_zdiv(&re, &im, a, b, 0.5, -2.0);
    ExpectNear(Q(re, im), z / Cx(0.5, -2.0), 4e-16);
    EXPECT_NEAR(qo_zarg(a, b), std::arg(z), 4e-16);
    for (const UnaryCase &c : kUnaryFunctions) {
      SCOPED_TRACE(c.name);
      // Both forms are held to the same standard value and tolerance, so a row with both also ties
      // them to each other.
      if (c.whole != nullptr) ExpectNear(c.whole(q), c.want(z), c.tol);
      if (c.parts != nullptr) {
        c.parts(&re, &im, a, b);
        ExpectNear(Q(re, im), c.want(z), c.tol);
      }
    }
  }
}

TEST(ComplexFunctions, SeparatePartsEdgeCases) {
  double re = 9, im = 9;
  qo_zsqrt(&re, &im, 4, 0);
  EXPECT_NEAR(re, 2.0, 1e-15);
  EXPECT_NEAR(im, 0.0, 1e-16);
  EXPECT_EQ(qo_zarg(0, 0), 0.0);
  qo_zlog(&re, &im, 0, 0);
  EXPECT_EQ(re, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(im, 0.0);
  qo_zsqrt(nullptr, &im, 4, 0);  // a missing target is skipped
  EXPECT_NEAR(im, 0.0, 1e-16);
}

// One tabulated argument u + iv with parameter m. A row can be checked by sn^2 + cn^2 = 1 and dn^2
// + m sn^2 = 1: in the first row sn^2 is about 0.1848 + 0.2520i and cn^2 about 0.8152 - 0.2520i.
struct EllRef {
  double u, v, m;
  Cx sn, cn, dn, e;  // e: E(am(u + iv)|m)
};

constexpr EllRef kEllRefs[] = {
    {0.5,
     0.3,
     0.5,
     {0.49868224777191507, 0.25270664329688463},
     {0.91335310345187226, -0.13797546253460169},
     {0.95495653611784065, -0.065982226488805983},
     {0.49888111593671929, 0.26859903026977319}},
    {1.2,
     -0.8,
     0.3,
     {1.1444875293388931, -0.28023934915088957},
     {0.47464551717898289, 0.675726260387913},
     {0.80309358033419328, 0.11981061043961079},
     {1.1470893610381176, -0.57225345327175145}},
    {-0.4,
     1.1,
     0.8,
     {-1.0852185455354809, 1.1366494452274333},
     {1.3822567740278496, 0.89239067654485856},
     {1.2935835886383472, 0.76285015893366291},
     {-1.0111651344143924, 1.1313864969210019}},
    {0.9,
     0.2,
     0.1,
     {0.79215269575798173, 0.12266997713099662},
     {0.6407358871218782, -0.15165898309423867},
     {0.96894518903757654, -0.010028777083810927},
     {0.88149847816061694, 0.1878702788974168}},
};

TEST(ComplexElliptic, JacobiFunctionsTabulated) {
  for (const EllRef &r : kEllRefs) {
    SCOPED_TRACE(testing::Message() << r.u << "+" << r.v << "i m=" << r.m);
    const qo_dcomplex z = Q(r.u, r.v);
    ExpectNear(qo_dcomp_sn(z, r.m), r.sn, 2e-15);
    ExpectNear(qo_dcomp_cn(z, r.m), r.cn, 2e-15);
    ExpectNear(qo_dcomp_dn(z, r.m), r.dn, 2e-15);
    // The second-kind integral takes the argument z, as sn does, and not an amplitude; the
    // amplitude am(z) is implied.
    ExpectNear(qo_dcomp_iellint2(z, r.m), r.e, 4e-15);
    double re = 0, im = 0;
    qo_zsn(&re, &im, r.u, r.v, r.m);
    ExpectNear(Q(re, im), r.sn, 2e-15);
    qo_zcn(&re, &im, r.u, r.v, r.m);
    ExpectNear(Q(re, im), r.cn, 2e-15);
    qo_zdn(&re, &im, r.u, r.v, r.m);
    ExpectNear(Q(re, im), r.dn, 2e-15);
    qo_ziellint2(&re, &im, r.u, r.v, r.m);
    ExpectNear(Q(re, im), r.e, 4e-15);
    // The amplitude: cos(am z) = cn z.
    const qo_dcomplex am = qo_dcomp_amp(z, r.m);
    // The table holds no amplitude, so it is checked through its cosine; the tolerance is twice
    // that of cn because two functions are chained.
    ExpectNear(qo_dcomp_cos(am), r.cn, 4e-15);
  }
}

TEST(ComplexElliptic, RealAndImaginaryAxes) {
  for (double m : {0.2, 0.5, 0.9}) {
    // Each t stays below K(1 - m), where cn(t|1 - m) reaches zero and the functions on the
    // imaginary axis have a pole. The tightest case is m = 0.9, with K(0.1) about 1.61 against t =
    // 1.4.
    for (double t : {0.3, 1.0, 1.4}) {
      const qo_dcomplex s = qo_dcomp_sn(Q(t, 0), m);
      EXPECT_NEAR(s.re, qo_sn(t, m), 2e-15);
      EXPECT_EQ(s.im, 0.0);
      // Jacobi's imaginary transformation (DLMF 22.6.12): cn(iv|m) = 1 / cn(v|1 - m).
      const qo_dcomplex c = qo_dcomp_cn(Q(0, t), m);
      EXPECT_NEAR(c.re, 1.0 / qo_cn(t, 1.0 - m), 4e-15);
      EXPECT_EQ(c.im, 0.0);
      // sn(iv|m) = i sn(v|1 - m) / cn(v|1 - m).
      const qo_dcomplex si = qo_dcomp_sn(Q(0, t), m);
      EXPECT_NEAR(si.im, qo_sn(t, 1.0 - m) / qo_cn(t, 1.0 - m), 4e-15);
    }
  }
  // Quarter period: sn(K|1/2) = 1.
  const qo_dcomplex sk = qo_dcomp_sn(Q(kK05, 0), 0.5);
  // The slope of sn, cn times dn, vanishes at K, so the rounding of kK05 hardly moves the result.
  EXPECT_NEAR(sk.re, 1.0, 1e-15);
}

// One tabulated amplitude phi + i psi, in radians, with parameter m and the first-kind integral f.
// Here the input is the amplitude, whereas EllRef holds the argument that such an integral yields.
struct F1Ref {
  double phi, psi, m;
  Cx f;
};

constexpr F1Ref kF1Refs[] = {
    {0.5, 0.3, 0.5, {0.49907136245855794, 0.31658736197768922}},
    {1.2, -0.8, 0.3, {1.2012585011114383, -0.95497616604544283}},
    {-0.4, 1.1, 0.8, {-0.25584787474266124, 0.99048660357424848}},
    {1.0, 0.5, 0.5, {1.0228961815464217, 0.6187559026194263}},
    {-1.3, -0.2, 0.5, {-1.4687747306283599, -0.27438445432194296}},
    {0.2, 2.0, 0.5, {0.072350628084603497, 1.4845288234966773}},
};

TEST(ComplexElliptic, FirstKindTabulated) {
  for (const F1Ref &r : kF1Refs) {
    SCOPED_TRACE(testing::Message() << r.phi << "+" << r.psi << "i m=" << r.m);
    ExpectNear(qo_dcomp_elliptic1(Q(r.phi, r.psi), r.m), r.f, 1e-14);
  }
}

TEST(ComplexElliptic, FirstKindAxesAndPeriods) {
  for (double phi : {-1.1, 0.4, 1.5}) {
    const qo_dcomplex f = qo_dcomp_elliptic1(Q(phi, 0), 0.5);
    // On the real axis the result must equal the real function exactly, not just closely.
    EXPECT_EQ(f.re, qo_elliptic1(phi, 0.5));
    EXPECT_EQ(f.im, 0.0);
  }
  // F(i psi|m) = i F(atan(sinh psi)|1 - m) (DLMF 19.7.7).
  const qo_dcomplex g = qo_dcomp_elliptic1(Q(0, 0.8), 0.3);
  EXPECT_EQ(g.re, 0.0);
  // The parameter 0.7 is the same double as 1 - 0.3, which lets the comparison be exact.
  EXPECT_EQ(g.im, qo_elliptic1(std::atan(std::sinh(0.8)), 0.7));
  // F(phi + pi) = F(phi) + 2K (DLMF 19.2.10).
  const qo_dcomplex base = qo_dcomp_elliptic1(Q(0.5, 0.3), 0.5);
  const qo_dcomplex shifted = qo_dcomp_elliptic1(Q(0.5 + kPi, 0.3), 0.5);
  // The real part goes from about 0.4991 to 0.4991 + 3.7081 = 4.2072, while the imaginary part
  // stays at about 0.3166.
  EXPECT_NEAR(shifted.re, base.re + 2.0 * kK05, 1e-14);
  EXPECT_NEAR(shifted.im, base.im, 1e-14);
  // This is the negative of the shifted amplitude, and F is odd, so both parts change sign, the
  // added 2K included.
  const qo_dcomplex neg = qo_dcomp_elliptic1(Q(-0.5 - kPi, -0.3), 0.5);
  EXPECT_NEAR(neg.re, -base.re - 2.0 * kK05, 1e-14);
  EXPECT_NEAR(neg.im, -base.im, 1e-14);
}

// Reaching the checks at all is part of the test: each call has to return even though its
// amplitude cannot be reduced to a meaningful angle.
TEST(ComplexElliptic, FirstKindEndsOnBadInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const qo_dcomplex a = qo_dcomp_elliptic1(Q(nan, 0.3), 0.5);
  EXPECT_TRUE(std::isnan(a.re));
  const qo_dcomplex b = qo_dcomp_elliptic1(Q(inf, 0.3), 0.5);
  EXPECT_TRUE(std::isnan(b.re) || std::isinf(b.re));
  // Finite, but neighbouring doubles at 1e300 are more than 1e283 apart, so the position within a
  // period is lost and no particular value is expected.
  const qo_dcomplex c = qo_dcomp_elliptic1(Q(1e300, 0.3), 0.5);
  EXPECT_FALSE(std::isinf(c.im));
}

}  // namespace

}  // namespace complex_test
