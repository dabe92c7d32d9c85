/* The planar arrangement of the exact overlays: contact search by a sweep in x, cutting and
 * re-checking of rounded crossings, edge merging with winding changes, node ordering by exact
 * angle, faces and their windings, and the walk of the rings around selected faces. */
#include "geometry/tq_arrange.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <type_traits>

#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_thread_own.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_stage.h"
#include "shape/relate/tqs_runs.h"

namespace tq_arrange {
namespace {

struct Cut {
  int32_t seg;
  Pt p;
};

bool Interior(const Pt &a, const Pt &b, const Pt &c) {
  return c != a && c != b && WithinBox(a, b, c);
}

// The crossing of two segments that properly cross, rounded to the grid and kept within both
// segments' boxes.
Pt Crossing(const Pt &a0, const Pt &a1, const Pt &b0, const Pt &b1) {
  const I128 bx = b1.x - b0.x, by = b1.y - b0.y;
  const I128 o3 = bx * (a0.y - b0.y) - by * (a0.x - b0.x);
  const I128 o4 = bx * (a1.y - b0.y) - by * (a1.x - b0.x);
  const long double t = static_cast<long double>(o3) / static_cast<long double>(o3 - o4);
  int64_t x = a0.x + static_cast<int64_t>(llroundl(static_cast<long double>(a1.x - a0.x) * t));
  int64_t y = a0.y + static_cast<int64_t>(llroundl(static_cast<long double>(a1.y - a0.y) * t));
  const int64_t lox = std::max(std::min(a0.x, a1.x), std::min(b0.x, b1.x));
  const int64_t hix = std::min(std::max(a0.x, a1.x), std::max(b0.x, b1.x));
  const int64_t loy = std::max(std::min(a0.y, a1.y), std::min(b0.y, b1.y));
  const int64_t hiy = std::min(std::max(a0.y, a1.y), std::max(b0.y, b1.y));
  x = std::clamp(x, lox, std::max(lox, hix));
  y = std::clamp(y, loy, std::max(loy, hiy));
  return {x, y};
}

// Cut points that one pair of segments gives.
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

void TestPair(const std::vector<Segment> &segs, int32_t i, int32_t j, std::vector<Cut> &cuts,
              Pairs *collinear, bool *tie = nullptr) {
  const Pt &a0 = segs[i].a, &a1 = segs[i].b, &b0 = segs[j].a, &b1 = segs[j].b;
  if (collinear == nullptr) {
    // Two segments with an end in common (as neighbours along a ring) cannot cross at a point
    // inside both: they give a cut only where the other end of one lies inside the other, the
    // three points on one line, and then one cut (the two other ends differ, or neither is
    // inside). The orientation is the one below of the first segment's line and that end.
    const Pt *q = nullptr, *r = nullptr;  // the ends not in common
    if (a0 == b0 || a0 == b1) {
      q = &a1;
      r = a0 == b0 ? &b1 : &b0;
    } else if (a1 == b0 || a1 == b1) {
      q = &a0;
      r = a1 == b0 ? &b1 : &b0;
    }
    if (q != nullptr) {
      const Pt &p = q == &a1 ? a0 : a1;
      // Either cut needs the two to leave p in one direction, and then the x of their
      // directions have one sign, and so have the y (zero counted as positive).
      if ((((q->x - p.x) ^ (r->x - p.x)) | ((q->y - p.y) ^ (r->y - p.y))) < 0) return;
      if (Orient(a0, a1, *r) == 0) {
        if (Interior(a0, a1, *r))
          cuts.push_back({i, *r});
        else if (Interior(p, *r, *q))
          cuts.push_back({j, *q});
      }
      return;
    }
  }
  const int o1 = Orient(a0, a1, b0), o2 = Orient(a0, a1, b1);
  if (o1 == 0 && o2 == 0) {
    if (collinear != nullptr && (WithinBox(a0, a1, b0) || WithinBox(a0, a1, b1) ||
                                 WithinBox(b0, b1, a0)))
      collinear->push_back({i, j});
    if (Interior(a0, a1, b0)) cuts.push_back({i, b0});
    if (Interior(a0, a1, b1)) cuts.push_back({i, b1});
    if (Interior(b0, b1, a0)) cuts.push_back({j, a0});
    if (Interior(b0, b1, a1)) cuts.push_back({j, a1});
    return;
  }
  // Both ends of the second strictly on one side of the first's line: so is all of it, and the
  // first's ends cannot lie on it.
  if (o1 * o2 > 0) return;
  const int o3 = Orient(b0, b1, a0), o4 = Orient(b0, b1, a1);
  if (o1 == 0 && Interior(a0, a1, b0)) cuts.push_back({i, b0});
  if (o2 == 0 && Interior(a0, a1, b1)) cuts.push_back({i, b1});
  if (o3 == 0 && Interior(b0, b1, a0)) cuts.push_back({j, a0});
  if (o4 == 0 && Interior(b0, b1, a1)) cuts.push_back({j, a1});
  if (o1 * o2 < 0 && o3 * o4 < 0) {
    // Which of two crossing segments of one lowest x comes first in the sweep is not fixed by x.
    if (tie != nullptr && std::min(a0.x, a1.x) == std::min(b0.x, b1.x)) *tie = true;
    const Pt p = Crossing(a0, a1, b0, b1);
    if (p != a0 && p != a1) cuts.push_back({i, p});
    if (p != b0 && p != b1) cuts.push_back({j, p});
  }
}

// The segments the sweep line may still meet, with their extents at hand.
struct Active {
  int64_t maxx, miny, maxy;
  int32_t seg, source, band;
};

// Segments' lowest x with their indices.
using Keyed = std::vector<std::pair<int64_t, int32_t>>;

// The working arrays of the cutting, kept by the thread: a union cuts again and again, and
// arrays made afresh for each round cost more in allocations than the rounds' own work. Each
// array serves one step, and none of the steps runs inside another's use of the same array.
struct CutWork {
  Keyed sweep;                             // the sweep order a search works out itself
  std::vector<Active> active;              // the plain sweep's segments
  std::vector<std::vector<Active>> lists;  // the banded sweep's lists
  std::vector<Pt> pixels;                  // the cut points, sorted, of a round's snapping
  std::vector<int32_t> fresh_list;         // the fresh segments of a round's check
  std::vector<Cut> cuts;                   // a round's cuts
  std::vector<Segment> out;                // a round's output, swapped with the input
  std::vector<uint8_t> fresh, made, kept, next_kept;
  size_t Bytes() const {
    size_t bytes = tq_thread::CapacityBytes(sweep, active, lists, pixels, fresh_list, cuts, out,
                                            fresh, made, kept, next_kept);
    for (const std::vector<Active> &list : lists) bytes += tq_thread::CapacityBytes(list);
    return bytes;
  }
};
CutWork &Work() {
  return tq_thread::Own<CutWork>();
}

// The working room of the radix sorts of elements of type T, kept by the thread: the sorts of
// one type never run inside one another.
template <class T>
struct SortRoom {
  std::vector<T> tmp;
  size_t Bytes() const { return tq_thread::CapacityBytes(tmp); }
};
template <class T>
std::vector<T> &RoomFor() {
  return tq_thread::Own<SortRoom<T>>().tmp;
}

// Sorts v by an unsigned key of at most `bits` bits, equal keys staying in their order: a least
// significant digit first sort, 11 bits a pass, skipping the passes whose digit is one value for
// every element. `tmp` is working room.
template <class T, class KeyOf>
void RadixSort(std::vector<T> &v, std::vector<T> &tmp, int bits, KeyOf key_of) {
  constexpr int kDigit = 11;
  constexpr uint32_t kMask = (1u << kDigit) - 1;
  const int passes = (bits + kDigit - 1) / kDigit;
  const size_t n = v.size();
  if (passes == 0 || n < 2) return;
  std::vector<uint32_t> count(static_cast<size_t>(passes) << kDigit, 0);
  // The digits of every pass counted in one read of the keys; the usual two or three passes
  // unrolled.
  uint32_t *c0 = count.data(), *c1 = c0 + (1u << kDigit), *c2 = c1 + (1u << kDigit);
  if (passes == 2) {
    for (const T &e : v) {
      const uint64_t k = key_of(e);
      ++c0[k & kMask];
      ++c1[(k >> kDigit) & kMask];
    }
  } else if (passes == 3) {
    for (const T &e : v) {
      const uint64_t k = key_of(e);
      ++c0[k & kMask];
      ++c1[(k >> kDigit) & kMask];
      ++c2[(k >> (2 * kDigit)) & kMask];
    }
  } else {
    for (const T &e : v) {
      const uint64_t k = key_of(e);
      for (int p = 0; p < passes; ++p)
        ++count[(static_cast<size_t>(p) << kDigit) + ((k >> (p * kDigit)) & kMask)];
    }
  }
  tmp.resize(n);
  for (int p = 0; p < passes; ++p) {
    uint32_t *c = &count[static_cast<size_t>(p) << kDigit];
    const int shift = p * kDigit;
    if (c[(key_of(v[0]) >> shift) & kMask] == n) continue;
    uint32_t sum = 0;
    for (uint32_t b = 0; b <= kMask; ++b) {
      const uint32_t t = c[b];
      c[b] = sum;
      sum += t;
    }
    const T *src = v.data();
    T *dst = tmp.data();
    for (size_t i = 0; i < n; ++i) dst[c[(key_of(src[i]) >> shift) & kMask]++] = src[i];
    v.swap(tmp);
  }
}

// The first of the sorted elements whose key is not below v (as std::lower_bound), by halving
// without branches: the halves taken are unpredictable.
template <class T, class KeyOf>
const T *FirstNotBelow(const std::vector<T> &sorted, int64_t v, KeyOf key_of) {
  const T *base = sorted.data();
  size_t n = sorted.size();
  if (n == 0) return base;
  while (n > 1) {
    const size_t half = n / 2;
    base = key_of(base[half]) < v ? base + half : base;
    n -= half;
  }
  return base + (key_of(*base) < v ? 1 : 0);
}

// Bits needed for values up to v.
int Width(uint64_t v) {
  return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

// Below this many elements a comparison sort is as quick.
constexpr size_t kRadixMin = 640;

// Bits of the first key a radix sort puts in order: one pass of 11 bits below kRadixOnePass
// elements, two passes from there; lower bits of it are left to the sort of each run.
constexpr int kRadixBits = 22;
constexpr size_t kRadixOnePass = 4096;

// Sorts v by less, whose first key is the part of key_of(e) above its low bits: from kRadixMin
// elements by a radix sort on the highest bits of that part (see kRadixBits), then each run of
// one such prefix by less. Less is a total order up to elements that the callers treat alike, so
// the result does not depend on how many bits the radix sort takes.
template <class T, class KeyOf, class Less>
void SortByHighBits(std::vector<T> &v, int low, int bits, KeyOf key_of, Less less) {
  if (v.size() < kRadixMin) {
    std::sort(v.begin(), v.end(), less);
    return;
  }
  low = std::max(low, bits - (v.size() < kRadixOnePass ? kRadixBits / 2 : kRadixBits));
  std::vector<T> &tmp = RoomFor<T>();
  RadixSort(v, tmp, bits - low, [&](const T &e) { return key_of(e) >> low; });
  // Most runs are a few elements long: those are put in order by insertion, which leaves equal
  // elements as std::sort leaves them at that length (it sorts short ranges the same way).
  constexpr size_t kInsertionMax = 16;
  T *const data = v.data();
  const size_t n = v.size();
  for (size_t i = 0; i < n;) {
    const uint64_t run = key_of(data[i]) >> low;
    size_t j = i + 1;
    while (j < n && key_of(data[j]) >> low == run) ++j;
    if (j - i > kInsertionMax) {
      std::sort(v.begin() + i, v.begin() + j, less);
    } else {
      for (size_t k = i + 1; k < j; ++k) {
        if (!less(data[k], data[k - 1])) continue;
        T e = std::move(data[k]);
        size_t m = k;
        do {
          data[m] = std::move(data[m - 1]);
          --m;
        } while (m > i && less(e, data[m - 1]));
        data[m] = std::move(e);
      }
    }
    i = j;
  }
}

// Whether the two segments cross at a point inside both.
bool ProperlyCross(const Segment &s, const Segment &t) {
  return Orient(s.a, s.b, t.a) * Orient(s.a, s.b, t.b) < 0 &&
         Orient(t.a, t.b, s.a) * Orient(t.a, t.b, s.b) < 0;
}

// The segments' lowest x with their indices, sorted by x (the order of the sweeps). The order of
// segments of equal lowest x decides, for two that cross, which one the rounded crossing is
// computed along: that order is the one std::sort gives the indices compared by key, while the
// order of equal keys that do not cross changes no cut (a pair's other contacts do not depend on
// which of the two comes first). So the indices are sorted by key keeping index order among equal
// keys, and sorted again as before only when two segments of one key cross (or with `exact`).
void SweepOrder(const std::vector<Segment> &segs, Keyed &keyed, bool exact) {
  const size_t n = segs.size();
  keyed.resize(n);
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (size_t k = 0; k < n; ++k) {
    const int64_t key = std::min(segs[k].a.x, segs[k].b.x);
    keyed[k] = {key, static_cast<int32_t>(k)};
    lo = std::min(lo, key);
    hi = std::max(hi, key);
  }
  bool sorted = false;
  if (!exact && n >= kRadixMin) {
    std::vector<std::pair<int64_t, int32_t>> &tmp = RoomFor<std::pair<int64_t, int32_t>>();
    RadixSort(keyed, tmp, Width(static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)),
              [lo](const std::pair<int64_t, int32_t> &e) {
                return static_cast<uint64_t>(e.first) - static_cast<uint64_t>(lo);
              });
    sorted = true;
    // Runs of equal keys: a crossing pair in one (or a run too long to test) sends the indices
    // through the comparison sort.
    constexpr size_t kLongestRun = 64;
    for (size_t i = 0; i < n && sorted;) {
      size_t j = i + 1;
      while (j < n && keyed[j].first == keyed[i].first) ++j;
      if (j - i > kLongestRun) sorted = false;
      for (size_t p = i; p + 1 < j && sorted; ++p)
        for (size_t q = p + 1; q < j && sorted; ++q)
          if (ProperlyCross(segs[keyed[p].second], segs[keyed[q].second])) sorted = false;
      i = j;
    }
    if (!sorted)
      for (size_t k = 0; k < n; ++k)
        keyed[k] = {std::min(segs[k].a.x, segs[k].b.x), static_cast<int32_t>(k)};
  }
  // Sorted with their keys at hand: the sort compares keys only, so it makes the same moves, and
  // gives the same order of equal keys, as a sort of the bare indices by key would.
  if (!sorted)
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<int64_t, int32_t> &p, const std::pair<int64_t, int32_t> &q) {
                return p.first < q.first;
              });
}

