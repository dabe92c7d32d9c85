/* Joined rings and boundaries: finding holes stored as part of their shell through a shared
 * vertex, rewriting them as separate rings, the flags that remember both, and the boundary of
 * a shape. The conversion of areas to lines belongs to the generators, not here. */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "shape/model/tq_envelope.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_rings.h"
#include "shape/relate/tqs_stage.h"

namespace {

// Finds vertices that a ring, or two rings, share by staging a shape and having TqsCompareShapes
// hand pairs of segments to a callback, which records each shared vertex in a Finder. Splitting
// counts the records per coordinate, cuts each affected ring into pieces there, links the pieces
// into cycles and writes those as closed rings into new arrays that replace the shape's own. The
// boundary of a line is found from its part ends alone, while an area with joined rings is first
// split on a copy and then turned into lines. The records point into the shape's points and the
// staged paths, so both must outlive the splitting.
constexpr int64_t kEmptyMin = std::numeric_limits<int64_t>::max();
// An envelope that starts with the largest value as minimum and the smallest as maximum takes on
// the first point it is extended by.
constexpr int64_t kEmptyMax = std::numeric_limits<int64_t>::min();

inline bool S_Eq(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}
inline bool S_Active(const TqShape *s) {
  return TqsShapeIsActive(s) != 0;
}
inline bool S_ReadOnly(const TqShape *s) {
  return (s->flags & TQ_FLAG_READ_ONLY) != 0;
}

// One occurrence of a shared vertex: `vertex` points into the shape's own points, so its index is
// the difference from shape->points. `count` stays 0 until S_InclusionsToRings fills it with the
// number of records at the same coordinates in the same path.
struct Duplicate {
  const TqSimpleIntPoint *vertex;
  const TqsFeaturePath *path;
  int32_t count;
};

struct Finder {
  std::vector<Duplicate> found;
  bool rings;  // inclusions are rings: look between paths, not within one
};

// Callback for each pair of segments, given as pointers to their start points. It records the end
// of segment a that coincides with an end of segment b, together with a's path; a non-zero result
// is an error status.
int S_find_duplicates(TqsFeaturePair *pair) {
  auto *finder = static_cast<Finder *>(pair->argument);
  const TqSimpleIntPoint *r = pair->segment_a, *s = pair->segment_b;
  // A segment paired with itself or with its neighbour shares a point simply because the points
  // are consecutive, which is no repetition.
  if (r == s || r == s + 1 || r + 1 == s) return 0;
  const bool same_path = pair->path_a == pair->path_b;
  if (same_path) {
    const TqsFeaturePath *p = pair->path_a;
    // The first and last segments of a closed path meet at its closing vertex, which must not
    // count as a repeat either.
    if ((r == p->first && s + 1 == p->last) || (s == p->first && r + 1 == p->last)) return 0;
  }
  // With inclusions as rings only pairs from different paths go on; otherwise only pairs within
  // one path do.
  if (same_path == finder->rings) return 0;
  const TqSimpleIntPoint *vertex = nullptr;
  if (S_Eq(r[0], s[0]) || S_Eq(r[0], s[1]))
    vertex = r;
  else if (S_Eq(r[1], s[0]) || S_Eq(r[1], s[1]))
    vertex = r + 1;
  if (vertex == nullptr) return 0;
  // Several segment pairs can meet at the same vertex, so a vertex already recorded for this path
  // is not added again; the counts depend on that.
  for (const Duplicate &d : finder->found)
    if (d.vertex == vertex && d.path == pair->path_a) return 0;
  try {
    finder->found.push_back(Duplicate{vertex, pair->path_a, 0});
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
  return 0;
}

// Stages the shape and collects its repeated vertices; the status of staging or of the walk.
int S_FindDuplicates(TqShape *shape, TqsFeatureSpec *spec, Finder *finder) {
  spec->shape = shape;
  int status = TqsStageShape(spec, nullptr);
  if (status != TQ_OK) return status;
  finder->rings = (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) != 0;
  return TqsCompareShapes(spec, spec, S_find_duplicates, 0, finder);
}

// Orders by path, then coordinates, then position, so that records of one repeated point stand
// next to each other and can be counted as a run.
int S_compare_duplicates1(const Duplicate &a, const Duplicate &b) {
  if (a.path != b.path) return a.path < b.path ? -1 : 1;
  if (a.vertex->x != b.vertex->x) return a.vertex->x < b.vertex->x ? -1 : 1;
  if (a.vertex->y != b.vertex->y) return a.vertex->y < b.vertex->y ? -1 : 1;
  return a.vertex < b.vertex ? -1 : (a.vertex > b.vertex ? 1 : 0);
}

// Orders by path and then by position along the ring, whatever the coordinates.
int S_compare_duplicates2(const Duplicate &a, const Duplicate &b) {
  if (a.path != b.path) return a.path < b.path ? -1 : 1;
  return a.vertex < b.vertex ? -1 : (a.vertex > b.vertex ? 1 : 0);
}

// Collects the output vertices by index into the source shape, with z and m kept in step with the
// points when the source has them.
struct Out {
  std::vector<TqSimpleIntPoint> pts;
  std::vector<int64_t> z, m;
  const TqShape *src;
  void Put(int32_t i) {
    pts.push_back(src->points[i]);
    if (src->z) z.push_back(src->z[i]);
    if (src->m) m.push_back(src->m[i]);
  }
  // Parts are divided by the point (-1, 0), with z 0 and measure -1 in the parallel arrays.
  void Separator() {
    pts.push_back(TqSimpleIntPoint{-1, 0});
    if (src->z) z.push_back(0);
    if (src->m) m.push_back(-1);
  }
};

// A stretch of a ring between two neighbouring cuts. `succ` is the piece that continues it, the
// piece itself when it is already a closed loop, or -1 when nothing follows.
struct RPiece {
  int32_t from, to;  // point indexes; the piece runs from..to
  int32_t succ;      // -1 none
  bool walked;
};

// Cuts one ring at its repeated vertices and writes its cycles as separate closed rings.
int S_SplitPath(const TqShape *shape, const TqsFeaturePath &path,
                const std::vector<Duplicate> &dups, Out *out) {
  const TqSimpleIntPoint *base = shape->points;
  const int32_t first = static_cast<int32_t>(path.first - base);
  const int32_t last = static_cast<int32_t>(path.last - base);
  std::vector<int32_t> cuts;
  std::vector<int32_t> counts;
  for (const Duplicate &d : dups) {
    cuts.push_back(static_cast<int32_t>(d.vertex - base));
    counts.push_back(d.count);
  }
  // The ring's two ends are bounds as well, and a cut lying on either is left out. For A B C D B E
  // A with both B recorded, the bounds are 0, 1, 4, 6 and the pieces 0-1, 1-4 and 4-6.
  std::vector<int32_t> bounds{first};
  for (int32_t c : cuts)
    if (c > first && c < last) bounds.push_back(c);
  bounds.push_back(last);
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  std::vector<RPiece> pieces;
  for (size_t k = 0; k + 1 < bounds.size(); ++k)
    pieces.push_back(RPiece{bounds[k], bounds[k + 1], -1, false});
  auto count_of = [&](int32_t vertex) {
    for (size_t k = 0; k < cuts.size(); ++k)
      if (S_Eq(base[cuts[k]], base[vertex])) return counts[k];
    return 1;
  };
  const int32_t np = static_cast<int32_t>(pieces.size());
  for (int32_t k = 0; k < np; ++k) {
    RPiece &p = pieces[k];
    // A piece that starts and ends at the same point is a ring by itself, such as B C D B (1-4) in
    // the example.
    if (S_Eq(base[p.from], base[p.to])) {
      p.succ = k;
      continue;
    }
    if (p.from == first) continue;
    const int32_t c = count_of(p.from);
    int passed = 0, chosen = -1;
    // Looks back for a piece that ends where this one starts, passes over the nearest c - 1
    // matches and takes the earliest remaining one without a successor. In the example piece 4-6
    // has c = 2: it passes 1-4 and is linked after 0-1, which gives A B E A.
    for (int32_t j = k - 1; j >= 0; --j) {
      if (!S_Eq(base[pieces[j].to], base[p.from])) continue;
      if (passed < c - 1) {
        ++passed;
        continue;
      }
      if (pieces[j].succ < 0) chosen = j;
    }
    if (chosen >= 0) pieces[chosen].succ = k;
  }
  int32_t start = -1;
  for (int32_t k = 0; k < np; ++k)
    if (S_Eq(base[pieces[k].from], base[first])) {
      start = k;
      break;
    }
  if (start < 0) return TQS_ERR_RING_NOT_CLOSED;
  // Follows the successors from piece k, extending `env` and, if `write` is set, putting out the
  // vertices. A piece's last point is left to its successor, so a joint is written once; only the
  // final piece writes its own end. Links between different pieces lead to higher indexes, so a
  // successor not above k means a closed loop.
  auto walk = [&](int32_t k, bool write, TqIntEnvelope *env) {
    for (int guard = 0; guard <= np; ++guard) {
      RPiece &p = pieces[k];
      const bool ends = p.succ < 0 || p.succ <= k;
      for (int32_t v = p.from; v < p.to || (ends && v == p.to); ++v) {
        if (write) out->Put(v);
        TqEnvelopeExtend(*env, base[v]);
      }
      if (write) p.walked = true;
      if (ends) return;
      k = p.succ;
    }
  };
  // For a ring of positive area the cycle written first should be the one that spans the whole
  // ring, since the others follow it as inclusions. Each candidate is walked without writing, and
  // the first whose envelope equals the ring's is taken; if none does, the start stays as it was.
  if (path.area > 0.0) {
    const TqIntEnvelope ring =
        TqEnvelopeOfPoints({base + first, static_cast<size_t>(last - first + 1)});
    std::vector<int32_t> tries{start};
    for (int32_t k = 0; k < np; ++k)
      if (k != start && pieces[k].succ >= 0) tries.push_back(k);
    for (int32_t k : tries) {
      TqIntEnvelope env{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
      walk(k, false, &env);
      if (std::memcmp(&env, &ring, sizeof env) == 0) {
        start = k;
        break;
      }
    }
  }
  TqIntEnvelope ignored{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  walk(start, true, &ignored);
  // The remaining cycles follow without separators. As links lead upward, going through the pieces
  // in ascending order meets the head of a chain before its followers.
  for (int32_t k = 0; k < np; ++k)
    if (!pieces[k].walked && pieces[k].succ >= 0) walk(k, true, &ignored);
  return TQ_OK;
}

// Rewrites the shape's points, z and m with its inclusions as separate rings. A shape already
// flagged so, or one without repeated vertices, is left unchanged and TQ_OK is returned.
int S_InclusionsToRings(TqShape *shape) {
  if (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) return TQ_OK;
  TqsFeatureSpec spec{};
  Finder finder;
  int status = S_FindDuplicates(shape, &spec, &finder);
  if (status != TQ_OK || finder.found.empty()) {
    TqsFreeFeatureSpec(&spec);
    return status;
  }
  std::vector<Duplicate> &d = finder.found;
  std::sort(d.begin(), d.end(),
            [](const Duplicate &a, const Duplicate &b) { return S_compare_duplicates1(a, b) < 0; });
  size_t extra = 0;
  // Each run of equal coordinates within one path gets its length as count: three records at one
  // point all get 3. `extra` only sizes the reservation.
  for (size_t k = 0; k < d.size();) {
    size_t e = k + 1;
    while (e < d.size() && d[e].path == d[k].path && S_Eq(*d[e].vertex, *d[k].vertex)) ++e;
    for (size_t t = k; t < e; ++t) d[t].count = static_cast<int32_t>(e - k);
    extra += e - k - 1;
    k = e;
  }
  std::sort(d.begin(), d.end(),
            [](const Duplicate &a, const Duplicate &b) { return S_compare_duplicates2(a, b) < 0; });
  Out out{{}, {}, {}, shape};
  out.pts.reserve(static_cast<size_t>(shape->num_points) + extra + 8);
  bool first_ring = true;
  for (const TqsFeaturePath *p = spec.paths_begin; p < spec.paths_end && status == TQ_OK; ++p) {
    // A separator goes only before a path of positive area that is not the first; other paths
    // follow their predecessor directly.
    if (p->area > 0.0 && !first_ring) out.Separator();
    first_ring = false;
    std::vector<Duplicate> mine;
    for (const Duplicate &x : d)
      if (x.path == p) mine.push_back(x);
    if (mine.empty()) {
      for (const TqSimpleIntPoint *v = p->first; v <= p->last; ++v)
        out.Put(static_cast<int32_t>(v - shape->points));
      continue;
    }
    status = S_SplitPath(shape, *p, mine, &out);
  }
  TqsFreeFeatureSpec(&spec);
  if (status != TQ_OK) return status;
  const int32_t n = static_cast<int32_t>(out.pts.size());
  // All new arrays are allocated before the old ones are freed, so running out of memory here
  // leaves the shape untouched.
  auto *pts = static_cast<TqSimpleIntPoint *>(std::malloc(sizeof(TqSimpleIntPoint) * n));
  int64_t *z = shape->z ? static_cast<int64_t *>(std::malloc(sizeof(int64_t) * n)) : nullptr;
  int64_t *m = shape->m ? static_cast<int64_t *>(std::malloc(sizeof(int64_t) * n)) : nullptr;
  if (pts == nullptr || (shape->z && z == nullptr) || (shape->m && m == nullptr)) {
    std::free(pts);
    std::free(z);
    std::free(m);
    return TQ_ERR_NO_MEMORY;
  }
  std::memcpy(pts, out.pts.data(), sizeof(TqSimpleIntPoint) * n);
  if (z) std::memcpy(z, out.z.data(), sizeof(int64_t) * n);
  if (m) std::memcpy(m, out.m.data(), sizeof(int64_t) * n);
  std::free(shape->points);
  std::free(shape->z);
  std::free(shape->m);
  shape->points = pts;
  shape->z = z;
  shape->m = m;
  shape->num_points = n;
  shape->capacity = n;
  TqsShapeSortStoreFree(shape);
  shape->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  return TQ_OK;
}

struct EndPoint {
  int64_t x, y, z, m;
};

int S_PointComp(const EndPoint &a, const EndPoint &b) {
  const int64_t ka[4] = {a.x, a.y, a.z, a.m}, kb[4] = {b.x, b.y, b.z, b.m};
  for (int i = 0; i < 4; ++i)
    if (ka[i] != kb[i]) return ka[i] < kb[i] ? -1 : 1;
  return 0;
}

// Applies the odd-even rule: a point belongs to the boundary of a line if it ends an odd number of
// open parts. Two parts meeting at P cancel it, three keep it. The ends are copied by value before
// `boundary` is allocated.
int S_LineBoundary(const TqShape *shape, TqShape *boundary) {
  const bool has_z = shape->z != nullptr, has_m = shape->m != nullptr;
  std::vector<EndPoint> ends;
  const int32_t n = shape->num_points;
  auto at = [&](int32_t i) {
    return EndPoint{shape->points[i].x, shape->points[i].y, has_z ? shape->z[i] : 0,
                    has_m ? shape->m[i] : -1};
  };
  for (int32_t ps = 0; ps < n;) {
    int32_t pe = ps;
    while (pe < n && !(shape->points[pe].x == -1 && shape->points[pe].y == 0)) ++pe;
    if (pe > ps) {
      const EndPoint a = at(ps), b = at(pe - 1);
      // A closed part has no boundary. With z present, the ends must also agree in z to count as
      // closed; a part of one point falls out here too.
      if (!(a.x == b.x && a.y == b.y && (!has_z || a.z == b.z))) {
        ends.push_back(a);
        ends.push_back(b);
      }
    }
    ps = pe + 1;
  }
  std::sort(ends.begin(), ends.end(),
            [](const EndPoint &a, const EndPoint &b) { return S_PointComp(a, b) < 0; });
  std::vector<EndPoint> odd;
  for (size_t k = 0; k < ends.size();) {
    size_t e = k + 1;
    while (e < ends.size() && ends[e].x == ends[k].x && ends[e].y == ends[k].y &&
           (!has_z || ends[e].z == ends[k].z))
      ++e;
    // The measure is the last sort key and is not compared when grouping, so the end kept is the
    // one with the greatest measure.
    if ((e - k) % 2 == 1) odd.push_back(ends[e - 1]);
    k = e;
  }
  if (odd.empty()) return TQ_OK;
  const int32_t count = static_cast<int32_t>(odd.size());
  int status = TqsShapeAllocate(boundary, count, has_z, has_m);
  if (status != TQ_OK) return status;
  TqIntEnvelope env{kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
  int64_t zmin = kEmptyMin, zmax = kEmptyMax, mmin = -1, mmax = -1;
  for (int32_t k = 0; k < count; ++k) {
    const EndPoint &p = odd[k];
    boundary->points[k] = TqSimpleIntPoint{p.x, p.y};
    if (has_z) boundary->z[k] = p.z;
    if (has_m) boundary->m[k] = p.m;
    TqEnvelopeExtend(env, TqSimpleIntPoint{p.x, p.y});
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
    // Negative measures mean none and stay out of the range: -1, 5, 3 give mmin 3 and mmax 5, and
    // without any measure both remain -1.
    if (p.m >= 0) {
      mmin = mmin < 0 ? p.m : std::min(mmin, p.m);
      mmax = std::max(mmax, p.m);
    }
  }
  boundary->num_points = count;
  boundary->entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  boundary->flags = 0;
  boundary->envelope = env;
  boundary->zmin = has_z ? zmin : 0;
  boundary->zmax = has_z ? zmax : 0;
  boundary->mmin = mmin;
  boundary->mmax = mmax;
  return TQ_OK;
}

// Checks everything that can be refused before emptying `boundary`, so a bad entity type leaves it
// as it was. Nil and point shapes yield TQ_OK without any boundary points.
int S_GenerateBoundary(const TqShape *shape, TqShape *boundary) {
  if (!S_Active(shape) || !S_Active(boundary)) return TQ_ERR_INACTIVE_SHAPE;
  if (S_ReadOnly(boundary)) return TQ_ERR_READ_ONLY;
  const int low = shape->entity & 0xff;
  if (low != TQ_ENTITY_NIL && low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE &&
      low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA)
    return TQ_ERR_FAILURE;
  if (boundary != shape) {
    TqsShapeMakeEmpty(boundary);
    if (shape->coordref != nullptr) TqsCoordRefMemcpy(boundary->coordref, shape->coordref);
  }
  if (low == TQ_ENTITY_NIL || low == TQ_ENTITY_POINT) return TQ_OK;
  if (low != TQ_ENTITY_AREA) {
    if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
    return S_LineBoundary(shape, boundary);
  }
  // The const is cast away because the test for joined rings may store its answer in the shape's
  // flags.
  auto *mutable_shape = const_cast<TqShape *>(shape);
  if (!TqShapeHasJoinedRings(mutable_shape)) return TqShapeAsLine(shape, boundary);
  // The rings are separated on a private copy, so the caller's points keep their arrangement; the
  // copy is freed whether or not the later steps succeed.
  TqShape *copy = nullptr;
  int status = TqShapeCreate(shape->coordref, &copy);
  if (status != TQ_OK) return status;
  status = TqsShapeDuplicate(shape, copy);
  if (status == TQ_OK) status = TqShapeInclusionsToRings(copy);
  if (status == TQ_OK) status = TqShapeAsLine(copy, boundary);
  TqShapeFree(copy);
  return status;
}

}  // namespace

extern "C" {

// Clears both flags first, so no earlier answer survives; `joined` counts only when `tested` is
// set.
void TqsShapeSetJoinedRingFlags(TqShape *shape, int tested, int joined) {
  if (shape == nullptr) return;
  shape->flags &= static_cast<uint16_t>(~(TQ_FLAG_JOINED_TESTED | TQ_FLAG_JOINED_FOUND));
  if (tested) {
    shape->flags |= TQ_FLAG_JOINED_TESTED;
    if (joined) shape->flags |= TQ_FLAG_JOINED_FOUND;
  }
}

// Changes only the flag that says how the rings are to be read; the points are not rearranged,
// which is the work of TqShapeInclusionsToRings.
int TqShapeSetInclusionsAreRings(TqShape *shape, int on) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if ((shape->entity & 0xff) != TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  if (on)
    shape->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  else
    shape->flags &= static_cast<uint16_t>(~TQ_FLAG_INCLUSIONS_ARE_RINGS);
  return TQ_OK;
}

int TqShapeInclusionsAreRings(const TqShape *shape) {
  return S_Active(shape) && (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) ? 1 : 0;
}

// Answers 1 or 0, never an error status: inactive shapes, shapes that are not areas, and failures
// of the comparison or of memory give 0. A remembered answer is returned without staging the shape
// again.
int TqShapeHasJoinedRings(TqShape *shape) {
  if (!S_Active(shape) || (shape->entity & 0xff) != TQ_ENTITY_AREA) return 0;
  if (shape->flags & TQ_FLAG_JOINED_TESTED) return (shape->flags & TQ_FLAG_JOINED_FOUND) ? 1 : 0;
  try {
    TqsFeatureSpec spec{};
    Finder finder;
    spec.shape = shape;
    int status = TqsStageShape(&spec, nullptr);
    if (status != TQ_OK) {
      // Some staging failures themselves count as joined rings: an integrity error in either mode,
      // an invalid shape only when inclusions are rings. These answers are not remembered in the
      // flags.
      if (status == TQ_ERR_INTEGRITY) return 1;
      if (status == TQ_ERR_INVALID_SHAPE && (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS)) return 1;
      return 0;
    }
    finder.rings = (shape->flags & TQ_FLAG_INCLUSIONS_ARE_RINGS) != 0;
    status = TqsCompareShapes(&spec, &spec, S_find_duplicates, 0, &finder);
    TqsFreeFeatureSpec(&spec);
    if (status != 0) return 0;
    const bool found = !finder.found.empty();
    // Only a completed comparison is remembered, and a read-only shape is not written to, so it is
    // tested anew on each call.
    if (!S_ReadOnly(shape)) TqsShapeSetJoinedRingFlags(shape, 1, found);
    return found ? 1 : 0;
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

int TqShapeInclusionsToRings(TqShape *shape) {
  if (!S_Active(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (S_ReadOnly(shape)) return TQ_ERR_READ_ONLY;
  if ((shape->entity & 0xff) != TQ_ENTITY_AREA) return TQ_ERR_BAD_ENTITY;
  // The vectors used below can throw; the exception is turned into a status here so that it does
  // not leave a function with C linkage.
  try {
    return S_InclusionsToRings(shape);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

int TqShapeGenerateBoundary(const TqShape *shape, TqShape *boundary) {
  try {
    return S_GenerateBoundary(shape, boundary);
  } catch (const std::bad_alloc &) {
    return TQ_ERR_NO_MEMORY;
  }
}

}  // extern "C"
