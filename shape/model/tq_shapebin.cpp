/* Shape binary writer, size and reader. Polygons are read through the trusted builder first and
 * fall back to a full read with ring splitting, ordering, verification and repair. The file and
 * record headers of a shapefile are not this file's business. */
#include "shape/model/tq_shapebin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "coord/core/base/qo_number.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_parts.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_parametric.h"

namespace {

// Held in 64 bits so that sizes computed in 64 bits are compared with it before being narrowed to
// int32_t.
constexpr int64_t kInt32Max = 2147483647;
// Length given by the entry points that take none. Each comparison of a record size with it
// passes, so those callers must hand over a buffer that holds the whole record.
constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();
// The box is four doubles after the 4-byte type, so the counts that follow it start at offset 4 +
// 32 = 36.
constexpr uint64_t kBoxBytes = 32;
// Points of a multipoint converted at a time by the writer.
constexpr int32_t kPointRun = 4096;

template <class T>
using S_Heap = std::unique_ptr<T[], decltype(&std::free)>;

// A count of zero still allocates one element, so a null result means only that memory ran out.
// The elements start zeroed.
template <class T>
S_Heap<T> S_Alloc(int64_t count) {
  return S_Heap<T>(
      static_cast<T *>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T))),
      &std::free);
}

bool S_HostLittle() {
  return qo_is_little_endian() != 0;
}

// ---- Types ----

enum S_Family { kNone, kNull, kPoint, kMultiPoint, kPolyline, kPolygon };

// What a type code says about a record: which layout it has and which of the z and m sections
// follow the x/y values.
struct S_Type {
  S_Family family;
  bool z;
  bool m;
};

// Two plain codes exist for polylines and for polygons, and both of a pair give the same layout.
// The reader still reports the code it found, not the family. A code not listed gives kNone, which
// S_FromBinary answers with TQ_ERR_BAD_ENTITY.
S_Type S_Classify(int32_t type) {
  switch (type) {
    case TQ_SHP_NULL:
      return {kNull, false, false};
    case TQ_SHP_POINT:
      return {kPoint, false, false};
    case TQ_SHP_POINT_Z:
      return {kPoint, true, false};
    case TQ_SHP_POINT_M:
      return {kPoint, false, true};
    case TQ_SHP_POINT_ZM:
      return {kPoint, true, true};
    case TQ_SHP_MULTIPOINT:
      return {kMultiPoint, false, false};
    case TQ_SHP_MULTIPOINT_Z:
      return {kMultiPoint, true, false};
    case TQ_SHP_MULTIPOINT_M:
      return {kMultiPoint, false, true};
    case TQ_SHP_MULTIPOINT_ZM:
      return {kMultiPoint, true, true};
    case TQ_SHP_POLYLINE:
    case TQ_SHP_POLYLINE_PLAIN2:
      return {kPolyline, false, false};
    case TQ_SHP_POLYLINE_Z:
      return {kPolyline, true, false};
    case TQ_SHP_POLYLINE_M:
      return {kPolyline, false, true};
    case TQ_SHP_POLYLINE_ZM:
      return {kPolyline, true, true};
    case TQ_SHP_POLYGON:
    case TQ_SHP_POLYGON_PLAIN2:
      return {kPolygon, false, false};
    case TQ_SHP_POLYGON_Z:
      return {kPolygon, true, false};
    case TQ_SHP_POLYGON_M:
      return {kPolygon, false, true};
    case TQ_SHP_POLYGON_ZM:
      return {kPolygon, true, true};
    default:
      return {kNone, false, false};
  }
}

// Takes only the families kPoint to kPolygon, since the row is f - kPoint; the writer has returned
// for kNone and kNull before it calls this. The column is 1 for z plus 2 for m, so a polygon with
// both reads row 3, column 3. The rows must keep the order of S_Family.
int32_t S_TypeCode(S_Family f, bool z, bool m) {
  static constexpr int32_t kCodes[4][4] = {
      // plain, z, m, zm
      {TQ_SHP_POINT, TQ_SHP_POINT_Z, TQ_SHP_POINT_M, TQ_SHP_POINT_ZM},
      {TQ_SHP_MULTIPOINT, TQ_SHP_MULTIPOINT_Z, TQ_SHP_MULTIPOINT_M, TQ_SHP_MULTIPOINT_ZM},
      {TQ_SHP_POLYLINE, TQ_SHP_POLYLINE_Z, TQ_SHP_POLYLINE_M, TQ_SHP_POLYLINE_ZM},
      {TQ_SHP_POLYGON, TQ_SHP_POLYGON_Z, TQ_SHP_POLYGON_M, TQ_SHP_POLYGON_ZM}};
  const int dims = (z ? 1 : 0) + (m ? 2 : 0);
  return kCodes[f - kPoint][dims];
}