// Every contact of every pair of segments, by a sweep in x over the segments sorted by their
// lowest x. Each pair is tested with the segment met first as the first of the pair. In the
// order of discovery (with `exact`; otherwise the same set); `collinear` is given the overlapping
// collinear pairs.
int FindCutList(const std::vector<Segment> &segs, std::vector<Cut> &cuts, int64_t limit,
                bool across, Pairs *collinear, bool exact, bool *tie = nullptr,
                const Keyed *given = nullptr) {
  CutWork &work = Work();
  Keyed &own = work.sweep;
  if (given == nullptr) SweepOrder(segs, own, exact || collinear != nullptr);
  const Keyed &order = given != nullptr ? *given : own;
  std::vector<Active> &active = work.active;
  active.clear();
  TqsPoll poll;
  for (const auto &[x0, k] : order) {
    if (poll.Due(static_cast<int64_t>(active.size()) + 1)) return TQ_ERR_INTERRUPTED;
    const Segment &s = segs[k];
    const int64_t y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
    size_t keep = 0;
    for (size_t r = 0; r < active.size(); ++r) {
      const Active t = active[r];
      // Kept or dropped without a branch: which segments end before x0 follows no pattern.
      active[keep] = t;
      keep += t.maxx >= x0;
      if ((t.maxx < x0) | (t.maxy < y0) | (t.miny > y1)) continue;
      if (across && t.source == s.source) continue;
      TestPair(segs, t.seg, k, cuts, collinear, tie);
      if (static_cast<int64_t>(cuts.size()) > limit) return kNoRoom;
    }
    active.resize(keep);
    active.push_back({std::max(s.a.x, s.b.x), y0, y1, k, s.source, 0});
  }
  return kOk;
}

// The same cut points in another order: the sweep keeps one list of segments per band of y, so
// that a segment meets only those of the bands its y range spans. A pair is tested in the lowest
// band both span. With `fresh`, pairs of two segments it does not mark are skipped: they were
// tested as they are in an earlier round and found apart.
// `given`, when not null, is the order of the sweep (as SweepOrder gives it).
int FindCutListBanded(const std::vector<Segment> &segs, std::vector<Cut> &cuts, int64_t limit,
                      const std::vector<uint8_t> *fresh, bool *tie, bool across = false,
                      const Keyed *given = nullptr) {
  const int32_t n = static_cast<int32_t>(segs.size());
  int64_t ylo = INT64_MAX, yhi = INT64_MIN;
  I128 heights = 0;
  bool two_sources = true;  // every source 0 or 1
  for (const Segment &s : segs) {
    const int64_t lo = std::min(s.a.y, s.b.y), hi = std::max(s.a.y, s.b.y);
    ylo = std::min(ylo, lo);
    yhi = std::max(yhi, hi);
    heights += static_cast<I128>(hi) - lo;
    two_sources &= static_cast<uint32_t>(s.source) <= 1;
  }
  // Bands about four mean segment heights high, about 32 segments or more each.
  const I128 span = n > 0 ? static_cast<I128>(yhi) - ylo + 1 : 1;
  const I128 mean = heights / (n > 0 ? n : 1) + 1;
  int64_t bands = static_cast<int64_t>(
      std::clamp<I128>(span / (4 * mean), 1, std::max<I128>(1, std::min<I128>(n / 32, 4096))));
  const uint8_t *is_fresh = fresh != nullptr ? fresh->data() : nullptr;
  if (bands < 4) {
    if (is_fresh == nullptr)
      return FindCutList(segs, cuts, limit, across, nullptr, false, tie, given);
    bands = 1;
  }
  const double scale = static_cast<double>(bands) / static_cast<double>(span);
  auto band_of = [&](int64_t y) {  // monotone in y
    const double offset = static_cast<double>(static_cast<uint64_t>(y) - static_cast<uint64_t>(ylo));
    return static_cast<int32_t>(std::min<int64_t>(bands - 1, static_cast<int64_t>(offset * scale)));
  };
  CutWork &work = Work();
  Keyed &own = work.sweep;
  if (given == nullptr) SweepOrder(segs, own, false);
  const Keyed &order = given != nullptr ? *given : own;
  // Per band the segments of the last round's cuts (list 1, or every segment in the first round)
  // and the others (list 0): a segment of list 0 meets list 1 only. Pairs only across two
  // sources (0 and 1, in a first round) keep each source's segments in a list of its own
  // instead, and a segment meets the other source's list only: the same pairs.
  const bool by_source = across && two_sources && is_fresh == nullptr;
  std::vector<std::vector<Active>> &active = work.lists;
  if (active.size() < 2 * static_cast<size_t>(bands)) active.resize(2 * static_cast<size_t>(bands));
  for (size_t b = 0; b < 2 * static_cast<size_t>(bands); ++b) active[b].clear();
  TqsPoll poll;
  for (const auto &[x0, k] : order) {
    const Segment &s = segs[k];
    const int64_t y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
    const int32_t b0 = band_of(y0), b1 = band_of(y1);
    const int kind = by_source                                 ? s.source
                     : is_fresh == nullptr || is_fresh[k] != 0 ? 1
                                                               : 0;
    const int met_from = 1 - kind, met_to = by_source ? met_from : 1;
    for (int32_t b = b0; b <= b1; ++b) {
      for (int list_kind = met_from; list_kind <= met_to; ++list_kind) {
        std::vector<Active> &list = active[2 * static_cast<size_t>(b) + list_kind];
        if (poll.Due(static_cast<int64_t>(list.size()) + 1)) return TQ_ERR_INTERRUPTED;
        size_t keep = 0;
        for (size_t r = 0; r < list.size(); ++r) {
          const Active t = list[r];
          list[keep] = t;
          keep += t.maxx >= x0;
          if ((t.maxx < x0) | (t.maxy < y0) | (t.miny > y1) | (std::max(t.band, b0) != b))
            continue;
          if (across && t.source == s.source) continue;
          TestPair(segs, t.seg, k, cuts, nullptr, tie);
          if (static_cast<int64_t>(cuts.size()) > limit) return kNoRoom;
        }
        list.resize(keep);
      }
      active[2 * static_cast<size_t>(b) + kind].push_back(
          {std::max(s.a.x, s.b.x), y0, y1, k, s.source, b0});
    }
  }
  return kOk;
}

// Whether the segment a b passes through the inside of the unit square about the grid point p.
// Ends lie on the grid, never on the square's sides, so a segment that meets the closed square
// but not its inside only passes through one of its corners. Such a segment is not cut at p:
// snapping it there would move it by up to half a cell diagonal though it never enters p's cell,
// and fold away a spike of half a cell when p is the next vertex of its ring after the segment's
// end (the segment and p's side then run back on each other). A crossing that pieces cut at p
// still make with it is cut by the next round like any other.
bool HitsPixel(const Pt &a, const Pt &b, const Pt &p) {
  const Pt a2{2 * a.x, 2 * a.y}, b2{2 * b.x, 2 * b.y};
  const int64_t x0 = 2 * p.x - 1, x1 = 2 * p.x + 1, y0 = 2 * p.y - 1, y1 = 2 * p.y + 1;
  if (std::max(a2.x, b2.x) < x0 || std::min(a2.x, b2.x) > x1 || std::max(a2.y, b2.y) < y0 ||
      std::min(a2.y, b2.y) > y1)
    return false;
  const int s1 = Orient(a2, b2, {x0, y0}), s2 = Orient(a2, b2, {x1, y0});
  const int s3 = Orient(a2, b2, {x1, y1}), s4 = Orient(a2, b2, {x0, y1});
  return !((s1 >= 0 && s2 >= 0 && s3 >= 0 && s4 >= 0) ||
           (s1 <= 0 && s2 <= 0 && s3 <= 0 && s4 <= 0));
}

