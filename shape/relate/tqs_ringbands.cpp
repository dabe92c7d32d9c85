/* Horizontal bands over ring edges: equal-height bands between the lowest and highest point, each
 * listing the edges whose widened y range meets it. Edges taller than a band are listed in every
 * band they span; when that would list more than a few times the edges, the bands are halved
 * until it does not (one band is the plain list of all edges). */
#include "shape/relate/tqs_ringbands.h"

#include <cmath>
#include <cstring>

struct TqsRingBands {
  size_t size;
  double y0;      // bottom of the lowest band
  double top;     // top of the highest band
  double height;  // of one band
  int32_t band_count;
  int32_t edge_count;  // entries over all bands
  // followed by int32_t starts[band_count + 1], then TqsBandEdge edges[edge_count]
};

namespace {

/* Rings of fewer edges are walked whole. */
constexpr int64_t kMinEdges = 32;
/* Entries allowed per edge on average (plus a constant) before the bands are halved. */
constexpr int64_t kEntriesPerEdge = 8;
constexpr int64_t kEntriesSlack = 4096;
constexpr int32_t kMaxBands = 1 << 20;
/* The margin that widens every edge's y range: far above the 1e-12 tolerance of the
 * point-in-ring test and the rounding of its cross products and distances at the rings' size, so
 * that an edge outside the margin can neither count in the winding nor hold the point. */
constexpr double kMarginAbsolute = 1e-7;
constexpr double kMarginRelative = 1e-9;

struct Plan {
  double y0 = 0, top = 0, height = 0, margin = 0;
  int32_t bands = 0;
  int64_t entries = 0;
  int64_t edges = 0;