// ---- Writing ----

S_Family S_FamilyOf(int32_t entity) {
  // Lines and simple lines share one family, so the binary form does not keep the difference; the
  // reader finds it again by trying a simple line first.
  switch (entity) {
    case TQ_ENTITY_NIL:
      return kNull;
    case TQ_ENTITY_POINT:
      return kPoint;
    case TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART:
      return kMultiPoint;
    case TQ_ENTITY_LINE:
    case TQ_ENTITY_SIMPLE_LINE:
    case TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART:
    case TQ_ENTITY_SIMPLE_LINE | TQ_ENTITY_MULTIPART:
      return kPolyline;
    case TQ_ENTITY_AREA:
    case TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART:
      return kPolygon;
    default:
      return kNone;
  }
}

// Bytes of a whole record, with p the number of starts, which only polylines and polygons store.
// The 64-bit sums cannot overflow for any 32-bit counts. A polygon with one ring of 5 points and z
// takes 44 + 4 + 80 + (16 + 40) = 184 bytes, the 16 being the z range. Null and unknown families
// count as the bare 4-byte type.
int64_t S_Size(S_Family f, int64_t n, int64_t p, bool z, bool m) {
  const int extra = (z ? 1 : 0) + (m ? 1 : 0);
  switch (f) {
    case kPoint:
      return 20 + 8 * extra;
    case kMultiPoint:
      return 40 + 16 * n + extra * (16 + 8 * n);
    case kPolyline:
    case kPolygon:
      return 44 + 4 * p + 16 * n + extra * (16 + 8 * n);
    default:
      return 4;
  }
}

struct S_Counts {
  int32_t entity = 0;
  int32_t parts = 0;
  int32_t rings = 0;
  int32_t points = 0;
};

// Parametric points are generated before anything is counted, which is why asking for a size takes
// a shape that may be changed. A nil shape returns with parts, rings and points still at zero.
int S_Count(TqShape *shape, S_Counts *c) {
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if ((status = TqShapeGetType(shape, &c->entity)) != TQ_OK) return status;
  if (c->entity == TQ_ENTITY_NIL) return TQ_OK;
  if ((status = TqsExchPartCounts(shape, &c->parts, &c->rings)) != TQ_OK) return status;
  return TqShapeGetNumPoints(shape, 0, 0, &c->points);
}

// A write cursor: each call relies on the put function to move p past the value. A copy is an
// independent cursor, which lets the writer fill several sections side by side.
struct S_Out {
  uint8_t *p;
  int order;
  void Int(int32_t v) { TqPutInteger(&p, order, 1, &v); }
  void Double(double v) { TqPutDouble(&p, order, 1, &v); }
};

