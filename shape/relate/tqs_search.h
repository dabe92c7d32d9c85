/* The search test of two shapes (relation flags and the nine intersection dimensions of their
 * boundaries, interiors and exteriors), the search methods that read one relation from it, and
 * the relation language: its compiler into byte code and the interpreter of that code. */
#ifndef STGEOM_TQS_SEARCH_H
#define STGEOM_TQS_SEARCH_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_parts.h"
#include "shape/model/tq_shape.h"
#include "shape/relate/tqs_stage.h"

/* Relation flags (TqsRelationFlags): one bit per finding; 0x8000 says the test ran. */
#define TQS_REL_CROSS 0x1
#define TQS_REL_SHARED_VERTEX 0x2
#define TQS_REL_VERTEX_ON_SEGMENT 0x4
#define TQS_REL_SHARED_SAME 0x8
#define TQS_REL_SHARED_OPPOSITE 0x10
#define TQS_REL_COLLINEAR 0x20
#define TQS_REL_IDENTICAL 0x40
#define TQS_REL_INTERIORS 0x80
#define TQS_REL_BOUNDARIES 0x100
#define TQS_REL_BOUNDARY_INTERIOR 0x200
#define TQS_REL_INTERIOR_BOUNDARY 0x400
#define TQS_REL_A_IN_B 0x800
#define TQS_REL_B_IN_A 0x1000
#define TQS_REL_RAN 0x8000

/* Cells of TqsRelationMatrix (first letter: the first shape's part). */
enum { TQS_BB, TQS_BI, TQS_BE, TQS_IB, TQS_II, TQS_IE, TQS_EB, TQS_EI, TQS_EE };

/* Search methods that the relation finders use: any contact. */
#define TQS_METHOD_ANY_CONTACT 6

/* Status of the relation language for a text it cannot read. */
#define TQ_ERR_RELATION_SYNTAX (-2000)

typedef int32_t TqsRelationFlags;
typedef unsigned char *TqCode;

/* A shape taken apart for the search test (its segments, vertices and boundary points, indexed on
 * first use), kept by a caller that tests one shape against many. */
typedef struct TqsSrchPrepared TqsSrchPrepared;

/* When the search test may stop early: as soon as one cell of any_of, or every cell of all_of,
 * is not empty (bit k for cell k of TqsRelationMatrix). Cells only grow during the test, so a
 * relation of the matrix that such a finding decides reads the same answer from the partial
 * matrix. Zero masks run the whole test to the same matrix. Under a goal, of the flags only
 * TQS_REL_RAN is to be relied on. */
typedef struct TqsSrchGoal {
  uint32_t any_of;
  uint32_t all_of;
} TqsSrchGoal;

STGEOM_EXTERN_C_BEGIN

STGEOM_EXPORT int TqsSrchTest2(TqsFeatureSpec *a, TqsFeatureSpec *b, int32_t *flags,
                               TqsRelationMatrix *matrix);
STGEOM_EXPORT int TqsSrchTest(TqsFeatureSpec *a, TqShape *b, int32_t *flags,
                              TqsRelationMatrix *matrix);
/* Takes a shape apart for the search test: 0 with *out (release it with TqsSrchPreparedFree), or
 * the failing status. The shape must stay as it is while the prepared form lives. */
STGEOM_EXPORT int TqsSrchPrepare(const TqShape *shape, TqsSrchPrepared **out);
STGEOM_EXPORT void TqsSrchPreparedFree(TqsSrchPrepared *prepared);
/* The goal of a nine-character pattern in the standard order (T, F, *, 0, 1, 2): false at the
 * first F cell found, true once every T cell is found when the pattern has no F and no digit;
 * zero masks for anything else. */
STGEOM_EXPORT TqsSrchGoal TqsSrchPatternGoal(const char *pattern);
/* The search test of two prepared shapes, as TqsSrchTest2 runs it, ended early when the goal
 * (null for none) is met. Indexes what it needs of either shape. Not safe for two threads on
 * one prepared shape. */
STGEOM_EXPORT int TqsSrchTestPrepared(TqsSrchPrepared *a, TqsSrchPrepared *b,
                                      const TqsSrchGoal *goal, int32_t *flags,
                                      TqsRelationMatrix *matrix);
STGEOM_EXPORT int TqsSrchComp2(TqsFeatureSpec *a, TqsFeatureSpec *b, int method, int32_t *flags,
                               TqsRelationMatrix *matrix, int run);
STGEOM_EXPORT int TqsSrchComp(TqsFeatureSpec *a, TqShape *b, int method, int32_t *flags,
                              TqsRelationMatrix *matrix, int run);

STGEOM_EXPORT int TqCompareCompile(const char *text, TqCode *code);
STGEOM_EXPORT void TqCodeFree(TqCode code);
STGEOM_EXPORT int TqCodeRelease(const unsigned char *code);
STGEOM_EXPORT int TqEvaluateRelation(int type_a, int type_b, int32_t flags,
                                     const TqsRelationMatrix *matrix, const unsigned char *code);
STGEOM_EXPORT int TqsEvaluateHybridRelation(int type_a, int type_b,
                                            const TqsHybridRelation *hybrid,
                                            const unsigned char *code);
STGEOM_EXPORT int TqsEvaluateRelationImpl(int type_a, int type_b, int32_t flags,
                                          const TqsRelationMatrix *matrix,
                                          const unsigned char *code,
                                          const TqsHybridRelation *hybrid);

/* Relation entry points over two plain shapes. */
STGEOM_EXPORT int TqShapeFindRelation(TqShape *a, TqShape *b, TqsRelationMatrix *matrix,
                                      int32_t *flags);
STGEOM_EXPORT int TqShapeRelation(TqShape *a, TqShape *b, int hybrid, const char *text,
                                  uint32_t *result);
STGEOM_EXPORT int TqShapeIsDisjoint(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeIsOverlapping(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeIsCrossing(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeIsContaining(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeIsWithin(TqShape *a, TqShape *b);
STGEOM_EXPORT int TqShapeIsTouching(TqShape *a, TqShape *b);

STGEOM_EXTERN_C_END

#endif
