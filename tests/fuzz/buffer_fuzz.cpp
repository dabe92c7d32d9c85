// Buffers generated shapes (points, lines and areas with collinear runs, repeated and spiky
// vertices, slivers, rings touching themselves, many parts) by distances from one grid unit to
// 2^16 grid units (far beyond the size of shapes on the finer lattices; from a fraction of a
// step to a few dozen steps on the coarsest), or 2^10 times that (far beyond the coarsest
// lattices' shapes too), outwards and, for areas, inwards. A buffer either
// fails with a status or verifies; an outward buffer of a shape holds all of it, and an inward
// one lies within it. The buffer of a short line covers the union of the bands of its segments,
// each outlined alone, up to rounding and the drawing of arcs: a corridor that drops the band
// on one side of a run, or a cap, is seen.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <cmath>
#include <vector>

#include "geometry/tq_corridor.h"
#include "geometry/tq_filter.h"
#include "shape/relate/tqs_buffer.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_search.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

// Whether every part of `inner` lies in `outer` (interior or boundary).
bool Within(TqShape *inner, TqShape *outer) {
  int32_t flags = 0;
  TqsRelationMatrix m{};
  FuzzCheck(FuzzRelate(inner, outer, &flags, &m) == 0);
  return m.dim[TQS_IE] < 0 && m.dim[TQS_BE] < 0;
}

// Lines of at most this many segments are compared with the union of their segments' bands
// (an overlay a segment: bounded so that the target keeps its pace).
constexpr int kBandSegments = 12;
// The buffer weeds its lines by this many grid units before outlining them.
constexpr double kWeedTolerance = 4.0;
// The width, in grid units, of the strip along the outline within which rounding may move it.
constexpr double kRoundingUnits = 1.0;
constexpr double kPi = 3.14159265358979323846;

// The band of one segment (or the circle of a lone point) at d grid units, outlined alone by the
// corridor as the buffer does for a segment it outlines alone; null when it does not verify.
TqShape *Band(const TqSimpleIntPoint *points, int32_t count, const TqsCircleTemplate &t, double d) {
  TqShape piece{};
  piece.points = const_cast<TqSimpleIntPoint *>(points);
  piece.num_points = count;
  piece.capacity = count;
  piece.entity = count == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_SIMPLE_LINE;
  S_PointsEnvelope(points, count, &piece.envelope);
  const int32_t room = 4 * t.count + 16;
  TqShape *band = FuzzNewShape(room);
  if (band == nullptr) return nullptr;
  for (int fast = 1; fast >= 0; --fast) {
    const int c = TqsCorBuf(&piece, band->points, room, &t, fast, d);
    if (c <= 0) break;
    band->num_points = c;
    band->entity = TQ_ENTITY_AREA;
    band->flags &= static_cast<int16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_EXTENT_CURRENT));
    if (TqsShapeVerify(band) == 0) {
      TqsNvelop(band);
      return band;
    }
  }
  TqShapeFree(band);
  return nullptr;
}

// The union of a and b (both consumed), or null when the overlay fails.
TqShape *Unite(TqShape *a, TqShape *b) {
  TqShape *u = nullptr;
  const bool ok = a != nullptr && b != nullptr && TqShapeCreate(FuzzGrid(), &u) == 0 &&
                  TqShapeUnion(a, b, u) == 0;
  TqShapeFree(a);
  TqShapeFree(b);
  if (ok) {
    TqsNvelop(u);
    return u;
  }
  TqShapeFree(u);
  return nullptr;
}

double AreaOf(TqShape *s) {
  s->flags &= static_cast<int16_t>(~TQ_FLAG_AREA_CURRENT);
  return TqsShapeArea(s);
}

