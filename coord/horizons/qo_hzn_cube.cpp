/* The horizon set of the Cube projection: the net of six faces in projected metres with the
 * diagonals of its polar faces, the globe less thin slivers along the net's free edges and back
 * meridian in longitude and latitude, and the fixed raster layout of Option 1. */
#include <cmath>
#include <iterator>
#include <numbers>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/math/qo_trig.h"
#include "coord/horizons/qo_hzn_common.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kQuarterPi = kPi / 4;
constexpr double kTwoPi = 2 * kPi;

// Half-width of the excluded slivers, and the latitudes of their two sides at 45 degrees.
constexpr double kEps = 2e-07;
constexpr double kInner = 0.7853979633974483;  // pi/4 - eps
constexpr double kOuter = 0.7853983633974483;  // pi/4 + eps
// Offsets of the two-ring slivers from the central meridian: just beyond and just short of the
// back meridian.
constexpr double kBeyond = 3.141592753589793;  // pi + 1e-7
constexpr double kShort = 3.141592453589793;   // pi - 2e-7
// The hemisphere rectangle of Options 901 and 902 reaches this far either side.
constexpr double kHemisphereLon = 6.283185507179586;  // 2 pi + 2e-7
// Just poleward of 45 degrees: where the extent's points fall on the polar faces' far edges.
constexpr double kExtentLat = 0.7853981635974483;
// x of the west side of the Option 901 square, in units of a (-5 pi/4).
constexpr double kWholeNorthWest = -3.9269908169872414;

constexpr int32_t kWholeNorth = 901;
constexpr int32_t kWholeSouth = 902;
constexpr int32_t kLastLayout = 15;

constexpr int32_t kParameters[] = {QO_HZN_PARM_FALSE_EASTING, QO_HZN_PARM_FALSE_NORTHING,
                                   QO_HZN_PARM_OPTION, QO_HZN_PARM_CENTRAL_MERIDIAN};

// The layout of the net: below 0 is 0, above 15 is 15 but for the two hemisphere squares.
int32_t net_layout(const double *parm) {
  const int32_t o = qo_hzn_integer_parameter(parm[qo_slot::Option]);
  if (o < 0) return 0;
  if (o > kLastLayout && o != kWholeNorth && o != kWholeSouth) return kLastLayout;
  return o;
}

// Replicate code of a meridian at longitude l in [-pi, pi].
int32_t meridian_replicate(double l) {
  if (l == 0) return QO_HORIZON_REPLICATE_BOTH;
  return l > 0 ? QO_HORIZON_REPLICATE_WEST : QO_HORIZON_REPLICATE_EAST;
}

// Writes a two-point part; false when memory runs out.
bool put_line(QO_HORIZON *h, int32_t k, int32_t kind, int32_t replicate, double x0, double y0,
              double x1, double y1) {
  double *c = qo_hzn_part_points(h, k, kind, 1, replicate, 2);
  if (c == nullptr) return false;
  c[0] = x0;
  c[1] = y0;
  c[2] = x1;
  c[3] = y1;
  return true;
}

// Writes a closed ring of n points and the first again; false when memory runs out.
bool put_ring(QO_HORIZON *h, int32_t k, int32_t inclusive, int32_t replicate,
              const double (*pts)[2], int32_t n) {
  double *c = qo_hzn_part_points(h, k, QO_HORIZON_POLY, inclusive, replicate, n + 1);
  if (c == nullptr) return false;
  for (int32_t i = 0; i <= n; ++i) {
    c[2 * i] = pts[i % n][0];
    c[2 * i + 1] = pts[i % n][1];
  }
  return true;
}

QO_HORIZON *fail(QO_HORIZON *h) {
  qo_horizon_del(h);
  return nullptr;
}

// ---- Projected horizon ----

QO_HORIZON *hemisphere_pcs(double a, bool north) {
  const double x0 = north ? a * kWholeNorthWest : -3 * kQuarterPi * a;
  const double x1 = north ? -kQuarterPi * a : kQuarterPi * a;
  const double y0 = north ? 0.0 : -kPi * a;
  const double y1 = north ? kPi * a : 0.0;
  QO_HORIZON *h = qo_horizon_allocate(3);
  if (h == nullptr) return nullptr;
  if (!put_line(h, 0, QO_HORIZON_RECT, QO_HORIZON_REPLICATE_NONE, x0, y0, x1, y1) ||
      !put_line(h, 1, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, x0, y0, x1, y1) ||
      !put_line(h, 2, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, x0, y1, x1, y0))
    return fail(h);
  return h;
}

