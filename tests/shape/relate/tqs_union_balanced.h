/* Test helper: values united as the union aggregate unites them, every step's result digested
 * (points, kind, area, envelope, length, flags and status), for the guards of the aggregate's
 * roads. */
#ifndef STGEOM_TESTS_TQS_UNION_BALANCED_H
#define STGEOM_TESTS_TQS_UNION_BALANCED_H

#include <cstdint>
#include <utility>
#include <vector>

#include "shape/relate/tqs_overlay.h"
#include "tqs_guard_support.h"
#include "tqs_shape_maker.h"

namespace tqs_test::union_balanced {

struct Digests {
  uint64_t shapes, measures;
  int32_t last_points;
};

inline void MixResult(ShapeDigest &shapes, ShapeDigest &measures, int status, const TqShape *s) {
  measures.Mix(static_cast<uint64_t>(static_cast<uint32_t>(status)));
  if (status != 0) return;
  shapes.Shape(s);
  measures.Mix(s->length);
  measures.Mix(static_cast<uint64_t>(s->flags));
  measures.Mix(static_cast<uint64_t>(static_cast<uint16_t>(s->entity)));
}

// The values united as the aggregate unites them: pair k of a round is values 2k and 2k + 1, an
// odd last value goes up alone, a union of two unions' results is a union of verified operands.
// unite(a, b, out, trusted, a distinct, b distinct, &made) makes each union; with `vouch`, results
// whose points the union found distinct (made) are vouched for as such when they are united
// again, as the aggregate vouches for them, and `vouched` counts those unions.
template <typename Unite>
Digests Balanced(std::vector<ShapePtr> values, bool vouch, Unite unite, int *vouched = nullptr) {
  ShapeDigest shapes, measures;
  std::vector<bool> united(values.size(), false), distinct(values.size(), false);
  while (values.size() > 1) {
    std::vector<ShapePtr> up;
    std::vector<bool> up_united, up_distinct;
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
      ShapePtr r = MakeShape(TQ_ENTITY_NIL, {});
      TqShape *a = values[k].get(), *b = values[k + 1].get();
      const bool trusted = united[k] && united[k + 1];
      if (vouched != nullptr && vouch && distinct[k] && distinct[k + 1]) ++*vouched;
      int made = 0;
      const int status = unite(a, b, r.get(), trusted, vouch && distinct[k],
                               vouch && distinct[k + 1], &made);
      MixResult(shapes, measures, status, r.get());
      if (status != 0) return {shapes.h, measures.h, -1};
      up_distinct.push_back(made != 0);
      up.push_back(std::move(r));
      up_united.push_back(true);
    }
    if (values.size() % 2 == 1) {
      up.push_back(std::move(values.back()));
      up_united.push_back(united.back());
      up_distinct.push_back(distinct.back());
    }
    values.swap(up);
    united.swap(up_united);
    distinct.swap(up_distinct);
  }
  return {shapes.h, measures.h, values[0]->num_points};
}

// The values united as the aggregate unites them, every union by the road of vouched operands
// with both operands taken as verified (the first round's too), results whose points the union
// found distinct vouched for as such when they are united again. Returns Balanced's digests;
// last_points is -1 when a union failed.
inline Digests BalancedVouchedVerified(std::vector<ShapePtr> values) {
  return Balanced(
      std::move(values), true,
      [](TqShape *a, TqShape *b, TqShape *out, bool, bool a_distinct, bool b_distinct, int *made) {
        return TqShapeUnionVouched(a, b, out, 1, a_distinct ? 1 : 0, b_distinct ? 1 : 0, made);
      });
}

}  // namespace tqs_test::union_balanced

#endif
