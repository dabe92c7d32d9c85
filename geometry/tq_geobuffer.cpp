/* Geodesic buffer. Angles are radians, azimuths clockwise from north; circles and bands are
 * built as longitude/latitude polygons, split along the 180-degree meridian where they cross it
 * (or closed over the pole they enclose), and united a few at a time, in a balanced order, into
 * the result. */
#include "geometry/tq_geobuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "coord/linetype/qo_linetype.h"
#include "geometry/tq_overlay.h"
#include "geometry/tq_overlay_util.h"
#include "shape/model/tq_envelope.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_parametric.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace {

using Point = TqSimplePoint;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRel = 3.552713678800501e-15;  // 2^-48
constexpr int kGeodesic = 0;
constexpr double kEarthA = 6378137.0;
constexpr double kCollapsed = 9.313225746154785e-10;  // 2^-30
// Times a union's result grows by half before the union is left to the shape engine's.
constexpr int kGrowAttempts = 40;

struct Freer {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using Owned = std::unique_ptr<TqShape, Freer>;

bool Near(double a, double b) {
  return std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2.0 + 1.0) * kRel;
}

bool OnAntimeridian(double lon) {
  return lon == kPi || lon == -kPi || Near(std::fabs(lon), kPi);
}

// Two stored points (in the system's unit f) that are one point of the ellipsoid: equal, a full
// turn of longitude apart on one parallel, or both at the same pole. A segment between them has
// no length and no direction: its band is the circle of the point (two half circles turned by
// whatever azimuths the inverse problem gives there would cross each other).
bool OnePoint(double lon1, double lat1, double lon2, double lat2, double f) {
  if (!Near(lat1, lat2)) return false;
  if (Near(lon1, lon2)) return true;
  return Near(std::fabs(lon1 - lon2), 2 * kPi / f) || Near(std::fabs(lat1), kPi / 2 / f);
}

// A segment (in the system's unit f) whose geodesic runs through a pole between its ends: ends on
// opposite meridians off the poles (the meridian over the nearer pole, or over the north pole
// for antipodal ends, as the inverse problem joins them), or one pole to the other (along the
// meridian the inverse problem gives). Its band cannot be drawn as one polygon of side points:
// round the pole the sides swing half a turn of longitude between two side points, and the
// straight edge between them would cut off a polar cap the band does not cover (or, pole to pole,
// the band encloses both poles). *split receives the point to break the segment at: the pole it
// runs through, or halfway from pole to pole. Returns kWhole, kHalves, or TQ_ERR_FAILURE for a
// segment from pole to pole along the 180-degree meridian: its halves are each closed over a pole
// along the meridian, and united in the plane they make a ring round the world with the rest of
// the world as its hole, which the shape engine cannot tell from the two thin bands it is.
constexpr int kWhole = 0, kHalves = 1;

// The remainder of d by a full turn. It leaves a difference within half a turn either way as it
// is (exactly: the quotient rounds to 0), so that only larger ones are divided.
double Wrapped(double d) {
  return std::fabs(d) <= kPi ? d : std::remainder(d, 2 * kPi);
}

int ThroughPole(double lon1, double lat1, double lon2, double lat2,
                 const TqsGeodesicBufferArgs &args, Point *split) {
  const double f = args.angular_factor;
  const double x1 = lon1 * f, y1 = lat1 * f, x2 = lon2 * f, y2 = lat2 * f;
  const bool pole1 = Near(std::fabs(y1), kPi / 2), pole2 = Near(std::fabs(y2), kPi / 2);
  double length = 0, az12 = 0, az21 = 0;
  if (pole1 && pole2) {
    if ((y1 > 0) == (y2 > 0)) return kWhole;
    qo_geodetic_distance(&length, &az12, &az21, kGeodesic, args.semi_major, args.esquared, x1,
                         y1, x2, y2);
    Point mid{};
    qo_geodetic_coordinate(&mid.x, &mid.y, kGeodesic, args.semi_major, args.esquared, x1, y1,
                           length / 2, az12);
    if (!std::isfinite(mid.x) || !std::isfinite(mid.y)) return TQ_ERR_FAILURE;
    if (OnAntimeridian(mid.x)) return TQ_ERR_FAILURE;
    *split = {mid.x / f, mid.y / f};
    return kHalves;
  }
  if (pole1 || pole2 || !Near(std::fabs(Wrapped(x2 - x1)), kPi)) return kWhole;
  qo_geodetic_distance(&length, &az12, &az21, kGeodesic, args.semi_major, args.esquared, x1, y1,
                       x2, y2);
  if (!std::isfinite(az12)) return TQ_ERR_FAILURE;
  *split = {lon1, (std::fabs(az12) < kPi / 2 ? kPi / 2 : -kPi / 2) / f};
  return kHalves;
}

// The end points of geodesics from one start point: what depends only on the start is worked
// out once for all the azimuths a circle or a band side asks for.
class From {
 public:
  From() = default;
  From(double lon, double lat, const TqsGeodesicBufferArgs &a) { Set(lon, lat, a); }
  void Set(double lon, double lat, const TqsGeodesicBufferArgs &a) {
    qo_geodesic_start(&start_, a.semi_major, a.esquared, lon, lat);
  }
  // Solved as a pair with itself, which gives the same bits: a buffer's geodesics then run one
  // routine instead of two, and the single one, called a few times a band, was out of the
  // instruction cache at nearly every call.
  Point Reach(double r, double az) const {
    Point p{}, same{};
    Pair(*this, r, az, *this, r, az, &p, &same);
    return p;
  }
  // The points at distance r and the azimuths az(0) to az(n - 1) into out, as Reach gives them,
  // two problems at a time worked out side by side.
  template <typename Azimuth>
  void ReachAll(double r, int n, Azimuth az, Point *out) const {
    int i = 0;
    for (; i + 1 < n; i += 2) Pair(*this, r, az(i), *this, r, az(i + 1), &out[i], &out[i + 1]);
    if (i < n) out[i] = Reach(r, az(i));
  }
  // p.Reach(rp, azp) into *a and q.Reach(rq, azq) into *b, side by side.
  static void Pair(const From &p, double rp, double azp, const From &q, double rq, double azq,
                   Point *a, Point *b) {
    const QoGeodesicStart *const starts[2] = {&p.start_, &q.start_};
    const double dist[2] = {rp, rq}, az[2] = {azp, azq};
    double lon[2], lat[2];
    qo_geodesic_start_coordinate_pair(lon, lat, starts, dist, az);
    *a = {lon[0], lat[0]};
    *b = {lon[1], lat[1]};
  }

 private:
  QoGeodesicStart start_{};
};

// Working arrays of the circles and bands, kept per thread: a buffer builds thousands of them.
struct Scratch {
  std::vector<Point> ring, mid, pts, left;
  std::vector<double> back;
  std::vector<From> mid_from;
};
Scratch &scratch() {
  static thread_local Scratch s;
  return s;
}

// Longitude distance to the antimeridian on the point's side, and that antimeridian.
double ToAnti(double lon) {
  return lon >= 0 ? kPi - lon : lon + kPi;
}
double Anti(double lon) {
  return lon >= 0 ? kPi : -kPi;
}

double CrossLat(const Point &a, const Point &b) {
  const double da = ToAnti(a.x), db = ToAnti(b.x);
  const double s = da + db;
  return s == 0.0 ? a.y : a.y + (b.y - a.y) * da / s;
}

// The pole a closed ring of count points (in radians) goes round once, its inside on its left as
// circles and bands are built, crossing the antimeridian at latitude lat: the north pole when it
// runs a full turn eastward, the south pole when it runs a full turn westward. Mostly that is the
// pole on lat's side of the equator, but not always: a band along the meridian from the north
// down to the south pole crosses it north of the equator, at its start. A ring through the pole
// (a band starting at the pole without its round start) makes no clear turn: lat's side decides.
double EnclosedPole(const Point *ring, int32_t count, double lat) {
  double east = 0;
  for (int32_t j = 0; j < count; ++j) east += std::remainder(ring[j + 1].x - ring[j].x, 2 * kPi);
  if (std::fabs(east) < 1.5 * kPi) return lat >= 0 ? kPi / 2 : -kPi / 2;
  return east > 0 ? kPi / 2 : -kPi / 2;
}

