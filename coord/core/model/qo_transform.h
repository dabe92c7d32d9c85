/* Transformation dispatch over the two kinds (geographic and vertical), and the application of a
 * transformation to points: the units, prime meridians and latitude limit around the method's own
 * forward or inverse function. The transformation objects are in qo_geogtran.h and qo_verttran.h.
 */
#ifndef STGEOM_QO_TRANSFORM_H
#define STGEOM_QO_TRANSFORM_H

#include <stdint.h>

#include "coord/core/base/qo_export.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_verttran.h"

/* Directions of the application functions. */
#define QO_TRANSFORM_FORWARD 0
#define QO_TRANSFORM_INVERSE 1

STGEOM_EXTERN_C_BEGIN

/* ---- Dispatch ----
 * Each passes the call on to the object's kind; anything that is not a transformation gives
 * 0 or null. */
STGEOM_EXPORT int32_t qo_transform_p(const qo_struct_t *t);
STGEOM_EXPORT qo_struct_t *qo_transform_crs1(const qo_struct_t *t);
STGEOM_EXPORT qo_struct_t *qo_transform_crs2(const qo_struct_t *t);
/* The horizontal system of a vertical transformation; null for a geographic one. */
STGEOM_EXPORT qo_struct_t *qo_transform_coordsys(const qo_struct_t *t);
STGEOM_EXPORT qo_struct_t **qo_transform_parameters_ptr(const qo_struct_t *t);
STGEOM_EXPORT qo_struct_t *qo_transform_metadata(const qo_struct_t *t);
STGEOM_EXPORT qo_struct_t *qo_transform_remark(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_usable(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_transforms_coords(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_transforms_heights(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_needs_coords(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_needs_file(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_rtn_type(const qo_struct_t *t);
STGEOM_EXPORT int32_t qo_transform_method_filenames(const qo_struct_t *t, char *buf1, char *buf2);
/* 0 for one of each kind. */
STGEOM_EXPORT int32_t qo_transform_eq(const qo_struct_t *a, const qo_struct_t *b);
STGEOM_EXPORT qo_struct_t *qo_transform_clone(const qo_struct_t *t);
STGEOM_EXPORT void qo_transform_del(qo_struct_t *t);

/* The readers take texts of either kind. */
QO_FAMILY_DECLARE_STANDARD(transform)

/* ---- Application ----
 * xy holds n (longitude, latitude) pairs, converted in place from the source system's angular
 * unit and prime meridian to the target's; h (may be null) n ellipsoidal heights in the systems'
 * vertical units. direction QO_TRANSFORM_FORWARD goes from geogcs1 to geogcs2, _INVERSE back.
 * epoch (may be null) is the coordinates' epoch as a decimal year, read by time-based methods
 * only. Answers -1 for bad arguments (arrays untouched), 0 when the constants cannot be loaded
 * (arrays untouched), otherwise the method's count of converted points. */
STGEOM_EXPORT int32_t qo_geog_to_geog_time_based(qo_struct_t *gt, const double *epoch, int32_t n,
                                                 double (*xy)[2], double *h, int32_t direction);
STGEOM_EXPORT int32_t qo_geog_to_geog(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h,
                                      int32_t direction);
STGEOM_EXPORT int32_t qo_geog1_to_geog2(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h);
STGEOM_EXPORT int32_t qo_geog2_to_geog1(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h);
/* qo_geog_to_geog, then the longitudes into the 360-degree window around center (in the target
 * system's unit; 0 leaves them as they are). */
STGEOM_EXPORT int32_t qo_geog_to_geog_center(qo_struct_t *gt, int32_t n, double (*xy)[2], double *h,
                                             int32_t direction, double center);

/* h holds n heights in the source reference's unit (its vertical shift removed), converted in
 * place to the target's; xy the horizontal positions, as the method reads them, or null when the
 * method needs none. Results as the geographic forms. */
STGEOM_EXPORT int32_t qo_vert_to_vert_time_based(qo_struct_t *vt, const double *epoch, int32_t n,
                                                 double (*xy)[2], double *h, int32_t direction);
STGEOM_EXPORT int32_t qo_vert_to_vert(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h,
                                      int32_t direction);
STGEOM_EXPORT int32_t qo_vert1_to_vert2(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h);
STGEOM_EXPORT int32_t qo_vert2_to_vert1(qo_struct_t *vt, int32_t n, double (*xy)[2], double *h);

/* qo_geog_to_geog or qo_vert_to_vert by the object's kind; -1 for anything else. */
STGEOM_EXPORT int32_t qo_transform_points(qo_struct_t *t, int32_t n, double (*xy)[2], double *h,
                                          int32_t direction);

STGEOM_EXTERN_C_END

#endif
