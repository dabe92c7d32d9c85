// Overlays pairs of valid areas built from the fuzz bytes: rings of arbitrary points are cleaned
// into valid areas, then overlaid and united. Every result must verify, except that holes of two
// parts may meet where the parts' shells meet, which verification refuses by rule though no
// writing of such a region passes (see OnlyHolesOfPartsMeetingAtShells). The areas are balanced on
// the overlay made without the sliver rule: intersection plus each difference must give the
// cleaned input's area, up to what cutting its boundary at rounded crossings may move (at most
// half a cell diagonal times half the longest segment for each result vertex that is not the
// input's own), and the union, which has no sliver rule, must equal the three parts together.
// The overlay with the rule (minimum area 0.5, squared envelope side over area at most 10^12, as
// the shape operations call it) may differ from it only by the faces that the rule hands across
// the first input's boundary: the first's difference loses at most the area of its parts that
// fail the rule, the intersection gains or loses at most that of the intersection's and the
// second's difference's parts that fail it, and the second input's cover stays whole. Areas are
// compared as measured (TqsShapeArea sums products of coordinate differences in double), so each
// comparison also allows the rounding of those sums, which far from the origin or on wide shapes
// exceeds any fixed bound (an area of 3e17 is measured to the nearest 64), and of its own
// additions; nothing else.
// Input that starts with "POLYGON" or "MULTIPOLYGON" is two such texts split by ';' (the seeds
// hold real shapes in this form), cleaned the same way.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/tq_overlay.h"
#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "tests/fuzz/fuzz_shapes.h"