int Separator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// The points of shape in coordinates.
int Coordinates(const TqShape *in, std::vector<Point> *out) {
  try {
    out->resize(static_cast<size_t>(in->num_points));
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  return TqsSimplePointsToPlane(in->coordref, in->num_points, 0, in->points, nullptr, nullptr,
                                out->data(), nullptr, nullptr);
}

// See S_GeodesicBufferUnionCounts.
struct UnionCounts {
  int64_t united = 0, near = 0, chained = 0;
};
UnionCounts &Unions() {
  static thread_local UnionCounts counts;
  return counts;
}

// The arrangement of the pieces of a union cut only where pieces come near each other. Each
// piece is a valid area (a band or circle checked when it was made, or a union's rings taken
// from an arrangement), so its own segments meet one another only at shared ends. The cells of a
// grid over the pieces (at most kNearCells a side) that each segment grown by kNearFar grid
// units passes through are marked with its piece; a segment none of whose cells another piece
// marked is far: no segment of another piece comes within kNearFar of it, and so is one that is
// Apart from every segment of another piece passing through its cells. The near segments are
// cut, with the far segments of their own piece that share a cell with them, which must come out
// uncut; the far segments enter the arrangement as they are, runs of them as one edge each. The
// segments come out of the cutting as the full cutting gives them (the argument of the trusted
// two-operand union holds piece by piece: cut points stay within a few units of the near
// segments; far segments meet nothing but at shared ends; a pair of segments is cut the same in
// any order but for a proper crossing of two segments of one lowest x, which the cutting
// reports), and the arrangement of the same segments has the same faces and rings, with runs as
// with their own segments. False when the full cutting must be made (too few segments, spread
// too little, the cutting refused or failed); *chained when the runs were taken as single edges.
// Unions of fewer than kNearPairSegments segments compare the segments of each two pieces whose
// boxes come near instead of marking a grid (see NearByPairs), which costs less there.
constexpr int64_t kNearFar = 16;
constexpr int kNearCells = 128;
constexpr size_t kNearFineSegments = 200;
constexpr size_t kNearMinSegments = 48;
constexpr size_t kNearPairSegments = 160;

// The segments passing through some cells of the grid of a union's pieces: for each listed cell
// (marked with the pass that listed it), its place among the lists, and the lists one after
// another.
struct CellLists {
  std::vector<uint32_t> stamp, id;  // per cell of the grid
  std::vector<uint32_t> start, members, fill;

  // No cell listed, on a grid of `area` cells: done whenever the passes start again from 1.
  void Clear(size_t area) {
    stamp.assign(area, 0);
    id.assign(area, 0);
  }
  // Lists the segments 0 to n - 1 in those of their cells that take(cell) accepts, and appends
  // to *listed, in order, the segments listed in some cell; cells(k, each) calls each(cell) for
  // the cells of segment k while it returns true. pass is new since the last Clear.
  template <typename Cells, typename Take>
  void List(size_t n, Cells cells, Take take, uint32_t pass, size_t area,
            std::vector<uint32_t> *listed) {
    if (stamp.size() != area) Clear(area);
    start.clear();
    for (size_t k = 0; k < n; ++k) {
      bool any = false;
      cells(k, [&](size_t i) {
        if (!take(i)) return true;
        any = true;
        if (stamp[i] != pass) {
          stamp[i] = pass;
          id[i] = static_cast<uint32_t>(start.size());
          start.push_back(0);
        }
        ++start[id[i]];
        return true;
      });
      if (any) listed->push_back(static_cast<uint32_t>(k));
    }
    uint32_t sum = 0;
    for (uint32_t &b : start) {
      const uint32_t count = b;
      b = sum;
      sum += count;
    }
    start.push_back(sum);
    members.resize(sum);
    fill.assign(start.begin(), start.end() - 1);
    for (const uint32_t k : *listed)
      cells(k, [&](size_t i) {
        if (take(i)) members[fill[id[i]]++] = k;
        return true;
      });
  }
  // Whether each(segment) holds for every segment listed in cell i, listed in this pass.
  template <typename Each>
  bool All(size_t i, uint32_t pass, Each each) const {
    if (stamp[i] != pass) return true;
    const uint32_t b = id[i];
    for (uint32_t t = start[b]; t < start[b + 1]; ++t)
      if (!each(members[t])) return false;
    return true;
  }
};

// Whether both ends of q lie on one side of p's line, farther from it than kNearFar grid units
// (then so does all of q). The coordinates lie within 2^52 of the origin (see NearPieces), so
// their differences convert to doubles exactly; the products and their difference round by less
// than 2^-51 of |p| times the ends' distance from p's first end, and the room is larger by a
// unit and by 10^-14 of that distance, so that the test may say no where the answer is yes,
// never the other way.
bool Beside(const tq_arrange::Segment &p, const tq_arrange::Segment &q) {
  const double dx = static_cast<double>(p.b.x - p.a.x), dy = static_cast<double>(p.b.y - p.a.y);
  const double ax = static_cast<double>(q.a.x - p.a.x), ay = static_cast<double>(q.a.y - p.a.y);
  const double bx = static_cast<double>(q.b.x - p.a.x), by = static_cast<double>(q.b.y - p.a.y);
  const double reach = std::max(std::fabs(ax) + std::fabs(ay), std::fabs(bx) + std::fabs(by));
  const double room = (kNearFar + 1 + 1e-14 * reach) * std::sqrt(dx * dx + dy * dy);
  const double s0 = dx * ay - dy * ax, s1 = dx * by - dy * bx;
  return room > 0 && ((s0 > room && s1 > room) || (s0 < -room && s1 < -room));
}

// Whether no point of b comes within kNearFar grid units of a: their boxes lie apart by more than
// that in x or in y, or the ends of one lie Beside the other's line.
inline bool Apart(const tq_arrange::Segment &a, const tq_arrange::Segment &b) {
  if ((std::max(b.a.x, b.b.x) < std::min(a.a.x, a.b.x) - kNearFar) |
      (std::min(b.a.x, b.b.x) > std::max(a.a.x, a.b.x) + kNearFar) |
      (std::max(b.a.y, b.b.y) < std::min(a.a.y, a.b.y) - kNearFar) |
      (std::min(b.a.y, b.b.y) > std::max(a.a.y, a.b.y) + kNearFar))
    return true;
  return Beside(a, b) || Beside(b, a);
}

// A segment's box grown by kNearFar, or a box of such boxes. Two such boxes meet
// (TqEnvelopeMeets) where the segments' own boxes come within 2 kNearFar of each other (Apart
// then tests them within kNearFar).
using NearBox = TqIntEnvelope;

// The arrays of the unions of pieces and of their near cutting, kept by the thread and reached
// once a union (in the server's module every reach of a thread's variable is a call).
struct NearWork {
  // Per cell: the pass that marked it last, and the piece (plus one) whose grown segments pass
  // through it, or kMany for more than one piece; the pass that marked it as near a near segment.
  std::vector<uint32_t> stamp, near_stamp;
  std::vector<uint16_t> owner;
  uint32_t pass = 0;
  std::vector<uint32_t> cover;        // the cells of the segments' covers in turn
  std::vector<uint32_t> cover_start;  // where each segment's cells start in cover
  CellLists shared;                   // the segments through cells of two pieces, in those
  std::vector<uint32_t> listed;       // the segments to list
  std::vector<uint8_t> kind;
  std::vector<NearBox> boxes, piece_boxes;  // of the comparison of pairs
  std::vector<uint32_t> piece_first;
  std::vector<uint32_t> from_p, from_q;
  std::vector<tq_arrange::Segment> cut;
  std::vector<uint8_t> kept;
  std::vector<tq_arrange::Segment> rest;  // the cut pieces of the near segments
  std::vector<uint8_t> run_kind;          // kind with the kept segments far
  tq_arrange::Chains chains;
  std::vector<tq_arrange::Pt> table;  // points inside chains, open addressing
  std::vector<uint8_t> used;
  // The union's segments, the piece of each, and its arrangement.
  std::vector<tq_arrange::Segment> segs;
  std::vector<int32_t> owner_of;
  tq_arrange::Arrangement arr;
};
// Not inlined, so that callers hold the address instead of asking for it again at each use.
__attribute__((noinline)) NearWork &Near() {
  static thread_local NearWork work;
  return work;
}
constexpr uint16_t kMany = 0xffff;

// Calls visit(column, first row, last row) for the cells that the segment grown by grow passes
// through (a few more where the rounding of its slope leaves a doubt). Columns and rows are
// counted from (ox, oy) in cells of 2^shift units.
template <typename Visit>
bool CoverCells(const tq_arrange::Segment &s, int64_t grow, int64_t ox, int64_t oy, int shift,
                Visit visit) {
  const int64_t lx = std::min(s.a.x, s.b.x), hx = std::max(s.a.x, s.b.x);
  const int64_t ly = std::min(s.a.y, s.b.y), hy = std::max(s.a.y, s.b.y);
  const int c0 = static_cast<int>((lx - grow - ox) >> shift);
  const int c1 = static_cast<int>((hx + grow - ox) >> shift);
  auto row = [&](int64_t y) { return static_cast<int>((y - oy) >> shift); };
  const int r_lo = row(ly - grow), r_hi = row(hy + grow);
  if ((c0 == c1) | (s.a.x == s.b.x) | (r_lo == r_hi)) {
    for (int c = c0; c <= c1; ++c)
      if (!visit(c, r_lo, r_hi)) return false;
    return true;
  }
  const double ax = static_cast<double>(s.a.x), ay = static_cast<double>(s.a.y);
  const double slope = static_cast<double>(s.b.y - s.a.y) / static_cast<double>(s.b.x - s.a.x);
  // The rounding of the slope and of the products stays far below this.
  const double slack = 2.0 + 1e-9 * (static_cast<double>(hy - ly) + std::fabs(ay) +
                                     std::fabs(ax) * std::fabs(slope));
  for (int c = c0; c <= c1; ++c) {
    // The segment's points whose x lies in the column grown by grow.
    const int64_t x0 = std::max(lx, ox + (static_cast<int64_t>(c) << shift) - grow);
    const int64_t x1 = std::min(hx, ox + ((static_cast<int64_t>(c) + 1) << shift) - 1 + grow);
    const double y0 = ay + (static_cast<double>(x0) - ax) * slope;
    const double y1 = ay + (static_cast<double>(x1) - ax) * slope;
    const double lo = std::max(static_cast<double>(ly), std::min(y0, y1) - slack);
    const double hi = std::min(static_cast<double>(hy), std::max(y0, y1) + slack);
    const int a = std::max(r_lo, row(static_cast<int64_t>(lo) - 1 - grow));
    const int b = std::min(r_hi, row(static_cast<int64_t>(hi) + 1 + grow));
    if (!visit(c, a, b)) return false;
  }
  return true;
}

// The kinds of the segments of a union's pieces (see NearPieces) found over the grid: 0 far, 1 far
// but sharing a cell with a near segment (kept uncut), 2 near another piece; *near_count the
// near ones. False when too many are near for the near cutting to pay.
bool NearByGrid(const std::vector<tq_arrange::Segment> &segs, const std::vector<int32_t> &owner,
                const tq_arrange::SegmentsBox &all, NearWork &work, size_t *near_count) {
  using tq_arrange::Segment;
  const size_t n = segs.size();
  const int64_t ox = all.minx - 2 * kNearFar, oy = all.miny - 2 * kNearFar;
  const int64_t span = std::max(all.maxx - ox, all.maxy - oy) + 2 * kNearFar + 1;
  // Cells of about the size of the pieces' segments (a few per segment), finer for larger unions,
  // whose pieces are unions of groups.
  const int side = n < kNearFineSegments ? kNearCells / 4 : kNearCells;
  int shift = 0;
  while ((span >> shift) >= side) ++shift;
  constexpr size_t kArea = static_cast<size_t>(kNearCells) * kNearCells;
  if (work.stamp.size() != kArea || work.pass >= UINT32_MAX - 2) {
    work.stamp.assign(kArea, 0);
    work.near_stamp.assign(kArea, 0);
    work.owner.assign(kArea, 0);
    work.shared.Clear(kArea);
    work.pass = 0;
  }
  const uint32_t pass = ++work.pass;
  uint32_t *const stamp = work.stamp.data(), *const near_stamp = work.near_stamp.data();
  uint16_t *const cell_owner = work.owner.data();
  // The cells each segment grown by kNearFar passes through, listed once; two segments within
  // kNearFar of each other share a cell.
  std::vector<uint32_t> &cover = work.cover;
  std::vector<uint32_t> &cover_start = work.cover_start;
  // The array grows as a vector would; only its first `used` cells are the covers'.
  cover_start.resize(n + 1);
  if (cover.size() < 4 * n) cover.resize(4 * n);
  size_t used = 0;
  // Each cell is marked with the segment's piece as the segment's cells are listed.
  for (size_t k = 0; k < n; ++k) {
    cover_start[k] = static_cast<uint32_t>(used);
    const uint16_t own = static_cast<uint16_t>(owner[k] + 1);
    CoverCells(segs[k], kNearFar, ox, oy, shift, [&](int c, int r0, int r1) {
      if (r1 < r0) return true;
      const size_t need = used + static_cast<size_t>(r1 - r0) + 1;
      if (need > cover.size()) cover.resize(std::max(need, 2 * cover.size()));
      uint32_t *out = cover.data() + used;
      uint32_t i = static_cast<uint32_t>(r0) * kNearCells + static_cast<uint32_t>(c);
      for (int r = r0; r <= r1; ++r, i += kNearCells) {
        *out++ = i;
        // A cell new to this pass takes the piece; one another piece took in this pass, kMany.
        cell_owner[i] = stamp[i] != pass || cell_owner[i] == own ? own : kMany;
        stamp[i] = pass;
      }
      used = need;
      return true;
    });
  }
  cover_start[n] = static_cast<uint32_t>(used);
  auto cells = [&](size_t k, auto each) {
    const uint32_t *const end = cover.data() + cover_start[k + 1];
    for (const uint32_t *i = cover.data() + cover_start[k]; i != end; ++i)
      if (!each(*i)) return false;
    return true;
  };
  std::vector<uint8_t> &kind = work.kind;
  kind.assign(n, 0);
  // The segments passing through a cell of two pieces, listed in those cells: each is near when
  // it is not Apart from a segment of another piece listed in one of them (and then so is that
  // one, which need not look again).
  // A segment's cells are marked with its piece or kMany, so the listed segments are those
  // passing through some cell of kMany.
  std::vector<uint32_t> &listed = work.listed;
  listed.clear();
  auto of_many = [&](size_t i) { return cell_owner[i] == kMany; };
  work.shared.List(n, cells, of_many, pass, kArea, &listed);
  // The cells of the near segments are marked as they are found.
  auto mark_near = [&](size_t i) {
    near_stamp[i] = pass;
    return true;
  };
  // Apart is symmetric, and an earlier segment that is not near yet looked at every segment
  // listed in its cells and found them all Apart: the pair need not be looked at again.
  size_t near = 0;
  for (const uint32_t k : listed) {
    if (kind[k] == 2) continue;
    const Segment &s = segs[k];
    const int32_t own = owner[k];
    cells(k, [&](size_t i) {
      return !of_many(i) || work.shared.All(i, pass, [&](uint32_t j) {
        if (owner[j] == own || (j < k && kind[j] != 2) || Apart(s, segs[j])) return true;
        kind[k] = 2;
        if (kind[j] != 2) {
          kind[j] = 2;
          ++near;
          cells(j, mark_near);
        }
        return false;
      });
    });
    if (kind[k] == 2) {
      ++near;
      cells(k, mark_near);
    }
  }
  *near_count = near;
  if (8 * near > 7 * n) return false;
  for (size_t k = 0; k < n; ++k)
    if (kind[k] == 0 && !cells(k, [&](size_t i) { return near_stamp[i] != pass; })) kind[k] = 1;
  return true;
}

// The same kinds found by comparing every two segments of different pieces whose boxes come
// within 2 kNearFar of each other, for unions of few segments, where the grid's set-up and cells
// cost more than the comparisons: a segment is near when it is not Apart from one of them, and a
// far segment is kept when its box comes within 2 kNearFar of that of a near segment of its own
// piece. Every segment within kNearFar of another piece is near, and every segment within
// kNearFar of a near one of its piece is kept, as over the grid (which compares the segments
// sharing a cell); the near cutting holds for any such kinds. The pieces' segments must come
// piece after piece (false otherwise).
bool NearByPairs(const std::vector<tq_arrange::Segment> &segs, const std::vector<int32_t> &owner,
                 NearWork &work, size_t *near_count) {
  const size_t n = segs.size();
  std::vector<NearBox> &boxes = work.boxes;
  std::vector<uint32_t> &first = work.piece_first;  // where each piece's segments start
  boxes.resize(n);
  first.clear();
  for (size_t k = 0; k < n; ++k) {
    const tq_arrange::Segment &s = segs[k];
    boxes[k] = {std::min(s.a.x, s.b.x) - kNearFar, std::min(s.a.y, s.b.y) - kNearFar,
                std::max(s.a.x, s.b.x) + kNearFar, std::max(s.a.y, s.b.y) + kNearFar};
    if (k == 0 || owner[k] != owner[k - 1]) {
      if (k > 0 && owner[k] < owner[k - 1]) return false;
      first.push_back(static_cast<uint32_t>(k));
    }
  }
  first.push_back(static_cast<uint32_t>(n));
  std::vector<uint8_t> &kind = work.kind;
  kind.assign(n, 0);
  const size_t pieces = first.size() - 1;
  // The box of each piece's grown boxes.
  std::vector<NearBox> &piece_box = work.piece_boxes;
  piece_box.resize(pieces);
  for (size_t p = 0; p < pieces; ++p) {
    NearBox b = boxes[first[p]];
    for (uint32_t k = first[p] + 1; k < first[p + 1]; ++k) TqEnvelopeCover(b, boxes[k]);
    piece_box[p] = b;
  }
  // For each two pieces, the segments of each that meet the other's box, in turn against each
  // other.
  std::vector<uint32_t> &from_p = work.from_p, &from_q = work.from_q;
  for (size_t p = 1; p < pieces; ++p)
    for (size_t q = 0; q < p; ++q) {
      if (!TqEnvelopeMeets(piece_box[p], piece_box[q])) continue;
      from_p.clear();
      from_q.clear();
      for (uint32_t k = first[p]; k < first[p + 1]; ++k)
        if (TqEnvelopeMeets(boxes[k], piece_box[q])) from_p.push_back(k);
      if (from_p.empty()) continue;
      for (uint32_t j = first[q]; j < first[q + 1]; ++j)
        if (TqEnvelopeMeets(boxes[j], piece_box[p])) from_q.push_back(j);
      for (const uint32_t k : from_p)
        for (const uint32_t j : from_q) {
          if ((kind[k] == 2 && kind[j] == 2) || !TqEnvelopeMeets(boxes[k], boxes[j]) ||
              Apart(segs[k], segs[j]))
            continue;
          kind[k] = kind[j] = 2;
        }
    }
  size_t near = 0;
  for (size_t k = 0; k < n; ++k) near += kind[k] == 2;
  *near_count = near;
  if (near == 0) return true;
  // Kept: the far segments near a near one of their own piece. A far segment of another piece
  // lies farther than kNearFar from every segment of the near one's piece, and the cut points
  // stay within a few units of the near segments.
  std::vector<uint32_t> &near_list = work.listed;
  for (size_t p = 0; p < pieces; ++p) {
    near_list.clear();
    NearBox all{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};  // of the piece's near segments
    for (uint32_t k = first[p]; k < first[p + 1]; ++k) {
      if (kind[k] != 2) continue;
      near_list.push_back(k);
      TqEnvelopeCover(all, boxes[k]);
    }
    if (near_list.empty()) continue;
    for (uint32_t k = first[p]; k < first[p + 1]; ++k) {
      if (kind[k] != 0 || !TqEnvelopeMeets(boxes[k], all)) continue;
      for (const uint32_t j : near_list)
        if (TqEnvelopeMeets(boxes[k], boxes[j])) {
          kind[k] = 1;
          break;
        }
    }
  }
  return true;
}

// all is the box of the segments' ends.
bool NearPieces(const std::vector<tq_arrange::Segment> &segs, const std::vector<int32_t> &owner,
                const tq_arrange::SegmentsBox &all, int64_t limit, tq_arrange::Arrangement &arr,
                int *status, bool *chained) {
  using tq_arrange::Segment;
  const size_t n = segs.size();
  if (n < kNearMinSegments) return false;
  constexpr int64_t kBound = int64_t{1} << 52;
  if (all.minx < -kBound || all.miny < -kBound || all.maxx > kBound || all.maxy > kBound)
    return false;
  NearWork &work = Near();
  std::vector<uint8_t> &kind = work.kind;
  size_t near = 0;
  if (n < kNearPairSegments && NearByPairs(segs, owner, work, &near)) {
    if (8 * near > 7 * n) return false;
  } else {
    if (!NearByGrid(segs, owner, all, work, &near)) return false;
  }
  std::vector<Segment> &cut = work.cut;
  std::vector<uint8_t> &kept = work.kept;
  cut.clear();
  kept.clear();
  for (size_t k = 0; k < n; ++k) {
    if (kind[k] == 0) continue;
    // For the cutting, each segment's source is its piece: two segments of one piece meet only
    // at shared ends, so the first round does not test them against each other (later rounds
    // test the pieces cut from them against every segment). The arrangement takes them all as
    // one source again.
    cut.push_back(segs[k]);
    cut.back().source = owner[k];
    kept.push_back(kind[k] == 1 ? 1 : 0);
  }
  if (cut.size() == n) return false;
  const size_t kept_count = cut.size() - near;
  tq_arrange::PlanarizeWatch watch;
  watch.kept = &kept;
  watch.sources_apart = true;
  if (!cut.empty() &&
      tq_arrange::Planarize(cut, limit, tq_overlay::kPlanarizeRounds, &watch) != tq_arrange::kOk)
    return false;
  for (Segment &s : cut) s.source = 0;
  if (watch.kept_cut || watch.tie_crossing) return false;
  const size_t pieces = cut.size();
  // The kept segments came out of the cutting as they went in: they join the runs of far
  // segments, and only the near segments' pieces stay in the cutting's output.
  std::vector<Segment> &rest = work.rest;
  std::vector<uint8_t> &run_kind = work.run_kind;
  bool joined = kept_count > 0;
  if (joined) {
    rest.clear();
    run_kind.assign(kind.begin(), kind.end());
    size_t j = 0;
    for (size_t k = 0; k < n && joined; ++k) {
      if (kind[k] == 0) continue;
      const Segment &s = segs[k];
      if (kind[k] == 1) {
        joined = j < pieces && cut[j].a == s.a && cut[j].b == s.b;
        ++j;
        run_kind[k] = 0;
        continue;
      }
      if (s.a == s.b) continue;  // the cutting drops segments of no length
      joined = j < pieces && cut[j].a == s.a;
      while (joined && j < pieces) {
        rest.push_back(cut[j]);
        if (cut[j++].b == s.b) break;
      }
      joined = joined && rest.back().b == s.b;
    }
    joined = joined && j == pieces;
    if (joined && tq_overlay::FarChains(segs, run_kind, owner.data(), true, work.chains, rest,
                                        work.table, work.used)) {
      *status = arr.Build(rest, 1, work.chains);
      if (*status == tq_arrange::kOk) {
        *chained = true;
        return true;
      }
    }
  }
  // Runs of far segments of one piece as chains; a point inside a run that starts any other
  // segment, near ones too, leaves the far segments as they are.
  if (tq_overlay::FarChains(segs, work.kind, owner.data(), true, work.chains, cut, work.table,
                            work.used)) {
    *status = arr.Build(cut, 1, work.chains);
    if (*status == tq_arrange::kOk) {
      *chained = true;
      return true;
    }
  }
  cut.resize(pieces);
  for (size_t k = 0; k < n; ++k)
    if (kind[k] == 0) cut.push_back(segs[k]);
  *status = arr.Build(cut, 1);
  return true;
}

// The arrangement of the pieces of a union cut in full. Each piece is a valid area (see
// NearPieces), so the first round of the cutting does not test two segments of one piece against
// each other: they meet only at shared ends and give no cut. The other pairs are tested in the
// same order, and the later rounds as they are: the same cuts as the cutting of every pair.
int FullArrangement(std::vector<tq_arrange::Segment> &segs, const std::vector<int32_t> &owner,
                    int64_t limit, tq_arrange::Arrangement &arr) {
  for (size_t k = 0; k < segs.size(); ++k) segs[k].source = owner[k];
  tq_arrange::PlanarizeWatch watch;
  watch.sources_apart = true;
  const int status = tq_arrange::Planarize(segs, limit, tq_overlay::kPlanarizeRounds, &watch);
  for (tq_arrange::Segment &s : segs) s.source = 0;
  return status != tq_arrange::kOk ? status : arr.Build(segs, 1);
}

// The union of many pieces made in a balanced order: pieces come in groups of consecutive ones,
// each group united at once, the unions of a few consecutive groups united at once in turn, and
// each such union is united with the last one of the same rank (rank r holds up to 2^r pieces),
// so that every union meets shapes of like size and a line of n segments costs n log n instead of
// the n^2 of uniting into one growing result.
class Uniter {
 public:
  // The lists get their room once here, and each flush hands its list's room on (see FlushGroup),
  // so that groups and unions allocate nothing for them. Without that room the lists grow as they
  // are filled.
  explicit Uniter(const TqCoordRef *ref) : ref_(ref) {
    try {
      group_.reserve(kGroup);
      flushed_group_.reserve(kGroup);
      united_.reserve(kUnited);
      flushed_united_.reserve(kUnited);
      united_shapes_.reserve(kUnited);
      spare_.reserve(kSpares);
    } catch (...) {
    }
  }

  // A new empty piece on the reference, to be filled and handed to Add: a shape the unions have
  // let go of, emptied, or a new one.
  int NewPiece(Owned *piece) {
    if (!spare_.empty()) {
      *piece = std::move(spare_.back());
      spare_.pop_back();
      if (piece->get() == apart_.shape) apart_ = {};
      TqsShapeMakeEmpty(piece->get());
      return TQ_OK;
    }
    TqShape *s = nullptr;
    const int status = TqShapeCreate(ref_, &s);
    piece->reset(s);
    return status;
  }

  int Add(Owned piece) {
    try {
      group_.push_back(std::move(piece));
    } catch (...) {
      return TQ_ERR_NO_MEMORY;
    }
    return group_.size() < kGroup ? TQ_OK : FlushGroup();
  }

  int Push(Owned piece, int rank) {
    stack_.push_back({std::move(piece), rank});
    while (stack_.size() >= 2 && stack_[stack_.size() - 2].rank == stack_.back().rank) {
      const int status = MergeTop();
      if (status != TQ_OK) return status;
    }
    return TQ_OK;
  }

  // The union of every piece added into out; *empty when none was. A union of pieces is checked
  // here, once, as the shape engine's union checks each of its results.
  int Finish(TqShape *out, bool *empty) {
    if (!group_.empty()) {
      const int status = FlushGroup();
      if (status != TQ_OK) return status;
    }
    if (!united_.empty()) {
      const int status = FlushUnited();
      if (status != TQ_OK) return status;
    }
    while (stack_.size() >= 2) {
      const int status = MergeTop();
      if (status != TQ_OK) return status;
    }
    *empty = stack_.empty();
    if (*empty) return TQ_OK;
    TqShape *united = stack_.back().shape.get();
    if (stack_.back().rank > 0) {
      TqsShapeSetCalcFlags(united, 0);
      const int status =
          apart_.Holds(united) ? TqsShapeVerifyRingsApart(united) : TqsShapeVerify(united);
      if (status != TQ_OK)
        return status == TQ_ERR_FAILURE || status == TQ_ERR_INTEGRITY ? TQ_ERR_INVALID_SHAPE
                                                                      : status;
    }
    return TqShapeDuplicate(united, out);
  }

 private:
  struct Entry {
    Owned shape;
    int rank;
  };

  // Two areas united by the overlay's area union, in a result that grows while it lacks room:
  // what the shape engine's union does before it checks its result, which Finish does once for
  // the whole. Anything else (an empty piece, a union that needs a finer grid) is left to the
  // shape engine's union.
  // Every piece is a valid area (checked when it was made, or rings of an arrangement), so that
  // the area union may cut only where the two come near each other (same result).
  // *apart tells whether out is as the area union wrote it with its rings apart.
  static int Unite(TqShape *a, TqShape *b, TqShape *out, bool *apart) {
    *apart = false;
    int status = TQ_ERR_FAILURE;
    if ((a->entity & 0xff) == TQ_ENTITY_AREA && (b->entity & 0xff) == TQ_ENTITY_AREA) {
      const tq_overlay::TrustedOperands trust;  // until the union is left
      for (TqShape *s : {a, b}) {
        if (TqsShapeIsExtentFlagSet(s)) continue;
        if ((status = TqsNvelop(s)) != TQ_OK) return status;
        TqsShapeSetExtentFlag(s, 1);
      }
      status = TQS_ERR_NO_ROOM;
      int64_t room = 2 * (static_cast<int64_t>(a->num_points) + b->num_points);
      for (int attempt = 0; attempt < kGrowAttempts && status == TQS_ERR_NO_ROOM; ++attempt) {
        if (room > INT32_MAX) break;
        status = TqsShapeAllocate(out, static_cast<int>(room), a->z != nullptr || b->z != nullptr,
                                  a->m != nullptr || b->m != nullptr);
        if (status != TQ_OK) return status;
        status = TqsUnionBufferAreas(a, b, out);
        room = out->capacity + out->capacity / 2 + 1;
      }
    }
    if (status == TQ_OK) {
      *apart = tq_overlay::UnionRingsApart(out);
      TqsShapeSetCalcFlags(out, 0);
      return TQ_OK;
    }
    return TqShapeUnion(a, b, out);
  }

  int MergeTop() {
    Entry last = std::move(stack_.back());
    stack_.pop_back();
    Entry &below = stack_.back();
    Owned united;
    int status = NewPiece(&united);
    bool apart = false;
    if (status == TQ_OK) status = Unite(below.shape.get(), last.shape.get(), united.get(), &apart);
    if (status != TQ_OK) return status;
    apart_ = apart ? Written(united.get()) : Written{};
    Keep(std::move(last.shape));
    Keep(std::move(below.shape));
    below.shape = std::move(united);
    below.rank = std::max(below.rank, last.rank) + 1;
    return TQ_OK;
  }

  // A shape a union has used up, kept for a later piece (a union frees two and takes one, a band
  // takes one).
  void Keep(Owned shape) {
    if (spare_.size() >= kSpares) return;
    try {
      spare_.push_back(std::move(shape));
    } catch (...) {
    }
  }

  // The pieces of a group united in one arrangement, each ring of each piece counted in one
  // winding: what any piece covers is where the winding is positive. Crossings are rounded to
  // the grid once, from the pieces' own edges (a union of two at a time rounds those of its
  // inputs, which may be crossings rounded before). TQ_ERR_FAILURE when that union cannot be
  // made here (a piece not a plain area, the cut limit reached, a result smaller than a piece):
  // the group is then united two at a time, with the shape engine's retries.
  // *apart tells whether out's parts pass no point twice but at the closing points of their
  // rings, each part's first ring holding its others strictly inside (see
  // TqsShapeVerifyRingsApart): the arrangement's rings pass no point twice each.
  static int UniteAll(const std::vector<Owned> &pieces, TqShape *out, bool *apart) {
    *apart = false;
    NearWork &work = Near();
    std::vector<tq_arrange::Segment> &segs = work.segs;
    std::vector<int32_t> &owner = work.owner_of;  // the piece of each segment
    tq_arrange::Arrangement &arr = work.arr;
    segs.clear();
    owner.clear();
    int64_t points = 0;
    tq_arrange::SegmentsBox box;
    if (pieces.size() >= kMany) return TQ_ERR_FAILURE;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const TqShape *p = pieces[k].get();
      if ((p->entity & 0xff) != TQ_ENTITY_AREA || p->z != nullptr || p->m != nullptr)
        return TQ_ERR_FAILURE;
      points += p->num_points;
      if (tq_overlay::AppendAreaSegments(p, 0, segs, &box) != TQ_OK) return TQ_ERR_FAILURE;
      owner.resize(segs.size(), static_cast<int32_t>(k));
    }
    const int64_t limit = std::max<int64_t>(tq_overlay::kMinCutLimit, 8 * points);
    UnionCounts &counts = Unions();
    ++counts.united;
    bool chained = false;
    int built = tq_arrange::kOk;
    if (NearPieces(segs, owner, box, limit, arr, &built, &chained)) {
      ++counts.near;
      if (chained) ++counts.chained;
    } else {
      built = FullArrangement(segs, owner, limit, arr);
    }
    if (built != tq_arrange::kOk) return TQ_ERR_FAILURE;
    std::vector<std::vector<tq_arrange::Pt>> rings;
    const tq_arrange::Arrangement::Predicate covered = [](const int32_t *w) { return w[0] > 0; };
    if ((chained ? arr.RingsWithChains(covered, rings) : arr.Rings(covered, rings)) !=
        tq_arrange::kOk)
      return TQ_ERR_FAILURE;
    if (rings.empty()) return TQ_ERR_FAILURE;
    tq_overlay::Assembled a;
    int status = tq_overlay::Assemble(std::move(rings), a);
    if (status != TQ_OK) return status;
    if (a.points > INT32_MAX) return TQ_ERR_FAILURE;
    // The check the union of two makes of its result: it covers no less than any input.
    for (const Owned &p : pieces)
      if (!(a.area >= S_ShapeSafeGetArea(p.get()))) return TQ_ERR_FAILURE;
    if ((status = TqsShapeAllocate(out, static_cast<int>(a.points), 0, 0)) != TQ_OK) return status;
    tq_overlay::WriteAssembled(a, out);
    TqsShapeSetCalcFlags(out, 0);
    *apart = a.rings_apart;
    return TQ_OK;
  }

  // The pieces gathered so far united into one of the rank their count makes (a group is no
  // larger than what the balanced order unites at that rank), or handed one by one to the
  // balanced order when they cannot be united at once.
  int FlushGroup() {
    // The pieces move to flushed_group_, whose emptied room group_ takes in exchange.
    std::vector<Owned> &group = flushed_group_;
    group.clear();
    group.swap(group_);
    int rank = 0;
    for (size_t n = 1; n < group.size(); n *= 2) ++rank;
    if (group.size() > 1) {
      Owned united;
      const int status = UniteAndKeep(group, &united);
      if (status == TQ_OK) {
        try {
          united_.push_back({std::move(united), rank});
        } catch (...) {
          return TQ_ERR_NO_MEMORY;
        }
        return united_.size() < kUnited ? TQ_OK : FlushUnited();
      }
      if (status != TQ_ERR_FAILURE) return status;
    }
    for (Owned &p : group) {
      const int status = Push(std::move(p), 0);
      if (status != TQ_OK) return status;
    }
    return TQ_OK;
  }

  // Pieces united in one arrangement into a new piece; on success the pieces are kept for reuse.
  // TQ_ERR_FAILURE when they cannot be united at once (the pieces are then left as they were).
  int UniteAndKeep(std::vector<Owned> &pieces, Owned *united) {
    int status = NewPiece(united);
    if (status != TQ_OK) return status;
    bool apart = false;
    try {
      status = UniteAll(pieces, united->get(), &apart);
    } catch (const std::bad_alloc &) {
      status = TQ_ERR_NO_MEMORY;
    }
    if (status == TQ_OK) {
      apart_ = apart ? Written(united->get()) : Written{};
      for (Owned &p : pieces) Keep(std::move(p));
    }
    return status;
  }

  // The unions of the last groups united in turn in one arrangement, into one of the rank their
  // ranks make together, or handed one by one to the balanced order when they cannot be.
  int FlushUnited() {
    // As in FlushGroup.
    std::vector<Entry> &results = flushed_united_;
    results.clear();
    results.swap(united_);
    if (results.size() > 1) {
      std::vector<Owned> &shapes = united_shapes_;
      shapes.clear();
      int64_t pieces = 0;
      try {
        for (Entry &e : results) {
          pieces += int64_t{1} << e.rank;
          shapes.push_back(std::move(e.shape));
        }
      } catch (...) {
        return TQ_ERR_NO_MEMORY;
      }
      int rank = 0;
      for (int64_t n = 1; n < pieces; n *= 2) ++rank;
      Owned united;
      const int status = UniteAndKeep(shapes, &united);
      if (status == TQ_OK) return Push(std::move(united), rank);
      if (status != TQ_ERR_FAILURE) return status;
      for (size_t k = 0; k < results.size(); ++k) results[k].shape = std::move(shapes[k]);
    }
    for (Entry &e : results) {
      const int status = Push(std::move(e.shape), e.rank);
      if (status != TQ_OK) return status;
    }
    return TQ_OK;
  }

  // Pieces united at once. The bands of consecutive segments of a line overlap their neighbours
  // and a few more beyond; every crossing of a group is found in one arrangement, and the
  // crossings of a large group (mostly inside the result) cost more than uniting halves.
  static constexpr size_t kGroup = 3;
  std::vector<Owned> group_, flushed_group_;
  // Unions of groups united at once in turn: they overlap only where consecutive groups meet,
  // and one arrangement of a few of them costs less than uniting them two at a time.
  static constexpr size_t kUnited = 8;
  std::vector<Entry> united_, flushed_united_;
  std::vector<Owned> united_shapes_;  // the shapes of flushed_united_ while they are united
  static constexpr size_t kSpares = 4;
  // The last union's result when its rings are apart, as that union wrote it: the shape, its
  // points and their count then. The whole union's result, when it is that shape unchanged, is
  // verified as such (the ring splitter would leave its rings as they are).
  struct Written {
    const TqShape *shape = nullptr;
    const TqSimpleIntPoint *points = nullptr;
    int32_t count = -1;
    Written() = default;
    explicit Written(const TqShape *s) : shape(s), points(s->points), count(s->num_points) {}
    bool Holds(const TqShape *s) const {
      return s == shape && s->points == points && s->num_points == count;
    }
  };
  Written apart_;
  const TqCoordRef *ref_;
  std::vector<Entry> stack_;
  std::vector<Owned> spare_;
};