// The union of the bands of every segment of a line (and the circles of its one-point parts) at
// d grid units, each part weeded first as the buffer weeds it, or null when the line has more
// than kBandSegments segments or a band or an overlay fails.
TqShape *SegmentBands(const TqShape *line, int vertices, double d, int *corners) {
  std::vector<std::vector<TqSimpleIntPoint>> parts(1);
  int segments = 0;
  for (int32_t k = 0; k < line->num_points; ++k) {
    const TqSimpleIntPoint &p = line->points[k];
    if (p.x == -1 && p.y == 0) {
      parts.emplace_back();
      continue;
    }
    std::vector<TqSimpleIntPoint> &part = parts.back();
    if (!part.empty() && part.back().x == p.x && part.back().y == p.y) continue;
    if (!part.empty() && ++segments > kBandSegments) return nullptr;
    part.push_back(p);
  }
  TqsCircleTemplate t{};
  t.count = vertices;
  if (TqsGenerateCircleTemplate(&t) != 0) return nullptr;
  TqShape *all = nullptr;
  *corners = 0;
  std::vector<TqSimpleIntPoint> weeded;
  for (const std::vector<TqSimpleIntPoint> &part : parts) {
    weeded.resize(part.size());
    const int kept = part.size() == 1 ? 1
                                      : TqsFilter(part.data(), static_cast<int32_t>(part.size()),
                                                  weeded.data(), kWeedTolerance);
    if (kept < 1) {
      TqShapeFree(all);
      return nullptr;
    }
    if (part.size() == 1) weeded[0] = part[0];
    *corners += kept;
    for (int k = 0; k < kept && (k + 1 < kept || kept == 1); ++k) {
      TqShape *band = Band(weeded.data() + k, kept == 1 ? 1 : 2, t, d);
      if (band == nullptr) {
        TqShapeFree(all);
        return nullptr;
      }
      all = all == nullptr ? band : Unite(all, band);
      if (all == nullptr) return nullptr;
    }
  }
  return all;
}

// Checks that the buffer of a short line at d grid units covers the union of the bands of its
// weeded segments at d, up to what rounding and the arcs' drawing may leave out. Rounding the
// outlines' vertices and the overlays' crossings moves them by about a grid unit: a strip of
// kRoundingUnits along the outline. Both outlines run round each vertex through the template's
// points on its circle, but an arc leaves out the template point before its end when the chords
// to that end turn from one quadrant to the next: one chord then spans two steps of angle
// a = 2 pi / vertices, which cuts d^2 sin a (1 - cos a) off the arc, at most once a vertex (the
// bands' union keeps the points the bands' own ends keep). A band lost on one side leaves out a
// strip as wide as the distance; on eight-point circles the allowance for the arcs hides losses
// below about a fifth of d^2 a vertex.
void CheckCoversBands(TqShape *line, TqShape *buffer, int vertices, double d) {
  int corners = 0;
  TqShape *bands = SegmentBands(line, vertices, d, &corners);
  if (bands == nullptr) return;
  const double a = 2.0 * kPi / vertices;
  const double tolerance = kRoundingUnits * TqsShapeLength(bands) + 16.0 +
                           corners * d * d * std::sin(a) * (1.0 - std::cos(a));
  const double buffer_area = AreaOf(buffer);
  TqShape *copy = FuzzNewShape(buffer->num_points);
  FuzzCheck(copy != nullptr && TqShapeDuplicate(buffer, copy) == 0);
  TqShape *both = Unite(bands, copy);
  if (both == nullptr) return;
  const double left_out = AreaOf(both) - buffer_area;
  TqShapeFree(both);
  FuzzCheck(left_out <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  // A distance of 1 to 2^16 grid units, or of 2^10 to 2^26 when bit 2 of the second byte is
  // set, handed over in coordinate units (the fuzz grid has xy_units of them to one coordinate
  // unit); areas also shrink.
  const uint8_t d = data[0];
  const double grid_units = static_cast<double>(1 + (d & 0x7f)) * (1 << ((data[1] & 3) * 3)) *
                            ((data[1] & 4) ? 1024.0 : 1.0);
  const double distance = grid_units / FuzzGrid()->xy_units * ((d & 0x80) ? -1.0 : 1.0);
  const int vertices = 8 + 8 * (data[1] >> 6);
  FuzzBytes r{data + 2, size - 2};
  TqShape *in = FuzzShape(r);
  if (in == nullptr) return 0;
  TqShape *out = nullptr;
  FuzzCheck(TqShapeCreate(FuzzGrid(), &out) == 0);
  const int status = TqShapeGenerateBufferEx(in, vertices, 1 << 20, out, distance);
  if (status == 0 && out->num_points > 0) {
    FuzzCheck(TqsShapeVerify(out) == 0);
    TqsNvelop(out);
    const bool area = (in->entity & 0xff) == TQ_ENTITY_AREA;
    // Weeding moves the outline by up to 4 grid units: only wider buffers are sure to hold the
    // input.
    if (distance > 0 && grid_units >= 16.0) FuzzCheck(Within(in, out));
    if (area && distance < 0 && grid_units >= 16.0) FuzzCheck(Within(out, in));
    if ((in->entity & 0xff) == TQ_ENTITY_LINE) CheckCoversBands(in, out, vertices, grid_units);
  }
  TqShapeFree(out);
  TqShapeFree(in);
  return 0;
}
