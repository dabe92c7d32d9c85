/* The horizontal and vertical transformation list and the process-wide graph it searches: the
 * graph, its recursive lock and its built flag are made when the library is loaded, the graph is
 * built on the first list and again after each invalidation, and every list runs under the lock. */
#include "coord/db/search/qo_factory_hvtlist.h"

#include <pthread.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_vertcs.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"
#include "coord/db/search/qo_graph.h"

namespace {

// The graph's lock: a recursive POSIX mutex with its attribute object beside it.
class Graph_mutex {
 public:
  Graph_mutex() {
    pthread_mutexattr_init(&attributes_);
    // The recursive type lets a thread that already holds the lock take it again; a default mutex
    // could block that thread on itself. Each lock still needs its own unlock.
    pthread_mutexattr_settype(&attributes_, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attributes_);
  }
  ~Graph_mutex() {
    pthread_mutex_destroy(&mutex_);
    pthread_mutexattr_destroy(&attributes_);
  }
  Graph_mutex(const Graph_mutex &) = delete;
  Graph_mutex &operator=(const Graph_mutex &) = delete;
  void lock() { pthread_mutex_lock(&mutex_); }
  // Passes on the pthread result, 0 on success, which qo_factory_uninit_hvtlist_caches returns to
  // its caller.
  int unlock() { return pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutexattr_t attributes_;
  pthread_mutex_t mutex_;
};

// Holds the graph's mutex for a scope, so that early returns and the catch blocks in List release
// it too.
class Graph_lock {
 public:
  explicit Graph_lock(Graph_mutex &m) : m_(m) { m_.lock(); }
  ~Graph_lock() { m_.unlock(); }
  Graph_lock(const Graph_lock &) = delete;
  Graph_lock &operator=(const Graph_lock &) = delete;

