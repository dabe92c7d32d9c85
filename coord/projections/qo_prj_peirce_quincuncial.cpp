/* Peirce's quincuncial map: the whole sphere conformally in a square by cn(z | 1/2) of the
 * stereographic coordinate about the centre (a pole, a point of the equator or any other point),
 * the opposite hemisphere in the four corner triangles; a square or a diamond outline, conformal
 * latitudes on the ellipsoid. The inverse refuses a point off the outline.
 * Formulas: after C. S. Peirce, A quincuncial projection of the sphere, American Journal of
 * Mathematics 2 (1879). */
#include <cmath>

#include "coord/core/math/qo_auxlat.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/math/qo_trig.h"
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_quincuncial.h"

namespace {

constexpr double kPi = kQoPrjPi;
constexpr double kHalfPi = kQoPrjHalfPi;
constexpr double kQuarterPi = 0.7853981633974483;
// From this p = tan(c/2) on a point lies within rounding of the point opposite the centre
// (pi - c < 2^-51), whose image is a corner.
constexpr double kCornerP = 4503599627370496.0;  // 2^52

constexpr qo_prj_valid_parm qo_prj_peirce_quincuncial_parms[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},  {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},   {qo_parm::Option, QO_SEV_WARNING},
    {qo_parm::Central_Meridian, QO_SEV_ERROR}, {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
};

// The layout of an Option value: its integer part after adding 0.001, toward zero; 0 (and NaN)
// is the square outline, every other value the diamond.
bool diamond_of(double option) {
  const double v = option + 0.001;
  return std::fabs(v) >= 1.0;
}

int32_t qo_prj_peirce_quincuncial_constants(qo_constants *c, const double *sphere, double *parm) {
  if (parm == nullptr) return -1;
  int32_t count = 0;
  double *dvals = qo_prj_quincuncial_attach(
      c, sphere, QO_PEIRCE_IVALS_COUNT, QO_PEIRCE_SPHERE_COUNT, QO_PEIRCE_ELLIPSOID_COUNT, &count);
  if (dvals == nullptr) return -1;
  const QoPrjConsts<qo_peirce_quincuncial_dvals, double> d(dvals);
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const QoQuincuncialCentre centre =
      qo_prj_quincuncial_centre(sphere[0], sphere[1], phi0, d.at(QO_PEIRCE_CONFORMAL));
  qo_constants_ivals(c)[QO_PEIRCE_HEMISPHERE] = phi0 < 0.0 ? -1 : 1;
  d[QO_PEIRCE_G] = centre.rc * parm[qo_slot::Scale_Factor];
  d[QO_PEIRCE_COS_CHI0] = std::cos(centre.chi);
  d[QO_PEIRCE_SIN_CHI0] = std::sin(centre.chi);
  d[QO_PEIRCE_CHI0] = centre.chi;
  return count;
}

// What a call reads: the constants, the aspect and the layout.
struct Frame {
  double k, g, cchi0, schi0;
  int32_t h;
  const double *block;
  double e2;
  bool on_sphere;
  bool diamond;
  QoQuincuncialAspect aspect;

  Frame(const int32_t *ivals, const double *dvals, const QoPrjFigure &f, const double *parm)
      : Frame(ivals, QoPrjConsts<qo_peirce_quincuncial_dvals>(dvals), f, parm) {}
  Frame(const int32_t *ivals, QoPrjConsts<qo_peirce_quincuncial_dvals> d, const QoPrjFigure &f,
        const double *parm)
      : k(d[QO_PEIRCE_K]),
        g(d[QO_PEIRCE_G]),
        cchi0(d[QO_PEIRCE_COS_CHI0]),
        schi0(d[QO_PEIRCE_SIN_CHI0]),
        h(ivals != nullptr && ivals[QO_PEIRCE_HEMISPHERE] < 0 ? -1 : 1),
        block(d.at(QO_PEIRCE_CONFORMAL)),
        e2(f.e2),
        on_sphere(f.on_sphere),
        diamond(diamond_of(parm[qo_slot::Option])),
        aspect(qo_prj_quincuncial_aspect(parm[qo_slot::Latitude_Of_Origin])) {}

  double chi(double phi) const { return on_sphere ? phi : qo_phi_to_chi_wconst(block, e2, phi); }
  double phi(double chi) const { return on_sphere ? chi : qo_chi_to_phi_wconst(block, e2, chi); }