// Writes the record in one pass, after working out its size and checking that against the buffer,
// so a buffer that is too small is left untouched. A later failure can leave it partly written,
// and then length is not set.
int S_ToBinary(TqShape *shape, int32_t buffer_size, int32_t *length, uint8_t *buffer, int order) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (buffer == nullptr || length == nullptr) return TQ_ERR_NULL_POINTER;
  S_Counts c;
  // Points come first, because the extent, type and counts below are asked of the shape as it will
  // be written.
  int status = TqsShapeGenerateParametricPts(shape);
  if (status == TQ_OK) status = TqShapeGetType(shape, &c.entity);
  TqEnvelope box{};
  if (status == TQ_OK) status = TqShapeGetExtent(shape, 0, &box);
  if (status == TQ_OK) status = S_Count(shape, &c);
  if (status != TQ_OK) return status;
  const bool z = shape->z != nullptr;
  const bool m = shape->m != nullptr;
  const S_Family f = S_FamilyOf(c.entity);
  const bool area = f == kPolygon;
  // Areas store one start per ring, so a part with a shell and two holes contributes three; lines
  // store one per part.
  const int32_t p = area ? c.rings : c.parts;
  const int64_t size = S_Size(f, c.points, p, z, m);
  if (size > kInt32Max) return TQ_ERR_NO_MEMORY;
  if (buffer_size < size) return TQ_ERR_WKB_TOO_SMALL;

  S_Out out{buffer, order};
  // An unknown entity reports a length of 4, from the default of S_Size, but writes nothing.
  if (f == kNone) {
    *length = static_cast<int32_t>(size);
    return TQ_ERR_BAD_ENTITY;
  }
  if (f == kNull) {
    out.Int(TQ_SHP_NULL);
    *length = static_cast<int32_t>(size);
    return TQ_OK;
  }
  // Both ranges are fetched before the first byte goes out, so a failure here leaves the buffer as
  // it was.
  double zr[2] = {0, 0}, mr[2] = {0, 0};
  if (z && (status = TqShapeGetZRange(shape, 0, &zr[0], &zr[1])) != TQ_OK) return status;
  if (m && (status = TqShapeGetMRange(shape, 0, &mr[0], &mr[1])) != TQ_OK) return status;
  // The points part by part into their sections (starts, xy, z, m), whose places the counts
  // fix: the parts of a large shape never sit in memory twice.
  out.Int(S_TypeCode(f, z, m));
  // Holds one batch of converted points at a time; each Points or Part call below replaces the
  // batch before it.
  TqsPartPoints a(shape, TQS_POINTS_REVERSED, z, m);
  if (f == kPoint) {
    // A point record has no box, counts or ranges: just x, y and then z and m where present.
    if ((status = a.Points(0, 1)) != TQ_OK) return status;
    out.Double(a.xy[0].x);
    out.Double(a.xy[0].y);
    if (z) out.Double(a.z[0]);
    if (m) out.Double(a.m[0]);
    *length = static_cast<int32_t>(size);
    return TQ_OK;
  }
  out.Double(box.minx);
  out.Double(box.miny);
  out.Double(box.maxx);
  out.Double(box.maxy);
  if (f != kMultiPoint) out.Int(p);
  out.Int(c.points);
  // This copy stays at the start array while out skips over it to the x/y section. With 2 rings,
  // 10 points, z and m, the starts lie at 44, x/y at 52, the z range at 212 and the m range at
  // 308, and the record ends at 404.
  S_Out starts = out;
  if (f != kMultiPoint) out.p += 4 * static_cast<int64_t>(p);
  S_Out zs{out.p + 16 * static_cast<int64_t>(c.points), order};
  // Without z the m section follows x/y directly, so zs and ms then begin at the same place; zs is
  // not written in that case.
  S_Out ms{zs.p + (z ? 16 + 8 * static_cast<int64_t>(c.points) : 0), order};
  if (z) {
    zs.Double(zr[0]);
    zs.Double(zr[1]);
  }
  if (m) {
    ms.Double(mr[0]);
    ms.Double(mr[1]);
  }
  int64_t written = 0, started = 0;
  // Appends the current batch to the sections and moves the totals on. The check comes before any
  // write of the batch, so a mismatch with the counts stops before a section spills into the next.
  const auto put = [&]() {
    // More points or starts than counted would run past the sections.
    if (written + a.size > c.points || started + (area ? a.ring_count : 1) > p)
      return TQ_ERR_INTEGRITY;
    // Ring offsets in a batch are relative to its part, while the record wants them relative to
    // the first point. A part that follows 10 written points, with rings at 0 and 6, writes 10 and
    // 16.
    if (area) {
      for (int32_t r = 0; r < a.ring_count; ++r, ++started)
        starts.Int(static_cast<int32_t>(written + a.rings[r]));
    } else if (f != kMultiPoint) {
      starts.Int(static_cast<int32_t>(written));
      ++started;
    }
    for (int32_t i = 0; i < a.size; ++i) {
      out.Double(a.xy[i].x);
      out.Double(a.xy[i].y);
      if (z) zs.Double(a.z[i]);
      if (m) ms.Double(a.m[i]);
    }
    written += a.size;
    return TQ_OK;
  };
  TqsPoll poll;
  if (f == kMultiPoint) {
    // 10000 points go out as runs of 4096, 4096 and 1808. Adding to first cannot overflow, since
    // the size limit above already keeps the count below about 134 million.
    for (int32_t first = 0; first < c.points; first += kPointRun) {
      if (poll.Due(kPointRun)) return TQ_ERR_INTERRUPTED;
      if ((status = a.Points(first, std::min(kPointRun, c.points - first))) != TQ_OK) return status;
      if ((status = put()) != TQ_OK) return status;
    }
  } else {
    // Parts are numbered from 1. The poll is charged with the size of the batch already held, plus
    // one so that small or empty parts still count.
    for (int32_t k = 1; k <= c.parts; ++k) {
      if (poll.Due(a.size + 1)) return TQ_ERR_INTERRUPTED;
      if ((status = a.Part(k)) != TQ_OK) return status;
      if ((status = put()) != TQ_OK) return status;
    }
  }
  // Fewer points or starts than counted would leave part of the buffer unwritten.
  if (written != c.points || (f != kMultiPoint && started != p)) return TQ_ERR_INTEGRITY;
  *length = static_cast<int32_t>(size);
  return TQ_OK;
}

