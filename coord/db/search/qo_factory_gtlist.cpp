/* The ranked list of geographic transformations between two geographic systems: candidates from
 * the transformation cache joined into one- and two-step paths, scored by how their areas of use
 * cover the area of interest, ordered, and marked by the databases' exception records. */
#include "coord/db/search/qo_factory_gtlist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_transform.h"
#include "coord/core/model/qo_unit.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db_builtin.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/db/search/qo_factory_xtlist.h"

namespace {

// The common area of the two systems and its overlap with the area of interest can each come in
// several rectangles. At most three are kept, and scoring can cut each of them into two parts,
// hence 2 * 3 = 6 part slots.
constexpr int kMaxPieces = 3;
constexpr int kMaxParts = 2 * kMaxPieces;

// One end of the search, or one side of a transformation: the code of a geographic system and the
// code of its datum, 0 when none is known.
struct End {
  int32_t code;
  int32_t datum;
};

// A cached transformation that passed the filters. Only the first nparts entries of parts are set;
// without an area of use nparts stays 0 and match is the unknown class. The object belongs to the
// candidate until FreeCandidates.
struct Candidate {
  int32_t code;
  End side1, side2;
  bool has_area;
  bool grid;
  double accuracy;
  qo_gcs_extent extent;
  int32_t match;
  int nparts;
  qo_gcs_extent parts[kMaxParts];
  qo_struct_t *object;  // made once for two-step searches
};

// A path before it becomes a public row. The accuracy is negative while the path is one named by
// the exception record, and measure is the covered area that later becomes the percent. It owns
// its step objects until they are moved to the list.
struct Work {
  int32_t nsteps;
  int32_t match;
  double measure;
  double accuracy;
  qo_factory_gtlist_step steps[2];
};

struct Exception {
  bool found = false;
  qo_db_rec_exception rec{};
};

// State shared by the helpers of one call. The chain must be complete before rows are built,
// because AddRow and AddTwoStep work on pointers and references into it that a further insertion
// would invalidate.
struct Search {
  int32_t flags;
  int32_t max_steps;
  End e1, e2;
  Exception exc;
  std::vector<Candidate> chain;  // newest first
  std::vector<Work> rows;        // newest first
};

bool Matches(const Search &s, const End &end, const End &side) {
  if (end.code == side.code) return true;
  // A datum code of 0 (none known, or a side without an ensemble) matches nothing.
  return (s.flags & QO_GTLIST_BY_ENSEMBLE) && end.datum != 0 && end.datum == side.datum;
}

// The result is borrowed from cs, so it must not be freed and lives no longer than cs. Anything
// neither projected nor geographic gives null, which ends the search.
const qo_struct_t *GeographicOf(const qo_struct_t *cs) {
  if (!cs) return nullptr;
  if (qo_projcs_p(cs)) return qo_projcs_geogcs(cs);
  return qo_geogcs_p(cs) ? cs : nullptr;
}

int32_t DatumCode(const qo_struct_t *gcs) {
  const qo_struct_t *datum = qo_geogcs_datum(gcs);
  return datum ? qo_factory_code_const(datum) : 0;
}

// A result array can hold empty slots, so the number of real pieces has to be counted rather than
// taken from the array length.
int CountPieces(const qo_gcs_extent *out, int n) {
  int k = 0;
  for (int i = 0; i < n; i++) {
    if (!qo_gcs_extent_is_empty(&out[i])) k++;
  }
  return k;
}

// Appends the non-empty pieces of out[0..1] to dst (bounded by room).
void AppendPieces(const qo_gcs_extent *out, qo_gcs_extent *dst, int *n, int room) {
  // Both slots are looked at even if the first is empty. The room test runs before each write, so
  // a full dst drops further pieces instead of overrunning.
  for (int i = 0; i < 2 && *n < room; i++) {
    if (!qo_gcs_extent_is_empty(&out[i])) dst[(*n)++] = out[i];
  }
}

double Measure(const qo_gcs_extent *parts, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += qo_gcs_extent_measure_wgs1984(&parts[i]);
  return sum;
}

// With neither time flag set, only transformations without a time mode pass. With both set, both
// modes are required. With one set, only that mode is tested, so a transformation having both
// modes passes a search for either one.
bool TimeFilter(uint32_t modes, int32_t flags) {
  const bool a = modes & QO_XTLIST_MODE_TIME_INTER;
  const bool b = modes & QO_XTLIST_MODE_TIME_INTRA;
  const bool want_a = flags & QO_GTLIST_TIME_INTER;
  const bool want_b = flags & QO_GTLIST_TIME_INTRA;
  if (!want_a && !want_b) return !a && !b;
  if (want_a && want_b) return a && b;
  return want_a ? a : b;
}

// Scores a candidate with an area of use against the pieces; false when it is dropped.
bool Score(const Search &s, const qo_gcs_extent *pieces, int npieces, Candidate *c) {
  // With no piece to cover, every candidate with a known area of use is dropped. Those without one
  // never come here and stay in the search.
  if (npieces == 0) return false;
  int sum = 0, score = 0;
  bool all_within = true;
  c->nparts = 0;
  for (int i = 0; i < npieces; i++) {
    qo_gcs_extent out[2];
    const int r = qo_gcs_extent_containment(&pieces[i], &c->extent, out);
    sum += r;
    if (r != QO_EXTENT_WITHIN) all_within = false;
    // The score counts the fragments left by partly covered pieces: one piece within and one cut
    // to a single part give 1, class 3; two pieces each cut to a single part give 2, class 2.
    if (r == QO_EXTENT_TWO_PIECES) score += 2;
    if (r == QO_EXTENT_ONE_PIECE) score += 1;
    AppendPieces(out, c->parts, &c->nparts, kMaxParts);
  }
  if (sum == 0) {
    c->match = 0;
  } else if (all_within) {
    c->match = QO_GTLIST_CLASS_WITHIN;
  } else {
    c->match = score < 2 ? QO_GTLIST_CLASS_PARTIAL : QO_GTLIST_CLASS_PARTIAL2;
    // Match 0 serves as the drop mark: partial coverage is kept only when the caller asked for it.
    if (!(s.flags & QO_GTLIST_PARTIAL)) c->match = 0;
  }
  if (c->match == 0) return false;
  if (c->match != QO_GTLIST_CLASS_WITHIN && c->grid && (s.flags & QO_GTLIST_NO_PARTIAL_GRID)) {
    return false;
  }
  return true;
}

// Returns a new object owned by the caller, or null when the factory has none for the code.
// Missing metadata is no failure; the step is then returned without it.
qo_struct_t *MakeStep(int32_t code, int32_t flags) {
  qo_struct_t *obj = qo_factory_geogtran(code);
  if (obj && !(flags & QO_GTLIST_NO_METADATA)) {
    if (qo_struct_t *meta = qo_factory_metadata(QO_TYPE_GEOGTRAN, code)) {
      qo_geogtran_metadata_set(obj, meta);
    }
  }
  return obj;
}

// The step object of a row: new for one-step searches, a clone of the candidate's for two.
qo_struct_t *StepObject(const Search &s, Candidate *c) {
  // In a one-step search a candidate gives at most one row, so the new object can go straight to
  // it. In a two-step search one candidate may serve many rows, and each needs an object of its
  // own to free, so the rows get clones.
  if (s.max_steps == 1) return MakeStep(c->code, s.flags);
  if (!c->object) c->object = MakeStep(c->code, s.flags);
  return c->object ? qo_object_clone(c->object) : nullptr;
}

// For a one-step path second is 0, so a record names a single transformation by a pair whose
// second code is 0.
bool PathIsNamed(const Exception &e, int32_t first, int32_t second) {
  if (!e.found) return false;
  return (first == e.rec.grid_code1 && second == e.rec.grid_code2) ||
         (first == e.rec.nong_code1 && second == e.rec.nong_code2);
}

// Adds the path q, or q then t, to the rows. The inv arguments are the directions in which the
// steps are taken, 0 forward and 1 back.
void AddRow(Search &s, Candidate *q, int32_t q_inv, Candidate *t, int32_t t_inv) {
  Work w{};
  if (!t) {
    w.nsteps = 1;
    w.match = q->match;
    w.accuracy = q->accuracy;
    w.measure = Measure(q->parts, q->nparts);
  } else {
    // Two steps whose known areas of use do not meet have no place where both apply, so the path
    // is dropped. If either area is unknown this cannot be decided and the path stays.
    if (q->has_area && t->has_area &&
        qo_gcs_extent_containment(&q->extent, &t->extent, nullptr) == QO_EXTENT_DISJOINT) {
      return;
    }
    w.nsteps = 2;
    w.accuracy = q->accuracy + t->accuracy;
    const bool unknown = q->match == QO_GTLIST_CLASS_UNKNOWN || t->match == QO_GTLIST_CLASS_UNKNOWN;
    // A path is only as good as its weaker step: classes 4 and 3 give 3. One unknown step makes
    // the whole path unknown, and its measure stays 0.
    w.match = unknown ? QO_GTLIST_CLASS_UNKNOWN : std::min(q->match, t->match);
    if (!unknown) {
      // The covered area of a two-step path is where both steps apply, so each part of q is
      // intersected with each part of t and the overlaps are summed.
      for (int i = 0; i < q->nparts; i++) {
        for (int j = 0; j < t->nparts; j++) {
          qo_gcs_extent out[2];
          qo_gcs_extent_containment(&q->parts[i], &t->parts[j], out);
          for (const qo_gcs_extent &o : out) {
            if (!qo_gcs_extent_is_empty(&o)) w.measure += qo_gcs_extent_measure_wgs1984(&o);
          }
        }
      }
    }
  }
  // The sign marks a path named by the exception record. Compare ranks marked paths before
  // unmarked ones of equal status, and the signs are removed after sorting.
  if (PathIsNamed(s.exc, q->code, t ? t->code : 0)) w.accuracy = -w.accuracy;
  w.steps[0] = {StepObject(s, q), q_inv};
  if (t) w.steps[1] = {StepObject(s, t), t_inv};
  s.rows.insert(s.rows.begin(), w);
}

// Two-step paths from q (taken in direction q_inv) whose middle system is `mid`.
void AddTwoStep(Search &s, Candidate &q, int32_t q_inv, const End &mid) {
  // The second step may be stored in either direction: it has to touch mid with one side and the
  // target with the other. Forward is tried first, so a transformation that fits both ways gives
  // one row. The candidate q cannot be its own second step.
  for (Candidate &t : s.chain) {
    if (&t == &q) continue;
    if (Matches(s, t.side1, mid) && Matches(s, s.e2, t.side2)) {
      AddRow(s, &q, q_inv, &t, 0);
    } else if (Matches(s, t.side2, mid) && Matches(s, s.e2, t.side1)) {
      AddRow(s, &q, q_inv, &t, 1);
    }
  }
}

// For rows whose steps have not been handed to the public list; calling it after the hand-over
// would free objects the list owns.
void FreeWork(Work &w) {
  for (int i = 0; i < w.nsteps; i++) {
    if (w.steps[i].transformation) qo_object_del(w.steps[i].transformation);
    w.steps[i].transformation = nullptr;
  }
}

// Leaves nsteps as it is, since qo_factory_gtlist_ext_del finds the end of the list by it. The
// null pointer makes a second call do nothing.
void FreeRowSteps(qo_factory_gtlist_ext *row) {
  if (!row->steps) return;
  for (int i = 0; i < row->nsteps; i++) {
    if (row->steps[i].transformation) qo_object_del(row->steps[i].transformation);
  }
  qo_memdealloc(row->steps);
  row->steps = nullptr;
}

int32_t Status(const qo_struct_t *obj) {
  const qo_header *h = obj ? qo_header_get(obj) : nullptr;
  return h ? qo_header_get_status(h) : 0;
}

int32_t InternalCode(const qo_struct_t *obj) {
  const qo_header *h = obj ? qo_header_get(obj) : nullptr;
  return h ? qo_header_get_internal_code(h) : 0;
}

// A step whose transformation the EPSG dataset replaces by another one (kept in use, not
// deprecated): 1, else 0.
int Superseded(const qo_factory_gtlist_step &step) {
  const qo_header *h = step.transformation ? qo_header_get(step.transformation) : nullptr;
  if (!h) return 0;
  const char *auth = qo_header_get_auth_name(h);
  // The built-in table is asked by number alone, so codes of other authorities are kept away from
  // it, as an equal number could mean another transformation.
  if (!auth || qo_strcmp_ci(auth, "EPSG") != 0) return 0;
  return qo_db_builtin_geogtran_superseded_by(qo_header_get_internal_code(h)) != 0 ? 1 : 0;
}

int SupersededSteps(const qo_factory_gtlist_ext *row) {
  int n = 0;
  for (int i = 0; i < row->nsteps; i++) n += Superseded(row->steps[i]);
  return n;
}

int Sign(double d) {
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Keys in order: status of the first step, status of the second, exception mark, number of
// superseded steps, coverage and class, accuracy, number of steps, and last the codes. A negative
// result puts a first. The status keys come before everything else, so a better accuracy never
// outweighs them.
int Compare(const qo_factory_gtlist_ext *a, const qo_factory_gtlist_ext *b, bool unknown_first) {
  const int32_t s1a = Status(a->steps[0].transformation);
  const int32_t s1b = Status(b->steps[0].transformation);
  if (s1a != s1b) return s1a < s1b ? -1 : 1;
  // A one-step row counts as having a second step of status 4, so it goes before two-step rows
  // with a higher second status and after those with a lower one.
  const int32_t s2a = a->nsteps > 1 ? Status(a->steps[1].transformation) : 4;
  const int32_t s2b = b->nsteps > 1 ? Status(b->steps[1].transformation) : 4;
  if (s2a != s2b) return s2a < s2b ? -1 : 1;
  const bool na = a->accuracy < 0, nb = b->accuracy < 0;
  if (na != nb) return na ? -1 : 1;
  // Of paths otherwise alike in standing, the one whose transformations replace older ones.
  const int ra = SupersededSteps(a), rb = SupersededSteps(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (a->accuracy > 0 && b->accuracy > 0) {
    // A percent of 0, as rows with an unknown area of use have, counts as full coverage here, so
    // such rows are not pushed back by percent; the class decides between them and fully covered
    // ones.
    const double pa = a->percent == 0 ? 100.0 : a->percent;
    const double pb = b->percent == 0 ? 100.0 : b->percent;
    if (std::fabs(pa - pb) > QO_EPS) return pa > pb ? -1 : 1;
    int32_t ca = a->extent_match, cb = b->extent_match;
    // Raising the unknown class from 1 to 10 puts it ahead of class 4, the highest regular one.
    // The change is local to the comparison; the row keeps its class.
    if (unknown_first) {
      if (ca == QO_GTLIST_CLASS_UNKNOWN) ca = 10;
      if (cb == QO_GTLIST_CLASS_UNKNOWN) cb = 10;
    }
    if (ca != cb) return ca > cb ? -1 : 1;
  }
  // Marked rows have negative accuracies, so the sizes are compared; the smaller one goes first.
  const double aa = std::fabs(a->accuracy), ab = std::fabs(b->accuracy);
  if (std::fabs(aa - ab) > QO_EPS) return Sign(aa - ab);
  if (a->nsteps != b->nsteps) return a->nsteps < b->nsteps ? -1 : 1;
  // The codes settle what is left, so that equally good paths come out in a fixed order.
  const int32_t ia = InternalCode(a->steps[0].transformation);
  const int32_t ib = InternalCode(b->steps[0].transformation);
  if (ia != ib) return ia < ib ? -1 : 1;
  if (a->nsteps == 2 && b->nsteps == 2) {
    const int32_t ja = InternalCode(a->steps[1].transformation);
    const int32_t jb = InternalCode(b->steps[1].transformation);
    if (ja != jb) return ja < jb ? -1 : 1;
  }
  return 0;
}

int32_t StepCode(const qo_factory_gtlist_ext &row, int i) {
  return i < row.nsteps ? InternalCode(row.steps[i].transformation) : 0;
}

// The angular unit factor of the system a step ends in (end) or starts from (!end).
double UnitFactor(const qo_factory_gtlist_step &step, bool end) {
  // An inverse step runs from its second system to its first, so its end is the first system. For
  // end = true and inverse = 1 the two are equal, second is false, and the first system is used.
  const bool second = end != (step.inverse != 0);
  const qo_struct_t *gcs =
      second ? qo_geogtran_geogcs2(step.transformation) : qo_geogtran_geogcs1(step.transformation);
  const qo_struct_t *unit = gcs ? qo_geogcs_unit(gcs) : nullptr;
  return unit ? qo_unit_factor(unit) : 0.0;
}

// Candidates and rows of one search, made under the cache lock. False when there is nothing.
bool Collect(Search &s, const qo_gcs_extent *area, const qo_struct_t *g1, const qo_struct_t *g2,
             const char *directory, int32_t c1, int32_t c2, double *total) {
  qo_xtlist::CacheLock lock;
  qo_factory_xtlist_cache_load(QO_TYPE_GEOGTRAN, 0, directory);
  qo_gcs_extent a1, a2, common[2];
  qo_factory_xtlist_cache_metadata_lookup(QO_TYPE_GEOGCS, c1, &a1, nullptr);
  qo_factory_xtlist_cache_metadata_lookup(QO_TYPE_GEOGCS, c2, &a2, nullptr);
  // Systems whose areas of use do not meet have no transformation worth listing, and the search
  // ends here.
  if (qo_gcs_extent_containment(&a1, &a2, common) == QO_EXTENT_DISJOINT) return false;
  const int ncommon = CountPieces(common, 2);
  qo_gcs_extent pieces[kMaxPieces];
  int npieces = 0;
  // The areas are not disjoint, yet no common rectangle came back. The area of interest then
  // stands in for it, and without one there is nothing to score against.
  if (ncommon == 0) {
    if (!area) return false;
    pieces[npieces++] = *area;
  } else if (!area) {
    AppendPieces(common, pieces, &npieces, kMaxPieces);
  } else {
    // Only the part of the area of interest that both systems cover is scored, so the percent
    // refers to that part and not to the whole area given.
    for (int i = 0; i < ncommon; i++) {
      qo_gcs_extent out[2];
      qo_gcs_extent_containment(area, &common[i], out);
      AppendPieces(out, pieces, &npieces, kMaxPieces);
    }
  }
  *total = Measure(pieces, npieces);
  // The exception record is used only when the caller gave no real area of interest. The key holds
  // the smaller code first, so a search from 9 to 5 and one from 5 to 9 both look for {5, 9}.
  if (!area && !(s.flags & QO_GTLIST_NO_EXCEPTION) && c1 != c2) {
    const int32_t key[2] = {std::min(c1, c2), std::max(c1, c2)};
    auto rec = std::make_unique<qo_factory_record>();
    if (qo_database_search(0, nullptr, QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION, key,
                           QO_DB_SEARCH_RELATION, rec.get()) == 0) {
      s.exc.found = true;
      std::memcpy(&s.exc.rec, rec.get(), sizeof(s.exc.rec));
    }
  }
  s.e1 = {c1, DatumCode(g1)};
  s.e2 = {c2, DatumCode(g2)};
  const qo_xtlist_xtf_cache *rows = qo_factory_xtlist_cache_xtf_list(QO_TYPE_GEOGTRAN);
  const int32_t nrows = qo_factory_xtlist_cache_xtf_size(QO_TYPE_GEOGTRAN);
  for (int32_t i = 0; i < nrows; i++) {
    const qo_xtlist_xtf_cache &r = rows[i];
    const End side1{r.cs1_code, r.dat1_code}, side2{r.cs2_code, r.dat2_code};
    const bool m11 = Matches(s, s.e1, side1), m12 = Matches(s, s.e1, side2);
    const bool m21 = Matches(s, s.e2, side1), m22 = Matches(s, s.e2, side2);
    const bool joins = (m11 && m22) || (m12 && m21);
    // A one-step search needs a transformation that joins both ends. A two-step search keeps any
    // that touches either end, since it may be the first or second half of a path.
    if (s.max_steps == 1 ? !joins : !(m11 || m12 || m21 || m22)) continue;
    if ((s.flags & QO_GTLIST_USABLE) && !(r.modes & QO_XTLIST_MODE_USABLE)) continue;
    if ((s.flags & QO_GTLIST_NO_GRID) && (r.modes & QO_XTLIST_MODE_GRID)) continue;
    if (!TimeFilter(r.modes, s.flags)) continue;
    Candidate c{};
    c.code = r.xtf_code;
    c.side1 = side1;
    c.side2 = side2;
    c.has_area = r.modes & QO_XTLIST_MODE_METADATA;
    c.grid = r.modes & QO_XTLIST_MODE_GRID;
    c.accuracy = r.accuracy;
    c.extent = r.extent;
    // Without a known area of use there is nothing to score, so the candidate is kept as unknown
    // even when partial matches are not wanted.
    if (c.has_area) {
      if (!Score(s, pieces, npieces, &c)) continue;
    } else {
      c.match = QO_GTLIST_CLASS_UNKNOWN;
    }
    s.chain.insert(s.chain.begin(), c);
  }
  // A second pass is needed because the partner of a two-step path may be any candidate, found
  // earlier or later. A candidate that joins both ends directly gives a one-step row and is not
  // also tried as the first half of a longer path.
  for (Candidate &q : s.chain) {
    if (Matches(s, s.e1, q.side1)) {
      if (Matches(s, s.e2, q.side2)) {
        AddRow(s, &q, 0, nullptr, 0);
      } else if (s.max_steps == 2) {
        AddTwoStep(s, q, 0, q.side2);
      }
    } else if (Matches(s, s.e1, q.side2)) {
      if (Matches(s, s.e2, q.side1)) {
        AddRow(s, &q, 1, nullptr, 0);
      } else if (s.max_steps == 2) {
        AddTwoStep(s, q, 1, q.side1);
      }
    }
  }
  return true;
}

// The rows hold clones or objects made just for them, so freeing the candidates' objects leaves
// the rows intact.
void FreeCandidates(Search &s) {
  for (Candidate &c : s.chain) {
    if (c.object) qo_object_del(c.object);
    c.object = nullptr;
  }
  s.chain.clear();
}

}  // namespace

extern "C" {

// Leaves the unknown class at 1, so at equal percent such rows come after those with a known
// match.
int qo_factory_gtlist_comp_reg(const void *a, const void *b) {
  return Compare(static_cast<const qo_factory_gtlist_ext *>(a),
                 static_cast<const qo_factory_gtlist_ext *>(b), false);
}

int qo_factory_gtlist_comp_unk(const void *a, const void *b) {
  return Compare(static_cast<const qo_factory_gtlist_ext *>(a),
                 static_cast<const qo_factory_gtlist_ext *>(b), true);
}

// Works in phases: settle the flags and ends, collect paths, move them into a zero-ended array,
// sort, apply the exception record, and cut to the number wanted.
qo_factory_gtlist_ext *qo_factory_gtlist_extended(const qo_struct_t *from, const qo_struct_t *to,
                                                  int32_t steps, int32_t flags,
                                                  const char *directory, const qo_gcs_extent *area,
                                                  int32_t *count) {
  // The wanted number is read before the count is reset, so that each early return reports 0 rows.
  int32_t wanted = count ? *count : 0;
  if (count) *count = 0;
  qo_factory_init(nullptr, 1);
  Search s;
  s.max_steps = steps < 1 ? 1 : (steps > 2 ? 2 : steps);
  if (flags & QO_GTLIST_ONE_ROW) wanted = 1;
  // A time-based search matches ends by system code alone.
  if (flags & (QO_GTLIST_TIME_INTER | QO_GTLIST_TIME_INTRA)) flags &= ~QO_GTLIST_BY_ENSEMBLE;
  const qo_struct_t *g1 = GeographicOf(from);
  const qo_struct_t *g2 = GeographicOf(to);
  if (!g1 || !g2) return nullptr;
  const int32_t c1 = qo_factory_code_const(g1);
  const int32_t c2 = qo_factory_code_const(g2);
  if (c1 < 1 || c2 < 1) return nullptr;
  // From a system to itself only "time-intra" transformations make sense, and one step is enough.
  if (c1 == c2) {
    s.max_steps = 1;
    if (!(flags & QO_GTLIST_TIME_INTRA)) return nullptr;
  }
  // An empty or world-wide area restricts nothing, so it is treated as none. This also allows the
  // exception record and picks the ordering that puts unknown areas first.
  if (area && (qo_gcs_extent_is_empty(area) || qo_gcs_extent_is_world(area))) area = nullptr;
  if (!area) flags |= QO_GTLIST_NO_AREA;
  s.flags = flags;
  double total = 0.0;
  const bool any = Collect(s, area, g1, g2, directory, c1, c2, &total);
  FreeCandidates(s);
  if (!any || s.rows.empty()) {
    for (Work &w : s.rows) FreeWork(w);
    return nullptr;
  }
  const int32_t n = static_cast<int32_t>(s.rows.size());
  // The extra row stays all zero and ends the list, as its nsteps of 0 is what
  // qo_factory_gtlist_ext_del stops at.
  auto *list = static_cast<qo_factory_gtlist_ext *>(
      qo_memalloc(sizeof(qo_factory_gtlist_ext) * static_cast<size_t>(n + 1)));
  if (!list) {
    for (Work &w : s.rows) FreeWork(w);
    return nullptr;
  }
  std::memset(list, 0, sizeof(qo_factory_gtlist_ext) * static_cast<size_t>(n + 1));
  int32_t made = 0;
  for (Work &w : s.rows) {
    auto *st = static_cast<qo_factory_gtlist_step *>(
        qo_memalloc(sizeof(qo_factory_gtlist_step) * static_cast<size_t>(w.nsteps)));
    // A row without memory for its steps is left out and the others go on, so made can be less
    // than n. The list is still ended, because the unused rows are zero.
    if (!st) {
      FreeWork(w);
      continue;
    }
    qo_factory_gtlist_ext &row = list[made++];
    // Ownership of the transformations passes to the list here; the Work row must not be freed
    // after this.
    for (int i = 0; i < w.nsteps; i++) st[i] = w.steps[i];
    row.nsteps = w.nsteps;
    row.extent_match = w.match;
    row.accuracy = w.accuracy;
    row.steps = st;
    // A measure of 30 in a total of 120 gives 25 percent. With a total of 0 there is nothing to
    // divide by, and a measure of 0 counts as 100 percent.
    if (total > 0) {
      row.percent = w.measure / total * 100.0;
    } else {
      row.percent = w.measure == 0 ? 100.0 : w.measure;
    }
  }
  if (made == 0) {
    qo_memdealloc(list);
    return nullptr;
  }
  if (made >= 2) {
    // The orderings are not transitive (the percent and class count only between rows whose
    // accuracies are both positive); a merge sort stays inside the array whatever the order.
    const auto compare =
        (flags & QO_GTLIST_NO_AREA) ? qo_factory_gtlist_comp_unk : qo_factory_gtlist_comp_reg;
    std::stable_sort(list, list + made,
                     [compare](const qo_factory_gtlist_ext &x, const qo_factory_gtlist_ext &y) {
                       return compare(&x, &y) < 0;
                     });
  }
  // Looks at the first marked row only: unless it is the record's grid path, it changes places
  // with the row after it. This must come before the signs are removed, since they are what
  // identifies a marked row.
  if (s.exc.found && made >= 2 && s.exc.rec.nong_code1 != 0) {
    for (int32_t i = 0; i < made; i++) {
      if (list[i].accuracy >= 0) continue;
      const bool grid_path = StepCode(list[i], 0) == s.exc.rec.grid_code1 &&
                             StepCode(list[i], 1) == s.exc.rec.grid_code2;
      if (i + 1 < made && !grid_path) std::swap(list[i], list[i + 1]);
      break;
    }
  }
  // Callers get plain accuracies; negative ones can occur only when a record was found.
  if (s.exc.found) {
    for (int32_t i = 0; i < made; i++) list[i].accuracy = std::fabs(list[i].accuracy);
  }
  int32_t result = made;
  if (wanted > 0 && made > wanted) {
    auto *cut = static_cast<qo_factory_gtlist_ext *>(
        qo_memalloc(sizeof(qo_factory_gtlist_ext) * static_cast<size_t>(wanted + 1)));
    // If the shorter array cannot be allocated, the full list is returned and the count says so.
    if (cut) {
      std::memcpy(cut, list, sizeof(qo_factory_gtlist_ext) * static_cast<size_t>(wanted));
      std::memset(&cut[wanted], 0, sizeof(qo_factory_gtlist_ext));
      // The kept rows' step pointers were copied to the new array, so only the steps of the
      // dropped rows are freed, and the old array is released without touching the others.
      for (int32_t i = wanted; i < made; i++) FreeRowSteps(&list[i]);
      qo_memdealloc(list);
      list = cut;
      result = wanted;
    }
  }
  if (count) *count = result;
  return list;
}

void qo_factory_gtlist_ext_del(qo_factory_gtlist_ext *list) {
  if (!list) return;
  // Needs the end row of zeros, so a single row made by qo_factory_gtlist_ext_clone must not be
  // passed here.
  for (qo_factory_gtlist_ext *row = list; row->nsteps != 0; row++) FreeRowSteps(row);
  qo_memdealloc(list);
}

// Frees the row's own memory too, so it must not be given a row inside a list, which is part of a
// larger allocation.
void qo_factory_gtlist_ext_entry_del(qo_factory_gtlist_ext *row) {
  if (!row) return;
  FreeRowSteps(row);
  qo_memdealloc(row);
}

qo_factory_gtlist_ext *qo_factory_gtlist_ext_clone(const qo_factory_gtlist_ext *row) {
  if (!row || row->nsteps < 0) return nullptr;
  auto *copy = static_cast<qo_factory_gtlist_ext *>(qo_memalloc(sizeof(qo_factory_gtlist_ext)));
  if (!copy) return nullptr;
  *copy = *row;
  // Cleared at once so that the copy never shares the steps array of the source; a row with nsteps
  // 0 keeps this null.
  copy->steps = nullptr;
  if (row->nsteps > 0) {
    copy->steps = static_cast<qo_factory_gtlist_step *>(
        qo_memalloc(sizeof(qo_factory_gtlist_step) * static_cast<size_t>(row->nsteps)));
    if (!copy->steps) {
      qo_memdealloc(copy);
      return nullptr;
    }
    for (int32_t i = 0; i < row->nsteps; i++) {
      // A missing transformation is copied as null, so the copy keeps the same number of steps.
      const qo_struct_t *t = row->steps ? row->steps[i].transformation : nullptr;
      copy->steps[i].transformation = t ? qo_object_clone(t) : nullptr;
      copy->steps[i].inverse = row->steps ? row->steps[i].inverse : 0;
    }
  }
  return copy;
}

int32_t qo_factory_gtlist_geog_to_geog(const qo_factory_gtlist_ext *row, int32_t n, double *points,
                                       double *heights, int32_t direction) {
  if (!row || !points || n < 0) return -1;
  if (n == 0) return 0;
  if (row->nsteps < 1 || !row->steps) return -1;
  auto *xy = reinterpret_cast<double(*)[2]>(points);
  int32_t result = -1;
  const int32_t last = row->nsteps - 1;
  for (int32_t k = 0; k <= last; k++) {
    const int32_t i = direction == 0 ? k : last - k;
    // A copy is taken, so turning the direction round for a backward run does not change the row.
    qo_factory_gtlist_step step = row->steps[i];
    if (direction != 0) step.inverse = !step.inverse;
    result = qo_geog_to_geog(step.transformation, n, xy, heights,
                             step.inverse ? QO_TRANSFORM_INVERSE : QO_TRANSFORM_FORWARD);
    if (k == last) break;
    qo_factory_gtlist_step next = row->steps[direction == 0 ? i + 1 : i - 1];
    if (direction != 0) next.inverse = !next.inverse;
    // The step's output is in the unit of the system it ends in, while the next step expects the
    // unit of the system it starts from.
    const double f1 = UnitFactor(step, true);
    const double f2 = UnitFactor(next, false);
    // A factor of 0 means that no unit was found, and the values are then passed on unscaled.
    if (f1 > 0 && f2 > 0) {
      // From gons (pi/200) to degrees (pi/180) x is 0.9, so 100 becomes 90.
      const double x = f1 / f2;
      // Close to 1 the tolerance is about 2 * QO_EPS; equal units are left alone and pick up no
      // rounding error. Only the 2 * n angles are scaled, not the heights.
      if (std::fabs(x - 1.0) > ((std::fabs(x) + 1.0) / 2.0 + 1.0) * QO_EPS) {
        for (int32_t p = 0; p < 2 * n; p++) points[p] *= x;
      }
    }
  }
  return result;
}

}  // extern "C"
