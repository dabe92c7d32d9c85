/* Adams' second world map in a square: the sphere turned so that the centre lies at (0, 0) and the
 * chosen azimuth points north, taken conformally onto the hemisphere about (0, 0) by halving the
 * longitude and the stereographic angle from the north pole, then into the square of the
 * quincuncial map; enlarged by sqrt 2 and turned in the plane. The inverse refuses a point off
 * the outline.
 * Formulas: after O. S. Adams, Elliptic Functions Applied to Conformal World Maps, U.S. Coast and
 * Geodetic Survey Special Publication 112 (1925). */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_quincuncial.h"

namespace {

constexpr double kHalfPi = kQoPrjHalfPi;

constexpr qo_prj_valid_parm qo_prj_adams_square_ii_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Center, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Center, QO_SEV_ERROR}, {qo_parm::Azimuth, QO_SEV_ERROR},
    {qo_parm::XY_Plane_Rotation, QO_SEV_ERROR},
};

int32_t qo_prj_adams_square_ii_constants(qo_constants *c, const double *sphere, double *parm) {
  if (parm == nullptr) return -1;
  int32_t count = 0;
  double *dvals = qo_prj_quincuncial_attach(c, sphere, 2, QO_ADAMS_SPHERE_COUNT,
                                            QO_ADAMS_ELLIPSOID_COUNT, &count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<qo_adams_square_ii_dvals, double> d(dvals);
  const QoQuincuncialCentre centre = qo_prj_quincuncial_centre(
      sphere[0], sphere[1], parm[qo_slot::Latitude_Of_Center], d.at(QO_ADAMS_CONFORMAL));
  const double gamma = qo_delta(parm[qo_slot::Azimuth]);
  const double rot = qo_delta(parm[qo_slot::XY_Plane_Rotation]);
  d[QO_ADAMS_G] = centre.rc * parm[qo_slot::Scale_Factor];
  d[QO_ADAMS_COS_CHIC] = std::cos(centre.chi);
  d[QO_ADAMS_SIN_CHIC] = std::sin(centre.chi);
  d[QO_ADAMS_CHIC] = centre.chi;
  d[QO_ADAMS_COS_GAMMA] = std::cos(gamma);
  d[QO_ADAMS_SIN_GAMMA] = std::sin(gamma);
  d[QO_ADAMS_COS_ROT] = std::cos(rot);
  d[QO_ADAMS_SIN_ROT] = std::sin(rot);
  d[QO_ADAMS_RC] = centre.rc;
  return count;
}

// The forward and inverse of the points of one call, from the constants d.
struct Frame {
  QoPrjConsts<qo_adams_square_ii_dvals> d;
  QoPrjFigure f;

  Frame(const int32_t *, const double *dvals, const QoPrjFigure &figure, const double *)
      : d(dvals), f(figure) {}

  double chi(double phi) const {
    return f.on_sphere ? phi : qo_phi_to_chi_wconst(d.at(QO_ADAMS_CONFORMAL), f.e2, phi);
  }
  double phi(double chi) const {
    return f.on_sphere ? chi : qo_chi_to_phi_wconst(d.at(QO_ADAMS_CONFORMAL), f.e2, chi);
  }

  QoPrjPair fwd(double dlam, double phi) const {
    const double k = d[QO_ADAMS_K];
    double lam1, phi1, lam2, phi2;
    // The centre to (0, 0), then the azimuth gamma to the north.
    qo_lam_phi_single_axis_rotation_on_sphere_2(1, -1, -1, &lam1, &phi1, dlam, chi(phi),
                                                d[QO_ADAMS_COS_CHIC], d[QO_ADAMS_SIN_CHIC]);
    qo_lam_phi_single_axis_rotation_on_sphere_2(0, -1, -1, &lam2, &phi2, lam1, phi1,
                                                d[QO_ADAMS_COS_GAMMA], d[QO_ADAMS_SIN_GAMMA]);
    // Onto the hemisphere about (0, 0): the longitude and the stereographic angle halved.
    const double u = lam2 / 2.0;
    const double psi = kHalfPi - 2.0 * std::atan(std::sqrt(std::tan((kHalfPi - phi2) / 2.0)));
    const QoPrjPair a = qo_prj_quincuncial_equatorial_fwd(u, psi);
    const qo_dcomplex z = qo_prj_quincuncial_solve_inner(qo_prj_quincuncial_w(a.u, a.v));
    const QoPrjPair s = qo_prj_quincuncial_square(z, k);
    const double gg = kQoQuincuncialRoot2 * d[QO_ADAMS_G];
    const double cr = d[QO_ADAMS_COS_ROT], sr = d[QO_ADAMS_SIN_ROT];
    return {gg * (s.u * cr + s.v * sr), gg * (-s.u * sr + s.v * cr)};
  }

  QoPrjPair inv(double x, double y) const {
    const double k = d[QO_ADAMS_K];
    const double gg = kQoQuincuncialRoot2 * d[QO_ADAMS_G];
    const double u = x / gg, v = y / gg;
    const double cr = d[QO_ADAMS_COS_ROT], sr = d[QO_ADAMS_SIN_ROT];
    const double x0 = u * cr - v * sr, y0 = u * sr + v * cr;
    if (!qo_prj_quincuncial_in_diamond(x0, y0, kQoQuincuncialRoot2 * k)) {
      return {qo_double_nan(), qo_double_nan()};
    }
    const QoPrjPair ac = qo_prj_quincuncial_azimuth(qo_prj_quincuncial_unsquare(x0, y0, k), k);
    const QoPrjPair h = qo_prj_quincuncial_equatorial_inv(ac.u, ac.v);
    const double lam2 = 2.0 * h.u;
    const double t = qo_tan_pid4_minus_phid2(0, 1, h.v);
    const double phi2 = kHalfPi - 2.0 * std::atan(t * t);
    double lam1, phi1, dlam, chi;
    qo_lam_phi_single_axis_rotation_on_sphere_2(0, -1, -1, &lam1, &phi1, lam2, phi2,
                                                d[QO_ADAMS_COS_GAMMA], -d[QO_ADAMS_SIN_GAMMA]);
    qo_lam_phi_single_axis_rotation_on_sphere_2(1, -1, 1, &dlam, &chi, lam1, phi1,
                                                d[QO_ADAMS_COS_CHIC], d[QO_ADAMS_SIN_CHIC]);
    return {dlam, phi(chi)};
  }
};

int32_t qo_prj_adams_square_ii_fwd(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                   const int32_t *ivals, const double *dvals) {
  return qo_prj_quincuncial_call<Frame, true>(qo_prj_adams_square_ii_constants,
                                              qo_slot::Longitude_Of_Center, sphere, parm, n, xy,
                                              ivals, dvals);
}

int32_t qo_prj_adams_square_ii_inv(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                                   const int32_t *ivals, const double *dvals) {
  return qo_prj_quincuncial_call<Frame, false>(qo_prj_adams_square_ii_constants,
                                               qo_slot::Longitude_Of_Center, sphere, parm, n, xy,
                                               ivals, dvals);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_adams_square_ii_vector =
    qo_prj_record(QO_PRJ_ADAMS_SQUARE_II, "Adams_Square_II", qo_prj_adams_square_ii_fwd,
                  qo_prj_adams_square_ii_inv, qo_prj_adams_square_ii_constants,
                  qo_prj_valid_list<qo_prj_adams_square_ii_parms>);