// ---- Reading ----

struct S_In {
  // Reads values at absolute offsets without moving. It does not look at length itself: each
  // reader must compare the full record size with length before reading beyond the header.
  const uint8_t *base;
  uint64_t length;
  int order;
  int32_t Int(uint64_t at) const {
    const uint8_t *c = base + at;
    int32_t v = 0;
    TqGetInteger(&c, order, 1, &v);
    return v;
  }
  double Double(uint64_t at) const {
    const uint8_t *c = base + at;
    double v = 0;
    TqGetDouble(&c, order, 1, &v);
    return v;
  }
};

// Frees dimensions the record lacks, which the shape may still hold from earlier contents. A null
// array is how the writer and the readers here tell that a dimension is absent.
void S_DropUnused(TqShape *s, bool z, bool m) {
  if (!z) {
    std::free(s->z);
    s->z = nullptr;
  }
  if (!m) {
    std::free(s->m);
    s->m = nullptr;
  }
}

// Converts one point read at xy_at (z and m at their own offsets, or none) into slot j.
int S_Convert(TqShape *s, const S_In &in, uint64_t xy_at, bool z, uint64_t z_at, bool m,
              uint64_t m_at, int32_t j) {
  const TqCoordRef *cr = s->coordref;
  TqSimplePoint xy{in.Double(xy_at), in.Double(xy_at + 8)};
  int status =
      TqsSimplePointsToSystem(cr, 1, &xy, nullptr, nullptr, &s->points[j], nullptr, nullptr);
  if (status != TQ_OK) return status;
  if (z && s->z != nullptr) {
    const double v = in.Double(z_at);
    // Only z is tested for NaN here; m goes to TqsValueToSystem as read, and that call decides.
    if (std::isnan(v)) return TQ_ERR_OUT_OF_GRID;
    if ((status = TqsValueToSystem(&s->z[j], cr->false_z, cr->z_units, v)) != TQ_OK) return status;
  }
  if (m && s->m != nullptr) {
    status = TqsValueToSystem(&s->m[j], cr->false_m, cr->m_units, in.Double(m_at));
    if (status != TQ_OK) return status;
  }
  return TQ_OK;
}

int S_ReadPoint(TqShape *s, const S_In &in, const S_Type &t) {
  if (in.length < static_cast<uint64_t>(S_Size(kPoint, 0, 0, t.z, t.m)))
    return TQ_ERR_WKB_TRUNCATED;
  S_DropUnused(s, t.z, t.m);
  int status = TqsShapeAllocate(s, 1, t.z, t.m);
  if (status != TQ_OK) return status;
  // The values start after the type at 4, z is at 20, and m is at 28, or at 20 when there is no z.
  status = S_Convert(s, in, 4, t.z, 20, t.m, t.z ? 28 : 20, 0);
  // Count and entity are set before the status is looked at, so a failed conversion still leaves a
  // one-point shape.
  s->num_points = 1;
  s->entity = TQ_ENTITY_POINT;
  if (status != TQ_OK) return status;
  s->envelope = TqIntEnvelope{s->points[0].x, s->points[0].y, s->points[0].x, s->points[0].y};
  s->zmin = s->zmax = s->z != nullptr ? s->z[0] : 0;
  // -1 marks a missing measure, while a missing z counts as 0.
  s->mmin = s->mmax = s->m != nullptr ? s->m[0] : -1;
  return TQ_OK;
}

int S_ReadMultiPoint(TqShape *s, const S_In &in, const S_Type &t) {
  if (in.length < 40) return TQ_ERR_WKB_TRUNCATED;
  // Read as unsigned, so a negative count becomes a huge one and is refused by the length test or,
  // for an unbounded buffer, by the int32_t test after it.
  const uint32_t n = static_cast<uint32_t>(in.Int(4 + kBoxBytes));
  if (n == 0) return TQS_ERR_TOO_FEW_POINTS;
  if (static_cast<uint64_t>(S_Size(kMultiPoint, n, 0, t.z, t.m)) > in.length)
    return TQ_ERR_WKB_TRUNCATED;
  if (n > kInt32Max) return TQ_ERR_NO_MEMORY;
  S_DropUnused(s, t.z, t.m);
  int status = TqsShapeAllocate(s, static_cast<int>(n), t.z, t.m);
  if (status != TQ_OK) return status;
  s->num_points = static_cast<int32_t>(n);
  s->entity = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  const uint64_t xy_at = 40;
  // The extra 16 steps over the stored range, which is not read. For 3 points with z and m, x/y
  // begins at 40, the z values at 104 and the m values at 144, and the record ends at 168.
  const uint64_t z_at = xy_at + 16ull * n + 16;
  const uint64_t m_at = (t.z ? z_at + 8ull * n : xy_at + 16ull * n) + 16;
  for (uint32_t i = 0; i < n; ++i) {
    status = S_Convert(s, in, xy_at + 16ull * i, t.z, z_at + 8ull * i, t.m, m_at + 8ull * i,
                       static_cast<int32_t>(i));
    if (status != TQ_OK) return status;
  }
  return TQ_OK;
}

