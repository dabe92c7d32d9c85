/* The records of the projections whose own files are not part of the library yet: each has its
 * code and canonical name, and shared stand-ins for the members it will have. A projection's file
 * replaces its record here by defining it (a strong definition wins over these weak ones). */
#include "coord/core/qo_projlist.h"

namespace {

// Converts nothing: the object model then restores the points and reports 0 converted.
int32_t no_points(const double *, double *, int32_t, double (*)[2], const int32_t *,
                  const double *) {
  return 0;
}

// No constants needed, nothing attached.
int32_t no_constants(qo_constants *, const double *, double *) {
  return 0;
}

// Checks nothing, so every conversion may be made.
int32_t accept_parameters(qo_struct_t **, const char *, qo_errext *) {
  return 1;
}

// Differing parameter arrays never define the same projection.
int32_t never_same(const double *, const double *) {
  return 0;
}

void keep_parameters(qo_struct_t **, double *) {}

}  // namespace

#define QO_PRJ_PLACEHOLDER(file, macro, code, name, members)                      \
  extern "C" __attribute__((weak)) const QO_PRJ_VECTOR qo_prj_##file##_vector = { \
      (code),                                                                     \
      (name),                                                                     \
      no_points,                                                                  \
      no_points,                                                                  \
      ((members)&QO_PRJL_CONST) ? no_constants : nullptr,                         \
      accept_parameters,                                                          \
      ((members)&QO_PRJL_COMP) ? never_same : nullptr,                            \
      ((members)&QO_PRJL_PARM) ? keep_parameters : nullptr,                       \
  };
QO_PROJECTION_LIST(QO_PRJ_PLACEHOLDER)
#undef QO_PRJ_PLACEHOLDER
