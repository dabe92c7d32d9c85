// Consistency of the relations over generated pairs of shapes: points, multipoints, lines,
// multilines, polygons with holes, multipolygons, shapes touching along edges and at vertices,
// shapes inside holes and equal shapes written differently. For every pair the matrix of the
// reversed pair is the transposed matrix, every predicate agrees with the standard reading of the
// matrix, intersects is the negation of disjoint and holds exactly when the intersection has
// points, within(a, b) is contains(b, a), and nothing changes when any ring starts at another
// vertex, runs the other way, or a line is written backwards. The generator is seeded, so every
// run sees the same pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shape/model/tq_wkt.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_search.h"
#include "tests/shape/relate/relation_matrix.h"

namespace relate_properties_test {

namespace {

using relation_matrix::MatrixOf;
using relation_matrix::Transposed;

struct XY {
  int x, y;
};
using Ring = std::vector<XY>;  // closed for areas

// A shape as parts of rings: a point part holds one ring of one point, a line part one ring (its
// path), an area part its shell and then its holes.
struct Geom {
  int dim = 0;  // 0 points, 1 lines, 2 areas
  std::vector<std::vector<Ring>> parts;
};

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint32_t Next() {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s_ >> 33);
  }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool Coin() { return (Next() & 1) != 0; }

 private:
  uint64_t s_;
};

Ring Rect(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Room of the generated shapes: every coordinate lies in [0, kSpan] of a coarse lattice, so
// that edges and vertices often coincide.
constexpr int kSpan = 12;

Geom Points(Rng &r, int n) {
  Geom g{0, {}};
  for (int k = 0; k < n; ++k) g.parts.push_back({{{r.Int(kSpan + 1), r.Int(kSpan + 1)}}});
  return g;
}

Ring Path(Rng &r) {
  Ring p;
  const int n = 2 + r.Int(3);
  for (int k = 0; k < n; ++k) {
    XY q{r.Int(kSpan + 1), r.Int(kSpan + 1)};
    if (!p.empty() && p.back().x == q.x && p.back().y == q.y) q.x = (q.x + 1) % (kSpan + 1);
    p.push_back(q);
  }
  return p;
}

// A rectangle of at least 2 by 2, with a hole when asked and there is room for one.
std::vector<Ring> Box(Rng &r, bool hole) {
  const int x0 = r.Int(kSpan - 2), y0 = r.Int(kSpan - 2);
  const int x1 = x0 + 2 + r.Int(kSpan - x0 - 1), y1 = y0 + 2 + r.Int(kSpan - y0 - 1);
  std::vector<Ring> rings{Rect(x0, y0, x1, y1)};
  if (hole && x1 - x0 >= 3 && y1 - y0 >= 3) {
    const int hx = x0 + 1 + r.Int(x1 - x0 - 2), hy = y0 + 1 + r.Int(y1 - y0 - 2);
    const int hx1 = hx + 1 + r.Int(x1 - hx - 1), hy1 = hy + 1 + r.Int(y1 - hy - 1);
    if (hx1 < x1 && hy1 < y1) rings.push_back(Rect(hx, hy, hx1, hy1));
  }
  return rings;
}

Geom Triangle(Rng &r) {
  for (;;) {
    XY a{r.Int(kSpan + 1), r.Int(kSpan + 1)}, b{r.Int(kSpan + 1), r.Int(kSpan + 1)},
        c{r.Int(kSpan + 1), r.Int(kSpan + 1)};
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) != 0) return {2, {{{a, b, c, a}}}};
  }
}

// A frame of kSpan with a hole, and something in, on or filling the hole.
void FrameAndHoleFiller(Rng &r, Geom *frame, Geom *filler) {
  const int h0 = 3 + r.Int(3), h1 = h0 + 3 + r.Int(3);
  *frame = {2, {{Rect(0, 0, kSpan, kSpan), Rect(h0, h0, h1, h1)}}};
  switch (r.Int(5)) {
    case 0:
      *filler = {2, {{Rect(h0, h0, h1, h1)}}};
      break;  // fills the hole
    case 1:
      *filler = {2, {{Rect(h0, h0, h0 + 1, h0 + 1)}}};
      break;  // in a corner of it
    case 2:
      *filler = {2, {{Rect(h0, h0 + 1, h1, h1 - 1)}}};
      break;  // across it, on its sides
    case 3:
      *filler = {1, {{{{h0, h0 + 1}, {h1, h0 + 2}}}}};
      break;  // a line across it
    default:
      *filler = {0, {{{{h0 + 1, h0 + 1}}}}};
      break;  // a point in it
  }
}

