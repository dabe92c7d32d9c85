/* Well-known binary of shapes: the byte-order routines shared by the binary forms, the WKB
 * writer and its size, the length check and extent of a WKB buffer, the WKB reader, and the
 * builders of areas from trusted binary or coordinate input. Shape binary and WKT are elsewhere. */
#ifndef STGEOM_TQ_WKB_H
#define STGEOM_TQ_WKB_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Byte orders of the binary forms. */
#define TQ_BYTE_ORDER_BIG 0
#define TQ_BYTE_ORDER_LITTLE 1

/* Shape error codes of the binary forms. */
#define TQ_ERR_WKB_TOO_SMALL (-2039)
#define TQ_ERR_WKB_BYTE_ORDER (-2040)
#define TQ_ERR_WKB_NIL_ISO (-2048)
#define TQ_ERR_WKB_TRUNCATED (-2061)

/* WKB type words: base kinds, the ISO z and m offsets and the flag bits. */
#define TQ_WKB_POINT 1
#define TQ_WKB_LINESTRING 2
#define TQ_WKB_POLYGON 3
#define TQ_WKB_MULTIPOINT 4
#define TQ_WKB_MULTILINESTRING 5
#define TQ_WKB_MULTIPOLYGON 6
#define TQ_WKB_ISO_Z 1000
#define TQ_WKB_ISO_M 2000
#define TQ_WKB_FLAG_Z 0x80000000u
#define TQ_WKB_FLAG_M 0x40000000u

/* Type code argument of TqShapeToWkbEx asking for ISO codes. */
#define TQ_WKB_CODE_ISO (-1)
/* Flags of TqShapeFromWkbEx. */
#define TQ_WKB_READ_TRUSTED 0x1

STGEOM_EXTERN_C_BEGIN

/* ---- Byte order ---- */
STGEOM_EXPORT int TqGetInteger(const uint8_t **cursor, int order, int count, int32_t *destination);
STGEOM_EXPORT int TqGetDouble(const uint8_t **cursor, int order, int count, double *destination);
STGEOM_EXPORT int TqPutInteger(uint8_t **cursor, int order, int count, const int32_t *source);
STGEOM_EXPORT int TqPutDouble(uint8_t **cursor, int order, int count, const double *source);

/* ---- Writing ---- */
STGEOM_EXPORT int TqShapeGetWkbSize(TqShape *shape, int32_t *size);
STGEOM_EXPORT int TqShapeToWkbEx(TqShape *shape, int32_t buffer_size, int32_t type_code,
                                 int32_t point_mode, int32_t swap, int32_t *length,
                                 uint8_t *buffer);
STGEOM_EXPORT int TqShapeToWkb(TqShape *shape, int32_t buffer_size, int32_t *length,
                               uint8_t *buffer);

/* ---- Checking and extent ---- */
STGEOM_EXPORT int TqShapeCheckWkb(const uint8_t *wkb, uint32_t length);
/* Only for buffers TqShapeCheckWkb accepted; bytes from outside use the bounded form. */
STGEOM_EXPORT int TqShapeGetWkbExtent(const uint8_t *wkb, double envelope[4], double *zmin,
                                      double *zmax, double *mmin, double *mmax);
STGEOM_EXPORT int TqShapeGetWkbExtentBounded(const uint8_t *wkb, uint32_t length,
                                             double envelope[4], double *zmin, double *zmax,
                                             double *mmin, double *mmax);

/* ---- Reading ---- */
/* The unbounded forms trust the buffer (TqShapeCheckWkb accepted it); the bounded forms stop
 * with -2061 at the end of the given length. */
STGEOM_EXPORT int TqShapeFromWkbEx(const uint8_t *wkb, int32_t *type, int32_t flags,
                                   TqShape *shape);
STGEOM_EXPORT int TqShapeFromWkb(const uint8_t *wkb, int32_t *type, TqShape *shape);
STGEOM_EXPORT int TqShapeFromWkbExBounded(const uint8_t *wkb, uint32_t length, int32_t *type,
                                          int32_t flags, TqShape *shape);
STGEOM_EXPORT int TqShapeFromWkbBounded(const uint8_t *wkb, uint32_t length, int32_t *type,
                                        TqShape *shape);
/* Whether the reader's loop over plain x/y points takes its four-lane road, which reads the same
 * shapes as the scalar one: 0 turns it off, anything else back on where the processor has 256-bit
 * integer vectors; answers whether it is taken. */