namespace {

using Reader = FuzzBytes;

TqShape *NewShape(int capacity) {
  return FuzzNewShape(capacity);
}

// An area of one or two rings of 3 to 10 points each on a 64 by 64 lattice of step 7 grid units,
// cleaned. The fine lattice makes rings that touch at vertices, or pass a unit from each other,
// common.
TqShape *ReadArea(Reader &r) {
  uint8_t head;
  if (!r.Next(&head)) return nullptr;
  const int rings = 1 + (head & 1);
  std::vector<TqSimpleIntPoint> pts;
  for (int k = 0; k < rings; ++k) {
    uint8_t n;
    if (!r.Next(&n)) return nullptr;
    n = static_cast<uint8_t>(3 + n % 8);
    if (!pts.empty()) pts.push_back({-1, 0});
    const size_t first = pts.size();
    for (int i = 0; i < n; ++i) {
      uint8_t v;
      if (!r.Next(&v)) return nullptr;
      pts.push_back({100 + (v & 63) * 7, 100 + ((v >> 2) ^ (i * 13)) % 64 * 7});
    }
    pts.push_back(pts[first]);
  }
  TqShape *raw = NewShape(static_cast<int>(pts.size()));
  if (raw == nullptr) return nullptr;
  std::copy(pts.begin(), pts.end(), raw->points);
  raw->num_points = static_cast<int32_t>(pts.size());
  raw->entity = rings > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  TqShape *clean = NewShape(4 * raw->num_points + 8);
  if (clean == nullptr || TqsCleanAreaGrowing(raw, clean) != 0 || clean->num_points == 0) {
    TqShapeFree(raw);
    TqShapeFree(clean);
    return nullptr;
  }
  TqShapeFree(raw);
  if (TqsShapeVerify(clean) != 0) __builtin_trap();
  return clean;
}

// An area read from text and cleaned, or null.
TqShape *TextArea(const std::string &text) {
  TqShape *raw = nullptr;
  if (TqShapeCreate(FuzzGrid(), &raw) != 0) return nullptr;
  int type = 0;
  if (TqShapeFromText(0, text.c_str(), &type, raw) != 0 || (raw->entity & 0xff) != TQ_ENTITY_AREA ||
      raw->num_points > 100000) {
    TqShapeFree(raw);
    return nullptr;
  }
  TqShape *clean = NewShape(4 * raw->num_points + 8);
  const bool ok = clean != nullptr && TqsCleanAreaGrowing(raw, clean) == 0 && clean->num_points > 0;
  TqShapeFree(raw);
  if (!ok) {
    TqShapeFree(clean);
    return nullptr;
  }
  if (TqsShapeVerify(clean) != 0) __builtin_trap();
  return clean;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A copy of the points and kind of `r` (verification rewrites the shape it checks).
TqShape *CopyOf(const TqShape *r) {
  TqShape *s = NewShape(r->num_points);
  Check(s != nullptr);
  std::copy(r->points, r->points + r->num_points, s->points);
  s->num_points = r->num_points;
  s->entity = r->entity;
  return s;
}

using Ring = std::vector<TqSimpleIntPoint>;
using Parts = std::vector<std::vector<Ring>>;

// The verification status of an area made of these parts (each a shell and its holes).
int VerifyParts(const Parts &parts) {
  std::vector<TqSimpleIntPoint> pts;
  for (const auto &part : parts) {
    if (!pts.empty()) pts.push_back({-1, 0});
    for (const Ring &r : part) pts.insert(pts.end(), r.begin(), r.end());
  }
  TqShape *s = NewShape(static_cast<int>(pts.size()));
  Check(s != nullptr);
  std::copy(pts.begin(), pts.end(), s->points);
  s->num_points = static_cast<int32_t>(pts.size());
  s->entity = parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
  const int status = TqsShapeVerify(s);
  TqShapeFree(s);
  return status;
}

int Side(const TqSimpleIntPoint &p, const TqSimpleIntPoint &q, const TqSimpleIntPoint &r) {
  const __int128 c = static_cast<__int128>(q.x - p.x) * (r.y - p.y) -
                     static_cast<__int128>(q.y - p.y) * (r.x - p.x);
  return (c > 0) - (c < 0);
}

// Whether r lies on the closed segment p q.
bool OnSegment(const TqSimpleIntPoint &p, const TqSimpleIntPoint &q, const TqSimpleIntPoint &r) {
  return Side(p, q, r) == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
         std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
}

bool Same(const TqSimpleIntPoint &p, const TqSimpleIntPoint &q) {
  return p.x == q.x && p.y == q.y;
}

// Whether the closed segments a b and c d meet anywhere but at `p`, an end of both (the only
// point they may share).
bool MeetElsewhere(const TqSimpleIntPoint &a, const TqSimpleIntPoint &b, const TqSimpleIntPoint &c,
                   const TqSimpleIntPoint &d, const TqSimpleIntPoint &p) {
  const int d1 = Side(a, b, c), d2 = Side(a, b, d), d3 = Side(c, d, a), d4 = Side(c, d, b);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  auto elsewhere = [&](const TqSimpleIntPoint &s, const TqSimpleIntPoint &t,
                       const TqSimpleIntPoint &r) { return !Same(r, p) && OnSegment(s, t, r); };
  return elsewhere(a, b, c) || elsewhere(a, b, d) || elsewhere(c, d, a) || elsewhere(c, d, b);
}

bool IsVertex(const Ring &ring, const TqSimpleIntPoint &p) {
  return std::any_of(ring.begin(), ring.end(),
                     [&](const TqSimpleIntPoint &q) { return Same(q, p); });
}

// Verification refuses two holes of different parts that touch (-2034, "parts overlap"), also
// where they meet only at a point that both parts' shells pass through: the faces S1 - H1 and
// S2 - H2 of an overlay, with the shells S1 and S2 meeting at a point that H1 and H2 reach too.
// No writing of such a region passes: verification splits any ring through that point into
// those four rings again, each hole can only be a hole of the shell that holds it, and a part
// has one shell. Such a result is taken as sound when that rule is verification's only
// complaint: every part verifies on its own, the area without the holes that touch a hole of
// another part verifies, and each of those holes meets the rings of the other parts only at
// its own vertices that are vertices of both parts' shells.
bool OnlyHolesOfPartsMeetingAtShells(const TqShape *r) {
  Parts parts(1);
  for (int32_t k = 0; k < r->num_points;) {
    if (r->points[k].x == -1) {
      if (parts.back().empty()) return false;
      parts.emplace_back();
      ++k;
      continue;
    }
    const TqSimpleIntPoint &first = r->points[k];
    int32_t e = k + 1;
    while (e < r->num_points && !Same(r->points[e], first)) ++e;
    if (e >= r->num_points || e - k < 3) return false;
    parts.back().emplace_back(r->points + k, r->points + e + 1);
    k = e + 1;
  }
  if (parts.size() < 2 || parts.back().empty()) return false;
  for (const auto &part : parts)
    if (VerifyParts({part}) != 0) return false;
  // The holes that share a vertex with a hole of another part.
  std::vector<std::vector<bool>> touching(parts.size());
  bool any = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    touching[i].assign(parts[i].size(), false);
    for (size_t h = 1; h < parts[i].size(); ++h)
      for (size_t j = 0; j < parts.size() && !touching[i][h]; ++j)
        for (size_t g = 1; j != i && g < parts[j].size() && !touching[i][h]; ++g)
          for (const TqSimpleIntPoint &p : parts[i][h])
            if (IsVertex(parts[j][g], p)) {
              touching[i][h] = true;
              any = true;
              break;
            }
  }
  if (!any) return false;
  Parts rest(parts.size());
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t h = 0; h < parts[i].size(); ++h)
      if (!touching[i][h]) rest[i].push_back(parts[i][h]);
  if (VerifyParts(rest) != 0) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t h = 1; h < parts[i].size(); ++h) {
      if (!touching[i][h]) continue;
      const Ring &hole = parts[i][h];
      for (size_t j = 0; j < parts.size(); ++j) {
        if (j == i) continue;
        for (const Ring &ring : parts[j]) {
          for (size_t a = 0; a + 1 < hole.size(); ++a) {
            for (size_t c = 0; c + 1 < ring.size(); ++c) {
              const TqSimpleIntPoint &p = hole[a], &q = hole[a + 1], &u = ring[c], &v = ring[c + 1];
              const TqSimpleIntPoint *shared = Same(p, u) || Same(p, v)   ? &p
                                               : Same(q, u) || Same(q, v) ? &q
                                                                          : nullptr;
              if (shared == nullptr) {
                if (MeetElsewhere(p, q, u, v, TqSimpleIntPoint{-1, -1})) return false;
                continue;
              }
              if (MeetElsewhere(p, q, u, v, *shared)) return false;
              if (!IsVertex(parts[i][0], *shared) || !IsVertex(parts[j][0], *shared)) return false;
            }
          }
        }
      }
    }
  }
  return true;
}

