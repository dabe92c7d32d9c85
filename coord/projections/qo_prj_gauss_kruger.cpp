/* The Gauss-Kruger transverse Mercator, the engine's transverse Mercator: on the ellipsoid an
 * extended power series in the longitude difference (seventh power for the easting, eighth for
 * the northing) whose inverse starts from the classical footpoint series and is solved by
 * Newton's method; on the sphere the exact closed forms.
 * Formulas: after Snyder, Map Projections: A Working Manual, 8 (the footpoint series). */
#include "coord/projections/qo_prj_gauss_kruger.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Layout of the ellipsoidal constants: single values, then the series polynomials by their first
// coefficient (r^0 upwards), then the rectifying-latitude block.
enum class K {
  H,             // second eccentricity squared e2 / (1 - e2)
  Mu0,           // rectifying latitude of the latitude of origin
  RectR,         // rectifying radius
  A,             // semi-major axis
  E2,            // eccentricity squared
  K0,            // scale on the central meridian
  A4,            // A4(r), r^0..r^3
  A6 = A4 + 4,   // A6(r), r^0..r^6
  B5 = A6 + 7,   // B5(r), r^0..r^5
  A4d = B5 + 6,  // copy of A4 (the Jacobian takes the series' own A4 value)
  U4 = A4d + 4,  // latitude derivative of the A4 term: r^0..r^4
  V4 = U4 + 5,   //   and its part over W^2: r^0..r^5
  A6d = V4 + 6,  // copy of A6 (likewise)
  U6 = A6d + 7,  // r^0..r^7
  V6 = U6 + 8,   // r^0..r^8
  U8 = V6 + 9,   // r^0..r^4
  V8 = U8 + 5,   // r^0..r^5
  U3 = V8 + 6,   // latitude derivative of the B3 term: r^0..r^2
  V3 = U3 + 3,   // r^0..r^3
  B5d = V3 + 4,  // copy of B5 (likewise)
  U5 = B5d + 6,  // r^0..r^5
  V5 = U5 + 6,   // r^0..r^6
  U7 = V5 + 7,   // r^0..r^3
  V7 = U7 + 4,   // r^0..r^4
  RectBlock = V7 + 5,
  Count = RectBlock + QO_AUXLAT_CONSTANTS_COUNT,
};
// The published count is this layout's.
static_assert(qo_prj_count(K::Count) == QO_GAUSS_KRUGER_DOUBLES);
using Consts = QoPrjConsts<K>;
using Fill = QoPrjConsts<K, double>;

constexpr int32_t kIntegers = 2;

// The two series polynomials that do not depend on the ellipsoid, r^0 upwards.
constexpr double kB7[] = {-30.0, -59.0, 60.0, 90.0};
constexpr double kA8[] = {-148.0, 63.0, 840.0, 630.0};

// p(r) by Horner's rule, coefficients r^0..r^Degree, written out step by step (a loop is left
// rolled for the longer polynomials).
template <int Degree>
inline __attribute__((always_inline)) double horner(const double *c, double r) {
  double v = c[Degree];
  [&]<int... I>(std::integer_sequence<int, I...>) {
    ((v = v * r + c[Degree - 1 - I]), ...);
  }(std::make_integer_sequence<int, Degree>{});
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
  double *dvals = qo_prj_tm_attach(c, sphere, k0, kIntegers, QO_GAUSS_KRUGER_SPHERE_DOUBLES,
                                   qo_prj_count(K::Count), &count);
  if (dvals == nullptr) return -1;
  if (on_sphere) return count;

  const double h = e2 / (1.0 - e2);
  const double h2 = h * h;
  const double h3 = h2 * h;
  const double h4 = h3 * h;
  const Fill d(dvals);
  double *block = d.at(K::RectBlock);
  qo_mu_rectifying_constants(block, 0, e2);
  d[K::H] = h;
  d[K::Mu0] = qo_phi_to_mu_wconst(block, e2, phi0);
  d[K::RectR] = qo_rect_r(a, e2);
  d[K::A] = a;
  d[K::E2] = e2;
  d[K::K0] = k0;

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
  for (int i = 0; i < 4; ++i) d.at(K::A4)[i] = d.at(K::A4d)[i] = a4[i];
  for (int i = 0; i < 7; ++i) d.at(K::A6)[i] = d.at(K::A6d)[i] = a6[i];
  for (int i = 0; i < 6; ++i) d.at(K::B5)[i] = d.at(K::B5d)[i] = b5[i];
  northing_rule(a4, 3, e2, d.at(K::U4), d.at(K::V4));
  northing_rule(a6, 6, e2, d.at(K::U6), d.at(K::V6));
  northing_rule(kA8, 3, e2, d.at(K::U8), d.at(K::V8));
  easting_rule(b3, 2, e2, d.at(K::U3), d.at(K::V3));
  easting_rule(b5, 5, e2, d.at(K::U5), d.at(K::V5));
  easting_rule(kB7, 3, e2, d.at(K::U7), d.at(K::V7));
  return count;
}

