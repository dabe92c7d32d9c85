/* Molodensky_Abridged: a datum shift by three translations through the abridged Molodensky
 * formulas, directly in geodetic coordinates; the input height does not enter the latitude and
 * longitude shifts. Computed from the call's parameters every time. */
#include "coord/methods/qo_mth_common.h"

namespace {

int32_t qo_mth_molodensky_abridged_fwd(const qo_struct_t *gt, double *parm, const double *,
                                       int32_t n, double (*xy)[2], double *h) {
  return qo_mth::molodensky(gt, parm, n, xy, h, true, true);
}

int32_t qo_mth_molodensky_abridged_inv(const qo_struct_t *gt, double *parm, const double *,
                                       int32_t n, double (*xy)[2], double *h) {
  return qo_mth::molodensky(gt, parm, n, xy, h, false, true);
}

int32_t qo_mth_molodensky_abridged_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, qo_mth::kTranslationParameters);
}

int32_t qo_mth_molodensky_abridged_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, qo_mth::kTranslationParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_molodensky_abridged_vector = {
    QO_MTH_MOLODENSKY_ABRIDGED,
    0x401,
    "Molodensky_Abridged",
    qo_mth_molodensky_abridged_fwd,
    qo_mth_molodensky_abridged_inv,
    nullptr,
    nullptr,
    qo_mth_molodensky_abridged_dflts,
    qo_mth_molodensky_abridged_valid,
    nullptr,
    nullptr,
};
