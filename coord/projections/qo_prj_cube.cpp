/* Cube: the sphere on the faces of a cube laid flat, four equatorial faces in an equirectangular
 * band between 45 S and 45 N and a square polar face above and below the columns the Option
 * chooses (or the whole sphere as one polar face). Spherical, on the semi-major axis; no
 * constants. The inverse refuses a point off the faces. */
#include <cmath>

#include "coord/core/model/qo_projlist.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_world.h"

namespace {

constexpr double kQuarterPi = kQoPrjPi / 4.0;
constexpr int kWholeNorth = 901;
constexpr int kWholeSouth = 902;

// The layout of an Option value: its integer part after adding 0.001, toward zero; negative
// values and NaN are 0, 0 to 15, 901 and 902 stand, every other value is 15.
int layout_of(double option) {
  const double v = option + 0.001;
  if (!(v >= 1.0)) return 0;
  if (v >= 16.0) {
    const double t = std::trunc(v);
    return t == kWholeNorth || t == kWholeSouth ? static_cast<int>(t) : 15;
  }
  return static_cast<int>(v);
}

// The centre of column k of the band (k = 0 to 3 from west to east), in radians of longitude.
double column_centre(int k) {
  return k * kQoPrjHalfPi - 3.0 * kQuarterPi;
}

// A point of the polar face of hemisphere s (+1 north, -1 south) on column k, for a longitude
// difference dlam and angular distance c from the face's pole; on a unit sphere.
QoPrjPair polar_fwd(double s, int k, double dlam, double c) {
  double m, x1, y1;
  const double e = -s * c;
  auto d = [&] { return (dlam - m) * c / kQuarterPi; };
  if (dlam >= 0.0 && dlam <= kQoPrjHalfPi) {
    m = kQuarterPi;
    x1 = d();
    y1 = e;
  } else if (dlam > kQoPrjHalfPi) {
    m = 3.0 * kQuarterPi;
    x1 = -s * e;
    y1 = s * d();
  } else if (dlam >= -kQoPrjHalfPi) {
    m = -kQuarterPi;
    x1 = s * e;
    y1 = -s * d();
  } else {
    m = -3.0 * kQuarterPi;
    x1 = -d();
    y1 = -e;
  }
  double x2, y2;
  switch (k) {
    case 0:
      x2 = -x1;
      y2 = -y1;
      break;
    case 1:
      x2 = -s * y1;
      y2 = s * x1;
      break;
    case 2:
      x2 = x1;
      y2 = y1;
      break;
    default:
      x2 = s * y1;
      y2 = -s * x1;
      break;
  }
  return {column_centre(k) + x2, s * kQoPrjHalfPi + y2};
}

// The longitude difference and latitude of (u, v) on a unit sphere on the polar face of
// hemisphere s on column k; the face's pole has the longitude pi (so pi - lam0 here).
QoPrjPair polar_inv(double s, int k, double u, double v, double lam0) {
  const double du = u - column_centre(k);
  const double dv = v - s * kQoPrjHalfPi;
  const double rho = std::hypot(du, dv);
  const double w = qo_delta(k * kQoPrjHalfPi + s * std::atan2(dv, du) - kQuarterPi);
  const double b = w < -kQoPrjHalfPi   ? -3.0 * kQuarterPi
                   : w < 0.0           ? -kQuarterPi
                   : w <= kQoPrjHalfPi ? kQuarterPi
                                       : 3.0 * kQuarterPi;
  // The angle from the middle of the quadrant's side, within [-pi/4, pi/4].
  const double t = w - b;
  const double phi = s * (kQoPrjHalfPi - rho * std::cos(t));
  const double pole = phi >= 0.0 ? kQoPrjHalfPi : -kQoPrjHalfPi;
  if (phi == pole || qo_eq(phi, pole)) return {kQoPrjPi - lam0, phi};
  return {b + std::tan(t) * kQuarterPi, phi};
}

// True when v lies within [lo, hi], or equals an end by the engine's approximate equality (which
// an infinite v would pass).
bool within(double v, double lo, double hi) {
  return (v >= lo && v <= hi) || (std::isfinite(v) && (qo_eq(v, lo) || qo_eq(v, hi)));
}

int32_t qo_prj_cube_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                        const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const int layout = layout_of(parm[qo_slot::Option]);
  return qo_prj_world_fwd(
      parm[qo_slot::Central_Meridian], n, xy, [a, layout](double dlam, double phi) {
        QoPrjPair p;
        if (layout == kWholeNorth || layout == kWholeSouth) {
          const double s = layout == kWholeNorth ? 1.0 : -1.0;
          p = polar_fwd(s, layout == kWholeNorth ? 0 : 1, dlam, std::fabs(s * kQoPrjHalfPi - phi));
        } else if (phi >= -kQuarterPi && phi <= kQuarterPi) {
          p = {dlam, phi};
        } else {
          const bool north = !(phi < 0.0);
          p = polar_fwd(north ? 1.0 : -1.0, north ? layout / 4 : layout % 4, dlam,
                        kQoPrjHalfPi - std::fabs(phi));
        }
        return QoPrjPair{a * p.u, a * p.v};
      });
}

// A point is refused (NaN in both coordinates) unless it lies on a face: in the band within
// |x| <= pi a, in a polar row within the column of its face and |y| <= 3 pi a / 4; for the whole
// sphere as one face within the square of half-size pi a, x kept 2e-7 inside its sides.
int32_t qo_prj_cube_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                        const int32_t *, const double *) {
  if (sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const double lam0 = parm[qo_slot::Central_Meridian];
  const int layout = layout_of(parm[qo_slot::Option]);
  return qo_prj_world_inv(lam0, n, xy, [a, lam0, layout](double x, double y) {
    const double nan = qo_double_nan();
    const double u = x / a, v = y / a;
    if (layout == kWholeNorth || layout == kWholeSouth) {
      const double s = layout == kWholeNorth ? 1.0 : -1.0;
      const int k = layout == kWholeNorth ? 0 : 1;
      const double cx = column_centre(k);
      if (!within(u, (cx - kQoPrjPi) + 2e-7, (cx + kQoPrjPi) - 2e-7) ||
          !within(v, s * kQoPrjHalfPi - kQoPrjPi, s * kQoPrjHalfPi + kQoPrjPi)) {
        return QoPrjPair{nan, nan};
      }
      return polar_inv(s, k, u, v, lam0);
    }
    if (within(v, -kQuarterPi, kQuarterPi)) {
      if (!within(u, -kQoPrjPi, kQoPrjPi)) return QoPrjPair{nan, nan};
      return QoPrjPair{std::fmax(-kQoPrjPi, std::fmin(kQoPrjPi, u)), v};
    }
    if (!within(v, -3.0 * kQuarterPi, 3.0 * kQuarterPi)) return QoPrjPair{nan, nan};
    const bool north = v > 0.0;
    const int k = north ? layout / 4 : layout % 4;
    const double left = k * kQoPrjHalfPi - kQoPrjPi;
    if (!within(u, left, left + kQoPrjHalfPi)) return QoPrjPair{nan, nan};
    return polar_inv(north ? 1.0 : -1.0, k, u, v, lam0);
  });
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_cube_vector =
    qo_prj_record(QO_PRJ_CUBE, "Cube", qo_prj_cube_fwd, qo_prj_cube_inv, nullptr,
                  qo_prj_valid_list<qo_prj_meridian_option_parms>);
