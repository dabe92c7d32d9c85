// Conformal, authalic and rectifying latitudes of the ellipsoid in both directions: seven-term
// trigonometric series below the series limit (evaluated in Chebyshev form), the exact formulas
// at or above it. Builders fill a caller's block once per ellipsoid; nothing here keeps state.
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellint.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Positions inside a block.
constexpr int kForward = 0;  // series to the auxiliary latitude, 7 doubles
constexpr int kInverse = 7;  // series back to the geodetic latitude, 7 doubles
constexpr int kExact0 = 14;  // constants of the exact formulas
constexpr int kExact1 = 15;
constexpr int kExact2 = 16;
constexpr int kTerms = 7;

// Iteration caps and tolerances of the exact inverse conversions.
constexpr int kConformalMaxEvaluations = 30001;
constexpr int kAuthalicMaxSteps = 500;
constexpr int kAuthalicMaxOscillations = 5;
constexpr int kRectifyingMaxSteps = 50;
constexpr double kRectifyingStepTol = 1e-16;

// Series coefficient tables: row k - 1 holds the coefficient of sin 2k x as a polynomial in
// the expansion variable (e2 or the third flattening n), column j the coefficient of its
// (j + 1)-th power.
using SeriesTable = double[kTerms][kTerms];

// Conformal latitude (Taylor coefficients in e2 of the Fourier sine series).
constexpr SeriesTable kPhiToChi = {
    {-1.0 / 2, -5.0 / 24, -3.0 / 32, -281.0 / 5760, -7.0 / 240, -23453.0 / 1209600,
     -15353.0 / 1105920},
    {0, 5.0 / 48, 7.0 / 80, 697.0 / 11520, 93.0 / 2240, 114533.0 / 3870720, 20309.0 / 921600},
    {0, 0, -13.0 / 480, -461.0 / 13440, -1693.0 / 53760, -152953.0 / 5806080,
     -2504623.0 / 116121600},
    {0, 0, 0, 1237.0 / 161280, 131.0 / 10080, 429799.0 / 29030400, 185783.0 / 12773376},
    {0, 0, 0, 0, -367.0 / 161280, -308531.0 / 63866880, -239351.0 / 36495360},
    {0, 0, 0, 0, 0, 444337.0 / 638668800, 421111.0 / 237219840},
    {0, 0, 0, 0, 0, 0, -1202917.0 / 5535129600},
};
constexpr SeriesTable kChiToPhi = {
    {1.0 / 2, 5.0 / 24, 1.0 / 12, 13.0 / 360, 3.0 / 160, 1033.0 / 86400, 21443.0 / 2419200},
    {0, 7.0 / 48, 29.0 / 240, 811.0 / 11520, 81.0 / 2240, 445.0 / 24192, 1367.0 / 134400},
    {0, 0, 7.0 / 120, 81.0 / 1120, 3029.0 / 53760, 41261.0 / 1161216, 293723.0 / 14515200},
    {0, 0, 0, 4279.0 / 161280, 883.0 / 20160, 1246019.0 / 29030400, 10395563.0 / 319334400},
    {0, 0, 0, 0, 2087.0 / 161280, 340807.0 / 12773376, 251927.0 / 7983360},
    {0, 0, 0, 0, 0, 150419.0 / 22809600, 33849103.0 / 2075673600},
    {0, 0, 0, 0, 0, 0, 2396347.0 / 691891200},
};

// Authalic latitude (in e2; the e2^7 column is fitted, not the Taylor coefficient).
constexpr SeriesTable kPhiToBeta = {
    {-1.0 / 3, -31.0 / 180, -59.0 / 560, -42811.0 / 604800, -605399.0 / 11975040,
     -411035087.0 / 10897286400, -0.028103213345957733},
    {0, 17.0 / 360, 61.0 / 1260, 76969.0 / 1814400, 215431.0 / 5987520, 490668329.0 / 16144128000,
     0.025106317130422894},
    {0, 0, -383.0 / 45360, -3347.0 / 259200, -1751791.0 / 119750400, -14606618083.0 / 980755776000,
     -0.014527660868321003},
    {0, 0, 0, 6007.0 / 3628800, 201293.0 / 59875200, 507798631.0 / 108972864000,
     0.005820225528806878},
    {0, 0, 0, 0, -5839.0 / 17107200, -31380263.0 / 36324288000, -0.0015590726488279858},
    {0, 0, 0, 0, 0, 285142111.0 / 3923023104000, 0.0002517739959249549},
    {0, 0, 0, 0, 0, 0, -0.000018601548066063426},
};
constexpr SeriesTable kBetaToPhi = {
    {1.0 / 3, 31.0 / 180, 517.0 / 5040, 120389.0 / 1814400, 1362253.0 / 29937600,
     593213669.0 / 18162144000, 0.023353554499824156},
    {0, 23.0 / 360, 251.0 / 3780, 102287.0 / 1814400, 450739.0 / 9979200,
     46473123049.0 / 1307674368000, 0.0285767683103097},
    {0, 0, 761.0 / 45360, 47561.0 / 1814400, 434501.0 / 14968800, 786619901.0 / 28021593600,
     0.025466293397593},
    {0, 0, 0, 6059.0 / 1209600, 625511.0 / 59875200, 4669622081.0 / 326918592000,
     0.01594339011978452},
    {0, 0, 0, 0, 48017.0 / 29937600, 1367856067.0 / 326918592000, 0.006955425443924856},
    {0, 0, 0, 0, 0, 2105342479.0 / 3923023104000, 0.001649183676844336},
    {0, 0, 0, 0, 0, 0, 0.0001878436562308182},
};

