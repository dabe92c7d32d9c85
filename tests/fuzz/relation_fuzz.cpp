// Relates pairs of generated shapes (points, lines and areas with collinear runs, repeated and
// spiky vertices, slivers, rings touching themselves, many parts) both ways and each with itself,
// and measures their distance both ways. The matrix of (b, a) must be the transpose of that of
// (a, b), with the flags that name a side swapped; a shape is identical to itself; shapes that
// meet are at distance 0; the distance does not depend on the order.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geometry/tq_distance.h"
#include "shape/relate/tqs_search.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

struct Relation {
  int32_t flags = 0;
  TqsRelationMatrix m{};
};

Relation Relate(TqShape *a, TqShape *b) {
  Relation r;
  FuzzCheck(FuzzRelate(a, b, &r.flags, &r.m) == 0);
  return r;
}

int Dim(const TqShape *s) {
  switch (s->entity & 0xff) {
    case TQ_ENTITY_POINT: return 0;
    case TQ_ENTITY_AREA: return 2;
    default: return 1;
  }
}

// The flags that say the same of both shapes, and those naming one side, swapped.
int32_t Swapped(int32_t f) {
  const int32_t same = f & ~(TQS_REL_A_IN_B | TQS_REL_B_IN_A | TQS_REL_BOUNDARY_INTERIOR |
                             TQS_REL_INTERIOR_BOUNDARY);
  return same | ((f & TQS_REL_A_IN_B) ? TQS_REL_B_IN_A : 0) |
         ((f & TQS_REL_B_IN_A) ? TQS_REL_A_IN_B : 0) |
         ((f & TQS_REL_BOUNDARY_INTERIOR) ? TQS_REL_INTERIOR_BOUNDARY : 0) |
         ((f & TQS_REL_INTERIOR_BOUNDARY) ? TQS_REL_BOUNDARY_INTERIOR : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzBytes r{data, size};
  TqShape *a = FuzzShape(r);
  TqShape *b = a != nullptr ? FuzzShape(r) : nullptr;
  if (a == nullptr || b == nullptr) {
    TqShapeFree(a);
    TqShapeFree(b);
    return 0;
  }
  const Relation ab = Relate(a, b), ba = Relate(b, a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) FuzzCheck(ab.m.dim[3 * i + j] == ba.m.dim[3 * j + i]);
  // Which of two shapes shares a segment first decides the collinear and shared flags; the
  // cells and the rest do not depend on the order.
  constexpr int32_t kOrdered = TQS_REL_COLLINEAR | TQS_REL_SHARED_SAME | TQS_REL_SHARED_OPPOSITE;
  FuzzCheck((Swapped(ab.flags) & ~kOrdered) == (ba.flags & ~kOrdered));

  const Relation aa = Relate(a, a);
  FuzzCheck((aa.flags & TQS_REL_IDENTICAL) != 0);
  FuzzCheck(aa.m.dim[TQS_II] == Dim(a) && aa.m.dim[TQS_IE] < 0 && aa.m.dim[TQS_EI] < 0);

  double dab = -1, dba = -1;
  FuzzCheck(TqsProximity(a, b, &dab, 1) == 0);
  FuzzCheck(TqsProximity(b, a, &dba, 1) == 0);
  FuzzCheck(dab == dba);
  const bool meet = ab.m.dim[TQS_II] >= 0 || ab.m.dim[TQS_IB] >= 0 || ab.m.dim[TQS_BI] >= 0 ||
                    ab.m.dim[TQS_BB] >= 0;
  if (meet) FuzzCheck(dab == 0.0);
  TqShapeFree(a);
  TqShapeFree(b);
  return 0;
}