// What a failed parts read leaves behind with keep partial: the last ring that was enveloped.
struct S_Partial {
  bool have = false;
  int32_t start = 0;
  int32_t count = 0;
  TqIntEnvelope envelope{0, 0, 0, 0};
};

// One ring read without separators gets its repeated points removed and is split where it
// touches itself, in a working shape of its own; returns the ring's new point count.
int S_SettleRing(TqShape *s, int32_t at, int32_t count, S_Partial *partial) {
  // The ring is copied out, cleaned, split and copied back at the same place. The result shares
  // its channel with errors: TQ_OK is 0 and errors are negative, so the caller tests for a value
  // below zero.
  TqShape *ring = nullptr;
  int status = TqShapeCreate(s->coordref, &ring);
  if (status == TQ_OK) status = TqsShapeAllocate(ring, count, s->z != nullptr, s->m != nullptr);
  if (status == TQ_OK) {
    ring->entity = TQ_ENTITY_AREA;
    ring->num_points = count;
    std::memcpy(ring->points, s->points + at, sizeof(TqSimpleIntPoint) * count);
    if (s->z != nullptr) std::memcpy(ring->z, s->z + at, sizeof(int64_t) * count);
    if (s->m != nullptr) std::memcpy(ring->m, s->m + at, sizeof(int64_t) * count);
    status = TqsNvelop(ring);
    // The cleaned ring is noted and stored back before the split, so if the split fails, the shape
    // still holds exactly the points that partial describes.
    if (status == TQ_OK) {
      partial->have = true;
      partial->start = at;
      partial->count = ring->num_points;
      partial->envelope = ring->envelope;
      std::memcpy(s->points + at, ring->points, sizeof(TqSimpleIntPoint) * ring->num_points);
      if (s->z != nullptr) std::memcpy(s->z + at, ring->z, sizeof(int64_t) * ring->num_points);
      if (s->m != nullptr) std::memcpy(s->m + at, ring->m, sizeof(int64_t) * ring->num_points);
      status = TqsExchParsePolys(ring);
    }
  }
  if (status == TQ_OK) {
    const int32_t grown = ring->num_points;
    // Splitting can add points, so the ring may need more room than it was read into. Growing
    // overwrites nothing of use, because later rings are still in the input buffer and are
    // converted only after this one is settled.
    const int64_t need = int64_t{at} + grown;
    if (need > s->capacity)
      status = need > kInt32Max
                   ? TQ_ERR_NO_MEMORY
                   : TqsShapeAllocate(s, static_cast<int>(need), s->z != nullptr, s->m != nullptr);
    if (status == TQ_OK) {
      std::memcpy(s->points + at, ring->points, sizeof(TqSimpleIntPoint) * grown);
      if (s->z != nullptr) std::memcpy(s->z + at, ring->z, sizeof(int64_t) * grown);
      if (s->m != nullptr) std::memcpy(s->m + at, ring->m, sizeof(int64_t) * grown);
      status = grown;
    }
  }
  // Reached on success and failure alike, so the working shape is released either way.
  if (ring != nullptr) TqShapeFree(ring);
  return status;
}