// A diamond (edges at 45 degrees) around a point of the lattice, with a square hole or a diamond
// hole when asked.
Geom Diamond(Rng &r) {
  const int d = 3 + r.Int(3), cx = d + r.Int(kSpan - 2 * d + 1), cy = d + r.Int(kSpan - 2 * d + 1);
  std::vector<Ring> rings{{{cx, cy - d}, {cx + d, cy}, {cx, cy + d}, {cx - d, cy}, {cx, cy - d}}};
  switch (r.Int(3)) {
    case 0:
      rings.push_back(Rect(cx - 1, cy - 1, cx + 1, cy + 1));
      break;
    case 1:
      rings.push_back({{cx, cy - 2}, {cx + 2, cy}, {cx, cy + 2}, {cx - 2, cy}, {cx, cy - 2}});
      break;
    default:
      break;
  }
  return {2, {rings}};
}

Geom Any(Rng &r) {
  if (r.Int(9) == 0) return Diamond(r);
  switch (r.Int(8)) {
    case 0:
      return Points(r, 1);
    case 1:
      return Points(r, 2 + r.Int(2));
    case 2:
      return {1, {{Path(r)}}};
    case 3:
      return {1, {{Path(r)}, {Path(r)}}};
    case 4:
      return {2, {Box(r, r.Coin())}};
    case 5:
      return Triangle(r);
    default: {
      // Two parts side by side or one above the other, sharing an edge or a vertex or apart.
      const int cut = 4 + r.Int(5), gap = r.Int(2);
      const bool across = r.Coin();
      std::vector<Ring> a{across ? Rect(0, 0, cut, kSpan) : Rect(0, 0, kSpan, cut)};
      std::vector<Ring> b{across ? Rect(cut + gap, 2, kSpan, 10) : Rect(2, cut + gap, 10, kSpan)};
      if (r.Coin() && cut >= 4)
        a.push_back(across ? Rect(1, 4, cut - 1, 7) : Rect(4, 1, 7, cut - 1));
      if (gap == 0) return {2, {a}};  // one part: the second is left out so the parts stay apart
      return {2, {a, b}};
    }
  }
}

// A point or line on the rings of an area: at a vertex, inside an edge, along an edge or part
// of one, from vertex to vertex across the area, or from a vertex outwards.
Geom OnRings(Rng &r, const Geom &area) {
  const auto &rings = area.parts[static_cast<size_t>(r.Int(static_cast<int>(area.parts.size())))];
  const Ring &ring = rings[static_cast<size_t>(r.Int(static_cast<int>(rings.size())))];
  const int n = static_cast<int>(ring.size()) - 1;
  const int k = r.Int(n);
  const XY a = ring[k], b = ring[k + 1], c = ring[(k + 2) % n];
  const XY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  switch (r.Int(6)) {
    case 0:
      return {0, {{{a}}}};
    case 1:
      return {0, {{{mid}}}};
    case 2:
      return {1, {{{a, b}}}};
    case 3:
      return {1, {{{mid, b}}}};
    case 4:
      return {1, {{{a, c}}}};
    default: {
      const XY out{std::min(kSpan, std::max(0, 2 * a.x - mid.x)),
                   std::min(kSpan, std::max(0, 2 * a.y - mid.y))};
      if (out.x == a.x && out.y == a.y) return {0, {{{a}}}};
      return {1, {{{a, out, mid}}}};
    }
  }
}

// A second shape that often meets the first along an edge, at a vertex, or equals it.
Geom Partner(Rng &r, const Geom &first) {
  if (first.dim == 2 && r.Int(4) == 0) return first;  // equal, written differently below
  if (first.dim == 2 && r.Int(3) == 0) return OnRings(r, first);
  if (first.dim == 2 && r.Int(3) == 0) {
    const Ring &shell = first.parts[0][0];
    int maxx = 0, maxy = 0, miny = kSpan;
    for (const XY &p : shell) {
      maxx = std::max(maxx, p.x);
      maxy = std::max(maxy, p.y);
      miny = std::min(miny, p.y);
    }
    if (maxx < kSpan) {
      if (r.Coin()) return {2, {{Rect(maxx, miny, kSpan, maxy)}}};  // along an edge
      return {2, {{Rect(maxx, maxy, kSpan, kSpan)}}};               // at a vertex
    }
  }
  return Any(r);
}

