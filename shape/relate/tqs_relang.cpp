/* The relation language: texts such as "G1 DISJOINT G2", "DIM(G1.INTERIOR, G2) >= LINEAR" or
 * "RELATE(G1,G2,'T*F**FFF*')" joined by AND, XOR and OR, compiled into a byte code that a small
 * stack machine runs against the flags and matrix of the search test. */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shape/relate/tqs_search.h"

namespace {

// Values start at 1 because a 0 byte ends the code and because RelationOp uses 0 for "no
// relation". A branch is followed by one byte holding an absolute offset, a relation and kDim2 by
// one byte packing two operand codes, kDim by one operand code, and kRelate by three or five
// pattern bytes. The remaining opcodes stand alone.
enum Op : unsigned char {
  kPushPoint = 1, kPushLinear, kPushArea, kPushNil, kPushTruth, kEq, kGe, kGt, kNe, kLe, kLt,
  kXor, kBranchTrue, kBranchFalse, kContain, kIdentical, kIn, kTouch, kCross, kOverlap,
  kDisjoint, kIntersect, kRelate, kTopoform, kDim, kDim2, kNegate, kReturn
};

// Tokens of the language.
enum Tok {
  tAnd, tArea, tContain, tCross, tDim, tDisjoint, tEqual, tFalse, tIdentical, tIn, tIntersect,
  tLinear, tNil, tNot, tOr, tOverlap, tPoint, tRelate, tTopoform, tTouch, tTrue, tXor,
  tOpen, tClose, tNe, tGt, tLt, tGe, tLe, tComma, tOperand, tPattern, tEnd
};

struct Keyword {
  const char *word;
  Tok tok;
};
// Several spellings may map to one token. The table is searched by exact match, so its order is
// free, but a new word longer than kMaxWord would be rejected before the search; INTERSECTION
// already uses all 12 characters.
constexpr Keyword kKeywords[] = {
    {"AND", tAnd}, {"AREA", tArea}, {"CONTAIN", tContain}, {"CONTAINS", tContain},
    {"CROSS", tCross}, {"CROSSES", tCross}, {"DIM", tDim}, {"DISJOINT", tDisjoint},
    {"EQUAL", tEqual}, {"EQUALS", tEqual}, {"FALSE", tFalse}, {"IDENTICAL", tIdentical},
    {"IN", tIn}, {"INSIDE", tIn}, {"INTERSECT", tIntersect}, {"INTERSECTION", tIntersect},
    {"INTERSECTS", tIntersect}, {"LINEAR", tLinear}, {"NIL", tNil}, {"NOT", tNot},
    {"NULL", tNil}, {"OR", tOr}, {"OVERLAP", tOverlap}, {"OVERLAPS", tOverlap},
    {"POINT", tPoint}, {"RELATE", tRelate}, {"TOPOFORM", tTopoform}, {"TOUCH", tTouch},
    {"TOUCHES", tTouch}, {"TRUE", tTrue}, {"XOR", tXor}};

struct Token {
  Tok tok;
  int value;  // operand code, relation opcode, or index of a pattern
};

constexpr int kMaxWord = 12;
constexpr size_t kMaxCode = 254;  // the return and the end byte follow
constexpr int kMaxDepth = 100;

// Expects upper-case text, which TqCompareCompile provides. On success the list ends with tEnd,
// the token the parser stops on; on the first unknown word or sign it returns false and the
// partial lists are of no use.
bool Tokenize(const std::string &s, std::vector<Token> &out, std::vector<std::string> &patterns) {
  size_t i = 0;
  while (i < s.size()) {
    const char ch = s[i];
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      ++i;
    } else if (ch >= 'A' && ch <= 'Z') {
      size_t e = i + 1;
      while (e < s.size() && ((s[e] >= 'A' && s[e] <= 'Z') || s[e] == '1' || s[e] == '2')) ++e;
      if (e - i > kMaxWord) return false;
      const std::string w = s.substr(i, e - i);
      i = e;
      if (w == "G1" || w == "G2") {
        // Operand code: bit 8 names G1 and bit 4 names G2, while the low two bits name the part, 0
        // being the whole shape. G1.INTERIOR is thus 8 | 2 = 10 and plain G2 is 4, so a code is
        // never 0 and two of them fit in one byte.
        int code = w == "G1" ? 8 : 4;
        if (i < s.size() && s[i] == '.') {  // a part of the shape
          size_t f = i + 1;
          while (f < s.size() && s[f] >= 'A' && s[f] <= 'Z') ++f;
          const std::string part = s.substr(i + 1, f - i - 1);
          if (part == "BOUNDARY") code |= 1;
          else if (part == "INTERIOR") code |= 2;
          else if (part == "EXTERIOR") code |= 3;
          else return false;
          i = f;
        }
        out.push_back({tOperand, code});
        continue;
      }
      const Keyword *k = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                      [&](const Keyword &kw) { return w == kw.word; });
      if (k == std::end(kKeywords)) return false;
      // Folding the two words into one token lets comparisons and truth tails treat "DIM(G1) NOT
      // EQUAL POINT" exactly like "DIM(G1) != POINT".
      if (k->tok == tEqual && !out.empty() && out.back().tok == tNot) {
        out.back().tok = tNe;  // NOT EQUAL
        continue;
      }
      out.push_back({k->tok, 0});
    } else if (ch == '\'' || ch == '"') {
      // A pattern is exactly nine characters between quotes, so the closing quote must sit ten
      // places after the opening one. Either quote character may close it.
      if (i + 10 >= s.size() || (s[i + 10] != '\'' && s[i + 10] != '"')) return false;
      const std::string p = s.substr(i + 1, 9);
      for (char c : p)
        if (!std::strchr("*TF012", c)) return false;
      out.push_back({tPattern, static_cast<int>(patterns.size())});
      patterns.push_back(p);
      i += 11;
    } else {
      const char nx = i + 1 < s.size() ? s[i + 1] : '\0';
      auto two = [&](Tok t) { out.push_back({t, 0}); i += 2; };
      auto one = [&](Tok t) { out.push_back({t, 0}); i += 1; };
      switch (ch) {
        case '(': one(tOpen); break;
        case ')': one(tClose); break;
        case ',': one(tComma); break;
        case '<': nx == '=' ? two(tLe) : one(tLt); break;
        case '>': nx == '=' ? two(tGe) : one(tGt); break;
        case '!':
          if (nx != '=') return false;
          two(tNe);
          break;
        // The second character decides the relation: "=!" is DISJOINT, whereas "!=" above is not
        // equal. A character that forms no pair is left for the next round, so "=G2" gives tEqual
        // and then an operand.
        case '=':
          switch (nx) {
            case '=': two(tEqual); break;
            case '!': two(tDisjoint); break;
            case '&': two(tOverlap); break;
            case '*': two(tTouch); break;
            case '/': two(tCross); break;
            case '?': two(tIntersect); break;
            case '@': two(tIn); break;
            default: one(tEqual); break;
          }
          break;
        default: return false;
      }
    }
  }
  out.push_back({tEnd, 0});
  return true;
}