QO_HORIZON *qo_hzn_cube_horizon_pcs(const double *sphere, double *parm) {
  const double a = sphere[0];
  const int32_t o = net_layout(parm);
  if (o == kWholeNorth || o == kWholeSouth) return hemisphere_pcs(a, o == kWholeNorth);
  const int32_t north = o / 4, south = o % 4;
  const double step = kPi * a / 2;
  double x[5];
  x[0] = -kPi * a;
  for (int k = 1; k < 5; ++k) x[k] = x[k - 1] + step;
  const double band = kQuarterPi * a, face = 3 * kQuarterPi * a;

  // The net traced clockwise: along the top eastwards, over the north face, then back along the
  // bottom westwards under the south face.
  constexpr int32_t kNetPoints = 14;
  double ring[kNetPoints][2];
  int32_t n = 0;
  auto add = [&](double px, double py) {
    if (n < kNetPoints) {
      ring[n][0] = px;
      ring[n][1] = py;
      ++n;
    }
  };
  for (int k = 0; k < 4; ++k) {
    add(x[k], band);
    if (k == north) {
      add(x[k], face);
      add(x[k + 1], face);
    }
  }
  add(kPi * a, band);
  for (int k = 3; k >= 0; --k) {
    add(x[k + 1], -band);
    if (k == south) {
      add(x[k + 1], -face);
      add(x[k], -face);
    }
  }
  add(-kPi * a, -band);

  QO_HORIZON *h = qo_horizon_allocate(5);
  if (h == nullptr) return nullptr;
  const double xn = x[north], xs = x[south];
  if (!put_ring(h, 0, 1, QO_HORIZON_REPLICATE_NONE, ring, n) ||
      !put_line(h, 1, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, xn, band, xn + step, face) ||
      !put_line(h, 2, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, xn, face, xn + step, band) ||
      !put_line(h, 3, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, xs, -face, xs + step, -band) ||
      !put_line(h, 4, QO_HORIZON_LINE, QO_HORIZON_REPLICATE_NONE, xs, -band, xs + step, -face))
    return fail(h);
  return h;
}

// ---- Geographic horizon ----

// A run of longitude offsets at one latitude.
struct Run {
  double offsets[5];
  int32_t count;
};

constexpr double kQ = kHalfPi;

// The slivers along the free edges of the band's north side by north face position: at pi/4 -
// eps westwards from the back meridian, at pi/4 + eps eastwards, at pi/4 - eps back westwards.
constexpr Run kNorthRuns[4][3] = {
    {{{-kEps, -kQ, -2 * kQ, -3 * kQ}, 4}, {{-3 * kQ, -2 * kQ, -kQ, 0, kEps}, 5}, {{}, 0}},
    {{{-kEps, -kQ, -2 * kQ}, 3}, {{-2 * kQ, -kQ, 0, kQ}, 4}, {{kQ, kEps}, 2}},
    {{{-kEps, -kQ}, 2}, {{-kQ, 0, kQ, 2 * kQ}, 4}, {{2 * kQ, kQ, kEps}, 3}},
    {{{}, 0}, {{-kEps, 0, kQ, 2 * kQ, 3 * kQ}, 5}, {{3 * kQ, 2 * kQ, kQ, kEps}, 4}},
};
// The same along the south side by south face position: at -(pi/4 - eps) eastwards, at -(pi/4 +
// eps) westwards, at -(pi/4 - eps) back eastwards.
constexpr Run kSouthRuns[4][3] = {
    {{{}, 0}, {{kEps, 0, -kQ, -2 * kQ, -3 * kQ}, 5}, {{-3 * kQ, -2 * kQ, -kQ, -kEps}, 4}},
    {{{kEps, kQ}, 2}, {{kQ, 0, -kQ, -2 * kQ}, 4}, {{-2 * kQ, -kQ, -kEps}, 3}},
    {{{kEps, kQ, 2 * kQ}, 3}, {{2 * kQ, kQ, 0, -kQ}, 4}, {{-kQ, -kEps}, 2}},
    {{{kEps, kQ, 2 * kQ, 3 * kQ}, 4}, {{3 * kQ, 2 * kQ, kQ, 0, -kEps}, 5}, {{}, 0}},
};

// The two rings of the layouts whose polar faces lie two or three faces apart, as offsets from
// the central meridian: ring 1 at pi/4 + eps, pi/4 - eps, -(pi/4 - eps), -(pi/4 + eps); ring 2
// at -(pi/4 + eps), -(pi/4 - eps), pi/4 - eps, pi/4 + eps.
struct SplitLayout {
  int32_t option;
  Run rings[2][4];
};

