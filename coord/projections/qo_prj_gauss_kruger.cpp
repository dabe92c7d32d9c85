/* The Gauss-Kruger transverse Mercator, the engine's transverse Mercator: on the ellipsoid an
 * extended power series in the longitude difference (seventh power for the easting, eighth for
 * the northing) whose inverse starts from the classical footpoint series and is solved by
 * Newton's method; on the sphere the exact closed forms.
 * Formulas: after Snyder, Map Projections: A Working Manual, 8 (the footpoint series). */
#include "coord/projections/qo_prj_gauss_kruger.h"

#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/math/qo_ellipsoid.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"

// The published sphere layout is the shared transverse Mercator one.
static_assert(QO_GAUSS_KRUGER_SPHERE_DOUBLES == static_cast<int>(QoPrjTmSphere::Count));

namespace {

// Layout of the ellipsoidal constants.
constexpr int kH = 0;      // second eccentricity squared e2 / (1 - e2)
constexpr int kMu0 = 1;    // rectifying latitude of the latitude of origin
constexpr int kRectR = 2;  // rectifying radius
constexpr int kA = 3;      // semi-major axis
constexpr int kE2 = 4;     // eccentricity squared
constexpr int kK0 = 5;     // scale on the central meridian
constexpr int kA4 = 6;     // A4(r), r^0..r^3
constexpr int kA6 = 10;    // A6(r), r^0..r^6
constexpr int kB5 = 17;    // B5(r), r^0..r^5
constexpr int kA4d = 23;   // copy of A4 for the longitude derivative
constexpr int kU4 = 27;    // latitude derivative of the A4 term: r^0..r^4
constexpr int kV4 = 32;    //   and its part over W^2: r^0..r^5
constexpr int kA6d = 38;   // copy of A6
constexpr int kU6 = 45;    // r^0..r^7
constexpr int kV6 = 53;    // r^0..r^8
constexpr int kU8 = 62;    // r^0..r^4
constexpr int kV8 = 67;    // r^0..r^5
constexpr int kU3 = 73;    // latitude derivative of the B3 term: r^0..r^2
constexpr int kV3 = 76;    // r^0..r^3
constexpr int kB5d = 80;   // copy of B5
constexpr int kU5 = 86;    // r^0..r^5
constexpr int kV5 = 92;    // r^0..r^6
constexpr int kU7 = 99;    // r^0..r^3
constexpr int kV7 = 103;   // r^0..r^4
constexpr int kRectBlock = 108;
static_assert(kRectBlock + QO_AUXLAT_CONSTANTS_COUNT == QO_GAUSS_KRUGER_DOUBLES);

constexpr int32_t kIntegers = 2;

// The two series polynomials that do not depend on the ellipsoid, r^0 upwards.
constexpr double kB7[] = {-30.0, -59.0, 60.0, 90.0};
constexpr double kA8[] = {-148.0, 63.0, 840.0, 630.0};

// p(r) by Horner's rule, coefficients r^0..r^degree.
double horner(const double *c, int degree, double r) {
  double v = c[degree];
  for (int i = degree - 1; i >= 0; --i) v = v * r + c[i];
  return v;
}

// Latitude derivative of an easting term N cos phi F(r): (N sin phi / 2)(U + V / W^2) with
// U = -2F - 4(1 + r)F' and V = e2 (1 + r) F; F has the given degree, U that degree, V one more.
void easting_rule(const double *f, int degree, double e2, double *u, double *v) {
  for (int i = 0; i <= degree; ++i) {
    // F'(r) coefficient of r^i is (i + 1) f[i + 1].
    const double d_i = i < degree ? (i + 1) * f[i + 1] : 0.0;
    const double d_im1 = i > 0 ? i * f[i] : 0.0;
    u[i] = -2.0 * f[i] - 4.0 * (d_i + d_im1);
  }
  for (int i = 0; i <= degree + 1; ++i) {
    const double f_i = i <= degree ? f[i] : 0.0;
    const double f_im1 = i > 0 ? f[i - 1] : 0.0;
    v[i] = e2 * (f_i + f_im1);
  }
}

// Latitude derivative of a northing term N sin 2phi G(r): (N / 2)(U + V / W^2) with
// U = 4rG - 4(1 - r^2)G' and V = e2 (1 - r^2) G; U and V are one and two degrees above G.
void northing_rule(const double *g, int degree, double e2, double *u, double *v) {
  for (int i = 0; i <= degree + 1; ++i) {
    const double g_im1 = i > 0 ? g[i - 1] : 0.0;
    const double d_i = i < degree ? (i + 1) * g[i + 1] : 0.0;                  // r^i of G'
    const double d_im2 = i >= 2 && i - 2 < degree ? (i - 1) * g[i - 1] : 0.0;  // r^(i-2) of G'
    u[i] = 4.0 * g_im1 - 4.0 * (d_i - d_im2);
  }
  for (int i = 0; i <= degree + 2; ++i) {
    const double g_i = i <= degree ? g[i] : 0.0;
    const double g_im2 = i >= 2 && i - 2 <= degree ? g[i - 2] : 0.0;
    v[i] = e2 * (g_i - g_im2);
  }
}

}  // namespace

