/* New_Zealand_Map_Grid: the conformal grid of the published New Zealand Map Grid definition. A
 * power series in the latitude difference gives the difference of isometric latitude, and a
 * complex polynomial of degree six maps (that difference, longitude difference) onto the grid;
 * the inverse refines a second polynomial by exactly two Newton-type steps. Every coefficient
 * belongs to the definition: only a, the longitude and the latitude of origin come from the
 * coordinate system.
 * Formulas: EPSG Guidance Note 7-2, New Zealand Map Grid. */
#include <cmath>
#include <iterator>

#include "coord/core/math/qo_complex.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Radians to units of 10^5 arc-seconds, and back.
constexpr double kToSeries = 2.0626480624709638;
constexpr double kFromSeries = 0.48481368110953593;

// Latitude difference to difference of isometric latitude.
constexpr double kA[] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                         -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
// The grid polynomial.
constexpr qo_dcomplex kB[] = {{0.7557853228, 0.0},        {0.249204646, 0.003371507},
                              {-0.001541739, 0.04105856}, {-0.10162907, 0.01727609},
                              {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
// First estimate of the inverse.
constexpr qo_dcomplex kC[] = {{1.3231270439, 0.0},         {-0.577245789, -0.007809598},
                              {0.508307513, -0.112208952}, {-0.15094762, 0.18200602},
                              {1.01418179, 1.64497696},    {1.9660549, 2.5127645}};
// Difference of isometric latitude back to latitude difference.
constexpr double kD[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                         0.007317,     0.0122,       0.00394,     -0.0013};

// sum c[k-1] u^k for k = 1 .. count.
double real_series(const double *c, int count, double u) {
  double sum = 0.0;
  for (int k = 1; k <= count; ++k) sum += c[k - 1] * std::pow(u, k);
  return sum;
}

// z^k by k multiplications from 1.
qo_dcomplex power(qo_dcomplex z, int k) {
  qo_dcomplex p = {1.0, 0.0};
  for (int i = 0; i < k; ++i) p = qo_dcomp_mult(p, z);
  return p;
}

// sum factor(k) c[k-1] z^(k - shift) for k = from .. 6.
template <class Factor>
qo_dcomplex poly(const qo_dcomplex *c, int from, int shift, qo_dcomplex z, Factor factor) {
  qo_dcomplex sum = {0.0, 0.0};
  for (int k = from; k <= 6; ++k) {
    const double f = factor(k);
    const qo_dcomplex term = qo_dcomp_mult({f * c[k - 1].re, f * c[k - 1].im}, power(z, k - shift));
    sum = qo_dcomp_add(sum, term);
  }
  return sum;
}

int32_t qo_prj_new_zealand_map_grid_fwd(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *, const double *) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const auto one = [](int) { return 1.0; };
  for (int32_t i = 0; i < n; ++i) {
    const double dlam = qo_delta(xy[i][0] - parm[qo_slot::Longitude_Of_Origin]);
    const double u = (xy[i][1] - parm[qo_slot::Latitude_Of_Origin]) * kToSeries;
    const qo_dcomplex zeta = {real_series(kA, 10, u), dlam};
    const qo_dcomplex z = poly(kB, 1, 0, zeta, one);
    xy[i][0] = a * z.im;
    xy[i][1] = a * z.re;
  }
  return n;
}

int32_t qo_prj_new_zealand_map_grid_inv(const double *sphere, double *parm, int32_t n,
                                        double (*xy)[2], const int32_t *, const double *) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const double a = sphere[0];
  const auto one = [](int) { return 1.0; };
  for (int32_t i = 0; i < n; ++i) {
    const qo_dcomplex z = {xy[i][1] / a, xy[i][0] / a};
    qo_dcomplex zeta = poly(kC, 1, 0, z, one);
    for (int step = 0; step < 2; ++step) {
      const qo_dcomplex num = qo_dcomp_add(z, poly(kB, 2, 0, zeta, [](int k) { return k - 1.0; }));
      const qo_dcomplex den = poly(kB, 1, 1, zeta, [](int k) { return static_cast<double>(k); });
      zeta = qo_dcomp_div(num, den);
    }
    const double dphi = real_series(kD, 9, zeta.re);
    xy[i][0] = qo_delta(zeta.im + parm[qo_slot::Longitude_Of_Origin]);
    xy[i][1] = parm[qo_slot::Latitude_Of_Origin] + dphi * kFromSeries;
  }
  return n;
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Longitude_Of_Origin, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

int32_t qo_prj_new_zealand_map_grid_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_new_zealand_map_grid_vector = qo_prj_record(
    QO_PRJ_NEW_ZEALAND_MAP_GRID, "New_Zealand_Map_Grid", qo_prj_new_zealand_map_grid_fwd,
    qo_prj_new_zealand_map_grid_inv, nullptr, qo_prj_new_zealand_map_grid_valid);