constexpr double kB = kBeyond, kS = kShort;
constexpr SplitLayout kSplitLayouts[] = {
    {2,
     {{{{-kB, -kS}, 2}, {{}, 0}, {{-kS, -kQ, 0}, 3}, {{0, -kQ, -kB}, 3}},
      {{{kB, kQ}, 2}, {{kQ, kS}, 2}, {{kS, kQ, 0, -kQ}, 4}, {{-kQ, 0, kQ, kB}, 4}}}},
    {3,
     {{{{-kB, -kS}, 2}, {{}, 0}, {{-kS, -kQ, 0, kQ}, 4}, {{kQ, 0, -kQ, -kB}, 4}},
      {{{kB, kS}, 2}, {{}, 0}, {{kS, kQ, 0, -kQ}, 4}, {{-kQ, 0, kQ, kB}, 4}}}},
    {7,
     {{{{-kB, -kQ}, 2}, {{-kQ, -kS}, 2}, {{-kS, -kQ, 0, kQ}, 4}, {{kQ, 0, -kQ, -kB}, 4}},
      {{{kB, kS}, 2}, {{}, 0}, {{kS, kQ, 0}, 3}, {{0, kQ, kB}, 3}}}},
    {8,
     {{{{-kB, -kQ, 0}, 3}, {{0, -kQ, -kS}, 3}, {{}, 0}, {{-kS, -kB}, 2}},
      {{{kB, kQ, 0, -kQ}, 4}, {{-kQ, 0, kQ, kS}, 4}, {{kS, kQ}, 2}, {{kQ, kB}, 2}}}},
    {12,
     {{{{-kB, -kQ, 0, kQ}, 4}, {{kQ, 0, -kQ, -kS}, 4}, {{}, 0}, {{-kS, -kB}, 2}},
      {{{kB, kQ, 0, -kQ}, 4}, {{-kQ, 0, kQ, kS}, 4}, {{}, 0}, {{kS, kB}, 2}}}},
    {13,
     {{{{-kB, -kQ, 0, kQ}, 4}, {{kQ, 0, -kQ, -kS}, 4}, {{-kS, -kQ}, 2}, {{-kQ, -kB}, 2}},
      {{{kB, kQ, 0}, 3}, {{0, kQ, kS}, 3}, {{}, 0}, {{kS, kB}, 2}}}},
};
constexpr double kSplitLatitudes[2][4] = {{kOuter, kInner, -kInner, -kOuter},
                                          {-kOuter, -kInner, kInner, kOuter}};

// Most points of one excluded ring (19), the first repeated last not counted.
constexpr int32_t kMaxRingPoints = 18;

// Appends the points (origin + offset, latitude) of the runs to pts (room for kMaxRingPoints).
int32_t append_runs(double (*pts)[2], int32_t n, double origin, const Run *runs,
                    const double *latitudes, int count) {
  for (int r = 0; r < count; ++r) {
    for (int32_t i = 0; i < runs[r].count && n < kMaxRingPoints; ++i, ++n) {
      pts[n][0] = origin + runs[r].offsets[i];
      pts[n][1] = latitudes[r];
    }
  }
  return n;
}

// The one ring of the layouts whose polar faces lie at most one face apart, about the back
// meridian back; part 0 of h.
bool single_ring(QO_HORIZON *h, double back, int32_t north, int32_t south) {
  const Run *n = kNorthRuns[north];
  const Run *s = kSouthRuns[south];
  // East and west extents of the ring from the back meridian.
  double east = 0, west = 0;
  if (n[2].count > s[0].count) {
    east = (n[2].offsets[0] - n[2].offsets[n[2].count - 1]) + kEps;
  } else if (s[0].count > 0) {
    east = (s[0].offsets[s[0].count - 1] - s[0].offsets[0]) + kEps;
  }
  if (n[0].count > s[2].count) {
    west = (n[0].offsets[0] - n[0].offsets[n[0].count - 1]) + kEps;
  } else if (s[2].count > 0) {
    west = (s[2].offsets[s[2].count - 1] - s[2].offsets[0]) + kEps;
  }
  const double half = (west + east) / 2;
  double centre = back + east - half;
  if (half - kTwoPi > centre) {
    back += kTwoPi;
    centre = back + east - half;
  }
  int32_t replicate = QO_HORIZON_REPLICATE_NONE;
  if ((centre - kTwoPi) + half > -kTwoPi) replicate |= QO_HORIZON_REPLICATE_WEST;
  if ((centre + kTwoPi) - half < kTwoPi) replicate |= QO_HORIZON_REPLICATE_EAST;

  static constexpr double kNorthLat[3] = {kInner, kOuter, kInner};
  static constexpr double kSouthLat[3] = {-kInner, -kOuter, -kInner};
  double pts[kMaxRingPoints][2];
  int32_t count = append_runs(pts, 0, back, n, kNorthLat, 3);
  count = append_runs(pts, count, back, s, kSouthLat, 3);
  return put_ring(h, 0, 0, replicate, pts, count);
}

