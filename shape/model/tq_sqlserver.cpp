/* SQL Server geometry serialization of shapes. The writer lays the points out once and
 * describes parts and rings as figures and shapes; the reader checks every count against the
 * caller's byte count and every figure and shape index against its arrays, then builds through
 * the verified builders. */
#include "shape/model/tq_sqlserver.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "shape/model/tq_build.h"
#include "shape/model/tq_parts.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_parametric.h"

namespace {

// Converts shapes to and from a little-endian byte value: a six-byte head, the coordinates, then a
// figure table and a shape table. S_Measure counts and sizes a shape for both the size query and
// S_Write, which checks the caller's buffer before it stores a byte. S_Read walks the value in
// that same order, since the offset of a section follows from the counts and flags before it. A
// single point or a two-point line takes a compact form without counts or tables. The extern "C"
// functions wrap these and turn exceptions into status codes.
constexpr int64_t kInt32Max = 2147483647;

// Shape type bytes of the form.
constexpr uint8_t kPoint = 1, kLine = 2, kPolygon = 3, kMultiPoint = 4, kMultiLine = 5,
                  kMultiPolygon = 6, kCollection = 7;
// Figure attributes.
constexpr uint8_t kHole = 0, kPart = 1, kShell = 2;

// Releases with free because S_Alloc obtains the memory from calloc; early returns on an error
// status need no cleanup of their own.
template <class T>
using S_Heap = std::unique_ptr<T[], decltype(&std::free)>;

// A count of zero still allocates one element, so a null result means only that memory ran out,
// never that the array was empty. The elements start zeroed.
template <class T>
S_Heap<T> S_Alloc(int64_t count) {
  return S_Heap<T>(
      static_cast<T *>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T))),
      &std::free);
}