namespace {

// The terms of the series at one point {dlam, phi} that its value and its Jacobian share, and the
// series' easting and northing there.
struct SeriesPoint {
  double dlam, sphi, cphi, s, r, w, n, k, l, b3, b5, b7, a4, a6, a8;
  double x, y;
};

// The single constants that every point reads, taken once for the points of a call.
struct SeriesScalars {
  double a, e2, k0, h, rect_r, mu0;
  bool series;  // the rectifying latitude by its series (qo_auxlat::series_ellipsoid)
  explicit SeriesScalars(const Consts &d)
      : a(d[K::A]),
        e2(d[K::E2]),
        k0(d[K::K0]),
        h(d[K::H]),
        rect_r(d[K::RectR]),
        mu0(d[K::Mu0]),
        series(qo_auxlat::series_ellipsoid(d[K::E2])) {}
};

// Inline: the forward conversion of a run evaluates it point by point in its loop, keeping only
// the easting and northing. c: the scalars of d.
inline __attribute__((always_inline)) void series_point(const Consts &d, const SeriesScalars &c,
                                                        const double *point, SeriesPoint *p) {
  const double dlam = point[0];
  // Only latitudes within the standard tolerance of a pole move.
  const double phi = std::fabs(point[1]) < 1.5 ? point[1] : qo_prj_snap_pole(point[1]);
  const double a = c.a;
  const double e2 = c.e2;
  const double k0 = c.k0;

  // Each sine and cosine is taken once; the radii and the rectifying latitude are formed from
  // them exactly as their own functions form them.
  const double sphi = std::sin(phi);
  const double w = std::sqrt(1.0 - e2 * sphi * sphi);  // qo_w
  const double n = a / w;                               // qo_n
  const double cphi = std::cos(phi);
  const double s = std::sin(2.0 * phi);
  const double r = std::cos(2.0 * phi);
  const double mu = qo_auxlat::phi_to_mu_sc_on(d.at(K::RectBlock), e2, c.series, phi, s, r);
  const double k = k0 * n;
  const double l = dlam * dlam;

  const double b3 = ((r + 2.0) * c.h + 4.0) * r + c.h;
  const double b5 = horner<5>(d.at(K::B5), r);
  const double b7 = horner<3>(kB7, r);
  const double a4 = horner<3>(d.at(K::A4), r);
  const double a6 = horner<6>(d.at(K::A6), r);
  const double a8 = horner<3>(kA8, r);

  p->x = k * cphi * dlam * (1.0 + l * (b3 / 24.0 + l * (b5 / 1920.0 + l * b7 / 5040.0)));
  p->y = k0 * c.rect_r * (mu - c.mu0) +
         k * s * l * (0.25 + l * (a4 / 192.0 + l * (a6 / 23040.0 + l * a8 / 80640.0)));
  p->dlam = dlam;
  p->sphi = sphi;
  p->cphi = cphi;
  p->s = s;
  p->r = r;
  p->w = w;
  p->n = n;
  p->k = k;
  p->l = l;
  p->b3 = b3;
  p->b5 = b5;
  p->b7 = b7;
  p->a4 = a4;
  p->a6 = a6;
  p->a8 = a8;
}

// series_point as a call, for the Newton iteration of the inverse: in line there, its body made
// the iteration's loop dearer than the call it saved.
[[gnu::noinline]] void series_point_call(const Consts &d, const SeriesScalars &c,
                                         const double *point, SeriesPoint *p) {
  series_point(d, c, point, p);
}

// The exact partial derivatives of the easting and northing at the point.
void series_jacobian(const Consts &d, const SeriesPoint &p, double **jacobian) {
  const double a = d[K::A];
  const double e2 = d[K::E2];
  const double k0 = d[K::K0];
  const double dlam = p.dlam, sphi = p.sphi, cphi = p.cphi, s = p.s, r = p.r, n = p.n, k = p.k;
  const double l = p.l;
  const double w2 = p.w * p.w;
  const double l3 = l * dlam;
  // U + V / W^2 of one derivative rule, U of degree UDeg and V one degree above.
  auto rule = [&]<int UDeg>(K u, K v) {
    return horner<UDeg>(d.at(u), r) + horner<UDeg + 1>(d.at(v), r) / w2;
  };

  // Easting.
  jacobian[0][0] = k * cphi *
                   (1.0 + l * (p.b3 / 8.0 + l * (p.b5 / 384.0 + l * p.b7 / 720.0)));
  jacobian[0][1] =
      -k * sphi * (1.0 - e2) * dlam / w2 +
      k0 * (n * sphi / 2.0) * l3 *
          (rule.operator()<2>(K::U3, K::V3) / 24.0 +
           l * (rule.operator()<5>(K::U5, K::V5) / 1920.0 + l * rule.operator()<3>(K::U7, K::V7) / 5040.0));
  // Northing.
  jacobian[1][0] = k * s * dlam *
                   (0.5 + l * (p.a4 / 48.0 + l * (p.a6 / 3840.0 + l * p.a8 / 10080.0)));
  const double rho = a * (1.0 - e2) / (w2 * p.w);
  const double g2 = 4.0 * r + e2 * (1.0 - r * r) / w2;
  jacobian[1][1] = k0 * rho + k0 * (n / 2.0) * l *
                                  (g2 / 4.0 + l * (rule.operator()<4>(K::U4, K::V4) / 192.0 +
                                                   l * (rule.operator()<7>(K::U6, K::V6) / 23040.0 +
                                                        l * rule.operator()<4>(K::U8, K::V8) / 80640.0)));
}

// Solves series(x) = target from the estimate start into x by the shared Newton iteration, with
// the series evaluated in place. The iteration asks for the Jacobian only at the point it has just
// evaluated, so the terms of that point are kept and the Jacobian formed from them.
void newton_series(const Consts &d, const double start[2], const double target[2], double x[2]) {
  SeriesPoint p;  // the point last evaluated (the Jacobian is asked for no other)
  const SeriesScalars c(d);
  qo_prj_newton_pair_with(
      start,
      [&](const double *at, double *f) {
        series_point_call(d, c, at, &p);
        f[0] = p.x - target[0];
        f[1] = p.y - target[1];
      },
      [&](const double *, double *, double **rows) { series_jacobian(d, p, rows); }, x);
}

// Converts the n points of a call in place, one by convert(point), except that a point whose
// bits repeat those of the point before it, or of the first point of the current run, takes that
// point's result. A ring's closing point repeats its first, and the point after it starts the next
// ring, so that point begins a new run. A conversion depends on the bits of its point alone, so a
// repeated point gets the very bits converting it again would give.
template <class Convert>
inline __attribute__((always_inline)) void convert_points(int32_t n, double (*xy)[2],
                                                          Convert &&convert) {
  // A single point (a point value's call) has nothing to look back at: the tests are skipped.
  const bool look_back = n > 1;
  // The bits of the point before and of the first point of the run (first is its index, or -1
  // when the next point starts a run); their results are in xy at i - 1 and first.
  uint64_t last[2];
  uint64_t start[2];
  int32_t first = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (look_back) {
      uint64_t in[2];
      std::memcpy(in, xy[i], sizeof in);
      if (i > 0 && in[0] == last[0] && in[1] == last[1]) {
        xy[i][0] = xy[i - 1][0];
        xy[i][1] = xy[i - 1][1];
        continue;
      }
      last[0] = in[0];
      last[1] = in[1];
      if (first < 0) {
        first = i;
        start[0] = in[0];
        start[1] = in[1];
      } else if (in[0] == start[0] && in[1] == start[1]) {
        xy[i][0] = xy[first][0];
        xy[i][1] = xy[first][1];
        first = -1;
        continue;
      }
    }
    convert(xy[i]);
  }
}

}  // namespace

