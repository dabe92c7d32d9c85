/* The records of the transformation methods whose own files are not part of the library yet:
 * each has its code, flags and canonical name, and shared stand-ins for the members it will have.
 * A method's file replaces its record here by defining it (a strong definition wins over these
 * weak ones). */
#include "coord/core/qo_methlist.h"

namespace {

// A method that changes no coordinate: every point counts as converted, untouched.
int32_t convert_none_needed(const qo_struct_t *, double *, const double *, int32_t n, double (*)[2],
                            double *) {
  return n;
}

// A method not built yet converts nothing and leaves the points as they were.
int32_t convert_nothing(const qo_struct_t *, double *, const double *, int32_t, double (*)[2],
                        double *) {
  return 0;
}

// Loading fails, so the transformation is marked as unusable instead of pretending to work.
int32_t load_nothing(qo_constants *, qo_struct_t **, int32_t, const qo_gcs_extent *) {
  return -1;
}

// Nothing was loaded, so nothing is released.
void unload_nothing(qo_constants *) {}

int32_t no_defaults(qo_struct_t **) {
  return 0;
}

int32_t accept_parameters(qo_struct_t **, const char *, qo_errext *) {
  return 1;
}

int32_t no_grid(const char *) {
  return 0;
}

int32_t no_files(qo_struct_t **, char *first, char *second) {
  if (first != nullptr) first[0] = '\0';
  if (second != nullptr) second[0] = '\0';
  return 0;
}

}  // namespace

#define QO_METH_PLACEHOLDER(prefix, file, code, flags, name, members)               \
  extern "C" __attribute__((weak)) const qo_method_vector prefix##file##_vector = { \
      (code),                                                                       \
      (flags),                                                                      \
      (name),                                                                       \
      ((flags)&QO_METHOD_NO_OP) ? convert_none_needed : convert_nothing,            \
      ((flags)&QO_METHOD_NO_OP) ? convert_none_needed : convert_nothing,            \
      ((members)&QO_MTHL_LOAD) ? load_nothing : nullptr,                            \
      ((members)&QO_MTHL_GRID) ? unload_nothing : nullptr,                          \
      no_defaults,                                                                  \
      accept_parameters,                                                            \
      ((members)&QO_MTHL_GRID) ? no_grid : nullptr,                                 \
      ((members)&QO_MTHL_GRID) ? no_files : nullptr,                                \
  };
#define QO_MTH_PLACEHOLDER(file, macro, code, flags, name, members) \
  QO_METH_PLACEHOLDER(qo_mth_, file, code, flags, name, members)
QO_METHOD_LIST(QO_MTH_PLACEHOLDER)
#undef QO_MTH_PLACEHOLDER
#undef QO_METH_PLACEHOLDER