// A copy of an engine result in a shape of its own, verified (or refused only for holes of two
// parts meeting where the parts' shells meet, see above); its area (0 for none).
double VerifiedArea(const TqShape *r) {
  if (r == nullptr) return 0.0;
  TqShape *s = CopyOf(r);
  const int status = TqsShapeVerify(s);
  Check(status == 0 || (status == TQS_ERR_PARTS_OVERLAP && OnlyHolesOfPartsMeetingAtShells(r)));
  const double area = status == 0 ? TqsShapeArea(s) : TqsShapeArea(r);
  TqShapeFree(s);
  return area;
}

using Key = std::pair<int64_t, int64_t>;

void Vertices(const TqShape *s, std::set<Key> &out) {
  if (s == nullptr) return;
  for (int32_t k = 0; k < s->num_points; ++k)
    if (s->points[k].x != -1) out.insert({s->points[k].x, s->points[k].y});
}

// Calls ring(k, e) for each closed ring of s, with the index of its first point and of its
// closing point; stops at a ring left open.
template <typename Ring>
void ForEachRing(const TqShape *s, Ring ring) {
  for (int32_t k = 0; k < s->num_points;) {
    if (s->points[k].x == -1) {
      ++k;
      continue;
    }
    const TqSimpleIntPoint &first = s->points[k];
    int32_t e = k + 1;
    while (e < s->num_points && !(s->points[e].x == first.x && s->points[e].y == first.y)) ++e;
    if (e >= s->num_points) break;
    ring(k, e);
    k = e + 1;
  }
}

