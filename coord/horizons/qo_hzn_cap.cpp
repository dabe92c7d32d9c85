/* The pole byte of a valid cap and the authalic latitude mapping of a horizon, shared by the
 * stereographic, world azimuthal and perspective horizon sets. */
#include "coord/horizons/qo_hzn_cap.h"

#include <cmath>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/horizons/qo_horizon.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

}  // namespace

uint8_t qo_hzn_cap_pole(double r, double phi0) {
  const double lat = std::fabs(phi0);
  const bool north = phi0 > 0;
  const uint8_t near = north ? 0x06 : 0x60;
  if (qo_eq(r, kHalfPi)) return qo_zero(phi0) ? 0x55 : near;
  if (r > kHalfPi) {
    // The far pole is reached when the cap passes it by more than the centre's latitude.
    const double d = r - kHalfPi;
    if (qo_eq(lat, d)) return north ? 0x56 : 0x65;
    return d > lat ? 0x66 : near;
  }
  const double f = kHalfPi - r;
  if (qo_eq(lat, f)) return north ? 0x05 : 0x50;
  return f > lat ? 0x00 : near;
}

void qo_hzn_authalic_to_geodetic(QO_HORIZON *h, const double *block, double e2) {
  if (h == nullptr) return;
  for (int32_t k = 0; k < h[0].num_parts; ++k) {
    if (h[k].coords == nullptr) continue;
    for (int32_t i = 0; i < h[k].num_points; ++i)
      h[k].coords[2 * i + 1] = qo_beta_to_phi_wconst(block, e2, h[k].coords[2 * i + 1]);
  }
}
