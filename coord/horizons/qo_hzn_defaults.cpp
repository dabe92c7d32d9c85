/* The horizon sets whose own files are not part of the library yet: each carries its projection's
 * code and shared stand-ins for the members it will have. A horizon set's file replaces its record
 * here by defining it (a strong definition wins over these weak ones). */
#include "coord/horizons/qo_hzn_defaults.h"

#include "coord/core/qo_parmlist.h"
#include "coord/core/qo_projection.h"

QO_HORIZON *qo_hzn_defaults_horizon(const double *, double *) {
  return nullptr;
}

int32_t qo_hzn_defaults_pcsminmax(const qo_struct_t *, double *, double *) {
  return 0;
}

int32_t qo_hzn_defaults_info(qo_pcsinfo *, const qo_struct_t *, const double *, double *, double) {
  return 1;
}

int32_t qo_hzn_defaults_dflts(qo_struct_t **) {
  return 0;
}

int32_t qo_hzn_defaults_store(qo_struct_t **slots, const int32_t *codes, int32_t count) {
  if (slots == nullptr || codes == nullptr) return 0;
  int32_t stored = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t slot = qo_parmlist_index_from_code(codes[i]);
    if (slot < 0 || slot >= QO_PARM_ARRAY_SIZE || slots[slot] != nullptr) continue;
    qo_struct_t *parameter = qo_parmlist_parameter_from_code(codes[i], nullptr);
    if (parameter == nullptr) continue;
    slots[slot] = parameter;
    ++stored;
  }
  return stored;
}

#define QO_HZN_PLACEHOLDER(file, macro, code, name, members)                      \
  extern "C" __attribute__((weak)) const QO_HZN_VECTOR qo_hzn_##file##_vector = { \
      (code),                                                                     \
      qo_hzn_defaults_horizon,                                                    \
      qo_hzn_defaults_horizon,                                                    \
      ((members)&QO_PRJL_RASTER) ? qo_hzn_defaults_horizon : nullptr,             \
      ((members)&QO_PRJL_RASTER) ? qo_hzn_defaults_horizon : nullptr,             \
      qo_hzn_defaults_info,                                                       \
      qo_hzn_defaults_dflts,                                                      \
      ((members)&QO_PRJL_MINMAX) ? qo_hzn_defaults_pcsminmax : nullptr,           \
  };
QO_PROJECTION_LIST(QO_HZN_PLACEHOLDER)
#undef QO_HZN_PLACEHOLDER
