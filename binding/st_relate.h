/* The relation dispatch of the spatial predicates and distance, and the call-site helpers that
 * keep a decoded shape or a feature spec in the memory of a function's call information.
 * Included by binding code only (it names server types). */
#ifndef STGEOM_BINDING_ST_RELATE_H
#define STGEOM_BINDING_ST_RELATE_H

#include "binding/st_pip.h"
#include "binding/st_value.h"
#include "shape/relate/tqs_search.h"
#include "shape/relate/tqs_stage.h"

extern "C" {

/* Relation codes of the dispatch. */
enum StRelationCode {
  ST_REL_CONTAINS = 1, ST_REL_WITHIN = 2, ST_REL_INTERSECTS = 3, ST_REL_OVERLAPS = 4,
  ST_REL_TOUCHES = 5, ST_REL_CROSSES = 6, ST_REL_ORDERING_EQUALS = 7, ST_REL_EQUALS = 8,
  ST_REL_DISJOINT = 9, ST_REL_DISTANCE = 10, ST_REL_EQUAL_SRS = 11, ST_REL_NONE = 12,
  ST_REL_RELATE = 15
};

/* Decodes both values, puts the second onto the first's grid and answers the relation `code`
 * (matrix: the 9-character pattern of code 15) in *flag, or for code 10 the minimum distance in
 * *distance (in `unit` when it is given and not empty, else in the first system's units).
 * Returns 0; failures and refused codes are raised. */
int ST_Spatial_Relations(const st_geometry_datum *a, const st_geometry_datum *b, int code,
                         const char *matrix, const char *unit, int32_t *flag, double *distance);
/* Rewrites a shape's points onto the grid of another coordinate reference of the same coordinate
 * system and gives it that reference: 0, or -2021 for a point off the grid. */
int ST_MoveToGrid(TqShape *shape, TqCoordRef *target);
/* Answers a relation that concerns only two spatial references: 11 (equal coordinate
 * references) or 12 (always false); other codes are raised. Returns 0. */
int ST_Spatial_Relations1(int32_t srid1, int32_t srid2, int code, int32_t *flag);
/* 1 when the compiled relation text holds between the record's shape and the second shape,
 * else 0 (also when they are on different coordinate references or one has no kind). */
int S_ShapeFindRelation(TqsFeatureSpec *spec, TqShape *second, TqCode code);

/* A copy of a value moved into another srid by ST_Transform (the transformation chosen by the
 * system); failures are raised. */
st_geometry_datum *project_geometry(const st_geometry_datum *value, int32_t srid);

/* The memory context of a call site. */
MemoryContext getContextMemory(FunctionCallInfo fcinfo);
/* Decodes a stored value into *out, a shape record whose arrays lie in the call site's memory:
 * 0, or the failing status. */
int ST_Get_TqShape_Cache(const st_geometry_datum *value, FunctionCallInfo fcinfo, TqShape **out);
/* Releases the arrays and the sort store of a shape made by ST_Get_TqShape_Cache; the record
 * stays, with no points. */
void STShapeFree(TqShape *shape);
/* The decoded areas and lines (FeatureInfo) of the last few values a call site met, each in a
 * memory context of its own under the call site's, within a count and a byte budget: a join
 * whose inner side alternates between a few polygons decodes each once. Keyed by the values'
 * bytes. */
struct FeatureCache;
/* Decodes a stored value into a zeroed FeatureInfo in the current memory context: 0, or a
 * non-zero code. */
typedef int (*FeatureDecoder)(const st_geometry_datum *value, FeatureInfo **out);
/* The FeatureInfo of `value` from *cache (made in the call site's memory on first use), decoded
 * with `decode` when the cache does not hold it: 0, or the decoder's code (nothing kept). The
 * FeatureInfo stays valid until the next call on the same cache. */
int ST_Cached_Feature(FunctionCallInfo fcinfo, FeatureCache **cache, const st_geometry_datum *value,
                      FeatureDecoder decode, FeatureInfo **out);

/* Copies a feature spec for a call site: 0, or -2018 when its block cannot be allocated. */
int ST_Copy_FeatureSpec_Cache(const TqsFeatureSpec *source, FunctionCallInfo fcinfo,
                              TqsFeatureSpec *destination);
}

#endif
