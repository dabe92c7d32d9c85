/* Steps the geographic and vertical method files share: the ellipsoids of a transformation's
 * systems, the parameter check and defaults of a list of codes, the constants arrays of the formula
 * methods and the latitude clamp. Internal to the methods. */
#ifndef STGEOM_QO_MTH_COMMON_H
#define STGEOM_QO_MTH_COMMON_H

#include <stdint.h>

#include <cstddef>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_error.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parm_codes.h"

namespace qo_mth {

constexpr double kHalfPi = 1.5707963267948966;

// Semi-major axis (metres) and eccentricity squared.
struct Sphere {
  double a;
  double e2;
};

// The ellipsoid of a geographic system's datum; (0, 0) for anything else.
Sphere sphere_of(const qo_struct_t *gcs);
// The source and target ellipsoids of a geographic transformation in one direction: forward goes
// from the first system to the second.
void spheres(const qo_struct_t *gt, bool forward, Sphere *source, Sphere *target);

// The SI value of a slot array's parameter at the slot, 0 for an empty slot.
double slot_value(qo_struct_t *const *slots, int slot);

// Reports 347 for every listed parameter code whose slot is empty (in list order); 1 when none is.
int32_t check(qo_struct_t **slots, const char *name, qo_errext *err, const int32_t *codes,
              std::size_t count);
template <std::size_t N>
int32_t check(qo_struct_t **slots, const char *name, qo_errext *err, const int32_t (&codes)[N]) {
  return check(slots, name, err, codes, N);
}

// A new default parameter at the slot of each code; the number stored.
int32_t defaults(qo_struct_t **slots, const int32_t *codes, std::size_t count);
template <std::size_t N>
int32_t defaults(qo_struct_t **slots, const int32_t (&codes)[N]) {
  return defaults(slots, codes, N);
}

// Attaches ivals {2, n} and n zeroed doubles to the record; the doubles, or null (nothing
// attached) for a null record or no memory.
double *attach_doubles(qo_constants *c, int32_t n);

// The doubles a transformation's load left, when it holds them with at least n values.
const double *loaded_doubles(const qo_struct_t *gt, int32_t n);

inline double clamp_latitude(double lat) {
  if (lat > kHalfPi) return kHalfPi;
  if (lat < -kHalfPi) return -kHalfPi;
  return lat;
}

// Clones of the 24 slots with the SI values at the listed slots negated, handed to a load, then
// deleted; -1 when a clone cannot be made.
int32_t load_negated(QO_MTH_LOADFUNC load, qo_constants *c, qo_struct_t **slots, int32_t read_all,
                     const qo_gcs_extent *extent, const int *negate, std::size_t count);

// Entries that hand every call on unchanged to the Base record, for a method that is Base under
// another code or differs from it in some entries only.
template <const qo_method_vector &Base>
struct Delegate {
  static int32_t forward(const qo_struct_t *gt, double *parm, const double *epoch, int32_t n,
                         double (*xy)[2], double *h) {
    return Base.forward(gt, parm, epoch, n, xy, h);
  }
  static int32_t inverse(const qo_struct_t *gt, double *parm, const double *epoch, int32_t n,
                         double (*xy)[2], double *h) {
    return Base.inverse(gt, parm, epoch, n, xy, h);
  }
  static int32_t load(qo_constants *c, qo_struct_t **slots, int32_t read_all,
                      const qo_gcs_extent *extent) {
    return Base.load(c, slots, read_all, extent);
  }
  static int32_t dflts(qo_struct_t **slots) { return Base.dflts(slots); }
  static int32_t valid(qo_struct_t **slots, const char *name, qo_errext *err) {
    return Base.valid(slots, name, err);
  }
};

// ---- The seven-parameter similarity of geocentric coordinates ----
// The forward matrix M = (1 + s) R(rx, ry, rz), its inverse transpose(R) / (1 + s) and the
// translation, in the order the Helmert loads keep them (21 doubles).
struct Helmert {
  double m[9];
  double minv[9];
  double t[3];
};
constexpr int32_t kHelmertDoubles = 21;

// R = R3(rz) R2(ry) R1(rx), the exact product of the axis rotations, row by row.
void rotation(double rx, double ry, double rz, double r[9]);
// From translations, rotations and scale difference; with a rotation origin p (null: none) the
// translation becomes T + P - M P.
Helmert helmert(const double t[3], double rx, double ry, double rz, double s, const double *p);
void helmert_store(const Helmert &hm, double *dvals);
Helmert helmert_read(const double *dvals);
// Each point through geocentric coordinates: forward X' = M X + T from the source ellipsoid to the
// target's, inverse X = Minv (X' - T); latitude clamped, longitude into [-pi, pi], heights written
// only when given. Returns n.
int32_t helmert_apply(const Helmert &hm, bool inverse, Sphere source, Sphere target, int32_t n,
                      double (*xy)[2], double *h);
// The entries of the Helmert methods: the similarity is the loaded transformation's, else made
// from the call's parameters (slots 0 to 6, and the rotation origin in 7 to 9 when with_origin).
int32_t helmert_convert(const qo_struct_t *gt, const double *parm, bool with_origin, int32_t n,
                        double (*xy)[2], double *h, bool forward);
int32_t helmert_load(qo_constants *c, qo_struct_t **slots, bool with_origin);

// ---- Three translations ----
// The parameters the three-translation methods take and check (slots 0 to 2).
constexpr int32_t kTranslationParameters[] = {
    qo_parm::X_Axis_Translation, qo_parm::Y_Axis_Translation, qo_parm::Z_Axis_Translation};
// The Molodensky formulas in geodetic coordinates, standard or abridged: forward from the first
// system's ellipsoid to the second's; the inverse swaps the ellipsoids and negates the
// translations. Every quantity is taken at the input point. Returns n.
int32_t molodensky(const qo_struct_t *gt, const double *parm, int32_t n, double (*xy)[2], double *h,
                   bool forward, bool abridged);

}  // namespace qo_mth

/* A method that changes nothing itself (the conversion around it applies the units and prime
 * meridians): forward and inverse return n untouched, no defaults, any parameters accepted. */
#define QO_MTH_NO_OP_RECORD(file, macro, name)                                          \
  namespace {                                                                           \
  int32_t qo_mth_##file##_fwd(const qo_struct_t *, double *, const double *, int32_t n, \
                              double (*)[2], double *) {                                \
    return n;                                                                           \
  }                                                                                     \
  int32_t qo_mth_##file##_inv(const qo_struct_t *, double *, const double *, int32_t n, \
                              double (*)[2], double *) {                                \
    return n;                                                                           \
  }                                                                                     \
  int32_t qo_mth_##file##_dflts(qo_struct_t **) {                                       \
    return 0;                                                                           \
  }                                                                                     \
  int32_t qo_mth_##file##_valid(qo_struct_t **, const char *, qo_errext *) {            \
    return 1;                                                                           \
  }                                                                                     \
  }                                                                                     \
  extern "C" const qo_method_vector qo_mth_##file##_vector = {                          \
      QO_MTH_##macro,        0x1001,  (name),  qo_mth_##file##_fwd,                     \
      qo_mth_##file##_inv,   nullptr, nullptr, qo_mth_##file##_dflts,                   \
      qo_mth_##file##_valid, nullptr, nullptr,                                          \
  };

#endif
