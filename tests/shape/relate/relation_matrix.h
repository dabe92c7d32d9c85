/* The relation matrix of the search test as the standard's nine-letter text, for the relation
 * tests. */
#ifndef STGEOM_TESTS_RELATION_MATRIX_H
#define STGEOM_TESTS_RELATION_MATRIX_H

#include <string>

#include "shape/relate/tqs_search.h"

namespace relation_matrix {

// The matrix in the standard order II IB IE BI BB BE EI EB EE, as F, 0, 1, 2.
inline std::string Iso(const TqsRelationMatrix &m) {
  static const int order[9] = {TQS_II, TQS_IB, TQS_IE, TQS_BI, TQS_BB,
                               TQS_BE, TQS_EI, TQS_EB, TQS_EE};
  std::string s;
  for (int k : order) s += m.dim[k] < 0 ? 'F' : static_cast<char>('0' + m.dim[k]);
  return s;
}

// The matrix of the reversed pair.
inline std::string Transposed(const std::string &t) {
  return {t[0], t[3], t[6], t[1], t[4], t[7], t[2], t[5], t[8]};
}

// The matrix of two shapes as text, or "status N" when the search test fails.
inline std::string MatrixOf(TqShape *a, TqShape *b, int32_t *flags = nullptr) {
  TqsRelationMatrix m;
  int32_t f = 0;
  const int status = TqShapeFindRelation(a, b, &m, &f);
  if (flags != nullptr) *flags = f;
  return status == 0 ? Iso(m) : "status " + std::to_string(status);
}

}  // namespace relation_matrix

#endif