// The shape rewritten: every ring starting at another vertex and turned when asked, every line
// written backwards when asked.
Geom Rewritten(const Geom &g, Rng &r) {
  Geom out = g;
  for (auto &part : out.parts)
    for (Ring &ring : part) {
      if (g.dim == 1) {
        if (r.Coin()) ring = Ring(ring.rbegin(), ring.rend());
        continue;
      }
      if (g.dim != 2) continue;
      Ring open(ring.begin(), ring.end() - 1);
      if (r.Coin()) open = Ring(open.rbegin(), open.rend());
      const size_t k = static_cast<size_t>(r.Int(static_cast<int>(open.size())));
      ring.clear();
      for (size_t i = 0; i < open.size(); ++i) ring.push_back(open[(i + k) % open.size()]);
      ring.push_back(ring.front());
    }
  return out;
}

std::string List(const Ring &ring) {
  std::string s = "(";
  for (size_t i = 0; i < ring.size(); ++i)
    s += (i ? ", " : "") + std::to_string(ring[i].x) + " " + std::to_string(ring[i].y);
  return s + ")";
}

std::string Wkt(const Geom &g) {
  const bool multi = g.parts.size() > 1;
  std::string s;
  if (g.dim == 0) {
    if (!multi) return "POINT " + List(g.parts[0][0]);
    s = "MULTIPOINT (";
    for (size_t i = 0; i < g.parts.size(); ++i) s += (i ? ", " : "") + List(g.parts[i][0]);
    return s + ")";
  }
  if (g.dim == 1) {
    if (!multi) return "LINESTRING " + List(g.parts[0][0]);
    s = "MULTILINESTRING (";
    for (size_t i = 0; i < g.parts.size(); ++i) s += (i ? ", " : "") + List(g.parts[i][0]);
    return s + ")";
  }
  auto polygon = [](const std::vector<Ring> &rings) {
    std::string p = "(";
    for (size_t i = 0; i < rings.size(); ++i) p += (i ? ", " : "") + List(rings[i]);
    return p + ")";
  };
  if (!multi) return "POLYGON " + polygon(g.parts[0]);
  s = "MULTIPOLYGON (";
  for (size_t i = 0; i < g.parts.size(); ++i) s += (i ? ", " : "") + polygon(g.parts[i]);
  return s + ")";
}

// A pattern of the standard kind ('T', 'F', '*', '0', '1', '2') against a matrix.
bool Holds(const std::string &m, const char *pattern) {
  for (int k = 0; k < 9; ++k) {
    const char p = pattern[k], v = m[k];
    if (p == '*') continue;
    if (p == 'T' && v == 'F') return false;
    if (p == 'F' && v != 'F') return false;
    if (p >= '0' && p <= '2' && v != p) return false;
  }
  return true;
}

// The standard predicates read off a matrix of shapes of dimensions da and db.
struct Standard {
  bool disjoint, touches, contains, within, crosses, overlaps, equals;
};
Standard Read(const std::string &m, int da, int db) {
  Standard s{};
  s.disjoint = Holds(m, "FF*FF****");
  s.touches = !s.disjoint && m[0] == 'F';
  s.contains = Holds(m, "T*****FF*");
  s.within = Holds(m, "T*F**F***");
  if (da < db)
    s.crosses = Holds(m, "T*T******");
  else if (da > db)
    s.crosses = Holds(m, "T*****T**");
  else
    s.crosses = da == 1 && Holds(m, "0********");
  s.overlaps = da == db && Holds(m, da == 1 ? "1*T***T**" : "T*T***T**");
  s.equals = Holds(m, "T*F**FFF*");
  return s;
}

class RelateProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TqCoordRefCreate(&ref_), 0);
    ASSERT_EQ(TqCoordRefSetXY(ref_, 0, 0, 10), 0);
  }
  void TearDown() override { TqCoordRefFree(ref_); }

  // The shape of a text as the server reads it (rings ordered and verified); null when refused.
  TqShape *Read(const std::string &text) {
    TqShape *s = nullptr;
    if (TqShapeCreate(ref_, &s) != 0) return nullptr;
    int type = 0;
    if (TqShapeFromText(0, text.c_str(), &type, s) != 0) {
      TqShapeFree(s);
      return nullptr;
    }
    return s;
  }

  TqCoordRef *ref_ = nullptr;
};