// EQUAL between two shapes means the same as IDENTICAL; between dimension values Term handles
// tEqual itself. The result 0 marks a token that is no relation.
int RelationOp(Tok t) {
  switch (t) {
    case tContain: return kContain;
    case tIdentical: case tEqual: return kIdentical;
    case tIn: return kIn;
    case tTouch: return kTouch;
    case tCross: return kCross;
    case tOverlap: return kOverlap;
    case tDisjoint: return kDisjoint;
    case tIntersect: return kIntersect;
    default: return 0;
  }
}

// Order of the nine pattern characters in the matrix.
constexpr int kIsoToMatrix[9] = {4, 3, 5, 1, 0, 2, 7, 6, 8};

// Single-pass recursive descent: bytes are emitted while the tokens are read, and each parse
// method leaves pos_ on the first token it did not use. A condition leaves its outcome in the
// machine's truth register, and only dimension values and saved XOR operands go on the stack. The
// token and pattern lists are held by reference and must outlive the compiler.
class Compiler {
 public:
  Compiler(const std::vector<Token> &t, const std::vector<std::string> &p) : t_(t), p_(p) {}

  bool Run(std::vector<unsigned char> &code) {
    // Leftover tokens after a complete expression are a syntax error, such as a stray closing
    // parenthesis.
    if (!AndExpr() || t_[pos_].tok != tEnd) return false;
    Emit(kReturn);
    if (!ok_ || code_.size() > kMaxCode + 1) return false;
    code_.push_back(0);
    // The caller's vector is touched only here, after every check has passed.
    code.swap(code_);
    return true;
  }

 private:
  const Token &Peek(int k = 0) const {
    // Clamped to the last token, tEnd, so looking ahead never runs off the list.
    const size_t i = std::min(pos_ + k, t_.size() - 1);
    return t_[i];
  }
  bool Accept(Tok t) {
    if (Peek().tok != t) return false;
    ++pos_;
    return true;
  }
  void Emit(int b) {
    // The cap keeps every offset small enough for the one-byte branch target. Overflow only clears
    // ok_, so parsing may go on for a moment, but Run then rejects the whole text.
    if (code_.size() >= kMaxCode) ok_ = false;
    else code_.push_back(static_cast<unsigned char>(b));
  }
  // Points the given branches at the next byte to be emitted. It has to run after the last operand
  // of the chain and before anything else is emitted.
  void Patch(const std::vector<size_t> &holes) {
    const size_t target = code_.size();
    if (target > 255) ok_ = false;
    for (size_t h : holes)
      if (h < code_.size()) code_[h] = static_cast<unsigned char>(target);
  }
  // The placeholder is never 0, so the code holds no 0 before its end.
  size_t Branch(int op) {
    Emit(op);
    Emit(0xff);
    return code_.size() - 1;
  }