int32_t qo_prj_gauss_kruger_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double k0 = parm[qo_slot::Scale_Factor];
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const bool on_sphere = qo_sphere(e2);
  int32_t count = 0;
  double *d = qo_prj_tm_attach(c, sphere, k0, kIntegers, QO_GAUSS_KRUGER_SPHERE_DOUBLES,
                               QO_GAUSS_KRUGER_DOUBLES, &count);
  if (d == nullptr) return -1;
  if (on_sphere) return count;

  const double h = e2 / (1.0 - e2);
  const double h2 = h * h;
  const double h3 = h2 * h;
  const double h4 = h3 * h;
  double *block = d + kRectBlock;
  qo_mu_rectifying_constants(block, 0, e2);
  d[kH] = h;
  d[kMu0] = qo_phi_to_mu_wconst(block, e2, phi0);
  d[kRectR] = qo_rect_r(a, e2);
  d[kA] = a;
  d[kE2] = e2;
  d[kK0] = k0;

  const double a4[] = {8.0 + 9.0 * h + 2.0 * h2, 12.0 + 18.0 * h + 6.0 * h2, 9.0 * h + 6.0 * h2,
                       2.0 * h2};
  const double a6[] = {16.0 - 120.0 * h - 235.0 * h2 - 138.0 * h3 - 26.0 * h4,
                       480.0 + 960.0 * h + 420.0 * h2 - 90.0 * h3 - 60.0 * h4,
                       480.0 + 2280.0 * h + 2670.0 * h2 + 1020.0 * h3 + 90.0 * h4,
                       1200.0 * h + 3140.0 * h2 + 2220.0 * h3 + 440.0 * h4,
                       1125.0 * h2 + 1710.0 * h3 + 570.0 * h4,
                       462.0 * h3 + 324.0 * h4,
                       70.0 * h4};
  const double b5[] = {-48.0 - 88.0 * h - 51.0 * h2 - 10.0 * h3,
                       32.0 - 32.0 * h - 76.0 * h2 - 26.0 * h3,
                       96.0 + 200.0 * h + 78.0 * h2 - 4.0 * h3,
                       144.0 * h + 180.0 * h2 + 44.0 * h3,
                       77.0 * h2 + 46.0 * h3,
                       14.0 * h3};
  const double b3[] = {h, 4.0 + 2.0 * h, h};
  for (int i = 0; i < 4; ++i) d[kA4 + i] = d[kA4d + i] = a4[i];
  for (int i = 0; i < 7; ++i) d[kA6 + i] = d[kA6d + i] = a6[i];
  for (int i = 0; i < 6; ++i) d[kB5 + i] = d[kB5d + i] = b5[i];
  northing_rule(a4, 3, e2, d + kU4, d + kV4);
  northing_rule(a6, 6, e2, d + kU6, d + kV6);
  northing_rule(kA8, 3, e2, d + kU8, d + kV8);
  easting_rule(b3, 2, e2, d + kU3, d + kV3);
  easting_rule(b5, 5, e2, d + kU5, d + kV5);
  easting_rule(kB7, 3, e2, d + kU7, d + kV7);
  return count;
}