// The two rings about the central meridian centre; parts 0 and 1 of h.
bool split_rings(QO_HORIZON *h, double centre, const SplitLayout &layout) {
  int32_t replicate = QO_HORIZON_REPLICATE_BOTH;
  if (centre == -kPi || qo_eq(centre, -kPi)) {
    replicate = QO_HORIZON_REPLICATE_EAST;
  } else if (centre == kPi || qo_eq(centre, kPi)) {
    replicate = QO_HORIZON_REPLICATE_WEST;
  }
  for (int r = 0; r < 2; ++r) {
    double pts[kMaxRingPoints][2];
    const int32_t count = append_runs(pts, 0, centre, layout.rings[r], kSplitLatitudes[r], 4);
    if (!put_ring(h, r, 0, replicate, pts, count)) return false;
  }
  return true;
}

// The ten cut lines from part first on: the meridians through the polar faces, then the edges
// where the south and the north face join the band.
bool cut_lines(QO_HORIZON *h, int32_t first, double c0, int32_t north, int32_t south) {
  int32_t k = first;
  for (int cap = 0; cap < 2; ++cap) {
    for (int q = 0; q < 4; ++q, ++k) {
      const double l = qo_delta(c0 + q * kHalfPi);
      const bool ok =
          cap == 0
              ? put_line(h, k, QO_HORIZON_LINE, meridian_replicate(l), l, kQuarterPi, l, kHalfPi)
              : put_line(h, k, QO_HORIZON_LINE, meridian_replicate(l), l, -kHalfPi, l, -kQuarterPi);
      if (!ok) return false;
    }
  }
  for (int edge = 0; edge < 2; ++edge, ++k) {
    const int32_t face = edge == 0 ? south : north;
    double l1 = qo_delta(c0 + (face - 2) * kHalfPi);
    double l2 = l1 + kHalfPi;
    double mid = (l1 + l2) / 2;
    if (mid > kPi || mid < -kPi) {
      const double shift = mid > 0 ? -kTwoPi : kTwoPi;
      l1 += shift;
      l2 += shift;
      mid = (l1 + l2) / 2;
    }
    const int32_t replicate = std::fabs(mid) <= kQuarterPi ? QO_HORIZON_REPLICATE_BOTH
                              : mid > 0                    ? QO_HORIZON_REPLICATE_WEST
                                                           : QO_HORIZON_REPLICATE_EAST;
    const double lat = edge == 0 ? -kQuarterPi : kQuarterPi;
    if (!put_line(h, k, QO_HORIZON_LINE, replicate, l1, lat, l2, lat)) return false;
  }
  return true;
}

QO_HORIZON *hemisphere_gcs(double cm, bool north) {
  const double lo = north ? 0.0 : -kHalfPi, hi = north ? kHalfPi : 0.0;
  QO_HORIZON *h = qo_horizon_allocate(5);
  if (h == nullptr) return nullptr;
  if (!put_line(h, 0, QO_HORIZON_RECT, QO_HORIZON_REPLICATE_NONE, -kHemisphereLon, lo,
                kHemisphereLon, hi))
    return fail(h);
  for (int k = -1; k <= 2; ++k) {
    const double l = qo_delta(cm + k * kHalfPi);
    if (!put_line(h, k + 2, QO_HORIZON_LINE, meridian_replicate(l), l, lo, l, hi)) return fail(h);
  }
  return h;
}

