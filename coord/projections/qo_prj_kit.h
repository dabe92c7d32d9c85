/* The projection kit: what every projection file is written with. Parameters are read from the
 * 24-value array by named slots (qo_slot::Central_Meridian), constants through a typed view over
 * named slots of the projection's own layout (QoPrjConsts), a call's constants are those given
 * or built for the call (qo_prj_call), the parameter check is a constant list
 * (qo_prj_valid_list), a record is written as one qo_prj_record call, and a variant record
 * forwards to its base in one line (QoPrjDelegate).
 * Internal to the projections. */
#ifndef STGEOM_QO_PRJ_KIT_H
#define STGEOM_QO_PRJ_KIT_H

#include <stdint.h>

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projlist.h"

/* ---- Named slots of the parameter array ----
 * X(name, slot) for every projection parameter, named as its canonical name (qo_parm::name is
 * its code). Parameters that share a slot are alternatives: a projection takes one of them. */
#define QO_PRJ_SLOTS(X)            \
  X(False_Easting, 0)              \
  X(False_Northing, 1)             \
  X(Central_Meridian, 2)           \
  X(Longitude_Of_Origin, 2)        \
  X(Standard_Parallel_1, 3)        \
  X(Latitude_Of_1st_Point, 3)      \
  X(Pseudo_Standard_Parallel_1, 3) \
  X(Standard_Parallel_2, 4)        \
  X(Latitude_Of_2nd_Point, 4)      \
  X(Scale_Factor, 5)               \
  X(Aspect_Ratio, 5)               \
  X(Latitude_Of_Origin, 6)         \
  X(Central_Parallel, 6)           \
  X(Azimuth, 7)                    \
  X(Longitude_Of_1st_Point, 8)     \
  X(Longitude_Of_2nd_Point, 9)     \
  X(Longitude_Of_Center, 10)       \
  X(Latitude_Of_Center, 11)        \
  X(Auxiliary_Sphere_Type, 12)     \
  X(X_Scale, 12)                   \
  X(Y_Scale, 13)                   \
  X(Height, 14)                    \
  X(XY_Plane_Rotation, 14)         \
  X(Option, 15)                    \
  X(Perspective_Ratio, 16)

namespace qo_slot {
#define QO_PRJ_SLOT_CONSTANT(name, slot) inline constexpr int name = slot;
QO_PRJ_SLOTS(QO_PRJ_SLOT_CONSTANT)
#undef QO_PRJ_SLOT_CONSTANT
}  // namespace qo_slot

/* ---- Typed view of a projection's constants ----
 * Layout is the projection's scoped enumeration of its double constants (a block, such as the
 * coefficients of an auxiliary latitude, is named by its first slot), so a constant is read and
 * written by its name and a bare index does not compile. T is const double for the point
 * functions and double for the constants function that fills them. */
template <class Layout, class T = const double>
class QoPrjConsts {
 public:
  explicit QoPrjConsts(T *d) : d_(d) {}
  T &operator[](Layout slot) const { return d_[static_cast<int>(slot)]; }
  /* The block that begins at slot. */
  T *at(Layout slot) const { return d_ + static_cast<int>(slot); }

 private:
  T *d_;
};

/* The slot count of a layout whose last enumerator is Count. */
template <class Layout>
constexpr int32_t qo_prj_count(Layout count) {
  return static_cast<int32_t>(count);
}

/* ---- Records ----
 * A projection's record: its code and canonical name, point, constants and check functions, and
 * the comparison and parameter adjustment that only a few projections have. */
constexpr QO_PRJ_VECTOR qo_prj_record(int32_t code, const char *name, QO_PRJ_FUNC forward,
                                      QO_PRJ_FUNC inverse, QO_PRJ_CONSTFUNC constants,
                                      QO_PRJ_VALIDFUNC valid, QO_PRJ_COMPFUNC comp = nullptr,
                                      QO_PRJ_PARMFUNC parm = nullptr) {
  return QO_PRJ_VECTOR{code, name, forward, inverse, constants, valid, comp, parm};
}

/* ---- Variant records ----
 * Members that hand the call to the same member of the Base record, after Prepare (when given)
 * has adjusted the caller's parameter array; a null array reaches Base unchanged. */
using QoPrjPrepare = void (*)(double *parm);

template <const QO_PRJ_VECTOR &Base, QoPrjPrepare Prepare = nullptr>
struct QoPrjDelegate {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    if constexpr (Prepare != nullptr) {
      if (parm != nullptr) Prepare(parm);
    }
    return Base.constfunc(c, sphere, parm);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if constexpr (Prepare != nullptr) {
      if (parm != nullptr) Prepare(parm);
    }
    return Base.forward(sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    if constexpr (Prepare != nullptr) {
      if (parm != nullptr) Prepare(parm);
    }
    return Base.inverse(sphere, parm, n, xy, ivals, dvals);
  }
  static int32_t valid(qo_struct_t **slots, const char *name, qo_errext *err) {
    return Base.validfunc(slots, name, err);
  }
};

/* Defines the exported functions prefix_constants, prefix_fwd and prefix_inv of a variant whose
 * points and constants are those of QoPrjDelegate<...> (the base record, and the Prepare step
 * when given): the functions its record holds and callers use by name. */
#define QO_PRJ_DELEGATE_NAMED(prefix, ...)                                            \
  int32_t prefix##_constants(qo_constants *c, const double *sphere, double *parm) {   \
    return QoPrjDelegate<__VA_ARGS__>::constants(c, sphere, parm);                    \
  }                                                                                   \
  int32_t prefix##_fwd(const double *sphere, double *parm, int32_t n, double(*xy)[2], \
                       const int32_t *ivals, const double *dvals) {                   \
    return QoPrjDelegate<__VA_ARGS__>::forward(sphere, parm, n, xy, ivals, dvals);    \
  }                                                                                   \
  int32_t prefix##_inv(const double *sphere, double *parm, int32_t n, double(*xy)[2], \
                       const int32_t *ivals, const double *dvals) {                   \
    return QoPrjDelegate<__VA_ARGS__>::inverse(sphere, parm, n, xy, ivals, dvals);    \
  }

/* The rest of the kit: per-call constants and the parameter check. Included last, as the
 * shared steps read the named slots above. */
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_valid.h"

#endif
