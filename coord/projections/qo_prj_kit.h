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

/* The named slots of the parameter array (qo_slot::Central_Meridian) are in qo_parm_codes.h. */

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

/* True when slot a of one layout and slot b of another are the same place: a layout another
 * projection's constants must begin with is checked against it at compile time. */
template <class A, class B>
constexpr bool qo_prj_same_slot(A a, B b) {
  return static_cast<int>(a) == static_cast<int>(b);
}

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
 * has adjusted the caller's parameter array (a null array reaches Base unchanged), on the figure
 * given or, with QoPrjBaseFigure::SemiMajorSphere, on the sphere of its semi-major axis {a, 0}
 * (a null figure reaches Base unchanged). */
using QoPrjPrepare = void (*)(double *parm);
enum class QoPrjBaseFigure { Given, SemiMajorSphere };

template <const QO_PRJ_VECTOR &Base, QoPrjPrepare Prepare = nullptr,
          QoPrjBaseFigure Figure = QoPrjBaseFigure::Given>
struct QoPrjDelegate {
  static int32_t constants(qo_constants *c, const double *sphere, double *parm) {
    prepare(parm);
    const BaseFigure f(sphere);
    return Base.constfunc(c, f.v, parm);
  }
  static int32_t forward(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    prepare(parm);
    const BaseFigure f(sphere);
    return Base.forward(f.v, parm, n, xy, ivals, dvals);
  }
  static int32_t inverse(const double *sphere, double *parm, int32_t n, double (*xy)[2],
                         const int32_t *ivals, const double *dvals) {
    prepare(parm);
    const BaseFigure f(sphere);
    return Base.inverse(f.v, parm, n, xy, ivals, dvals);
  }
  static int32_t valid(qo_struct_t **slots, const char *name, qo_errext *err) {
    return Base.validfunc(slots, name, err);
  }

 private:
  static void prepare(double *parm) {
    if constexpr (Prepare != nullptr) {
      if (parm != nullptr) Prepare(parm);
    }
  }
  // The figure Base receives: the one given, or the sphere of its semi-major axis.
  struct BaseFigure {
    const double *v;
    double sphere[2];
    explicit BaseFigure(const double *given) : v(given), sphere{} {
      if constexpr (Figure == QoPrjBaseFigure::SemiMajorSphere) {
        if (given != nullptr) {
          sphere[0] = given[0];
          v = sphere;
        }
      }
    }
    BaseFigure(const BaseFigure &) = delete;
    BaseFigure &operator=(const BaseFigure &) = delete;
  };
};

/* Defines the exported functions prefix_constants, prefix_fwd and prefix_inv of a record whose
 * points and constants are those of the members Members::constants, forward and inverse (a
 * QoPrjDelegate, or a projection's own family template): the functions its record holds and
 * callers use by name. */
#define QO_PRJ_MEMBERS_NAMED(prefix, ...)                                             \
  int32_t prefix##_constants(qo_constants *c, const double *sphere, double *parm) {   \
    return __VA_ARGS__::constants(c, sphere, parm);                                   \
  }                                                                                   \
  int32_t prefix##_fwd(const double *sphere, double *parm, int32_t n, double(*xy)[2], \
                       const int32_t *ivals, const double *dvals) {                   \
    return __VA_ARGS__::forward(sphere, parm, n, xy, ivals, dvals);                   \
  }                                                                                   \
  int32_t prefix##_inv(const double *sphere, double *parm, int32_t n, double(*xy)[2], \
                       const int32_t *ivals, const double *dvals) {                   \
    return __VA_ARGS__::inverse(sphere, parm, n, xy, ivals, dvals);                   \
  }

/* The same for a variant whose members are QoPrjDelegate<...> (the base record, and the Prepare
 * step and figure when given). */
#define QO_PRJ_DELEGATE_NAMED(prefix, ...) QO_PRJ_MEMBERS_NAMED(prefix, QoPrjDelegate<__VA_ARGS__>)

/* The rest of the kit: per-call constants and the parameter check. Included last, as the
 * shared steps read the named slots above. */
#include "coord/projections/qo_prj_common.h"
#include "coord/projections/qo_prj_valid.h"

#endif
