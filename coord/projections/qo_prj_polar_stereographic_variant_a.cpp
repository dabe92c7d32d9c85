/* Polar_Stereographic_Variant_A: Stereographic about the pole nearest Latitude_Of_Origin, with
 * Scale_Factor at the pole (EPSG variant A). The latitude of origin is moved onto that pole in the
 * caller's parameter array; everything else is Stereographic's.
 * Formulas: EPSG Guidance Note 7-2, Polar Stereographic (variant A). */
#include <cmath>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/projections/qo_prj_azimuthal.h"
#include "coord/projections/qo_prj_kit.h"
#include "coord/projections/qo_prj_valid.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// Moves Latitude_Of_Origin onto the pole of its sign (zero counts as north) unless it lies within
// 2^-53 of it already, well inside the pole band of Stereographic.
void settle_origin(double *parm) {
  const double phi0 = parm[qo_slot::Latitude_Of_Origin];
  const double pole = phi0 >= 0.0 ? kHalfPi : -kHalfPi;
  if (phi0 == pole ||
      std::fabs(phi0 - pole) <= (1.0 + (std::fabs(phi0) + kHalfPi) / 2.0) * QO_EPS_53)
    return;
  parm[qo_slot::Latitude_Of_Origin] = pole;
}

}  // namespace

QO_PRJ_DELEGATE_NAMED(qo_prj_polar_stereographic_variant_a, qo_prj_stereographic_vector,
                      settle_origin)

namespace {

constexpr qo_prj_valid_parm kParameters[] = {
    {qo_parm::False_Easting, QO_SEV_WARNING},    {qo_parm::False_Northing, QO_SEV_WARNING},
    {qo_parm::Scale_Factor, QO_SEV_WARNING},     {qo_parm::Longitude_Of_Origin, QO_SEV_ERROR},
    {qo_parm::Latitude_Of_Origin, QO_SEV_ERROR},
};

}  // namespace

int32_t qo_prj_polar_stereographic_variant_a_valid(qo_struct_t **slots, const char *name,
                                                   qo_errext *err) {
  return qo_prj_valid_list<kParameters>(slots, name, err);
}

extern "C" constinit const QO_PRJ_VECTOR qo_prj_polar_stereographic_variant_a_vector =
    qo_prj_record(
        QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_A, "Polar_Stereographic_Variant_A",
        qo_prj_polar_stereographic_variant_a_fwd, qo_prj_polar_stereographic_variant_a_inv,
        qo_prj_polar_stereographic_variant_a_constants, qo_prj_polar_stereographic_variant_a_valid);