void qo_local_lamphi_to_xy(const double *point, void *target, void *, void *dvals, double *out,
                           double **jacobian) {
  const auto *t = static_cast<const double *>(target);
  const Consts d(static_cast<const double *>(dvals));
  SeriesPoint p;
  series_point(d, SeriesScalars(d), point, &p);
  out[0] = p.x - t[0];
  out[1] = p.y - t[1];
  if (jacobian != nullptr) series_jacobian(d, p, jacobian);
}

int32_t qo_prj_gauss_kruger_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *, const double *d) {
    const double lam0 = parm[qo_slot::Central_Meridian];
    // qo_local_lamphi_to_xy about the origin {0, 0} (taking 0 off changes no bit), its series
    // evaluated in the loop.
    const Consts k(d);
    const SeriesScalars c(k);
    convert_points(n, xy, [&](double *p) {
      const double point[2] = {qo_delta_in_line(p[0] - lam0), p[1]};
      SeriesPoint s;
      series_point(k, c, point, &s);
      p[0] = s.x;
      p[1] = s.y;
    });
    return n;
  };
  return qo_prj_tm_call(true, qo_prj_gauss_kruger_constants, sphere, parm, n, xy, ivals, dvals,
                        ellipsoid);
}

int32_t qo_prj_gauss_kruger_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                const int32_t *ivals, const double *dvals) {
  auto ellipsoid = [&](const int32_t *, const double *raw) {
    const Consts d(raw);
    const double lam0 = parm[qo_slot::Central_Meridian];

    const double h = d[K::H];
    const double a = d[K::A];
    const double e2 = d[K::E2];
    const double k0 = d[K::K0];
    const double q = 1.0 - e2;
    convert_points(n, xy, [&](double *p) {
      const double target[2] = {p[0], p[1]};
      // Footpoint latitude and the classical inverse series about it.
      const double mu = target[1] / (k0 * d[K::RectR]) + d[K::Mu0];
      const double phi1 = (mu == 0.0 || std::fabs(mu) <= QO_EPS_53)
                              ? 0.0
                              : qo_auxlat::mu_to_phi(d.at(K::RectBlock), e2, mu);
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
      newton_series(d, start, target, result);
      p[0] = qo_delta(lam0 + result[0]);
      p[1] = result[1];
    });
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
