// Shapes built from fuzz bytes for the targets that take pairs of shapes: points, multipoints,
// lines and areas of up to eight parts, whose vertices come from moves on a lattice: steps,
// collinear runs, repeated vertices, spikes (out and straight back), slivers (out, one unit aside
// and back) and returns to an earlier vertex (rings that touch themselves). Areas are cleaned into
// valid areas the way the overlays clean their input (moves may lead below the grid, which the
// cleaning refuses); every shape handed out verifies.
#ifndef STGEOM_TESTS_FUZZ_FUZZ_SHAPES_H
#define STGEOM_TESTS_FUZZ_FUZZ_SHAPES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/tq_overlay.h"
#include <cstring>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_search.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fuzz/fuzz_grid.h"

struct FuzzBytes {
  const uint8_t *data;
  size_t size, at = 0;
  bool Next(uint8_t *v) {
    if (at >= size) return false;
    *v = data[at++];
    return true;
  }
  // The next byte, 0 once they are used up.
  uint8_t Byte() {
    uint8_t v = 0;
    Next(&v);
    return v;
  }
  bool Done() const { return at >= size; }
};

inline void FuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

// The relation test of two shapes: its status, flags and matrix.
inline int FuzzRelate(TqShape *a, TqShape *b, int32_t *flags, TqsRelationMatrix *m) {
  TqsFeatureSpec sa, sb;
  std::memset(&sa, 0, sizeof sa);
  std::memset(&sb, 0, sizeof sb);
  sa.shape = a;
  sb.shape = b;
  return TqsSrchTest2(&sa, &sb, flags, m);
}

inline TqShape *FuzzNewShape(int capacity) {
  TqShape *s = nullptr;
  if (TqShapeCreate(FuzzGrid(), &s) != 0) return nullptr;
  if (TqsShapeAllocate(s, capacity < 1 ? 1 : capacity, 0, 0) != 0) {
    TqShapeFree(s);
    return nullptr;
  }
  return s;
}

// The vertices of one part: 2 to 17 moves from a start on the lattice; `unit` grid units a step.
inline std::vector<TqSimpleIntPoint> FuzzPart(FuzzBytes &r, int64_t unit) {
  std::vector<TqSimpleIntPoint> pts;
  const uint8_t start = r.Byte();
  pts.push_back({100000 + (start & 15) * 16 * unit, 100000 + (start >> 4) * 16 * unit});
  int64_t dx = unit, dy = 0;
  const int moves = 2 + r.Byte() % 16;
  for (int k = 0; k < moves && !r.Done(); ++k) {
    const uint8_t op = r.Byte();
    const TqSimpleIntPoint last = pts.back();
    switch (op & 7) {
      case 0:
      case 1:
      case 2:  // a step
        dx = (static_cast<int>((op >> 3) & 7) - 3) * unit;
        dy = (static_cast<int>((op >> 6) & 3) * 2 - 3 + static_cast<int>(r.Byte() % 5) - 2) * unit;
        pts.push_back({last.x + dx, last.y + dy});
        break;
      case 3:  // the last step again, several times: a collinear run
        for (int i = 0; i < 2 + (op >> 3) % 4; ++i)
          pts.push_back({pts.back().x + dx, pts.back().y + dy});
        break;
      case 4:  // a repeated vertex
        pts.push_back(last);
        break;
      case 5: {  // a spike out and straight back
        const int64_t len = (1 + (op >> 3)) * unit;
        pts.push_back({last.x + len * ((op & 0x40) ? 1 : -1), last.y + len});
        pts.push_back(last);
        break;
      }
      case 6: {  // a sliver: far out, one grid unit aside, back
        const int64_t len = (4 + (op >> 3)) * unit;
        pts.push_back({last.x + len, last.y + len / 2});
        pts.push_back({last.x + len, last.y + len / 2 + 1});
        break;
      }
      default:  // back to an earlier vertex of the part
        pts.push_back(pts[(op >> 3) % pts.size()]);
        break;
    }
  }
  return pts;
}

// The parts the head byte announces, on its grid unit, separated by (-1, 0): one point each for
// kind 0, closed rings for kind 2.
inline std::vector<TqSimpleIntPoint> FuzzParts(FuzzBytes &r, uint8_t head, int kind) {
  const int parts = 1 + ((head >> 2) & 7);
  static const int64_t kUnits[4] = {1, 3, 40, 1000};
  const int64_t unit = kUnits[(head >> 5) & 3];
  std::vector<TqSimpleIntPoint> pts;
  for (int p = 0; p < parts && !r.Done(); ++p) {
    std::vector<TqSimpleIntPoint> part = FuzzPart(r, unit);
    if (kind == 0) part.resize(1);
    if (kind == 2) part.push_back(part.front());
    if (!pts.empty()) pts.push_back({-1, 0});
    pts.insert(pts.end(), part.begin(), part.end());
  }
  return pts;
}

// The unchecked area the fuzz targets start from: a head byte, then parts of lattice moves, each
// closed. The guards of cleaning and verification replay it.
inline TqShape *FuzzRawArea(const std::vector<uint8_t> &bytes) {
  FuzzBytes r{bytes.data(), bytes.size()};
  const uint8_t head = r.Byte();
  const int parts = 1 + ((head >> 2) & 7);
  const std::vector<TqSimpleIntPoint> pts = FuzzParts(r, head, 2);
  TqShape *raw = FuzzNewShape(static_cast<int>(pts.size()));
  for (size_t k = 0; k < pts.size(); ++k) raw->points[k] = pts[k];
  raw->num_points = static_cast<int32_t>(pts.size());
  raw->entity = static_cast<int16_t>(parts > 1 && pts.size() > 1
                                         ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                         : TQ_ENTITY_AREA);
  return raw;
}

// A shape from the bytes, verified, or null when the bytes run out or give nothing valid.
inline TqShape *FuzzShape(FuzzBytes &r) {
  uint8_t head;
  if (!r.Next(&head)) return nullptr;
  const int kind = head & 3;  // point or multipoint, line, area
  const int parts = 1 + ((head >> 2) & 7);
  const std::vector<TqSimpleIntPoint> pts = FuzzParts(r, head, kind);
  if (pts.empty()) return nullptr;
  TqShape *raw = FuzzNewShape(static_cast<int>(pts.size()));
  if (raw == nullptr) return nullptr;
  int32_t n = 0;
  for (const TqSimpleIntPoint &q : pts)
    if (kind != 0 || q.x != -1) raw->points[n++] = q;  // a multipoint has no separators
  raw->num_points = n;
  const bool multi = parts > 1 && n > 1;
  if (kind == 0) {
    raw->entity = static_cast<int16_t>(n > 1 ? TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART
                                             : TQ_ENTITY_POINT);
  } else if (kind == 1 || kind == 3) {
    raw->entity = static_cast<int16_t>(multi ? TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART
                                             : TQ_ENTITY_LINE);
  } else {
    raw->entity = static_cast<int16_t>(multi ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART
                                             : TQ_ENTITY_AREA);
    TqShape *clean = FuzzNewShape(4 * n + 8);
    const bool ok = clean != nullptr && TqsCleanAreaGrowing(raw, clean) == 0 && clean->num_points > 0;
    TqShapeFree(raw);
    if (!ok) {
      TqShapeFree(clean);
      return nullptr;
    }
    raw = clean;
  }
  if (TqsShapeVerify(raw) != 0) {
    // Areas are cleaned, so they verify; lines and points may still be refused.
    FuzzCheck(kind != 2);
    TqShapeFree(raw);
    return nullptr;
  }
  TqsNvelop(raw);
  return raw;
}

#endif