QO_HORIZON *qo_hzn_cube_horizon_gcs(const double *, double *parm) {
  const double cm = parm[qo_slot::Central_Meridian];
  const int32_t o = net_layout(parm);
  if (o == kWholeNorth || o == kWholeSouth) return hemisphere_gcs(cm, o == kWholeNorth);
  const int32_t north = o / 4, south = o % 4;
  const double c0 = qo_delta(cm);
  const double back = qo_delta(c0 + kPi);
  const SplitLayout *split = nullptr;
  for (const SplitLayout &l : kSplitLayouts) {
    if (l.option == o) split = &l;
  }
  const int32_t rings = split != nullptr ? 2 : 1;
  QO_HORIZON *h = qo_horizon_allocate(rings + 10);
  if (h == nullptr) return nullptr;
  bool ok = true;
  if (split != nullptr) {
    double centre = back + kPi;
    if (centre >= kPi) centre -= kTwoPi;
    ok = split_rings(h, centre, *split);
  } else {
    ok = single_ring(h, back, north, south);
  }
  if (!ok || !cut_lines(h, rings, c0, north, south)) return fail(h);
  return h;
}

// ---- Raster pair: Option 1 about central meridian 0 only ----

constexpr int32_t kRasterParts = 9;

bool raster_layout(const double *parm) {
  int32_t o = qo_hzn_integer_parameter(parm[qo_slot::Option]);
  if (o < 0) return false;
  if (o > kLastLayout) o = kLastLayout;
  const double c = qo_delta(parm[qo_slot::Central_Meridian]);
  return o == 1 && (c == 0 || std::fabs(c) <= QO_EPS);
}

// Corners of the raster parts: the band, the north cap's quadrants west to east, the south's.
constexpr double kRasterGcs[kRasterParts][4][2] = {
    {{-kPi, -kQuarterPi}, {-kPi, kQuarterPi}, {kPi, kQuarterPi}, {kPi, -kQuarterPi}},
    {{-kHalfPi, kQuarterPi}, {-kPi, kQuarterPi}, {-kPi, kHalfPi}, {-kHalfPi, kHalfPi}},
    {{0, kQuarterPi}, {-kHalfPi, kQuarterPi}, {-kHalfPi, kHalfPi}, {0, kHalfPi}},
    {{kHalfPi, kQuarterPi}, {0, kQuarterPi}, {0, kHalfPi}, {kHalfPi, kHalfPi}},
    {{kPi, kQuarterPi}, {kHalfPi, kQuarterPi}, {kHalfPi, kHalfPi}, {kPi, kHalfPi}},
    {{-kPi, -kQuarterPi}, {-kHalfPi, -kQuarterPi}, {-kHalfPi, -kHalfPi}, {-kPi, -kHalfPi}},
    {{-kHalfPi, -kQuarterPi}, {0, -kQuarterPi}, {0, -kHalfPi}, {-kHalfPi, -kHalfPi}},
    {{0, -kQuarterPi}, {kHalfPi, -kQuarterPi}, {kHalfPi, -kHalfPi}, {0, -kHalfPi}},
    {{kHalfPi, -kQuarterPi}, {kPi, -kQuarterPi}, {kPi, -kHalfPi}, {kHalfPi, -kHalfPi}},
};
constexpr int32_t kRasterReplicate[kRasterParts] = {
    QO_HORIZON_REPLICATE_BOTH, QO_HORIZON_REPLICATE_EAST, QO_HORIZON_REPLICATE_EAST,
    QO_HORIZON_REPLICATE_WEST, QO_HORIZON_REPLICATE_WEST, QO_HORIZON_REPLICATE_EAST,
    QO_HORIZON_REPLICATE_EAST, QO_HORIZON_REPLICATE_WEST, QO_HORIZON_REPLICATE_WEST};
// The same parts on the net in units of a: the north face above equatorial face 0, the south
// face below face 1, each quadrant a triangle about the face's centre.
constexpr double kRasterPcs[kRasterParts][4][2] = {
    {{-kPi, -kQuarterPi}, {-kPi, kQuarterPi}, {kPi, kQuarterPi}, {kPi, -kQuarterPi}},
    {{-kHalfPi, kQuarterPi}, {-kPi, kQuarterPi}, {-3 * kQuarterPi, kHalfPi}},
    {{-kHalfPi, 3 * kQuarterPi}, {-kHalfPi, kQuarterPi}, {-3 * kQuarterPi, kHalfPi}},
    {{-kPi, 3 * kQuarterPi}, {-kHalfPi, 3 * kQuarterPi}, {-3 * kQuarterPi, kHalfPi}},
    {{-kPi, kQuarterPi}, {-kPi, 3 * kQuarterPi}, {-3 * kQuarterPi, kHalfPi}},
    {{-kHalfPi, -3 * kQuarterPi}, {-kHalfPi, -kQuarterPi}, {-kQuarterPi, -kHalfPi}},
    {{-kHalfPi, -kQuarterPi}, {0, -kQuarterPi}, {-kQuarterPi, -kHalfPi}},
    {{0, -kQuarterPi}, {0, -3 * kQuarterPi}, {-kQuarterPi, -kHalfPi}},
    {{0, -3 * kQuarterPi}, {-kHalfPi, -3 * kQuarterPi}, {-kQuarterPi, -kHalfPi}},
};

