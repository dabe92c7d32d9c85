/* The spatial index of ST_Geometry columns: the envelope tests shared by the
 * envelope operators and the index, and the per-process cache of registered
 * columns behind the srid check of the index. Server-free declarations. */
#ifndef STGEOM_BINDING_ST_GIST_H
#define STGEOM_BINDING_ST_GIST_H

#include "binding/st_envelope.h"

extern "C" {

/* One registered column as cached for the srid check of the index. */
struct GeometryColumnRow {
  int srid;
  char owner[64];
  char schema[64];
  char table[64];
  char column[64];
  char index_name[64];
  char spare[64]; /* stays empty */
  int properties; /* bit 1: values must carry the registered srid */
};

/* Envelope tests 1 to 12 (overlap, overleft, left, right, overright,
 * overbelow, below, above, overabove, contained, contain, equal), each with
 * the tolerance 1e-12; 1 when the test holds, else 0 (also for NaN and for
 * unknown tests). */
int ENVELOPE_overlap_func(const ST_ENVELOPE *a, const ST_ENVELOPE *b, int test);

/* Distance between two envelopes: 0 when they overlap, the gap or the corner
 * distance otherwise, DBL_MAX when no test holds (NaN). */
double get_envelope_distance_from_boundary(const ST_ENVELOPE *a, const ST_ENVELOPE *b);

/* The registered-column cache (50 entries, emptied after 1440 minutes). */
void init_cache_geometry_column(void);
int check_cache_geometry_column(const char *index_name, int srid, GeometryColumnRow *row);
void update_cache_geometry_column(const char *index_name, const GeometryColumnRow *row);
void copy_to_cache_geometry_column(int index, const GeometryColumnRow *row);
void copy_from_cache_geometry_column(int index, GeometryColumnRow *row);

}  // extern "C"

#endif