  // AND binds loosest, then XOR, and OR binds tightest: "a AND b OR c" means a AND (b OR c).
  // Parentheses lead from Term back to here.
  bool AndExpr() {
    // Each open parenthesis adds one level, so this bounds the recursion on deeply nested text.
    if (++depth_ > kMaxDepth) return false;
    std::vector<size_t> holes;
    bool r = XorExpr();
    while (r && ok_ && Peek().tok == tAnd) {
      ++pos_;
      // A false operand jumps past the rest of the chain with truth still 0. "G1 DISJOINT G2 AND
      // G1 TOUCH G2" puts the relation in bytes 0-1, the branch in 2-3 and the second relation in
      // 4-5; the hole at 3 is patched to 6, where the return stands.
      holes.push_back(Branch(kBranchFalse));
      r = XorExpr();
    }
    Patch(holes);
    --depth_;
    return r && ok_;
  }
  bool XorExpr() {
    bool r = OrExpr();
    while (r && ok_ && Peek().tok == tXor) {
      ++pos_;
      // XOR needs both sides, so there is no branch. The left truth is saved on the stack because
      // evaluating the right side overwrites the register; kXor pops it again.
      Emit(kPushTruth);
      r = OrExpr();
      Emit(kXor);
    }
    return r;
  }
  bool OrExpr() {
    std::vector<size_t> holes;
    bool r = Term();
    while (r && ok_ && Peek().tok == tOr) {
      ++pos_;
      // The mirror of AND: the first true operand skips the remaining ones and leaves truth at 1.
      holes.push_back(Branch(kBranchTrue));
      r = Term();
    }
    Patch(holes);
    return r;
  }

  static bool Whole(int a, int b) {  // G1 and G2, whole, either order
    return (a == 8 && b == 4) || (a == 4 && b == 8);
  }
  // Compares just the shape bits, so G1.BOUNDARY against G1 is refused while G1.BOUNDARY against
  // G2 passes.
  static bool Distinct(int a, int b) { return (a & 0xC) != (b & 0xC); }

  bool Relation(int op, int a, int b) {
    // INTERSECT may name parts of the shapes; the other relations are defined here for whole
    // shapes only.
    if (op == kIntersect ? !Distinct(a, b) : !Whole(a, b)) return false;
    Emit(op);
    // The order of the text is kept: G1 first gives 0x84, G2 first gives 0x48. The interpreter
    // reads the reversal from bit 0x8.
    Emit(a << 4 | b);
    return true;
  }

  // "= TRUE", "!= FALSE" and the like after a function form: whether to negate.
  bool TruthTail(bool &negate) {
    const Tok cmp = Peek().tok;
    if (cmp != tEqual && cmp != tNe) return false;
    ++pos_;
    const Tok v = Peek().tok;
    if (v != tTrue && v != tFalse) return false;
    ++pos_;
    // Negates for "= FALSE" (true == true) and "!= TRUE" (false == false), and not for "= TRUE" or
    // "!= FALSE".
    negate = (cmp == tEqual) == (v == tFalse);
    return true;
  }

  bool Value() {
    switch (Peek().tok) {
      case tPoint: ++pos_; Emit(kPushPoint); return true;
      case tLinear: ++pos_; Emit(kPushLinear); return true;
      case tArea: ++pos_; Emit(kPushArea); return true;
      case tNil: ++pos_; Emit(kPushNil); return true;
      case tDim: {
        ++pos_;
        if (!Accept(tOpen) || Peek().tok != tOperand) return false;
        const int a = t_[pos_++].value;
        if (Accept(tClose)) {
          Emit(kDim);
          Emit(a);
          return true;
        }
        if (!Accept(tComma) || Peek().tok != tOperand) return false;
        const int b = t_[pos_++].value;
        // The two-operand form reads a matrix cell, which exists only between G1 and G2, hence the
        // check for different shapes.
        if (!Accept(tClose) || !Distinct(a, b)) return false;
        Emit(kDim2);
        Emit(a << 4 | b);
        return true;
      }
      default: return false;
    }
  }