// Reads the starts and points of a polyline or polygon, whose layouts are the same. With
// separators the parts are stored one after another, each closed by a marker point; without them
// every part is treated as a ring and settled at once. The entity is left for the caller to set.
int S_ReadParts(TqShape *s, const S_In &in, const S_Type &t, bool separators, bool keep_partial) {
  S_Partial partial;
  // With keep_partial, only the last enveloped ring survives, moved to the front of the arrays;
  // rings before it are dropped. The ranges may overlap, hence memmove. Since only S_SettleRing
  // fills partial, a failed read with separators ends with no points.
  const auto fail = [&](int status) {
    if (keep_partial) {
      if (partial.have) {
        std::memmove(s->points, s->points + partial.start,
                     sizeof(TqSimpleIntPoint) * partial.count);
        if (s->z != nullptr)
          std::memmove(s->z, s->z + partial.start, sizeof(int64_t) * partial.count);
        if (s->m != nullptr)
          std::memmove(s->m, s->m + partial.start, sizeof(int64_t) * partial.count);
        s->num_points = partial.count;
        s->envelope = partial.envelope;
      } else {
        s->num_points = 0;
        s->envelope = TqIntEnvelope{0, 0, 0, 0};
      }
    }
    return status;
  };
  s->num_points = 0;
  if (in.length < 44) return fail(TQ_ERR_WKB_TRUNCATED);
  const uint32_t p = static_cast<uint32_t>(in.Int(4 + kBoxBytes));
  const uint32_t n = static_cast<uint32_t>(in.Int(8 + kBoxBytes));
  if (p == 0) return fail(-2038);
  if (n == 0) return fail(TQS_ERR_TOO_FEW_POINTS);
  if (static_cast<uint64_t>(S_Size(kPolyline, n, p, t.z, t.m)) > in.length)
    return fail(TQ_ERR_WKB_TRUNCATED);
  // Each part may need one slot more than its points, so the sum must fit an int32_t, not just n.
  if (static_cast<uint64_t>(n) + p > static_cast<uint64_t>(kInt32Max))
    return fail(TQ_ERR_NO_MEMORY);
  auto starts = S_Alloc<uint32_t>(p);
  if (!starts) return fail(TQ_ERR_NO_MEMORY);
  for (uint32_t i = 0; i < p; ++i) starts[i] = static_cast<uint32_t>(in.Int(44 + 4ull * i));
  if (starts[0] != 0) return fail(TQ_ERR_PART_OFFSET);
  // Each part needs at least two points. With starts 0, 5, 6 the third fails, as 6 is below 5 + 2.
  // A negative start reads as a huge unsigned value and fails against n. As accepted starts never
  // exceed n, adding 2 cannot wrap.
  for (uint32_t i = 1; i < p; ++i) {
    if (starts[i] < starts[i - 1] + 2 || starts[i] > n) return fail(TQ_ERR_PART_OFFSET);
  }
  // The last part has no next start, so it is measured against n: of 10 points, a last start of 8
  // passes and 9 fails.
  if (n < starts[p - 1] + 2) return fail(TQ_ERR_PART_OFFSET);

  S_DropUnused(s, t.z, t.m);
  // Spare room for points that splitting adds. For 12 points in 2 parts this is the larger of 14
  // and 12 / 3 * 5 + 5 = 25. It is an estimate; the loop below and S_SettleRing enlarge the arrays
  // when it falls short.
  const int64_t room = std::max<int64_t>(int64_t{n} + p, int64_t{n} / 3 * 5 + 5);
  if (room > kInt32Max) return fail(TQ_ERR_NO_MEMORY);
  // Capacity alone does not tell whether z and m arrays exist, so a record with either always goes
  // through the allocation.
  if (s->capacity < room || t.z || t.m) {
    const int status = TqsShapeAllocate(s, static_cast<int>(room), t.z, t.m);
    if (status != TQ_OK) return fail(status);
  }
  for (int64_t i = 0; i < int64_t{n} + p; ++i) {
    if (s->z != nullptr) s->z[i] = 0;
    if (s->m != nullptr) s->m[i] = -1;
  }
  const uint64_t xy_at = 44 + 4ull * p;
  const uint64_t z_at = xy_at + 16ull * n + 16;
  const uint64_t m_at = (t.z ? z_at + 8ull * n : xy_at + 16ull * n) + 16;
  // Next free slot in the shape. It drifts from the source index as separators are added or
  // settling changes a ring's size.
  int32_t w = 0;
  for (uint32_t k = 0; k < p; ++k) {
    const uint32_t from = starts[k];
    const uint32_t to = k + 1 < p ? starts[k + 1] : n;
    const int32_t count = static_cast<int32_t>(to - from);
    if (int64_t{w} + count + 1 > s->capacity) {
      const int status = TqsShapeAllocate(s, w + count + 1, t.z, t.m);
      if (status != TQ_OK) return fail(status);
    }
    for (uint32_t i = from; i < to; ++i) {
      const int status = S_Convert(s, in, xy_at + 16ull * i, t.z, z_at + 8ull * i, t.m,
                                   m_at + 8ull * i, w + static_cast<int32_t>(i - from));
      if (status != TQ_OK) return fail(status);
    }
    if (separators) {
      // The marker is the point (-1, 0) with z 0 and m -1. Parts of 3 and 2 points fill slots 0 to
      // 2 and 4 to 5, with markers at 3 and 6, so the last part is closed too and the final count
      // is 7.
      s->points[w + count] = TqSimpleIntPoint{-1, 0};
      if (s->z != nullptr) s->z[w + count] = 0;
      if (s->m != nullptr) s->m[w + count] = -1;
      w += count + 1;
    } else {
      const int settled = S_SettleRing(s, w, count, &partial);
      if (settled < 0) return fail(settled);
      w += settled;
    }
  }
  // Set only now, so a failure without keep_partial leaves the count at 0. Separators are
  // included.
  s->num_points = w;
  return TQ_OK;
}

