/* Horizontal bands over the edges of closed rings held as float64 pairs: for a height y, the edges
 * whose y range (widened by a margin) contains it, so that a point-in-ring test walks a few edges
 * instead of all of them. The bands are one flat block that the caller allocates, sized by
 * TqsRingBandsSize, so that they can live and die with the rings they index. */
#ifndef STGEOM_TQS_RINGBANDS_H
#define STGEOM_TQS_RINGBANDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One edge of a band: the ring it belongs to and the index of its first point (the edge runs to
 * the next point). Within a band the edges are in ascending order of point, hence of ring. */
typedef struct TqsBandEdge {
  int32_t ring;
  int32_t point;
} TqsBandEdge;

typedef struct TqsRingBands TqsRingBands;

/* Bytes of the bands of rings (ring k holds the points ring_starts[k] .. ring_starts[k + 1] - 1
 * of xy, closed by its last point), or 0 when the rings are too few edges for bands to pay, or
 * their coordinates are not all finite, or the ring starts are not ascending within
 * 0 .. point_count. */
size_t TqsRingBandsSize(const double *xy, int32_t point_count, const int32_t *ring_starts,
                        int32_t ring_count);

/* Builds the bands into memory of TqsRingBandsSize bytes (suitably aligned for doubles). Returns
 * the bands, or null when the size does not match. */
TqsRingBands *TqsRingBandsBuild(void *memory, size_t size, const double *xy, int32_t point_count,
                                const int32_t *ring_starts, int32_t ring_count);

/* The edges that can carry or cross height y, or touch a point at that height within the
 * point-in-ring tolerance; *count receives their number. Every other edge lies above or below y
 * by more than the margin. */
const TqsBandEdge *TqsRingBandsAt(const TqsRingBands *bands, double y, int32_t *count);

/* The edges of every band that meets the heights lo .. hi (lo <= hi), band after band: each edge
 * whose y range meets lo .. hi is among them, an edge that spans several of these bands once per
 * band. *count receives their number (0 when the heights miss the bands). */
const TqsBandEdge *TqsRingBandsBetween(const TqsRingBands *bands, double lo, double hi,
                                       int32_t *count);

#ifdef __cplusplus
}
#endif

#endif