// Snap rounding: every segment passing through the inside of the unit square of a cut point is
// cut there too, so that cutting at rounded crossings makes no new crossings.
int AddHotPixelCuts(const std::vector<Segment> &segs, std::vector<Cut> &cuts) {
  std::vector<Pt> &pixels = Work().pixels;
  pixels.clear();
  pixels.reserve(cuts.size());
  for (const Cut &c : cuts) pixels.push_back(c.p);
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  if (pixels.empty()) return kOk;
  // The cut points' box: a segment whose box grown by a unit misses it passes near none of them
  // (most segments, the cut points lying where the inputs meet).
  const int64_t px0 = pixels.front().x, px1 = pixels.back().x;
  int64_t py0 = INT64_MAX, py1 = INT64_MIN;
  for (const Pt &p : pixels) py0 = std::min(py0, p.y), py1 = std::max(py1, p.y);
  TqsPoll poll;
  for (int32_t k = 0; k < static_cast<int32_t>(segs.size()); ++k) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    const Segment &s = segs[k];
    const int64_t lo = std::min(s.a.x, s.b.x) - 1, hi = std::max(s.a.x, s.b.x) + 1;
    const int64_t ylo = std::min(s.a.y, s.b.y) - 1, yhi = std::max(s.a.y, s.b.y) + 1;
    if (hi < px0 || lo > px1 || yhi < py0 || ylo > py1) continue;
    const Pt *end = pixels.data() + pixels.size();
    for (const Pt *it = FirstNotBelow(pixels, lo, [](const Pt &p) { return p.x; });
         it != end && it->x <= hi; ++it) {
      if (it->y < ylo || it->y > yhi || *it == s.a || *it == s.b) continue;
      if (poll.Due()) return TQ_ERR_INTERRUPTED;
      if (HitsPixel(s.a, s.b, *it)) cuts.push_back({k, *it});
    }
  }
  return kOk;
}

// Fresh segments times all segments up to which the re-check compares every such pair's boxes:
// below that, the grid's set-up and cells cost more than the comparisons.
constexpr int64_t kFewFreshPairs = 4096;

// Whether a round with these fresh segments may find a cut: every pair of segments whose boxes
// meet (closed) and of which one is fresh is tested for a contact, in any order, since whether a
// pair makes a cut does not depend on the order of its segments. Fresh segments are listed in a
// grid of cells about their mean size over their common box; a segment whose box spans too many
// cells makes the answer "maybe" (true), as does the first contact found. When the fresh
// segments times all come to at most kFewFreshPairs, the boxes of every such pair are compared
// instead (an exact answer where the grid may say "maybe").
bool MayCutFresh(const std::vector<Segment> &segs, const std::vector<uint8_t> &fresh) {
  const int32_t n = static_cast<int32_t>(segs.size());
  std::vector<int32_t> &list = Work().fresh_list;
  list.clear();
  TqIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (int32_t k = 0; k < n; ++k) {
    if (fresh[k] == 0) continue;
    const Segment &s = segs[k];
    list.push_back(k);
    box.minx = std::min({box.minx, s.a.x, s.b.x});
    box.maxx = std::max({box.maxx, s.a.x, s.b.x});
    box.miny = std::min({box.miny, s.a.y, s.b.y});
    box.maxy = std::max({box.maxy, s.a.y, s.b.y});
  }
  const int64_t f = static_cast<int64_t>(list.size());
  if (f == 0) return false;
  // Few pairs: each fresh segment against every other whose box meets its own, a pair of two
  // fresh ones from the later of them. A segment whose box misses the fresh segments' common box
  // meets none of them, and is passed over with one comparison of boxes instead of one per fresh
  // segment. The fresh boxes are taken in the order of their left edges, so that a segment stops
  // at the first that starts right of it: the pairs tested are the same, each with its segments
  // in the same order (the pairs themselves in another, which changes no answer).
  if (f * n <= kFewFreshPairs) {
    struct Box {
      int64_t lx, hx, ly, hy;
      int32_t seg;
    };
    // Of the fresh segments: they are among the n, so f * f <= f * n and f is at most 64.
    constexpr int64_t kMostFresh = 64;
    static_assert(kMostFresh * kMostFresh >= kFewFreshPairs, "room for every fresh segment");
    Box boxes[kMostFresh];
    for (int64_t t = 0; t < f; ++t) {
      const Segment &s = segs[list[t]];
      boxes[t] = {std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x), std::min(s.a.y, s.b.y),
                  std::max(s.a.y, s.b.y), list[t]};
    }
    std::sort(boxes, boxes + f, [](const Box &p, const Box &q) { return p.lx < q.lx; });
    const Box *const boxes_end = boxes + f;
    std::vector<Cut> found;
    for (int32_t j = 0; j < n; ++j) {
      const Segment &s = segs[j];
      const Box c{std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x), std::min(s.a.y, s.b.y),
                  std::max(s.a.y, s.b.y), j};
      if (c.hx < box.minx || c.lx > box.maxx || c.hy < box.miny || c.ly > box.maxy) continue;
      const bool j_fresh = fresh[j] != 0;
      for (const Box *b = boxes; b != boxes_end && b->lx <= c.hx; ++b) {
        // One branch for the three comparisons (and for the two after): most boxes miss, in no
        // pattern a predictor follows.
        if ((c.lx > b->hx) | (c.hy < b->ly) | (c.ly > b->hy)) continue;
        const int32_t k = b->seg;
        if ((j == k) | ((j > k) & j_fresh)) continue;
        TestPair(segs, j, k, found, nullptr);
        if (!found.empty()) return true;
      }
    }
    return false;
  }
  I128 extent = 0;
  for (const int32_t k : list) {
    const Segment &s = segs[k];
    extent += std::max(static_cast<I128>(std::max(s.a.x, s.b.x)) - std::min(s.a.x, s.b.x),
                       static_cast<I128>(std::max(s.a.y, s.b.y)) - std::min(s.a.y, s.b.y));
  }
  const I128 span =
      std::max(static_cast<I128>(box.maxx) - box.minx, static_cast<I128>(box.maxy) - box.miny) + 1;
  if (span > (I128{1} << 62)) return true;
  const int64_t side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(f))));
  const int64_t size = static_cast<int64_t>(std::max<I128>(extent / f, span / side) + 1);
  const int64_t gx = (box.maxx - box.minx) / size + 1, gy = (box.maxy - box.miny) / size + 1;
  // Clamped into the box first, so that the differences fit.
  auto cell = [&](int64_t v, int64_t lo, int64_t hi) {
    return (std::clamp(v, lo, hi) - lo) / size;
  };
  struct Range {
    int64_t x0, x1, y0, y1;
  };
  // Cells of a segment's box, or false when the box misses the fresh segments' box.
  auto cells = [&](const Segment &s, Range &r) {
    const int64_t lx = std::min(s.a.x, s.b.x), hx = std::max(s.a.x, s.b.x);
    const int64_t ly = std::min(s.a.y, s.b.y), hy = std::max(s.a.y, s.b.y);
    if (hx < box.minx || lx > box.maxx || hy < box.miny || ly > box.maxy) return false;
    r = {cell(lx, box.minx, box.maxx), cell(hx, box.minx, box.maxx), cell(ly, box.miny, box.maxy),
         cell(hy, box.miny, box.maxy)};
    return true;
  };
  constexpr int64_t kMaxCells = 64;
  std::vector<int32_t> begin(static_cast<size_t>(gx * gy) + 1, 0), member;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int32_t> fill;
    if (pass == 1) {
      for (size_t c = 1; c < begin.size(); ++c) begin[c] += begin[c - 1];
      member.resize(static_cast<size_t>(begin.back()));
      fill.assign(begin.begin(), begin.end() - 1);
    }
    for (int32_t k : list) {
      Range r{};
      cells(segs[k], r);
      if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > kMaxCells) return true;
      for (int64_t y = r.y0; y <= r.y1; ++y)
        for (int64_t x = r.x0; x <= r.x1; ++x) {
          if (pass == 0)
            ++begin[static_cast<size_t>(y * gx + x) + 1];
          else
            member[static_cast<size_t>(fill[static_cast<size_t>(y * gx + x)]++)] = k;
        }
    }
  }
  std::vector<Cut> found;
  TqsPoll poll;
  for (int32_t k = 0; k < n; ++k) {
    if (poll.Due()) return true;
    const Segment &s = segs[k];
    Range r{};
    if (!cells(s, r)) continue;
    if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > kMaxCells) return true;
    const int64_t lx = std::min(s.a.x, s.b.x), hx = std::max(s.a.x, s.b.x);
    const int64_t ly = std::min(s.a.y, s.b.y), hy = std::max(s.a.y, s.b.y);
    // Each pair is tested once. No cut is taken from here: the answer only decides whether the
    // next round runs, and that round finds its cuts by its own sweep, in its own order. The
    // answer is whether some pair of the set gives a cut (the order of the tests only decides
    // which contact is found first), so testing each pair of the set once, in any order, gives
    // the same answer, and the same cuts in the same order after it, as testing it repeatedly:
    // - a pair of two fresh segments is met from both: it is tested from the later one only
    //   (k fresh, j < k), which lists the earlier in the cells they share;
    // - a pair sharing several cells is tested in the first of them only, the cell of the lowest
    //   column and row of both cell ranges. A cell past the first column of k's range is that
    //   cell when j's range does not reach the column before, that is, when j's box does not
    //   start left of the cell's left edge (j is listed in the cell, so it starts in it or
    //   before); rows likewise. The cell of a value v is (v - box.minx) / size with v clamped
    //   into the box, and the edges of the cells after the first lie within the box, so
    //   comparing with the edge is comparing cells.
    const bool k_fresh = fresh[k] != 0;
    for (int64_t y = r.y0; y <= r.y1; ++y) {
      const int64_t below = y > r.y0 ? box.miny + y * size : INT64_MIN;
      for (int64_t x = r.x0; x <= r.x1; ++x) {
        const int64_t left = x > r.x0 ? box.minx + x * size : INT64_MIN;
        const size_t c = static_cast<size_t>(y * gx + x);
        for (int32_t m = begin[c]; m < begin[c + 1]; ++m) {
          const int32_t j = member[static_cast<size_t>(m)];
          const Segment &t = segs[j];
          const int64_t tlx = std::min(t.a.x, t.b.x), tly = std::min(t.a.y, t.b.y);
          if (std::max(t.a.x, t.b.x) < lx || tlx > hx || std::max(t.a.y, t.b.y) < ly || tly > hy)
            continue;
          // Met from the other side, or in an earlier cell (j == k falls under the first).
          if ((k_fresh && j >= k) || tlx < left || tly < below) continue;
          TestPair(segs, j, k, found, nullptr);
          if (!found.empty()) return true;
        }
      }
    }
  }
  return false;
}

// The sweep order of segs as the same round of the whole array's cutting gives it (see
// PlanarizeWatch::whole): the round's whole array is made of the segments left out, in their
// places, and of segs (the pieces of each taken segment in place of it; origin[k] is the place in
// the whole array of the segment that segs[k] comes from, increasing), sorted as SweepOrder
// sorts it, and the entries of segs kept in that order.
void WholeOrder(const std::vector<Segment> &segs, const std::vector<int32_t> &origin,
                const std::vector<Segment> &whole, const std::vector<uint8_t> &is_taken,
                Keyed &order) {
  std::vector<Segment> round;
  std::vector<int32_t> own;  // the index in segs of each entry of round, -1 for one left out
  round.reserve(whole.size() + segs.size());
  own.reserve(whole.size() + segs.size());
  size_t j = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (is_taken[i] == 0) {
      round.push_back(whole[i]);
      own.push_back(-1);
      continue;
    }
    for (; j < segs.size() && origin[j] == static_cast<int32_t>(i); ++j) {
      round.push_back(segs[j]);
      own.push_back(static_cast<int32_t>(j));
    }
  }
  Keyed keyed;
  SweepOrder(round, keyed, false);
  order.clear();
  order.reserve(segs.size());
  for (const auto &[x, k] : keyed)
    if (own[k] >= 0) order.push_back({x, own[k]});
}

}  // namespace