// The circle around a point (in the system's unit) as a closed polygon in radians.
int CircleRing(double lon, double lat, const TqsGeodesicBufferArgs &args, std::vector<Point> *out) {
  if (args.vertices < 4) return TQ_ERR_BAD_VALUE;
  const double r = std::fabs(args.distance);
  const double f = args.angular_factor;
  std::vector<Point> &ring = *out;
  try {
    ring.resize(static_cast<size_t>(args.vertices) + 1);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  const From center(lon * f, lat * f, args);
  center.ReachAll(
      r, args.vertices, [&](int i) { return i * (-2.0 * kPi / args.vertices); }, ring.data());
  ring[args.vertices] = ring[0];
  return TQ_OK;
}

// Where a band's geodesic passes near a pole, its longitude swings fast: between two of its
// evenly spaced points it may turn by tens of degrees round the pole (0 0 -> 179.99 0 passes
// 105 km from it, and turns by 88 degrees between two points 208 km apart), and the edges
// between side points so far apart cut across the band's sides (-0.85% of its area with 48
// points a turn, -0.27% for 0 80 -> 179 80). When two consecutive points of the geodesic (its
// ends and the evenly spaced points) are more than kSwingLimit of longitude apart, more points
// are placed between them, halving the distance along the geodesic until each step turns by at
// most kSwingFine (or is shorter than a 64th of the spacing step, or kSwingDepth halvings
// deep). Segments whose points all stay within kSwingLimit keep their evenly spaced points
// alone, and so do segments shorter than the spacing step (two half circles joined by straight
// sides) and steps from or to a pole (a meridian, whatever longitude the pole is given).
constexpr double kSwingLimit = 12 * kPi / 180;
constexpr double kSwingFine = 2 * kPi / 180;
constexpr int kSwingDepth = 24;

// The longitude turned from a to b, the short way round.
double Swing(const Point &a, const Point &b) {
  return std::fabs(Wrapped(b.x - a.x));
}

// The points of the geodesic from start (at x1, y1) along az12, length long, in order: the k
// evenly spaced points of mid, and where consecutive ones swing too far (see kSwingLimit) the
// points between them. mid is replaced by the whole list; false when nothing had to be added
// (mid then unchanged).
bool Densify(const From &start, double az12, double x1, double y1, double x2, double y2,
             double length, double step, std::vector<Point> *mid) {
  const std::vector<Point> &even = *mid;
  const int k = static_cast<int>(even.size());
  if (k == 0) return false;  // shorter than the spacing step: two half circles joined
  const Point first{x1, y1}, last{x2, y2};
  // A longitude at a pole means nothing: steps from or to one do not swing.
  auto off_pole = [](const Point &p) { return !Near(std::fabs(p.y), kPi / 2); };
  bool swings = false;
  for (int i = 0; i <= k && !swings; ++i) {
    const Point &a = i == 0 ? first : even[i - 1], &b = i < k ? even[i] : last;
    swings = off_pole(a) && off_pole(b) && Swing(a, b) > kSwingLimit;
  }
  if (!swings) return false;
  std::vector<Point> pts;
  const double shortest = step / 64;
  auto split = [&](auto &self, double ta, const Point &a, double tb, const Point &b,
                   int depth) -> void {
    if (depth == 0 || tb - ta <= shortest || !off_pole(a) || !off_pole(b) ||
        Swing(a, b) <= kSwingFine)
      return;
    const double tm = (ta + tb) / 2;
    const Point m = start.Reach(tm, az12);
    self(self, ta, a, tm, m, depth - 1);
    pts.push_back(m);
    self(self, tm, m, tb, b, depth - 1);
  };
  for (int i = 0; i <= k; ++i) {
    const double ta = i * length / (k + 1), tb = (i + 1) * length / (k + 1);
    split(split, ta, i == 0 ? first : even[i - 1], tb, i < k ? even[i] : last, kSwingDepth);
    if (i < k) pts.push_back(even[i]);
  }
  *mid = std::move(pts);
  return true;
}

// The half circle at the end of a segment of a line lies in good part inside the next segment's
// band. Seen from the next segment's start, a point at the distance d from it, at an angle t off
// the next segment's azimuth with |t| below kCoveredAngle, lies ahead by d cos t and beside its
// geodesic by d |sin t|, at least 1.5% of d inside the band's sides: when d cos t is no more than
// the segment's length L it is inside the band's straight part, otherwise inside the round end
// of radius d at the segment's far end, at sqrt(d^2 - 2 d L cos t + L^2) from its centre; and so
// is every point between it and the start in that direction, which is nearer that centre. The
// point is taken as covered when that leaves room for the end's chords (they run d (1 - cos(pi/n))
// inside the circle for n points a turn) and for the distortion of longitudes and latitudes over
// the distance, which Covered keeps below 1% of d: the distance at most 1/1000 of the
// semi-major axis, both ends of the next segment within 80 degrees of latitude and a degree of
// longitude away from the 180-degree meridian, its band whole. Covered gives the segment's inverse
// problem in *solved, which the segment's own band then takes instead of solving it again.
constexpr double kCoveredAngle = 80 * kPi / 180;
constexpr int kMaxVertices = 96;  // points a turn of a circle, at most

// The inverse problem of a segment: its length and the azimuths at both ends.
struct Inverse {
  double length, az12, az21;
};

bool Covered(const Point &a, const Point &b, const TqsGeodesicBufferArgs &args, Inverse *solved) {
  const double r = std::fabs(args.distance), f = args.angular_factor;
  if (!(r <= 1e-3 * args.semi_major)) return false;
  const double x1 = a.x * f, y1 = a.y * f, x2 = b.x * f, y2 = b.y * f;
  const double top = 80 * kPi / 180, side = 179 * kPi / 180;
  if (!(std::fabs(y1) <= top && std::fabs(y2) <= top && std::fabs(x1) <= side &&
        std::fabs(x2) <= side))
    return false;
  Point split{};
  if (OnePoint(a.x, a.y, b.x, b.y, f) || ThroughPole(a.x, a.y, b.x, b.y, args, &split) != kWhole)
    return false;
  double length = 0, az12 = 0, az21 = 0;
  qo_geodetic_distance(&length, &az12, &az21, kGeodesic, args.semi_major, args.esquared, x1, y1,
                       x2, y2);
  if (!std::isfinite(az12) || !std::isfinite(length) || !(length > 0)) return false;
  *solved = {length, az12, az21};
  return true;
}

// Whether the point of the half circle at azimuth az round a segment's end is covered by the
// band of the next segment, leaving the end at next_az with length next_length (see Covered).
// room is CoverRoom of the circle's radius r and its points a turn.
double CoverRoom(double r, int vertices) {
  return r * (1 - std::cos(kPi / vertices)) + 0.01 * r;
}

// The angle t of the point off the next segment's azimuth, as the remainder of the difference by
// a full turn, bit for bit (but for the sign of a zero, which nothing below reads): within half a
// turn either way the difference itself; beyond that and short of a turn and three radians (the
// quotient rounds to one turn), the difference less a turn, which is exact there (the two lie
// within a factor of two of each other); from half a radian past one and a half turns down to two
// turns and three radians (the quotient rounds to two turns; the azimuths of a half circle reach
// down to -3.5 pi), the difference plus two turns, exact for the same reason.
double OffNext(double az, double next_az) {
  double t = az - next_az;
  if (t > kPi && t < 2 * kPi + 3) {
    t -= 2 * kPi;
  } else if (t < -kPi && t > -2 * kPi - 3) {
    t += 2 * kPi;
  } else if (t < -3 * kPi - 0.5 && t > -4 * kPi - 3) {
    t += 4 * kPi;
  } else if (!(std::fabs(t) <= kPi)) {
    t = std::remainder(t, 2 * kPi);
  }
  return t;
}

// The covering test of a point at the angle t (|t| below kCoveredAngle) off the next segment's
// azimuth, from the cosine as the C library gives it.
bool CoveredAt(double t, double next_length, double r, double room) {
  const double cos_t = std::cos(t);
  const double ahead = r * cos_t;
  if (ahead <= next_length) return true;
  const double from_end =
      std::sqrt(std::max(0.0, r * r - 2 * r * next_length * cos_t + next_length * next_length));
  return r - from_end >= room;
}

// The covering test of the points of one half circle (see CoveredAt), mostly without the cosine
// of the C library. The test holds where cos t is at most next_length / r, or at least the
// cosine at which the point lies room inside the round end; a series gives cos t within 10^-13
// (its terms to t^16 / 16!, for |t| below 80 degrees), and the answer follows from it unless the
// cosine lies within `doubt` of either bound. The doubt holds that error and the rounding of the
// bounds and of the test's own arithmetic, which amount in the cosine to a few units of the last
// place times (r + L)^2 / (r L); where the cosine is in doubt, or any value is not finite, the
// test is made as CoveredAt makes it.
class CoverTest {
 public:
  CoverTest(double next_az, double next_length, double r, double room)
      : next_az_(next_az),
        length_(next_length),
        r_(r),
        room_(room),
        ahead_(next_length / r),
        behind_((r * r + next_length * next_length - (r - room) * (r - room)) /
                (2 * r * next_length)),
        doubt_(1e-11 + 1e-13 * (r + next_length) * (r + next_length) / (r * next_length)) {}

  bool Covered(double az) const {
    const double t = OffNext(az, next_az_);
    if (!(std::fabs(t) < kCoveredAngle)) return false;
    // The series in u = t^2, by Horner's rule from its last term.
    const double u = t * t;
    double c = 1.0 / 20922789888000;
    c = c * u - 1.0 / 87178291200;
    c = c * u + 1.0 / 479001600;
    c = c * u - 1.0 / 3628800;
    c = c * u + 1.0 / 40320;
    c = c * u - 1.0 / 720;
    c = c * u + 1.0 / 24;
    c = c * u - 1.0 / 2;
    c = c * u + 1;
    if (c < ahead_ - doubt_) return true;
    if (c > ahead_ + doubt_) {
      if (c > behind_ + doubt_) return true;
      if (c < behind_ - doubt_) return false;
    }
    return CoveredAt(t, length_, r_, room_);
  }

 private:
  double next_az_, length_, r_, room_;
  double ahead_, behind_, doubt_;
};

// Where a line's segments are short against the distance (roads of a kilometre a segment buffered
// by a few kilometres), the bands of segments other than the next one cover much of a round end
// too. They are placed in the developed plane of the line: its segments laid out one after
// another, each as long as its geodesic and turned from the one before by the angle the line turns
// at their common point (the difference of the two segments' azimuths there). About the end's
// centre C that plane is the frame of azimuths and distances from C (x east, y north) turned about
// C: there the geodesics through C are straight lines and the distances from C exact, and within
// kChainReach distances of C along the line, under the bounds of Covered (the distance at most
// 1/1000 of the semi-major axis, the points within 80 degrees of latitude), the geodesics that miss
// C bend, and the angles away from C change, by less than 10^-4 of the distance: well within the
// room a covered point keeps. The band of a segment other than its run's first has a flat start
// (its two side points either side of the start), the first one a round start. The rounding of
// the points to the grid must stay well within that room too: where a grid step is more than
// 1/kRoomSteps of it, only the next band is looked at.
constexpr double kChainReach = 8;  // distances along the line from C
constexpr int kChainBands = 7;     // bands other than the next one, at most
constexpr double kRoomSteps = 16;

struct Capsule {
  double sx = 0, sy = 0, ux = 0, uy = 0, length = 0;  // its start, unit direction and length
  bool round_start = false;
  // The middle of the segment, and the least p . (mx, my) of a point p at the distance r from C
  // (the origin) that lies within half the length and r of the middle: points short of it are
  // not in the band.
  double mx = 0, my = 0, near = 0;
};

// Whether the point (x, y) of the plane lies inside the band of radius r by at least room: ahead
// of a flat start by room, and within r - room of the segment.
bool InBand(const Capsule &b, double x, double y, double r, double room) {
  const double dx = x - b.sx, dy = y - b.sy;
  const double s = dx * b.ux + dy * b.uy;
  if (!b.round_start && s < room) return false;
  const double inner = r - room;
  if (s <= 0) return dx * dx + dy * dy <= inner * inner;
  if (s >= b.length) {
    const double ex = dx - b.length * b.ux, ey = dy - b.length * b.uy;
    return ex * ex + ey * ey <= inner * inner;
  }
  return std::fabs(dx * b.uy - dy * b.ux) <= inner;
}

// What covers a segment's round end besides its own band: the next segment, leaving the end at
// next_az with length next_length (NAN when there is none to count on, see Covered), and other
// bands within reach, in the developed plane moved so that C is its origin, where the end's half
// circle starts in the direction (first_x, first_y).
struct EndCover {
  const Inverse *solved = nullptr;  // the segment's own inverse problem, when Covered took it
  double next_az = NAN, next_length = 0;
  int count = 0;
  double first_x = 0, first_y = 0;
  Capsule bands[kChainBands];
  // CoverRoom of the distance and the circle's points, and the sine and cosine of the turn
  // between two points of the half circle: the same for every end of a buffer, worked out once.
  double room = 0, turn_sin = 0, turn_cos = 1;
};

// The segments of a run of a line's points as the covering tests see them: solved by Covered in
// order, once each, and laid out in the developed plane one chain of taken segments after another.
class RunLegs {
 public:
  // step: a grid step, in the distance's unit; bands other than the next one are looked at when
  // the room is at least kRoomSteps of them.
  RunLegs(const std::vector<Point> &c, const TqsGeodesicBufferArgs &args, double step)
      : c_(c), args_(args), room_(CoverRoom(std::fabs(args.distance), args.vertices)),
        others_(room_ >= kRoomSteps * step) {
    // The C library's sincos gives the values of its sin and cos, bit for bit.
    if (args.vertices >= 4) ::sincos(kPi / (args.vertices / 2), &turn_sin_, &turn_cos_);
  }

  // The run of points first to last, whose first segment's band has a round start when
  // round_first is set (a line's) and a flat one otherwise (an area's ring); throws std::bad_alloc.
  void Start(int32_t first, int32_t last, bool round_first) {
    first_ = first;
    last_ = last;
    round_first_ = round_first;
    solved_ = 0;
    legs_.assign(static_cast<size_t>(last - first), Leg{});
  }

  // The inverse problem of segment j (from point j to point j + 1) when Covered takes it.
  const Inverse *Get(int32_t j) {
    if (j < first_ || j >= last_) return nullptr;
    const size_t k = static_cast<size_t>(j - first_);
    while (solved_ <= k) Solve(solved_++);
    return legs_[k].taken ? &legs_[k].inv : nullptr;
  }

  // What covers the round end of segment j (see EndCover).
  EndCover Around(int32_t j) {
    EndCover cover;
    cover.room = room_;
    cover.turn_sin = turn_sin_;
    cover.turn_cos = turn_cos_;
    const Inverse *self = cover.solved = Get(j);
    if (const Inverse *next = Get(j + 1)) {
      cover.next_az = next->az12;
      cover.next_length = next->length;
    }
    if (self == nullptr || !others_) return cover;
    const Leg &own = legs_[static_cast<size_t>(j - first_)];
    const double r = std::fabs(args_.distance);
    const double reach = kChainReach * r, at = own.path + own.inv.length;
    const double cx = own.x + own.inv.length * own.ux, cy = own.y + own.inv.length * own.uy;
    cover.first_x = own.uy;  // a quarter turn clockwise from the segment's direction
    cover.first_y = -own.ux;
    // A band is kept when some point at the distance r from C may lie inside it.
    auto add = [&](const Leg &leg, bool round_start) {
      Capsule b{leg.x - cx, leg.y - cy, leg.ux, leg.uy, leg.inv.length, round_start};
      Capsule whole = b;
      whole.round_start = true;
      if (!InBand(whole, 0, 0, 2 * r, room_)) return;
      b.mx = b.sx + b.length / 2 * b.ux;
      b.my = b.sy + b.length / 2 * b.uy;
      const double within = b.length / 2 + r;
      // A little short of the bound, for the rounding of the products.
      b.near = (r * r + b.mx * b.mx + b.my * b.my - within * within) / 2 - 1e-9 * within * within;
      cover.bands[cover.count++] = b;
    };
    for (int32_t k = j + 2; k < last_ && cover.count < kChainBands && Get(k) != nullptr; ++k) {
      const Leg &leg = legs_[static_cast<size_t>(k - first_)];
      if (leg.chain != own.chain || leg.path - at > reach) break;
      add(leg, false);
    }
    for (int32_t k = j - 1; k >= first_ && cover.count < kChainBands; --k) {
      const Leg &leg = legs_[static_cast<size_t>(k - first_)];
      if (!leg.taken || leg.chain != own.chain || at - (leg.path + leg.inv.length) > reach) break;
      add(leg, k == first_ && round_first_);
    }
    return cover;
  }

 private:
  struct Leg {
    bool taken = false;  // by Covered
    Inverse inv{};
    size_t chain = 0;  // the first leg of its chain of taken legs
    // Its start, direction (as an azimuth, and its sine and cosine) and distance from its chain's
    // start along the chain, in the developed plane.
    double x = 0, y = 0, th = 0, ux = 0, uy = 0, path = 0;
  };

  void Solve(size_t k) {
    Leg &leg = legs_[k];
    const int32_t j = first_ + static_cast<int32_t>(k);
    leg.taken = Covered(c_[j], c_[j + 1], args_, &leg.inv);
    if (!leg.taken || !others_) return;
    leg.chain = k;
    leg.th = leg.inv.az12;
    if (k > 0 && legs_[k - 1].taken) {
      const Leg &before = legs_[k - 1];
      leg.chain = before.chain;
      leg.th = before.th + leg.inv.az12 - (before.inv.az21 + kPi);
      leg.x = before.x + before.inv.length * before.ux;
      leg.y = before.y + before.inv.length * before.uy;
      leg.path = before.path + before.inv.length;
    }
    ::sincos(leg.th, &leg.ux, &leg.uy);  // as sin and cos give them
  }

  const std::vector<Point> &c_;
  const TqsGeodesicBufferArgs &args_;
  const double room_;  // CoverRoom of the distance and the circle's points
  const bool others_;  // whether bands other than the next one are looked at
  double turn_sin_ = 0, turn_cos_ = 1;
  int32_t first_ = 0, last_ = 0;
  bool round_first_ = false;
  size_t solved_ = 0;  // legs solved so far, in order
  std::vector<Leg> legs_;
};

// The band around a segment (in the system's unit) as a closed polygon in radians: the round
// start or its two side points, the right side at the intermediate points, the round end, the
// left side back. End points that are one point of the ellipsoid give its circle. count and
// points, when given, receive the evenly spaced intermediate points in the system's unit; all,
// when given, every intermediate point (with those placed near a pole, see Densify).
// cover, when given, tells what else covers the end's half circle (see EndCover): where a run of
// its points lies inside one other band (for the next band see Covered, for the others InBand),
// the points of the run are left out but for the first and last of them, and the edge between
// those two runs inside that band; its solved, when set, is the segment's inverse problem as
// qo_geodetic_distance gives it.
int BandRing(int first, int32_t *count, Point *points, double lon1, double lat1, double lon2,
             double lat2, const TqsGeodesicBufferArgs &args, std::vector<Point> *out,
             std::vector<Point> *all = nullptr, const EndCover *cover = nullptr) {
  if (count != nullptr) *count = 0;
  if (all != nullptr) all->clear();
  if (OnePoint(lon1, lat1, lon2, lat2, args.angular_factor))
    return CircleRing(lon1, lat1, args, out);
  // The end's points are marked and listed in arrays of kMaxVertices / 2 + 1.
  if (args.vertices < 4 || args.vertices > kMaxVertices) return TQ_ERR_BAD_VALUE;
  const double r = std::fabs(args.distance), f = args.angular_factor;
  const double x1 = lon1 * f, y1 = lat1 * f, x2 = lon2 * f, y2 = lat2 * f;
  double length = 0, az12 = 0, az21 = 0;
  if (const Inverse *solved = cover != nullptr ? cover->solved : nullptr) {
    length = solved->length, az12 = solved->az12, az21 = solved->az21;
  } else {
    qo_geodetic_distance(&length, &az12, &az21, kGeodesic, args.semi_major, args.esquared, x1, y1,
                         x2, y2);
  }
  if (!std::isfinite(length) || !std::isfinite(az12) || !std::isfinite(az21)) return TQ_ERR_FAILURE;
  const double step = std::max(1000.0 * args.semi_major / kEarthA, r * 2.0 * kPi / args.vertices);
  const int k = static_cast<int>(std::min<double>(args.vertices, std::floor(length / step)));
  const int half = args.vertices / 2;
  Scratch &work = scratch();
  std::vector<Point> &mid = work.mid, &left = work.left, &ring = *out;
  std::vector<double> &back = work.back;
  std::vector<From> &mid_from = work.mid_from;
  try {
    mid.resize(static_cast<size_t>(k));
    left.resize(static_cast<size_t>(k));
    back.resize(static_cast<size_t>(k));
    mid_from.resize(static_cast<size_t>(k));
    ring.clear();
    ring.reserve(2 * (static_cast<size_t>(half) + 1) + 2 * static_cast<size_t>(k) + 1);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  const From start(x1, y1, args);
  for (int i = 0; i < k; ++i) {
    mid[i] = start.Reach((i + 1) * length / (k + 1), az12);
    double dd = 0, fwd = 0;
    qo_geodetic_distance(&dd, &fwd, &back[i], kGeodesic, args.semi_major, args.esquared, x1, y1,
                         mid[i].x, mid[i].y);
  }
  if (count != nullptr) *count = k;
  if (points != nullptr)
    for (int i = 0; i < k; ++i) points[i] = Point{mid[i].x / f, mid[i].y / f};
  int n = k;  // intermediate points in all
  try {
    if (Densify(start, az12, x1, y1, x2, y2, length, step, &mid)) {
      n = static_cast<int>(mid.size());
      left.resize(mid.size());
      back.resize(mid.size());
      mid_from.resize(mid.size());
      ring.reserve(2 * (static_cast<size_t>(half) + 1) + 2 * mid.size() + 1);
      for (int i = 0; i < n; ++i) {
        double dd = 0, fwd = 0;
        qo_geodetic_distance(&dd, &fwd, &back[i], kGeodesic, args.semi_major, args.esquared, x1,
                             y1, mid[i].x, mid[i].y);
      }
    }
    if (all != nullptr) {
      all->resize(mid.size());
      for (int i = 0; i < n; ++i) (*all)[i] = Point{mid[i].x / f, mid[i].y / f};
    }
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  // The room is reserved: the points below are appended without allocating.
  auto append = [&ring](int count) {
    const size_t at = ring.size();
    ring.resize(at + static_cast<size_t>(count));
    return ring.data() + at;
  };
  if (first) {
    start.ReachAll(
        r, half + 1, [&](int j) { return az12 - kPi / 2 - j * kPi / half; }, append(half + 1));
  } else {
    Point *sides = append(2);
    From::Pair(start, r, az12 - kPi / 2, start, r, az12 - 3 * kPi / 2, &sides[0], &sides[1]);
  }
  // Each intermediate point starts two side points: its right one now, its left one on the way
  // back.
  for (int i = 0; i < n; ++i) {
    mid_from[i].Set(mid[i].x, mid[i].y, args);
    From::Pair(mid_from[i], r, back[i] - kPi / 2, mid_from[i], r, back[i] + kPi / 2, append(1),
               &left[i]);
  }
  const From end(x2, y2, args);
  // The bands covering each point of the end's half circle: bit 0 the next one, bit b + 1 the
  // band b of cover. A point strictly inside a run of points that one band covers is left out.
  // Each band is convex (in the plane, but for distortions well within the room the covered
  // points keep): what lies between the edge that replaces the run's inner points and the half
  // circle is inside it. The other bands are looked at only where the next one leaves a point
  // uncovered or next to one: runs that the next band covers whole are left out as before.
  uint8_t by[kMaxVertices / 2 + 1] = {};
  const bool next = cover != nullptr && std::isfinite(cover->next_az);
  const bool others = cover != nullptr && cover->count > 0;
  if (next || others) {
    const double room = cover->room;
    if (next) {
      const CoverTest test(cover->next_az, cover->next_length, r, room);
      for (int j = 0; j <= half; ++j) by[j] = test.Covered(az21 - kPi / 2 - j * kPi / half);
    }
    if (others) {
      // The points in the developed plane about the end, their directions turned step by step.
      // The next band's cover is bit 0 (the point before already has the others' bits too).
      auto next_misses = [&](int i) { return i >= 0 && i <= half && (by[i] & 1u) == 0; };
      double sa = cover->first_x, ca = cover->first_y;
      const double st = cover->turn_sin, ct = cover->turn_cos;
      for (int j = 0; j <= half; ++j) {
        if (!next || next_misses(j - 1) || next_misses(j) || next_misses(j + 1)) {
          const double x = r * sa, y = r * ca;
          for (int b = 0; b < cover->count; ++b) {
            const Capsule &band = cover->bands[b];
            if (x * band.mx + y * band.my >= band.near && InBand(band, x, y, r, room))
              by[j] |= uint8_t(2u << b);
          }
        }
        const double s2 = sa * ct - ca * st, c2 = ca * ct + sa * st;  // the azimuth less turn
        sa = s2;
        ca = c2;
      }
    }
  }
  // From each point kept, the longest run of points one band covers: its inner points are left
  // out.
  int kept[kMaxVertices / 2 + 1];
  int kept_count = 0;
  for (int j = 0; j <= half;) {
    kept[kept_count++] = j;
    if (j == half) break;
    int e = j;
    for (uint8_t common = by[j]; e < half && (common & by[e + 1]) != 0; ++e) common &= by[e + 1];
    j = e >= j + 2 ? e : j + 1;
  }
  const auto kept_az = [&](int i) { return az21 - kPi / 2 - kept[i] * kPi / half; };
  end.ReachAll(r, kept_count, kept_az, append(kept_count));
  for (int i = n - 1; i >= 0; --i) ring.push_back(left[i]);
  ring.push_back(ring[0]);
  return TQ_OK;
}

// The intermediate points of an edge from a to b (in the system's unit f) that lie on the
// 180-degree meridian are put on the side where the edge's end on that meridian is stored: the
// direct problem gives -180 or 180 degrees there as its rounding falls, and a point a full turn
// away from its neighbours would make the densified copy of an area jump round the world and
// back (an edge along the meridian up to a pole, as a polar cap is stored).
void SameSide(const Point &a, const Point &b, const TqsGeodesicBufferArgs &args, Point *mid,
              int32_t k) {
  const double f = args.angular_factor;
  const bool on_a = OnAntimeridian(a.x * f), on_b = OnAntimeridian(b.x * f);
  if (!on_a && !on_b) return;
  const double side = on_a ? a.x : b.x;
  for (int32_t i = 0; i < k; ++i)
    if (OnAntimeridian(mid[i].x * f) && (mid[i].x < 0) != (side < 0)) mid[i].x = -mid[i].x;
}

// A ring that, read as geodesics, bounds nothing: an edge of it runs a full turn of longitude
// along a parallel off the poles (its two ends are one point of the ellipsoid, so the edge has no
// length), and laid out with every edge the short way round (that one of no length) the ring
// encloses no area. A polar cap stored as a box from -180 to 180 degrees with one edge along its
// parallel is such a ring: up a meridian to the pole and back down it. In the plane it bounds the
// cap, as the geodesic measures do not read it. The ring is points first..end-1 of dense.
bool Collapsed(const std::vector<Point> &dense, size_t first, size_t end,
               const TqsGeodesicBufferArgs &args) {
  const double span = 2 * kPi / args.angular_factor, top = kPi / 2 / args.angular_factor;
  bool turn = false;
  for (size_t i = first + 1; i < end && !turn; ++i) {
    const double d = std::fabs(dense[i].x - dense[i - 1].x);
    turn = (Near(d, span) || d > span) && Near(dense[i].y, dense[i - 1].y) &&
           !Near(std::fabs(dense[i].y), top);
  }
  if (!turn) return false;
  // Twice the signed area of the ring laid out without jumps, about its first point.
  double x = 0, sum = 0, extent = 0;
  for (size_t i = first + 1; i < end; ++i) {
    const double next = x + std::remainder(dense[i].x - dense[i - 1].x, span);
    const double y0 = dense[i - 1].y - dense[first].y, y1 = dense[i].y - dense[first].y;
    sum += x * y1 - next * y0;
    x = next;
    extent = std::max({extent, std::fabs(x), std::fabs(y1)});
  }
  // Rounding leaves the points of an edge along a meridian a few units of the last place off it:
  // an area below 2^-30 of the ring's extent squared is none.
  return std::fabs(sum) <= extent * extent * kCollapsed;
}

// Leaves out of the densified area the rings that bound nothing (see Collapsed), and the parts
// whose outer ring is such a ring. Nothing changes when there are none.
int DropCollapsed(std::vector<Point> *dense, std::vector<int32_t> *part_starts,
                  std::vector<int32_t> *ring_starts, const TqsGeodesicBufferArgs &args) {
  const std::vector<Point> &d = *dense;
  const size_t rings = ring_starts->size();
  auto ring_end = [&](size_t r) {
    return r + 1 < rings ? static_cast<size_t>((*ring_starts)[r + 1]) : d.size();
  };
  std::vector<char> drop;
  bool any = false;
  try {
    drop.assign(rings, 0);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  size_t part = 0;
  bool shell_dropped = false;
  for (size_t r = 0; r < rings; ++r) {
    const bool shell = part < part_starts->size() && (*ring_starts)[r] == (*part_starts)[part];
    if (shell) ++part;
    const bool gone = Collapsed(d, static_cast<size_t>((*ring_starts)[r]), ring_end(r), args);
    shell_dropped = shell ? gone : shell_dropped;
    drop[r] = gone || shell_dropped;
    any = any || drop[r];
  }
  if (!any) return TQ_OK;
  std::vector<Point> kept;
  std::vector<int32_t> parts, starts;
  try {
    part = 0;
    for (size_t r = 0; r < rings; ++r) {
      const bool shell = part < part_starts->size() && (*ring_starts)[r] == (*part_starts)[part];
      if (shell) ++part;
      if (drop[r]) continue;
      if (shell) parts.push_back(static_cast<int32_t>(kept.size()));
      starts.push_back(static_cast<int32_t>(kept.size()));
      kept.insert(kept.end(), d.begin() + (*ring_starts)[r], d.begin() + ring_end(r));
    }
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  *dense = std::move(kept);
  *part_starts = std::move(parts);
  *ring_starts = std::move(starts);
  return TQ_OK;
}

// The densified copy of a ring with edges through a pole runs along the pole from one meridian
// to another (from dense[i] to dense[i + 1] for each i of along, on the ring that starts at
// first and ends the copy). A longitude at the pole means nothing, so the way it turns there is
// the one that leaves the ring, laid out with every other edge the short way round, a full turn
// short of winding round the pole: the ring bounds the region beside the pole, as its edges
// through the pole do. Where that way is not the stored one, or the meridians are half a turn
// apart (either way is as short), a point is put halfway along it.
int TurnAlongPoles(int32_t first, const std::vector<size_t> &along,
                   const TqsGeodesicBufferArgs &args, std::vector<Point> *dense) {
  std::vector<Point> &d = *dense;
  const double span = 2 * kPi / args.angular_factor, half = span / 2;
  double winding = 0;
  for (size_t i = static_cast<size_t>(first); i + 1 < d.size(); ++i)
    if (std::find(along.begin(), along.end(), i) == along.end())
      winding += std::remainder(d[i + 1].x - d[i].x, span);
  std::vector<std::pair<size_t, Point>> halfway;
  for (const size_t i : along) {
    const double stored = d[i + 1].x - d[i].x;
    const double shorter = std::remainder(stored, span);
    double turn = shorter;
    if (shorter != 0) {
      const double other = shorter - std::copysign(span, shorter);
      if (std::fabs(winding + other) < std::fabs(winding + shorter)) turn = other;
    }
    winding += turn;
    if (turn == stored && !Near(std::fabs(turn), half)) continue;
    double x = d[i].x + turn / 2;
    if (x > half) x -= span;
    if (x < -half) x += span;
    halfway.emplace_back(i + 1, Point{x, d[i].y});
  }
  try {
    for (auto it = halfway.rbegin(); it != halfway.rend(); ++it)
      d.insert(d.begin() + static_cast<std::ptrdiff_t>(it->first), it->second);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  return TQ_OK;
}

// Returned by SeamArea when the area is to be built as it is stored.
constexpr int kAsStored = 1;

// An area whose edges cross the 180-degree meridian: where an edge crosses, its stored ring jumps
// by nearly a full turn, so that in the plane it bounds the rest of the world's band or crosses
// itself, though every edge is a short geodesic (as the bands around it and the area measures
// take it). Each ring is laid out without jumps (every edge the short way round, the rings of a
// part beside its first ring), the area so made is cut at the meridian, and the pieces beyond it
// are moved back by a full turn and united with the rest. kAsStored when no edge crosses, when an
// edge runs a full turn along a pole or the meridian (a ring bounded by the meridian as stored),
// when a ring winds round a pole, or when the pieces cannot be made.
int SeamArea(const std::vector<Point> &dense, const std::vector<int32_t> &part_starts,
             const std::vector<int32_t> &ring_starts, const TqsGeodesicBufferArgs &args,
             const TqCoordRef *ref, TqShape *area) {
  // The rings are in the system's unit.
  const double span = 2 * kPi / args.angular_factor, half = span / 2;
  const double top = kPi / 2 / args.angular_factor;
  const int refused = kAsStored;
  bool crosses = false;
  for (size_t r = 0; r < ring_starts.size(); ++r) {
    const size_t end = r + 1 < ring_starts.size() ? static_cast<size_t>(ring_starts[r + 1])
                                                  : dense.size();
    for (size_t i = static_cast<size_t>(ring_starts[r]) + 1; i < end; ++i) {
      const double d = std::fabs(dense[i].x - dense[i - 1].x);
      if (Near(d, span) || d > span) return kAsStored;
      if (d > half && !Near(d, half)) crosses = true;
    }
  }
  if (!crosses) return kAsStored;
  std::vector<Point> flat;
  std::vector<Point> pts;
  std::vector<int32_t> parts;
  try {
    flat.resize(dense.size());
    pts.reserve(dense.size());
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  double anchor = 0;
  size_t part = 0;
  for (size_t r = 0; r < ring_starts.size(); ++r) {
    const size_t first = static_cast<size_t>(ring_starts[r]);
    const size_t end = r + 1 < ring_starts.size() ? static_cast<size_t>(ring_starts[r + 1])
                                                  : dense.size();
    if (end - first < 2) return refused;
    const bool leads = part < part_starts.size() && ring_starts[r] == part_starts[part];
    if (leads) ++part;
    double x = dense[first].x;
    if (leads) {
      anchor = x;
    } else {
      while (x - anchor > half) x -= span;
      while (anchor - x > half) x += span;
    }
    flat[first] = {x, dense[first].y};
    for (size_t i = first + 1; i < end; ++i) {
      x += std::remainder(dense[i].x - dense[i - 1].x, span);
      flat[i] = {x, dense[i].y};
    }
    // A ring that comes back a full turn away encloses a pole.
    if (std::fabs(flat[end - 1].x - flat[first].x) > half) return refused;
    flat[end - 1] = flat[first];
  }
  Owned whole, piece, moved, sum, next;
  {
    TqShape *s[5] = {};
    for (TqShape *&t : s)
      if (TqShapeCreate(ref, &t) != TQ_OK) {
        for (TqShape *u : s) TqShapeFree(u);
        return TQ_ERR_NO_MEMORY;
      }
    whole.reset(s[0]), piece.reset(s[1]), moved.reset(s[2]), sum.reset(s[3]), next.reset(s[4]);
  }
  if (TqShapeGeneratePolygon(static_cast<int32_t>(flat.size()),
                             static_cast<int32_t>(part_starts.size()), part_starts.data(),
                             flat.data(), nullptr, nullptr, whole.get()) != TQ_OK)
    return refused;
  bool empty = true;
  std::vector<Point> c;
  // The windows of a turn each, as far as the area reaches (the grid may end not far beyond).
  double lo = flat[0].x, hi = lo;
  for (const Point &p : flat) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  for (int k = -1; k <= 1; ++k) {
    const TqEnvelope window{std::max(lo, -half + k * span), -top, std::min(hi, half + k * span),
                            top};
    if (window.minx >= window.maxx) continue;
    int status = TqShapeClip(whole.get(), &window, piece.get());
    // A window of a few units of the last place (an area reaching a turn's edge only by the
    // rounding of its layout) holds nothing of it.
    if (status != TQ_OK && window.maxx - window.minx <= span * kRel) continue;
    if (status != TQ_OK) return refused;
    if (piece->num_points == 0) continue;
    TqShape *use = piece.get();
    if (k != 0) {
      if ((status = Coordinates(piece.get(), &c)) != TQ_OK) return status;
      pts.clear();
      parts.clear();
      int last = -1;
      status = tqs_runs::ForEachRing(piece.get(), [&](int32_t start, int32_t count, int32_t p,
                                                      int32_t) {
        if (p != last) {
          last = p;
          parts.push_back(static_cast<int32_t>(pts.size()));
        }
        for (int32_t i = start; i < start + count; ++i) pts.push_back({c[i].x - k * span, c[i].y});
        return TQ_OK;
      });
      if (status != TQ_OK) return refused;
      if (TqShapeGeneratePolygon(static_cast<int32_t>(pts.size()),
                                 static_cast<int32_t>(parts.size()), parts.data(), pts.data(),
                                 nullptr, nullptr, moved.get()) != TQ_OK)
        return refused;
      use = moved.get();
    }
    if (empty) {
      status = TqShapeDuplicate(use, sum.get());
    } else {
      status = TqShapeUnion(sum.get(), use, next.get());
      if (status == TQ_OK) std::swap(sum, next);
    }
    if (status != TQ_OK) return refused;
    empty = false;
  }
  if (empty) return refused;
  return TqShapeDuplicate(sum.get(), area);
}

}  // namespace

extern "C" {

int S_GenerateGeodesicBuffer(const Point *ring, int32_t count, TqShape *shape,
                             TqsGeodesicBufferArgs args) {
  if (ring == nullptr) return TQ_ERR_NULL_POINTER;
  if (count < 1) return TQ_ERR_BAD_VALUE;
  int32_t cross[2] = {0, 0};
  int crossings = 0;
  for (int32_t j = 0; j < count; ++j) {
    const double d = ring[j].x - ring[j + 1].x;
    if (std::fabs(d) > kPi && !Near(std::fabs(d), kPi)) {
      if (crossings == 2) return TQ_ERR_FAILURE;
      cross[crossings++] = j;
    }
  }
  std::vector<Point> &pts = scratch().pts;
  int32_t parts[2] = {0, 0};
  int part_count = 1;
  try {
    pts.clear();
    pts.reserve(static_cast<size_t>(count) + 5);
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
  auto walk = [&](int32_t from, int32_t to) {  // cyclic from..to, inclusive
    for (int32_t i = from;; i = (i + 1) % count) {
      pts.push_back(ring[i]);
      if (i == to) break;
    }
  };
  auto close = [&]() { pts.push_back(pts[static_cast<size_t>(parts[part_count - 1])]); };
  if (crossings == 0) {
    pts.assign(ring, ring + count + 1);
  } else if (crossings == 1) {
    const int32_t ia = cross[0], ib = (cross[0] + 1) % count;
    const Point &a = ring[ia], &b = ring[ib];
    const double lat = CrossLat(a, b);
    const double pole = EnclosedPole(ring, count, lat);
    if (!OnAntimeridian(a.x)) pts.push_back({Anti(a.x), lat});
    pts.push_back({Anti(a.x), pole});
    pts.push_back({Anti(b.x), pole});
    if (!OnAntimeridian(b.x)) pts.push_back({Anti(b.x), lat});
    walk(ib, ia);
    close();
  } else {
    const int32_t a1 = cross[0], b1 = (a1 + 1) % count, a2 = cross[1], b2 = (a2 + 1) % count;
    const double lat1 = CrossLat(ring[a1], ring[b1]), lat2 = CrossLat(ring[a2], ring[b2]);
    if (!OnAntimeridian(ring[b1].x)) pts.push_back({Anti(ring[b1].x), lat1});
    walk(b1, a2);
    if (!OnAntimeridian(ring[a2].x)) pts.push_back({Anti(ring[a2].x), lat2});
    close();
    parts[part_count++] = static_cast<int32_t>(pts.size());
    if (!OnAntimeridian(ring[b2].x)) pts.push_back({Anti(ring[b2].x), lat2});
    walk(b2, a1);
    if (!OnAntimeridian(ring[a1].x)) pts.push_back({Anti(ring[a1].x), lat1});
    close();
  }
  for (Point &p : pts) {
    p.x /= args.angular_factor;
    p.y /= args.angular_factor;
  }
  return TqShapeGeneratePolygon(static_cast<int32_t>(pts.size()), part_count, parts, pts.data(),
                                nullptr, nullptr, shape);
}

int S_GeodesicBufferPoint(TqShape *shape, double lon, double lat, TqsGeodesicBufferArgs args) {
  std::vector<Point> &ring = scratch().ring;
  const int status = CircleRing(lon, lat, args, &ring);
  if (status != TQ_OK) return status;
  return S_GenerateGeodesicBuffer(ring.data(), args.vertices, shape, args);
}

int S_GeodesicBufferLine(int first, int32_t *count, Point *points, TqShape *shape, double lon1,
                         double lat1, double lon2, double lat2, TqsGeodesicBufferArgs args) {
  std::vector<Point> &ring = scratch().ring;
  const int status = BandRing(first, count, points, lon1, lat1, lon2, lat2, args, &ring);
  if (status != TQ_OK) return status;
  return S_GenerateGeodesicBuffer(ring.data(), static_cast<int32_t>(ring.size()) - 1, shape, args);
}

void S_GeodesicBufferUnionCounts(int64_t counts[3]) {
  const UnionCounts &c = Unions();
  counts[0] = c.united;
  counts[1] = c.near;
  counts[2] = c.chained;
}

int S_GeodesicBandRing(int first, double lon1, double lat1, double lon2, double lat2,
                       TqsGeodesicBufferArgs args, Point *ring, int32_t room, int32_t *count) {
  if (count == nullptr || ring == nullptr) return TQ_ERR_NULL_POINTER;
  *count = 0;
  std::vector<Point> &band = scratch().ring;
  const int status = BandRing(first, nullptr, nullptr, lon1, lat1, lon2, lat2, args, &band);
  if (status != TQ_OK) return status;
  if (band.size() > static_cast<size_t>(std::max<int32_t>(room, 0))) return TQ_ERR_BAD_VALUE;
  std::copy(band.begin(), band.end(), ring);
  *count = static_cast<int32_t>(band.size());
  return TQ_OK;
}

int TqsShapeGeodesicBuffer(TqShape *in, TqShape *out, TqsGeodesicBufferArgs args) {
  const int low = in->entity & 0xff;
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  TqsCoordRefMemcpy(out->coordref, in->coordref);
  TqsShapeMakeEmpty(out);
  int status = TqsShapeGenerateParametricPts(in);
  std::vector<Point> c;
  if (status == TQ_OK) status = Coordinates(in, &c);
  Uniter uniter(in->coordref);
  bool empty = true;
  const int32_t n = in->num_points;
  auto fail = [&](int s) {
    TqsShapeMakeEmpty(out);
    return s;
  };
  if (status != TQ_OK) return fail(status);
  // Each piece is made by build into a shape of its own and handed to the union.
  auto add = [&](auto build) {
    Owned piece;
    int s = uniter.NewPiece(&piece);
    if (s == TQ_OK) s = build(piece.get());
    if (s == TQ_OK) s = uniter.Add(std::move(piece));
    return s;
  };

  if (low == TQ_ENTITY_POINT) {
    for (int32_t i = 0; i < n && status == TQ_OK; ++i) {
      if (Separator(in->points[i])) continue;
      status = TqInterruptRequested() != 0 ? TQ_ERR_INTERRUPTED : add([&](TqShape *piece) {
        return S_GeodesicBufferPoint(piece, c[i].x, c[i].y, args);
      });
    }
    if (status == TQ_OK) status = uniter.Finish(out, &empty);
    return status == TQ_OK ? TQ_OK : fail(status);
  }

  // Runs: line parts, or the rings of area parts (each closed by its first point).
  std::vector<std::pair<int32_t, int32_t>> runs;  // first, last
  std::vector<int32_t> part_of_run;
  status = tqs_runs::ForEachRing(in, [&](int32_t start, int32_t count, int32_t part, int32_t) {
    runs.emplace_back(start, start + count - 1);
    part_of_run.push_back(part);
    return TQ_OK;
  });
  if (status != TQ_OK) return fail(status == TQ_ERR_NO_MEMORY ? status : TQ_ERR_INTEGRITY);

  // The segments of the run being buffered, for the covering tests of their bands' round ends.
  const double step = args.semi_major * args.angular_factor / in->coordref->xy_units;
  RunLegs legs(c, args, step);

  if (low != TQ_ENTITY_AREA) {
    for (const auto &run : runs) {
      if (run.first == run.second) {
        status = add([&](TqShape *piece) {
          return S_GeodesicBufferPoint(piece, c[run.first].x, c[run.first].y, args);
        });
        if (status != TQ_OK) return fail(status);
        continue;
      }
      try {
        legs.Start(run.first, run.second, true);
      } catch (...) {
        return fail(TQ_ERR_NO_MEMORY);
      }
      for (int32_t j = run.first; j < run.second; ++j) {
        if (TqInterruptRequested() != 0) return fail(TQ_ERR_INTERRUPTED);
        // A segment through a pole is buffered as its two halves on either side of the pole.
        Point split{};
        const int through = ThroughPole(c[j].x, c[j].y, c[j + 1].x, c[j + 1].y, args, &split);
        if (through < 0) return fail(through);
        const bool halves = through == kHalves;
        const Point &to = halves ? split : c[j + 1];
        // Covered takes only segments that are whole, so a segment split at a pole is buffered
        // without the others' help.
        const EndCover cover = halves ? EndCover{} : legs.Around(j);
        status = add([&](TqShape *piece) {
          std::vector<Point> &ring = scratch().ring;
          const int s = BandRing(j == run.first, nullptr, nullptr, c[j].x, c[j].y, to.x, to.y, args,
                                 &ring, nullptr, &cover);
          if (s != TQ_OK) return s;
          return S_GenerateGeodesicBuffer(ring.data(), static_cast<int32_t>(ring.size()) - 1, piece,
                                          args);
        });
        if (status == TQ_OK && halves)
          status = add([&](TqShape *piece) {
            return S_GeodesicBufferLine(0, nullptr, nullptr, piece, split.x, split.y, c[j + 1].x,
                                        c[j + 1].y, args);
          });
        if (status != TQ_OK) return fail(status);
      }
    }
    status = uniter.Finish(out, &empty);
    return status == TQ_OK ? TQ_OK : fail(status);
  }

  // Areas: bands of every edge, and the area densified along its geodesic edges.
  std::vector<Point> dense, mid;
  std::vector<int32_t> part_starts, ring_starts;
  std::vector<size_t> along_pole;  // where the ring being made runs along a pole
  int last_part = -1;
  for (size_t r = 0; r < runs.size(); ++r) {
    if (part_of_run[r] != last_part) {
      last_part = part_of_run[r];
      part_starts.push_back(static_cast<int32_t>(dense.size()));
    }
    ring_starts.push_back(static_cast<int32_t>(dense.size()));
    try {
      legs.Start(runs[r].first, runs[r].second, false);
    } catch (...) {
      return fail(TQ_ERR_NO_MEMORY);
    }
    for (int32_t j = runs[r].first; j < runs[r].second; ++j) {
      if (TqInterruptRequested() != 0) return fail(TQ_ERR_INTERRUPTED);
      // An edge through a pole bounds, read as a geodesic, a region the stored ring does not
      // bound in the plane (between opposite meridians the stored edge runs across, pole to pole
      // on two meridians it runs across the world). The densified copy runs along it instead:
      // up its first end's meridian to the pole, along the pole to the other meridian and down
      // it (pole to pole: along the pole to the meridian of the geodesic, down it to the other
      // pole and along that pole to the stored end), and the edge's band is made as the bands
      // of its halves either side of the pole, as a line's is. Pole to pole on one stored
      // meridian is that meridian both ways; pole to pole along the 180th meridian is refused
      // (see ThroughPole).
      Point split{};
      const int through = ThroughPole(c[j].x, c[j].y, c[j + 1].x, c[j + 1].y, args, &split);
      if (through < 0) return fail(TQ_ERR_FAILURE);
      if (through == kHalves && !Near(c[j].x, c[j + 1].x)) {
        for (const auto &half : {std::make_pair(c[j], split), std::make_pair(split, c[j + 1])}) {
          status = add([&](TqShape *piece) {
            return S_GeodesicBufferLine(0, nullptr, nullptr, piece, half.first.x, half.first.y,
                                        half.second.x, half.second.y, args);
          });
          if (status != TQ_OK) return fail(status);
        }
        const double top = kPi / 2 / args.angular_factor;
        dense.push_back(c[j]);
        if (Near(std::fabs(c[j].y), top)) {  // pole to pole: split is on the geodesic's meridian
          along_pole.push_back(dense.size() - 1);
          dense.push_back({split.x, c[j].y});
          dense.push_back({split.x, c[j + 1].y});
          along_pole.push_back(dense.size() - 1);
        } else {  // split is the pole, on the first end's meridian
          dense.push_back(split);
          along_pole.push_back(dense.size() - 1);
          dense.push_back({c[j + 1].x, split.y});
        }
        continue;
      }
      // The densified copy takes every intermediate point of the band, also those placed where
      // the edge swings round a pole. An edge through a pole is buffered without the others' help
      // (see the lines').
      const EndCover cover = through == kWhole ? legs.Around(j) : EndCover{};
      status = add([&](TqShape *piece) {
        std::vector<Point> &ring = scratch().ring;
        const int s = BandRing(0, nullptr, nullptr, c[j].x, c[j].y, c[j + 1].x, c[j + 1].y, args,
                               &ring, &mid, &cover);
        if (s != TQ_OK) return s;
        return S_GenerateGeodesicBuffer(ring.data(), static_cast<int32_t>(ring.size()) - 1,
                                        piece, args);
      });
      if (status != TQ_OK) return fail(status);
      const int32_t k = static_cast<int32_t>(mid.size());
      dense.push_back(c[j]);
      SameSide(c[j], c[j + 1], args, mid.data(), k);
      dense.insert(dense.end(), mid.begin(), mid.end());
    }
    dense.push_back(c[runs[r].second]);
    if (!along_pole.empty()) {
      if ((status = TurnAlongPoles(ring_starts.back(), along_pole, args, &dense)) != TQ_OK)
        return fail(status);
      along_pole.clear();
    }
  }
  if ((status = uniter.Finish(out, &empty)) != TQ_OK) return fail(status);
  if ((status = DropCollapsed(&dense, &part_starts, &ring_starts, args)) != TQ_OK)
    return fail(status);
  if (dense.empty()) {
    // No area: what is left is the bands round its edges when it grows, nothing when it shrinks.
    if (args.distance <= 0) TqsShapeMakeEmpty(out);
    return TQ_OK;
  }
  TqShape *area = nullptr;
  if ((status = TqShapeCreate(in->coordref, &area)) != TQ_OK) return fail(status);
  Owned owned_area(area);
  status = SeamArea(dense, part_starts, ring_starts, args, in->coordref, area);
  if (status == kAsStored)
    status = TqShapeGeneratePolygon(static_cast<int32_t>(dense.size()),
                                    static_cast<int32_t>(part_starts.size()), part_starts.data(),
                                    dense.data(), nullptr, nullptr, area);
  if (status != TQ_OK) return fail(status);
  TqShape *result = nullptr;
  if ((status = TqShapeCreate(in->coordref, &result)) != TQ_OK) return fail(status);
  Owned owned_result(result);
  if (empty) {
    status = TqShapeDuplicate(area, result);
  } else if (args.distance > 0) {
    status = TqShapeUnion(out, area, result);
  } else {
    status = TqShapeDifference(area, out, result);
  }
  if (status == TQ_OK) status = TqShapeDuplicate(result, out);
  return status == TQ_OK ? TQ_OK : fail(status);
}

}  // extern "C"
