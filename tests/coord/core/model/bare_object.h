// Bare objects for the object model's tests: a record holding an identity header and nothing
// else, of any type bit, freed by hand so that no type's delete runs (and, for a type bit that no
// operation record serves, refused by the generic copy, delete and equality).
#ifndef STGEOM_TESTS_COORD_CORE_MODEL_BARE_OBJECT_H
#define STGEOM_TESTS_COORD_CORE_MODEL_BARE_OBJECT_H

#include <memory>

#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_object.h"

namespace bare_object {

struct BareRec {
  qo_header header;
};
struct BareFree {
  void operator()(BareRec *rec) const {
    qo_header_del(&rec->header);
    qo_memdealloc(rec);
  }
};
using Bare = std::unique_ptr<BareRec, BareFree>;

// A new identity of the type and name.
inline Bare MakeBare(int32_t type, const char *name) {
  auto *rec = static_cast<BareRec *>(qo_memalloc(sizeof(BareRec)));
  qo_header_init(&rec->header, type, name);
  return Bare(rec);
}

// The object a bare record stands for.
inline qo_struct_t *ObjectOf(const Bare &bare) {
  return reinterpret_cast<qo_struct_t *>(bare.get());
}

}  // namespace bare_object

#endif  // STGEOM_TESTS_COORD_CORE_MODEL_BARE_OBJECT_H
