/* Molodensky: a datum shift by three translations through the standard Molodensky formulas,
 * directly in geodetic coordinates. Computed from the call's parameters every time; an inverse
 * does not exactly undo a forward. */
#include "coord/methods/qo_mth_common.h"

namespace {

int32_t qo_mth_molodensky_fwd(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                              double (*xy)[2], double *h) {
  return qo_mth::molodensky(gt, parm, n, xy, h, true, false);
}

int32_t qo_mth_molodensky_inv(const qo_struct_t *gt, double *parm, const double *, int32_t n,
                              double (*xy)[2], double *h) {
  return qo_mth::molodensky(gt, parm, n, xy, h, false, false);
}

int32_t qo_mth_molodensky_dflts(qo_struct_t **slots) {
  return qo_mth::defaults(slots, qo_mth::kTranslationParameters);
}

int32_t qo_mth_molodensky_valid(qo_struct_t **slots, const char *name, qo_errext *err) {
  return qo_mth::check(slots, name, err, qo_mth::kTranslationParameters);
}

}  // namespace

extern "C" const qo_method_vector qo_mth_molodensky_vector = {
    QO_MTH_MOLODENSKY,       0x401,   "Molodensky", qo_mth_molodensky_fwd,
    qo_mth_molodensky_inv,   nullptr, nullptr,      qo_mth_molodensky_dflts,
    qo_mth_molodensky_valid, nullptr, nullptr,
};