int FindCuts(const std::vector<Segment> &segs, std::vector<std::vector<Pt>> &cuts, int64_t limit,
             bool across, Pairs *collinear) {
  const tq_thread::BoundAtExit<CutWork> bound(Work());
  const tq_thread::BoundAtExit<SortRoom<std::pair<int64_t, int32_t>>> bound_sort(
      tq_thread::Own<SortRoom<std::pair<int64_t, int32_t>>>());
  std::vector<Cut> list;
  const int status = FindCutList(segs, list, limit, across, collinear, true);
  cuts.assign(segs.size(), {});
  for (const Cut &c : list) cuts[c.seg].push_back(c.p);
  return status;
}

int Planarize(std::vector<Segment> &segs, int64_t limit, int rounds, PlanarizeWatch *watch) {
  CutWork &work = Work();
  const tq_thread::BoundAtExit<CutWork> bound(work);
  const tq_thread::BoundAtExit<SortRoom<std::pair<int64_t, int32_t>>> bound_sort(
      tq_thread::Own<SortRoom<std::pair<int64_t, int32_t>>>());
  // Kept segments are followed through the rounds by a flag per segment.
  std::vector<uint8_t> &kept = work.kept;
  kept.clear();
  if (watch != nullptr && watch->kept != nullptr) {
    kept = *watch->kept;
    if (kept.size() != segs.size()) {
      watch->kept_cut = true;
      return kOk;
    }
    for (const Segment &s : segs)
      if (s.a == s.b) {
        watch->kept_cut = true;  // would be dropped below: the flags would lose their segments
        return kOk;
      }
  }
  bool *tie = watch != nullptr ? &watch->tie_crossing : nullptr;
  // With the whole array: the place there of the segment each segment comes from, followed
  // through the rounds as the kept flags are.
  const std::vector<Segment> *whole =
      watch != nullptr && watch->taken != nullptr ? watch->whole : nullptr;
  std::vector<int32_t> origin;
  std::vector<uint8_t> is_taken;
  if (whole != nullptr) {
    if (watch->taken->size() != segs.size()) return kNoConvergence;
    origin = *watch->taken;
    is_taken.assign(whole->size(), 0);
    for (size_t k = 0; k < origin.size(); ++k) {
      if (origin[k] < 0 || static_cast<size_t>(origin[k]) >= whole->size() ||
          (k > 0 && origin[k] <= origin[k - 1]))
        return kNoConvergence;
      is_taken[static_cast<size_t>(origin[k])] = 1;
    }
    size_t kept_to = 0;
    for (size_t k = 0; k < segs.size(); ++k)
      if (segs[k].a != segs[k].b) origin[kept_to++] = origin[k];
    origin.resize(kept_to);
  }
  segs.erase(std::remove_if(segs.begin(), segs.end(), [](const Segment &s) { return s.a == s.b; }),
             segs.end());
  int64_t total = 0;
  // The segments made by the last round's cuts; the others were all tested against each other.
  std::vector<uint8_t> &fresh = work.fresh;
  Keyed order;
  for (int round = 0; round < rounds; ++round) {
    // A round that finds nothing ends the cutting; one that may find a cut is made in full.
    if (round > 0 && !MayCutFresh(segs, fresh)) return kOk;
    if (whole != nullptr) WholeOrder(segs, origin, *whole, is_taken, order);
    std::vector<Cut> &cuts = work.cuts;
    cuts.clear();
    const int status =
        FindCutListBanded(segs, cuts, limit - total, round > 0 ? &fresh : nullptr, tie,
                          round == 0 && watch != nullptr && watch->sources_apart,
                          whole != nullptr ? &order : nullptr);
    if (status != kOk) return status;
    if (cuts.empty()) return kOk;
    if (AddHotPixelCuts(segs, cuts) != kOk) return TQ_ERR_INTERRUPTED;
    total += static_cast<int64_t>(cuts.size());
    if (total > limit) return kNoRoom;
    // Cuts of one segment in order along it.
    auto along = [&](const Cut &c) {
      const Segment &s = segs[c.seg];
      return static_cast<I128>(c.p.x - s.a.x) * (s.b.x - s.a.x) +
             static_cast<I128>(c.p.y - s.a.y) * (s.b.y - s.a.y);
    };
    std::sort(cuts.begin(), cuts.end(), [&](const Cut &p, const Cut &q) {
      if (p.seg != q.seg) return p.seg < q.seg;
      const I128 dp = along(p), dq = along(q);
      if (dp != dq) return dp < dq;
      return p.p < q.p;
    });
    std::vector<Segment> &out = work.out;
    out.clear();
    out.reserve(segs.size() + cuts.size());
    std::vector<uint8_t> &made = work.made;
    made.clear();
    made.reserve(segs.size() + cuts.size());
    std::vector<uint8_t> &next_kept = work.next_kept;  // the kept flags of the output segments
    next_kept.clear();
    std::vector<int32_t> next_origin;  // and their origins in the whole array
    size_t c = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(segs.size()); ++k) {
      const Segment &s = segs[k];
      const uint8_t cut = c < cuts.size() && cuts[c].seg == k ? 1 : 0;
      if (cut != 0 && !kept.empty() && kept[k] != 0) {
        watch->kept_cut = true;
        return kOk;
      }
      Pt from = s.a;
      for (; c < cuts.size() && cuts[c].seg == k; ++c) {
        if (cuts[c].p == from || cuts[c].p == s.b) continue;
        out.push_back({from, cuts[c].p, s.source, s.weight});
        made.push_back(cut);
        if (!kept.empty()) next_kept.push_back(kept[k]);
        if (whole != nullptr) next_origin.push_back(origin[k]);
        from = cuts[c].p;
      }
      if (from != s.b) {
        out.push_back({from, s.b, s.source, s.weight});
        made.push_back(cut);
        if (!kept.empty()) next_kept.push_back(kept[k]);
        if (whole != nullptr) next_origin.push_back(origin[k]);
      }
    }
    if (!kept.empty()) kept.swap(next_kept);
    if (whole != nullptr) origin.swap(next_origin);
    segs.swap(out);
    fresh.swap(made);
  }
  return kNoConvergence;
}

