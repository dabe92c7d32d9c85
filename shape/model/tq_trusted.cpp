/* Areas built quickly from input whose structure a trusted writer made: a polygon shape binary,
 * or coordinate arrays with their part and ring starts. Rings are oriented by signed area and
 * holes joined to the shell before them; closure, crossing and containment are not tested. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "coord/core/base/qo_number.h"
#include "shape/model/tq_envelope.h"
#include "shape/model/tq_wkb.h"
#include "shape/relate/tqs_geom.h"

namespace {

// Turns polygon data into an area shape on the integer grid by two roads: a packed binary, whose
// rings become shells or holes by the sign of their area, and coordinate arrays, whose part and
// ring starts say which is which. Both check counts and starts before they empty the target
// shape's arrays for refilling, convert the points to grid steps in place, and put one separator
// entry between parts, while the rings of a part follow each other without one. The binary road
// then moves the largest shell to the front and computes envelope and ranges here. The array road
// leaves that to TqsNvelop and can go on to verify and repair the shape.
constexpr int64_t kInt32Max = 2147483647;
constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();
constexpr double kAreaEpsilon = 3.552713678800501e-15;  // 2^-48

// Shape types of a polygon shape binary.
constexpr int32_t kPolygon = 5;
constexpr int32_t kPolygonZM = 15;
constexpr int32_t kPolygonZ = 19;
constexpr int32_t kPolygonM = 25;
constexpr int32_t kPolygonPlain2 = 0x20000033;

// Offsets of the polygon layout.
constexpr uint64_t kPartCountAt = 36;
// The part starts follow two 4-byte counts, parts at 36 and points at 40, so this is also the
// least length of a readable header.
constexpr uint64_t kPartsAt = 44;

using S_IntArray = std::unique_ptr<int32_t[], decltype(&std::free)>;

// Entry (-1, 0) marks the break between two parts. It takes a slot of the point array and counts
// in num_points.
bool S_IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// Copied bytewise because the fields of the binary need not be aligned: with one part the first
// double lies at offset 48, with two at 52.
int32_t S_LoadInt(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

double S_LoadDouble(const uint8_t *p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Envelope and ranges of a trusted shape, keeping repeated and deleted points as they are.
int S_TrustedNvelop(TqShape *s) {
  // The low byte holds the kind; the multipart bit is worked out anew below from the separators
  // found.
  const int low = s->entity & 0xff;
  if (low == TQ_ENTITY_NIL) {
    s->num_points = 0;
    // A minimum above the maximum is how an empty envelope is told from a real one.
    s->envelope = TqIntEnvelope{INT64_MAX, INT64_MAX, 0, 0};
    return TQ_OK;
  }
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  if (s->num_points < 1) return TQS_ERR_TOO_FEW_POINTS;
  if (s->points == nullptr) return TQ_ERR_NULL_POINTER;
  const TqSimpleIntPoint *pts = s->points;
  // The first entry seeds the envelope and the ranges, so it must be a real point.
  if (S_IsSeparator(pts[0])) return TQS_ERR_MISPLACED_SEPARATOR;
  TqIntEnvelope &env = s->envelope;
  env = TqIntEnvelope{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  s->zmin = s->zmax = s->z != nullptr ? s->z[0] : 0;
  // A negative measure means none. The range stays at -1 until the first real measure sets both
  // ends.
  s->mmin = s->mmax = (s->m != nullptr && s->m[0] >= 0) ? s->m[0] : -1;
  const bool point_kind = low == TQ_ENTITY_POINT;
  if (point_kind && s->num_points == 1) {
    s->entity = TQ_ENTITY_POINT;
    return (pts[0].x < 0 || pts[0].y < 0) ? TQ_ERR_OUT_OF_GRID : TQ_OK;
  }
  // A ring needs four entries, three corners and the closing repeat of the first; a line needs
  // two.
  const int32_t least = low == TQ_ENTITY_AREA ? 4 : (point_kind ? 1 : 2);
  bool separators = false;
  int32_t run = 0;
  // Runs one step past the last entry so that the final run is closed by the same code as one
  // ended by a separator. The end test comes first, which keeps pts[num_points] unread. Two
  // adjacent separators leave a run of 0 and are refused.
  for (int32_t i = 0; i <= s->num_points; ++i) {
    if (i == s->num_points || S_IsSeparator(pts[i])) {
      if (point_kind && i < s->num_points) return TQS_ERR_MISPLACED_SEPARATOR;
      if (run < least) return TQS_ERR_TOO_FEW_POINTS;
      run = 0;
      if (i < s->num_points) {
        separators = true;
        // Separator slots get fixed values and skip the range update, so they do not affect zmin
        // or mmin.
        if (s->z != nullptr) s->z[i] = 0;
        if (s->m != nullptr) s->m[i] = 0;
      }
      continue;
    }
    ++run;
    TqEnvelopeExtend(env, pts[i]);
    if (s->z != nullptr) {
      s->zmin = std::min(s->zmin, s->z[i]);
      s->zmax = std::max(s->zmax, s->z[i]);
    }
    if (s->m != nullptr && s->m[i] >= 0) {
      if (s->mmin < 0) {
        s->mmin = s->mmax = s->m[i];
      } else {
        s->mmin = std::min(s->mmin, s->m[i]);
        s->mmax = std::max(s->mmax, s->m[i]);
      }
    }
  }
  if (point_kind)
    s->entity = s->num_points < 2 ? TQ_ENTITY_POINT : TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
  else
    s->entity = static_cast<int16_t>(low | (separators ? TQ_ENTITY_MULTIPART : 0));
  return (env.minx < 0 || env.miny < 0) ? TQ_ERR_OUT_OF_GRID : TQ_OK;
}

// Where the target has z or m, the source must have it too; the callers here copy within one shape
// or to a scratch shape allocated with the same arrays.
void S_CopyEntry(TqShape *to, int32_t i, const TqShape *from, int32_t j) {
  to->points[i] = from->points[j];
  if (to->z != nullptr) to->z[i] = from->z[j];
  if (to->m != nullptr) to->m[i] = from->m[j];
}

// Puts the part of the largest shell (start to the next separator) first, then a separator,
// then everything that stood before it.
int S_LargestShellFirst(TqShape *s, int32_t start) {
  // Start must be above 0, since the entry before it is taken as the shell's separator. Holes
  // already joined to the shell move with it, as no separator stands between them. For A | B | C
  // with B the largest the result is B | A | C, with the same number of entries.
  const int32_t count = s->num_points;
  int32_t end = count;
  for (int32_t i = start + 4; i < count; ++i) {
    if (S_IsSeparator(s->points[i])) {
      end = i;
      break;
    }
  }
  TqShape *scratch = nullptr;
  int status = TqShapeCreate(s->coordref, &scratch);
  if (status == TQ_OK) status = TqShapeAllocate(scratch, count, s->z != nullptr, s->m != nullptr);
  if (status == TQ_OK) {
    int32_t k = 0;
    for (int32_t i = start; i < end; ++i) S_CopyEntry(scratch, k++, s, i);
    S_CopyEntry(scratch, k++, s, start - 1);  // the separator before the shell
    for (int32_t i = 0; i < start - 1; ++i) S_CopyEntry(scratch, k++, s, i);
    // The rest begins with the separator that ended the shell, or is empty when the shell was the
    // last part.
    for (int32_t i = end; i < count; ++i) S_CopyEntry(scratch, k++, s, i);
    for (int32_t i = 0; i < count; ++i) S_CopyEntry(s, i, scratch, i);
  }
  if (scratch != nullptr) TqShapeFree(scratch);
  return status;
}

int S_FromTrustedBinary(const uint8_t *buffer, uint64_t length, TqShape *s) {
  if (!TqsShapeIsActive(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (s->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (buffer == nullptr) return TQ_ERR_NULL_POINTER;
  // The refusals above come before this step and leave the shape's content as it was.
  TqsShapeMakeEmpty(s);
  s->entity = TQ_ENTITY_AREA;
  if (length < kPartsAt) return TQ_ERR_WKB_TRUNCATED;
  const int32_t type = S_LoadInt(buffer);
  bool has_z, has_m;
  if (type == kPolygon || type == kPolygonPlain2) {
    has_z = has_m = false;
  } else if (type == kPolygonZM) {
    has_z = has_m = true;
  } else if (type == kPolygonZ) {
    has_z = true;
    has_m = false;
  } else if (type == kPolygonM) {
    has_z = false;
    has_m = true;
  } else {
    return TQ_ERR_BAD_ENTITY;
  }
  // Read as unsigned, so that a negative count becomes a huge one and fails the size tests below,
  // even when the buffer length is unbounded.
  const uint32_t p = static_cast<uint32_t>(S_LoadInt(buffer + kPartCountAt));
  const uint32_t n = static_cast<uint32_t>(S_LoadInt(buffer + kPartCountAt + 4));
  if (p == 0) return -2038;
  if (n == 0) return TQS_ERR_TOO_FEW_POINTS;
  // Every section must lie inside the buffer; the part and point counts fit an int32 shape.
  const uint64_t points_at = kPartsAt + 4ull * p;
  const uint64_t z_at = points_at + 16ull * n + 16;
  // Sixteen bytes that are not read here precede the z values, and another sixteen the m values.
  // With one part, five points, z and m: points at 48, z at 144, m at 200, and 240 bytes needed.
  // The sums are 64-bit, so 32-bit counts cannot overflow them.
  const uint64_t m_at = (has_z ? z_at + 8ull * n : points_at + 16ull * n) + 16;
  uint64_t need = points_at + 16ull * n;
  if (has_z) need = z_at + 8ull * n;
  if (has_m) need = m_at + 8ull * n;
  if (need > length) return TQ_ERR_WKB_TRUNCATED;
  if (static_cast<uint64_t>(n) + p > static_cast<uint64_t>(kInt32Max)) return TQ_ERR_NO_MEMORY;

  S_IntArray starts(static_cast<int32_t *>(std::malloc(sizeof(int32_t) * p)), &std::free);
  if (starts == nullptr) return TQ_ERR_NO_MEMORY;
  for (uint32_t i = 0; i < p; ++i) starts[i] = S_LoadInt(buffer + kPartsAt + 4ull * i);
  // Starts must begin at 0 and leave at least two points to each ring, the last one included. The
  // unsigned comparison turns a negative start into one beyond n, which is refused.
  if (starts[0] != 0) return TQ_ERR_PART_OFFSET;
  for (uint32_t i = 1; i < p; ++i) {
    if (static_cast<uint32_t>(starts[i]) < static_cast<uint32_t>(starts[i - 1]) + 2u ||
        static_cast<uint32_t>(starts[i]) > n)
      return TQ_ERR_PART_OFFSET;
  }
  if (n < static_cast<uint32_t>(starts[p - 1]) + 2u) return TQ_ERR_PART_OFFSET;

  // An array left from earlier use must go: the steps below take a non-null z or m to mean that
  // the shape has one.
  if (!has_z) {
    std::free(s->z);
    s->z = nullptr;
  }
  if (!has_m) {
    std::free(s->m);
    s->m = nullptr;
  }
  // The first term is what the loop below can fill, since it writes a separator after each ring,
  // the last one too.
  const int64_t room = std::max<int64_t>(int64_t{n} + p, int64_t{n} / 3 * 5 + 5);
  if (room > kInt32Max) return TQ_ERR_NO_MEMORY;
  int status = TqsShapeAllocate(s, static_cast<int>(room), has_z, has_m);
  if (status != TQ_OK) return status;
  // Separator slots receive no converted value, so they need a defined z and m beforehand.
  for (int64_t i = 0; i < int64_t{n} + p; ++i) {
    if (s->z != nullptr) s->z[i] = 0;
    if (s->m != nullptr) s->m[i] = -1;
  }

  const TqCoordRef *cr = s->coordref;
  int32_t w = 0;  // next write slot
  int32_t holes = 0, shells = 0, largest_at = 0;
  double largest = 0.0;
  for (uint32_t r = 0; r < p; ++r) {
    const uint32_t from = static_cast<uint32_t>(starts[r]);
    const uint32_t to = r + 1 < p ? static_cast<uint32_t>(starts[r + 1]) : n;
    const int32_t count = static_cast<int32_t>(to - from);
    for (uint32_t i = from; i < to; ++i) {
      const int32_t j = w + static_cast<int32_t>(i - from);
      TqSimplePoint xy{S_LoadDouble(buffer + points_at + 16ull * i),
                       S_LoadDouble(buffer + points_at + 16ull * i + 8)};
      status =
          TqsSimplePointsToSystem(cr, 1, &xy, nullptr, nullptr, &s->points[j], nullptr, nullptr);
      if (status != TQ_OK) return status;
      // NaN is refused here because TqsValueToSystem would accept it and store -1, its mark for no
      // measure. For m that is the wanted result, so m has no such test.
      if (has_z) {
        const double z = S_LoadDouble(buffer + z_at + 8ull * i);
        if (std::isnan(z)) return TQ_ERR_OUT_OF_GRID;
        if ((status = TqsValueToSystem(&s->z[j], cr->false_z, cr->z_units, z)) != TQ_OK)
          return status;
      }
      if (has_m) {
        const double m = S_LoadDouble(buffer + m_at + 8ull * i);
        if ((status = TqsValueToSystem(&s->m[j], cr->false_m, cr->m_units, m)) != TQ_OK)
          return status;
      }
    }
    s->points[w + count] = TqSimpleIntPoint{-1, 0};
    // The ring is turned round before its area is taken, and the separator behind it stays in
    // place. An area of zero or more then means a shell, a negative one a hole; a lone ring counts
    // as a shell whatever its sign.
    TqsExchReverseRun(s, w, count);
    const double area = TqsShellArea(&s->points[w], &s->points[w + count - 1]);
    if (area >= 0 || p == 1) {
      ++shells;
      // Strictly greater, so that the first of equally large shells is kept.
      if (area > largest) {
        largest = area;
        largest_at = w;
      }
      w += count + 1;
    } else {
      // A hole is joined to the part before it, and the first ring has none.
      if (r == 0) return TQS_ERR_HOLE_OUTSIDE;
      // A hole joins the part before it over the separator between them.
      for (int32_t i = w - 1; i < w + count; ++i) S_CopyEntry(s, i, s, i + 1);
      ++holes;
      // The hole and its own separator have moved down one slot. After a shell of 5 points w is 6;
      // a hole of 4 then fills slots 5 to 8, its separator slot 9, and w becomes 10.
      w += count;
    }
  }
  // Points plus the separators between rings, less one for each joined hole: 9 points in a shell
  // and one hole give 2 - 1 + 9 - 1 = 9. The separator after the last ring falls outside the
  // count.
  s->num_points = static_cast<int32_t>(int64_t{p} - 1 + n - holes);
  const bool multi = shells > 1;
  // Slot 0 needs no move, and the move would read the entry before the shell.
  if (multi && largest_at != 0) {
    if ((status = S_LargestShellFirst(s, largest_at)) != TQ_OK) return status;
  }
  if ((status = S_TrustedNvelop(s)) != TQ_OK) return status;
  s->entity = multi ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  s->flags |= TQ_FLAG_TRUSTED_AREA;
  return TQ_OK;
}

// Starts must be below count, not negative and ascending.
bool S_StartsValid(const int32_t *starts, int32_t k, int32_t count) {
  // Strictly ascending starts below count give each part or ring at least one point; the first
  // start is not required to be 0.
  for (int32_t i = 0; i < k; ++i) {
    if (starts[i] < 0 || starts[i] >= count) return false;
    if (i > 0 && starts[i] <= starts[i - 1]) return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Without a length the buffer's own counts decide how far it is read, so the caller must guarantee
// that it holds what they announce.
int TqShapePolygonFromTrustedBinary(const uint8_t *buffer, TqShape *shape) {
  return S_FromTrustedBinary(buffer, kUnbounded, shape);
}

int TqShapePolygonFromTrustedBinaryBounded(const uint8_t *buffer, uint32_t length, TqShape *shape) {
  return S_FromTrustedBinary(buffer, length, shape);
}

int TqShapeGeneratePolygonFromTrusted(int32_t point_count, int32_t part_count,
                                      const int32_t *part_starts, int32_t ring_count,
                                      const int32_t *ring_starts, const TqSimplePoint *points,
                                      const double *z, const double *m, int32_t skip_verification,
                                      TqShape *s) {
  if (!TqsShapeIsActive(s)) return TQ_ERR_INACTIVE_SHAPE;
  if (point_count < 1 || part_count < 1) return TQ_ERR_BAD_VALUE;
  if (points == nullptr || (part_starts == nullptr && part_count > 1)) return TQ_ERR_NULL_POINTER;
  if (s->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  if (part_count > 1 && !S_StartsValid(part_starts, part_count, point_count))
    return TQ_ERR_PART_OFFSET;
  if (ring_starts != nullptr && ring_count > 1 &&
      !S_StartsValid(ring_starts, ring_count, point_count))
    return TQ_ERR_PART_OFFSET;
  // A ring count below 1 is treated as no ring information: rings are then neither oriented nor
  // measured.
  if (ring_starts != nullptr && ring_count < 1) ring_starts = nullptr;

  TqsShapeMakeEmpty(s);
  if (z == nullptr) {
    std::free(s->z);
    s->z = nullptr;
  }
  if (m == nullptr) {
    std::free(s->m);
    s->m = nullptr;
  }
  const int64_t room = int64_t{part_count} + int64_t{point_count} / 3 * 5 + 5;
  if (room > kInt32Max) return TQ_ERR_NO_MEMORY;
  int status = TqsShapeAllocate(s, static_cast<int>(room), z != nullptr, m != nullptr);
  if (status != TQ_OK) return status;

  const TqCoordRef *cr = s->coordref;
  double total = 0.0;
  int32_t ring = 0;  // ring search resumes after the rings of earlier parts
  for (int32_t k = 0; k < part_count; ++k) {
    const int32_t first = part_count == 1 ? 0 : part_starts[k];
    const int32_t end = k + 1 < part_count ? part_starts[k + 1] : point_count;
    // Part k has k separators before it. With part starts 0 and 5 the second part goes to slot 6
    // and its separator to slot 5.
    const int32_t out = first + k;
    if (k > 0) {
      s->points[out - 1] = TqSimpleIntPoint{-1, 0};
      if (s->z != nullptr) s->z[out - 1] = 0;
      if (s->m != nullptr) s->m[out - 1] = -1;
    }
    status = TqsSimplePointsToSystemNoNaNTest(
        cr, end - first, points + first, z != nullptr ? z + first : nullptr,
        m != nullptr ? m + first : nullptr, s->points + out, s->z != nullptr ? s->z + out : nullptr,
        s->m != nullptr ? s->m + out : nullptr);
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(s);
      return status;
    }
    if (ring_starts == nullptr) continue;
    while (ring < ring_count && ring_starts[ring] != first) ++ring;
    // A part's start must also be a ring's start; otherwise the two lists do not describe the same
    // polygon.
    if (ring == ring_count) return TQ_ERR_INTEGRITY;
    int32_t last = ring_count;  // one past this part's rings
    // The rings of this part end at the ring that starts the next part, which must exist. The last
    // part takes the rings that remain.
    if (k + 1 < part_count) {
      last = ring + 1;
      while (last < ring_count && ring_starts[last] != end) ++last;
      if (last == ring_count) return TQ_ERR_INTEGRITY;
    }
    double net = 0.0;
    for (int32_t j = ring; j < last; ++j) {
      const int32_t from = ring_starts[j];
      const int32_t to = j + 1 < last ? ring_starts[j + 1] : end;
      if (to - from < 1) continue;
      TqSimpleIntPoint *a = s->points + from + k;
      double area = TqsShellArea(a, a + (to - from) - 1);
      // The first ring of a part is its shell and must have positive area, the others are holes
      // and must have negative; a ring turned the other way is reversed, which flips the sign.
      if ((j == ring && area < 0) || (j != ring && area > 0)) {
        TqsExchReverseRun(s, from + k, to - from);
        area = -area;
      }
      net += j == ring ? std::fabs(area) : -std::fabs(area);
    }
    // Holes that outweigh their shell cannot lie inside it: 100 less 30 and 80 gives -10.
    if (net < 0) return TQS_ERR_HOLE_OUTSIDE;
    total += net;
    ring = last;
  }
  s->num_points = point_count + part_count - 1;
  s->entity = part_count > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  if (ring_starts != nullptr) {
    // The bound is close to 2^-48 for small totals and grows far more slowly than the total, so it
    // catches only areas that are practically zero.
    if (total == 0.0 || std::fabs(total) <= (std::fabs(total) / 2 + 1) * kAreaEpsilon)
      return TQS_ERR_ZERO_AREA_RING;
    s->area = total;
    TqsShapeSetAreaFlag(s, 1);
  }
  if ((status = TqsNvelop(s)) != TQ_OK) return status;
  if (skip_verification) return TQ_OK;

  // The flag is set before the search for joined rings and taken back when there are none; such a
  // shape returns without TqsExchVerify.
  s->flags |= TQ_FLAG_INCLUSIONS_ARE_RINGS;
  if (!TqsExchHasJoinedRings(s)) {
    s->flags &= static_cast<uint16_t>(~TQ_FLAG_INCLUSIONS_ARE_RINGS);
    return TQ_OK;
  }
  status = TqsExchVerify(s);
  if (status == TQ_OK) {
    TqsExchSetJoinedRingFlags(s);
    return TQ_OK;
  }
  // A repairable status leads to a rebuild of the area, whose result is returned; any other goes
  // to the caller as it is.
  if (!TqsWkbIsRepairable(status)) return status;
  return TqsWkbRepairArea(s, z != nullptr, m != nullptr);
}

}  // extern "C"