// Rectifying latitude: Helmert's series in the third flattening n.
constexpr SeriesTable kPhiToMu = {
    {-3.0 / 2, 0, 9.0 / 16, 0, -3.0 / 32, 0, 57.0 / 2048},
    {0, 15.0 / 16, 0, -15.0 / 32, 0, 135.0 / 2048, 0},
    {0, 0, -35.0 / 48, 0, 105.0 / 256, 0, -105.0 / 2048},
    {0, 0, 0, 315.0 / 512, 0, -189.0 / 512, 0},
    {0, 0, 0, 0, -693.0 / 1280, 0, 693.0 / 2048},
    {0, 0, 0, 0, 0, 1001.0 / 2048, 0},
    {0, 0, 0, 0, 0, 0, -6435.0 / 14336},
};
constexpr SeriesTable kMuToPhi = {
    {3.0 / 2, 0, -27.0 / 32, 0, 269.0 / 512, 0, -6607.0 / 24576},
    {0, 21.0 / 16, 0, -55.0 / 32, 0, 6759.0 / 4096, 0},
    {0, 0, 151.0 / 96, 0, -417.0 / 128, 0, 87963.0 / 20480},
    {0, 0, 0, 1097.0 / 512, 0, -15543.0 / 2560, 0},
    {0, 0, 0, 0, 8011.0 / 2560, 0, -69119.0 / 6144},
    {0, 0, 0, 0, 0, 293393.0 / 61440, 0},
    {0, 0, 0, 0, 0, 0, 6845701.0 / 860160},
};

// Writes the Chebyshev-form coefficients p0..p6 of sum c_k sin 2k x = sin 2x P(cos 2x), with
// c_k the table's polynomials evaluated at v.
void series_coefficients(double *out, const SeriesTable &table, double v) {
  double c[kTerms];
  for (int k = 0; k < kTerms; ++k) {
    double acc = 0;
    for (int j = kTerms - 1; j >= 0; --j) acc = (acc + table[k][j]) * v;
    c[k] = acc;
  }
  out[0] = c[0] - c[2] + c[4] - c[6];
  out[1] = 2 * c[1] - 4 * c[3] + 6 * c[5];
  out[2] = 4 * c[2] - 12 * c[4] + 24 * c[6];
  out[3] = 8 * c[3] - 32 * c[5];
  out[4] = 16 * c[4] - 80 * c[6];
  out[5] = 32 * c[5];
  out[6] = 64 * c[6];
}

// The series about x given s = sin 2x and c = cos 2x.
double eval_series_sc(const double *p, double x, double s, double c) {
  return qo_auxlat::series_sc(p, x, s, c);
}

double eval_series(const double *p, double x) {
  return eval_series_sc(p, x, std::sin(2 * x), std::cos(2 * x));
}

double third_flattening(double e2) {
  double r = std::sqrt(1.0 - e2);
  return (1.0 - r) / (1.0 + r);
}

bool below_limit(double e2) {
  return e2 < QO_SERIES_E2_LIMIT;
}

// Sphere, zero and the poles come back unchanged in every conversion.
bool is_identity(double e2, double x) {
  if (qo_sphere(e2) || x == 0) return true;
  // Below 1.5 radians no value is within the tolerance of a pole (the test below needs about
  // 1e-14): the test is taken only near the poles, and for NaN.
  if (std::fabs(x) < 1.5) return false;
  return qo_eq(x, x >= 0 ? kHalfPi : -kHalfPi);
}

