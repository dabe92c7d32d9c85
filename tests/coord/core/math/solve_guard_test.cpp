// Guard of the line search and of the two-unknown Newton iteration built on it: generated systems
// of one to four equations (linear, cubic and trigonometric terms, some without a root), searched
// from generated points along Newton, scaled, uphill, tiny and zero directions, and solved from
// generated estimates, must give exactly the doubles, flags and evaluation counts that a checksum
// recorded. Work on either routine that alters any bit of their results fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "coord/core/math/qo_solve.h"
#include "coord/projections/qo_prj_common.h"
#include "splitmix_rng.h"
#include "fnv_digest.h"

namespace solve_guard_test {

namespace {

using Rng = test_rng::SplitMix;

constexpr int kMaxN = 4;

// The checksum of the results; a NaN counts as any NaN.
struct Sum : test_digest::Fnv {
  void Value(double d) { MixValue(d); }
};

// F_i(x) = sum_j a_ij x_j + c_i x_i^3 + s_i sin(w_i x_i) - t_i, with its Jacobian.
struct System {
  int n = 0;
  double a[kMaxN][kMaxN] = {};
  double c[kMaxN] = {};
  double s[kMaxN] = {};
  double w[kMaxN] = {};
  double t[kMaxN] = {};
  int calls = 0;
  int jacobians = 0;
};

void Evaluate(const double *x, void *a1, void *, void *, double *fvec, double **jac) {
  auto &sys = *static_cast<System *>(a1);
  ++sys.calls;
  for (int i = 0; i < sys.n; ++i) {
    double v = -sys.t[i];
    for (int j = 0; j < sys.n; ++j) v += sys.a[i][j] * x[j];
    v += sys.c[i] * x[i] * x[i] * x[i] + sys.s[i] * std::sin(sys.w[i] * x[i]);
    fvec[i] = v;
  }
  if (jac == nullptr) return;
  ++sys.jacobians;
  for (int i = 0; i < sys.n; ++i) {
    for (int j = 0; j < sys.n; ++j) jac[i][j] = sys.a[i][j];
    jac[i][i] += 3.0 * sys.c[i] * x[i] * x[i] + sys.s[i] * sys.w[i] * std::cos(sys.w[i] * x[i]);
  }
}

System Generate(Rng &rng, int n) {
  System sys;
  sys.n = n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) sys.a[i][j] = rng.Next() < 0.3 ? 0.0 : rng.In(-3.0, 3.0);
    sys.c[i] = rng.Next() < 0.5 ? 0.0 : rng.In(-1.0, 1.0);
    sys.s[i] = rng.Next() < 0.4 ? 0.0 : rng.In(-2.0, 2.0);
    sys.w[i] = rng.In(0.5, 4.0);
    sys.t[i] = rng.In(-5.0, 5.0);
  }
  return sys;
}

double Coordinate(Rng &rng) {
  const double u = rng.Next();
  if (u < 0.05) return 0.0;
  if (u < 0.10) return rng.In(-1e-9, 1e-9);
  if (u < 0.15) return rng.In(-1e4, 1e4);
  return rng.In(-3.0, 3.0);
}

