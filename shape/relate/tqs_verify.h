/* Verification of shapes: the one gate every shape passes before it is stored or handed on.
 * It re-envelopes, orients the rings of areas, proves that simple lines and areas do not cross
 * themselves and that parts nest properly, and re-traces rings that touch; it does not clean. */
#ifndef STGEOM_TQS_VERIFY_H
#define STGEOM_TQS_VERIFY_H

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Part number of a re-traced ring that is dropped. */
#define TQS_VERIFY_DROPPED 65535

STGEOM_EXTERN_C_BEGIN

/* 0, or the shape error code of the first fault found; changes the shape in place. */
STGEOM_EXPORT int TqsShapeVerify(TqShape *shape);
/* The same for a shape on which TqsNvelop has just succeeded and which has not changed since:
 * the envelope pass is not run again. */
STGEOM_EXPORT int TqsShapeVerifyEnveloped(TqShape *shape);
/* TqsShapeVerifyEnveloped for a shape whose envelope is the box of every one of its points, a
 * point with a separator's coordinates included (the WKB reader's single line of points on a
 * grid): the same status and shape. */
STGEOM_EXPORT int TqsShapeVerifyBoxed(TqShape *shape);
/* The same for a shape enveloped so that is one area ring whose only repeated point is its
 * closing point (TqsWkbSmallSingleRing leaves such shapes): the ring is oriented without
 * looking for repeated points again. */
STGEOM_EXPORT int TqsShapeVerifyPlainRing(TqShape *shape);
/* The same for an area whose parts pass no point twice but at the closing points of their
 * rings, the first ring of each part holding the others strictly inside (an area union's result
 * as its arrangement writes it): the rings are oriented without looking for repeated points. */
STGEOM_EXPORT int TqsShapeVerifyRingsApart(TqShape *shape);
/* The same for an area of two operands' points one part after the other: the first `split`
 * points, a separator, the rest (a union of areas whose envelopes are disjoint). An operand
 * vouched for is a verified area, unchanged since, that passes no point twice but where its rings
 * close, whose envelope (envelopes[0] or [1]; none is vouched for when envelopes is null) is
 * the box of its points; one not vouched for counts when it is one closed ring,
 * counter-clockwise and convex or star-shaped. When both count and the boxes of their points are
 * disjoint, the pair search and the nesting, which would find nothing, are left out, and
 * *distinct (when not null) is set to 1 on success: the shape's points are then distinct but
 * where its rings close. Otherwise the shape is verified as by TqsShapeVerify and *distinct set
 * to 0. */
STGEOM_EXPORT int TqsShapeVerifyJoined(TqShape *shape, int32_t split, int vouched_first,
                                       int vouched_second, const TqIntEnvelope *envelopes,
                                       int *distinct);

/* For tests: the road of the pair search of the verifications that follow, each of which must
 * decide as the others do. 0, the default, picks by the shape; 1 picks as before chains were
 * clipped (the segment search where the search is free of order, else the whole chains walked);
 * 2 walks whole chains; 3 walks the chains clipped to the common part of their envelopes; 4 does
 * so with a fault planted (each clip's last segment left out), which tests must notice. */
STGEOM_EXPORT void TqsVerifySetPairRoad(int road);
/* For tests: turns the four-lane roads of verification (plain lines stepping one way, path
 * lengths) off, or back on where the processor has them; answers whether they are taken now. */
STGEOM_EXPORT int TqsVerifyAllowLanes(int allow);

STGEOM_EXTERN_C_END

#ifdef __cplusplus
/* The rings of an area as the code that wrote it knows them: ring k runs from point first[k] to
 * its closing point last[k] of `points` (num_points in all), TqsShellArea gives it area[k], and
 * sum is area[0] + area[1] + ... added in that order from 0. When `enveloped`, `envelope` is the
 * box of the rings' points; when `box` is not null, box[k] is the box of ring k's points. */
struct TqsKnownRings {
  const TqSimpleIntPoint *points = nullptr;
  int32_t num_points = 0;
  const int32_t *first = nullptr;
  const int32_t *last = nullptr;
  const double *area = nullptr;
  int32_t count = 0;
  double sum = 0.0;
  bool enveloped = false;
  TqIntEnvelope envelope{};
  const TqIntEnvelope *box = nullptr;
};
/* TqsShapeVerifyRingsApart with the rings' areas known: a ring whose bounds are known[k]'s, on
 * the same points and count, takes its area from there instead of measuring it again. Where the
 * known rings lay out every point (each ring starting where the one before closed, or after a
 * separator there), the rings are taken from them without looking for their closing points, and
 * with the envelope known the envelope pass is not made. */
extern "C" int TqsShapeVerifyRingsApartKnown(TqShape *shape, const TqsKnownRings *known);
/* TqsShapeVerifyRingsApartKnown for rings of which most are known to meet nothing: fresh[k]
 * (known->count of them) is 0 for a known ring that the caller vouches for as not new. The rings
 * not new must be closed rings that pass no point twice but their closing point, share no point
 * with one another, and neither cross nor touch one another (the rings of verified areas whose
 * points are distinct, far from each other); so none has a point repeating the one before. A ring
 * not new whose box meets no new ring's box is left out of the pair search, which could find
 * nothing but among such rings, and its chains are not made; everything else is
 * as TqsShapeVerifyRingsApartKnown makes it (status, points, flags, measures). With fresh null,
 * or where the rings' areas are not kept, the search is the full one. */
extern "C" int TqsShapeVerifyRingsApartFresh(TqShape *shape, const TqsKnownRings *known,
                                             const uint8_t *fresh);

/* What the convexity test of a closed ring found: convex, going counter-clockwise once round with
 * every turn strictly left (such a ring passes no point twice but its closing one), and then its
 * area as TqsShellArea gives it and its length as TqsPathLength does. */
struct TqsRingTest {
  bool convex = false;
  double area = 0.0;
  double length = 0.0;
};
/* The test of the ring points[0..last] (points[last] repeating points[0]; box the box of its
 * points): true when it is convex. */
extern "C" bool TqsRingTestOf(const TqSimpleIntPoint *points, int32_t last,
                              const TqIntEnvelope *box, TqsRingTest *test);
/* TqsShapeVerifyPlainRing for a ring that TqsRingTestOf tested on the shape's points and
 * envelope, unchanged since: the test is not made again (null: as TqsShapeVerifyPlainRing). */
extern "C" int TqsShapeVerifyTestedRing(TqShape *shape, const TqsRingTest *test);
/* What TqsShapeVerifyOneWayLine answers for a shape that is not a single plain line stepping one
 * way. */
constexpr int kTqsNotOneWay = 1;
/* TqsShapeVerifyBoxed for a single plain line (a simple line of two points or more, no z, not
 * parametric) that steps one way, box being the box of every one of its points: 0 and the line
 * verified, its envelope left to the caller (who sets it to box). kTqsNotOneWay, with the shape
 * untouched, for any other shape. */
int TqsShapeVerifyOneWayLine(TqShape *shape, const TqIntEnvelope *box);
/* TqsShapeVerifyBoxed for a shape that TqsShapeVerifyOneWayLine answered kTqsNotOneWay, unchanged
 * since but for the envelope (the box of its points) set: the line is not asked again. */
int TqsShapeVerifyCrookedLine(TqShape *shape);
#endif

#endif
