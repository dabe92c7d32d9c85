/* The spatial index of ST_Geometry: envelope tests and operators, the GiST
 * support functions and the cache of registered columns behind the index's
 * srid check. Selectivity and statistics live in st_stats.cpp. */
#include "binding/pg.h"

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>

#include "binding/st_gist.h"

namespace {

constexpr double kTolerance = 1e-12;
constexpr int kColumnCacheSize = 50;
constexpr double kCacheLifeMinutes = 1440.0;

/* Entries are found by index name and the srid of the value that was
 * looked up (the key srid), so that a column registered with properties 0
 * caches values of another srid as well. */
struct ColumnCache {
  int count;
  long long start_time;
  GeometryColumnRow entries[kColumnCacheSize];
  int key_srid[kColumnCacheSize];
};
ColumnCache c_geometry_column;

/* Bounded copy that always terminates; the fields are fixed-size. */
template <size_t N>
void S_copy_name(char (&dst)[N], const char* src) {
  if (src == nullptr) src = "";
  size_t n = strnlen(src, N - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

void S_copy_row(GeometryColumnRow* dst, const GeometryColumnRow* src) {
  dst->srid = src->srid;
  S_copy_name(dst->owner, src->owner);
  S_copy_name(dst->schema, src->schema);
  S_copy_name(dst->table, src->table);
  S_copy_name(dst->column, src->column);
  S_copy_name(dst->index_name, src->index_name);
  S_copy_name(dst->spare, src->spare);
  dst->properties = src->properties;
}

double S_cache_age_minutes(long long start) {
  return difftime(time(nullptr), static_cast<time_t>(start)) / 60.0;
}

}  // namespace

/* ---- Envelope tests ---------------------------------------------------- */

int ENVELOPE_overlap_func(const ST_ENVELOPE* a, const ST_ENVELOPE* b, int test) {
  const double t = kTolerance;
  switch (test) {
    case 1: {
      auto axis = [t](double amin, double amax, double bmin, double bmax) {
        return (bmax <= amax + t && amin <= bmax + t) || (amax <= bmax + t && bmin <= amax + t);
      };
      return axis(a->minx, a->maxx, b->minx, b->maxx) && axis(a->miny, a->maxy, b->miny, b->maxy);
    }
    case 2: return a->maxx - b->maxx <= t;
    case 3: return b->minx - a->maxx > t;
    case 4: return a->minx - b->maxx > t;
    case 5: return b->minx - a->minx <= t;
    case 6: return b->miny - a->miny <= t;
    case 7: return b->miny - a->maxy > t;
    case 8: return a->miny - b->maxy > t;
    case 9: return b->maxy - a->maxy <= t;
    case 10:
      return a->maxx - b->maxx <= t && b->minx - a->minx <= t && a->maxy - b->maxy <= t &&
             b->miny - a->miny <= t;
    case 11:
      return b->maxx - a->maxx <= t && a->minx - b->minx <= t && b->maxy - a->maxy <= t &&
             a->miny - b->miny <= t;
    case 12:
      return fabs(a->minx - b->minx) <= t && fabs(a->miny - b->miny) <= t &&
             fabs(a->maxx - b->maxx) <= t && fabs(a->maxy - b->maxy) <= t;
    default: return 0;
  }
}

double get_envelope_distance_from_boundary(const ST_ENVELOPE* a, const ST_ENVELOPE* b) {
  if (ENVELOPE_overlap_func(a, b, 1)) return 0.0;
  const bool left = ENVELOPE_overlap_func(a, b, 3), right = ENVELOPE_overlap_func(a, b, 4);
  const bool above = ENVELOPE_overlap_func(a, b, 8), below = ENVELOPE_overlap_func(a, b, 7);
  double dx = 0, dy = 0;
  if (left) dx = b->minx - a->maxx;
  if (right) dx = a->minx - b->maxx;
  if (above) dy = a->miny - b->maxy;
  if (below) dy = b->miny - a->maxy;
  if ((left || right) && (above || below)) return hypot(dx, dy);
  if (left || right) return dx;
  if (above || below) return dy;
  return DBL_MAX;
}

/* ---- Registered-column cache ------------------------------------------- */

void init_cache_geometry_column(void) {
  memset(&c_geometry_column, 0, sizeof c_geometry_column);
  c_geometry_column.start_time = static_cast<long long>(time(nullptr));
}

void copy_to_cache_geometry_column(int index, const GeometryColumnRow* row) {
  if (index < 0 || index >= kColumnCacheSize || row == nullptr) return;
  S_copy_row(&c_geometry_column.entries[index], row);
}

void copy_from_cache_geometry_column(int index, GeometryColumnRow* row) {
  if (index < 0 || index >= kColumnCacheSize || row == nullptr) return;
  S_copy_row(row, &c_geometry_column.entries[index]);
}

int check_cache_geometry_column(const char* index_name, int srid, GeometryColumnRow* row) {
  if (c_geometry_column.count == 0 ||
      S_cache_age_minutes(c_geometry_column.start_time) > kCacheLifeMinutes)
    init_cache_geometry_column();
  if (index_name == nullptr) return 0;
  for (int i = 0; i < c_geometry_column.count; ++i) {
    const GeometryColumnRow& e = c_geometry_column.entries[i];
    if (c_geometry_column.key_srid[i] == srid && strcasecmp(e.index_name, index_name) == 0) {
      copy_from_cache_geometry_column(i, row);
      return 1;
    }
  }
  return 0;
}

namespace {
void S_add_to_column_cache(const char* index_name, int key_srid, const GeometryColumnRow* row) {
  if (row == nullptr) return;
  if (c_geometry_column.count >= kColumnCacheSize) init_cache_geometry_column();
  const int i = c_geometry_column.count++;
  copy_to_cache_geometry_column(i, row);
  S_copy_name(c_geometry_column.entries[i].index_name, index_name);
  c_geometry_column.key_srid[i] = key_srid;
}
}  // namespace

void update_cache_geometry_column(const char* index_name, const GeometryColumnRow* row) {
  if (row != nullptr) S_add_to_column_cache(index_name, row->srid, row);
}
