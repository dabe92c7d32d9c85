/* The shape engine's records: the shape, its coordinate reference, the point and envelope types,
 * the parametric definition, and the functions that create, copy, inspect and release them and
 * convert between coordinates and integer system units. Parts, rings, builders and the exchange
 * forms of shapes live elsewhere; the storage codec is in krs_codec.h. */
#ifndef STGEOM_TQ_SHAPE_H
#define STGEOM_TQ_SHAPE_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_object.h"

/* ---- Shape error codes: 0 success, negative failure ---- */
#define TQ_OK 0
#define TQ_ERR_FAILURE (-2000)
#define TQ_ERR_INACTIVE_SHAPE (-2001)
#define TQ_ERR_NULL_POINTER (-2002)
#define TQ_ERR_BAD_VALUE (-2003)
#define TQ_ERR_INVALID_SHAPE (-2004)
#define TQ_ERR_BAD_PART (-2005)
#define TQ_ERR_BAD_ENTITY (-2006)
#define TQ_ERR_INCOMPATIBLE_TYPES (-2007)
#define TQ_ERR_INTEGRITY (-2008)
#define TQ_ERR_NO_MEMORY (-2018)
#define TQ_ERR_PART_OFFSET (-2019)
#define TQ_ERR_INCOMPATIBLE_COORDREF (-2020)
#define TQ_ERR_OUT_OF_GRID (-2021)
#define TQ_ERR_BAD_ENVELOPE (-2022)
#define TQ_ERR_INACTIVE_COORDREF (-2023)
#define TQ_ERR_UNKNOWN_CS_ID (-2024)
#define TQ_ERR_BAD_CS_DESCRIPTION (-2025)
#define TQ_ERR_READ_ONLY (-2036)
#define TQ_ERR_NO_CLUSTER_TOL (-2051)
#define TQ_ERR_NOT_IMPLEMENTED (-2999)

/* ---- Entity types ---- */
#define TQ_ENTITY_NIL 0
#define TQ_ENTITY_POINT 1
#define TQ_ENTITY_LINE 2
#define TQ_ENTITY_SIMPLE_LINE 4
#define TQ_ENTITY_AREA 8
#define TQ_ENTITY_MULTIPART 0x100

/* ---- Shape flag word ---- */
#define TQ_FLAG_POINTS_GENERATED 0x0001
#define TQ_FLAG_READ_ONLY 0x0002
#define TQ_FLAG_FROM_OVERLAY 0x0004
#define TQ_FLAG_EXTENT_CURRENT 0x0008
#define TQ_FLAG_AREA_CURRENT 0x0010
#define TQ_FLAG_LENGTH_CURRENT 0x0020
#define TQ_FLAG_TRUSTED_AREA 0x0040
#define TQ_FLAG_MADE_MULTI 0x0080
#define TQ_FLAG_PARAMETRIC 0x0100
#define TQ_FLAG_INCLUSIONS_ARE_RINGS 0x0200
#define TQ_FLAG_JOINED_TESTED 0x0400
#define TQ_FLAG_JOINED_FOUND 0x0800

/* Points of a new shape's array, and the step by which arrays grow. */
#define TQ_SHAPE_ALLOC_STEP 50

/* ---- Coordinate reference limits ---- */
/* Largest system unit at 64-bit precision or precision 0, and at 32-bit precision. */
#define TQ_SU_LIMIT_64 9007199254740992.0
#define TQ_SU_LIMIT_32 2147483647.0
/* Ranges onto which the range setters spread values: 2^53 - 2 and 2^31 - 3. */
#define TQ_RANGE_64 9007199254740990.0
#define TQ_RANGE_32 2147483645.0

/* Precision bits and derived-units bits of a coordinate reference. */
#define TQ_PRECISION_64 0x1
#define TQ_PRECISION_0 0x2
#define TQ_DERIVED_M 0x1
#define TQ_DERIVED_XY 0x2
#define TQ_DERIVED_Z 0x4
#define TQ_DERIVED_NO_CLUSTER_TOL 0x8

/* Room for the text of TqCoordRefGetDescription, terminator included. */
#define TQ_DESCRIPTION_SIZE 3072

STGEOM_EXTERN_C_BEGIN