// A bound on the rounding of TqsShapeArea(s): ring by ring it halves a double sum of products of
// coordinate differences (with n points, at most n + 1 roundings, each at most 2^-53 of the
// magnitudes of the products summed) and adds up the rings' areas (one more rounding each); the
// bound is twice that, for the rounding of the magnitudes' own sum.
double AreaRounding(const TqShape *s) {
  if (s == nullptr) return 0.0;
  double magnitude = 0.0;
  ForEachRing(s, [&](int32_t k, int32_t e) {
    const TqSimpleIntPoint &first = s->points[k];
    for (int32_t p = k + 1; p < e; ++p)
      magnitude += std::fabs(double(s->points[p].x - first.x) *
                             double(s->points[p + 1].y - s->points[p - 1].y));
  });
  return 2.0 * (s->num_points + 2) * 0x1p-53 * 0.5 * magnitude;
}

// Whether two sums of measured areas agree within `allowed` plus the rounding of the measures
// and of the sums themselves.
bool Balances(double lhs, double rhs, double allowed, std::initializer_list<const TqShape *> shapes,
              std::initializer_list<double> terms) {
  double rounding = 1e-6;
  for (const TqShape *s : shapes) rounding += AreaRounding(s);
  for (double t : terms) rounding += 4 * 0x1p-53 * std::fabs(t);
  return std::fabs(lhs - rhs) <= allowed + rounding;
}

// The sliver rule of the shape operations' overlays.
constexpr double kMinArea = 0.5, kMaxThin = 1e12;

// The area of the parts of an overlay result (without the sliver rule) that the rule may find
// too small or too thin. Faces of one result never share a side (across a side the coverage of
// one input changes), so each part (a shell and its holes, in the order the results are written)
// is one face. The rule measures a face's outer boundary, with the holes that touch it and
// without those apart from it, and the longer side of its envelope: a part is counted when its
// own area, which is no larger, fails the rule.
double SliverArea(const TqShape *s) {
  if (s == nullptr) return 0.0;
  double total = 0.0;
  __int128 twice = 0;  // the current part's area, twice
  int64_t side = 0;    // the longer side of its shell's envelope
  auto close_part = [&] {
    const double area = static_cast<double>(twice) / 2.0, d = static_cast<double>(side);
    if (twice > 0 && (!(area >= kMinArea) || d * d / area > kMaxThin)) total += area;
    twice = 0;
  };
  ForEachRing(s, [&](int32_t k, int32_t e) {
    const TqSimpleIntPoint &first = s->points[k];
    __int128 ring = 0;
    int64_t minx = first.x, maxx = first.x, miny = first.y, maxy = first.y;
    for (int32_t p = k + 1; p < e; ++p) {
      ring += static_cast<__int128>(s->points[p].x - first.x) *
              (s->points[p + 1].y - s->points[p - 1].y);
      minx = std::min(minx, s->points[p].x);
      maxx = std::max(maxx, s->points[p].x);
      miny = std::min(miny, s->points[p].y);
      maxy = std::max(maxy, s->points[p].y);
    }
    if (ring > 0) {  // a shell starts a part
      close_part();
      side = std::max(maxx - minx, maxy - miny);
    }
    twice += ring;
  });
  close_part();
  return total;
}

