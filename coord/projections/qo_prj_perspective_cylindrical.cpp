/* Perspective_Cylindrical: the perspective cylindrical projection from a point Perspective_Ratio
 * radii behind the axis, in an oblique aspect centred on (Central_Meridian, Latitude_Of_Origin),
 * true to scale along Pseudo_Standard_Parallel_1. Spherical: the semi-major axis is the radius
 * on any spheroid; no constants. */
#include <cmath>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

// What every call computes once: the radius, the origin and the perspective.
struct Frame {
  // c0 and s0 are the cosine and sine of the latitude of origin and turn the sphere; c1 is the
  // cosine of the standard parallel and p the perspective ratio, and these two shape the cylinder.
  double a, lam0, c0, s0, c1, p;
  explicit Frame(const double *sphere, const double *parm)
      : a(sphere[0]),
        lam0(parm[qo_slot::Central_Meridian]),
        c0(std::cos(parm[qo_slot::Latitude_Of_Origin])),
        s0(std::sin(parm[qo_slot::Latitude_Of_Origin])),
        c1(std::cos(parm[qo_slot::Pseudo_Standard_Parallel_1])),
        p(parm[qo_slot::Perspective_Ratio]) {}
};

int32_t qo_prj_perspective_cylindrical_fwd(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *, const double *) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Frame f(sphere, parm);
  for (int32_t i = 0; i < n; ++i) {
    const double dlam = qo_delta(xy[i][0] - f.lam0);
    const double phi = xy[i][1];
    // The sphere turned so that the origin lies at (0, 0).
    const double x = std::sin(dlam) * std::cos(phi);
    // The component towards the origin. At the origin itself it is c0 * c0 + s0 * s0 = 1 while the
    // other two are 0, so both turned angles come out 0.
    const double z = std::cos(dlam) * std::cos(phi) * f.c0 + std::sin(phi) * f.s0;
    const double lam_r = std::atan2(x, z);
    // atan2 over the length of the other two components needs no clamping, whereas asin would fail
    // on a sine rounded just above 1.
    const double phi_r = std::atan2(std::sin(phi) * f.c0 - std::cos(dlam) * std::cos(phi) * f.s0,
                                    std::sqrt(z * z + x * x));
    xy[i][0] = f.a * f.c1 * lam_r;
    // At phi_r equal to the standard parallel the factor p + c1 cancels and y = a sin(phi_r). With
    // p = 1 and the parallel at 0 this is 2a tan(phi_r / 2), so a turned pole lies at 2a.
    xy[i][1] = f.a * (f.p + f.c1) * std::sin(phi_r) / (std::cos(phi_r) + f.p);
  }
  return n;
}

int32_t qo_prj_perspective_cylindrical_inv(const double *sphere, double *parm, int32_t n,
                                           double (*xy)[2], const int32_t *, const double *) {
  if (n < 1 || xy == nullptr || sphere == nullptr || parm == nullptr) return 0;
  const Frame f(sphere, parm);
  for (int32_t i = 0; i < n; ++i) {
    const double u = std::atan(xy[i][1] / ((f.p + f.c1) * f.a));
    // u is the angle seen from the perspective point, and the sine rule gives phi_r - u = asin(p
    // sin u). For p = 1 that is u again: phi_r = 60 degrees has tan u = 0.866 / 1.5, so u = 30.
    // For p above 1, a sin u beyond 1 / p gives NaN, which reaches both outputs.
    const double phi_r = f.p == 1.0 ? 2.0 * u : u + std::asin(f.p * std::sin(u));
    const double lam_r = xy[i][0] / (f.a * f.c1);
    const double x = std::sin(lam_r) * std::cos(phi_r);
    // The forward's turn run backwards, so the s0 terms change sign.
    const double z = std::cos(lam_r) * std::cos(phi_r) * f.c0 - std::sin(phi_r) * f.s0;
    xy[i][0] = qo_delta(f.lam0 + std::atan2(x, z));
    xy[i][1] = std::atan2(std::cos(lam_r) * std::cos(phi_r) * f.s0 + std::sin(phi_r) * f.c0,
                          std::sqrt(z * z + x * x));
  }
  return n;
}

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},
    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
    {qo_parm::Pseudo_Standard_Parallel_1, QO_SEV_ERROR},
    {qo_parm::Perspective_Ratio, QO_SEV_ERROR},
};

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_perspective_cylindrical_vector = qo_prj_record(
    QO_PRJ_PERSPECTIVE_CYLINDRICAL, "Perspective_Cylindrical", qo_prj_perspective_cylindrical_fwd,
    qo_prj_perspective_cylindrical_inv, nullptr, qo_prj_valid_list<kParameters>);