namespace {

// Half-plane of a direction: 0 for angles in [0, pi), 1 for [pi, 2 pi).
int Half(int64_t dx, int64_t dy) {
  return (dy < 0 || (dy == 0 && dx < 0)) ? 1 : 0;
}

struct Dsu {
  std::vector<int32_t> &parent;
  // Over n elements, in the array given (its old contents replaced).
  Dsu(size_t n, std::vector<int32_t> &room) : parent(room) {
    parent.resize(n);
    std::iota(parent.begin(), parent.end(), 0);
  }
  int32_t Find(int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  }
  void Join(int32_t a, int32_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
};

// The working arrays of an arrangement's building, kept by the thread: the unions of a buffer
// build thousands of arrangements, and arrays made afresh for each cost more in allocations than
// the filling of most of them. Each serves one step of one building at a time.
struct BuildWork {
  std::vector<int32_t> delta, chain_low_seg, chain_edge, fill, parent, comp_of, comp_node,
      low_chain, face_begin, face_edges, ray_winding, queue;
  std::vector<Pt> chain_low, low;
  std::vector<int64_t> chain_ylo, chain_yhi;
  std::vector<std::pair<int64_t, int32_t>> ray_y;
  size_t Bytes() const {
    return tq_thread::CapacityBytes(delta, chain_low_seg, chain_edge, fill, parent, comp_of,
                                    comp_node, low_chain, face_begin, face_edges, ray_winding,
                                    queue, chain_low, low, chain_ylo, chain_yhi, ray_y);
  }
};
BuildWork &Building() {
  return tq_thread::Own<BuildWork>();
}

// Edges from the segments: segments on the same two points make one edge with their summed
// winding changes, an edge whose changes cancel is left out; nodes are the sorted distinct ends
// of the edges. Points are handled by their keys, which key_of gives in the order of the points
// and pt_of turns back.
// Integer keys are at most `bits` wide, their lowest `low` bits the y part.
// The working arrays of EdgesAndNodes for keys of type Key, kept by the thread (see BuildWork).
template <class Key>
struct EdgeWork {
  struct Raw {
    Key lo, hi;
    int32_t source, w;
  };
  struct End {
    Key p;
    int32_t edge;
  };
  std::vector<Raw> raw;
  std::vector<Key> lo, hi;
  std::vector<End> upper;
  size_t Bytes() const { return tq_thread::CapacityBytes(raw, lo, hi, upper); }
};

template <class KeyOf, class PtOf>
void EdgesAndNodes(const std::vector<Segment> &segs, int sources, int bits, int low, KeyOf key_of,
                   PtOf pt_of,
                   std::vector<Pt> &nodes, std::vector<int32_t> &edge_lo,
                   std::vector<int32_t> &edge_hi, std::vector<int32_t> &delta) {
  using Key = decltype(key_of(Pt{}));
  EdgeWork<Key> &work = tq_thread::Own<EdgeWork<Key>>();
  const tq_thread::BoundAtExit<EdgeWork<Key>> bound(work);
  const tq_thread::BoundAtExit<SortRoom<typename EdgeWork<Key>::Raw>> bound_raw(
      tq_thread::Own<SortRoom<typename EdgeWork<Key>::Raw>>());
  const tq_thread::BoundAtExit<SortRoom<typename EdgeWork<Key>::End>> bound_end(
      tq_thread::Own<SortRoom<typename EdgeWork<Key>::End>>());
  using Raw = typename EdgeWork<Key>::Raw;
  std::vector<Raw> &raw = work.raw;
  raw.clear();
  raw.reserve(segs.size());
  for (const Segment &s : segs) {
    if (s.a == s.b) continue;
    if (s.a < s.b)
      raw.push_back({key_of(s.a), key_of(s.b), s.source, s.weight});
    else
      raw.push_back({key_of(s.b), key_of(s.a), s.source, -s.weight});
  }
  // Sorted by both ends; the order of equal pairs is free, since their changes are summed.
  auto by_ends = [](const Raw &p, const Raw &q) {
    if (p.lo != q.lo) return p.lo < q.lo;
    return p.hi < q.hi;
  };
  if constexpr (std::is_same_v<Key, uint64_t>) {
    // By the x of the lower end, then each run of one x (mostly a node's few edges) by both ends.
    SortByHighBits(raw, low, bits, [](const Raw &r) { return r.lo; }, by_ends);
  } else {
    std::sort(raw.begin(), raw.end(), by_ends);
  }
  std::vector<Key> &lo = work.lo, &hi = work.hi;
  // Room for an edge per raw segment, written through pointers and cut back to the edges kept.
  lo.resize(raw.size());
  hi.resize(raw.size());
  delta.resize(raw.size() * sources);
  Key *const lo_at = lo.data(), *const hi_at = hi.data();
  int32_t *const delta_at = delta.data();
  size_t kept = 0;
  for (size_t i = 0; i < raw.size();) {
    size_t j = i;
    int32_t d[2] = {0, 0};
    for (; j < raw.size() && raw[j].lo == raw[i].lo && raw[j].hi == raw[i].hi; ++j)
      d[raw[j].source] += raw[j].w;
    if (d[0] != 0 || (sources > 1 && d[1] != 0)) {
      lo_at[kept] = raw[i].lo;
      hi_at[kept] = raw[i].hi;
      for (int s = 0; s < sources; ++s) delta_at[kept * sources + s] = d[s];
      ++kept;
    }
    i = j;
  }
  lo.resize(kept);
  hi.resize(kept);
  delta.resize(kept * sources);
  raw.clear();

  // Nodes: the sorted distinct ends. The lower ends come sorted with the edges; the upper ones
  // are sorted with their edges and merged in.
  const int32_t ne = static_cast<int32_t>(lo.size());
  using End = typename EdgeWork<Key>::End;
  std::vector<End> &upper = work.upper;
  upper.resize(ne);  // every entry is written below
  for (int32_t e = 0; e < ne; ++e) upper[e] = {hi[e], e};
  // Equal upper ends become one node whatever their order.
  auto by_end = [](const End &p, const End &q) { return p.p < q.p; };
  if constexpr (std::is_same_v<Key, uint64_t>) {
    SortByHighBits(upper, low, bits, [](const End &e) { return e.p; }, by_end);
  } else {
    std::sort(upper.begin(), upper.end(), by_end);
  }
  nodes.clear();
  Key last{};  // the last node's key, when there is a node
  edge_lo.resize(ne);
  edge_hi.resize(ne);
  if constexpr (std::is_same_v<Key, uint64_t>) {
    // Packed keys have fewer than 64 bits: a largest key after each list ends it, so that the
    // merge takes from a list until its end without asking where that is. Each end is a node at
    // most; the nodes are written through a pointer and cut back to those made.
    constexpr Key kEnd = ~Key{0};
    lo.push_back(kEnd);
    upper.push_back({kEnd, -1});
    nodes.resize(2 * static_cast<size_t>(ne));
    Pt *const node_at = nodes.data();
    int32_t count = 0;
    const Key *const lo_key = lo.data();
    const End *const up = upper.data();
    for (int32_t i = 0, j = 0, step = 0; step < 2 * ne; ++step) {
      const bool take_lo = !(up[j].p < lo_key[i]);
      const Key p = take_lo ? lo_key[i] : up[j].p;
      if (count == 0 || last != p) {
        last = p;
        node_at[count++] = pt_of(p);
      }
      if (take_lo)
        edge_lo[i++] = count - 1;
      else
        edge_hi[up[j++].edge] = count - 1;
    }
    nodes.resize(static_cast<size_t>(count));
    lo.pop_back();
    upper.pop_back();
    return;
  }
  nodes.reserve(static_cast<size_t>(ne) + ne / 2 + 1);
  for (int32_t i = 0, j = 0; i < ne || j < ne;) {
    const bool take_lo = j == ne || (i < ne && !(upper[j].p < lo[i]));
    const Key &p = take_lo ? lo[i] : upper[j].p;
    if (nodes.empty() || last != p) {
      last = p;
      nodes.push_back(pt_of(p));
    }
    const int32_t v = static_cast<int32_t>(nodes.size()) - 1;
    if (take_lo)
      edge_lo[i++] = v;
    else
      edge_hi[upper[j++].edge] = v;
  }
}

}  // namespace

int Arrangement::Build(const std::vector<Segment> &segs, int sources) {
  return BuildImpl(segs, sources, nullptr);
}

int Arrangement::Build(const std::vector<Segment> &segs, int sources, const Chains &chains) {
  return BuildImpl(segs, sources, &chains);
}

int Arrangement::BuildImpl(const std::vector<Segment> &segs, int sources, const Chains *chains) {
  sources_ = sources;
  chains_ = nullptr;
  chain_of_edge_.clear();
  chain_forward_.clear();
  chain_min_seg_.clear();
  if (sources < 1 || sources > 2) return kNoConvergence;
  // Points sorted and compared as one integer each when their box allows: their offsets from
  // the box's corner packed in the order of the points.
  const SegmentsBox box(segs);
  const int64_t minx = box.minx, miny = box.miny, maxx = box.maxx, maxy = box.maxy;
  auto width = [](uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); };
  const int by = segs.empty() ? 0 : width(static_cast<uint64_t>(maxy) - static_cast<uint64_t>(miny));
  const int bx = segs.empty() ? 0 : width(static_cast<uint64_t>(maxx) - static_cast<uint64_t>(minx));
  BuildWork &work = Building();
  const tq_thread::BoundAtExit<BuildWork> bound(work);
  std::vector<int32_t> &delta = work.delta;
  if (bx + by < 64) {
    const uint64_t mask = (uint64_t{1} << by) - 1;
    EdgesAndNodes(
        segs, sources_, bx + by, by,
        [&](const Pt &p) {
          return (static_cast<uint64_t>(p.x) - static_cast<uint64_t>(minx)) << by |
                 (static_cast<uint64_t>(p.y) - static_cast<uint64_t>(miny));
        },
        [&](uint64_t k) {
          return Pt{static_cast<int64_t>(static_cast<uint64_t>(minx) + (k >> by)),
                    static_cast<int64_t>(static_cast<uint64_t>(miny) + (k & mask))};
        },
        nodes_, edge_lo_, edge_hi_, delta);
  } else {
    EdgesAndNodes(
        segs, sources_, 0, 0, [](const Pt &p) { return p; }, [](const Pt &p) { return p; }, nodes_,
        edge_lo_, edge_hi_, delta);
  }
  const int32_t ne = static_cast<int32_t>(edge_lo_.size());
  const int32_t nv = static_cast<int32_t>(nodes_.size());
  edge_delta_.swap(delta);

