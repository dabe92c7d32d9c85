// Small builders the method tests share: geographic systems on a given ellipsoid, transformations
// of a method with parameters by name, and an owner that deletes them.
#ifndef STGEOM_TESTS_COORD_METHODS_METHOD_FIXTURE_H
#define STGEOM_TESTS_COORD_METHODS_METHOD_FIXTURE_H

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_unit.h"

namespace mtest {

constexpr double kDegree = M_PI / 180;
constexpr double kArcsecond = kDegree / 3600;

inline double dms(double d, double m, double s) {
  return d + m / 60 + s / 3600;
}

inline qo_struct_t *gcs(double a, double inv_f, const char *name = "GCS") {
  qo_struct_t *datum = qo_datum_new("D", qo_spheroid_new("S", a, inv_f != 0 ? 1 / inv_f : 0.0));
  return qo_geogcs_new(name, datum, nullptr, qo_angunit_new("Degree", kDegree));
}
inline qo_struct_t *wgs84() {
  return gcs(6378137.0, 298.257223563, "GCS_WGS_1984");
}

using ParmList = std::vector<std::pair<const char *, double>>;

// The 24 parameter slots of a list of (name, value), each at the slot the list gives it.
struct Slots {
  qo_struct_t *s[QO_PARM_ARRAY_SIZE] = {};
  explicit Slots(const ParmList &list) {
    for (const auto &[name, value] : list) {
      qo_struct_t *p = qo_parameter_new(name, value);
      s[qo_parameter_index(p)] = p;
    }
  }
};

inline void delete_parts(std::initializer_list<qo_struct_t *> parts, qo_struct_t **slots) {
  for (qo_struct_t *p : parts) qo_object_del(p);
  for (int k = 0; k < QO_PARM_ARRAY_SIZE; ++k) qo_object_del(slots[k]);
}

// The constructors, deleting the parts when they refuse them (a refusal leaves them ours).
inline qo_struct_t *geogtran(const char *name, qo_struct_t *from, qo_struct_t *to,
                             qo_struct_t *method, qo_struct_t **slots, qo_errext *err) {
  qo_struct_t *t = qo_geogtran_new_errext(name, from, to, method, slots, err);
  if (t == nullptr) delete_parts({from, to, method}, slots);
  return t;
}
inline qo_struct_t *verttran(const char *name, qo_struct_t *cs, qo_struct_t *from, qo_struct_t *to,
                             qo_struct_t *method, qo_struct_t **slots, qo_errext *err) {
  qo_struct_t *t = qo_verttran_new_errext(name, cs, from, to, method, slots, err);
  if (t == nullptr) delete_parts({cs, from, to, method}, slots);
  return t;
}

inline qo_struct_t *tran(const char *method, qo_struct_t *from, qo_struct_t *to,
                         const ParmList &list) {
  Slots slots(list);
  return geogtran("T", from, to, qo_method_new(method), slots.s, nullptr);
}

// Owns a transformation for the length of a test.
struct Tran {
  explicit Tran(qo_struct_t *t) : p(t) {}
  ~Tran() { qo_transform_del(p); }
  Tran(const Tran &) = delete;
  Tran &operator=(const Tran &) = delete;
  qo_struct_t *p;
};

}  // namespace mtest

#endif