STGEOM_EXPORT int TqsWkbVector(int allow);

/* ---- Trusted area builders ---- */
STGEOM_EXPORT int TqShapePolygonFromTrustedBinary(const uint8_t *buffer, TqShape *shape);
STGEOM_EXPORT int TqShapePolygonFromTrustedBinaryBounded(const uint8_t *buffer, uint32_t length,
                                                         TqShape *shape);
STGEOM_EXPORT int TqShapeGeneratePolygonFromTrusted(int32_t point_count, int32_t part_count,
                                                    const int32_t *part_starts, int32_t ring_count,
                                                    const int32_t *ring_starts,
                                                    const TqSimplePoint *points, const double *z,
                                                    const double *m, int32_t skip_verification,
                                                    TqShape *shape);

STGEOM_EXTERN_C_END

/* ---- Internal to the exchange forms ---- */
struct TqsRingTest;
/* Rebuilds the area in shape from its crossing or overlapping rings (the geometry layer's
 * cleaning) on a fresh shape of twice the point count, and copies it back. 0 or the failure. */
int TqsWkbRepairArea(TqShape *shape, int want_z, int want_m);
/* True, with the state that ring parsing and shell ordering would leave, for a shape of one small
 * ring whose only repeated point is its closing point; false (shape unchanged) otherwise.
 * enveloped: the shape's envelope is already that of its points (the envelope pass or the
 * reader set it), and is taken as it is. test, when given, receives the ring's convexity test
 * (see TqsRingTestOf) when true is returned: a convex ring needs no search for repeated points. */
bool TqsWkbSmallSingleRing(TqShape *shape, bool enveloped = false, TqsRingTest *test = nullptr);
/* What TqsWkbCheckedReadPlain answers for bytes it leaves to the check and the reader. */
constexpr int kTqsWkbNotPlain = 1;
/* TqShapeCheckWkb and then, where it accepts, TqShapeFromWkbBounded, in one for the bytes that
 * check takes at a glance (one plain x/y line or polygon in the host's byte order, filling the
 * buffer exactly): the reader's status and *type, as the two calls leave them. kTqsWkbNotPlain,
 * with the shape untouched, for any other bytes, which the two calls are then to take.
 * fresh: the shape is active and all zero but for its marker, coordinate reference, point array
 * and capacity (a call site's record made ready for a row), as the reader would empty it: the
 * emptying is left out. */
int TqsWkbCheckedReadPlain(const uint8_t *wkb, uint32_t length, int32_t *type, TqShape *shape,
                           bool fresh = false);
/* True for the verification codes that the area repair may remove. */
bool TqsWkbIsRepairable(int status);
/* Reverses count entries of the point, z and m arrays from start. */
void TqsExchReverseRun(TqShape *shape, int32_t start, int32_t count);

/* The operations-layer services the exchange forms call, in one place (tq_wkb.cpp). */
int TqsExchVerify(TqShape *shape);
int TqsExchVerifyEnveloped(TqShape *shape);
int TqsExchVerifyBoxed(TqShape *shape);
int TqsExchVerifyOneWayLine(TqShape *shape, const TqIntEnvelope *box);
int TqsExchVerifyCrookedLine(TqShape *shape);
int TqsExchVerifyPlainRing(TqShape *shape);
int TqsExchVerifyTestedRing(TqShape *shape, const TqsRingTest *test);
int TqsExchParsePolys(TqShape *shape);
int TqsExchOrderShells(TqShape *shape);
int TqsExchHasJoinedRings(TqShape *shape);
int TqsExchInclusionsToRings(TqShape *shape);
int TqsExchSetInclusionsAreRings(TqShape *shape);
void TqsExchSetJoinedRingFlags(TqShape *shape);
int TqsExchPartCounts(const TqShape *shape, int32_t *parts, int32_t *rings);
int TqsExchGeneratePolygon(int32_t point_count, int32_t part_count, const int32_t *part_starts,
                           const TqSimplePoint *points, const double *z, const double *m,
                           TqShape *shape);
int TqsExchGenerateCleanPolygon(int32_t point_count, int32_t part_count, const int32_t *part_starts,
                                const TqSimplePoint *points, const double *z, const double *m,
                                TqShape *shape);

#endif
