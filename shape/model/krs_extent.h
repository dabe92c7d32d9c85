/* The envelope of a value being written, in plane units, for the usual grid and shape: both
 * offsets whole numbers of steps and every value of the envelope on the grid. The offsets are
 * tested once per grid (kept from the value before, by the bits of the grid's origin and units)
 * and the four values converted without a test each. Bit for bit what the conversion through
 * kept axes (tqs_extent::EnvelopeToPlaneKept) gives; every other envelope and grid is left to
 * it. */
#ifndef STGEOM_KRS_EXTENT_H
#define STGEOM_KRS_EXTENT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shape/model/tq_grid.h"
#include "shape/model/tq_shape.h"

namespace krs_extent {

// The whole offsets of the last grid asked for, and the bits of its origin and units.
struct WholeAxes {
  uint64_t key[3] = {};
  bool made = false;
  bool whole = false;
  int64_t offset_x = 0, offset_y = 0;
  double units = 0;
};

// The grid's key: the bits of its x and y origin and of its units, which lie in that order.
static_assert(offsetof(TqCoordRef, false_y) == offsetof(TqCoordRef, false_x) + sizeof(double) &&
                  offsetof(TqCoordRef, xy_units) == offsetof(TqCoordRef, false_y) + sizeof(double),
              "the grid's origin and units lie together");

// Makes kept for ref's grid: whole when both offsets are whole numbers of steps (within 2^53,
// as the plane axes test them).
[[gnu::noinline]] inline void MakeWholeAxes(WholeAxes *kept, const TqCoordRef *ref,
                                            const uint64_t (&key)[3]) {
  double ox = 0, oy = 0;
  kept->whole = tq_grid::WholeOffset(ref->false_x, ref->xy_units, &ox) &&
                tq_grid::WholeOffset(ref->false_y, ref->xy_units, &oy);
  kept->offset_x = kept->whole ? static_cast<int64_t>(ox) : 0;
  kept->offset_y = kept->whole ? static_cast<int64_t>(oy) : 0;
  kept->units = ref->xy_units;
  std::memcpy(kept->key, key, sizeof key);
  kept->made = true;
}

// True and *out for an envelope on ref's grid whose values all lie on the grid (0 to 2^53; so
// none is missing) in order (min at most max), the grid's offsets whole and no truncation asked:
// each value's steps from the plane's zero (its sum with the offset, which cannot overflow) over
// the units. False, nothing written, for every other.
inline bool EnvelopeToPlaneWhole(WholeAxes *kept, const TqCoordRef *ref, const TqIntEnvelope &in,
                                 TqEnvelope *out) {
  constexpr uint64_t kGridMax = uint64_t{1} << 53;
  const uint64_t any = static_cast<uint64_t>(in.minx) | static_cast<uint64_t>(in.miny) |
                       static_cast<uint64_t>(in.maxx) | static_cast<uint64_t>(in.maxy);
  if (TqGlobalCoordinateTruncationFlag != 0 || any > kGridMax || in.maxx < in.minx ||
      in.maxy < in.miny)
    return false;
  uint64_t key[3];
  std::memcpy(key, &ref->false_x, sizeof key);
  if (!kept->made || key[0] != kept->key[0] || key[1] != kept->key[1] || key[2] != kept->key[2])
      [[unlikely]]
    MakeWholeAxes(kept, ref, key);
  if (!kept->whole) return false;
  const double units = kept->units;
  out->minx = static_cast<double>(in.minx + kept->offset_x) / units;
  out->miny = static_cast<double>(in.miny + kept->offset_y) / units;
  out->maxx = static_cast<double>(in.maxx + kept->offset_x) / units;
  out->maxy = static_cast<double>(in.maxy + kept->offset_y) / units;
  return true;
}

}  // namespace krs_extent

#endif
