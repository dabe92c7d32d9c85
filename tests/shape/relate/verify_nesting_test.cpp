/* Verification of areas whose rings touch at vertices or lie a unit apart: every order of parts
 * and holes and every start vertex of their rings gives the same verdict and area. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_verify.h"
#include "shape_fixture.h"

namespace verify_nesting_test {

namespace {

using shape_fixture::kSep;
using shape_fixture::Pt;
using shape_fixture::Reversed;
using shape_fixture::Square;
using shape_fixture::TestShape;

using Ring = std::vector<Pt>;  // closed: the last point repeats the first
using Part = std::vector<Ring>;  // the outer ring, then its holes

// The ring started at its vertex k.
Ring Rotated(const Ring &r, size_t k) {
  const size_t n = r.size() - 1;
  Ring out;
  for (size_t i = 0; i <= n; ++i) out.push_back(r[(k + i) % n]);
  return out;
}

std::vector<Pt> Flatten(const std::vector<Part> &parts) {
  std::vector<Pt> out;
  for (const Part &p : parts) {
    if (!out.empty()) out.push_back(kSep);
    for (const Ring &r : p) out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Calls check on every arrangement of the parts: each order of the parts, each order of the holes
// of every part, and each ring started at every one of its vertices (shifted ring by ring).
template <class Check>
void EachArrangement(std::vector<Part> parts, Check check) {
  for (Part &p : parts) std::sort(p.begin() + 1, p.end());
  std::sort(parts.begin(), parts.end());
  size_t longest = 0;
  for (const Part &p : parts)
    for (const Ring &r : p) longest = std::max(longest, r.size() - 1);
  do {
    // Holes of each part in every order, one part at a time.
    std::vector<std::vector<Part>> orders{parts};
    for (size_t k = 0; k < parts.size(); ++k) {
      std::vector<std::vector<Part>> next;
      for (std::vector<Part> o : orders) {
        do next.push_back(o);
        while (std::next_permutation(o[k].begin() + 1, o[k].end()));
      }
      orders.swap(next);
    }
    for (const std::vector<Part> &o : orders) {
      for (size_t shift = 0; shift < longest; ++shift) {
        std::vector<Part> turned = o;
        size_t i = 0;
        for (Part &p : turned)
          for (Ring &r : p) r = Rotated(r, (shift + i++) % (r.size() - 1));
        check(Flatten(turned));
      }
    }
  } while (std::next_permutation(parts.begin(), parts.end()));
}

std::string Describe(const std::vector<Pt> &pts) {
  std::string s;
  for (const Pt &p : pts) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return s;
}

int Entity(const std::vector<Part> &parts) {
  return parts.size() > 1 ? TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART : TQ_ENTITY_AREA;
}

struct ValidCase {
  const char *name;
  std::vector<Part> parts;
  double area;  // 0: not checked
};

TEST(VerifyTouchingRings, AcceptedInEveryOrder) {
  const ValidCase cases[] = {
      // A unit triangle at a corner of another part: every segment is unit-sized and the only
      // vertex it shares is the corner.
      {"unit triangle at a corner",
       {{Square(5, 5, 10)}, {{{5, 5}, {4, 5}, {4, 4}, {5, 5}}}},
       100.5},
      {"unit triangle at the far corner",
       {{Square(5, 5, 10)}, {{{15, 15}, {16, 15}, {16, 16}, {15, 15}}}},
       100.5},
      // A hole of unit segments touching its shell at a vertex.
      {"unit hole at a shell vertex",
       {{{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, {{10, 5}, {9, 5}, {9, 6}, {10, 5}}}},
       99.5},
      // Three holes in a chain, each touching the next at a vertex, one of them touching the shell.
      {"chain of touching holes",
       {{Square(0, 0, 20),
         {{4, 4}, {4, 8}, {8, 8}, {8, 4}, {4, 4}},
         {{8, 8}, {8, 12}, {12, 12}, {12, 8}, {8, 8}},
         {{12, 12}, {12, 16}, {20, 20}, {16, 12}, {12, 12}}}},
       400.0 - 16.0 - 16.0 - 32.0},
      // Holes touching each other at a vertex with unit segments around it.
      {"unit holes touching",
       {{Square(0, 0, 10), {{5, 5}, {4, 5}, {4, 4}, {5, 5}}, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}}},
       99.0},
      // Two parts touching at two vertices with the outside pocket between them; a vertex of
      // one part lies a unit from a vertex of the other.
      {"parts touching twice around a pocket",
       {{{{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {11, 10}, {10, 20}, {0, 20}, {0, 0}}},
        {{{10, 20}, {20, 20}, {15, 30}, {11, 21}, {10, 20}}}},
       505.0 + 47.5},
      // A hole touching its shell at four vertices, cutting it into four corners.
      {"hole touching the shell at every vertex",
       {{{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}},
         {{0, 5}, {5, 10}, {10, 5}, {5, 0}, {0, 5}}}},
       50.0},
      // Two parts touching at one vertex, as an overlay left them.
      {"parts touching at a vertex",
       {{{{506, 310}, {541, 450}, {150, 202}, {100, 107}, {506, 310}}},
        {{{282, 450}, {150, 202}, {331, 317}, {282, 450}}}},
       0.0},
      // Two parts touching at one vertex, a vertex of one a unit from a vertex of the other.
      {"parts a unit apart",
       {{{{488, 288}, {520, 442}, {541, 450}, {541, 541}, {471, 424}, {249, 339}, {100, 282},
          {541, 268}, {488, 288}}},
        {{{198, 352}, {100, 282}, {248, 339}, {198, 352}}}},
       0.0},
      // An island in the hole of another part, touching the hole at a vertex.
      {"island touching its hole",
       {{Square(0, 0, 30), Reversed(Square(10, 10, 10))},
        {{{10, 10}, {12, 11}, {11, 12}, {10, 10}}}},
       900.0 - 100.0 + 1.5},
  };
  for (const ValidCase &c : cases) {
    EachArrangement(c.parts, [&](const std::vector<Pt> &pts) {
      TestShape s(Entity(c.parts), pts);
      ASSERT_EQ(TqsShapeVerify(s.get()), 0) << c.name << ": " << Describe(pts);
      if (c.area != 0.0) {
        EXPECT_EQ(s->area, c.area) << c.name << ": " << Describe(pts);
      }
    });
  }
}

struct FaultCase {
  const char *name;
  std::vector<Part> parts;
  int status;  // 0: whichever code, as long as every arrangement gives the same
};

TEST(VerifyTouchingRings, FaultsRefusedInEveryOrder) {
  const FaultCase cases[] = {
      // A part inside another part, touching it at one vertex.
      {"part inside touching a corner",
       {{Square(0, 0, 10)}, {{{10, 10}, {9, 9}, {8, 9}, {10, 10}}}},
       0},
      // A part inside another, all its vertices on the other's boundary.
      {"part inside on the boundary",
       {{{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}},
        {{{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}}}},
       0},
      // A part of unit segments inside another, apart from it.
      {"unit part inside",
       {{Square(0, 0, 10)}, {{{5, 5}, {6, 5}, {6, 6}, {5, 5}}}},
       TQS_ERR_PARTS_OVERLAP},
      // A hole of unit segments outside its shell.
      {"unit hole outside", {{Square(0, 0, 10), {{12, 5}, {12, 6}, {11, 5}, {12, 5}}}},
       TQS_ERR_HOLE_OUTSIDE},
      {"crossing parts", {{Square(0, 0, 10)}, {Square(5, 5, 10)}}, TQS_ERR_SELF_CROSSING},
  };
  for (const FaultCase &c : cases) {
    int first = 0;
    EachArrangement(c.parts, [&](const std::vector<Pt> &pts) {
      TestShape s(Entity(c.parts), pts);
      const int status = TqsShapeVerify(s.get());
      if (first == 0) first = c.status != 0 ? c.status : status;
      EXPECT_NE(status, 0) << c.name << ": " << Describe(pts);
      EXPECT_EQ(status, first) << c.name << ": " << Describe(pts);
    });
  }
}

}  // namespace

}  // namespace verify_nesting_test
