/* The accessors' shared routines: the emptiness test of a stored value, the kind tests, the
 * count of parts and rings of a value and the extraction of the n-th part, which the collection
 * function uses as well. Included by binding code only (it names server types). */
#ifndef STGEOM_BINDING_ST_ACCESSORS_H
#define STGEOM_BINDING_ST_ACCESSORS_H

#include "binding/st_value.h"

extern "C" {

/* 1 when the value is empty (entity 0, or no points and not a parametric definition), else 0.
 * A kind the functions do not accept raises the type error. */
int S_st_geo_isEmptyorNil(const st_geometry_datum *value);
/* 0 and the numbers of parts and rings of the decoded value, or the failing status mapped to a
 * server code. */
int getGeometryCollectionInfo(const st_geometry_datum *value, int32_t *parts, int32_t *rings);
/* The n-th part of a value as a new value (server memory). Without from_collection the parts of
 * an area are counted from the last one and n above the count gives an empty value; with it,
 * part n itself is taken. prepared, when not null, is the value already decoded. 0, or raises. */
int ST_GeometryN_Operation(const st_geometry_datum *value, st_geometry_datum **out, int32_t n,
                           bool from_collection, TqShape *prepared);
/* Part n (from 1) of a decoded value whose points exist, the part that begins at offset (as
 * TqsShapeGetPartOffsets finds it), as a new value; n names the part in error messages. 0, or
 * raises. */
int ST_GeometryPart_Operation(const st_geometry_datum *value, st_geometry_datum **out, int32_t n,
                              TqShape *shape, int32_t offset);
/* Order of two points by x, then y: -1, 0 or 1. */
int S_PointComp(const void *a, const void *b);
/* True for the entity types the functions accept (nil, the single and multipart kinds). */
bool isAcceptedEntity(int entity);
/* True when the value's SQL type is a multipart one (8 to 11, 20 to 27). */
bool Check_sql_type_collection(int sqltype);
/* Raises the type error for a kind the functions do not accept (0, 1, 2, 4, 8, 255, 256, 257,
 * 258, 260 and 264 are accepted). */
void Check_shape_type(const st_geometry_datum *value);
/* A zeroed feature whose shape is active on the reference. */
void QrvStartFeature(KRS_comp_feature *feature, TqCoordRef *reference);
/* Releases what decoding gave a shape record: its arrays and parametric definition, never its
 * borrowed coordinate reference. */
void QrvReleaseShape(TqShape *shape);
}

/* A new value of the srid from the shape that make(shape) builds on the reference: 0, or the
 * builder's code mapped to a server code, or the code of storing the value. Raises nothing. */
template <typename Make>
int QrvValueFromShape(int32_t srid, int sqltype, TqCoordRef *reference, Make make,
                      st_geometry_datum **out) {
  KRS_comp_feature f;
  QrvStartFeature(&f, reference);
  int status = make(&f.shape);
  status = status == 0 ? st_geometry_from_feature(srid, sqltype, &f, out) : QrvTqToPgError(status);
  QrvCompFeatureFree(&f);
  return status;
}

#endif
