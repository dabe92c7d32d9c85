/* The normal-aspect Mercator projection: conformal and cylindrical, true to scale along
 * Standard_Parallel_1 (times Scale_Factor), northings counted from Latitude_Of_Origin; on the
 * ellipsoid through the conformal latitude. The poles map to finite lines, never to infinity.
 * Formulas: EPSG Guidance Note 7-2, Mercator variants A, B and C. */
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_mercator.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// Parameter slots read.
constexpr int kCentralMeridian = 2;
constexpr int kStandardParallel1 = 3;
constexpr int kScaleFactor = 5;
constexpr int kLatitudeOfOrigin = 6;

// Layout of the double constants: the radius R, the northing term L0 of the origin and, on the
// ellipsoid, the conformal-latitude block.
constexpr int kRadius = 0;
constexpr int kOriginTerm = 1;
constexpr int kConformalBlock = 2;
constexpr int32_t kSphereDoubles = 2;
constexpr int32_t kEllipsoidDoubles = kConformalBlock + QO_AUXLAT_CONSTANTS_COUNT;
constexpr int32_t kIntegers = 2;

constexpr double kHalfPi = std::numbers::pi / 2.0;

// ln tan(pi/4 + chi/2) with both pole flags clear, so the poles stay finite (+-38.025...).
double isometric(double chi) {
  return std::log(qo_tan_pid4_plus_phid2(0, 0, chi));
}

}  // namespace

int32_t qo_prj_mercator_constants(qo_constants *c, const double *sphere, double *parm) {
  if (c == nullptr || sphere == nullptr || parm == nullptr) return -1;
  const double a = sphere[0];
  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  const int32_t count = on_sphere ? kSphereDoubles : kEllipsoidDoubles;

  auto *ivals = static_cast<int32_t *>(qo_allocate_rtn(kIntegers * sizeof(int32_t), 0, 0));
  auto *dvals = static_cast<double *>(qo_allocate_rtn(count * sizeof(double), 0, 0));
  if (ivals == nullptr || dvals == nullptr) {
    qo_deallocate_rtn(ivals, 0, 0);
    qo_deallocate_rtn(dvals, 0, 0);
    return -1;
  }
  qo_constants_ivals_set(c, ivals);
  qo_constants_dvals_set(c, dvals);
  std::memset(dvals, 0, count * sizeof(double));
  ivals[0] = kIntegers;
  ivals[1] = count;

  const double phi1 = parm[kStandardParallel1];
  const double k0 = parm[kScaleFactor];
  const double phi0 = parm[kLatitudeOfOrigin];
  if (on_sphere) {
    dvals[kRadius] = a * k0 * std::cos(phi1);
    dvals[kOriginTerm] = isometric(phi0);
  } else {
    double *block = dvals + kConformalBlock;
    qo_chi_conformal_constants(block, 0, e2);
    dvals[kRadius] = a * k0 * std::cos(phi1) / qo_w(e2, phi1);
    dvals[kOriginTerm] = isometric(qo_phi_to_chi_wconst(block, e2, phi0));
  }
  return count;
}

namespace {

// Constants built for one call when the caller has none, released on every way out.
class CallConstants {
 public:
  CallConstants(const double *sphere, double *parm, const double *given) : dvals_(given) {
    if (given != nullptr) return;
    record_ = qo_constants_new();
    if (record_ != nullptr && qo_prj_mercator_constants(record_, sphere, parm) >= 0) {
      dvals_ = qo_constants_dvals(record_);
    }
  }
  ~CallConstants() { qo_constants_del(record_); }
  CallConstants(const CallConstants &) = delete;
  CallConstants &operator=(const CallConstants &) = delete;
  const double *dvals() const { return dvals_; }

 private:
  qo_constants *record_ = nullptr;
  const double *dvals_;
};

}  // namespace

int32_t qo_prj_mercator_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *dvals) {
  if (n <= 0 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const CallConstants constants(sphere, parm, dvals);
  const double *k = constants.dvals();
  if (k == nullptr) return 0;

  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  const double radius = k[kRadius];
  const double origin = k[kOriginTerm];
  const double lam0 = parm[kCentralMeridian];
  for (int32_t i = 0; i < n; ++i) {
    const double dlam = qo_delta(xy[i][0] - lam0);
    const double phi = xy[i][1];
    const double chi = on_sphere ? phi : qo_phi_to_chi_wconst(k + kConformalBlock, e2, phi);
    xy[i][0] = radius * dlam;
    xy[i][1] = radius * (isometric(chi) - origin);
  }
  return n;
}

int32_t qo_prj_mercator_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                            const int32_t *, const double *dvals) {
  if (n <= 0 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const CallConstants constants(sphere, parm, dvals);
  const double *k = constants.dvals();
  if (k == nullptr) return 0;

  const double e2 = sphere[1];
  const bool on_sphere = qo_sphere(e2);
  const double radius = k[kRadius];
  const double origin = k[kOriginTerm];
  const double lam0 = parm[kCentralMeridian];
  for (int32_t i = 0; i < n; ++i) {
    const double chi = kHalfPi - 2.0 * std::atan(std::exp(-(xy[i][1] / radius + origin)));
    const double phi = on_sphere ? chi : qo_chi_to_phi_wconst(k + kConformalBlock, e2, chi);
    xy[i][0] = qo_delta(xy[i][0] / radius + lam0);
    xy[i][1] = phi;
  }
  return n;
}

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Standard_Parallel_1, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_mercator_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_prj_valid_check(slots, name, err, kParameters,
                            static_cast<int32_t>(std::size(kParameters)));
}

extern "C" const QO_PRJ_VECTOR qo_prj_mercator_vector = {
    QO_PRJ_MERCATOR,
    "Mercator",
    qo_prj_mercator_fwd,
    qo_prj_mercator_inv,
    qo_prj_mercator_constants,
    qo_prj_mercator_valid,
    nullptr,
    nullptr,
};