typedef struct TqSimpleIntPoint {
  int64_t x;
  int64_t y;
} TqSimpleIntPoint;

typedef struct TqSimplePoint {
  double x;
  double y;
} TqSimplePoint;

typedef struct TqPointZM {
  double x, y, z, m;
} TqPointZM;

typedef struct TqIntPointZM {
  int64_t x, y, z, m;
} TqIntPointZM;

typedef struct TqEnvelope {
  double minx, miny, maxx, maxy;
} TqEnvelope;

typedef struct TqIntEnvelope {
  int64_t minx, miny, maxx, maxy;
} TqIntEnvelope;

/* Kinds of a parametric definition, and its z and m flags. */
#define TQ_PARAMETRIC_NONE 0
#define TQ_PARAMETRIC_CIRCLE 1
#define TQ_PARAMETRIC_ELLIPSE 2
#define TQ_PARAMETRIC_WEDGE 3
#define TQ_PARAMETRIC_HAS_Z 0x1
#define TQ_PARAMETRIC_HAS_M 0x2

/* A circle, ellipse or wedge kept as its definition; lengths in system units, angles in
 * radians. */
typedef struct PARAMETRIC_SHAPE {
  uint32_t kind;
  uint16_t flags;
  int64_t center_x;
  int64_t center_y;
  int64_t center_z;
  int64_t center_m;
  union {
    struct {
      int64_t radius;
      int32_t num_points;
    } circle;
    struct {
      int64_t semi_major;
      int64_t semi_minor;
      double rotation;
      int32_t num_points;
    } ellipse;
    struct {
      double start_angle;
      double end_angle;
      int64_t outer_radius;
      int64_t inner_radius;
      int32_t num_points;
    } wedge;
  } u;
} PARAMETRIC_SHAPE;

/* One entry of a sorted copy of a stretch of points. */
typedef struct POINT_REF {
  int64_t x;
  int64_t y;
  int32_t index;
} POINT_REF;

/* One node of a shape's sort store: a sorted copy of points start to end. */
typedef struct TqsSortNode {
  int32_t start;
  int32_t end;
  POINT_REF *refs; /* owned, count entries */
  int32_t count;
  const TqSimpleIntPoint *points; /* the shape's point array when the copy was made */
  int64_t first_x;
  int64_t first_y;
  struct TqsSortNode *next;
} TqsSortNode;

/* The grid on which a shape's coordinates are kept as system units, with the systems that say
 * what the coordinates mean. */
typedef struct TqCoordRef {
  char marker[4]; /* "CrS" and a zero while active */
  double false_x;
  double false_y;
  double xy_units;
  double xy_round;
  double xy_half;
  double false_z;
  double z_units;
  double z_round;
  double z_half;
  double false_m;
  double m_units;
  double m_round;
  double m_half;
  /* Geographic or projected system, or null. Held, never changed in place: copies of the
   * reference share it and the last holder deletes it; Set takes a system, Get gives a copy. */
  qo_struct_t *coordsys;
  char *description;     /* owned, or null */
  int32_t srid;
  int32_t precision_bits;
  int32_t derived_bits;
  double xy_cluster_tol;
  double z_cluster_tol;
  double m_cluster_tol;
  qo_struct_t *vertcs; /* vertical system, or null; held like coordsys */
} TqCoordRef;

/* The grid of the geosquare and triangle-hexagon cell codes. */
typedef struct GeoShapeInfo {
  double top_edge;
  int16_t level_base2;
  int16_t level_base3;
  double width;
  double span;
  double minx;
  double miny;
  double maxx;
  double maxy;
} GeoShapeInfo;

/* A point, multipoint, line, simple line or area in system units. */
typedef struct TqShape {
  char marker[4]; /* "HiL" and a zero while active */
  int32_t num_points;
  int16_t entity;
  TqIntEnvelope envelope;
  int64_t zmin;
  int64_t zmax;
  int64_t mmin;
  int64_t mmax;
  double area;
  double length;
  TqSimpleIntPoint *points; /* owned */
  int64_t *z;               /* owned, or null */
  int64_t *m;               /* owned, or null; -1 for a point without measure */
  int32_t capacity;
  uint16_t flags;
  TqCoordRef *coordref;         /* owned */
  PARAMETRIC_SHAPE *parametric; /* owned, or null */
  TqsSortNode *sort_store;      /* owned cache */
} TqShape;