void qo_local_lamphi_to_xy(const double *point, void *target, void *, void *dvals, double *out,
                           double **jacobian) {
  const auto *t = static_cast<const double *>(target);
  const auto *d = static_cast<const double *>(dvals);
  const double dlam = point[0];
  const double phi = qo_prj_snap_pole(point[1]);
  const double a = d[kA];
  const double e2 = d[kE2];
  const double k0 = d[kK0];

  // Each sine and cosine is taken once; the radii and the rectifying latitude are formed from
  // them exactly as their own functions form them.
  const double sphi = std::sin(phi);
  const double w = std::sqrt(1.0 - e2 * sphi * sphi);  // qo_w
  const double n = a / w;                               // qo_n
  const double cphi = std::cos(phi);
  const double s = std::sin(2.0 * phi);
  const double r = std::cos(2.0 * phi);
  const double mu = qo_phi_to_mu_wconst_sc(d + kRectBlock, e2, phi, s, r);
  const double k = k0 * n;
  const double l = dlam * dlam;

  const double b3 = ((r + 2.0) * d[kH] + 4.0) * r + d[kH];
  const double b5 = horner(d + kB5, 5, r);
  const double b7 = horner(kB7, 3, r);
  const double a4 = horner(d + kA4, 3, r);
  const double a6 = horner(d + kA6, 6, r);
  const double a8 = horner(kA8, 3, r);

  const double x = k * cphi * dlam * (1.0 + l * (b3 / 24.0 + l * (b5 / 1920.0 + l * b7 / 5040.0)));
  const double y = k0 * d[kRectR] * (mu - d[kMu0]) +
                   k * s * l * (0.25 + l * (a4 / 192.0 + l * (a6 / 23040.0 + l * a8 / 80640.0)));
  out[0] = x - t[0];
  out[1] = y - t[1];
  if (jacobian == nullptr) return;

  const double w2 = w * w;
  const double l3 = l * dlam;
  // U + V / W^2 of one derivative rule.
  auto rule = [&](int u, int udeg, int v, int vdeg) {
    return horner(d + u, udeg, r) + horner(d + v, vdeg, r) / w2;
  };

  // Easting.
  jacobian[0][0] =
      k * cphi * (1.0 + l * (b3 / 8.0 + l * (horner(d + kB5d, 5, r) / 384.0 + l * b7 / 720.0)));
  jacobian[0][1] = -k * sphi * (1.0 - e2) * dlam / w2 +
                   k0 * (n * sphi / 2.0) * l3 *
                       (rule(kU3, 2, kV3, 3) / 24.0 +
                        l * (rule(kU5, 5, kV5, 6) / 1920.0 + l * rule(kU7, 3, kV7, 4) / 5040.0));
  // Northing.
  jacobian[1][0] = k * s * dlam *
                   (0.5 + l * (horner(d + kA4d, 3, r) / 48.0 +
                               l * (horner(d + kA6d, 6, r) / 3840.0 + l * a8 / 10080.0)));
  const double rho = a * (1.0 - e2) / (w2 * w);
  const double g2 = 4.0 * r + e2 * (1.0 - r * r) / w2;
  jacobian[1][1] = k0 * rho + k0 * (n / 2.0) * l *
                                  (g2 / 4.0 + l * (rule(kU4, 4, kV4, 5) / 192.0 +
                                                   l * (rule(kU6, 7, kV6, 8) / 23040.0 +
                                                        l * rule(kU8, 4, kV8, 5) / 80640.0)));
}

int32_t qo_prj_gauss_kruger_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *, const double *d) {
    const double lam0 = parm[qo_slot::Central_Meridian];
    double origin[2] = {0.0, 0.0};
    for (int32_t i = 0; i < n; ++i) {
      const double point[2] = {qo_delta(xy[i][0] - lam0), xy[i][1]};
      qo_local_lamphi_to_xy(point, origin, nullptr, const_cast<double *>(d), xy[i], nullptr);
    }
    return n;
  };
  return qo_prj_tm_call(true, qo_prj_gauss_kruger_constants, sphere, parm, n, xy, ivals, dvals,
                        ellipsoid);
}

