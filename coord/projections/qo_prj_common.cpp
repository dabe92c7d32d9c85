/* Steps shared by the conformal grid projections: constants attached or built for one call, the
 * pole latitude of the series, the spherical transverse Mercator and the Newton solution of a
 * series for a pair of unknowns. */
#include "coord/projections/qo_prj_common.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;
// cos phi sin dlam at +-1 becomes +-(1 - 2^-48) so that the easting stays finite.
constexpr double kUnitBound = 0.9999999999999964;

constexpr qo_prj_valid_parm kTmParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},      {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},       {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_WARNING},
};

}  // namespace

// The tangent of the returned pole latitude is about 1.8e14 and its cosine about 5.6e-15, so
// callers can multiply their powers without overflow.
double qo_prj_snap_pole(double phi) {
  if (phi >= 0.0) {
    if (phi == kHalfPi || qo_eq(phi, kHalfPi)) return kQoPrjPoleLatitude;
  } else if (phi == -kHalfPi || qo_eq(phi, -kHalfPi)) {
    return -kQoPrjPoleLatitude;
  }
  return phi;
}

double *qo_prj_constants_attach(qo_constants *c, int32_t nints, int32_t ndoubles) {
  if (c == nullptr) return nullptr;
  auto *ivals = static_cast<int32_t *>(qo_allocate_rtn(nints * sizeof(int32_t), 0, 0));
  auto *dvals = static_cast<double *>(qo_allocate_rtn(ndoubles * sizeof(double), 0, 0));
  // One of the two allocations may have succeeded, so both pointers are released and c is left as
  // it was.
  if (ivals == nullptr || dvals == nullptr) {
    qo_deallocate_rtn(ivals, 0, 0);
    qo_deallocate_rtn(dvals, 0, 0);
    return nullptr;
  }
  std::memset(ivals, 0, nints * sizeof(int32_t));
  std::memset(dvals, 0, ndoubles * sizeof(double));
  // These two writes are unconditional, so nints must be at least 2.
  ivals[0] = nints;
  ivals[1] = ndoubles;
  qo_constants_ivals_set(c, ivals);
  qo_constants_dvals_set(c, dvals);
  return dvals;
}

QoPrjAttached qo_prj_attach_figure(qo_constants *c, const double *sphere, const double *parm,
                                   int32_t sphere_count, int32_t ellipsoid_count) {
  QoPrjAttached k{nullptr, 0, {0.0, 0.0, true}};
  if (c == nullptr || sphere == nullptr || parm == nullptr) return k;
  // The figure and count are set before the allocation. After a failed allocation they are filled
  // in while d is null, so d is the member to test for success.
  k.f = QoPrjFigure{sphere[0], sphere[1], qo_sphere(sphere[1]) != 0};
  k.count = k.f.on_sphere ? sphere_count : ellipsoid_count;
  k.d = qo_prj_constants_attach(c, 2, k.count);
  return k;
}

QoPrjCallConstants::QoPrjCallConstants(QO_PRJ_CONSTFUNC fill, const double *sphere, double *parm,
                                       const int32_t *ivals, const double *dvals)
    : ivals_(ivals), dvals_(dvals) {
  // Only dvals decides. Given constants are used as they stand, with ivals taken along unchecked,
  // and record_ stays null so that the destructor does not release the caller's arrays.
  if (dvals != nullptr) return;
  record_ = qo_constants_new();
  // A negative result alone means failure; 0 is a valid count and may leave dvals null. A record
  // whose fill failed stays in record_, and the destructor releases it.
  if (record_ == nullptr || fill(record_, sphere, parm) < 0) {
    ok_ = false;
    return;
  }
  ivals_ = qo_constants_ivals(record_);
  dvals_ = qo_constants_dvals(record_);
}

QoPrjCallConstants::~QoPrjCallConstants() {
  qo_constants_del(record_);
}

// sphere and count are read without a null check, so the caller tests them first. sphere_count
// must be at least 2, because the spherical case writes two doubles.
double *qo_prj_tm_attach(qo_constants *c, const double *sphere, double k0, int32_t nints,
                         int32_t sphere_count, int32_t ellipsoid_count, int32_t *count) {
  const double a = sphere[0];
  const bool on_sphere = qo_sphere(sphere[1]);
  *count = on_sphere ? sphere_count : ellipsoid_count;
  double *dvals = qo_prj_constants_attach(c, nints, *count);
  if (dvals != nullptr && on_sphere) {
    const QoPrjConsts<QoPrjTmSphere, double> d(dvals);
    d[QoPrjTmSphere::ScaledRadius] = a * k0;
    d[QoPrjTmSphere::HalfScaledRadius] = a * k0 / 2.0;
  }
  return dvals;
}

void qo_prj_tm_sphere_fwd(double ak0, double lam0, double phi0, int32_t n, double (*xy)[2]) {
  for (int32_t i = 0; i < n; ++i) {
    const double dlam = qo_delta(xy[i][0] - lam0);
    const double phi = qo_prj_snap_pole(xy[i][1]);
    double b = std::cos(phi) * std::sin(dlam);
    // At 1 the logarithm below would be infinite. With the bound the quotient is about 2^49, so
    // the easting stops near 16.98 times ak0.
    if (b == 1.0 || qo_eq(b, 1.0)) {
      b = kUnitBound;
    } else if (b == -1.0 || qo_eq(b, -1.0)) {
      b = -kUnitBound;
    }
    // This is ak0 times the inverse hyperbolic tangent of b: on the equator at dlam = 30 degrees,
    // b is 0.5 and the easting is ln(3) / 2 = 0.549 times ak0.
    xy[i][0] = std::log((1.0 + b) / (1.0 - b)) * (ak0 / 2.0);
    xy[i][1] = (std::atan2(std::tan(phi), std::cos(dlam)) - phi0) * ak0;
  }
}

void qo_prj_tm_sphere_inv(double ak0, double lam0, double phi0, int32_t n, double (*xy)[2]) {
  for (int32_t i = 0; i < n; ++i) {
    const double d = xy[i][1] / ak0 + phi0;
    const double e = xy[i][0] / ak0;
    const double ep = std::exp(e);
    const double em = std::exp(-e);
    // This is sin(d) / cosh(e). For a very large easting one exponential overflows to infinity, v
    // becomes 0, and the point comes out on the equator 90 degrees from lam0.
    double v = 2.0 * std::sin(d) / (ep + em);
    // Rounding past 1 would make asin return NaN.
    if (v > 1.0 || v < -1.0) v = v > 0.0 ? 1.0 : -1.0;
    // The common factor 2 cancels in atan2. For e = 0.549 and d = 0 the arguments are 1.155 and 2,
    // which gives back the 30 degrees of the forward example.
    xy[i][0] = qo_delta(lam0 + std::atan2(ep - em, 2.0 * std::cos(d)));
    xy[i][1] = std::asin(v);
  }
}

void qo_prj_newton_pair(const double start[2], qo_lnsrch_fn residual, void *a1, void *a2, void *a3,
                        double x[2]) {
  // One callback serves both roles: a null rows pointer asks for the residual alone, a real one
  // for the Jacobian as well.
  qo_prj_newton_pair_with(
      start, [&](const double *at, double *f) { residual(at, a1, a2, a3, f, nullptr); },
      [&](const double *at, double *f, double **rows) { residual(at, a1, a2, a3, f, rows); }, x);
}

int32_t qo_prj_tm_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_list<kTmParameters>(slots, name, err);
}