  int32_t band(double v) const {
    const double k = std::floor((v - y0) / height);
    if (!(k > 0)) return 0;
    if (k >= bands - 1) return bands - 1;
    return static_cast<int32_t>(k);
  }
};

size_t S_bytes(int32_t bands, int64_t entries) {
  return sizeof(TqsRingBands) + sizeof(int32_t) * (static_cast<size_t>(bands) + 1) +
         sizeof(TqsBandEdge) * static_cast<size_t>(entries);
}

/* Calls f(ring, point, low, high) for every edge with its widened y range. */
template <class F>
void S_each_edge(const double *xy, const int32_t *ring_starts, int32_t ring_count, double margin,
                 F f) {
  for (int32_t r = 0; r < ring_count; ++r) {
    for (int32_t i = ring_starts[r]; i + 1 < ring_starts[r + 1]; ++i) {
      const double y1 = xy[2 * i + 1], y2 = xy[2 * i + 3];
      f(r, i, (y1 < y2 ? y1 : y2) - margin, (y1 < y2 ? y2 : y1) + margin);
    }
  }
}

bool S_plan(const double *xy, int32_t point_count, const int32_t *ring_starts, int32_t ring_count,
            Plan *plan) {
  if (xy == nullptr || ring_starts == nullptr || ring_count <= 0 || ring_starts[0] < 0)
    return false;
  for (int32_t r = 0; r < ring_count; ++r) {
    if (ring_starts[r + 1] < ring_starts[r]) return false;
    plan->edges += ring_starts[r + 1] - ring_starts[r] > 0 ? ring_starts[r + 1] - ring_starts[r] - 1 : 0;
  }
  if (ring_starts[ring_count] > point_count || plan->edges < kMinEdges) return false;
  double ymin = INFINITY, ymax = -INFINITY, maxabs = 0;
  for (int32_t i = ring_starts[0]; i < ring_starts[ring_count]; ++i) {
    const double x = xy[2 * i], y = xy[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ymin = y < ymin ? y : ymin;
    ymax = y > ymax ? y : ymax;
    maxabs = std::fmax(maxabs, std::fmax(std::fabs(x), std::fabs(y)));
  }
  plan->margin = kMarginAbsolute + kMarginRelative * maxabs;
  plan->y0 = ymin - plan->margin;
  plan->top = ymax + plan->margin;
  int64_t bands = plan->edges / 2;
  if (bands > kMaxBands) bands = kMaxBands;
  for (;; bands /= 2) {
    if (bands < 1) bands = 1;
    plan->bands = static_cast<int32_t>(bands);
    plan->height = (plan->top - plan->y0) / static_cast<double>(bands);
    if (!(plan->height > 0) || !std::isfinite(plan->height)) return false;
    int64_t entries = 0;
    S_each_edge(xy, ring_starts, ring_count, plan->margin, [&](int32_t, int32_t, double lo, double hi) {
      entries += plan->band(hi) - plan->band(lo) + 1;
    });
    plan->entries = entries;
    if (bands == 1 || entries <= kEntriesPerEdge * plan->edges + kEntriesSlack) return true;
  }
}

int32_t *S_starts(TqsRingBands *b) {
  return reinterpret_cast<int32_t *>(b + 1);
}
const int32_t *S_starts(const TqsRingBands *b) {
  return reinterpret_cast<const int32_t *>(b + 1);
}
const TqsBandEdge *S_edges(const TqsRingBands *b) {
  return reinterpret_cast<const TqsBandEdge *>(S_starts(b) + b->band_count + 1);
}

}  // namespace

extern "C" {

size_t TqsRingBandsSize(const double *xy, int32_t point_count, const int32_t *ring_starts,
                        int32_t ring_count) {
  Plan plan;
  if (!S_plan(xy, point_count, ring_starts, ring_count, &plan)) return 0;
  return S_bytes(plan.bands, plan.entries);
}

TqsRingBands *TqsRingBandsBuild(void *memory, size_t size, const double *xy, int32_t point_count,
                                const int32_t *ring_starts, int32_t ring_count) {
  Plan plan;
  if (memory == nullptr || !S_plan(xy, point_count, ring_starts, ring_count, &plan) ||
      size != S_bytes(plan.bands, plan.entries))
    return nullptr;
  TqsRingBands *b = static_cast<TqsRingBands *>(memory);
  b->size = size;
  b->y0 = plan.y0;
  b->top = plan.top;
  b->height = plan.height;
  b->band_count = plan.bands;
  b->edge_count = static_cast<int32_t>(plan.entries);
  int32_t *starts = S_starts(b);
  std::memset(starts, 0, sizeof(int32_t) * (static_cast<size_t>(plan.bands) + 1));
  S_each_edge(xy, ring_starts, ring_count, plan.margin, [&](int32_t, int32_t, double lo, double hi) {
    for (int32_t k = plan.band(lo), end = plan.band(hi); k <= end; ++k) ++starts[k + 1];
  });
  for (int32_t k = 0; k < plan.bands; ++k) starts[k + 1] += starts[k];
  // Filled in ascending order of point, so each band's list is ascending too.
  TqsBandEdge *edges = const_cast<TqsBandEdge *>(S_edges(b));
  S_each_edge(xy, ring_starts, ring_count, plan.margin, [&](int32_t ring, int32_t point, double lo,
                                                            double hi) {
    for (int32_t k = plan.band(lo), end = plan.band(hi); k <= end; ++k) {
      // starts[k] is the next free slot of band k until the shift below.
      edges[starts[k]++] = TqsBandEdge{ring, point};
    }
  });
  for (int32_t k = plan.bands; k > 0; --k) starts[k] = starts[k - 1];
  starts[0] = 0;
  return b;
}

const TqsBandEdge *TqsRingBandsAt(const TqsRingBands *bands, double y, int32_t *count) {
  *count = 0;
  if (bands == nullptr || !(y >= bands->y0 && y <= bands->top)) return nullptr;
  Plan plan;
  plan.y0 = bands->y0;
  plan.height = bands->height;
  plan.bands = bands->band_count;
  const int32_t k = plan.band(y);
  const int32_t *starts = S_starts(bands);
  *count = starts[k + 1] - starts[k];
  return S_edges(bands) + starts[k];
}

const TqsBandEdge *TqsRingBandsBetween(const TqsRingBands *bands, double lo, double hi,
                                       int32_t *count) {
  *count = 0;
  if (bands == nullptr || !(lo <= hi) || hi < bands->y0 || lo > bands->top) return nullptr;
  Plan plan;
  plan.y0 = bands->y0;
  plan.height = bands->height;
  plan.bands = bands->band_count;
  const int32_t first = plan.band(lo), last = plan.band(hi);
  const int32_t *starts = S_starts(bands);
  *count = starts[last + 1] - starts[first];
  return S_edges(bands) + starts[first];
}

}  // extern "C"
