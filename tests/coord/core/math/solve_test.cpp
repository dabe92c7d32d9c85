// Root finding, LU solution and line search against functions and systems with
// known solutions.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "coord/core/math/qo_solve.h"

namespace solve_test {

namespace {

// Exercises three groups of routines on small problems whose answers are known by hand: a scalar
// root finder, an LU decomposition with its solver, and a backtracking line search. The small
// functions at the top feed the root finder, and their first argument carries the caller's data.
// The linear tests decompose a matrix in place through row pointers, then solve with the factors
// and the recorded row swaps. The last test joins these parts in a Newton loop: Jacobian,
// decomposition, solution for the step, line search along it.
constexpr double kHalfPi = 1.5707963267948966;

double LinearMinusOne(void *, double x) {
  return x - 1.0;
}
double Identity(void *, double x) {
  return x;
}
double Cosine(void *, double x) {
  return std::cos(x);
}
double CosMinusHalf(void *, double x) {
  return std::cos(x) - 0.5;
}
double SquareMinusTwo(void *, double x) {
  return x * x - 2.0;
}
// The Mollweide auxiliary-angle equation 2t + sin 2t = target.
double Mollweide(void *data, double t) {
  return 2.0 * t + std::sin(2.0 * t) - *static_cast<double *>(data);
}
// The count travels through the data pointer, so a test can see both that the pointer arrives
// unchanged and how many evaluations were spent.
double Counting(void *data, double x) {
  ++*static_cast<int *>(data);
  return x - 0.3;
}

TEST(SolveZeroin, KnownRoots) {
  // No bracket is passed: the roots used here lie between 0 and pi/2, at 1, about 1.047 and about
  // 1.414, and each function changes sign across that range.
  EXPECT_NEAR(qo_zeroin(nullptr, LinearMinusOne), 1.0, 1.2e-14);
  EXPECT_NEAR(qo_zeroin(nullptr, CosMinusHalf), M_PI / 3.0, 1e-14);
  EXPECT_NEAR(qo_zeroin(nullptr, SquareMinusTwo), std::sqrt(2.0), 1e-14);
  // At phi = 45 degrees the target is pi sin(pi/4); check the root satisfies
  // the equation.
  double target = M_PI * std::sin(M_PI / 4.0);
  const double theta = qo_zeroin(&target, Mollweide);
  EXPECT_NEAR(2.0 * theta + std::sin(2.0 * theta), target, 1e-13);
  target = M_PI;  // the pole: theta = pi/2
  // The slope 2 + 2 cos 2t vanishes at this root: at pi/2 - d the residual is only about -4d^3/3,
  // so an angle off by 1e-6 still leaves about 1e-18. A small residual therefore proves little
  // here, and the angle itself is compared.
  EXPECT_NEAR(qo_zeroin(&target, Mollweide), kHalfPi, 1e-14);
}

TEST(SolveZeroin, RootAtAnEndReturnsAtOnce) {
  EXPECT_EQ(qo_zeroin(nullptr, Identity), 0.0);
  // In doubles the cosine of kHalfPi is about 6e-17, not zero, yet the end itself is expected
  // back, bit for bit.
  EXPECT_EQ(qo_zeroin(nullptr, Cosine), kHalfPi);
}

TEST(SolveZeroin, PassesDataThroughAndEnds) {
  int calls = 0;
  EXPECT_NEAR(qo_zeroin(&calls, Counting), 0.3, 1e-14);
  // More than two calls shows that the search went beyond two evaluations; the upper limit catches
  // slow convergence. A null function must give NaN.
  EXPECT_GT(calls, 2);
  EXPECT_LT(calls, 100);
  EXPECT_TRUE(std::isnan(qo_zeroin(nullptr, nullptr)));
}

TEST(SolveZeroin, NaNFunctionEnds) {
  // Comparisons with NaN are false, so no sign change can ever be seen. What matters is that the
  // search ends; NaN or a point of the interval are both accepted.
  const double r = qo_zeroin(nullptr, [](void *, double) { return std::nan(""); });
  EXPECT_TRUE(std::isnan(r) || (r >= 0.0 && r <= kHalfPi));
}

// Row pointers over a contiguous n x n block.
struct Matrix {
  explicit Matrix(std::initializer_list<std::initializer_list<double>> rows) {
    for (auto &r : rows) data.insert(data.end(), r);
    n = static_cast<int>(rows.size());
    // Row pointers are taken only once data holds all the rows, because an insertion may
    // reallocate the block and leave earlier pointers dangling. A copied Matrix would still point
    // into the block of its source.
    for (int i = 0; i < n; ++i) ptr.push_back(&data[i * n]);
  }
  std::vector<double> data;
  std::vector<double *> ptr;
  int n = 0;
};

TEST(SolveLu, SolvesKnownSystemAndGivesDeterminant) {
  // 2x + y + z = 5, 4x - 6y = -2, -2x + 7y + 2z = 9: x = 1, y = 1, z = 2;
  // determinant -16.
  Matrix m({{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}});
  int32_t indx[3];
  int32_t parity = 0;
  qo_ludcmp(3, m.ptr.data(), indx, &parity);
  // The determinant is the product of the diagonal left by the decomposition, with its sign
  // flipped for an odd number of row swaps, which is what parity (1 or -1) records.
  double det = parity;
  for (int i = 0; i < 3; ++i) det *= m.ptr[i][i];
  EXPECT_NEAR(det, -16.0, 1e-12);
  double b[3] = {5, -2, 9};
  qo_lubksb(3, m.ptr.data(), indx, b);
  EXPECT_NEAR(b[0], 1.0, 1e-14);
  EXPECT_NEAR(b[1], 1.0, 1e-14);
  EXPECT_NEAR(b[2], 2.0, 1e-14);
  // The same decomposition serves another right-hand side: (1, 0, 0) gives the
  // first column of the inverse, (12, 8, -16) / 16.
  double e[3] = {1, 0, 0};
  qo_lubksb(3, m.ptr.data(), indx, e);
  EXPECT_NEAR(e[0], 0.75, 1e-15);
  EXPECT_NEAR(e[1], 0.5, 1e-15);
  EXPECT_NEAR(e[2], -1.0, 1e-15);
}

TEST(SolveLu, RowSwapAndParity) {
  Matrix m({{0, 1}, {1, 0}});
  int32_t indx[2] = {7, 7};
  int32_t parity = 0;
  qo_ludcmp(2, m.ptr.data(), indx, &parity);
  // indx lists the row exchanged at each step, not a permutation: step 0 swaps with row 1, step 1
  // keeps row 1, hence {1, 1} and one swap in parity. The starting values of 7 show that both
  // entries are written.
  EXPECT_EQ(indx[0], 1);
  EXPECT_EQ(indx[1], 1);
  EXPECT_EQ(parity, -1);
  double b[2] = {3, 4};  // y = 3, x = 4
  qo_lubksb(2, m.ptr.data(), indx, b);
  EXPECT_EQ(b[0], 4.0);
  EXPECT_EQ(b[1], 3.0);
  qo_ludcmp(2, m.ptr.data(), indx, nullptr);  // parity is optional
}

TEST(SolveLu, ZeroRowLeavesMatrixUndecomposed) {
  // A row of zeros has no largest element to scale by. The expected outcome is zeroed indices,
  // parity 1 and untouched data; the starting values differ from these, so the writes are seen.
  Matrix m({{0, 0}, {1, 2}});
  int32_t indx[2] = {5, 5};
  int32_t parity = 0;
  qo_ludcmp(2, m.ptr.data(), indx, &parity);
  EXPECT_EQ(indx[0], 0);
  EXPECT_EQ(indx[1], 0);
  EXPECT_EQ(parity, 1);
  EXPECT_EQ(m.data, (std::vector<double>{0, 0, 1, 2}));
}

TEST(SolveLu, RefusesMatrixLargerThanScaleTable) {
  const int n = QO_LUDCMP_MAX_N + 1;
  std::vector<double> data(n * n, 0.0);
  std::vector<double *> rows;
  for (int i = 0; i < n; ++i) {
    data[i * n + i] = 2.0;
    // Added rather than assigned, since for odd n the two diagonals meet in the centre, which
    // becomes 3. The matrix is regular (its pairs form blocks 2, 1, 1, 2 with determinant 3), so
    // only its size can cause the refusal.
    data[i * n + (n - 1 - i)] += 1.0;
    rows.push_back(&data[i * n]);
  }
  const std::vector<double> before = data;
  std::vector<int32_t> indx(n, 9);
  int32_t parity = 0;
  qo_ludcmp(n, rows.data(), indx.data(), &parity);
  EXPECT_EQ(data, before);
  EXPECT_EQ(indx, std::vector<int32_t>(n, 0));
  EXPECT_EQ(parity, 1);

  // The largest size allowed is decomposed: a diagonal system solves exactly.
  const int m = QO_LUDCMP_MAX_N;
  std::vector<double> d(m * m, 0.0);
  std::vector<double *> drows;
  for (int i = 0; i < m; ++i) {
    d[i * m + i] = i + 1.0;
    drows.push_back(&d[i * m]);
  }
  std::vector<int32_t> dindx(m);
  qo_ludcmp(m, drows.data(), dindx.data(), nullptr);
  std::vector<double> b(m);
  // Each unknown is 2(i + 1) / (i + 1), exactly 2 in doubles, which allows the comparison without
  // a tolerance.
  for (int i = 0; i < m; ++i) b[i] = 2.0 * (i + 1.0);
  qo_lubksb(m, drows.data(), dindx.data(), b.data());
  for (int i = 0; i < m; ++i) EXPECT_EQ(b[i], 2.0);
}

TEST(SolveLu, LeadingZerosOfRightHandSide) {
  // Lower triangular system: x = 0, x + y = 0, x + y + z = 3 gives (0, 0, 3).
  Matrix m({{1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
  int32_t indx[3];
  qo_ludcmp(3, m.ptr.data(), indx, nullptr);
  double b[3] = {0, 0, 3};
  qo_lubksb(3, m.ptr.data(), indx, b);
  EXPECT_NEAR(b[0], 0.0, 1e-15);
  EXPECT_NEAR(b[1], 0.0, 1e-15);
  EXPECT_NEAR(b[2], 3.0, 1e-15);
}

TEST(SolveLu, BadPermutationIsIgnored) {
  Matrix m({{1, 0}, {0, 1}});
  // The identity is its own decomposition, so no call to decompose is needed. Index 5 lies outside
  // the two entries of b; following it would touch memory beyond the array, and the right-hand
  // side must come back as it was.
  const int32_t indx[2] = {0, 5};
  double b[2] = {1, 2};
  qo_lubksb(2, m.ptr.data(), indx, b);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 2.0);
}

// F(x, y) = (x - 1, y - 2); a1 counts the calls.
void Shifted(const double *x, void *a1, void *, void *, double *fvec, double **jac) {
  ++*static_cast<int *>(a1);
  fvec[0] = x[0] - 1.0;
  fvec[1] = x[1] - 2.0;
  // Rows are filled only when passed, so the same function serves callers that want the residual
  // alone.
  if (jac != nullptr) {
    jac[0][0] = 1;
    jac[0][1] = 0;
    jac[1][0] = 0;
    jac[1][1] = 1;
  }
}

// One line search with Shifted from (0, 0) along p = (1, 2), where J^T F is (-1, -2) and
// f = 2.5, the step at most stpmax.
struct LineSearch {
  // The members declared below are initialised before this body runs, so p, f and check already
  // hold their starting values when the search reads and overwrites them. The values 9 and -1 are
  // ones the tests never expect back.
  explicit LineSearch(double stpmax) {
    const double xold[2] = {0, 0};
    const double g[2] = {-1, -2};  // J^T F at xold
    result = qo_lnsrch(2, xold, g, &calls, nullptr, nullptr, stpmax, x, fvec, p, &f, &check,
                       Shifted);
  }
  double p[2] = {1, 2};
  double x[2] = {};
  double fvec[2] = {};
  double f = 2.5;
  int32_t check = 9;
  int calls = 0;
  int32_t result = -1;
};

TEST(SolveLnsrch, FullNewtonStepAcceptedAtOnce) {
  // The step has length sqrt 5, about 2.236, below the maximum of 100, so it stays unscaled and
  // its first trial lands on the root.
  const LineSearch s(100.0);
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.calls, 1);
  EXPECT_EQ(s.check, 0);
  EXPECT_EQ(s.x[0], 1.0);
  EXPECT_EQ(s.x[1], 2.0);
  EXPECT_EQ(s.f, 0.0);
}

TEST(SolveLnsrch, LongStepScaledToMaximum) {
  // Here the step exceeds the maximum and p itself is shortened to length 1, which the caller
  // sees. The residual shrinks by the factor 1 - 0.447 = 0.553, so f falls from 2.5 to about
  // 0.764.
  const LineSearch s(1.0);
  EXPECT_EQ(s.result, 1);
  EXPECT_NEAR(s.p[0], 1.0 / std::sqrt(5.0), 1e-15);
  EXPECT_NEAR(s.p[1], 2.0 / std::sqrt(5.0), 1e-15);
  EXPECT_NEAR(s.x[0], 1.0 / std::sqrt(5.0), 1e-15);
  EXPECT_NEAR(s.f, 2.5 * std::pow(1.0 - 1.0 / std::sqrt(5.0), 2), 1e-14);
  EXPECT_EQ(s.check, 0);
}

// F(x) = atan(x): the full Newton step from x = 2 overshoots and must be cut
// back.
void Arctan(const double *x, void *, void *, void *, double *fvec, double **) {
  fvec[0] = std::atan(x[0]);
}

TEST(SolveLnsrch, BacktracksOnOvershoot) {
  const double xold[1] = {2.0};
  const double f0 = std::atan(2.0);
  const double deriv = 1.0 / 5.0;
  const double g[1] = {f0 * deriv};
  // The full step is about -5.54 and leads to x = -3.54, where f would rise from 0.613 to about
  // 0.839, so that trial must be rejected.
  double p[1] = {-f0 / deriv};
  double x[1];
  double fvec[1];
  double f = 0.5 * f0 * f0;
  int32_t check = 9;
  EXPECT_EQ(qo_lnsrch(1, xold, g, nullptr, nullptr, nullptr, 100.0, x, fvec, p, &f, &check, Arctan),
            1);
  EXPECT_EQ(check, 0);
  EXPECT_LT(std::fabs(x[0]), 2.0);
  EXPECT_LT(f, 0.5 * f0 * f0);
  // f must belong to the point returned, not to a rejected trial.
  EXPECT_DOUBLE_EQ(f, 0.5 * std::atan(x[0]) * std::atan(x[0]));
}

void Plain(const double *x, void *, void *, void *, double *fvec, double **) {
  fvec[0] = x[0];
}

TEST(SolveLnsrch, UphillDirectionEnds) {
  const double xold[1] = {1.0};
  const double g[1] = {1.0};
  double p[1] = {1.0};  // points away from the root
  double x[1];
  double fvec[1];
  double f = 0.5;
  int32_t check = 9;
  const int32_t r =
      qo_lnsrch(1, xold, g, nullptr, nullptr, nullptr, 100.0, x, fvec, p, &f, &check, Plain);
  // The slope g p is +1, so f grows along the step. Two endings are accepted: result 1 with check
  // raised and x back at the start, or result 0.
  if (r == 1) {
    EXPECT_EQ(check, 1);
    EXPECT_EQ(x[0], 1.0);
  } else {
    EXPECT_EQ(r, 0);
  }
}

TEST(SolveLnsrch, ZeroDirectionAndEmptySystem) {
  const double xold[1] = {3.0};
  const double g[1] = {3.0};
  double p[1] = {0.0};
  double x[1];
  double fvec[1];
  double f = 4.5;
  int32_t check = 0;
  EXPECT_EQ(qo_lnsrch(1, xold, g, nullptr, nullptr, nullptr, 1.0, x, fvec, p, &f, &check, Plain),
            1);
  // A raised check goes with result 1: the search ended at its starting point, which is not
  // reported as a failure.
  EXPECT_EQ(check, 1);
  EXPECT_EQ(x[0], 3.0);

  int calls = 0;
  f = 7.0;
  check = 0;
  const qo_lnsrch_fn count_only = [](const double *, void *a1, void *, void *, double *,
                                     double **) { ++*static_cast<int *>(a1); };
  // With no unknowns the array pointers may be null. The function is still called once, and f
  // becomes the empty sum of squares, 0 instead of 7.
  EXPECT_EQ(qo_lnsrch(0, nullptr, nullptr, &calls, nullptr, nullptr, 1.0, nullptr, nullptr, nullptr,
                      &f, &check, count_only),
            1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(check, 1);
}

// x^2 + y^2 = 4 and x = y: the root (sqrt 2, sqrt 2), by the Newton loop the
// projections run.
void Circle(const double *x, void *, void *, void *, double *fvec, double **jac) {
  fvec[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
  fvec[1] = x[0] - x[1];
  if (jac != nullptr) {
    jac[0][0] = 2.0 * x[0];
    jac[0][1] = 2.0 * x[1];
    jac[1][0] = 1.0;
    jac[1][1] = -1.0;
  }
}

TEST(SolveLnsrch, NewtonLoopFindsCircleRoot) {
  double x[2] = {3.0, 0.5};
  double fvec[2];
  double j0[2], j1[2];
  double *jac[2] = {j0, j1};
  Circle(x, nullptr, nullptr, nullptr, fvec, jac);
  double f = 0.5 * (fvec[0] * fvec[0] + fvec[1] * fvec[1]);
  for (int it = 0; it < 50 && f > 1e-30; ++it) {
    // Evaluated anew on each pass because the decomposition below overwrites jac with its factors.
    // For the same reason g, the transposed Jacobian times the residual, is formed before
    // decomposing.
    Circle(x, nullptr, nullptr, nullptr, fvec, jac);
    const double g[2] = {jac[0][0] * fvec[0] + jac[1][0] * fvec[1],
                         jac[0][1] * fvec[0] + jac[1][1] * fvec[1]};
    const double xold[2] = {x[0], x[1]};
    // Starts as the negated residual and is turned in place into the Newton step. From (3, 0.5)
    // the residual is (5.25, 2.5), the step about (-1.107, 1.393), and the next point about
    // (1.893, 1.893).
    double p[2] = {-fvec[0], -fvec[1]};
    int32_t indx[2];
    qo_ludcmp(2, jac, indx, nullptr);
    qo_lubksb(2, jac, indx, p);
    int32_t check = 0;
    ASSERT_EQ(
        qo_lnsrch(2, xold, g, nullptr, nullptr, nullptr, 10.0, x, fvec, p, &f, &check, Circle), 1);
    // With check raised x has not moved, so further passes would repeat the same step.
    if (check) break;
  }
  EXPECT_NEAR(x[0], std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(x[1], std::sqrt(2.0), 1e-14);
}

}  // namespace

}  // namespace solve_test
