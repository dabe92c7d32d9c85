/* Shape building from segments: the input's segments are indexed and chained; paths become the
 * parts of a simple line, closed chains are saved, sorted by area, matched with the shells that
 * hold them and written as the parts of an area. The result is verified. */
#include "shape/relate/tqs_segbuild.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "geometry/tq_chain.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_stage.h"
#include "shape/relate/tqs_verify.h"

namespace {

using tqs_runs::IsSeparator;

// A ring's staged form, for the point-in-ring test of the holes.
struct Staged {
  // Built from the ring's points by StagedRing. FreeList releases it after the spec, whose shape
  // pointer refers to it.
  TqShape *shape = nullptr;
  TqsFeatureSpec spec{};
  // True only when staging succeeded. It decides whether the spec may be used and whether FreeList
  // has to free it.
  bool ok = false;
};

// Folds the two general failure codes into the invalid-shape status; every other status, TQ_OK
// included, passes through unchanged.
int Invalid(int status) {
  return (status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY) ? TQ_ERR_INVALID_SHAPE : status;
}

// Releases what each ring owns, including a staged form that was only partly built, then the
// array. Resetting the list leaves a count of zero and no dangling pointer.
void FreeList(TqsShellList *list) {
  for (int32_t i = 0; i < list->count; ++i) {
    TqsShellRecord &r = list->rings[i];
    std::free(r.points);
    if (auto *s = static_cast<Staged *>(r.staged)) {
      if (s->ok) TqsFreeFeatureSpec(&s->spec);
      TqShapeFree(s->shape);
      delete s;
    }
  }
  std::free(list->rings);
  *list = TqsShellList{};
}

// The staged form of ring r, made on first use; null when it cannot be made.
const TqsFeatureSpec *StagedRing(TqsShellRecord *r, const TqShape *output) {
  if (r->staged == nullptr) {
    auto *s = new (std::nothrow) Staged;
    if (s == nullptr) return nullptr;
    // Attached to the ring before the steps that can fail, so FreeList reclaims it in any case. A
    // failure is also remembered: later calls find ok false and return null without trying again.
    r->staged = s;
    if (TqShapeCreate(output->coordref, &s->shape) != TQ_OK) return nullptr;
    if (TqsShapeAllocate(s->shape, r->count, 0, 0) != TQ_OK) return nullptr;
    std::memcpy(s->shape->points, r->points, sizeof(TqSimpleIntPoint) * r->count);
    s->shape->num_points = r->count;
    s->shape->entity = TQ_ENTITY_AREA;
    s->shape->envelope = r->envelope;
    s->spec.shape = s->shape;
    s->ok = TqsStageShape(&s->spec, nullptr) == TQ_OK;
  }
  const auto *s = static_cast<Staged *>(r->staged);
  return s->ok ? &s->spec : nullptr;
}

// The bounds are inclusive, so a hole whose envelope touches or equals the shell's still
// qualifies.
bool Contains(const TqIntEnvelope &outer, const TqIntEnvelope &inner) {
  return outer.minx <= inner.minx && outer.miny <= inner.miny && outer.maxx >= inner.maxx &&
         outer.maxy >= inner.maxy;
}

// Sorts the rings by a three-way comparator, keeping rings that compare equal in the order they
// came in: the order of rings of equal area shows in the parts written.
void SortRings(TqsShellRecord *rings, int32_t n, int (*compare)(const void *, const void *)) {
  std::stable_sort(rings, rings + n, [compare](const TqsShellRecord &a, const TqsShellRecord &b) {
    return compare(&a, &b) < 0;
  });
}

void Append(TqShape *out, const TqsShellRecord &r) {
  std::memcpy(out->points + out->num_points, r.points, sizeof(TqSimpleIntPoint) * r.count);
  out->num_points += r.count;
}

// Writes the saved rings into the output as the parts of an area.
int WriteRings(TqsShellList *list, TqShape *out) {
  int64_t total = 0;
  for (int32_t i = 0; i < list->count; ++i) total += list->rings[i].count;
  // One separator per ring is an upper bound, as separators only stand between parts: rings of 5
  // and 4 points reserve 11 places and fill at most 10. The sum is 64-bit so that the INT32_MAX
  // test sees the true value.
  total += list->count;  // room for separators
  if (total > INT32_MAX || TqsShapeAllocate(out, static_cast<int>(total), 0, 0) != TQ_OK)
    return TQ_ERR_NO_MEMORY;
  out->entity = TQ_ENTITY_AREA;
  TqsShellRecord *rings = list->rings;
  const int32_t n = list->count;
  // With a single shell every other ring belongs to it, so no point test is needed. The shell is
  // swapped to the front and all rings follow as one part, without separators.
  if (list->positive == 1) {
    if (n >= 2 && !(rings[0].area > 0.0)) {
      int32_t p = 1;
      while (p < n && !(rings[p].area > 0.0)) ++p;
      if (p == n) return TQ_ERR_INVALID_SHAPE;
      std::swap(rings[0], rings[p]);
    }
    for (int32_t i = 0; i < n; ++i) Append(out, rings[i]);
    return TQ_OK;
  }
  // The order matters for the matching below: a hole looks for its shell only among the rings
  // after it, and takes the first that fits.
  SortRings(rings, n, S_CompareShells1);
  for (int32_t i = 0; i < n; ++i) {
    TqsShellRecord &hole = rings[i];
    // A shell's part is its own index in this order. A hole takes the index of its shell, or 0
    // when none is found.
    hole.part = i;
    if (hole.area > 0.0) continue;
    hole.part = 0;
    // One point stands for the whole hole: the middle of its first edge, in integer arithmetic.
    // Ordinates 3 and 6 give 4.
    const TqSimpleIntPoint mid{(hole.points[0].x + hole.points[1].x) / 2,
                               (hole.points[0].y + hole.points[1].y) / 2};
    for (int32_t j = i + 1; j < n; ++j) {
      TqsShellRecord &shell = rings[j];
      // The envelope test comes first because it is cheap and spares staging shells that cannot
      // hold the hole.
      if (shell.area < 0.0 || !Contains(shell.envelope, hole.envelope)) continue;
      const TqsFeatureSpec *spec = StagedRing(&shell, out);
      if (spec != nullptr && TqsPointInArea(&mid, spec) > 0) {
        hole.part = j;
        break;
      }
    }
  }
  // From here on part is only a label, since this sort moves the rings away from the indices it
  // was taken from. The loop below needs rings of one part to be adjacent.
  SortRings(rings, n, S_CompareShells2);
  for (int32_t i = 0; i < n; ++i) {
    // A separator goes in wherever the label changes: labels 1, 1, 2 give one separator and mark
    // the area as multipart.
    if (i > 0 && rings[i].part != rings[i - 1].part) {
      out->points[out->num_points++] = TqSimpleIntPoint{-1, 0};
      out->entity = static_cast<int16_t>(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
    }
    Append(out, rings[i]);
  }
  return TQ_OK;
}

// Collects the input's segments as packed point pairs at the start of records, which has room
// for three records per point; returns their number.
template <typename Rec, typename Pair>
int32_t Segments(const TqShape *in, Rec *records, Pair pair) {
  int32_t n = 0;
  auto *bytes = reinterpret_cast<unsigned char *>(records);
  for (int32_t i = 0; i + 1 < in->num_points; ++i) {
    // Skipping pairs that touch a separator keeps parts from being joined: A, B, separator, C, D
    // gives the segments AB and CD.
    if (IsSeparator(in->points[i]) || IsSeparator(in->points[i + 1])) continue;
    const auto p = pair(i);
    // Pairs are spaced by their own size, not by the record's, so the record array does not yet
    // hold valid records when this returns.
    std::memcpy(bytes + static_cast<size_t>(n) * sizeof p, &p, sizeof p);
    ++n;
  }
  return n;
}

template <typename Rec>
Rec *Records(const TqShape *in) {
  // Three records for each possible segment, at least two in all: 4 points give 9, a single point
  // gives 2. The caller frees the block.
  const int64_t n = in->num_points;
  const int64_t want = n * 3 - 3 > 2 ? n * 3 - 3 : 2;
  return static_cast<Rec *>(std::calloc(static_cast<size_t>(want), sizeof(Rec)));
}

int BuildWithZM(const TqShape *in, int mode, int index_option, int mask, TqShape *out) {
  auto *recs = Records<TqLinkedSegment3M>(in);
  if (recs == nullptr) return TQ_ERR_NO_MEMORY;
  struct Pair {
    TqIntPointZM a, b;
  };
  const int32_t n = Segments(in, recs, [in](int32_t i) {
    auto at = [in](int32_t k) {
      // A missing z becomes 0 and a missing m becomes TQ_NO_MEASURE, so the chaining code always
      // gets all four values.
      return TqIntPointZM{in->points[k].x, in->points[k].y, in->z != nullptr ? in->z[k] : 0,
                          in->m != nullptr ? in->m[k] : TQ_NO_MEASURE};
    };
    return Pair{at(i), at(i + 1)};
  });
  const int size = TqsMLIndex3M(recs, n, mode == 1 ? 1 : 0, index_option);
  int status = TQ_ERR_INVALID_SHAPE;
  if (size >= 1) {
    const int made = TqsMConnect3M(recs, size, mode, mask, S_ConnectShape, out);
    // A negative result is a status and is passed on; zero means that nothing was written, which
    // counts as an invalid shape.
    status = made >= 1 ? TQ_OK : made < 0 ? made : TQ_ERR_INVALID_SHAPE;
  }
  std::free(recs);
  return status;
}

int BuildAreas(const TqShape *in, int mode, int index_option, TqShape *out) {
  auto *recs = Records<TqLinkedSegment>(in);
  if (recs == nullptr) return TQ_ERR_NO_MEMORY;
  struct Pair {
    TqSimpleIntPoint a, b;
  };
  const int32_t n = Segments(in, recs, [in](int32_t i) {
    return Pair{in->points[i], in->points[i + 1]};
  });
  const int size = TqsMLIndex(recs, n, 0, index_option);
  TqsShellList list{};
  int status = TQ_OK;
  if (size < 1) {
    status = TQ_ERR_INVALID_SHAPE;
  } else {
    // Each chain is handed to S_SaveShell, which copies it into the list. The records can
    // therefore be freed before the rings are written.
    const int made = TqsMConnect(recs, size, mode, S_SaveShell, &list);
    if (made < 0)
      status = made;
    else if (list.count == 0)
      status = TQS_ERR_RING_NOT_CLOSED;
    else if (list.positive == 0)
      status = TQ_ERR_INVALID_SHAPE;
  }
  std::free(recs);
  // Reached with TQ_OK only when at least one ring has positive area, so WriteRings always has a
  // shell to start from.
  if (status == TQ_OK) status = WriteRings(&list, out);
  FreeList(&list);
  return status;
}

}  // namespace

extern "C" {

int S_SaveShell(void *data, const TqSimpleIntPoint *points, int32_t count, double area) {
  auto *list = static_cast<TqsShellList *>(data);
  if (count < 1) return TQ_OK;
  if (list->count == list->capacity) {
    auto *grown = static_cast<TqsShellRecord *>(
        std::realloc(list->rings, sizeof(TqsShellRecord) * static_cast<size_t>(list->count + 1)));
    if (grown == nullptr) return TQ_ERR_NO_MEMORY;
    list->rings = grown;
    list->capacity = list->count + 1;
  }
  // Zeroing leaves staged null, which StagedRing reads as not yet made. The record joins the list
  // only once its points are copied, so a failed allocation leaves the list consistent for
  // FreeList.
  TqsShellRecord r{};
  r.points = static_cast<TqSimpleIntPoint *>(std::malloc(sizeof(TqSimpleIntPoint) * count));
  if (r.points == nullptr) return TQ_ERR_NO_MEMORY;
  std::memcpy(r.points, points, sizeof(TqSimpleIntPoint) * count);
  r.count = count;
  r.area = area;
  r.envelope = TqIntEnvelope{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int32_t i = 1; i < count; ++i) {
    if (points[i].x < r.envelope.minx) r.envelope.minx = points[i].x;
    if (points[i].y < r.envelope.miny) r.envelope.miny = points[i].y;
    if (points[i].x > r.envelope.maxx) r.envelope.maxx = points[i].x;
    if (points[i].y > r.envelope.maxy) r.envelope.maxy = points[i].y;
  }
  list->rings[list->count++] = r;
  // Counts the shells only; this number selects the single-shell path in WriteRings.
  if (area > 0.0) ++list->positive;
  return TQ_OK;
}

int TqShapeBuild(const TqShape *input, int mode, int index_option, int mask_3m, TqShape *output) {
  if (input == nullptr || output == nullptr || !TqsShapeIsActive(input) ||
      !TqsShapeIsActive(output))
    return TQ_ERR_INACTIVE_SHAPE;
  if (output->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if ((input->entity & TQ_ENTITY_LINE) == 0) return TQ_ERR_BAD_ENTITY;
  // Has to precede the emptying of the output, which would otherwise wipe the input as well.
  if (input == output) return TQ_ERR_BAD_VALUE;
  // Up to here a refused call leaves the output untouched; from here on its old content is gone,
  // whatever the outcome.
  TqsShapeMakeEmpty(output);
  const bool has_z = input->z != nullptr, has_m = input->m != nullptr;
  S_ReleaseUnwanted(output, has_z, has_m);
  const int64_t room = 2 * static_cast<int64_t>(input->num_points) + 1;
  if (room > INT32_MAX || TqsShapeAllocate(output, static_cast<int>(room), has_z, has_m) != TQ_OK)
    return TQ_ERR_NO_MEMORY;
  int status;
  // Paths always travel with z and m, so that a path becomes one part of the simple line.
  if (has_z || has_m || mode == 1) {
    output->entity = mode == 1 ? TQ_ENTITY_SIMPLE_LINE : TQ_ENTITY_AREA;
    status = BuildWithZM(input, mode, index_option, mask_3m, output);
  } else {
    status = BuildAreas(input, mode, index_option, output);
  }
  // The general failure codes are translated for the verifier's result only; a build error reaches
  // the caller as it is.
  if (status == TQ_OK) status = Invalid(TqsShapeVerify(output));
  if (status != TQ_OK) {
    TqsShapeMakeEmpty(output);
    return status;
  }
  TqsCoordRefMemcpy(output->coordref, input->coordref);
  return TQ_OK;
}

}  // extern "C"