void build(double *block, int flags, double e2, const SeriesTable &fwd, const SeriesTable &inv,
           double v, void (*exact)(double *, double)) {
  if (flags == 0) {
    series_coefficients(block + kForward, fwd, v);
    series_coefficients(block + kInverse, inv, v);
    exact(block, e2);
  } else if (below_limit(e2)) {
    if (flags & QO_AUXLAT_FORWARD) series_coefficients(block + kForward, fwd, v);
    if (flags & QO_AUXLAT_INVERSE) series_coefficients(block + kInverse, inv, v);
  } else {
    exact(block, e2);
  }
}

void conformal_exact(double *block, double e2) {
  double e = std::sqrt(e2);
  block[kExact0] = e;
  block[kExact1] = e / 2;
}

void authalic_exact(double *block, double e2) {
  double e = std::sqrt(e2);
  block[kExact0] = e;
  block[kExact1] = 1.0 / (1.0 - e2) + std::atanh(e) / e;
  block[kExact2] = (1.0 - e2) / 2;
}

void rectifying_exact(double *block, double e2) {
  block[kExact0] = e2 / 2;
  block[kExact1] = qo_ellint2(e2);
  block[kExact2] = 1.0 - e2;
}

// Latitudes beyond a pole are brought to the latitude of the same sine in [-pi/2, pi/2]; the
// result is moved back by the same reflection, so f(pi - x) = pi - f(x) and f(x + 2 pi) =
// f(x) + 2 pi, as the series give.
struct Fold {
  bool folded = false;
  double principal;
};

Fold fold(double x) {
  Fold f{false, x};
  if (x > kHalfPi || x < -kHalfPi) {
    f.folded = true;
    double d = qo_delta(x);
    if (d > kHalfPi || d < -kHalfPi) {
      f.principal = d >= 0 ? kPi - d : -kPi - d;
    } else {
      f.principal = d;
    }
  }
  return f;
}

double unfold(const Fold &f, double x, double y) {
  if (!f.folded) return y;
  double sigma = std::cos(x) < 0 ? -1.0 : 1.0;
  return (y - f.principal) * sigma + x;
}

}  // namespace

void qo_chi_conformal_constants(double *block, int flags, double e2) {
  build(block, flags, e2, kPhiToChi, kChiToPhi, e2, conformal_exact);
}

void qo_beta_authalic_constants(double *block, int flags, double e2) {
  build(block, flags, e2, kPhiToBeta, kBetaToPhi, e2, authalic_exact);
}

void qo_mu_rectifying_constants(double *block, int flags, double e2) {
  build(block, flags, e2, kPhiToMu, kMuToPhi, third_flattening(e2), rectifying_exact);
}

double qo_phi_to_chi_wconst(const double *block, double e2, double phi) {
  if (is_identity(e2, phi)) return phi;
  if (below_limit(e2)) return eval_series(block + kForward, phi);
  double e = block[kExact0], half_e = block[kExact1];
  double es = e * std::sin(phi);
  double t = qo_tan_pid4_plus_phid2(1, 1, phi);
  return 2 * std::atan(t * std::pow((1 - es) / (1 + es), half_e)) - kHalfPi;
}

double qo_chi_to_phi_wconst(const double *block, double e2, double chi) {
  if (is_identity(e2, chi)) return chi;
  if (below_limit(e2)) return eval_series(block + kInverse, chi);
  double e = block[kExact0], half_e = block[kExact1];
  double t = qo_tan_pid4_plus_phid2(1, 1, chi);
  double phi = chi, next = chi;
  for (int i = 0; i < kConformalMaxEvaluations; ++i) {
    double es = e * std::sin(phi);
    next = 2 * std::atan(t * std::pow((1 + es) / (1 - es), half_e)) - kHalfPi;
    if (qo_eq_eps(next, phi, QO_EPS)) break;
    phi = next;
  }
  return next;
}

double qo_phi_to_beta_wconst(const double *block, double e2, double phi) {
  if (is_identity(e2, phi)) return phi;
  if (below_limit(e2)) return eval_series(block + kForward, phi);
  double e = block[kExact0], k = block[kExact1];
  Fold f = fold(phi);
  double s = std::sin(f.principal);
  double v = (s / (1 - e2 * s * s) + std::atanh(e * s) / e) / k;
  if (v > 1 || v < -1) v = v > 0 ? 1.0 : -1.0;
  return unfold(f, phi, std::asin(v));
}