// Line searches of n unknowns from generated points: the Newton direction (from the LU solution)
// and other directions, with maximum steps from tiny to none.
uint64_t LineSearches(int n, uint64_t seed, int count) {
  Rng rng{seed};
  Sum sum;
  for (int c = 0; c < count; ++c) {
    System sys = Generate(rng, n);
    double xold[kMaxN];
    for (int i = 0; i < n; ++i) xold[i] = Coordinate(rng);
    double fvec[kMaxN];
    double jm[kMaxN][kMaxN];
    double *rows[kMaxN] = {jm[0], jm[1], jm[2], jm[3]};
    Evaluate(xold, &sys, nullptr, nullptr, fvec, rows);
    double f = 0.0;
    for (int i = 0; i < n; ++i) f += fvec[i] * fvec[i];
    f *= 0.5;
    double g[kMaxN];
    for (int j = 0; j < n; ++j) {
      g[j] = 0.0;
      for (int i = 0; i < n; ++i) g[j] += jm[i][j] * fvec[i];
    }
    double p[kMaxN];
    const double kind = rng.Next();
    if (kind < 0.6) {
      for (int i = 0; i < n; ++i) p[i] = -fvec[i];
      int32_t indx[kMaxN];
      qo_ludcmp(n, rows, indx, nullptr);
      qo_lubksb(n, rows, indx, p);
    } else if (kind < 0.7) {
      for (int i = 0; i < n; ++i) p[i] = -g[i];  // steepest descent
    } else if (kind < 0.8) {
      for (int i = 0; i < n; ++i) p[i] = g[i];  // uphill
    } else if (kind < 0.9) {
      for (int i = 0; i < n; ++i) p[i] = rng.In(-1e-15, 1e-15);
    } else if (kind < 0.95) {
      for (int i = 0; i < n; ++i) p[i] = 0.0;
    } else {
      for (int i = 0; i < n; ++i) p[i] = rng.In(-10.0, 10.0);
    }
    const double u = rng.Next();
    const double stpmax = u < 0.2   ? rng.In(1e-6, 1e-2)
                          : u < 0.5 ? rng.In(0.1, 2.0)
                          : u < 0.9 ? 100.0
                                    : std::numeric_limits<double>::infinity();
    // The search that skips the trial of a step too small, on copies: the same result, flag,
    // point and direction; the same values and one evaluation fewer unless the flag is raised.
    double p2[kMaxN];
    double fvec2[kMaxN];
    double x2[kMaxN];
    for (int i = 0; i < n; ++i) {
      p2[i] = p[i];
      fvec2[i] = fvec[i];
    }
    double f2 = f;
    const int calls_before = sys.calls;
    int32_t check2 = 7;
    int calls2 = 0;
    const int32_t result2 = qo_solve::line_search<false>(
        n, xold, g, stpmax, x2, fvec2, p2, &f2, &check2, [&](const double *at, double *out) {
          ++calls2;
          Evaluate(at, &sys, nullptr, nullptr, out, nullptr);
        });
    sys.calls = calls_before;

    double x[kMaxN];
    int32_t check = 7;
    const int32_t result =
        qo_lnsrch(n, xold, g, &sys, nullptr, nullptr, stpmax, x, fvec, p, &f, &check, Evaluate);
    EXPECT_EQ(result2, result);
    EXPECT_EQ(check2, check);
    EXPECT_EQ(calls2, sys.calls - calls_before - check);
    auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(same(x2[i], x[i]) && same(p2[i], p[i])) << c << " " << i;
      if (check == 0) {
        EXPECT_TRUE(same(fvec2[i], fvec[i])) << c << " " << i;
      }
    }
    if (check == 0) {
      EXPECT_TRUE(same(f2, f)) << c;
    }
    sum.Mix(static_cast<uint64_t>(result));
    sum.Mix(static_cast<uint64_t>(check));
    sum.Mix(static_cast<uint64_t>(sys.calls));
    sum.Value(f);
    for (int i = 0; i < n; ++i) {
      sum.Value(x[i]);
      sum.Value(fvec[i]);
      sum.Value(p[i]);
    }
  }
  return sum.h;
}

// The Newton iteration of two unknowns from generated estimates, near and far from a root: the
// solutions, and apart from them the residual's evaluation and Jacobian counts.
struct NewtonSums {
  uint64_t solutions;
  uint64_t counts;
};

NewtonSums NewtonPairs(uint64_t seed, int count) {
  Rng rng{seed};
  Sum sum;
  Sum counts;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int c = 0; c < count; ++c) {
    System sys = Generate(rng, 2);
    double start[2] = {Coordinate(rng), Coordinate(rng)};
    if (c % 211 == 5) start[0] = inf;
    if (c % 211 == 9) start[1] = nan;
    if (c % 5 == 0) {
      // A start whose residual already settles.
      sys.t[0] = 0.0;
      sys.t[1] = 0.0;
      double f[2];
      Evaluate(start, &sys, nullptr, nullptr, f, nullptr);
      sys.t[0] = f[0];
      sys.t[1] = f[1] * (c % 10 == 0 ? 1.0 : 1.0 + 1e-12);
      sys.calls = 0;
    }
    double x[2] = {-1.0, -1.0};
    qo_prj_newton_pair(start, Evaluate, &sys, nullptr, nullptr, x);
    counts.Mix(static_cast<uint64_t>(sys.calls));
    counts.Mix(static_cast<uint64_t>(sys.jacobians));
    sum.Value(x[0]);
    sum.Value(x[1]);
  }
  return {sum.h, counts.h};
}

TEST(SolveGuard, LineSearchAsRecorded) {
  constexpr uint64_t kRecorded[kMaxN] = {0x8bbfa3ff1b69eee2, 0x5416bd4af0780bc4,
                                         0xb09224128b400d6d, 0x8e80affeb702d420};
  for (int n = 1; n <= kMaxN; ++n) {
    const uint64_t h = LineSearches(n, 0x15000000u + static_cast<uint64_t>(n), 20000);
    EXPECT_EQ(h, kRecorded[n - 1]) << "n " << n << std::hex << " 0x" << h;
  }
}

TEST(SolveGuard, NewtonPairAsRecorded) {
  const NewtonSums h = NewtonPairs(0x2a000000u, 40000);
  EXPECT_EQ(h.solutions, 0x711e7e2fc3ac45bcu) << std::hex << " 0x" << h.solutions;
  // Re-recorded when the iteration stopped evaluating a line-search trial whose step is too small
  // (it ends at the previous point then): one evaluation fewer for those solutions, whose bits
  // the sum above shows unchanged.
  EXPECT_EQ(h.counts, 0xfbade744d5667163u) << std::hex << " 0x" << h.counts;
}

}  // namespace

}  // namespace solve_guard_test