QO_HORIZON *qo_hzn_cube_horizon_gcs_raster(const double *, double *parm) {
  if (!raster_layout(parm)) return nullptr;
  QO_HORIZON *h = qo_horizon_allocate(kRasterParts);
  if (h == nullptr) return nullptr;
  for (int32_t k = 0; k < kRasterParts; ++k) {
    if (!put_ring(h, k, 1, kRasterReplicate[k], kRasterGcs[k], 4)) return fail(h);
  }
  return h;
}

QO_HORIZON *qo_hzn_cube_horizon_pcs_raster(const double *sphere, double *parm) {
  if (!raster_layout(parm)) return nullptr;
  const double a = sphere[0];
  const double fe = parm[qo_slot::False_Easting], fn = parm[qo_slot::False_Northing];
  QO_HORIZON *h = qo_horizon_allocate(kRasterParts);
  if (h == nullptr) return nullptr;
  for (int32_t k = 0; k < kRasterParts; ++k) {
    const int32_t n = k == 0 ? 4 : 3;
    double pts[4][2];
    for (int32_t i = 0; i < n; ++i) {
      pts[i][0] = fe + kRasterPcs[k][i][0] * a;
      pts[i][1] = fn + kRasterPcs[k][i][1] * a;
    }
    if (!put_ring(h, k, 1, QO_HORIZON_REPLICATE_NONE, pts, n)) return fail(h);
  }
  return h;
}

// ---- Information, default parameters, extent ----

int32_t qo_hzn_cube_info(qo_pcsinfo *info, const qo_struct_t *, const double *, double *parm,
                         double angunit_factor) {
  constexpr uint8_t kBothPolesInside = 0x66;
  constexpr uint8_t kFlags = 0x01 | 0x04 | 0x08 | 0x40;
  constexpr uint8_t kCleared = 0x10;
  const int32_t r = qo_hzn_write_info(info, parm, angunit_factor, kBothPolesInside, kFlags, 0);
  if (r == 0) info->flags &= static_cast<uint8_t>(~kCleared);
  return r;
}

int32_t qo_hzn_cube_pcsminmax(const qo_struct_t *projcs, double *min, double *max) {
  if (min == nullptr || max == nullptr) return 0;
  double f = 1.0;
  qo_struct_t *copy = qo_hzn_meridian_clone(projcs, &f);
  if (copy == nullptr) return 0;
  qo_sphere_pair sphere;
  qo_parm_array parm;
  qo_hzn_system_arrays(copy, sphere, parm);
  const int32_t o = qo_hzn_integer_parameter(parm[qo_slot::Option]);
  if (o == kWholeNorth || o == kWholeSouth) {
    // The midpoints of the hemisphere square's sides.
    double pts[4][2] = {
        {-3 * kQuarterPi, 0}, {-kQuarterPi, 0}, {kQuarterPi, 0}, {3 * kQuarterPi, 0}};
    return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
  }
  // Every other layout has the extent of Option 0: the band's ends and the far edges of the
  // polar faces.
  qo_struct_t **slots = qo_projcs_parameters_ptr(copy);
  qo_struct_t *zero = qo_parameter_new("Option", 0.0);
  if (slots != nullptr && zero != nullptr) {
    qo_parameter_del(slots[qo_slot::Option]);
    slots[qo_slot::Option] = zero;
  } else {
    qo_parameter_del(zero);
  }
  double pts[4][2] = {{-kPi, 0}, {kQuarterPi, kExtentLat}, {kPi, 0}, {kQuarterPi, -kExtentLat}};
  return qo_hzn_extent_of_points(copy, f, pts, 4, min, max);
}

}  // namespace

extern "C" const QO_HZN_VECTOR qo_hzn_cube_vector = {
    QO_PRJ_CUBE,
    qo_hzn_cube_horizon_gcs,
    qo_hzn_cube_horizon_pcs,
    qo_hzn_cube_horizon_gcs_raster,
    qo_hzn_cube_horizon_pcs_raster,
    qo_hzn_cube_info,
    qo_hzn_dflts<kParameters>,
    qo_hzn_cube_pcsminmax,
};