  // The azimuth from the centre (turned by the layout) and p = tan(c/2) of a point.
  QoPrjPair azimuth(double dlam, double chi) const {
    QoPrjPair a{};
    switch (aspect) {
      case QoQuincuncialAspect::kPolar:
        if (h > 0) {
          return {diamond ? qo_delta(kPi - dlam - kQuarterPi) : qo_delta(kPi - dlam),
                  qo_tan_pid4_minus_phid2(1, 1, chi)};
        }
        return {diamond ? qo_delta(dlam - kQuarterPi) : dlam, qo_tan_pid4_plus_phid2(0, 1, chi)};
      case QoQuincuncialAspect::kEquatorial:
        a = qo_prj_quincuncial_equatorial_fwd(dlam, chi);
        break;
      case QoQuincuncialAspect::kOblique: {
        const double cchi = std::cos(chi), schi = std::sin(chi), cdlam = std::cos(dlam);
        a = qo_prj_quincuncial_toward(std::sin(dlam) * cchi, cchi0 * schi - schi0 * cchi * cdlam,
                                      schi0 * schi + cchi0 * cchi * cdlam);
        break;
      }
    }
    if (diamond) a.u = qo_delta(a.u - kQuarterPi);
    return a;
  }

  // The corner of the square that holds the point opposite the centre, seen at azimuth alpha.
  qo_dcomplex corner(double alpha) const {
    if (std::isnan(alpha)) return {alpha, alpha};
    int t = static_cast<int>(std::floor(std::fabs(alpha) / kHalfPi));
    if (t == 2) t = 1;
    return {2.0 * k * (1 - t), alpha >= 0.0 ? -k : k};
  }

  QoPrjPair fwd(double dlam, double phi) const {
    const QoPrjPair a = azimuth(dlam, chi(phi));
    const qo_dcomplex z = qo_double_is_infinity(a.v) || a.v >= kCornerP
                              ? corner(a.u)
                              : qo_prj_quincuncial_solve(qo_prj_quincuncial_w(a.u, a.v), k);
    if (!diamond) {
      const QoPrjPair s = qo_prj_quincuncial_square(z, k);
      return {s.u * g, s.v * g};
    }
    const double ak = z.re - k;
    return {(ak - z.im) * g, (z.im + ak) * g};
  }

  QoPrjPair inv(double x, double y) const {
    const double nan = qo_double_nan();
    const double u = x / g, v = y / g;
    qo_dcomplex z;
    if (!diamond) {
      if (!qo_prj_quincuncial_in_square(u, v, kQoQuincuncialRoot2 * k)) return {nan, nan};
      z = qo_prj_quincuncial_unsquare(u, v, k);
    } else {
      if (!qo_prj_quincuncial_in_diamond(u, v, 2.0 * k)) return {nan, nan};
      z = {k + (u + v) / 2.0, (v - u) / 2.0};
    }
    const QoPrjPair ac = qo_prj_quincuncial_azimuth(z, k);
    const double alpha = ac.u, c = ac.v;
    if (aspect == QoQuincuncialAspect::kPolar) {
      double dlam;
      if (h > 0) {
        dlam = diamond ? qo_delta(kPi - alpha - kQuarterPi) : qo_delta(kPi - alpha);
      } else {
        dlam = diamond ? qo_delta(alpha + kQuarterPi) : alpha;
      }
      return {dlam, phi((kHalfPi - c) * h)};
    }
    const double a1 = diamond ? qo_delta(alpha + kQuarterPi) : alpha;
    if (aspect == QoQuincuncialAspect::kEquatorial) {
      const QoPrjPair p = qo_prj_quincuncial_equatorial_inv(a1, c);
      return {p.u, phi(p.v)};
    }
    const QoPrjPair p = qo_prj_quincuncial_oblique_inv(a1, c, cchi0, schi0);
    return {p.u, phi(p.v)};
  }
};

int32_t qo_prj_peirce_quincuncial_fwd(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_quincuncial_call<Frame, true>(qo_prj_peirce_quincuncial_constants,
                                              qo_slot::Central_Meridian, sphere, parm, n, xy, ivals,
                                              dvals);
}

int32_t qo_prj_peirce_quincuncial_inv(const double *sphere, double *parm, int32_t n,
                                      double (*xy)[2], const int32_t *ivals, const double *dvals) {
  return qo_prj_quincuncial_call<Frame, false>(qo_prj_peirce_quincuncial_constants,
                                               qo_slot::Central_Meridian, sphere, parm, n, xy,
                                               ivals, dvals);
}

}  // namespace

extern "C" constinit const QO_PRJ_VECTOR qo_prj_peirce_quincuncial_vector =
    qo_prj_record(QO_PRJ_PEIRCE_QUINCUNCIAL, "Peirce_Quincuncial", qo_prj_peirce_quincuncial_fwd,
                  qo_prj_peirce_quincuncial_inv, qo_prj_peirce_quincuncial_constants,
                  qo_prj_valid_list<qo_prj_peirce_quincuncial_parms>);
