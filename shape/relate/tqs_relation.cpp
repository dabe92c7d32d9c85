/* The relation entry points over two plain shapes: the six fixed predicates, a relation text of
 * the relation language, and the raw relation flags and matrix. */
#include <cstring>

#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_search.h"

namespace {

// A null shape counts as inactive, so callers report both cases with the same status.
bool Active(const TqShape *s) {
  return s != nullptr && TqsShapeIsActive(s);
}

// Prepares both shapes for the search; b is left alone when a fails.
int GeneratePoints(TqShape *a, TqShape *b) {
  int status = TqsShapeGenerateParametricPts(a);
  if (status == TQ_OK) status = TqsShapeGenerateParametricPts(b);
  return status;
}

// Compiles and evaluates one relation text against a found relation: 1, 0 or a status.
int Evaluate(const TqShape *a, const TqShape *b, int32_t flags, const TqsRelationMatrix &matrix,
             const char *text) {
  TqCode code = nullptr;
  const int status = TqCompareCompile(text, &code);
  if (status != TQ_OK) return status;
  // The code is freed before the answer is returned, whether that is a truth value or an error
  // status.
  const int answer = TqEvaluateRelation(a->entity, b->entity, flags, &matrix, code);
  TqCodeFree(code);
  return answer;
}

// Shared body of the six predicates. Null or empty shapes and differing coordinate references
// answer 0, not an error.
int Predicate(TqShape *a, TqShape *b, const char *text, bool touching) {
  if (a == nullptr || b == nullptr) return 0;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return 0;
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) return 0;
  // Points have no boundary, so two of them cannot touch; the search is skipped.
  if (touching && (a->entity & TQ_ENTITY_POINT) && (b->entity & TQ_ENTITY_POINT)) return 0;
  const int status = GeneratePoints(a, b);
  // The one failure passed on to the caller, so a predicate can return a status besides 0 and 1. A
  // failed search or evaluation becomes 0.
  if (status != TQ_OK) return status;
  TqsRelationMatrix matrix;
  int32_t flags = 0;
  if (TqsShapeFindRelation(a, b, &matrix, &flags) != TQ_OK) return 0;
  return Evaluate(a, b, flags, matrix, text) == 1 ? 1 : 0;
}

}  // namespace

extern "C" {

int TqShapeFindRelation(TqShape *a, TqShape *b, TqsRelationMatrix *matrix, int32_t *flags) {
  if (!Active(a) || !Active(b)) return TQ_ERR_INACTIVE_SHAPE;
  if (flags == nullptr) return TQ_ERR_NULL_POINTER;
  const int status = GeneratePoints(a, b);
  if (status != TQ_OK) return status;
  return TqsShapeFindRelation(a, b, matrix, flags);
}

int TqShapeRelation(TqShape *a, TqShape *b, int hybrid, const char *text, uint32_t *result) {
  if (result == nullptr) return TQ_ERR_NULL_POINTER;
  if (!Active(a) || !Active(b)) return TQ_ERR_INACTIVE_SHAPE;
  if (!TqCoordRefIsEqual(a->coordref, b->coordref)) return TQ_ERR_INCOMPATIBLE_COORDREF;
  int status = GeneratePoints(a, b);
  if (status != TQ_OK) return status;
  const bool has_line = ((a->entity | b->entity) & (TQ_ENTITY_LINE | TQ_ENTITY_SIMPLE_LINE)) != 0;
  // The hybrid search is used only if asked for, with a line on at least one side and z values on
  // at least one; otherwise the plain matrix is used without notice.
  const bool use_hybrid = hybrid != 0 && has_line && (a->z != nullptr || b->z != nullptr);
  TqsHybridRelation h;
  TqsRelationMatrix matrix;
  int32_t flags = 0;
  if (use_hybrid) {
    // Zeroed flags lack TQS_REL_RAN, so a slot the search leaves unfilled is not counted by the
    // evaluator.
    std::memset(&h, 0, sizeof h);
    status = TqsShapeFindHybridRelation(a, b, &h);
  } else {
    status = TqsShapeFindRelation(a, b, &matrix, &flags);
  }
  if (status != TQ_OK) return status;
  TqCode code = nullptr;
  // The text is compiled after the search, so a syntax error is reported only for shapes that got
  // through it.
  status = TqCompareCompile(text, &code);
  if (status != TQ_OK) return status;
  const int value = use_hybrid ? TqsEvaluateHybridRelation(a->entity, b->entity, &h, code)
                               : TqEvaluateRelation(a->entity, b->entity, flags, &matrix, code);
  TqCodeFree(code);
  // The unsigned cast catches negative and larger statuses in one test: -1 becomes a huge value.
  // *result is written only for 0 or 1 and keeps its old value on any error.
  if (static_cast<unsigned>(value) > 1u) return value;
  *result = static_cast<uint32_t>(value);
  return TQ_OK;
}

int TqShapeIsDisjoint(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 DISJOINT G2", false);
}
int TqShapeIsOverlapping(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 OVERLAP G2", false);
}
int TqShapeIsCrossing(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 CROSS G2", false);
}
int TqShapeIsContaining(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 CONTAIN G2", false);
}
int TqShapeIsWithin(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 IN G2", false);
}
int TqShapeIsTouching(TqShape *a, TqShape *b) {
  return Predicate(a, b, "G1 TOUCH G2", true);
}

}  // extern "C"