/* ---- Shape record ---- */
STGEOM_EXPORT int TqShapeCreate(const TqCoordRef *coordref, TqShape **shape);
STGEOM_EXPORT int TqsShapeInit(const TqCoordRef *coordref, TqShape *shape);
STGEOM_EXPORT int TqsShapeSetActive(TqShape *shape);
STGEOM_EXPORT int TqsShapeIsActive(const TqShape *shape);
STGEOM_EXPORT void TqShapeFree(TqShape *shape);
STGEOM_EXPORT void TqShapeFreeArray(int count, TqShape **shapes);
STGEOM_EXPORT void TqsShapeFree(TqShape *shape);
STGEOM_EXPORT void TqsShapeSortStoreFree(TqShape *shape);
STGEOM_EXPORT int TqsShapeAllocate(TqShape *shape, int count, int want_z, int want_m);
STGEOM_EXPORT int TqShapeAllocate(TqShape *shape, int count, int want_z, int want_m);
STGEOM_EXPORT void TqsShapeMakeEmpty(TqShape *shape);
STGEOM_EXPORT int TqShapeMakeNil(TqShape *shape);

STGEOM_EXPORT int TqsShapeMemcpy(TqShape *target, const TqShape *source);
STGEOM_EXPORT int TqsShapeDuplicate(const TqShape *source, TqShape *target);
STGEOM_EXPORT int TqShapeDuplicate(const TqShape *source, TqShape *target);
STGEOM_EXPORT int TqShapeSetCoordRef(TqShape *shape, const TqCoordRef *coordref);
STGEOM_EXPORT int TqShapeGetCoordRef(const TqShape *shape, TqCoordRef *coordref);
STGEOM_EXPORT int TqsShapeHasCoordRef(const TqShape *shape);