  // Picks the form from the first token: a parenthesis, RELATE, TOPOFORM, a function form such as
  // DISJOINT(G1,G2) = TRUE, an infix relation, or else a comparison of dimensions.
  bool Term() {
    const Tok first = Peek().tok;
    if (first == tOpen) {
      ++pos_;
      return AndExpr() && Accept(tClose);
    }
    if (first == tRelate) {
      ++pos_;
      if (!Accept(tOpen) || Peek().tok != tOperand) return false;
      const int a = t_[pos_++].value;
      if (!Accept(tComma) || Peek().tok != tOperand) return false;
      const int b = t_[pos_++].value;
      if (!Accept(tComma) || Peek().tok != tPattern) return false;
      std::string pat = p_[t_[pos_++].value];
      if (!Accept(tClose) || !Whole(a, b)) return false;
      int cells[9];
      // Reorders the text's characters into matrix cells. For 'T*F**FFF*' the T lands in cell 4
      // (interior with interior) and the four F in cells 5, 2, 7 and 6.
      for (int k = 0; k < 9; ++k) cells[kIsoToMatrix[k]] = pat[k];
      // The machine's matrix has G1 in its rows, so a pattern written for G2, G1 must swap each
      // off-diagonal pair; the three diagonal cells stay in place.
      if (a == 4) {  // G2 first: transpose
        std::swap(cells[TQS_BI], cells[TQS_IB]);
        std::swap(cells[TQS_BE], cells[TQS_EB]);
        std::swap(cells[TQS_IE], cells[TQS_EI]);
      }
      EmitPattern(cells);
      return true;
    }
    if (first == tTopoform) {
      ++pos_;
      bool negate = false;
      if (!TruthTail(negate)) return false;
      Emit(kTopoform);
      if (negate) Emit(kNegate);
      return true;
    }
    if (RelationOp(first) != 0) {  // function form
      ++pos_;
      if (!Accept(tOpen) || Peek().tok != tOperand) return false;
      const int a = t_[pos_++].value;
      if (!Accept(tComma) || Peek().tok != tOperand) return false;
      const int b = t_[pos_++].value;
      bool negate = false;
      // TRUE or FALSE must follow a function form. The tail is read before the relation is
      // emitted, but kNegate has to come after it, since it flips the truth the relation leaves.
      if (!Accept(tClose) || !TruthTail(negate)) return false;
      if (!Relation(RelationOp(first), a, b)) return false;
      if (negate) Emit(kNegate);
      return true;
    }
    if (first == tOperand) {  // infix relation
      const int a = t_[pos_++].value;
      const bool negate = Accept(tNot);
      const Tok rel = Peek().tok;
      if (RelationOp(rel) == 0) return false;
      ++pos_;
      if (Peek().tok != tOperand) return false;
      const int b = t_[pos_++].value;
      if (!Relation(RelationOp(rel), a, b)) return false;
      if (negate) Emit(kNegate);
      return true;
    }
    // The left value is emitted first, then the right one, then the comparison, so the interpreter
    // pops them in the opposite order.
    if (!Value()) return false;  // comparison of two dimension values
    int cmp;
    switch (Peek().tok) {
      case tEqual: cmp = kEq; break;
      case tNe: cmp = kNe; break;
      case tGt: cmp = kGt; break;
      case tLt: cmp = kLt; break;
      case tGe: cmp = kGe; break;
      case tLe: cmp = kLe; break;
      default: return false;
    }
    ++pos_;
    if (!Value()) return false;
    Emit(cmp);
    return true;
  }

  // Writes the cells in matrix order, in three bytes when they hold only T, F and *, or in five
  // when a digit demands an exact dimension. PatternHolds must be kept in step with both layouts.
  void EmitPattern(const int *cells) {
    bool digits = false;
    for (int k = 0; k < 9; ++k)
      if (cells[k] >= '0' && cells[k] <= '2') digits = true;
    Emit(kRelate);
    if (!digits) {
      auto two = [](int c) { return c == 'T' ? 1 : c == 'F' ? 2 : 0; };
      for (int i = 0; i < 3; ++i) {
        // Two bits per cell, three cells per byte. 'T*F**FFF*' becomes 0x02, 0x06, 0x28: the
        // middle byte holds *, T, F as 0 * 16 + 1 * 4 + 2.
        int b = two(cells[3 * i]) * 16 + two(cells[3 * i + 1]) * 4 + two(cells[3 * i + 2]);
        // A byte of three * would be 0 and look like the end of the code; bit 0x80 avoids that and
        // is masked away on reading.
        Emit(b == 0 ? 0x80 : b);
      }
      return;
    }
    auto three = [](int c) {
      switch (c) {
        case 'F': return 0;
        case '0': return 1;
        case '1': return 2;
        case '2': return 4;
        case '*': return 6;
        default: return 7;
      }
    };
    int b = three(cells[0]) * 8 + three(cells[1]);
    // Bit 0x40 in the first byte marks the five-byte form. With '0********' the digit goes to cell
    // 4 and the bytes are 0x76, 0x36, 0x0E, 0x36, 0x06.
    Emit((b == 0 ? 0x80 : b) | 0x40);
    for (int i = 2; i < 8; i += 2) {
      b = three(cells[i]) * 8 + three(cells[i + 1]);
      Emit(b == 0 ? 0x80 : b);
    }
    b = three(cells[8]);
    Emit(b == 0 ? 0x80 : b);
  }