int32_t qo_prj_gauss_kruger_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *iv, const double *d) {
    const double lam0 = parm[qo_slot::Central_Meridian];

    const double h = d[kH];
    const double a = d[kA];
    const double e2 = d[kE2];
    const double k0 = d[kK0];
    const double q = 1.0 - e2;
    for (int32_t i = 0; i < n; ++i) {
      double target[2] = {xy[i][0], xy[i][1]};
      // Footpoint latitude and the classical inverse series about it.
      const double mu = target[1] / (k0 * d[kRectR]) + d[kMu0];
      const double phi1 = (mu == 0.0 || std::fabs(mu) <= QO_EPS_53)
                              ? 0.0
                              : qo_mu_to_phi_wconst(d + kRectBlock, e2, mu);
      const double c = std::cos(phi1);
      const double t = std::tan(phi1);
      const double tt = t * t;
      const double cc = h * c * c;
      const double sp = std::sin(phi1);
      const double w2 = 1.0 - e2 * sp * sp;
      const double w = std::sqrt(w2);
      const double dd = target[0] / (a * k0);
      const double d2 = dd * dd;
      const double l2 = w2 * w2 * t / (2.0 * q);
      const double l4 =
          w2 * w2 * w2 * t / (24.0 * q) * (5.0 + 3.0 * tt + cc - 4.0 * cc * cc - 9.0 * tt * cc);
      const double l6 = w2 * w2 * w2 * w2 * t / (720.0 * q) *
                        (61.0 + 90.0 * tt + 45.0 * tt * tt +
                         cc * (46.0 - 3.0 * cc + 100.0 * cc * cc + 88.0 * cc * cc * cc +
                               tt * (-252.0 - 66.0 * cc + 84.0 * cc * cc - 192.0 * cc * cc * cc) +
                               tt * tt * (225.0 * cc - 90.0)));
      const double l8 = w2 * w2 * w2 * w2 * w2 * t / (40320.0 * q) *
                        (1385.0 + 3633.0 * tt + 4095.0 * tt * tt + 1575.0 * tt * tt * tt);
      const double g1 = w / c;
      const double g3 = w * w2 / (6.0 * c) * (1.0 + 2.0 * tt + cc);
      const double g5 =
          w * w2 * w2 / (120.0 * c) *
          (5.0 + 28.0 * tt + 24.0 * tt * tt +
           cc * (6.0 - 3.0 * cc - 4.0 * cc * cc + tt * (8.0 + 4.0 * cc + 24.0 * cc * cc)));
      const double g7 = w * w2 * w2 * w2 / (5040.0 * c) *
                        (61.0 + 662.0 * tt + 1320.0 * tt * tt + 720.0 * tt * tt * tt);
      const double start[2] = {dd * (g1 + d2 * (-g3 + d2 * (g5 - d2 * g7))),
                               phi1 + d2 * (-l2 + d2 * (l4 + d2 * (-l6 + d2 * l8)))};

      double result[2];
      qo_prj_newton_pair(start, qo_local_lamphi_to_xy, target, const_cast<int32_t *>(iv),
                         const_cast<double *>(d), result);
      xy[i][0] = qo_delta(lam0 + result[0]);
      xy[i][1] = result[1];
    }
    return n;
  };
  return qo_prj_tm_call(false, qo_prj_gauss_kruger_constants, sphere, parm, n, xy, ivals, dvals,
                        ellipsoid);
}

int32_t qo_prj_gauss_kruger_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_tm_valid(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_gauss_kruger_vector = qo_prj_record(
    QO_PRJ_GAUSS_KRUGER, "Gauss_Kruger", qo_prj_gauss_kruger_fwd, qo_prj_gauss_kruger_inv,
    qo_prj_gauss_kruger_constants, qo_prj_gauss_kruger_valid);
