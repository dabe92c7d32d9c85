/* Circles, ellipses and wedges kept as definitions: their public constructors and getters in
 * coordinates, the generation of their ring on demand, and their measures, envelope and label
 * point computed from the definition. The storage form of a definition is the codec's business. */
#ifndef STGEOM_TQS_PARAMETRIC_H
#define STGEOM_TQS_PARAMETRIC_H

#include <stdio.h>

#include "coord/core/base/qo_export.h"
#include "shape/model/tq_shape.h"

/* Fewest points of a generated ring the constructors accept. */
#define TQS_PARAMETRIC_MIN_POINTS 9
/* Most points of a generated ring: never more than this, nor (above the fewest) more than one
 * per grid unit of the outline, which the grid could not tell apart. */
#define TQS_PARAMETRIC_MAX_POINTS 1000000
/* Status of a definition asking for more points than that. */
#define TQS_ERR_TOO_MANY_POINTS (-2063)

STGEOM_EXTERN_C_BEGIN

/* ---- Public constructors and getters (coordinates, angles in degrees) ---- */
STGEOM_EXPORT int TqShapeGenerateCircleZM(int num_points, int has_z, int has_m, TqShape *shape,
                                          double radius, const TqPointZM *center);
STGEOM_EXPORT int TqShapeGenerateEllipseZM(int num_points, int has_z, int has_m, TqShape *shape,
                                           double semi_major, double semi_minor, double angle,
                                           const TqPointZM *center);
STGEOM_EXPORT int TqShapeGenerateWedgeZM(int num_points, int has_z, int has_m, TqShape *shape,
                                         double start_angle, double end_angle, double outer_radius,
                                         double inner_radius, const TqPointZM *center);
STGEOM_EXPORT int TqShapeGenerateCircle(int num_points, TqShape *shape, double center_x,
                                        double center_y, double radius);
STGEOM_EXPORT int TqShapeGenerateEllipse(int num_points, TqShape *shape, double center_x,
                                         double center_y, double semi_major, double semi_minor,
                                         double angle);
STGEOM_EXPORT int TqShapeGenerateWedge(int num_points, TqShape *shape, double center_x,
                                       double center_y, double start_angle, double end_angle,
                                       double outer_radius, double inner_radius);

STGEOM_EXPORT int TqShapeGetCircle(const TqShape *shape, TqPointZM *center, double *radius,
                                   int32_t *num_points, int32_t *has_z, int32_t *has_m);
STGEOM_EXPORT int TqShapeGetEllipse(const TqShape *shape, TqPointZM *center, double *semi_major,
                                    double *semi_minor, double *angle, int32_t *num_points,
                                    int32_t *has_z, int32_t *has_m);
STGEOM_EXPORT int TqShapeGetWedge(const TqShape *shape, TqPointZM *center, double *start_angle,
                                  double *end_angle, double *outer_radius, double *inner_radius,
                                  int32_t *num_points, int32_t *has_z, int32_t *has_m);

/* ---- Engine routines on the definition ---- */
STGEOM_EXPORT int TqsParametricShapeXDRBufferSize(const PARAMETRIC_SHAPE *definition);
STGEOM_EXPORT int TqsShapeGenerateParametricPts(TqShape *shape);
STGEOM_EXPORT int TqsShapeRemoveParametricPts(TqShape *shape);
STGEOM_EXPORT int TqsShapeMakeNonParametric(TqShape *shape);

STGEOM_EXPORT int TqsShapeGetNumParametricParts(const TqShape *shape, int32_t *parts,
                                                int32_t *rings);
STGEOM_EXPORT int TqsShapeGetNumParametricSubParts(const TqShape *shape, int part, int32_t *rings);
STGEOM_EXPORT int TqsShapeGetNumParametricPts(const TqShape *shape, int part, int ring,
                                              int32_t *count);

STGEOM_EXPORT int TqsShapeGetParametricZRange(TqShape *shape, int part, double *min, double *max);
STGEOM_EXPORT int TqsShapeGetParametricMRange(TqShape *shape, int part, double *min, double *max);
STGEOM_EXPORT int TqsShapeGetParametricLength(TqShape *shape, int part, int three_d,
                                              double *length);
STGEOM_EXPORT int TqsShapeGetParametricArea(TqShape *shape, int part, double *area);
STGEOM_EXPORT int TqsShapeGetParametricExtent(TqShape *shape, int part, TqEnvelope *envelope);

STGEOM_EXPORT double TqsParametricShapeArea(const TqShape *shape);
STGEOM_EXPORT double TqsParametricShapeLength(const TqShape *shape);
STGEOM_EXPORT double TqsParametricShapeLength3D(const TqShape *shape);
STGEOM_EXPORT int TqsParametricNvelop(TqShape *shape);
STGEOM_EXPORT int TqsShapeGenerateParametricLabelPoint(const TqShape *shape, TqSimplePoint *point);
STGEOM_EXPORT void TqsShapePrintParameters(const TqShape *shape, const char *prefix, FILE *stream);

STGEOM_EXTERN_C_END

/* Frees the z array of a shape unless has_z, and its m array unless has_m. Internal. */
void S_ReleaseUnwanted(TqShape *shape, int has_z, int has_m);

#endif