// A predicate as the server asks it: the relation text evaluated on the found relation.
bool Ask(TqShape *a, TqShape *b, const char *text) {
  uint32_t r = 9;
  EXPECT_EQ(TqShapeRelation(a, b, 0, text, &r), 0) << text;
  return r == 1;
}

bool IntersectionHasPoints(TqShape *a, TqShape *b) {
  int32_t count = 0;
  TqShape **inter = nullptr;
  const int status = TqShapeIntersect(a, b, &count, &inter);
  EXPECT_EQ(status, 0);
  bool any = false;
  for (int32_t k = 0; k < count; ++k) any = any || inter[k]->num_points > 0;
  if (inter != nullptr) TqShapeFreeArray(count, inter);
  return any;
}

TEST_F(RelateProperties, GeneratedPairs) {
  Rng r(20261214);
  constexpr int kPairs = 3000;
  int compared = 0, with_holes = 0, touching = 0;
  for (int n = 0; n < kPairs; ++n) {
    Geom ga, gb;
    if (r.Int(6) == 0) {
      FrameAndHoleFiller(r, &ga, &gb);
      if (r.Coin()) std::swap(ga, gb);
    } else {
      ga = Any(r);
      gb = Partner(r, ga);
    }
    const std::string ta = Wkt(ga), tb = Wkt(gb);
    TqShape *a = Read(ta), *b = Read(tb);
    const Geom va = Rewritten(ga, r), vb = Rewritten(gb, r);
    TqShape *a2 = Read(Wkt(va)), *b2 = Read(Wkt(vb));
    if (a == nullptr || b == nullptr || a2 == nullptr || b2 == nullptr) {
      // A shape the reader refuses is skipped; the count below keeps these rare.
      for (TqShape *s : {a, b, a2, b2}) TqShapeFree(s);
      continue;
    }
    const std::string pair = ta + " / " + tb;
    int32_t flags = 0, rflags = 0;
    const std::string m = MatrixOf(a, b, &flags);
    ASSERT_EQ(m.size(), 9u) << pair << ": " << m;
    ++compared;
    with_holes +=
        (ga.dim == 2 && ga.parts[0].size() > 1) || (gb.dim == 2 && gb.parts[0].size() > 1);
    touching += m[0] == 'F' && m[4] != 'F';
    EXPECT_EQ(MatrixOf(b, a, &rflags), Transposed(m)) << pair;
    int32_t vflags = 0;
    EXPECT_EQ(MatrixOf(a2, b2, &vflags), m) << pair << " rewritten " << Wkt(va) << " / " << Wkt(vb);

    const Standard want = relate_properties_test::Read(m, ga.dim, gb.dim);
    const bool disjoint = Ask(a, b, "G1 DISJOINT G2");
    EXPECT_EQ(disjoint, want.disjoint) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "G1 INTERSECT G2"), !disjoint) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "G1 TOUCH G2"), want.touches) << pair << " " << m;
    const bool contains = Ask(a, b, "G1 CONTAIN G2");
    EXPECT_EQ(contains, want.contains) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "G1 IN G2"), want.within) << pair << " " << m;
    EXPECT_EQ(Ask(b, a, "G1 IN G2"), contains) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "G1 CROSS G2"), want.crosses) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "G1 OVERLAP G2"), want.overlaps) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, "RELATE(G1,G2,'T*F**FFF*')"), want.equals) << pair << " " << m;
    EXPECT_EQ(Ask(a, b, ("RELATE(G1,G2,'" + m + "')").c_str()), true) << pair << " " << m;
    // Every shape lies on the lattice, so a meeting survives the grid of the intersection.
    EXPECT_EQ(IntersectionHasPoints(a, b), !disjoint) << pair << " " << m;
    for (TqShape *s : {a, b, a2, b2}) TqShapeFree(s);
  }
  // The generator reaches the cases it is meant for.
  EXPECT_GT(compared, kPairs * 9 / 10);
  EXPECT_GT(with_holes, kPairs / 10);
  EXPECT_GT(touching, kPairs / 20);
}

