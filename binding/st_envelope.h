/* ST_ENVELOPE: the bounding rectangle of a geometry as a 32-byte SQL value,
 * which is also the key of the spatial index. Plain C layout shared with the
 * index and the statistics; nothing here reads a stored geometry. */
#ifndef STGEOM_BINDING_ST_ENVELOPE_H
#define STGEOM_BINDING_ST_ENVELOPE_H

extern "C" {

/* Four float64 in this order; the stored form of the SQL type. */
struct ST_ENVELOPE {
  double minx;
  double miny;
  double maxx;
  double maxy;
};

}  // extern "C"

static_assert(sizeof(ST_ENVELOPE) == 32, "ST_ENVELOPE is 32 bytes on disk");

#endif