  // Each chain's edge: the one edge on its end points, whose winding changes must be the chain's
  // own (any other segment or chain on the same two points would have changed them or cancelled
  // the edge). For each chain also its least segment by ends, where its rings may start.
  std::vector<Pt> &chain_low = work.chain_low;               // least point inside each chain
  std::vector<int32_t> &chain_low_seg = work.chain_low_seg;  // the segment starting there
  std::vector<int32_t> &chain_edge = work.chain_edge;        // the edge of each chain
  // The y range of each chain's points.
  std::vector<int64_t> &chain_ylo = work.chain_ylo, &chain_yhi = work.chain_yhi;
  if (chains != nullptr) {
    chain_of_edge_.assign(ne, -1);
    chain_forward_.assign(ne, 0);
    const size_t count = chains->Count();
    chain_min_seg_.resize(count);
    chain_low.resize(count);
    chain_low_seg.resize(count);
    chain_edge.resize(count);
    chain_ylo.resize(count);
    chain_yhi.resize(count);
    auto node = [&](const Pt &p) {
      const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), p);
      return it != nodes_.end() && *it == p ? static_cast<int32_t>(it - nodes_.begin()) : -1;
    };
    for (size_t c = 0; c < count; ++c) {
      const int32_t b = chains->begin[c], end = chains->begin[c + 1];
      if (end - b < 2) return kChainsRefused;
      const Segment &f = chains->segs[b], &l = chains->segs[end - 1];
      if (f.a == l.b || f.source < 0 || f.source >= sources_) return kChainsRefused;
      const bool forward = f.a < l.b;
      const int32_t vlo = node(forward ? f.a : l.b), vhi = node(forward ? l.b : f.a);
      if (vlo < 0 || vhi < 0) return kChainsRefused;
      int32_t lo_e = 0, hi_e = ne;  // edges are in order of their node pairs
      while (lo_e < hi_e) {
        const int32_t mid = lo_e + (hi_e - lo_e) / 2;
        if (edge_lo_[mid] < vlo || (edge_lo_[mid] == vlo && edge_hi_[mid] < vhi))
          lo_e = mid + 1;
        else
          hi_e = mid;
      }
      const int32_t e = lo_e;
      if (e == ne || edge_lo_[e] != vlo || edge_hi_[e] != vhi || chain_of_edge_[e] >= 0)
        return kChainsRefused;
      for (int s = 0; s < sources_; ++s) {
        const int32_t own = s == f.source ? (forward ? f.weight : -f.weight) : 0;
        if (edge_delta_[static_cast<size_t>(e) * sources_ + s] != own) return kChainsRefused;
      }
      chain_of_edge_[e] = static_cast<int32_t>(c);
      chain_edge[c] = e;
      chain_forward_[e] = forward ? 1 : 0;
      // The points inside: none may fold back (two edges leaving it the same way), the least
      // one kept; and the least segment by its ends.
      int32_t least = b;
      Pt least_lo = std::min(f.a, f.b), least_hi = std::max(f.a, f.b);
      Pt low_point = chains->segs[b + 1].a;
      int32_t low_seg = b + 1;
      // The chain's points: its first and last, and the start of each segment after the first.
      int64_t ylo = std::min(f.a.y, l.b.y), yhi = std::max(f.a.y, l.b.y);
      for (int32_t k = b + 1; k < end; ++k) {
        const Segment &t = chains->segs[k], &u = chains->segs[k - 1];
        if (t.source != f.source || t.weight != f.weight || t.a != u.b) return kChainsRefused;
        ylo = std::min(ylo, t.a.y);
        yhi = std::max(yhi, t.a.y);
        const Pt back{u.a.x - t.a.x, u.a.y - t.a.y}, ahead{t.b.x - t.a.x, t.b.y - t.a.y};
        // Directions that fold back on each other are of one sign in each axis (zero with zero):
        // a sign that differs settles it without the turn.
        if (((back.x ^ ahead.x) | (back.y ^ ahead.y)) >= 0 &&
            Half(back.x, back.y) == Half(ahead.x, ahead.y) && Orient({0, 0}, back, ahead) == 0)
          return kChainsRefused;
        if (t.a < low_point) {
          low_point = t.a;
          low_seg = k;
        }
        // t.a ends the segment before, so it is no less than least_lo: this segment's lower end
        // is below least_lo only when t.b is (t.b is then its lower end, t.a its upper), and
        // equal to it only when one of its ends is.
        if (t.b < least_lo) {
          least = k;
          least_lo = t.b;
          least_hi = t.a;
        } else if (t.a == least_lo || t.b == least_lo) {
          const Pt hi = std::max(t.a, t.b);
          if (hi < least_hi) {
            least = k;
            least_hi = hi;
          }
        }
      }
      chain_low[c] = low_point;
      chain_low_seg[c] = low_seg;
      chain_min_seg_[c] = least;
      chain_ylo[c] = ylo;
      chain_yhi[c] = yhi;
    }
    chains_ = chains;
  }

  // Outgoing half-edges of each node, counter-clockwise from the direction of +x.
  const int32_t nh = 2 * ne;
  out_begin_.assign(nv + 1, 0);
  for (int32_t h = 0; h < nh; ++h) ++out_begin_[Origin(h) + 1];
  for (int32_t v = 0; v < nv; ++v) out_begin_[v + 1] += out_begin_[v];
  out_.resize(nh);  // every entry is written below
  {
    std::vector<int32_t> &fill = work.fill;
    fill.assign(out_begin_.begin(), out_begin_.end() - 1);
    for (int32_t h = 0; h < nh; ++h) out_[fill[Origin(h)]++] = h;
  }
  // Every half-edge is in the list of its origin, so the loop below writes every entry of both.
  pos_.resize(nh);
  next_.resize(nh);
  for (int32_t v = 0; v < nv; ++v) {
    const Pt &o = nodes_[v];
    auto dir = [&](int32_t h) {
      if (chains_ != nullptr) return Direction(h);
      const Pt &d = nodes_[Dest(h)];
      return Pt{d.x - o.x, d.y - o.y};
    };
    auto first = out_.begin() + out_begin_[v], last = out_.begin() + out_begin_[v + 1];
    auto ccw = [&](int32_t p, int32_t q) {
      const Pt a = dir(p), b = dir(q);
      const int ha = Half(a.x, a.y), hb = Half(b.x, b.y);
      if (ha != hb) return ha < hb;
      return Orient({0, 0}, a, b) > 0;
    };
    // Most nodes join two edges: one comparison orders them as the sort would, and the test of
    // the pair's directions below is the same comparison's (the turn of the two directions is
    // zero in either order), on the directions taken once.
    if (last - first == 2) {
      const Pt a = dir(first[0]), b = dir(first[1]);
      const int ha = Half(a.x, a.y), hb = Half(b.x, b.y);
      const int turn = ha == hb ? Orient({0, 0}, b, a) : 0;
      if (ha != hb ? hb < ha : turn > 0) std::swap(first[0], first[1]);
      const int32_t at = out_begin_[v];
      pos_[first[0]] = at;
      pos_[first[1]] = at + 1;
      next_[first[0] ^ 1] = first[1];
      next_[first[1] ^ 1] = first[0];
      if (ha == hb && turn == 0) return kSameDirection;
      continue;
    }
    std::sort(first, last, ccw);
    for (auto it = first; it != last; ++it) {
      pos_[*it] = static_cast<int32_t>(it - out_.begin());
      // The edge after the twin of *it in a face walk: the one before *it, clockwise.
      next_[*it ^ 1] = it == first ? *(last - 1) : *(it - 1);
      if (it + 1 != last) {
        const Pt a = dir(*it), b = dir(*(it + 1));
        if (Half(a.x, a.y) == Half(b.x, b.y) && Orient({0, 0}, a, b) == 0) return kSameDirection;
      }
    }
  }

  // Faces: cycles of the successor map.
  face_.assign(nh, -1);
  face_first_.clear();
  face_count_ = 0;
  TqsPoll poll;
  for (int32_t h = 0; h < nh; ++h) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    if (face_[h] >= 0) continue;
    face_first_.push_back(h);
    int32_t g = h;
    for (int32_t steps = 0; face_[g] < 0; ++steps) {
      if (steps > nh) return kNoConvergence;
      face_[g] = face_count_;
      g = Next(g);
    }
    ++face_count_;
  }

  // Connected components, each with its lowest node and envelope.
  Dsu dsu(nv, work.parent);
  for (int32_t e = 0; e < ne; ++e) dsu.Join(edge_lo_[e], edge_hi_[e]);
  std::vector<int32_t> &comp_of = work.comp_of, &comp_node = work.comp_node;
  comp_of.assign(nv, -1);
  comp_node.clear();
  for (int32_t v = 0; v < nv; ++v) {
    const int32_t r = dsu.Find(v);
    if (comp_of[r] < 0) {
      comp_of[r] = static_cast<int32_t>(comp_node.size());
      comp_node.push_back(v);  // nodes are sorted: the first is the lowest
    }
    comp_of[v] = comp_of[r];
  }
  const int32_t nc = static_cast<int32_t>(comp_node.size());
  // The least point of each component, which may lie inside one of its chains (that chain then
  // given in low_chain).
  std::vector<Pt> &low = work.low;
  std::vector<int32_t> &low_chain = work.low_chain;
  low.assign(nc, Pt{});
  low_chain.assign(nc, -1);
  for (int32_t c = 0; c < nc; ++c) low[c] = nodes_[comp_node[c]];
  if (chains_ != nullptr) {
    for (int32_t e = 0; e < ne; ++e) {
      const int32_t ch = chain_of_edge_[e];
      if (ch < 0) continue;
      const int32_t c = comp_of[edge_lo_[e]];
      if (chain_low[ch] < low[c]) {
        low[c] = chain_low[ch];
        low_chain[c] = ch;
      }
    }
  }
  std::vector<int32_t> &face_begin = work.face_begin, &face_edges = work.face_edges;
  face_begin.assign(face_count_ + 1, 0);
  face_edges.resize(nh);  // every entry is written below
  for (int32_t h = 0; h < nh; ++h) ++face_begin[face_[h] + 1];
  for (int32_t f = 0; f < face_count_; ++f) face_begin[f + 1] += face_begin[f];
  {
    std::vector<int32_t> &fill = work.fill;
    fill.assign(face_begin.begin(), face_begin.end() - 1);
    for (int32_t h = 0; h < nh; ++h) face_edges[fill[face_[h]]++] = h;
  }

  // The winding of each component's outer face is the winding of its lowest node about every
  // other component: the weighted crossings of the ray from the node towards +x. The node lies on
  // no other component, so every other edge may be counted. One pass over the edges meets, for
  // each edge, the lowest nodes within its y range (sorted by y), and adds its crossing of their
  // rays.
  std::vector<int32_t> &ray_winding = work.ray_winding;
  ray_winding.assign(static_cast<size_t>(nc) * sources_, 0);
  if (nc > 1) {
    std::vector<std::pair<int64_t, int32_t>> &ray_y = work.ray_y;
    ray_y.resize(nc);  // every entry is written below
    for (int32_t c = 0; c < nc; ++c) ray_y[c] = {low[c].y, c};
    std::sort(ray_y.begin(), ray_y.end());
    const auto *rays_end = ray_y.data() + ray_y.size();
    auto ray_at_or_above = [&](int64_t y) {
      return FirstNotBelow(ray_y, y, [](const auto &r) { return r.first; });
    };
    // The crossing of the edge from u to v (u < v), of winding changes d, with the ray of
    // component c, which lies in the edge's y range.
    auto add = [&](const Pt &u, const Pt &v, const int32_t *d, int32_t c) {
      const Pt &pp = low[c];
      int sign = 0;
      if (u.y <= pp.y && pp.y < v.y && Orient(u, v, pp) > 0) sign = 1;
      if (v.y <= pp.y && pp.y < u.y && Orient(u, v, pp) < 0) sign = -1;
      if (sign == 0) return;
      for (int s = 0; s < sources_; ++s)
        ray_winding[static_cast<size_t>(c) * sources_ + s] += sign * d[s];
    };
    // The crossings of the edge from u to v (u < v), of winding changes d, with the rays.
    auto cross = [&](const Pt &u, const Pt &v, const int32_t *d, int32_t own) {
      if (u.y == v.y) return;  // a ray never crosses a horizontal edge
      const int64_t ylo = std::min(u.y, v.y), yhi = std::max(u.y, v.y);
      for (const auto *it = ray_at_or_above(ylo); it != rays_end && it->first < yhi; ++it)
        if (it->second != own) add(u, v, d, it->second);
    };
    // A chain's segments meet only the rays within the chain's y range: when there are few,
    // each segment looks at those alone instead of searching all rays (the same rays are met,
    // the windings are sums of the same terms).
    constexpr ptrdiff_t kFewRays = 16;
    for (int32_t e = 0; e < ne; ++e) {
      if (poll.Due()) return TQ_ERR_INTERRUPTED;
      const int32_t own = comp_of[edge_lo_[e]];
      if (chains_ != nullptr && chain_of_edge_[e] >= 0) {
        // A chain crosses the rays as its own segments do, each an edge of its own.
        const int32_t ch = chain_of_edge_[e];
        const int32_t b = chains_->begin[ch], end = chains_->begin[ch + 1];
        const int64_t ylo = chain_ylo[ch], yhi = chain_yhi[ch];
        const auto *first = ray_at_or_above(ylo), *last = first;
        while (last != rays_end && last->first < yhi && last - first <= kFewRays) ++last;
        if (first == last) continue;  // no ray in reach
        const bool few = last == rays_end || last->first >= yhi;
        // The rays are sorted by y: a segment whose y range [low, high) holds none of the few
        // rays' y (all below low, or at or above high) crosses none of them.
        const int64_t ray_lo = first->first, ray_hi = (last - 1)->first;
        for (int32_t k = b; k < end; ++k) {
          const Segment &t = chains_->segs[k];
          if (few && (std::max(t.a.y, t.b.y) <= ray_lo || std::min(t.a.y, t.b.y) > ray_hi))
            continue;
          int32_t d[2] = {0, 0};
          d[t.source] = t.a < t.b ? t.weight : -t.weight;
          const Pt &u = t.a < t.b ? t.a : t.b, &v = t.a < t.b ? t.b : t.a;
          if (!few) {
            cross(u, v, d, own);
            continue;
          }
          if (u.y == v.y) continue;
          const int64_t slo = std::min(u.y, v.y), shi = std::max(u.y, v.y);
          for (const auto *it = first; it != last; ++it)
            if (it->first >= slo && it->first < shi && it->second != own) add(u, v, d, it->second);
        }
        continue;
      }
      cross(nodes_[edge_lo_[e]], nodes_[edge_hi_[e]],
            &edge_delta_[static_cast<size_t>(e) * sources_], own);
    }
  }
  winding_.assign(static_cast<size_t>(face_count_) * sources_, INT32_MIN);
  std::vector<int32_t> &queue = work.queue;
  for (int32_t c = 0; c < nc; ++c) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    // The face left of the lowest node: left of its last outgoing edge of the upper half-plane,
    // or of its last edge.
    int32_t outer;
    if (low_chain[c] < 0) {
      const int32_t p = comp_node[c];
      int32_t pick = out_[out_begin_[p + 1] - 1];
      for (int32_t k = out_begin_[p]; k < out_begin_[p + 1]; ++k) {
        const Pt d = Direction(out_[k]);
        if (Half(d.x, d.y) == 0) pick = out_[k];
      }
      outer = face_[pick];
    } else {
      // The lowest point lies inside a chain: its two edges there, back and ahead along the
      // chain, in counter-clockwise order as a node's edges are sorted.
      const int32_t ch = low_chain[c], k = chain_low_seg[ch];
      const Segment &t = chains_->segs[k], &u = chains_->segs[k - 1];
      const Pt back{u.a.x - t.a.x, u.a.y - t.a.y}, ahead{t.b.x - t.a.x, t.b.y - t.a.y};
      auto ccw = [](const Pt &a, const Pt &b) {
        const int ha = Half(a.x, a.y), hb = Half(b.x, b.y);
        if (ha != hb) return ha < hb;
        return Orient({0, 0}, a, b) > 0;
      };
      const bool ahead_first = ccw(ahead, back);
      const Pt &d0 = ahead_first ? ahead : back, &d1 = ahead_first ? back : ahead;
      bool pick_ahead = !ahead_first;  // the last edge
      if (Half(d0.x, d0.y) == 0) pick_ahead = ahead_first;
      if (Half(d1.x, d1.y) == 0) pick_ahead = !ahead_first;
      const int32_t e = chain_edge[ch];
      const int32_t along = chain_forward_[e] ? 2 * e : 2 * e + 1;
      outer = face_[pick_ahead ? along : along ^ 1];
    }
    const int32_t *w = &ray_winding[static_cast<size_t>(c) * sources_];
    for (int s = 0; s < sources_; ++s) winding_[static_cast<size_t>(outer) * sources_ + s] = w[s];
    queue.assign(1, outer);
    while (!queue.empty()) {
      const int32_t f = queue.back();
      queue.pop_back();
      for (int32_t k = face_begin[f]; k < face_begin[f + 1]; ++k) {
        const int32_t h = face_edges[k], g = face_[h ^ 1];
        if (winding_[static_cast<size_t>(g) * sources_] != INT32_MIN) continue;
        for (int s = 0; s < sources_; ++s)
          winding_[static_cast<size_t>(g) * sources_ + s] =
              winding_[static_cast<size_t>(f) * sources_ + s] - Delta(h, s);
        queue.push_back(g);
      }
    }
  }
  return kOk;
}

