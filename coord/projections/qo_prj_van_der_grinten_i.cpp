/* Van_der_Grinten_I: the whole world in a circle of radius pi R, meridians and parallels arcs of
 * circles, on the sphere of the semi-major axis; the inverse solves its cubic in closed form. No
 * constants.
 * Formulas: Snyder, Map Projections: A Working Manual, 29. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_conic.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kThirdPi = 1.0471975511965976;
constexpr int kPolishSteps = 4;
constexpr double kDifference = 1e-7;  // radians

// v = 0 or |v| <= (|v|/2 + 1) 2^-48.
bool near_zero(double v) {
  return v == 0.0 || std::fabs(v) <= (std::fabs(v) / 2.0 + 1.0) * QO_EPS;
}

// (x, y) / R of the longitude difference and latitude.
QoPrjPair unit_forward(double dlam, double phi) {
  const double h = kQoPrjPi;
  if (near_zero(phi)) return QoPrjPair{dlam, 0.0};
  const double theta = std::asin(std::fmin(std::fabs(phi / kQoPrjHalfPi), 1.0));
  if (near_zero(dlam) || qo_prj_at_pole(phi)) {
    const double y = h * std::tan(theta / 2.0);
    return QoPrjPair{0.0, phi < 0.0 ? -y : y};
  }
  const double a = std::fabs(kQoPrjPi / dlam - dlam / kQoPrjPi) / 2.0;
  const double st = std::sin(theta), ct = std::cos(theta);
  const double g = ct / (st + ct - 1.0);
  const double p = g * (2.0 / st - 1.0);
  const double q = a * a + g;
  const double p2 = p * p, a2 = a * a;
  // Snyder's x and y, each a difference of two large terms near the central meridian (a grows as
  // 1/dlam), taken in the form where the terms add: for x through the conjugate root when
  // g - p^2 < 0, for y always (p q > 0), with the numerator p^2 q^2 - a^2 e expanded in a.
  const double root =
      std::sqrt(std::fmax(a2 * (g - p2) * (g - p2) - (p2 + a2) * (g * g - p2), 0.0));
  const double x = g - p2 < 0.0 ? h * (g * g - p2) / (a * (g - p2) - root)
                                : h * (a * (g - p2) + root) / (p2 + a2);
  const double e = a2 * p2 + p2 + a2 - 2.0 * a2 * g - g * g;
  const double numerator =
      a2 * a2 * (2.0 * g - 1.0) + a2 * (2.0 * g * p2 - p2 + g * g) + g * g * p2;
  const double y = h * numerator / ((p2 + a2) * (p * q + a * std::sqrt(std::fmax(e, 0.0))));
  return QoPrjPair{dlam < 0.0 ? -x : x, phi < 0.0 ? -y : y};
}

// The cubic's solution loses up to half the digits; Newton steps on the forward (differences
// for the derivatives) restore them. A step is kept only when it brings the forward closer to
// (x, y); at most kPolishSteps.
void polish(double x, double y, double *lam, double *phi) {
  auto miss = [x, y](double l, double p) {
    const QoPrjPair f = unit_forward(l, p);
    return QoPrjPair{f.u - x, f.v - y};
  };
  QoPrjPair r = miss(*lam, *phi);
  for (int i = 0; i < kPolishSteps && std::hypot(r.u, r.v) > 0.0; ++i) {
    const double hl = *lam > 0.0 ? -kDifference : kDifference;
    const double hp = *phi > 0.0 ? -kDifference : kDifference;
    const QoPrjPair rl = miss(*lam + hl, *phi), rp = miss(*lam, *phi + hp);
    const double a = (rl.u - r.u) / hl, b = (rp.u - r.u) / hp;
    const double c = (rl.v - r.v) / hl, d = (rp.v - r.v) / hp;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0.0)) return;
    const double l = std::fmax(-kQoPrjPi, std::fmin(kQoPrjPi, *lam - (d * r.u - b * r.v) / det));
    const double p =
        std::fmax(-kQoPrjHalfPi, std::fmin(kQoPrjHalfPi, *phi - (a * r.v - c * r.u) / det));
    const QoPrjPair next = miss(l, p);
    if (!(std::hypot(next.u, next.v) < std::hypot(r.u, r.v))) return;
    *lam = l;
    *phi = p;
    r = next;
  }
}

int32_t qo_prj_van_der_grinten_i_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double r = sphere[0];
  return qo_prj_world_fwd(parm[qo_slot::Central_Meridian], n, xy, [r](double dlam, double phi) {
    const QoPrjPair p = unit_forward(dlam, phi);
    return QoPrjPair{r * p.u, r * p.v};
  });
}

// The map fills the circle of radius pi R; a point outside it is refused.
int32_t qo_prj_van_der_grinten_i_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                     const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr || n < 1) return 0;
  const double r = sphere[0];
  qo_prj_world_inv(parm[qo_slot::Central_Meridian], n, xy, [r](double xm, double ym) {
    const double nan = qo_double_nan();
    const double x = xm / (kQoPrjPi * r);
    const double y = ym / (kQoPrjPi * r);
    const double rr = x * x + y * y;
    if (rr > 1.0 + 2.0 * kQoPrjOutlineTol) return QoPrjPair{nan, nan};
    const double c1 = -std::fabs(y) * (1.0 + rr);
    const double c2 = c1 - 2.0 * y * y + x * x;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * y * y + rr * rr;
    const double a1 = (c1 - c2 * c2 / (3.0 * c3)) / c3;
    const double m1 = 2.0 * std::sqrt(std::fabs(a1) / 3.0);
    double phi = 0.0;
    if (near_zero(x)) {
      // The central meridian in closed form (y = pi R tan(theta / 2)); the cubic loses digits
      // towards the poles.
      phi = kQoPrjHalfPi * std::sin(2.0 * std::atan(std::fabs(y)));
      if (ym < 0.0) phi = -phi;
    } else if (!near_zero(m1)) {
      const double q = c2 / c3;
      const double d = y * y / c3 + (2.0 * q * q * q - 9.0 * c1 * c2 / (c3 * c3)) / 27.0;
      const double u = std::fmax(-1.0, std::fmin(1.0, 3.0 * d / (a1 * m1)));
      phi = kQoPrjPi * (-m1 * std::cos(std::acos(u) / 3.0 + kThirdPi) - c2 / (3.0 * c3));
      if (ym < 0.0) phi = -phi;
    }
    double lam = 0.0;
    if (!near_zero(x)) {
      const double t = 1.0 + 2.0 * (x * x - y * y) + rr * rr;
      lam = (rr - 1.0 + std::sqrt(std::fmax(t, 0.0))) * kQoPrjHalfPi / x;
    }
    lam = qo_prj_outline_dlam(lam, xm, r);
    phi = qo_prj_outline_clamp(phi, kQoPrjHalfPi, 1.0);
    if (std::isnan(lam) || std::isnan(phi)) return QoPrjPair{nan, nan};
    if (!near_zero(x) && !qo_prj_at_pole(phi)) polish(xm / r, ym / r, &lam, &phi);
    return QoPrjPair{lam, phi};
  });
  return n;
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_van_der_grinten_i_vector =
    qo_prj_record(QO_PRJ_VAN_DER_GRINTEN_I, "Van_der_Grinten_I", qo_prj_van_der_grinten_i_fwd,
                  qo_prj_van_der_grinten_i_inv, nullptr, qo_prj_valid_list<qo_prj_meridian_parms>);