// Little-endian stores and loads, independent of the host's byte order.
void S_PutU32(uint8_t **p, uint32_t v) {
  for (int i = 0; i < 4; ++i) *(*p)++ = static_cast<uint8_t>(v >> (8 * i));
}
void S_PutI32(uint8_t **p, int32_t v) {
  S_PutU32(p, static_cast<uint32_t>(v));
}
// Copies the bits through memcpy, so NaN payloads and signed zeros pass through unchanged and no
// aliasing rule is broken.
void S_PutF64(uint8_t **p, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) *(*p)++ = static_cast<uint8_t>(v >> (8 * i));
}
int32_t S_GetI32(const uint8_t *p) {
  uint32_t v = 0;
  // The cast comes before the shift: an unsigned char would otherwise promote to int, and a top
  // byte of 0x80 or more would shift into the sign bit.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}
double S_GetF64(const uint8_t *p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

// Compares the low byte alone, so higher bits set in the entity do not matter.
bool S_IsArea(int32_t entity) {
  return (entity & 0xff) == TQ_ENTITY_AREA;
}
bool S_IsLine(int32_t entity) {
  return entity == TQ_ENTITY_LINE || entity == TQ_ENTITY_SIMPLE_LINE;
}

// The defaults describe a nil shape, which S_Measure leaves as they are apart from the size. The
// size is 64-bit so that large point counts can be summed before the comparison with kInt32Max.
struct S_Layout {
  int32_t entity = TQ_ENTITY_NIL;
  int32_t parts = 0;
  int32_t figures = 0;
  int32_t points = 0;
  bool z = false;
  bool m = false;
  int64_t size = 0;
};

// Generates parametric points, counts parts, figures and points, and sizes the value.
int S_Measure(TqShape *shape, S_Layout *l) {
  int status = TqsShapeGenerateParametricPts(shape);
  if (status != TQ_OK) return status;
  if ((status = TqShapeGetType(shape, &l->entity)) != TQ_OK) return status;
  if (l->entity != TQ_ENTITY_NIL) {
    int32_t parts = 0, rings = 0;
    if ((status = TqsShapeGetPartCounts(shape, &parts, &rings)) != TQ_OK) return status;
    if ((status = TqShapeGetNumPoints(shape, 0, 0, &l->points)) != TQ_OK) return status;
    l->parts = parts;
    // Each ring of an area is a figure of its own; for other entities a part and a figure are the
    // same thing.
    l->figures = S_IsArea(l->entity) ? rings : parts;
    l->z = shape->z != nullptr;
    l->m = shape->m != nullptr;
  }
  // The compact form drops the four-byte point count (6 bytes of head instead of 10) and both
  // tables. A point with z and m takes 6 + 24 + 8 = 38 bytes.
  const bool compact = l->entity == TQ_ENTITY_POINT || (S_IsLine(l->entity) && l->points == 2);
  const int64_t n = l->points;
  int64_t size = compact ? 6 : 10;
  size += n * (l->z ? 24 : 16) + (l->m ? 8 * n : 0);
  if (!compact) {
    // Five bytes per figure, nine per shape entry and eight for the two table counts; several
    // parts, or a nil shape, need one more entry on top. A polygon of 2 parts, 3 rings and 14
    // points without z or m takes 10 + 224 + 15 + 8 + 9 + 18 = 284 bytes, a nil shape 10 + 8 + 9 =
    // 27. Must stay in step with what S_Write stores.
    size += 5 * int64_t{l->figures} + 8;
    if (l->parts > 1 || l->entity == TQ_ENTITY_NIL) size += 9;
    size += 9 * int64_t{l->parts};
  }
  l->size = size;
  return TQ_OK;
}

uint8_t S_ElementType(int32_t entity) {
  if (entity & TQ_ENTITY_POINT) return kPoint;
  return S_IsArea(entity) ? kPolygon : kLine;
}

uint8_t S_MultiType(int32_t entity) {
  if (entity & TQ_ENTITY_POINT) return kMultiPoint;
  return S_IsArea(entity) ? kMultiPolygon : kMultiLine;
}

// Every failure returns before the first byte is stored, so on error both the buffer and *length
// are untouched.
int S_Write(TqShape *shape, int32_t srid, int32_t kind, int32_t buffer_size, int32_t *length,
            uint8_t *buffer) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (buffer == nullptr || length == nullptr) return TQ_ERR_NULL_POINTER;
  S_Layout l;
  int status = S_Measure(shape, &l);
  if (status != TQ_OK) return status;
  // Lengths are passed as int32_t, so a larger value could not be reported to the caller.
  if (l.size > kInt32Max) return TQ_ERR_NO_MEMORY;
  if (buffer_size < l.size) return TQ_ERR_WKB_TOO_SMALL;

  const bool area = S_IsArea(l.entity);
  auto part_starts = S_Alloc<int32_t>(l.parts + 1);
  auto ring_starts = S_Alloc<int32_t>(l.figures + 1);
  auto xy = S_Alloc<TqSimplePoint>(l.points);
  auto z = S_Alloc<double>(l.z ? l.points : 0);
  auto m = S_Alloc<double>(l.m ? l.points : 0);
  if (!part_starts || !ring_starts || !xy || !z || !m) return TQ_ERR_NO_MEMORY;
  if (l.entity != TQ_ENTITY_NIL) {
    status = TqShapeGetAllPoints(shape, 1, part_starts.get(), ring_starts.get(), xy.get(),
                                 l.z ? z.get() : nullptr, l.m ? m.get() : nullptr);
    if (status != TQ_OK) return status;
  }
  // Swaps the local copy only, so the shape keeps its axis order; S_Read swaps back for the same
  // kind.
  if (kind == TQ_SQLSERVER_KIND_LATLON) {
    for (int32_t i = 0; i < l.points; ++i) std::swap(xy[i].x, xy[i].y);
  }

  uint8_t flags = TQ_SQLSERVER_VALID;
  if (l.z) flags |= TQ_SQLSERVER_HAS_Z;
  if (l.m) flags |= TQ_SQLSERVER_HAS_M;
  if (l.entity != TQ_ENTITY_NIL && shape->num_points == 1) flags |= TQ_SQLSERVER_SINGLE_POINT;
  if (l.points == 2 && S_IsLine(l.entity)) flags |= TQ_SQLSERVER_SINGLE_SEGMENT;
  // With either flag set the reader takes the point count as 1 or 2 from the flag, so no count and
  // no tables may follow.
  const bool compact = (flags & (TQ_SQLSERVER_SINGLE_POINT | TQ_SQLSERVER_SINGLE_SEGMENT)) != 0;

  uint8_t *p = buffer;
  S_PutI32(&p, srid);
  *p++ = 1;
  *p++ = flags;
  if (!compact) S_PutI32(&p, l.points);
  for (int32_t i = 0; i < l.points; ++i) {
    S_PutF64(&p, xy[i].x);
    S_PutF64(&p, xy[i].y);
  }
  // All z values come after all the points, and all m values after those; they are not
  // interleaved.
  if (l.z)
    for (int32_t i = 0; i < l.points; ++i) S_PutF64(&p, z[i]);
  if (l.m)
    for (int32_t i = 0; i < l.points; ++i) S_PutF64(&p, m[i]);

  if (!compact) {
    S_PutI32(&p, l.figures);
    int32_t next_part = 0;
    for (int32_t k = 0; k < l.figures; ++k) {
      uint8_t attribute = kPart;
      if (area) {
        attribute = kHole;
        // For an area, part_starts holds the index of each part's first ring, so a ring found
        // there is a shell and the others are holes. With part_starts {0, 2} and three rings the
        // attributes come out as shell, hole, shell.
        if (next_part < l.parts && part_starts[next_part] == k) {
          attribute = kShell;
          ++next_part;
        }
      }
      *p++ = attribute;
      S_PutI32(&p, ring_starts[k]);
    }
    const bool nil = l.entity == TQ_ENTITY_NIL;
    // With several parts, an extra root entry of the multi type comes first and the parts name it
    // as parent 0. A lone part is its own root with parent -1. A nil shape is one collection entry
    // without a figure.
    S_PutI32(&p, l.parts > 1 ? l.parts + 1 : (nil ? 1 : l.parts));
    if (l.parts > 1) {
      S_PutI32(&p, -1);
      S_PutI32(&p, 0);
      *p++ = S_MultiType(l.entity);
    } else if (nil) {
      S_PutI32(&p, -1);
      S_PutI32(&p, -1);
      *p++ = kCollection;
    }
    for (int32_t j = 0; j < l.parts; ++j) {
      S_PutI32(&p, l.parts > 1 ? 0 : -1);
      // The entry names its first figure. For parts starting at rings 0 and 2 the table reads (-1,
      // 0, multipolygon), (0, 0, polygon), (0, 2, polygon).
      S_PutI32(&p, area ? part_starts[j] : j);
      *p++ = S_ElementType(l.entity);
    }
  }
  *length = static_cast<int32_t>(p - buffer);
  return TQ_OK;
}

// ---- Reading ----

// A cursor over the caller's bytes that refuses to run past the end.
struct S_In {
  const uint8_t *p;
  int64_t left;
  bool Has(int64_t bytes) const { return bytes >= 0 && bytes <= left; }
  void Skip(int64_t bytes) {
    p += bytes;
    left -= bytes;
  }
  int32_t I32() {
    const int32_t v = S_GetI32(p);
    Skip(4);
    return v;
  }
  double F64() {
    const double v = S_GetF64(p);
    Skip(8);
    return v;
  }
};

// Reverses the points, z and m values from start up to end.
void S_ReverseRun(TqSimplePoint *xy, double *z, double *m, int32_t start, int32_t end) {
  // The end is exclusive, and runs of zero or one point are left alone. Moving z and m with the
  // points keeps them attached to their vertices.
  for (int32_t a = start, b = end - 1; a < b; ++a, --b) {
    std::swap(xy[a], xy[b]);
    if (z != nullptr) std::swap(z[a], z[b]);
    if (m != nullptr) std::swap(m[a], m[b]);
  }
}

// Decides whether S_Read retries a polygon with its rings reversed. TQ_OK is not in the list, so
// success and the remaining errors are returned as they are.
bool S_Repairable(int status) {
  switch (status) {
    case -2035:
    case -2034:
    case -2032:
    case -2031:
    case -2030:
    case -2027:
    case TQ_ERR_INTEGRITY:
      return true;
    default:
      return false;
  }
}

int S_Read(const uint8_t *buffer, int32_t length, int32_t kind, int32_t read_flags,
           TqShape *shape) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (buffer == nullptr) return TQ_ERR_NULL_POINTER;
  if (!TqsCoordRefIsActive(shape->coordref)) return TQ_ERR_INACTIVE_COORDREF;
  S_In in{buffer, length};
  if (!in.Has(6)) return TQ_ERR_WKB_TRUNCATED;
  // The flags sit at offset 5, behind the four srid bytes and the byte S_Write sets to 1.
  const uint8_t flags = buffer[5];
  in.Skip(6);
  int32_t n;
  if (flags & TQ_SQLSERVER_SINGLE_POINT) {
    n = 1;
  } else if (flags & TQ_SQLSERVER_SINGLE_SEGMENT) {
    n = 2;
  } else {
    if (!in.Has(4)) return TQ_ERR_WKB_TRUNCATED;
    n = in.I32();
    if (n < 0) return TQ_ERR_WKB_TRUNCATED;
  }
  const bool has_z = (flags & TQ_SQLSERVER_HAS_Z) != 0;
  const bool has_m = (flags & TQ_SQLSERVER_HAS_M) != 0;
  // The points must all be inside the value before anything is allocated for them.
  if (!in.Has(int64_t{n} * (16 + (has_z ? 8 : 0) + (has_m ? 8 : 0)))) return TQ_ERR_WKB_TRUNCATED;

  auto xy = S_Alloc<TqSimplePoint>(n);
  auto z = S_Alloc<double>(has_z ? n : 0);
  auto m = S_Alloc<double>(has_m ? n : 0);
  if (!xy || !z || !m) return TQ_ERR_NO_MEMORY;
  for (int32_t i = 0; i < n; ++i) {
    const double a = in.F64();
    const double b = in.F64();
    xy[i] = kind == TQ_SQLSERVER_KIND_LATLON ? TqSimplePoint{b, a} : TqSimplePoint{a, b};
  }
  if (has_z)
    for (int32_t i = 0; i < n; ++i) z[i] = in.F64();
  if (has_m)
    for (int32_t i = 0; i < n; ++i) m[i] = in.F64();
  double *zp = has_z ? z.get() : nullptr;
  double *mp = has_m ? m.get() : nullptr;

  // The compact forms end with the coordinates, so they must return before the tables are looked
  // for.
  if (flags & TQ_SQLSERVER_SINGLE_POINT) return TqShapeGeneratePoint(1, xy.get(), zp, mp, shape);
  if (flags & TQ_SQLSERVER_SINGLE_SEGMENT)
    return TqShapeGenerateSimpleLine(2, 1, nullptr, xy.get(), zp, mp, shape);
  // Covers the collection entry S_Write stores for a nil shape, whose type would be refused
  // further down. Whatever follows the count is not read.
  if (n == 0) return TqShapeMakeNil(shape);

  if (!in.Has(4)) return TQ_ERR_WKB_TRUNCATED;
  const int32_t f = in.I32();
  // Covers the whole table at once, which bounds the allocations and lets the loop read without
  // checks.
  if (f < 0 || !in.Has(int64_t{f} * 5)) return TQ_ERR_WKB_TRUNCATED;
  auto rings = S_Alloc<int32_t>(f);
  auto shells = S_Alloc<int32_t>(f);
  if (!rings || !shells) return TQ_ERR_NO_MEMORY;
  int32_t shell_count = 0;
  for (int32_t k = 0; k < f; ++k) {
    const uint8_t attribute = in.p[0];
    in.Skip(1);
    const int32_t start = in.I32();
    // Figures begin at the first point, then strictly later, and inside the point array.
    if (start < 0 || start >= n || (k == 0 && start != 0) || (k > 0 && start <= rings[k - 1]))
      return TQ_ERR_PART_OFFSET;
    rings[k] = start;
    // Any attribute other than a hole opens a new part, so shells is the list of part offsets,
    // counted in points, for the polygon builders.
    if (attribute != kHole) shells[shell_count++] = start;
  }

  if (!in.Has(4)) return TQ_ERR_WKB_TRUNCATED;
  const int32_t s = in.I32();
  if (s < 1 || !in.Has(int64_t{s} * 9)) return TQ_ERR_WKB_TRUNCATED;
  int8_t type = 0;
  for (int32_t k = 0; k < s; ++k) {
    const int32_t parent = S_GetI32(in.p);
    const int32_t figure = S_GetI32(in.p + 4);
    // A parent must be an earlier entry, which forces -1 on the first one and rules out cycles; -1
    // as a figure means none.
    if (parent < -1 || parent >= k || figure < -1 || figure >= f) return TQ_ERR_PART_OFFSET;
    // Only the root entry's type selects the builder. A byte above 127 turns negative here and
    // fails the range check below, as does a collection.
    if (k == 0) type = static_cast<int8_t>(in.p[8]);
    in.Skip(9);
  }
  if (type < kPoint || type > kMultiPolygon) return TQ_ERR_BAD_ENTITY;

  const bool trusted = (read_flags & TQ_SQLSERVER_READ_TRUSTED) != 0;
  switch (type) {
    case kPoint:
    case kMultiPoint:
      return TqShapeGeneratePoint(n, xy.get(), zp, mp, shape);
    case kLine:
    case kMultiLine: {
      // An empty figure table passes the checks above, but a line needs at least one start.
      if (f < 1) return TQ_ERR_PART_OFFSET;
      if (trusted) return TqShapeGenerateLine(n, f, rings.get(), xy.get(), zp, mp, shape);
      // The simple line is tried first; if that fails for whatever reason, the same arrays go to
      // the general line builder and its status is the one returned.
      const int status = TqShapeGenerateSimpleLine(n, f, rings.get(), xy.get(), zp, mp, shape);
      if (status == TQ_OK) return status;
      return TqShapeGenerateLine(n, f, rings.get(), xy.get(), zp, mp, shape);
    }
    default: {
      // An area's first figure must be a shell: holes belong to the shell before them.
      if (shell_count < 1 || shells[0] != 0) return TQ_ERR_PART_OFFSET;
      // This path hands over the figure starts as well as the shell starts; the two builders below
      // get only the shell starts.
      if (trusted)
        return TqShapeGeneratePolygonFromTrusted(n, shell_count, shells.get(), f, rings.get(),
                                                 xy.get(), zp, mp, 1, shape);
      const int status =
          TqShapeGeneratePolygon(n, shell_count, shells.get(), xy.get(), zp, mp, shape);
      if (!S_Repairable(status)) return status;
      // Flips the winding of each figure in place. The starts stay valid because points move only
      // within their own run; with starts {0, 5} and 9 points the runs are 0 to 4 and 5 to 8.
      for (int32_t k = 0; k < f; ++k)
        S_ReverseRun(xy.get(), zp, mp, rings[k], k + 1 < f ? rings[k + 1] : n);
      return TqShapeGenerateCleanPolygon(n, shell_count, shells.get(), xy.get(), zp, mp, shape);
    }
  }
}

}  // namespace

