/* An owning pointer for objects of any type. */
#ifndef STGEOM_QO_OBJECT_PTR_H
#define STGEOM_QO_OBJECT_PTR_H

#include <memory>

#include "coord/core/model/qo_object.h"

namespace qo_family {

// Owns an object and deletes it unless released: a part made for a new object, which the
// object adopts only once it is complete.
struct ObjectDeleter {
  void operator()(qo_struct_t *obj) const { qo_object_del(obj); }
};
using ObjectPtr = std::unique_ptr<qo_struct_t, ObjectDeleter>;

}  // namespace qo_family

#endif