  const std::vector<Token> &t_;
  const std::vector<std::string> &p_;
  std::vector<unsigned char> code_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

// ---- Interpreter ----

constexpr int kStack = 256;

// State of one run. truth holds the latest condition, and a nonzero status ends the run after the
// current step. da and db are the dimensions of G1 and G2; m is null when a hybrid record is
// evaluated.
struct Machine {
  const unsigned char *start;
  const unsigned char *pc;
  int32_t flags;
  int truth = 1;
  bool run = true;
  int status = 0;
  int stack[kStack];
  int top = 0;
  int da, db;
  const int32_t *m;
  const TqsHybridRelation *hybrid;

  void Push(int v) {
    if (top + 1 >= kStack) {
      status = TQ_ERR_FAILURE;
      return;
    }
    stack[top++] = v;
  }
  bool Pop(int &v) {
    if (top < 1) {
      status = TQ_ERR_FAILURE;
      return false;
    }
    v = stack[--top];
    return true;
  }
};

int DimOfEntity(int entity) {
  // Only the low byte decides. The result -1 makes the evaluation fail with TQ_ERR_BAD_ENTITY.
  switch (entity & 0xff) {
    case TQ_ENTITY_POINT: return 0;
    case TQ_ENTITY_LINE: case TQ_ENTITY_SIMPLE_LINE: return 1;
    case TQ_ENTITY_AREA: return 2;
    default: return -1;
  }
}

int Max(std::initializer_list<int> v) { return *std::max_element(v.begin(), v.end()); }

// The matrix predicates on one matrix; `reversed` when the text read G2 ... G1.
bool Contain(const int32_t *m, bool reversed) {
  // Containment asks that the interiors meet and that nothing of the contained shape lies in the
  // container's exterior. Reversed, G2 is the container, so G1's cells against the exterior of G2
  // must be empty (-1).
  if (reversed) return m[TQS_II] >= 0 && m[TQS_BE] == -1 && m[TQS_IE] == -1;
  return m[TQS_II] >= 0 && m[TQS_EB] == -1 && m[TQS_EI] == -1;
}
bool Touch(const int32_t *m) {
  return m[TQS_II] == -1 && (m[TQS_BB] >= 0 || m[TQS_BI] >= 0 || m[TQS_IB] >= 0);
}
bool Cross(const int32_t *m, int da, int db) {
  // The interiors meet in less than the larger dimension, and each shape also reaches outside the
  // other. Two lines meeting at a point give 0 < 1; two points can never satisfy it.
  return m[TQS_II] >= 0 && m[TQS_II] < std::max(da, db) && (m[TQS_BE] >= 0 || m[TQS_IE] >= 0) &&
         (m[TQS_EB] >= 0 || m[TQS_EI] >= 0);
}
bool Overlap(const int32_t *m, int da, int db) {
  // Unlike Cross, the shared interior must have the full common dimension: two lines sharing just
  // a point give 0, not 1, and do not overlap.
  return da == db && m[TQS_II] == da && (m[TQS_BE] >= 0 || m[TQS_IE] >= 0) &&
         (m[TQS_EB] >= 0 || m[TQS_EI] >= 0);
}
bool Disjoint(const int32_t *m) {
  return m[TQS_II] == -1 && m[TQS_BB] == -1 && m[TQS_BI] == -1 && m[TQS_IB] == -1;
}

// pc is moved past the pattern before any cell is compared, so a mismatch still leaves it on the
// next opcode.
bool PatternHolds(const int32_t *m, const unsigned char *&pc) {
  int codes[9];
  bool three = (pc[0] & 0x40) != 0;
  if (three) {
    codes[0] = (pc[0] >> 3) & 7;
    codes[1] = pc[0] & 7;
    for (int i = 1; i < 4; ++i) {
      codes[2 * i] = (pc[i] >> 3) & 7;
      codes[2 * i + 1] = pc[i] & 7;
    }
    codes[8] = pc[4] & 7;
    pc += 5;
  } else {
    for (int i = 0; i < 3; ++i) {
      codes[3 * i] = (pc[i] >> 4) & 3;
      codes[3 * i + 1] = (pc[i] >> 2) & 3;
      codes[3 * i + 2] = pc[i] & 3;
    }
    pc += 3;
  }
  for (int k = 0; k < 9; ++k) {
    const int v = m[k];
    bool ok = true;
    if (three) {
      switch (codes[k]) {
        case 0: ok = v == -1; break;
        case 1: ok = v == 0; break;
        case 2: ok = v == 1; break;
        case 4: ok = v == 2; break;
        case 7: ok = v != -1; break;
        // Code 6 stands for * and accepts any value.
        default: break;
      }
    } else {
      ok = codes[k] == 1 ? v != -1 : codes[k] == 2 ? v == -1 : true;
    }
    if (!ok) return false;
  }
  return true;
}

// A cell of the pair (part of G1, part of G2); parts: 0 whole, 1 boundary, 2 interior, 3
// exterior.
int Dim2(const int32_t *m, int p1, int p2) {
  auto row = [](int p) { return p == 1 ? 0 : p == 2 ? 1 : 2; };
  if (p1 != 0 && p2 != 0) return m[row(p1) * 3 + row(p2)];
  // A whole shape is its boundary and interior, so the larger of the two cells counts. The
  // exterior row and column are left out.
  if (p1 == 0 && p2 != 0) return std::max(m[row(p2)], m[3 + row(p2)]);
  if (p1 != 0 && p2 == 0) return std::max(m[row(p1) * 3], m[row(p1) * 3 + 1]);
  return Max({m[TQS_BB], m[TQS_BI], m[TQS_IB], m[TQS_II]});
}

int PartDim(int dim, int part) {
  switch (part) {
    // The boundary lies one dimension below the shape, so a point gives -1, the value NIL pushes.
    case 1: return dim - 1;
    case 3: return 2;
    default: return dim;
  }
}

// Sub-relations that count in a hybrid record, and their use by the predicates.
bool Counted(const TqsHybridRelation *h, int slot) { return (h->flags[slot] & TQS_REL_RAN) != 0; }

// Answers a relation from the counted sub-relations: 1 or 0, -1 when the dimensions do not allow
// it, or -2 when OVERLAP gets shapes of different dimension. Step turns the negative results into
// statuses.
int HybridPredicate(Machine &s, int op, bool reversed) {
  const TqsHybridRelation *h = s.hybrid;
  const int da = s.da, db = s.db;
  // Apart from DISJOINT and INTERSECT, the predicates need a line on at least one side.
  const bool refused = (da != 1 && db != 1);
  switch (op) {
    case kDisjoint:
    case kIntersect: {
      bool any = false, disjoint = true;
      for (int k = 0; k < TQ_HYBRID_SLOTS; ++k)
        if (Counted(h, k)) {
          any = true;
          disjoint = disjoint && Disjoint(h->matrix[k].dim);
        }
      const bool d = any && disjoint;
      // With no counted slot neither answer holds, so here INTERSECT is not simply the negation of
      // DISJOINT.
      return op == kDisjoint ? d : !d && any;
    }
    case kIdentical: {
      if (refused) return -1;
      for (int k = 0; k < TQ_HYBRID_SLOTS; ++k)
        if (Counted(h, k) && !(h->flags[k] & TQS_REL_IDENTICAL)) return 0;
      return 1;
    }
    case kContain:
    case kIn: {
      if (refused) return -1;
      // IN and CONTAIN are converses, and swapping the operands flips the sense once more, so "G2
      // IN G1" is tested as "G1 CONTAIN G2".
      const bool within = (op == kIn) != reversed;
      for (int k = 0; k < TQ_HYBRID_SLOTS; ++k)
        if (Counted(h, k) && !Contain(h->matrix[k].dim, within)) return 0;
      return 1;
    }
    case kTouch: {
      if (refused) return -1;
      auto touching = [&](int k) { return Counted(h, k) && Touch(h->matrix[k].dim); };
      if (da == 0) return touching(1);
      if (db == 0) return touching(2);
      if (da == 1 && db == 1) return touching(0) || touching(1) || touching(2);
      if (db == 2) return touching(6) || touching(3);
      return touching(7) || touching(4);
    }
    case kCross: {
      if (refused) return -1;
      // A cell of a sub-relation; an uncounted one has every cell empty.
      auto c = [&](int k, int cell) { return Counted(h, k) ? h->matrix[k].dim[cell] : -1; };
      auto some = [&](int k, int c1, int c2) { return c(k, c1) >= 0 || c(k, c2) >= 0; };
      if (da == 0)
        return (c(1, TQS_II) >= 0 || c(5, TQS_II) >= 0) &&
               (c(5, TQS_EI) >= 0 || c(5, TQS_IE) >= 0 || c(1, TQS_IE) >= 0);
      if (db == 0)
        return (c(2, TQS_II) >= 0 || c(5, TQS_II) >= 0) &&
               (c(5, TQS_IE) >= 0 || c(5, TQS_EI) >= 0 || c(2, TQS_EI) >= 0);
      if (da == 1 && db == 1) {
        if (c(0, TQS_II) == 0 && some(0, TQS_BE, TQS_IE) && some(0, TQS_EB, TQS_EI)) return 1;
        return (c(1, TQS_II) >= 0 || c(2, TQS_II) >= 0) &&
               (c(1, TQS_IE) >= 0 || c(2, TQS_EI) >= 0);
      }
      // One side is a line and the other an area by now. The slots and the outside cell are picked
      // by which side is the line: IE when it is G1, EI when it is G2.
      const int line = db == 2 ? 6 : 7, point = db == 2 ? 3 : 4;
      const int outside = db == 2 ? TQS_IE : TQS_EI;
      const int ii = c(line, TQS_II);
      if ((ii == 0 || ii == 1) && some(line, TQS_BE, TQS_IE) && some(line, TQS_EB, TQS_EI))
        return 1;
      return (c(point, TQS_II) >= 0 || ii >= 0) &&
             (c(line, outside) >= 0 || c(point, outside) >= 0);
    }
    default: {  // overlap
      if (refused) return -1;
      // Past both checks the two shapes are lines, which is why slot 0 is compared with dimension
      // 1.
      if (da != db) return -2;
      auto c = [&](int k, int cell) { return Counted(h, k) ? h->matrix[k].dim[cell] : -1; };
      if (c(0, TQS_II) == 1 && (c(0, TQS_BE) >= 0 || c(0, TQS_IE) >= 0) &&
          (c(0, TQS_EB) >= 0 || c(0, TQS_EI) >= 0))
        return 1;
      return c(5, TQS_II) >= 0 && (c(5, TQS_IE) >= 0 || c(5, TQS_EI) >= 0);
    }
  }
}

void Step(Machine &s) {
  const int op = *s.pc++;
  int a = 0, b = 0;
  switch (op) {
    case kPushPoint: s.Push(0); break;
    case kPushLinear: s.Push(1); break;
    case kPushArea: s.Push(2); break;
    case kPushNil: s.Push(-1); break;
    case kPushTruth: s.Push(s.truth); break;
    case kEq: case kGe: case kGt: case kNe: case kLe: case kLt:
      // b was pushed last and comes off first; popped the other way round, >= would turn into <=.
      if (!s.Pop(b) || !s.Pop(a)) return;
      s.truth = op == kEq ? a == b : op == kGe ? a >= b : op == kGt ? a > b
              : op == kNe ? a != b : op == kLe ? a <= b : a < b;
      break;
    case kXor:
      if (!s.Pop(a)) return;
      s.truth = (s.truth != 0) != (a != 0);
      break;
    case kBranchTrue:
    case kBranchFalse: {
      const int target = *s.pc;
      // The target counts from the start of the code, not from the branch itself.
      if ((s.truth != 0) == (op == kBranchTrue)) s.pc = s.start + target;
      else ++s.pc;
      break;
    }
    case kContain: case kIdentical: case kIn: case kTouch: case kCross: case kOverlap:
    case kDisjoint: case kIntersect: {
      const int operands = *s.pc++;
      const bool reversed = (operands & 0x8) != 0;  // the second operand names G1
      if (s.hybrid != nullptr) {
        const int r = HybridPredicate(s, op, reversed);
        if (r == -1) { s.truth = 0; s.status = TQ_ERR_FAILURE; return; }
        if (r == -2) { s.status = TQ_ERR_INCOMPATIBLE_TYPES; return; }
        s.truth = r;
        break;
      }
      const int32_t *m = s.m;
      switch (op) {
        case kContain: s.truth = Contain(m, reversed); break;
        case kIn: s.truth = Contain(m, !reversed); break;
        case kIdentical: s.truth = (s.flags & TQS_REL_IDENTICAL) != 0; break;
        case kTouch: s.truth = Touch(m); break;
        case kCross: s.truth = Cross(m, s.da, s.db); break;
        case kOverlap: s.truth = Overlap(m, s.da, s.db); break;
        case kDisjoint: s.truth = Disjoint(m); break;
        default: {
          const int hi = operands >> 4, lo = operands & 0xf;
          // Sorts the operands so that G1 selects the row. "G2.BOUNDARY INTERSECT G1" is 0x58,
          // giving g1 = 8 and g2 = 5, so cells BB and IB are read.
          const int g1 = (hi & 8) ? hi : lo, g2 = (hi & 8) ? lo : hi;
          s.truth = Dim2(m, g1 & 3, g2 & 3) != -1;
        }
      }
      break;
    }
    case kRelate: {
      const int32_t *m = s.m;
      if (s.hybrid != nullptr) {
        m = nullptr;
        for (int k = 0; k < TQ_HYBRID_SLOTS; ++k)
          if (Counted(s.hybrid, k)) {
            // A pattern can be tested against one matrix only, so a second counted slot ends the
            // run with an error.
            if (m != nullptr) { s.status = -2052; return; }
            m = s.hybrid->matrix[k].dim;
          }
        // With nothing counted the answer is false, but the pattern bytes must still be skipped or
        // they would be run as opcodes.
        if (m == nullptr) { s.truth = 0; s.pc += (*s.pc & 0x40) ? 5 : 3; return; }
      }
      s.truth = PatternHolds(m, s.pc);
      break;
    }
    case kTopoform:
      s.truth = (s.flags & (TQS_REL_CROSS | TQS_REL_VERTEX_ON_SEGMENT | TQS_REL_COLLINEAR)) == 0;
      break;
    case kDim: {
      const int operand = *s.pc++ & 0xf;
      s.Push(PartDim((operand & 8) ? s.da : s.db, operand & 3));
      break;
    }
    case kDim2: {
      const int operands = *s.pc++;
      // A hybrid run has no single matrix, so the two-operand DIM fails there; the one-operand
      // form works, as it uses only da and db.
      if (s.m == nullptr) { s.status = TQ_ERR_FAILURE; return; }
      const int hi = operands >> 4, lo = operands & 0xf;
      const int g1 = (hi & 8) ? hi : lo, g2 = (hi & 8) ? lo : hi;
      s.Push(Dim2(s.m, g1 & 3, g2 & 3));
      break;
    }
    case kNegate: s.truth = 1 - (s.truth != 0); break;
    case kReturn: s.run = false; break;
    default: s.status = TQ_ERR_FAILURE; break;
  }
}

}  // namespace