int S_ReadPolygon(TqShape *s, const S_In &in, const S_Type &t, bool keep_partial, bool nil_check,
                  bool allow_repair) {
  // Building or verification that the host stopped answers at once; reading the parts again
  // would only ask the host again.
  if (in.order == (S_HostLittle() ? TQ_BYTE_ORDER_LITTLE : TQ_BYTE_ORDER_BIG)) {
    // The builder takes a 32-bit length, so a longer or unbounded one is cut to the 32-bit
    // maximum. It also takes no byte order, hence the test above that the record is in the host's
    // order.
    int trusted = TqShapePolygonFromTrustedBinaryBounded(
        in.base, static_cast<uint32_t>(std::min<uint64_t>(in.length, UINT32_MAX)), s);
    if (trusted == TQ_OK) trusted = TqsExchVerify(s);
    if (trusted == TQ_OK || trusted == TQ_ERR_INTERRUPTED) return trusted;
  }
  // Clears whatever the first attempt built, so that the full read starts from an empty shape.
  TqsShapeMakeEmpty(s);
  int status = S_ReadParts(s, in, t, false, keep_partial);
  if (status != TQ_OK) return status;
  s->entity = TQ_ENTITY_AREA;
  // Taken before ordering and repair can change the count, to tell later whether the record had
  // points at all.
  const int32_t noted = s->num_points;
  if ((status = TqsExchOrderShells(s)) != TQ_OK) return status;
  const int verified = TqsExchVerify(s);
  // Repair runs only if the caller allows it and the error is of a repairable kind; otherwise the
  // verification result is the answer.
  if (verified == TQ_OK || !allow_repair || !TqsWkbIsRepairable(verified)) return verified;
  TqsExchSetInclusionsAreRings(s);
  if ((status = TqsWkbRepairArea(s, t.z, t.m)) != TQ_OK) return status;
  // If repair left nothing of a record that had points, nil_check turns that into the original
  // verification error. Without it the caller gets success and a nil shape.
  if (nil_check && s->entity == TQ_ENTITY_NIL && noted > 0) return verified;
  return TQ_OK;
}

