/* Steps the overlays of areas, lines and clips share: input rings as segments, the arrangement
 * with its bounds, and results written as shells with their holes. Internal to the engine. */
#ifndef STGEOM_TQ_OVERLAY_UTIL_H
#define STGEOM_TQ_OVERLAY_UTIL_H

#include <cstdint>
#include <vector>

#include "geometry/tq_arrange.h"
#include "shape/model/tq_shape.h"

namespace tq_overlay {

// Rounds of cutting at rounded crossings before an overlay gives up (the callers then retry on
// another grid), and the least number of cut points allowed whatever the input size.
constexpr int kPlanarizeRounds = 8;
constexpr int64_t kMinCutLimit = 200000;

// Rings nested into parts: `order` lists, per shell in decreasing area, the shell then its holes.
struct Assembled {
  std::vector<std::vector<tq_arrange::Pt>> rings;
  std::vector<std::vector<int32_t>> order;
  // The envelope of each ring, when Assemble made them (empty otherwise).
  std::vector<TqIntEnvelope> env;
  // When Assemble was asked for them and the rings are apart, the area of each ring as
  // TqsShellArea measures it on the ring's points (empty otherwise).
  std::vector<double> shell;
  int64_t points = 0;  // separators included
  double area = 0.0;
  // Whether no ring of a part of several rings passes a point that the part passes elsewhere
  // (each such ring's only repeated point its closing point). Rings that pass no point twice
  // each, as an arrangement's rings, then make parts whose only repeated points are the closing
  // points of their rings.
  bool rings_apart = false;
};

// Envelopes apart on closed intervals.
bool EnvelopesDisjoint(const TqShape *a, const TqShape *b);
// Bound of cut points for inputs of these sizes (`b` may be null).
int64_t CutLimit(const TqShape *a, const TqShape *b);
int AppendRingSegments(const std::vector<tq_arrange::Pt> &ring, int source, int weight,
                       std::vector<tq_arrange::Segment> &segs);
// The segments of an area's rings (none of no length). `box`, when given, grows to hold their
// ends. `distinct`: the caller vouches that the shape passes no point twice but where its rings
// close, so that each ring closes at the first repeat of its first point, as the scanner would
// close it.
int AppendAreaSegments(const TqShape *shape, int source, std::vector<tq_arrange::Segment> &segs,
                       tq_arrange::SegmentsBox *box = nullptr, bool distinct = false);
// TQ_OK, or TQ_ERR_INTERRUPTED when the host asked to stop. `points_apart`: the caller knows
// that no point is a point of two of the rings and no ring passes a point twice but its closing
// point (the rings' starts then stand, and the result has its rings apart).
// `holes_in_shells`: the caller vouches that every hole lies in a shell (see
// tq_arrange::NestEnvelopedRings). `shell_areas`: the rings' areas as TqsShellArea measures them
// are wanted (Assembled::shell).
int Assemble(std::vector<std::vector<tq_arrange::Pt>> rings, Assembled &out,
             bool points_apart = false, bool holes_in_shells = false, bool shell_areas = false);
// Writes the parts into `out`, whose capacity must hold `points`; z become 0 and m -1.
void WriteAssembled(const Assembled &a, TqShape *out);
int BuildArrangement(std::vector<tq_arrange::Segment> &segs, int sources, int64_t limit,
                     tq_arrange::Arrangement &arr);

}  // namespace tq_overlay

#endif