extern "C" {

// On failure *size is left unwritten.
int TqShapeGetSqlServerSize(TqShape *shape, int32_t *size) {
  if (!TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  if (size == nullptr) return TQ_ERR_NULL_POINTER;
  try {
    S_Layout l;
    const int status = S_Measure(shape, &l);
    if (status != TQ_OK) return status;
    if (l.size > kInt32Max) return TQ_ERR_NO_MEMORY;
    *size = static_cast<int32_t>(l.size);
    return TQ_OK;
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
}

// Exceptions must not cross the C interface, so any thrown below is reported as TQ_ERR_NO_MEMORY.
int TqShapeToSqlServer(TqShape *shape, int32_t srid, int32_t kind, int32_t buffer_size,
                       int32_t *length, uint8_t *buffer) {
  try {
    return S_Write(shape, srid, kind, buffer_size, length, buffer);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
}

int TqShapeFromSqlServerEx(const uint8_t *buffer, int32_t length, int32_t kind, int32_t flags,
                           TqShape *shape) {
  try {
    return S_Read(buffer, length, kind, flags, shape);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
}

// Passes no read flags, so lines and polygons take the untrusted paths of S_Read, including the
// retries.
int TqShapeFromSqlServer(const uint8_t *buffer, int32_t length, int32_t kind, TqShape *shape) {
  return TqShapeFromSqlServerEx(buffer, length, kind, 0, shape);
}

}  // extern "C"
