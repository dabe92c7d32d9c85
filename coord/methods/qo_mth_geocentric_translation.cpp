/* Geocentric_Translation: a datum shift by three translations of geocentric coordinates, from the
 * first system's ellipsoid to the second's (the inverse subtracts them on the way back). Computed
 * from the call's parameters every time. */
#include "coord/methods/qo_mth_common.h"

namespace {

int32_t convert(const qo_struct_t *gt, const double *parm, int32_t n, double (*xy)[2], double *h,
                bool forward) {
  if (n <= 0 || parm == nullptr || xy == nullptr) return n;
  qo_mth::Sphere source, target;
  qo_mth::spheres(gt, forward, &source, &target);
  const qo_mth::Helmert shift = qo_mth::helmert(parm, 0.0, 0.0, 0.0, 0.0, nullptr);
  return qo_mth::helmert_apply(shift, !forward, source, target, n, xy, h);
}

int32_t qo_mth_geocentric_translation_fwd(const qo_struct_t *gt, double *parm, const double *,
                                          int32_t n, double (*xy)[2], double *h) {
  return convert(gt, parm, n, xy, h, true);
}

int32_t qo_mth_geocentric_translation_inv(const qo_struct_t *gt, double *parm, const double *,
                                          int32_t n, double (*xy)[2], double *h) {
  return convert(gt, parm, n, xy, h, false);
}

int32_t qo_mth_geocentric_translation_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, qo_mth::kTranslationParameters);
}

int32_t qo_mth_geocentric_translation_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, qo_mth::kTranslationParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_geocentric_translation_vector = {
    QO_MTH_GEOCENTRIC_TRANSLATION,
    0x401,
    "Geocentric_Translation",
    qo_mth_geocentric_translation_fwd,
    qo_mth_geocentric_translation_inv,
    nullptr,
    nullptr,
    qo_mth_geocentric_translation_dflts,
    qo_mth_geocentric_translation_valid,
    nullptr,
    nullptr,
};
