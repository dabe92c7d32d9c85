// Parameter arrays for the object model's tests: parameters by name and value, each placed at
// the slot the parameter list gives its name.
#ifndef STGEOM_TESTS_COORD_CORE_MODEL_PARM_SLOTS_H
#define STGEOM_TESTS_COORD_CORE_MODEL_PARM_SLOTS_H

#include <initializer_list>
#include <utility>

#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"

namespace parm_slots {

// The slots hold the parameters until drop() deletes them or a constructor adopts them.
struct Parms {
  qo_struct_t *s[QO_PARM_ARRAY_SIZE] = {};
  Parms(std::initializer_list<std::pair<const char *, double>> list) {
    for (const auto &[name, value] : list) {
      qo_struct_t *p = qo_parameter_new(name, value);
      s[qo_parameter_index(p)] = p;
    }
  }
  void drop() {
    for (qo_struct_t *&p : s) {
      qo_object_del(p);
      p = nullptr;
    }
  }
};

}  // namespace parm_slots

#endif  // STGEOM_TESTS_COORD_CORE_MODEL_PARM_SLOTS_H