STGEOM_EXPORT int TqShapeIsParametric(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsReadOnly(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsMeasured(const TqShape *shape);
STGEOM_EXPORT int TqShapeIs3D(const TqShape *shape);
STGEOM_EXPORT int TqShapeIs32bitSafe(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsMultipart(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsNil(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsPolygon(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsSimpleLine(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsLine(const TqShape *shape);
STGEOM_EXPORT int TqShapeIsPoint(const TqShape *shape);
STGEOM_EXPORT int TqShapeGetType(const TqShape *shape, int32_t *type);
STGEOM_EXPORT int TqShapeGetParametricType(const TqShape *shape, int32_t *kind);
STGEOM_EXPORT int TqShapeSetReadOnly(TqShape *shape, int on);

STGEOM_EXPORT int TqsShapeIsExtentFlagSet(const TqShape *shape);
STGEOM_EXPORT int TqsShapeIsAreaFlagSet(const TqShape *shape);
STGEOM_EXPORT int TqsShapeIsLengthFlagSet(const TqShape *shape);
STGEOM_EXPORT int TqsShapeArePointsGenerated(const TqShape *shape);
STGEOM_EXPORT void TqsShapeSetExtentFlag(TqShape *shape, int on);
STGEOM_EXPORT void TqsShapeSetAreaFlag(TqShape *shape, int on);
STGEOM_EXPORT void TqsShapeSetLengthFlag(TqShape *shape, int on);
STGEOM_EXPORT void TqsShapeSetCalcFlags(TqShape *shape, int on);
STGEOM_EXPORT void TqsShapeSetPointsGenerated(TqShape *shape, int on);
STGEOM_EXPORT void TqsShapeSetParametricShape(TqShape *shape, int on);

/* ---- Coordinate reference ---- */
STGEOM_EXPORT int TqCoordRefCreate(TqCoordRef **coordref);
STGEOM_EXPORT void TqsCoordRefReset(TqCoordRef *coordref);
STGEOM_EXPORT int TqsCoordRefIsActive(const TqCoordRef *coordref);
STGEOM_EXPORT void TqCoordRefFree(TqCoordRef *coordref);
STGEOM_EXPORT void TqsCoordRefMemcpy(TqCoordRef *target, const TqCoordRef *source);
STGEOM_EXPORT int TqCoordRefDuplicate(const TqCoordRef *source, TqCoordRef *target);

STGEOM_EXPORT int TqCoordRefIsEqualEx(const TqCoordRef *a, const TqCoordRef *b, int mode);
STGEOM_EXPORT int TqCoordRefIsEqual(const TqCoordRef *a, const TqCoordRef *b);
STGEOM_EXPORT int TqCoordrefHighBasicCompatible(const TqCoordRef *high, const TqCoordRef *basic,
                                                int with_z, int with_m);

STGEOM_EXPORT int TqCoordRefSetXY(TqCoordRef *coordref, double false_x, double false_y,
                                  double units);
STGEOM_EXPORT int TqCoordRefSetZ(TqCoordRef *coordref, double false_z, double units);
STGEOM_EXPORT int TqCoordRefSetM(TqCoordRef *coordref, double false_m, double units);
STGEOM_EXPORT int TqCoordRefSetXYByEnvelope(TqCoordRef *coordref, const TqEnvelope *envelope);
STGEOM_EXPORT int TqCoordRefSetZByRange(TqCoordRef *coordref, double min, double max);
STGEOM_EXPORT int TqCoordRefSetMByRange(TqCoordRef *coordref, double min, double max);
STGEOM_EXPORT int TqCoordRefSetPrecision(TqCoordRef *coordref, int precision);
STGEOM_EXPORT int TqCoordRefSetXYClusterTol(TqCoordRef *coordref, double tolerance);
STGEOM_EXPORT int TqCoordRefSetZClusterTol(TqCoordRef *coordref, double tolerance);
STGEOM_EXPORT int TqCoordRefSetMClusterTol(TqCoordRef *coordref, double tolerance);
STGEOM_EXPORT int TqCoordRefSetDefaultXYClusterTol(TqCoordRef *coordref);
STGEOM_EXPORT int TqCoordRefSetDefaultZClusterTol(TqCoordRef *coordref);
STGEOM_EXPORT int TqCoordRefSetDefaultMClusterTol(TqCoordRef *coordref);
STGEOM_EXPORT int TqCoordRefSetSrId(TqCoordRef *coordref, int32_t srid);

STGEOM_EXPORT int TqCoordRefSetCoordSys(TqCoordRef *coordref, const qo_struct_t *coordsys);
STGEOM_EXPORT int TqCoordRefSetVertCs(TqCoordRef *coordref, const qo_struct_t *vertcs);
STGEOM_EXPORT int TqCoordRefSetById(TqCoordRef *coordref, int32_t code);
STGEOM_EXPORT int TqCoordRefSetVertCsById(TqCoordRef *coordref, int32_t code);
STGEOM_EXPORT int TqCoordRefSetByDescription(TqCoordRef *coordref, const char *text);

STGEOM_EXPORT int TqCoordRefGetXY(const TqCoordRef *coordref, double *false_x, double *false_y,
                                  double *units);
STGEOM_EXPORT int TqCoordRefGetZ(const TqCoordRef *coordref, double *false_z, double *units);
STGEOM_EXPORT int TqCoordRefGetM(const TqCoordRef *coordref, double *false_m, double *units);
STGEOM_EXPORT int TqCoordRefGetXYEnvelope(const TqCoordRef *coordref, TqEnvelope *envelope);
STGEOM_EXPORT int TqCoordRefGetZRange(const TqCoordRef *coordref, double *min, double *max);
STGEOM_EXPORT int TqCoordRefGetMRange(const TqCoordRef *coordref, double *min, double *max);
STGEOM_EXPORT int TqCoordRefGetXYClusterTol(const TqCoordRef *coordref, double *tolerance);
STGEOM_EXPORT int TqCoordRefGetZClusterTol(const TqCoordRef *coordref, double *tolerance);
STGEOM_EXPORT int TqCoordRefGetMClusterTol(const TqCoordRef *coordref, double *tolerance);
STGEOM_EXPORT int TqCoordRefGetSrId(const TqCoordRef *coordref, int32_t *srid);
STGEOM_EXPORT int TqCoordRefGetPrecision(const TqCoordRef *coordref, int32_t *precision);
STGEOM_EXPORT int TqCoordRefGetCoordSys(const TqCoordRef *coordref, qo_struct_t **coordsys);
STGEOM_EXPORT int TqCoordRefGetVertCs(const TqCoordRef *coordref, qo_struct_t **vertcs);
STGEOM_EXPORT int TqCoordRefGetId(const TqCoordRef *coordref, int32_t *code);
STGEOM_EXPORT int TqCoordRefGetVertCsId(const TqCoordRef *coordref, int32_t *code);
STGEOM_EXPORT int TqCoordRefGetDescription(const TqCoordRef *coordref, char *text);

STGEOM_EXPORT int TqCoordRefSnapPointArray(const TqCoordRef *coordref, TqSimplePoint *points,
                                           double *z, double *m, int count);
STGEOM_EXPORT int TqCoordRefCalcGeoShapeInfo(const TqCoordRef *coordref, GeoShapeInfo *info);
/* The extent of the reference's projected system, its unit, false origin included: 0 and extent
 * filled, or -1 when the system is not projected or has no extent. Worked out once per system. */
STGEOM_EXPORT int TqsCoordRefProjectedExtent(const TqCoordRef *coordref, double extent[4]);

STGEOM_EXPORT int TqsStricmp(const char *a, const char *b);
STGEOM_EXPORT int TqsStrnicmp(const char *a, const char *b, int n);

/* ---- System units ---- */
/* Non-zero makes every truncating conversion back to coordinates snap to the rounding grid. */
STGEOM_EXPORT extern int TqGlobalCoordinateTruncationFlag;

STGEOM_EXPORT void TqsCalcHalfSU(double *half, double rounding);
STGEOM_EXPORT void TqsCalcCRound(double *rounding, double units);

/* Whether the x/y point loops (TqsSimplePointsToSystem, TqsSimplePointsToPlane) take their
 * four-lane roads, which give the same values as the scalar ones: 0 turns them off, anything
 * else back on where the processor has 256-bit integer vectors; answers whether they are taken. */
STGEOM_EXPORT int TqsUnitsVector(int allow);
STGEOM_EXPORT int TqsSimplePointsToSystem(const TqCoordRef *coordref, int count,
                                          const TqSimplePoint *xy_in, const double *z_in,
                                          const double *m_in, TqSimpleIntPoint *xy_out,
                                          int64_t *z_out, int64_t *m_out);
STGEOM_EXPORT int TqsSimplePointsToSystemNoNaNTest(const TqCoordRef *coordref, int count,
                                                   const TqSimplePoint *xy_in, const double *z_in,
                                                   const double *m_in, TqSimpleIntPoint *xy_out,
                                                   int64_t *z_out, int64_t *m_out);
STGEOM_EXPORT int TqsPointsToSystem(const TqCoordRef *coordref, int count, const TqPointZM *in,
                                    TqIntPointZM *out);
STGEOM_EXPORT int TqsValueToSystem(int64_t *out, double false_origin, double units, double value);
STGEOM_EXPORT int TqsEnvelopeToSystem(const TqCoordRef *coordref, const TqEnvelope *in,
                                      TqIntEnvelope *out);

STGEOM_EXPORT int TqsSimplePointsToPlane(const TqCoordRef *coordref, int count, int reverse,
                                         const TqSimpleIntPoint *xy_in, const int64_t *z_in,
                                         const int64_t *m_in, TqSimplePoint *xy_out, double *z_out,
                                         double *m_out);
STGEOM_EXPORT int TqsSimplePointsToPlaneTruncCoords(const TqCoordRef *coordref, int count,
                                                    int reverse, const TqSimpleIntPoint *xy_in,
                                                    const int64_t *z_in, const int64_t *m_in,
                                                    TqSimplePoint *xy_out, double *z_out,
                                                    double *m_out);
STGEOM_EXPORT int TqsPointsToPlane(const TqCoordRef *coordref, int count, int reverse,
                                   const TqIntPointZM *in, TqPointZM *out);
STGEOM_EXPORT int TqsValueToPlane(int64_t value, double *out, double false_origin, double units,
                                  double rounding, double half_unit);
STGEOM_EXPORT int TqsLFloatValueToPlane(double *out, double false_origin, double units,
                                        double rounding, double half_unit, double value);
STGEOM_EXPORT int TqsEnvelopeToPlane(const TqCoordRef *coordref, const TqIntEnvelope *in,
                                     TqEnvelope *out);

STGEOM_EXTERN_C_END

#endif