double qo_beta_to_phi_wconst(const double *block, double e2, double beta) {
  if (is_identity(e2, beta)) return beta;
  if (below_limit(e2)) return eval_series(block + kInverse, beta);
  double e = block[kExact0], k = block[kExact1], half_one_minus_e2 = block[kExact2];
  Fold f = fold(beta);
  double target = k * std::sin(f.principal);
  double s = target * half_one_minus_e2;
  double d_prev = 0, result = s;
  int oscillations = 0;
  auto sign = [](double v) { return v < 0 ? -1 : 1; };
  // Newton's method on s = sin phi: the derivative of s/m + atanh(e s)/e is 2/m^2.
  for (int step = 1;; ++step) {
    double m = 1 - e2 * s * s;
    double next = s - (m * m / 2) * (s / m + std::atanh(e * s) / e - target);
    if (next > 1 || next < -1) next = f.principal < 0 ? -1.0 : 1.0;
    if (qo_eq_eps(next, s, QO_EPS_53)) {
      result = next;
      break;
    }
    double d = next - s;
    if (step == kAuthalicMaxSteps) {
      result = sign(d_prev) != sign(d) ? (s + next) / 2 : next;
      break;
    }
    if (qo_zero_eps(d_prev + d, QO_EPS)) {
      if (++oscillations > kAuthalicMaxOscillations) {
        result = (s + next) / 2;
        break;
      }
    } else {
      oscillations = 0;
    }
    d_prev = d;
    s = next;
  }
  return unfold(f, beta, std::asin(result));
}

double qo_phi_to_mu_wconst(const double *block, double e2, double phi) {
  if (is_identity(e2, phi)) return phi;
  if (below_limit(e2)) return eval_series(block + kForward, phi);
  double half_e2 = block[kExact0], e_complete = block[kExact1];
  double x = std::fabs(phi);
  double mu =
      kHalfPi * (qo_iellint2amp(x, e2) + half_e2 * std::sin(-2 * x) / qo_w(e2, x)) / e_complete;
  return phi < 0 ? -mu : mu;
}

double qo_phi_to_mu_wconst_sc(const double *block, double e2, double phi, double sin2phi,
                              double cos2phi) {
  if (is_identity(e2, phi) || !below_limit(e2)) return qo_phi_to_mu_wconst(block, e2, phi);
  return eval_series_sc(block + kForward, phi, sin2phi, cos2phi);
}

double qo_mu_to_phi_wconst(const double *block, double e2, double mu) {
  if (is_identity(e2, mu)) return mu;
  if (below_limit(e2)) return eval_series(block + kInverse, mu);
  double half_e2 = block[kExact0], e_complete = block[kExact1], one_minus_e2 = block[kExact2];
  double target = std::fabs(mu) * e_complete / (one_minus_e2 * kHalfPi);
  double phi = std::fabs(mu);
  // Newton's method on the meridian arc over a (1 - e2), whose derivative is 1 / w^3.
  for (int step = 0; step < kRectifyingMaxSteps; ++step) {
    double w = qo_w(e2, phi);
    double d =
        ((qo_iellint2amp(phi, e2) + half_e2 * std::sin(-2 * phi) / w) / one_minus_e2 - target) * w *
        w * w;
    phi -= d;
    if (std::fabs(d) <= kRectifyingStepTol) break;
  }
  return mu < 0 ? -phi : phi;
}

namespace {

// The plain forms build the one direction they need on the stack and share the code above.
template <void (*Build)(double *, int, double), double (*Convert)(const double *, double, double)>
double plain(int direction, double e2, double x) {
  if (is_identity(e2, x)) return x;
  qo_auxlat_constants block;
  Build(block, direction, e2);
  return Convert(block, e2, x);
}

}  // namespace

double qo_phi_to_chi(double e2, double phi) {
  return plain<qo_chi_conformal_constants, qo_phi_to_chi_wconst>(QO_AUXLAT_FORWARD, e2, phi);
}

double qo_chi_to_phi(double e2, double chi) {
  return plain<qo_chi_conformal_constants, qo_chi_to_phi_wconst>(QO_AUXLAT_INVERSE, e2, chi);
}

double qo_phi_to_beta(double e2, double phi) {
  return plain<qo_beta_authalic_constants, qo_phi_to_beta_wconst>(QO_AUXLAT_FORWARD, e2, phi);
}

double qo_beta_to_phi(double e2, double beta) {
  return plain<qo_beta_authalic_constants, qo_beta_to_phi_wconst>(QO_AUXLAT_INVERSE, e2, beta);
}

double qo_phi_to_mu(double e2, double phi) {
  return plain<qo_mu_rectifying_constants, qo_phi_to_mu_wconst>(QO_AUXLAT_FORWARD, e2, phi);
}

double qo_mu_to_phi(double e2, double mu) {
  return plain<qo_mu_rectifying_constants, qo_mu_to_phi_wconst>(QO_AUXLAT_INVERSE, e2, mu);
}