// Common road of all the readers. The shape is emptied once the arguments pass, so its old
// contents are lost even if the record then proves too short or of unknown type.
int S_FromBinary(const uint8_t *buffer, uint64_t length, int order, int32_t *shape_type, TqShape *s,
                 bool keep_partial, bool nil_check, bool allow_repair) {
  if (!TqsShapeIsActive(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (s->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (buffer == nullptr || shape_type == nullptr) return TQ_ERR_NULL_POINTER;
  TqsShapeMakeEmpty(s);
  if (length < 4) return TQ_ERR_WKB_TRUNCATED;
  const S_In in{buffer, length, order};
  const int32_t type = in.Int(0);
  const S_Type t = S_Classify(type);
  int status;
  switch (t.family) {
    case kNull:
      status = TQ_OK;
      break;
    case kPoint:
      status = S_ReadPoint(s, in, t);
      break;
    case kMultiPoint:
      status = S_ReadMultiPoint(s, in, t);
      break;
    case kPolyline:
      // Tried as a simple line first. If verification refuses that, the parts are read again from
      // the buffer, so the second check, as an ordinary line, starts from the record's own points.
      // An interruption ends the attempt at once instead of being taken for a refusal.
      status = S_ReadParts(s, in, t, true, keep_partial);
      if (status != TQ_OK) break;
      s->entity = TQ_ENTITY_SIMPLE_LINE;
      status = TqsExchVerify(s);
      if (status == TQ_OK || status == TQ_ERR_INTERRUPTED) break;
      status = S_ReadParts(s, in, t, true, keep_partial);
      if (status != TQ_OK) break;
      s->entity = TQ_ENTITY_LINE;
      status = TqsExchVerify(s);
      break;
    case kPolygon:
      status = S_ReadPolygon(s, in, t, keep_partial, nil_check, allow_repair);
      break;
    default:
      return TQ_ERR_BAD_ENTITY;
  }
  if (status == TQ_OK) {
    *shape_type = type;
    return TQ_OK;
  }
  if (keep_partial) {
    // Indexed by S_Family, so the entries must follow the order of that enum. A kept polyline is
    // labelled a simple line, even when it failed as an ordinary one.
    static constexpr int16_t kEntityOf[] = {0,
                                            0,
                                            TQ_ENTITY_POINT,
                                            TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART,
                                            TQ_ENTITY_SIMPLE_LINE,
                                            TQ_ENTITY_AREA};
    if (t.family != kNull) s->entity = kEntityOf[t.family];
  }
  return status;
}

int S_HostOrder() {
  return S_HostLittle() ? TQ_BYTE_ORDER_LITTLE : TQ_BYTE_ORDER_BIG;
}

}  // namespace

extern "C" {

// Uses the same counts and formula as the writer, so a buffer of this size passes the writer's
// size test as long as the shape is not changed in between.
int TqShapeGetBinarySize(TqShape *shape, int32_t *size) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (size == nullptr) return TQ_ERR_NULL_POINTER;
  S_Counts c;
  const int status = S_Count(shape, &c);
  if (status != TQ_OK) return status;
  const S_Family f = S_FamilyOf(c.entity);
  const int64_t bytes = S_Size(f, c.points, f == kPolygon ? c.rings : c.parts, shape->z != nullptr,
                               shape->m != nullptr);
  if (bytes > kInt32Max) return TQ_ERR_NO_MEMORY;
  *size = static_cast<int32_t>(bytes);
  return TQ_OK;
}

// The output is little-endian on every host, whereas the ByteOrder variant follows the machine it
// runs on.
int TqShapeToBinary(TqShape *shape, int32_t buffer_size, int32_t *length, uint8_t *buffer) {
  return S_ToBinary(shape, buffer_size, length, buffer, TQ_BYTE_ORDER_LITTLE);
}

int TqShapeToBinaryByteOrder(TqShape *shape, int32_t buffer_size, int32_t *length,
                             uint8_t *buffer) {
  return S_ToBinary(shape, buffer_size, length, buffer, S_HostOrder());
}

// Little-endian input with repair allowed, no partial result kept, and a repair that ends in a nil
// shape accepted as success.
int TqShapeFromBinary(const uint8_t *buffer, int32_t *shape_type, TqShape *shape) {
  return S_FromBinary(buffer, kUnbounded, TQ_BYTE_ORDER_LITTLE, shape_type, shape, false, false,
                      true);
}

int TqShapeFromBinaryByteOrder(const uint8_t *buffer, int32_t *shape_type, TqShape *shape,
                               int32_t keep_partial) {
  return S_FromBinary(buffer, kUnbounded, S_HostOrder(), shape_type, shape, keep_partial != 0,
                      false, true);
}

// The caller chooses all three options here; the other unbounded readers fix nil_check off and
// repair on.
int TqShapeFromBinaryEx(const uint8_t *buffer, int32_t *shape_type, TqShape *shape,
                        int32_t keep_partial, int32_t nil_check, int32_t allow_repair) {
  return S_FromBinary(buffer, kUnbounded, S_HostOrder(), shape_type, shape, keep_partial != 0,
                      nil_check != 0, allow_repair != 0);
}

// Given the real length, the reader answers TQ_ERR_WKB_TRUNCATED when the counts in the record
// call for more bytes than that.
int TqShapeFromBinaryBounded(const uint8_t *buffer, uint32_t length, int32_t *shape_type,
                             TqShape *shape) {
  return S_FromBinary(buffer, length, TQ_BYTE_ORDER_LITTLE, shape_type, shape, false, false, true);
}

int TqShapeFromBinaryByteOrderBounded(const uint8_t *buffer, uint32_t length, int32_t *shape_type,
                                      TqShape *shape, int32_t keep_partial) {
  return S_FromBinary(buffer, length, S_HostOrder(), shape_type, shape, keep_partial != 0, false,
                      true);
}

int TqShapeFromBinaryExBounded(const uint8_t *buffer, uint32_t length, int32_t *shape_type,
                               TqShape *shape, int32_t keep_partial, int32_t nil_check,
                               int32_t allow_repair) {
  return S_FromBinary(buffer, length, S_HostOrder(), shape_type, shape, keep_partial != 0,
                      nil_check != 0, allow_repair != 0);
}

}  // extern "C"