extern "C" {

// On success the caller owns the code and releases it with TqCodeFree. On failure past the null
// check *code is null.
int TqCompareCompile(const char *text, TqCode *code) {
  if (text == nullptr || code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = nullptr;
  try {
    std::string s(text);
    // Patterns are folded too, so 't*f**fff*' is accepted.
    for (char &c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::vector<Token> tokens;
    std::vector<std::string> patterns;
    // One token means just tEnd: an empty or blank text.
    if (!Tokenize(s, tokens, patterns) || tokens.size() < 2) return TQ_ERR_RELATION_SYNTAX;
    std::vector<unsigned char> bytes;
    Compiler compiler(tokens, patterns);
    if (!compiler.Run(bytes)) return TQ_ERR_RELATION_SYNTAX;
    auto *out = static_cast<unsigned char *>(std::malloc(bytes.size()));
    if (out == nullptr) return TQ_ERR_NO_MEMORY;
    std::memcpy(out, bytes.data(), bytes.size());
    *code = out;
    return TQ_OK;
  } catch (...) {
    return TQ_ERR_NO_MEMORY;
  }
}

void TqCodeFree(TqCode code) {
  std::free(code);
}

// Returns 2 when the code holds a five-byte pattern, otherwise 1.
int TqCodeRelease(const unsigned char *code) {
  if (code == nullptr) return 1;
  // Stepping byte by byte works because no operand can pass for such a pattern: a branch target
  // equal to kRelate is followed by an opcode, which is below 0x40, and two-bit pattern bytes
  // never take that value.
  for (const unsigned char *p = code; *p != 0; ++p)
    if (p[0] == kRelate && (p[1] & 0x40)) return 2;
  return 1;
}

int TqsEvaluateRelationImpl(int type_a, int type_b, int32_t flags, const TqsRelationMatrix *matrix,
                            const unsigned char *code, const TqsHybridRelation *hybrid) {
  // No code means no condition, which holds even if the search did not run; a search that did not
  // run fails any real condition.
  if (code == nullptr) return 1;
  if (!(flags & TQS_REL_RAN)) return 0;
  Machine s;
  s.da = DimOfEntity(type_a);
  s.db = DimOfEntity(type_b);
  if (s.da < 0 || s.db < 0) return TQ_ERR_BAD_ENTITY;
  if (hybrid == nullptr && matrix == nullptr) return TQ_ERR_NULL_POINTER;
  s.start = s.pc = code;
  s.flags = flags;
  s.m = matrix != nullptr ? matrix->dim : nullptr;
  s.hybrid = hybrid;
  // Ends at kReturn or at the closing 0 byte. The result is 1 or 0, or a status from the step that
  // failed.
  while (*s.pc != 0 && s.run) {
    Step(s);
    if (s.status != 0) return s.status;
  }
  return s.truth;
}

int TqEvaluateRelation(int type_a, int type_b, int32_t flags, const TqsRelationMatrix *matrix,
                       const unsigned char *code) {
  return TqsEvaluateRelationImpl(type_a, type_b, flags, matrix, code, nullptr);
}

int TqsEvaluateHybridRelation(int type_a, int type_b, const TqsHybridRelation *hybrid,
                              const unsigned char *code) {
  if (hybrid == nullptr) return TQ_ERR_NULL_POINTER;
  return TqsEvaluateRelationImpl(type_a, type_b, TQS_REL_RAN, nullptr, code, hybrid);
}

}  // extern "C"