// The search test of prepared shapes stopped at a goal answers every relation of the server's
// predicates as the whole test does, for either shape staged first and for patterns of every
// kind; with no goal it finds the same matrix.
TEST_F(RelateProperties, PreparedShapesStopAtTheGoalWithTheSameAnswers) {
  struct Relation {
    const char *text, *goal;  // the relation text and the pattern of its goal
  };
  const Relation relations[] = {
      {"G1 DISJOINT G2", "FF*FF****"},         {"G1 CONTAIN G2", "T*****FF*"},
      {"G1 IN G2", "T*F**F***"},               {"G1 TOUCH G2", "F********"},
      {"RELATE(G1,G2,'T*F**FFF*')", "T*F**FFF*"}, {"RELATE(G1,G2,'T*T***T**')", "T*T***T**"},
      {"RELATE(G1,G2,'1*T***T**')", "1*T***T**"}, {"RELATE(G1,G2,'T********')", "T********"},
      {"RELATE(G1,G2,'****T****')", "****T****"}, {"RELATE(G1,G2,'FF*FF****')", "FF*FF****"},
      {"RELATE(G1,G2,'*T*******')", "*T*******"}, {"RELATE(G1,G2,'T*T******')", "T*T******"},
  };
  Rng r(58);
  int stopped_pairs = 0, compared = 0;
  for (int n = 0; n < 1500; ++n) {
    Geom ga = Any(r), gb = Partner(r, ga);
    if (r.Coin()) std::swap(ga, gb);
    TqShape *a = Read(Wkt(ga)), *b = Read(Wkt(gb));
    if (a == nullptr || b == nullptr) {
      TqShapeFree(a);
      TqShapeFree(b);
      continue;
    }
    const std::string pair = Wkt(ga) + " / " + Wkt(gb);
    TqsRelationMatrix whole;
    int32_t flags = 0;
    ASSERT_EQ(TqShapeFindRelation(a, b, &whole, &flags), 0) << pair;
    ++compared;
    // A random pattern of the pair's own matrix with some cells left open or negated.
    std::string own = relation_matrix::Iso(whole), random = own;
    for (char &c : random) {
      const int pick = r.Int(4);
      c = pick == 0 ? '*' : pick == 1 ? (c == 'F' ? 'T' : 'F') : pick == 2 && c != 'F' ? 'T' : c;
    }
    std::vector<std::pair<std::string, std::string>> asked;
    for (const Relation &rel : relations) asked.emplace_back(rel.text, rel.goal);
    asked.emplace_back("RELATE(G1,G2,'" + random + "')", random);
    for (int staged = 0; staged < 3; ++staged) {
      TqsSrchPrepared *pa = nullptr, *pb = nullptr;
      ASSERT_EQ(TqsSrchPrepare(a, &pa), 0);
      ASSERT_EQ(TqsSrchPrepare(b, &pb), 0);
      TqsRelationMatrix m;
      int32_t f = 0;
      // Stage one shape (or neither) the way a call site keeps it: used once already.
      const TqsSrchGoal none{0, 0};
      if (staged > 0) {
        ASSERT_EQ(TqsSrchTestPrepared(staged == 1 ? pa : pb, staged == 1 ? pa : pb, &none, &f,
                                      &m), 0);
      }
      ASSERT_EQ(TqsSrchTestPrepared(pa, pb, nullptr, &f, &m), 0);
      EXPECT_EQ(relation_matrix::Iso(m), relation_matrix::Iso(whole)) << pair;
      EXPECT_EQ(f, flags) << pair;
      for (const auto &[text, pattern] : asked) {
        const TqsSrchGoal goal = TqsSrchPatternGoal(pattern.c_str());
        ASSERT_EQ(TqsSrchTestPrepared(pa, pb, &goal, &f, &m), 0) << pair;
        stopped_pairs += relation_matrix::Iso(m) != relation_matrix::Iso(whole);
        TqCode code = nullptr;
        ASSERT_EQ(TqCompareCompile(text.c_str(), &code), 0) << text;
        EXPECT_EQ(TqEvaluateRelation(a->entity, b->entity, f, &m, code),
                  TqEvaluateRelation(a->entity, b->entity, flags, &whole, code))
            << pair << " " << text << " staged " << staged;
        TqCodeFree(code);
      }
      TqsSrchPreparedFree(pa);
      TqsSrchPreparedFree(pb);
    }
    TqShapeFree(a);
    TqShapeFree(b);
  }
  EXPECT_GT(compared, 1300);
  EXPECT_GT(stopped_pairs, 1000);  // the goals do stop the test early
}

}  // namespace

}  // namespace relate_properties_test
