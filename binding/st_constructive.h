/* The two-value operations of ST_Geometry (intersection, difference, union, symmetric
 * difference), shared by their SQL functions and the union aggregate. Included by binding code
 * only (it names server types). */
#ifndef STGEOM_BINDING_ST_CONSTRUCTIVE_H
#define STGEOM_BINDING_ST_CONSTRUCTIVE_H

#include "binding/st_value.h"

/* Kinds of ST_Spatial_operations. */
#define ST_OP_INTERSECTION 1
#define ST_OP_DIFFERENCE 2
#define ST_OP_UNION 3
#define ST_OP_SYMMETRIC_DIFFERENCE 4

extern "C" {

/* The result of one operation on two non-empty (or one empty) values in *out, with the srid of
 * a; b is first moved onto a's coordinate reference. allocation 0 takes the result from the
 * current memory context, ST_ALLOC_C from the C heap (the caller frees it). Returns 0, or -2007
 * for a union of kinds that cannot be united; every other failure is raised. */
int ST_Spatial_operations(const st_geometry_datum *a, const st_geometry_datum *b,
                          st_geometry_datum **out, int kind, int allocation);
}

#endif