 private:
  Graph_mutex &m_;
};

// Made in this order when the library is loaded, destroyed in the reverse order at exit.
Graph_mutex s_graph_mutex;
QO::HVT_graph s_graph;
// Read and written under s_graph_mutex. It turns true only after construct has returned, so a
// build that throws is tried again by the next list.
bool s_graph_initialized = false;

// A null system stays null, a geographic system stands for itself, and another one is asked for
// its geographic system. The callers here do not free the result.
const qo_struct_t *GeographicOf(const qo_struct_t *cs) {
  if (!cs || qo_geogcs_p(cs)) return cs;
  return qo_projcs_geogcs(cs);
}

// The transformation objects go before the array that points to them. The null left in steps makes
// a second call on the same row do nothing.
void FreeSteps(qo_factory_hvtlist_ext *row) {
  if (!row->steps) return;
  for (int32_t i = 0; i < row->steps_count; i++) qo_object_del(row->steps[i].transformation);
  qo_deallocate_rtn(row->steps, 0, 0);
  row->steps = nullptr;
}

// The share of the area of interest's measure that a path's measure covers.
double Coverage(double path, double area) {
  // The ratio is formed only for measures of the same sign: 25 over 100 and -3 over -12 both give
  // 0.25. Mixed signs, or a zero on one side only, give NaN, and so does a NaN measure, since it
  // fails these comparisons.
  if ((area > 0 && path > 0) || (area < 0 && path < 0)) return path / area;
  if (area == 0 && path == 0) return 1;
  return std::numeric_limits<double>::quiet_NaN();
}

// The rows of the found paths with their transformation objects; null when memory runs out.
qo_factory_hvtlist_ext *MakeRows(const std::vector<QO::Transformation> &paths, double measure) {
  const size_t n = paths.size();
  auto *rows = static_cast<qo_factory_hvtlist_ext *>(
      qo_allocate_rtn((n + 1) * sizeof(qo_factory_hvtlist_ext), 0, 0));
  if (!rows) return nullptr;
  // Zeroing provides the end row, whose steps_count is 0, and also keeps a half-filled list
  // deletable, because the deletion walk stops at the first row without steps.
  std::memset(rows, 0, (n + 1) * sizeof(qo_factory_hvtlist_ext));
  for (size_t i = 0; i < n; i++) {
    const QO::Transformation &t = paths[i];
    qo_factory_hvtlist_ext &row = rows[i];
    const size_t k = t.steps.size();
    row.steps = static_cast<qo_factory_hvtlist_step *>(
        qo_allocate_rtn(k * sizeof(qo_factory_hvtlist_step), 0, 0));
    if (!row.steps) {
      // Row i still has a steps_count of 0 here, so the deletion frees the steps of rows 0 to i -
      // 1 and then the block itself.
      qo_factory_hvtlist_ext_del(rows);
      return nullptr;
    }
    row.steps_count = static_cast<int32_t>(k);
    row.coverage = Coverage(t.measure, measure);
    row.accuracy = t.accuracy;
    for (size_t j = 0; j < k; j++) {
      const int32_t c = t.steps[j];
      // The sign of a step's code carries its direction: -1234 becomes transformation 1234 with
      // inverse 1, and 1234 the same transformation with inverse 0.
      row.steps[j].inverse = c < 0 ? 1 : 0;
      row.steps[j].transformation = qo_factory_transform(std::abs(c));
    }
  }
  return rows;
}

qo_factory_hvtlist_ext *List(const qo_struct_t *coordsys1, const qo_struct_t *vertcs1,
                             const qo_struct_t *coordsys2, const qo_struct_t *vertcs2,
                             int32_t max_steps, int32_t max_gt, int32_t max_vt, int32_t flags,
                             const char *directory, const qo_gcs_extent *area, int32_t wanted,
                             int32_t *count) {
  using H = QO::Transformation_helpers;
  qo_factory_init(nullptr, 1);
  const qo_struct_t *g1 = GeographicOf(coordsys1), *g2 = GeographicOf(coordsys2);
  if (!g1 || !g2 || !vertcs1 || !vertcs2) {
    // A call with a missing system only loads the cache.
    qo_xtlist::CacheLock lock;
    qo_factory_xtlist_cache_load(QO_TYPE_TRANSFORM, QO_TYPE_GEOGCS | QO_TYPE_VERTCS, directory);
    return nullptr;
  }
  if (max_steps < 1) return nullptr;
  const bool same_geog = qo_geogcs_eq(g1, g2) != 0;
  const bool same_vert = qo_vertcs_eq(vertcs1, vertcs2) != 0;
  if (same_geog && same_vert) return nullptr;

  QO::GCS_extent interest;
  if (area) {
    interest.construct(*area);
  } else {
    interest.construct_world();
  }

  // Held until the function returns, so no other thread can mark or rebuild the graph between the
  // check of the flag, the build and the query.
  Graph_lock lock(s_graph_mutex);
  if (!s_graph_initialized) {
    try {
      s_graph.construct(0, directory);
      s_graph_initialized = true;
    } catch (...) {
      uninit_hvtlist_caches();
      return nullptr;
    }
  }
  std::vector<QO::Transformation> paths;
  try {
    // Equal geographic systems rule out geographic steps, and equal vertical systems rule out
    // vertical ones, unless the matching flag allows them. Both pairs being equal has already
    // returned above, so at most one limit is set to 0.
    if (same_geog && !(flags & QO::kFlagSameGcsGt)) {
      max_gt = 0;
    } else if (same_vert && !(flags & QO::kFlagSameVcsHeights)) {
      max_vt = 0;
    }
    s_graph.query_list(flags, max_steps, max_gt, max_vt, g1, vertcs1, g2, vertcs2, interest,
                       wanted, paths);
  } catch (...) {
    return nullptr;
  }
  // With 8 paths found, a wanted of 5 keeps the first 5, while 0 or a negative number keeps all 8.
  if (wanted > 0 && paths.size() > static_cast<size_t>(wanted)) paths.resize(wanted);
  if (paths.empty()) return nullptr;

  // Stays NaN for an empty area of interest, which makes the coverage of each row NaN as well.
  double measure = std::numeric_limits<double>::quiet_NaN();
  if (!interest.is_empty()) {
    const double a = H::calculate_extent_area(interest);
    // The length matters only when the extent has no area, as when it has shrunk to a line or a
    // point.
    const double l = a == 0 ? H::calculate_degenerate_extent_length(interest) : 0;
    measure = H::get_measure(a, l);
  }
  qo_factory_hvtlist_ext *rows = MakeRows(paths, measure);
  if (rows && count) *count = static_cast<int32_t>(paths.size());
  return rows;
}

}  // namespace

extern "C" {

qo_factory_hvtlist_ext *qo_factory_hvtlist_extended(
    const qo_struct_t *coordsys1, const qo_struct_t *vertcs1, const qo_struct_t *coordsys2,
    const qo_struct_t *vertcs2, int32_t max_steps, int32_t max_geogtran_steps,
    int32_t max_verttran_steps, int32_t flags, const char *directory, const qo_gcs_extent *area,
    int32_t *count) {
  // The wanted number must be read before count is cleared, as the same variable carries both.
  // Clearing it first means that each null return reports 0 rows.
  const int32_t wanted = count ? *count : 0;
  if (count) *count = 0;
  try {
    return List(coordsys1, vertcs1, coordsys2, vertcs2, max_steps, max_geogtran_steps,
                max_verttran_steps, flags, directory, area, wanted, count);
  } catch (...) {
    // Exceptions must not cross the C interface, so they end here as a null list.
    return nullptr;
  }
}

void qo_factory_hvtlist_ext_del(qo_factory_hvtlist_ext *list) {
  if (!list) return;
  for (qo_factory_hvtlist_ext *row = list; row->steps_count > 0; row++) FreeSteps(row);
  qo_deallocate_rtn(list, 0, 0);
}

// The row must be an allocation of its own, because its pointer is freed; a row inside a list from
// qo_factory_hvtlist_extended is freed with that list.
void qo_factory_hvtlist_ext_entry_del(qo_factory_hvtlist_ext *row) {
  if (!row) return;
  FreeSteps(row);
  qo_deallocate_rtn(row, 0, 0);
}

int qo_factory_uninit_hvtlist_caches(void) {
  s_graph_mutex.lock();
  uninit_hvtlist_caches();
  return s_graph_mutex.unlock();
}

// Only the flag changes: the old graph's contents stay in s_graph until the next list calls
// construct on it.
void uninit_hvtlist_caches(void) {
  s_graph_initialized = false;
}

}  // extern "C"