void Arrangement::Slivers(double min_area, double max_thin) {
  if (sources_ != 2) return;
  std::vector<std::pair<int32_t, int32_t>> change;
  for (int32_t f = 0; f < face_count_; ++f) {
    int32_t *w = &winding_[static_cast<size_t>(f) * 2];
    const int code = (w[0] > 0 ? 1 : 0) | (w[1] > 0 ? 2 : 0);
    if (code == 0) continue;
    I128 twice = 0;
    int64_t minx = INT64_MAX, miny = INT64_MAX, maxx = INT64_MIN, maxy = INT64_MIN;
    bool free_side = false;
    const int32_t h0 = face_first_[f];
    const Pt o = nodes_[Origin(h0)];
    int32_t h = h0;
    do {
      const Pt &a = nodes_[Origin(h)], &b = nodes_[Dest(h)];
      twice += static_cast<I128>(a.x - o.x) * (b.y - o.y) - static_cast<I128>(a.y - o.y) * (b.x - o.x);
      minx = std::min(minx, a.x);
      miny = std::min(miny, a.y);
      maxx = std::max(maxx, a.x);
      maxy = std::max(maxy, a.y);
      if (Delta(h, 1) == 0) free_side = true;
      h = Next(h);
    } while (h != h0);
    if (twice <= 0) continue;  // the outer side of a component
    const double area = static_cast<double>(twice) / 2.0;
    const double d = static_cast<double>(std::max(maxx - minx, maxy - miny));
    const bool sliver = !(area >= min_area) || d * d / area > max_thin;
    if (!sliver || !free_side) continue;
    change.push_back({f, code == 2 ? 1 : 0});
  }
  for (const auto &c : change) winding_[static_cast<size_t>(c.first) * 2] = c.second;
}

int Arrangement::Rings(const Predicate &inside, std::vector<std::vector<Pt>> &rings,
                       bool *apart) const {
  const int32_t nh = static_cast<int32_t>(face_.size());
  std::vector<uint8_t> in(face_count_);
  for (int32_t f = 0; f < face_count_; ++f)
    in[f] = inside(&winding_[static_cast<size_t>(f) * sources_]) ? 1 : 0;
  auto boundary = [&](int32_t h) { return in[face_[h]] && !in[face_[h ^ 1]]; };
  std::vector<uint8_t> used(nh, 0);
  std::vector<int32_t> where(nodes_.size(), -1), walk, stack;
  auto emit = [&](size_t from) {
    std::vector<Pt> ring;
    ring.reserve(stack.size() - from + 1);
    for (size_t k = from; k < stack.size(); ++k) ring.push_back(nodes_[stack[k]]);
    ring.push_back(nodes_[stack[from]]);
    if (ring.size() >= 4) rings.push_back(std::move(ring));
  };
  if (apart != nullptr) *apart = true;
  TqsPoll poll;
  for (int32_t h0 = 0; h0 < nh; ++h0) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    if (used[h0] || !boundary(h0)) continue;
    walk.clear();
    int32_t h = h0;
    for (int32_t steps = 0;; ++steps) {
      if (steps > nh) return kNoConvergence;
      used[h] = 1;
      walk.push_back(Origin(h));
      if (apart != nullptr && *apart && SharedOnBoundary(Origin(h), boundary)) *apart = false;
      const int32_t next = NextOnBoundary(h, boundary);
      if (next < 0) return kNoConvergence;
      h = next;
      if (h == h0) break;
    }
    // Split the walk where it passes a node twice.
    stack.clear();
    for (int32_t v : walk) {
      if (where[v] >= 0) {
        const size_t k = static_cast<size_t>(where[v]);
        emit(k);
        for (size_t r = k + 1; r < stack.size(); ++r) where[stack[r]] = -1;
        stack.resize(k + 1);
      } else {
        where[v] = static_cast<int32_t>(stack.size());
        stack.push_back(v);
      }
    }
    emit(0);
    for (int32_t v : stack) where[v] = -1;
  }
  return kOk;
}

namespace {

// The working arrays of the walk of rings with chains, kept by the thread (see BuildWork).
struct ChainRingsWork {
  // A node passed by the walks: its place among the walks' points.
  struct NodeStep {
    size_t at;
    int32_t node;
  };
  // A walk: its points, its least half-edge's place among them, its nodes, that half-edge.
  struct Cycle {
    size_t begin, end, least;
    size_t nodes_begin, nodes_end;
    HalfEdgeKey key;
  };
  struct Step {
    Pt p;
    int32_t node;  // -1 inside a chain
  };
  std::vector<uint8_t> in, used;
  std::vector<Pt> points;
  std::vector<NodeStep> node_steps;
  std::vector<Cycle> cycles;
  std::vector<int32_t> where, node_of;
  std::vector<Step> stack;
  size_t Bytes() const {
    return tq_thread::CapacityBytes(in, used, points, node_steps, cycles, where, node_of, stack);
  }
};

}  // namespace

int Arrangement::RingsWithChains(const Predicate &inside, std::vector<std::vector<Pt>> &rings,
                                 bool *apart) const {
  if (chains_ == nullptr) return Rings(inside, rings, apart);
  // Rings walks the boundary from its half-edges in order of index, each walk a whole cycle of
  // the boundary (a cycle starts at its least half-edge), and splits each walk where it passes a
  // node twice. With every chain's own segments as edges, the half-edges would be ordered by the
  // points of their edges (lower, upper) and then by direction (lower to upper first). So every
  // cycle is walked here with each chain's points laid out, its least half-edge in that order
  // noted, and the cycles are then split from their least half-edges in the order of those.
  const int32_t nh = static_cast<int32_t>(face_.size());
  ChainRingsWork &work = tq_thread::Own<ChainRingsWork>();
  const tq_thread::BoundAtExit<ChainRingsWork> bound(work);
  std::vector<uint8_t> &in = work.in;
  in.resize(face_count_);  // every entry is written below
  for (int32_t f = 0; f < face_count_; ++f)
    in[f] = inside(&winding_[static_cast<size_t>(f) * sources_]) ? 1 : 0;
  auto boundary = [&](int32_t h) { return in[face_[h]] && !in[face_[h ^ 1]]; };
  // The walks' points one after another, and the places among them of the nodes passed with
  // the nodes (a point inside a chain is no node: such a point is passed once).
  using NodeStep = ChainRingsWork::NodeStep;
  using Key = HalfEdgeKey;
  using Cycle = ChainRingsWork::Cycle;
  std::vector<Pt> &points = work.points;
  std::vector<NodeStep> &node_steps = work.node_steps;
  std::vector<Cycle> &cycles = work.cycles;
  points.clear();
  node_steps.clear();
  cycles.clear();
  // Room for every point at once: each edge's origin and every chain's points inside.
  points.reserve(static_cast<size_t>(nh / 2) + chains_->segs.size());
  std::vector<uint8_t> &used = work.used;
  used.assign(nh, 0);
  if (apart != nullptr) *apart = true;
  TqsPoll poll;
  for (int32_t h0 = 0; h0 < nh; ++h0) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    if (used[h0] || !boundary(h0)) continue;
    Cycle cycle{points.size(), 0, 0, node_steps.size(), 0, {}};
    bool any = false;
    auto note = [&](const Key &k, size_t at) {
      if (!any || k < cycle.key) {
        cycle.key = k;
        cycle.least = at;
        any = true;
      }
    };
    int32_t h = h0;
    for (int32_t steps_taken = 0;; ++steps_taken) {
      if (steps_taken > nh) return kNoConvergence;
      used[h] = 1;
      // As in Rings; a point inside a chain is a node of two edges in the arrangement of the
      // chains' own segments (see Build), passed by one ring once.
      if (apart != nullptr && *apart && SharedOnBoundary(Origin(h), boundary)) *apart = false;
      const int32_t e = h >> 1, ch = chain_of_edge_[e];
      if (ch < 0) {
        note(Key{nodes_[edge_lo_[e]], nodes_[edge_hi_[e]], h & 1}, points.size());
        node_steps.push_back(NodeStep{points.size(), Origin(h)});
        points.push_back(nodes_[Origin(h)]);
      } else {
        const int32_t b = chains_->begin[ch], end = chains_->begin[ch + 1];
        const int32_t least = chain_min_seg_[ch];
        const Segment &m = chains_->segs[least];
        const size_t at = points.size();
        const Segment *const cs = chains_->segs.data();
        node_steps.push_back(NodeStep{at, Origin(h)});
        if (AlongChain(h)) {
          note(Key{std::min(m.a, m.b), std::max(m.a, m.b), m.a < m.b ? 0 : 1},
               at + static_cast<size_t>(least - b));
          points.push_back(cs[b].a);
          for (int32_t k = b + 1; k < end; ++k) points.push_back(cs[k].a);
        } else {
          note(Key{std::min(m.a, m.b), std::max(m.a, m.b), m.b < m.a ? 0 : 1},
               at + static_cast<size_t>(end - 1 - least));
          points.push_back(cs[end - 1].b);
          for (int32_t k = end - 1; k > b; --k) points.push_back(cs[k].a);
        }
      }
      const int32_t next = NextOnBoundary(h, boundary);
      if (next < 0) return kNoConvergence;
      h = next;
      if (h == h0) break;
    }
    cycle.end = points.size();
    cycle.nodes_end = node_steps.size();
    cycles.push_back(cycle);
  }
  std::sort(cycles.begin(), cycles.end(),
            [](const Cycle &a, const Cycle &b) { return a.key < b.key; });
  std::vector<int32_t> &where = work.where;
  where.assign(nodes_.size(), -1);
  using Step = ChainRingsWork::Step;
  std::vector<Step> &stack = work.stack;
  stack.clear();
  // Per point of a cycle that passes a node twice: its node or -1.
  std::vector<int32_t> &node_of = work.node_of;
  auto emit = [&](size_t from) {
    std::vector<Pt> ring;
    ring.reserve(stack.size() - from + 1);
    for (size_t k = from; k < stack.size(); ++k) ring.push_back(stack[k].p);
    ring.push_back(stack[from].p);
    if (ring.size() >= 4) rings.push_back(std::move(ring));
  };
  for (const Cycle &cycle : cycles) {
    if (poll.Due()) return TQ_ERR_INTERRUPTED;
    const size_t n = cycle.end - cycle.begin;
    // A walk that passes no node twice is one ring, read from its least half-edge on: what the
    // splitting below would give it (most walks; the points inside chains are passed once).
    bool repeats = false;
    for (size_t q = cycle.nodes_begin; q < cycle.nodes_end; ++q) {
      const int32_t v = node_steps[q].node;
      if (where[v] >= 0) {
        repeats = true;
        break;
      }
      where[v] = 0;
    }
    for (size_t q = cycle.nodes_begin; q < cycle.nodes_end; ++q) where[node_steps[q].node] = -1;
    if (!repeats) {
      if (n + 1 < 4) continue;
      const Pt *const p = points.data();
      std::vector<Pt> ring;
      ring.reserve(n + 1);
      ring.insert(ring.end(), p + cycle.least, p + cycle.end);
      ring.insert(ring.end(), p + cycle.begin, p + cycle.least);
      ring.push_back(p[cycle.least]);
      rings.push_back(std::move(ring));
      continue;
    }
    // The walk from the least half-edge, split where it passes a node twice.
    node_of.assign(n, -1);
    for (size_t q = cycle.nodes_begin; q < cycle.nodes_end; ++q)
      node_of[node_steps[q].at - cycle.begin] = node_steps[q].node;
    stack.clear();
    for (size_t r = 0; r < n; ++r) {
      size_t at = cycle.least + r;
      if (at >= cycle.end) at -= n;
      const Step s{points[at], node_of[at - cycle.begin]};
      if (s.node >= 0 && where[s.node] >= 0) {
        const size_t k = static_cast<size_t>(where[s.node]);
        emit(k);
        for (size_t q = k + 1; q < stack.size(); ++q)
          if (stack[q].node >= 0) where[stack[q].node] = -1;
        stack.resize(k + 1);
      } else {
        if (s.node >= 0) where[s.node] = static_cast<int32_t>(stack.size());
        stack.push_back(s);
      }
    }
    emit(0);
    for (const Step &s : stack)
      if (s.node >= 0) where[s.node] = -1;
  }
  return kOk;
}