double LongestSegment(const TqShape *s) {
  double best = 0;
  for (int32_t k = 0; k + 1 < s->num_points; ++k) {
    const TqSimpleIntPoint &p = s->points[k], &q = s->points[k + 1];
    if (p.x == -1 || q.x == -1) continue;
    best = std::max(best, std::hypot(double(q.x - p.x), double(q.y - p.y)));
  }
  return best;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Reader r{data, size};
  TqShape *a = nullptr, *b = nullptr;
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (text.rfind("POLYGON", 0) == 0 || text.rfind("MULTIPOLYGON", 0) == 0) {
    const size_t split = text.find(';');
    if (split == std::string::npos) return 0;
    a = TextArea(text.substr(0, split));
    b = a != nullptr ? TextArea(text.substr(split + 1)) : nullptr;
  } else {
    a = ReadArea(r);
    b = a != nullptr ? ReadArea(r) : nullptr;
  }
  if (a == nullptr || b == nullptr) {
    TqShapeFree(a);
    TqShapeFree(b);
    return 0;
  }
  TqsNvelop(a);
  TqsNvelop(b);
  // The overlay as the shape operations call it, and the same without the sliver rule.
  TqOverlayResult res{}, raw{};
  const int status = TqsOverlay(a, b, &res, kMinArea, kMaxThin);
  Check(status == 0 || status == -2000 || status == -3003);
  Check(TqsOverlay(a, b, &raw, 0.0, HUGE_VAL) == status);
  if (status == 0) {
    const double both = VerifiedArea(raw.intersection);
    const double only_a = VerifiedArea(raw.only_first);
    const double only_b = VerifiedArea(raw.only_second);
    std::set<Key> of_a, of_b, results;
    Vertices(a, of_a);
    Vertices(b, of_b);
    Vertices(raw.intersection, results);
    Vertices(raw.only_first, results);
    Vertices(raw.only_second, results);
    // A boundary moves only where it was cut at a point not its own.
    size_t moved_a = 0, moved_b = 0;
    for (const Key &k : results) {
      moved_a += of_a.count(k) ? 0 : 1;
      moved_b += of_b.count(k) ? 0 : 1;
    }
    const double step = 0.7072 * std::max(LongestSegment(a), LongestSegment(b)) / 2;
    const double area_a = TqsShapeArea(a), area_b = TqsShapeArea(b);
    Check(Balances(both + only_a, area_a, moved_a * step, {a, raw.intersection, raw.only_first},
                   {both, only_a, area_a}));
    Check(Balances(both + only_b, area_b, moved_b * step, {b, raw.intersection, raw.only_second},
                   {both, only_b, area_b}));

    // The sliver rule only hands faces it finds too small or too thin to the other side of the
    // first input's boundary: one only in the first leaves the results, one in the second moves
    // between the intersection and the second's difference.
    const double ruled_both = VerifiedArea(res.intersection);
    const double ruled_a = VerifiedArea(res.only_first);
    const double ruled_b = VerifiedArea(res.only_second);
    const double slivers_a = SliverArea(raw.only_first);
    const double slivers_b = SliverArea(raw.intersection) + SliverArea(raw.only_second);
    Check(Balances(ruled_a, only_a, 0.0, {res.only_first, raw.only_first}, {ruled_a, only_a}) ||
          (ruled_a < only_a && Balances(ruled_a, only_a, slivers_a,
                                        {res.only_first, raw.only_first}, {ruled_a, only_a})));
    Check(Balances(ruled_both + ruled_b, both + only_b, 0.0,
                   {res.intersection, res.only_second, raw.intersection, raw.only_second},
                   {ruled_both, ruled_b, both, only_b}));
    Check(Balances(ruled_both, both, slivers_b, {res.intersection, raw.intersection},
                   {ruled_both, both}));

    TqShape *u = NewShape(2 * (a->num_points + b->num_points) + 8);
    int us = TqsUnionAreas(a, b, u);
    if (us == -2012) {
      TqsShapeAllocate(u, 16 * (a->num_points + b->num_points) + 64, 0, 0);
      us = TqsUnionAreas(a, b, u);
    }
    Check(us == 0);
    // The union's outline may hold holes of two parts that meet where their shells meet, as an
    // overlay result may (see OnlyHolesOfPartsMeetingAtShells): it is then measured as written.
    TqShape *written = CopyOf(u);
    const int verified = TqsShapeVerify(u);
    Check(verified == 0 ||
          (verified == TQS_ERR_PARTS_OVERLAP && OnlyHolesOfPartsMeetingAtShells(written)));
    const TqShape *measured = verified == 0 ? u : written;
    // The union has no sliver rule.
    const double area_u = TqsShapeArea(measured);
    Check(Balances(area_u, both + only_a + only_b, 0.0,
                   {measured, raw.intersection, raw.only_first, raw.only_second},
                   {area_u, both, only_a, only_b}));
    TqShapeFree(written);
    TqShapeFree(u);
  }
  TqsFreeOverlay(&raw);
  TqsFreeOverlay(&res);
  TqShapeFree(a);
  TqShapeFree(b);
  return 0;
}
