/* The few coordinate-engine and shape-operation services the shape model calls, behind one
 * narrow internal interface that forwards each to its owner; an object the owner cannot give
 * (unknown code, unreadable text, no horizon) comes back as null or 0. Not exported. */
#ifndef STGEOM_TQ_NEIGHBOURS_H
#define STGEOM_TQ_NEIGHBOURS_H

#include <stdint.h>

#include "coord/core/model/qo_object.h"
#include "shape/model/tq_shape.h"

/* Object kinds by type bit. */
int TqsNbIsCoordsys(const qo_struct_t *obj);
int TqsNbIsGeogcs(const qo_struct_t *obj);
int TqsNbIsProjcs(const qo_struct_t *obj);
int TqsNbIsVertcs(const qo_struct_t *obj);

/* Deep copy (null for null), delete (null ignored) and the kind-aware equalities. */
qo_struct_t *TqsNbClone(const qo_struct_t *obj);
void TqsNbDelete(qo_struct_t *obj);
int TqsNbCoordsysEq(const qo_struct_t *a, const qo_struct_t *b);
int TqsNbVertcsEq(const qo_struct_t *a, const qo_struct_t *b);

/* Factory: a new system for a code, or null; the code of an object, 0 when none. */
qo_struct_t *TqsNbFactoryCoordsys(int32_t code);
/* A new geographic system for a code, or null. */
qo_struct_t *TqsNbFactoryGeogcs(int32_t code);
/* The first step of the best one-step geographic transformation from one system to the other
 * (a projected system counts as its geographic system), a new object, and its direction (0
 * forward, 1 inverse); null when none is known. */
qo_struct_t *TqsNbFactoryGeogtran(const qo_struct_t *from, const qo_struct_t *to,
                                  int32_t *direction);
qo_struct_t *TqsNbFactoryVertcs(int32_t code);
int32_t TqsNbFactoryCode(const qo_struct_t *obj);

/* Readers of definition text: a new system, or null when the text holds none. */
qo_struct_t *TqsNbCoordsysFromString(const char *text);
qo_struct_t *TqsNbVertcsFromString(const char *text);

/* Writes the text of the combined horizontal and vertical system into text (3072 characters);
 * returns 0, or -1 when the combined system cannot be made. */
int TqsNbCombinedText(const qo_struct_t *coordsys, const qo_struct_t *vertcs, char *text);

/* Unit factors: metres per linear unit of a projected system, radians per angular unit of a
 * geographic system (or of a projected system's geographic system); 0 when unknown. */
double TqsNbLinearFactor(const qo_struct_t *projcs);
double TqsNbAngularFactor(const qo_struct_t *coordsys);
/* Semi-major axis in metres and flattening of a system's spheroid; -1 when unknown. */
int TqsNbSpheroid(const qo_struct_t *coordsys, double *axis, double *flattening);

/* Projected extent of a projected system's information record; -1 when there is none. */
int TqsNbProjectedExtent(const qo_struct_t *projcs, double extent[4]);
/* Longitude span of a projected system's geographic horizon and whether its first part is
 * inclusive; -1 when there is no horizon. */
int TqsNbHorizonLongitudeSpan(const qo_struct_t *projcs, double *span, int *inclusive);

/* Direct geodesic problem (radians, distance in the unit of a). */
void TqsNbGeodesicCoordinate(double *longitude, double *latitude, double a, double e2,
                             double longitude1, double latitude1, double distance, double azimuth);

/* Shape services of the operations layer. */
int TqsNbParametricXdrSize(const PARAMETRIC_SHAPE *definition);
int TqsNbNvelop(TqShape *shape);
double TqsNbShapeArea(const TqShape *shape);
double TqsNbShapeLength(const TqShape *shape);
int TqsNbRemoveParametricPts(TqShape *shape);
int TqsNbMakeNonParametric(TqShape *shape);
int TqsNbNumParametricPts(const TqShape *shape, int *count);

#endif