double RingArea(const std::vector<Pt> &ring) {
  if (ring.size() < 4) return 0.0;
  I128 sum = 0;
  const Pt o = ring[0];
  for (size_t k = 1; k + 1 < ring.size(); ++k) {
    const I128 ax = ring[k].x - o.x, ay = ring[k].y - o.y;
    const I128 bx = ring[k + 1].x - o.x, by = ring[k + 1].y - o.y;
    sum += ax * by - ay * bx;
  }
  return static_cast<double>(sum) / 2.0;
}

namespace {

// Whether the exact sum of the fan's terms of a ring of n points whose envelope has sides sx and sy
// lies below 2^63 (it is then read exactly from any sum of terms that equals it modulo 2^64): each
// term is at most twice the product of the envelope's sides, the offsets from the first point
// lying within them.
bool FanSumFits(uint64_t sx, uint64_t sy, size_t n) {
  constexpr uint64_t kNarrow = uint64_t{1} << 31;
  using U128 = unsigned __int128;
  return sx < kNarrow && sy < kNarrow && static_cast<U128>(2 * sx * sy) * (n - 2) < (U128{1} << 63);
}

// The ring's area and envelope for any ring, open or closed, short or long: the terms of the fan
// about its first point (RingArea's) summed while the envelope is taken.
double FanAreaAndEnvelope(const std::vector<Pt> &ring, TqIntEnvelope &env) {
  const size_t n = ring.size();
  TqIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  auto take = [&e](const Pt &q) {
    e.minx = std::min(e.minx, q.x);
    e.miny = std::min(e.miny, q.y);
    e.maxx = std::max(e.maxx, q.x);
    e.maxy = std::max(e.maxy, q.y);
  };
  if (n < 4) {
    for (const Pt &q : ring) take(q);
    env = e;
    return 0.0;
  }
  // The terms of RingArea summed modulo 2^64 while the envelope is taken: when the sum of their
  // magnitudes is below 2^63, that sum modulo 2^64 is the exact sum.
  const Pt *const p = ring.data();
  const uint64_t ox = static_cast<uint64_t>(p[0].x), oy = static_cast<uint64_t>(p[0].y);
  take(p[0]);
  take(p[1]);
  uint64_t ax = static_cast<uint64_t>(p[1].x) - ox, ay = static_cast<uint64_t>(p[1].y) - oy;
  uint64_t sum = 0;
  for (size_t k = 2; k < n; ++k) {
    const Pt &q = p[k];
    take(q);
    const uint64_t bx = static_cast<uint64_t>(q.x) - ox, by = static_cast<uint64_t>(q.y) - oy;
    sum += ax * by - ay * bx;
    ax = bx;
    ay = by;
  }
  env = e;
  const uint64_t sx = static_cast<uint64_t>(e.maxx) - static_cast<uint64_t>(e.minx);
  const uint64_t sy = static_cast<uint64_t>(e.maxy) - static_cast<uint64_t>(e.miny);
  if (FanSumFits(sx, sy, n)) return static_cast<double>(static_cast<int64_t>(sum)) / 2.0;
  return RingArea(ring);
}

}  // namespace

double RingAreaAndEnvelope(const std::vector<Pt> &ring, TqIntEnvelope &env) {
  const size_t n = ring.size();
  if (n < 4 || ring.front() != ring.back()) return FanAreaAndEnvelope(ring, env);
  // A closed ring: twice its area is also the sum of (x[k] - x[0]) (y[k + 1] - y[k - 1]), one
  // product a point where the fan takes two; both sums equal it, so modulo 2^64 they are the same
  // number, and ClosedRingSum gives it for a ring that FanSumFits.
  TqIntEnvelope e;
  const uint64_t sum = ClosedRingSum(ring.data(), n, e);
  env = e;
  const uint64_t sx = static_cast<uint64_t>(e.maxx) - static_cast<uint64_t>(e.minx);
  const uint64_t sy = static_cast<uint64_t>(e.maxy) - static_cast<uint64_t>(e.miny);
  if (FanSumFits(sx, sy, n)) return static_cast<double>(static_cast<int64_t>(sum)) / 2.0;
  return RingArea(ring);
}

double RingAreaEnvelopeAndShell(const std::vector<Pt> &ring, TqIntEnvelope &env, double &shell) {
  const size_t n = ring.size();
  static_assert(sizeof(Pt) == sizeof(TqSimpleIntPoint) &&
                    offsetof(Pt, y) == offsetof(TqSimpleIntPoint, y),
                "a point of the arrangement is laid out as a shape's point");
  const auto *q = reinterpret_cast<const TqSimpleIntPoint *>(ring.data());
  if (n < 4 || ring.front() != ring.back()) {
    shell = n == 0 ? 0.0 : TqsShellArea(q, q + n - 1);
    return FanAreaAndEnvelope(ring, env);
  }
  TqIntEnvelope e;
  double terms = 0.0;
  const uint64_t sum = ClosedRingSumAndShell(ring.data(), n, e, terms);
  env = e;
  const uint64_t sx = static_cast<uint64_t>(e.maxx) - static_cast<uint64_t>(e.minx);
  const uint64_t sy = static_cast<uint64_t>(e.maxy) - static_cast<uint64_t>(e.miny);
  // Within a box of sides below 2^31 each term is a whole number below 2^62, converted with one
  // rounding as TqsShellArea's product of its two exact factors is, and the terms were added in
  // its order: the sum is its sum.
  constexpr uint64_t kNarrow = uint64_t{1} << 31;
  shell = sx < kNarrow && sy < kNarrow ? terms * 0.5 : TqsShellArea(q, q + n - 1);
  if (FanSumFits(sx, sy, n)) return static_cast<double>(static_cast<int64_t>(sum)) / 2.0;
  return RingArea(ring);
}

bool MidpointInRing(const Pt &p, const Pt &q, const std::vector<Pt> &ring) {
  const Pt m{p.x + q.x, p.y + q.y};
  bool inside = false;
  for (size_t k = 0; k + 1 < ring.size(); ++k) {
    const Pt u{2 * ring[k].x, 2 * ring[k].y}, v{2 * ring[k + 1].x, 2 * ring[k + 1].y};
    if ((u.y > m.y) == (v.y > m.y)) continue;
    const int o = Orient(u, v, m);
    if (v.y > u.y ? o > 0 : o < 0) inside = !inside;
  }
  return inside;
}

std::vector<TqIntEnvelope> RingEnvelopes(const std::vector<std::vector<Pt>> &rings) {
  std::vector<TqIntEnvelope> env(rings.size());
  for (size_t k = 0; k < rings.size(); ++k) {
    TqIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const Pt &p : rings[k]) {
      e.minx = std::min(e.minx, p.x);
      e.miny = std::min(e.miny, p.y);
      e.maxx = std::max(e.maxx, p.x);
      e.maxy = std::max(e.maxy, p.y);
    }
    env[k] = e;
  }
  return env;
}

bool MidpointInRings(const Pt &p, const Pt &q, const std::vector<std::vector<Pt>> &rings,
                     const std::vector<TqIntEnvelope> &env) {
  bool inside = false;
  const int64_t mx2 = p.x + q.x, my2 = p.y + q.y;
  for (size_t r = 0; r < rings.size(); ++r) {
    const TqIntEnvelope &e = env[r];
    if (mx2 < 2 * e.minx || mx2 > 2 * e.maxx || my2 < 2 * e.miny || my2 > 2 * e.maxy) continue;
    if (MidpointInRing(p, q, rings[r])) inside = !inside;
  }
  return inside;
}

int ShapeRings(const TqShape *shape, std::vector<std::vector<Pt>> &rings) {
  if (shape->entity == TQ_ENTITY_NIL || (shape->entity & TQ_ENTITY_POINT)) return TQ_ERR_BAD_ENTITY;
  const int status = tqs_runs::ForEachRing(shape, [&](int32_t rs, int32_t rc, int32_t, int32_t) {
    std::vector<Pt> ring;
    ring.reserve(rc);
    for (int32_t k = rs; k < rs + rc; ++k) ring.push_back(P(shape->points[k]));
    rings.push_back(std::move(ring));
    return TQ_OK;
  });
  return status == TQ_OK || status == TQ_ERR_NULL_POINTER ? status : TQ_ERR_INTEGRITY;
}

int NestRings(const std::vector<std::vector<Pt>> &rings, const std::vector<double> &areas,
              std::vector<std::vector<int32_t>> &order, std::vector<TqIntEnvelope> *env_out) {
  std::vector<TqIntEnvelope> own;
  std::vector<TqIntEnvelope> &env = env_out != nullptr ? *env_out : own;
  env = RingEnvelopes(rings);
  return NestEnvelopedRings(rings, areas, env, order);
}

int NestEnvelopedRings(const std::vector<std::vector<Pt>> &rings, const std::vector<double> &areas,
                       const std::vector<TqIntEnvelope> &env,
                       std::vector<std::vector<int32_t>> &order, bool holes_in_shells) {
  std::vector<int32_t> shells;
  for (int32_t k = 0; k < static_cast<int32_t>(rings.size()); ++k)
    if (areas[k] > 0) shells.push_back(k);
  std::stable_sort(shells.begin(), shells.end(),
                   [&](int32_t p, int32_t q) { return areas[p] > areas[q]; });
  order.assign(shells.size(), {});
  for (size_t s = 0; s < shells.size(); ++s) order[s].push_back(shells[s]);
  TqsPoll poll;
  for (int32_t k = 0; k < static_cast<int32_t>(rings.size()); ++k) {
    if (areas[k] >= 0) continue;
    const TqIntEnvelope &h = env[k];
    auto holds = [&h](const TqIntEnvelope &e) {
      return !(e.minx > h.minx || e.miny > h.miny || e.maxx < h.maxx || e.maxy < h.maxy);
    };
    if (holes_in_shells) {
      // The shell holding the hole holds its envelope: when only one does, it is that shell.
      size_t holder = shells.size(), count = 0;
      for (size_t s = shells.size(); s-- > 0 && count < 2;) {
        if (!holds(env[shells[s]])) continue;
        holder = s;
        ++count;
      }
      if (count == 1) {
        order[holder].push_back(k);
        continue;
      }
    }
    // Smallest shell first: walk the shells from the end.
    for (size_t s = shells.size(); s-- > 0;) {
      if (poll.Due()) return TQ_ERR_INTERRUPTED;
      if (!holds(env[shells[s]])) continue;
      if (poll.Due(static_cast<int64_t>(rings[shells[s]].size()))) return TQ_ERR_INTERRUPTED;
      if (MidpointInRing(rings[k][0], rings[k][1], rings[shells[s]])) {
        order[s].push_back(k);
        break;
      }
    }
  }
  return kOk;
}

}  // namespace tq_arrange
