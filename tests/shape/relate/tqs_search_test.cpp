// The search test's matrix and flags on pairs of every kind, the search methods, the relation
// language compiler and interpreter, and the relation entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_search.h"
#include "tests/shape/relate/relation_matrix.h"
#include "tests/shape/relate/shape_fixture.h"

namespace tqs_search_test {

namespace {

using relation_matrix::Iso;
using shape_fixture::Join;
using shape_fixture::kSep;
using shape_fixture::Pt;
using shape_fixture::Square;
using shape_fixture::TestShape;

// Dim reads only the low byte of these values, so the multipart flag has to lie outside it: P and
// MP both give dimension 0, A and MA both give 2.
constexpr int P = TQ_ENTITY_POINT, MP = TQ_ENTITY_POINT | TQ_ENTITY_MULTIPART;
constexpr int L = TQ_ENTITY_LINE, ML = TQ_ENTITY_LINE | TQ_ENTITY_MULTIPART;
constexpr int A = TQ_ENTITY_AREA, MA = TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART;

// One row of the table. The matrix lists a's interior, boundary and exterior in turn, each against
// b's interior, boundary and exterior. A digit is the dimension of the intersection and F means it
// is empty.
struct Pair {
  const char *name;
  int ea;
  std::vector<Pt> a;
  int eb;
  std::vector<Pt> b;
  const char *matrix;  // standard order
};

// The inner ring follows the outer one with no separator between them, which keeps both in the
// same part. The ring is copied as given, so callers pass a Reversed square to get a clockwise
// hole.
std::vector<Pt> Hole(std::vector<Pt> outer, std::vector<Pt> inner) {
  std::vector<Pt> v = outer;
  v.insert(v.end(), inner.begin(), inner.end());
  return v;
}

// Moved onto the grid's positive quadrant, keeping separators.
std::vector<Pt> Shift(std::vector<Pt> v) {
  // A separator is the pair (-1,0). Moved like a vertex it would become (19,20) and join two parts
  // into one. The offset of 20 is enough for the lowest coordinate in the table: (-5,5) becomes
  // (15,25).
  for (Pt &p : v)
    if (p != kSep) p = {p.first + 20, p.second + 20};
  return v;
}

// Shared by the matrix test and the predicate test, so a new row is checked by both. Coordinates
// are written before Shift. For "point in polygon", 0FFFFF212 reads: the interiors meet in a point
// (0), the point has no boundary (FFF), and its exterior meets the polygon's interior, boundary
// and exterior in 2, 1 and 2.
const std::vector<Pair> &Pairs() {
  static const std::vector<Pair> pairs = {
      {"point point equal", P, {{5, 5}}, P, {{5, 5}}, "0FFFFFFF2"},
      {"point point apart", P, {{5, 5}}, P, {{6, 5}}, "FF0FFF0F2"},
      {"point multipoint", P, {{5, 5}}, MP, {{5, 5}, {7, 7}}, "0FFFFF0F2"},
      {"multipoint multipoint equal", MP, {{1, 1}, {2, 2}}, MP, {{2, 2}, {1, 1}}, "0FFFFFFF2"},
      {"point on line end", P, {{0, 0}}, L, {{0, 0}, {10, 0}}, "F0FFFF102"},
      {"point inside line", P, {{5, 0}}, L, {{0, 0}, {10, 0}}, "0FFFFF102"},
      {"point off line", P, {{5, 1}}, L, {{0, 0}, {10, 0}}, "FF0FFF102"},
      {"point in polygon", P, {{5, 5}}, A, Square(0, 0, 10), "0FFFFF212"},
      {"point on polygon edge", P, {{5, 0}}, A, Square(0, 0, 10), "F0FFFF212"},
      {"point on polygon vertex", P, {{0, 0}}, A, Square(0, 0, 10), "F0FFFF212"},
      {"point in hole", P, {{5, 5}}, A, Hole(Square(0, 0, 10), shape_fixture::Reversed(Square(3, 3, 4))),
       "FF0FFF212"},
      {"polygon point", A, Square(0, 0, 10), P, {{5, 5}}, "0F2FF1FF2"},
      {"crossing lines", L, {{0, 0}, {10, 10}}, L, {{0, 10}, {10, 0}}, "0F1FF0102"},
      {"lines touching at ends", L, {{0, 0}, {5, 0}}, L, {{5, 0}, {5, 5}}, "FF1F00102"},
      {"line ending on line", L, {{5, 0}, {5, 5}}, L, {{0, 0}, {10, 0}}, "FF10F0102"},
      {"identical lines", L, {{0, 0}, {10, 0}}, L, {{0, 0}, {10, 0}}, "1FFF0FFF2"},
      {"reversed identical lines", L, {{0, 0}, {10, 0}}, L, {{10, 0}, {0, 0}}, "1FFF0FFF2"},
      {"overlapping lines", L, {{0, 0}, {6, 0}}, L, {{4, 0}, {10, 0}}, "1010F0102"},
      {"line within line", L, {{2, 0}, {6, 0}}, L, {{0, 0}, {10, 0}}, "1FF0FF102"},
      {"multiline and line", ML, Join({{{0, 5}, {5, 5}}, {{5, 5}, {5, 10}}}, true), L,
       {{5, 0}, {5, 10}}, "1F1F00102"},
      {"closed line ring", L, Square(0, 0, 10), L, {{5, 5}, {5, 15}}, "0F1FFF102"},
      // A line may end inside one of its own segments: a crossing there meets its boundary.
      {"line ending on itself, crossed there", L, {{0, 0}, {10, 10}, {5, 5}}, L, {{5, 0}, {5, 10}},
       "FF10F0102"},
      {"multiline part ending inside another, crossed there", ML,
       Join({{{0, 0}, {10, 10}}, {{5, 5}, {5, 15}}}, true), L, {{0, 10}, {10, 0}}, "FF10F0102"},
      {"line ending on itself on a polygon edge", L, {{0, 0}, {10, 10}, {5, 5}}, A, Square(5, 0, 20),
       "1F1F00212"},
      {"line through polygon", L, {{-5, 5}, {15, 5}}, A, Square(0, 0, 10), "101FF0212"},
      {"line inside polygon", L, {{2, 2}, {8, 8}}, A, Square(0, 0, 10), "1FF0FF212"},
      {"line along edge", L, {{0, 0}, {10, 0}}, A, Square(0, 0, 10), "F1FF0F212"},
      {"line ending on boundary", L, {{5, 5}, {5, 10}}, A, Square(0, 0, 10), "1FF00F212"},
      {"line touching vertex outside", L, {{10, 10}, {20, 20}}, A, Square(0, 0, 10),
       "FF1F00212"},
      {"polygon line", A, Square(0, 0, 10), L, {{-5, 5}, {15, 5}}, "1F20F1102"},
      {"identical polygons", A, Square(0, 0, 10), A, Square(0, 0, 10), "2FFF1FFF2"},
      {"overlapping polygons", A, Square(0, 0, 10), A, Square(5, 5, 10), "212101212"},
      {"polygons sharing edge", A, Square(0, 0, 10), A, Square(10, 0, 10), "FF2F11212"},
      {"polygons sharing vertex", A, Square(0, 0, 10), A, Square(10, 10, 10), "FF2F01212"},
      {"polygon within polygon", A, Square(2, 2, 4), A, Square(0, 0, 10), "2FF1FF212"},
      {"polygon in hole", A, Square(4, 4, 2), A,
       Hole(Square(0, 0, 10), shape_fixture::Reversed(Square(3, 3, 4))), "FF2FF1212"},
      {"polygon filling hole", A, Square(3, 3, 4), A,
       Hole(Square(0, 0, 10), shape_fixture::Reversed(Square(3, 3, 4))), "FF2F1F212"},
      {"multipolygon and polygon", MA, Join({Square(0, 0, 2), Square(8, 8, 2)}, true), A,
       Square(1, 1, 8), "212101212"},
      {"apart polygons", A, Square(0, 0, 2), A, Square(5, 5, 2), "FF2FF1212"},
  };
  return pairs;
}

// Every row runs in both orders, so a row also covers the opposite pair of kinds. The shapes are
// built once and used for both calls.
TEST(SearchTest, MatrixOfEveryKindPair) {
  for (const Pair &p : Pairs()) {
    TestShape a(p.ea, Shift(p.a)), b(p.eb, Shift(p.b));
    TqsRelationMatrix m;
    int32_t flags = 0;
    // A failing status ends the whole test here, because the matrix and flags compared below would
    // mean nothing.
    ASSERT_EQ(TqShapeFindRelation(a.get(), b.get(), &m, &flags), 0) << p.name;
    EXPECT_EQ(Iso(m), p.matrix) << p.name;
    EXPECT_TRUE(flags & TQS_REL_RAN) << p.name;
    // The reversed pair gives the transposed matrix.
    TqsRelationMatrix r;
    ASSERT_EQ(TqShapeFindRelation(b.get(), a.get(), &r, &flags), 0) << p.name;
    // Rows become columns: 0FFFFF212 for a point in a polygon turns into 0F2FF1FF2, the same text
    // the "polygon point" row states directly.
    EXPECT_EQ(Iso(r), relation_matrix::Transposed(p.matrix)) << p.name << " reversed";
  }
}

// Each predicate agrees with the standard rule on the matrix it derives from.
bool Rule(const std::string &pred, const std::string &m, int da, int db) {
  // The index counts along the nine characters: 0, 1 and 2 are a's interior against b's interior,
  // boundary and exterior, 3 to 5 a's boundary, 6 to 8 a's exterior.
  auto c = [&](int i) { return m[i] != 'F'; };
  // Only the four cells without an exterior count as meeting. The exterior cells are filled even
  // for shapes that lie apart, as in FF2FF1212.
  const bool inter = c(0) || c(1) || c(3) || c(4);
  if (pred == "disjoint") return !inter;
  if (pred == "touch") return !c(0) && (c(1) || c(3) || c(4));
  // Cells 6 and 7 are b's interior and boundary outside a, so both must be empty. Within asks the
  // same of a through cells 2 and 5.
  if (pred == "contain") return c(0) && !c(6) && !c(7);
  if (pred == "within") return c(0) && !c(2) && !c(5);
  // The interiors must meet in less than the larger dimension, and each shape must reach outside
  // the other. Crossing lines, 0F1FF0102, pass with 0 < 1; overlapping lines, 1010F0102, fail with
  // 1 < 1 and count as overlap. The test of c(0) comes first so that F is not taken for a number.
  if (pred == "cross") return c(0) && m[0] - '0' < std::max(da, db) && (c(2) || c(5)) && (c(6) || c(7));
  // Any other name ends up here. No separate test for an empty interior cell is needed, since 'F'
  // - '0' is 22 and never equals a dimension.
  return da == db && m[0] - '0' == da && (c(2) || c(5)) && (c(6) || c(7));  // overlap
}

// The mask drops the multipart flag, so a multipart shape has the dimension of its parts. A low
// byte other than 1 or 8 counts as a line.
int Dim(int e) { return (e & 0xff) == 1 ? 0 : (e & 0xff) == 8 ? 2 : 1; }

// The expected answers come from the table's matrix, not from a computed one, so a predicate is
// checked independently of TqShapeFindRelation.
TEST(RelationEntryPoints, PredicatesAgreeWithTheirMatrix) {
  for (const Pair &p : Pairs()) {
    TestShape a(p.ea, Shift(p.a)), b(p.eb, Shift(p.b));
    const std::string m = p.matrix;
    const int da = Dim(p.ea), db = Dim(p.eb);
    EXPECT_EQ(TqShapeIsDisjoint(a.get(), b.get()), Rule("disjoint", m, da, db)) << p.name;
    EXPECT_EQ(TqShapeIsContaining(a.get(), b.get()), Rule("contain", m, da, db)) << p.name;
    EXPECT_EQ(TqShapeIsWithin(a.get(), b.get()), Rule("within", m, da, db)) << p.name;
    EXPECT_EQ(TqShapeIsCrossing(a.get(), b.get()), Rule("cross", m, da, db)) << p.name;
    EXPECT_EQ(TqShapeIsOverlapping(a.get(), b.get()), Rule("overlap", m, da, db)) << p.name;
    // Touching needs a boundary on at least one side and points have none, so two point shapes are
    // expected to give 0 whatever their position.
    const bool points = (p.ea & 1) && (p.eb & 1);
    EXPECT_EQ(TqShapeIsTouching(a.get(), b.get()), points ? 0 : Rule("touch", m, da, db))
        << p.name;
    // 9 is neither answer, so a call that returned 0 without writing the result would show up
    // below.
    uint32_t r = 9;
    // The row's own matrix serves as the pattern, so digits as well as F must be matched exactly,
    // not just empty against non-empty.
    const std::string text = "RELATE(G1,G2,'" + m + "')";
    ASSERT_EQ(TqShapeRelation(a.get(), b.get(), 0, text.c_str(), &r), 0) << p.name;
    EXPECT_EQ(r, 1u) << p.name;
  }
}

TEST(SearchTest, Flags) {
  TestShape a(P, {{5, 5}}), b(P, {{5, 5}});
  TqsRelationMatrix m;
  int32_t f = 0;
  ASSERT_EQ(TqShapeFindRelation(a.get(), b.get(), &m, &f), 0);
  // The mask leaves other bits free. Two equal points must set 0x1840, which the equal squares
  // below are also held to, and 0x82 on top.
  EXPECT_EQ(f & 0x18C2, 0x18C2);
  TestShape sq1(A, Square(0, 0, 10)), sq2(A, Square(0, 0, 10)), sq3(A, Square(5, 5, 10));
  ASSERT_EQ(TqShapeFindRelation(sq1.get(), sq2.get(), &m, &f), 0);
  EXPECT_EQ(f & 0x1840, 0x1840);
  ASSERT_EQ(TqShapeFindRelation(sq1.get(), sq3.get(), &m, &f), 0);
  EXPECT_TRUE(f & TQS_REL_CROSS);
  EXPECT_FALSE(f & (TQS_REL_A_IN_B | TQS_REL_B_IN_A));
  // The same segment with its ends swapped: the shared stretch runs in opposite directions and
  // both end points coincide.
  TestShape l1(L, {{0, 0}, {10, 0}}), l2(L, {{10, 0}, {0, 0}});
  ASSERT_EQ(TqShapeFindRelation(l1.get(), l2.get(), &m, &f), 0);
  EXPECT_TRUE(f & TQS_REL_SHARED_OPPOSITE);
  EXPECT_TRUE(f & TQS_REL_SHARED_VERTEX);
}

TEST(SearchMethods, PrefiltersAndAnswers) {
  // a and b have only the corner (10,10) in common. c covers a and reaches one unit further to the
  // right and to the top.
  TestShape a(A, Square(0, 0, 10)), b(A, Square(10, 10, 10)), c(A, Square(0, 0, 11));
  for (TestShape *s : {&a, &b, &c}) TqsNvelop(s->get());
  TqsFeatureSpec sa{}, sb{}, sc{};
  sa.shape = a.get();
  sb.shape = b.get();
  sc.shape = c.get();
  int32_t f = 0;
  TqsRelationMatrix m;
  EXPECT_EQ(TqsSrchComp2(&sa, &sb, 6, &f, &m, 1), 0);  // one shared vertex
  // TQ_ERR_FAILURE is how a search method says that the pair does not match. The pair that method
  // 6 accepts for its single common corner is refused by method 8.
  EXPECT_EQ(TqsSrchComp2(&sa, &sb, 8, &f, &m, 1), TQ_ERR_FAILURE);
  EXPECT_EQ(TqsSrchComp2(&sc, &sa, 9, &f, &m, 1), TQ_ERR_FAILURE);  // sticks out
  // No flags at all means that the pair was refused before the relation test ran. In the refusal
  // by method 14 below, TQS_REL_RAN is set, so there the answer came from the test itself.
  EXPECT_EQ(f, 0);
  EXPECT_EQ(TqsSrchComp2(&sa, &sc, 9, &f, &m, 1), 0);
  EXPECT_EQ(TqsSrchComp2(&sa, &sc, 14, &f, &m, 1), TQ_ERR_FAILURE);
  EXPECT_TRUE(f & TQS_REL_RAN);
  EXPECT_EQ(TqsSrchComp2(&sa, &sc, 15, &f, &m, 1), TQ_ERR_FAILURE);
  TestShape pt(P, {{5, 5}}), line(L, {{0, 0}, {5, 5}});
  TqsFeatureSpec sp{}, sl{};
  sp.shape = pt.get();
  sl.shape = line.get();
  EXPECT_EQ(TqsSrchComp2(&sp, &sa, 13, &f, &m, 1), 0);
  // The whole flag word is compared, not a mask, so an extra bit would fail here too.
  EXPECT_EQ(f, 0x8080);
  // The point is the line's end point, so the two do meet, yet method 13 refuses the pair and
  // leaves the flags at 0.
  EXPECT_EQ(TqsSrchComp2(&sp, &sl, 13, &f, &m, 1), TQ_ERR_FAILURE);
  EXPECT_EQ(f, 0);
}

// Returns the compiled bytes without their terminating zero, or an empty vector when the text is
// refused. The code is freed here, so callers hold only the copy.
std::vector<int> Compile(const char *text, int *status = nullptr) {
  TqCode code = nullptr;
  const int s = TqCompareCompile(text, &code);
  if (status) *status = s;
  std::vector<int> out;
  if (s != 0) {
    // A refused text must leave the handle null, so there is nothing to free on this path.
    EXPECT_EQ(code, nullptr);
    return out;
  }
  // The code ends at its first zero byte, so none of the bytes before it can be zero.
  for (const unsigned char *p = code; *p; ++p) out.push_back(*p);
  TqCodeFree(code);
  return out;
}

// Lower case compiles like upper case, and NOT IN gives the same bytes as IN(...)=FALSE. Naming G2
// first swaps the halves of the operand byte, 0x84 against 0x48.
TEST(RelationCompiler, Codes) {
  EXPECT_EQ(Compile("g1 disjoint g2"), (std::vector<int>{21, 0x84, 28}));
  EXPECT_EQ(Compile("G1 NOT IN G2"), (std::vector<int>{17, 0x84, 27, 28}));
  EXPECT_EQ(Compile("IN(G1,G2)=FALSE"), (std::vector<int>{17, 0x84, 27, 28}));
  EXPECT_EQ(Compile("G1 = G2"), (std::vector<int>{16, 0x84, 28}));
  EXPECT_EQ(Compile("RELATE(G1,G2,'T*F**FFF*')"), (std::vector<int>{23, 0x02, 0x06, 0x28, 28}));
  EXPECT_EQ(Compile("DIM(G1.INTERIOR, G2.BOUNDARY) >= LINEAR"),
            (std::vector<int>{26, 0xA5, 2, 7, 28}));
  EXPECT_EQ(Compile("G2 CONTAIN G1"), (std::vector<int>{15, 0x48, 28}));
  EXPECT_FALSE(Compile("INTERSECT(G1.INTERIOR, G2.INTERIOR) = TRUE").empty());
  TqCode code = nullptr;
  ASSERT_EQ(TqCompareCompile("RELATE(G1,G2,'212101212')", &code), 0);
  // The call leaves the code with the caller, who still has to free it.
  EXPECT_EQ(TqCodeRelease(code), 2);
  TqCodeFree(code);
}

TEST(RelationCompiler, MalformedTextsAreRefused) {
  // The wrong texts include an empty one, a pattern of eight characters instead of nine, a word of
  // 13 letters, brackets left open or closed once too often, a missing operand, a dangling AND and
  // an unknown part name.
  const char *bad[] = {"",
                       "G1 != G2",
                       "CONTAIN(G1.INTERIOR, G2) = TRUE",
                       "RELATE(G1,G2,'T*F**FFF')",
                       "G1 ABCDEFGHIJKLM G2",
                       "G1 CONTAINS G1",
                       "(G1 DISJOINT G2",
                       "G1 DISJOINT G2)",
                       "G1 DISJOINT",
                       "G1 ! G2",
                       "G1 DISJOINT G2 AND",
                       "G1.SIDE DISJOINT G2",
                       "DIM(G1, G1) = AREA",
                       "RELATE(G1,G2,'T*F**FFF*'"};
  for (const char *t : bad) {
    int status = 0;
    Compile(t, &status);
    EXPECT_EQ(status, TQ_ERR_FAILURE) << t;
  }
  // The 300 brackets are balanced and the comparison inside compiles on its own, so it is the
  // nesting that is refused.
  std::string deep(300, '(');
  deep += "G1 DISJOINT G2" + std::string(300, ')');
  int status = 0;
  Compile(deep.c_str(), &status);
  EXPECT_EQ(status, TQ_ERR_FAILURE);
  std::string longer = "G1 DISJOINT G2";
  // Makes 101 comparisons in 1514 characters. Each piece is well formed, so only the size can be
  // the reason for the refusal.
  for (int i = 0; i < 100; ++i) longer += " OR G1 TOUCH G2";
  Compile(longer.c_str(), &status);
  EXPECT_EQ(status, TQ_ERR_FAILURE);
  EXPECT_EQ(TqCompareCompile(nullptr, nullptr), TQ_ERR_NULL_POINTER);
}

// The reverse of Iso: the k-th character goes to the slot named by order[k], so the tests don't
// depend on how dim is laid out. F becomes -1 and a digit its value.
TqsRelationMatrix Matrix(const char *iso) {
  static const int order[9] = {TQS_II, TQS_IB, TQS_IE, TQS_BI, TQS_BB, TQS_BE, TQS_EI, TQS_EB,
                               TQS_EE};
  TqsRelationMatrix m;
  for (int k = 0; k < 9; ++k) m.dim[order[k]] = iso[k] == 'F' ? -1 : iso[k] - '0';
  return m;
}

// Evaluates a text on a matrix written by hand, so no geometry is involved. The kinds and flags
// are passed separately and must suit the matrix.
int Eval(const char *text, int ea, int eb, const char *iso, int32_t flags = TQS_REL_RAN) {
  TqCode code = nullptr;
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
  // compile the code is null, which evaluates to 1, so the returned value alone would not show the
  // failure.
  EXPECT_EQ(TqCompareCompile(text, &code), 0) << text;
  const TqsRelationMatrix m = Matrix(iso);
  const int r = TqEvaluateRelation(ea, eb, flags, &m, code);
  TqCodeFree(code);
  return r;
}

TEST(RelationInterpreter, Expressions) {
  const char *overlap = "212101212";  // two overlapping areas
  EXPECT_EQ(Eval("G1 DISJOINT G2", A, A, "FF2FF1212"), 1);
  // The same matrix as the line above, but without TQS_REL_RAN: the interpreter doesn't take the
  // shapes as disjoint unless the flags say that the test ran.
  EXPECT_EQ(Eval("G1 DISJOINT G2", A, A, "FF2FF1212", 0), 0);
  EXPECT_EQ(Eval("DIM(G1, G2) = AREA", A, A, overlap), 1);
  EXPECT_EQ(Eval("DIM(G1.BOUNDARY) = NIL", P, A, "0FFFFF212"), 1);
  EXPECT_EQ(Eval("G2 CONTAIN G1", A, A, "2FF1FF212"), 1);  // the first lies within
  EXPECT_EQ(Eval("G1 CONTAIN G2", A, A, "2FF1FF212"), 0);
  EXPECT_EQ(Eval("G1 OVERLAP G2 AND G1 TOUCH G2", A, A, overlap), 0);
  EXPECT_EQ(Eval("G1 TOUCH G2 OR G1 OVERLAP G2", A, A, overlap), 1);
  // Both sides hold for this matrix, so XOR gives 0. In the next line TOUCH fails because the
  // interiors meet, which leaves one side true.
  EXPECT_EQ(Eval("G1 OVERLAP G2 XOR G1 INTERSECT G2", A, A, overlap), 0);
  EXPECT_EQ(Eval("G1 TOUCH G2 XOR G1 INTERSECT G2", A, A, overlap), 1);
  // OR binds tighter than AND: false AND (x OR true) stays false; (true OR x) AND true.
  EXPECT_EQ(Eval("G1 TOUCH G2 AND G1 TOUCH G2 OR G1 OVERLAP G2", A, A, overlap), 0);
  EXPECT_EQ(Eval("(G1 OVERLAP G2 OR G1 TOUCH G2) AND G1 INTERSECT G2", A, A, overlap), 1);
  // With G2 named first the pattern is held against the transposed matrix. 2FF1FF212 transposes to
  // 212FF1FF2, so only the third of these patterns matches, and the matrix as written does not.
  EXPECT_EQ(Eval("RELATE(G2,G1,'2FF1FF212')", A, A, "2FF1FF212"), 0);
  EXPECT_EQ(Eval("RELATE(G2,G1,'21F1FF21F')", A, A, "2FF1FF212"), 0);
  EXPECT_EQ(Eval("RELATE(G2,G1,'212FF1FF2')", A, A, "2FF1FF212"), 1);
  EXPECT_EQ(Eval("TOPOFORM = TRUE", A, A, overlap, TQS_REL_RAN | TQS_REL_CROSS), 0);
  TqCode code = nullptr;
  ASSERT_EQ(TqCompareCompile("G1 DISJOINT G2", &code), 0);
  const TqsRelationMatrix m = Matrix(overlap);
  // 0x20 is not a known kind, so the call returns an error code instead of 0 or 1.
  EXPECT_EQ(TqEvaluateRelation(0x20, A, TQS_REL_RAN, &m, code), TQ_ERR_BAD_ENTITY);
  // No code means no condition, so the answer is 1 even though the matrix is that of two
  // overlapping areas.
  EXPECT_EQ(TqEvaluateRelation(A, A, TQS_REL_RAN, &m, nullptr), 1);
  TqCodeFree(code);
}

// Lines with z take the hybrid relation: a part that shrank to a point stands apart.
TEST(RelationEntryPoints, HybridRelation) {
  TestShape cross(L, {{20, 20}, {30, 30}}, {0, 0}), other(L, {{20, 30}, {30, 20}}, {0, 0});
  TestShape area(A, Square(20, 20, 10), {0, 0, 0, 0, 0});
  // The second part is a segment with both ends at (50,50). Five z values are needed for four
  // points because the separator takes one as well.
  TestShape collapsed(ML, Join({{{20, 20}, {30, 30}}, {{50, 50}, {50, 50}}}, true), {0, 0, 0, 0, 0});
  // The shapes are only pointed to and must outlive the table. A row with an error status expects
  // 9, the value r holds before the call, so the result must stay unwritten on failure.
  struct Case {
    TestShape *a, *b;
    const char *text;
    int status;
    uint32_t result;
  } cases[] = {
      {&cross, &other, "G1 CROSS G2", 0, 1},       {&cross, &other, "G1 TOUCH G2", 0, 0},
      {&cross, &other, "G1 DISJOINT G2", 0, 0},    {&cross, &area, "G1 IN G2", 0, 1},
      {&cross, &area, "G1 OVERLAP G2", TQ_ERR_INCOMPATIBLE_TYPES, 9},
      {&collapsed, &other, "G1 CROSS G2", 0, 1},   {&collapsed, &other, "G1 INTERSECT G2", 0, 1},
  };
  for (const Case &c : cases) {
    uint32_t r = 9;
    EXPECT_EQ(TqShapeRelation(c.a->get(), c.b->get(), 1, c.text, &r), c.status) << c.text;
    EXPECT_EQ(r, c.result) << c.text;
  }
}

TEST(RelationEntryPoints, RefusalsAndErrors) {
  TestShape a(A, Square(0, 0, 10)), pt(P, {{5, 5}}), pt2(P, {{5, 5}}), nil(0, {});
  // A shape with no kind and no points is not even disjoint from the square. A predicate has no
  // way to report an error, so it answers 0 in either order.
  EXPECT_EQ(TqShapeIsDisjoint(a.get(), nil.get()), 0);
  EXPECT_EQ(TqShapeIsDisjoint(nil.get(), a.get()), 0);
  EXPECT_EQ(TqShapeIsTouching(pt.get(), pt2.get()), 0);
  uint32_t r = 7;
  EXPECT_EQ(TqShapeRelation(a.get(), pt.get(), 0, "G1 CONTAIN", &r), TQ_ERR_FAILURE);
  // A text that doesn't compile leaves the caller's result as it was.
  EXPECT_EQ(r, 7u);
  EXPECT_EQ(TqShapeRelation(a.get(), pt.get(), 0, "G1 CONTAIN G2", nullptr), TQ_ERR_NULL_POINTER);
  // Asking for the hybrid relation on shapes given without z still yields the plain answer: the
  // point (5,5) lies inside the square.
  EXPECT_EQ(TqShapeRelation(a.get(), pt.get(), 1, "G1 CONTAIN G2", &r), 0);
  EXPECT_EQ(r, 1u);
  TqsRelationMatrix m;
  int32_t f;
  EXPECT_EQ(TqShapeFindRelation(a.get(), nil.get(), &m, &f), TQ_ERR_BAD_ENTITY);
  // Different grids: every predicate answers 0.
  TestShape other(A, Square(0, 0, 10));
  // Only the last grid value of this shape changes. Its integer points still equal those of a, so
  // the refusal comes from the grids and not from the coordinates.
  TqCoordRefSetXY(other->coordref, 0.0, 0.0, 10.0);
  EXPECT_EQ(TqShapeIsDisjoint(a.get(), other.get()), 0);
  // Unlike the predicates, this entry point has a status, so the mismatch is reported rather than
  // folded into a 0.
  EXPECT_EQ(TqShapeRelation(a.get(), other.get(), 0, "G1 DISJOINT G2", &r),
            TQ_ERR_INCOMPATIBLE_COORDREF);
}

}  // namespace

}  // namespace tqs_search_test
