/* Moving shapes between coordinate references. The full path clips a projected shape to its
 * projection's horizon, brings it part by part to longitudes and latitudes (inverse projection,
 * geographic transformation, unwrapping across the antimeridian) on a fine 64-bit intermediate
 * grid, clips that to the target's geographic horizon and projects what is left; the direct path
 * converts part by part, cutting only to the target's rectangular horizon. Equal systems are only
 * re-gridded. Every temporary lives in an owner and is released on every path. */
#include "geometry/tq_project.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#include <unistd.h>

#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/apply/qo_pointconv.h"
#include "coord/core/model/qo_transform.h"
#include "geometry/tq_horizon_clip.h"
#include "geometry/tq_overlay.h"
#include "geometry/tq_project_util.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_access.h"
#include "shape/relate/tqs_generate.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_verify.h"

using namespace tq_project;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kPointConversion = -2026;

// Windows in degrees: xmin, ymin, xmax, ymax.
struct DegreeWindow {
  double xmin, ymin, xmax, ymax;
};
constexpr DegreeWindow kDirectGrid{-361, -91, 361, 91};
constexpr DegreeWindow kWholeWorldTest{-181, -91, 181, 91};
// Geographic shapes going into a projected system are cut to the poles, and in longitude to the
// reach of the target's geographic horizon with its copies a turn west and east: a shape given
// from 170 to 190 degrees keeps its part beyond the antimeridian, which the copy east of the
// horizon takes and the projection puts at the western edge.
constexpr DegreeWindow kWorldClip{-540, -90, 540, 90};
constexpr DegreeWindow kIntermediateGrid{-541, -91, 541, 91};
// Into a projected system the intermediate also holds the copies of the target's horizon a turn
// west and east, which reach past 540 degrees where the horizon itself reaches past 180 (a
// conic's ring): three turns either way, at 2.4e-13 degrees.
constexpr DegreeWindow kProjectedIntermediateGrid{-1081, -91, 1081, 91};
// Half-width of the clip before a transformation between geographic systems, in half turns.
constexpr double kTransformClip = 0.99999;
// A longitude step longer than this many half turns is a jump across the antimeridian.
constexpr double kJump = 1.18;
// A ring closes when it comes back this close (radians) to its first point.
constexpr double kClosure = 2e-7;
// An inverse projection's longitude this close (radians, 6 cm on the equator) to the
// antimeridian lies on it.
constexpr double kEdgeSnap = 1e-8;
constexpr double kHalfTurnSnap = 1e-10;
// Relative difference of areas that still counts as the same area.
constexpr double kAreaAgreement = 1e-7;

TqEnvelope InUnit(const DegreeWindow &w, double f) {
  const double k = kPi / 180 / f;
  return TqEnvelope{w.xmin * k, w.ymin * k, w.xmax * k, w.ymax * k};
}

// A fixed window cut to what a grid can hold, so that clipping to it never leaves the grid. A
// reference of undeclared precision (0) bounds only the false origin: its extent is computed for
// 32-bit integers and says nothing of what its values hold.
TqEnvelope FitToGrid(TqEnvelope w, const TqCoordRef *ref) {
  TqEnvelope grid;
  if (TqCoordRefGetXYEnvelope(ref, &grid) == TQ_OK) {
    w.minx = std::max(w.minx, grid.minx);
    w.miny = std::max(w.miny, grid.miny);
    if (!(ref->precision_bits & TQ_PRECISION_0)) {
      w.maxx = std::min(w.maxx, grid.maxx);
      w.maxy = std::min(w.maxy, grid.maxy);
    }
  }
  return w;
}

// The geographic system of a system (itself when geographic); false for another kind of object.
bool GeographicOf(const qo_struct_t *cs, const qo_struct_t **gcs) {
  *gcs = nullptr;
  if (cs == nullptr) return true;
  if (qo_projcs_p(cs)) {
    *gcs = qo_projcs_geogcs(cs);
    return true;
  }
  if (qo_geogcs_p(cs)) {
    *gcs = cs;
    return true;
  }
  return false;
}

// The answer of ask() for a pair of shared systems (a, b), which reads both whole: remembered in
// table (one per question, kept by each thread) for the last pairs asked about; a pair of systems
// that are not shared is asked every time.
template <typename Ask>
bool PairAnswer(KnownPairs &table, const qo_struct_t *a, const qo_struct_t *b, Ask ask) {
  constexpr size_t kKnown = 16;
  std::vector<KnownPairs::Known> *known = &table.known;
  for (const KnownPairs::Known &k : *known)
    if (k.a->coordsys == a && k.b->coordsys == b) return k.answer;
  const bool answer = ask();
  CoordRefPtr held_a = HoldSystem(a), held_b = HoldSystem(b);
  if (held_a && held_b) {
    if (known->size() >= kKnown) known->erase(known->begin());
    known->push_back({std::move(held_a), std::move(held_b), answer});
  }
  return answer;
}

// Whether the geographic systems source and target of the systems source_cs and target_cs
// share one datum.
bool SameDatum(SystemTables &tables, const qo_struct_t *source_cs, const qo_struct_t *target_cs,
               const qo_struct_t *source, const qo_struct_t *target) {
  return PairAnswer(tables.datum, source_cs, target_cs,
                    [&] { return qo_geogcs_eq_datum(source, target) != 0; });
}

// qo_coordsys_eq of two systems.
bool SystemsEqual(SystemTables &tables, const qo_struct_t *a, const qo_struct_t *b) {
  return PairAnswer(tables.equal, a, b, [&] { return qo_coordsys_eq(a, b) != 0; });
}

// Which way the transformation applies, or -2020 when it does not join the two systems.
int Direction(SystemTables &tables, const qo_struct_t *source_cs, const qo_struct_t *target_cs,
              const qo_struct_t *source, const qo_struct_t *target, bool projected,
              const qo_struct_t *gt, bool no_datum_check, int *direction) {
  *direction = TQ_GEOGTRAN_NONE;
  if (no_datum_check) return TQ_OK;
  const bool valid = gt != nullptr && qo_geogtran_p(gt) != 0;
  // Systems on one datum need no transformation, whatever their names.
  const bool equal = SameDatum(tables, source_cs, target_cs, source, target);
  if (!projected && equal) return TQ_OK;
  if (valid) {
    const qo_struct_t *first = qo_geogtran_geogcs1(gt), *second = qo_geogtran_geogcs2(gt);
    if (qo_geogcs_eq(source, first) && qo_geogcs_eq(target, second)) {
      *direction = TQ_GEOGTRAN_FORWARD;
      return TQ_OK;
    }
    if (qo_geogcs_eq(source, second) && qo_geogcs_eq(target, first)) {
      *direction = TQ_GEOGTRAN_INVERSE;
      return TQ_OK;
    }
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  }
  // A projected side with an object given that is no transformation joins nothing.
  if (equal && (!projected || gt == nullptr)) return TQ_OK;
  return TQ_ERR_INCOMPATIBLE_COORDREF;
}

// The transformation on n longitude/latitude pairs; a count of 0 (nothing prepared) is accepted.
int Transform(const qo_struct_t *gt, int direction, int32_t n, double (*xy)[2]) {
  if (direction != TQ_GEOGTRAN_FORWARD && direction != TQ_GEOGTRAN_INVERSE) return TQ_OK;
  auto *t = const_cast<qo_struct_t *>(gt);
  const int32_t done = direction == TQ_GEOGTRAN_FORWARD ? qo_geog1_to_geog2(t, n, xy, nullptr)
                                                        : qo_geog2_to_geog1(t, n, xy, nullptr);
  return (done == n || done == 0) ? TQ_OK : kPointConversion;
}

// The projection of a shared projected system forward (longitudes and latitudes to the plane) or
// inverse, on n pairs in place, with the answers of qo_geog_to_proj and qo_proj_to_geog: through
// the system's conversion record, gathered once per process and kept with a hold on the system
// (a record points into its system), instead of gathering the system for every call.
int32_t ProjectEach(bool forward, const qo_struct_t *cs, int32_t n, double (*xy)[2]);

// A run whose last pair repeats its first bit for bit (a closed ring's or line's) converts its
// last pair as its first: each pair converts on its own, from its bits alone, so the first's
// result is the very one a second conversion would give. The answer is then n when the other
// pairs all converted, as converting all n would answer; any other answer is a failure either
// way, which every caller takes as such.
int32_t Project(bool forward, const qo_struct_t *cs, int32_t n, double (*xy)[2]) {
  if (n < 3 || xy == nullptr || std::memcmp(xy[n - 1], xy[0], sizeof xy[0]) != 0)
    return ProjectEach(forward, cs, n, xy);
  const int32_t done = ProjectEach(forward, cs, n - 1, xy);
  if (done != n - 1) return done;
  std::memcpy(xy[n - 1], xy[0], sizeof xy[0]);
  return n;
}

// The thread's copies of the point-conversion records it used last, reached at every call
// (tq_thread::Own): a system found among the process's records is held for the process, so that
// its address names it as long as the copy is read.
struct LastPrepared {
  struct Last {
    const qo_struct_t *cs;
    qo_pointconv_prepared record;
  };
  static constexpr int kLast = 2;
  Last last[kLast];
  int next_last;
};

int32_t Convert(bool forward, const qo_pointconv_prepared &record, int32_t n, double (*xy)[2]) {
  return forward ? qo_pointconv_forward(&record, n, xy) : qo_pointconv_inverse(&record, n, xy, 0.0);
}

// ProjectEach of a system not among the thread's last records: its record found or prepared for
// the process and made the thread's, or the generic conversion where it has none.
[[gnu::noinline]] int32_t ProjectEachFirst(bool forward, const qo_struct_t *cs, int32_t n,
                                           double (*xy)[2], LastPrepared &kept) {
  auto *system = const_cast<qo_struct_t *>(cs);
  struct Prepared {
    CoordRefPtr held;
    qo_pointconv_prepared record;
  };
  // Records are never dropped while the process runs, so that one in use stays valid.
  constexpr size_t kPrepared = 32;
  static std::mutex lock;
  static auto *prepared = new std::vector<Prepared>();
  bool found = false;
  qo_pointconv_prepared record{};
  if (qo_projcs_p(cs) && xy != nullptr && n >= 0) {
    const std::lock_guard<std::mutex> guard(lock);
    for (const Prepared &p : *prepared) {
      if (p.held->coordsys == cs) {
        record = p.record;
        found = true;
        break;
      }
    }
    if (!found && prepared->size() < kPrepared) {
      CoordRefPtr held = HoldSystem(cs);
      if (held && qo_pointconv_prepare(system, &record) == 1) {
        prepared->push_back({std::move(held), record});
        found = true;
      }
    }
  }
  if (!found) return forward ? qo_geog_to_proj(system, n, xy) : qo_proj_to_geog(system, n, xy);
  kept.last[kept.next_last] = LastPrepared::Last{cs, record};
  kept.next_last = (kept.next_last + 1) % LastPrepared::kLast;
  return Convert(forward, record, n, xy);
}

int32_t ProjectEach(bool forward, const qo_struct_t *cs, int32_t n, double (*xy)[2]) {
  LastPrepared &kept = tq_thread::Own<LastPrepared>();
  if (cs != nullptr && xy != nullptr && n >= 0) {
    for (const LastPrepared::Last &last : kept.last)
      if (last.cs == cs) return Convert(forward, last.record, n, xy);
  }
  return ProjectEachFirst(forward, cs, n, xy, kept);
}

bool IsSeparator(const TqSimpleIntPoint &p) {
  return p.x == -1 && p.y == 0;
}

// The runs of points converted together: all points of a point kind, else one run per part.
// -2008 for a shape without points or a part without points.
int Runs(const TqShape *s, std::vector<std::pair<int32_t, int32_t>> *runs) {
  runs->clear();
  if (s->num_points < 1 || s->points == nullptr) return TQ_ERR_INTEGRITY;
  if (Low(s) == TQ_ENTITY_POINT) {
    runs->emplace_back(0, s->num_points);
    return TQ_OK;
  }
  const TqSimpleIntPoint *p = s->points;
  const int32_t n = s->num_points;
  // Most shapes are one part: a pass without branches finds no x of -1, which every separator
  // has.
  bool marked = false;
  for (int32_t i = 0; i < n; ++i) marked |= p[i].x == -1;
  if (!marked) {
    runs->emplace_back(0, n);
    return TQ_OK;
  }
  int32_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!IsSeparator(p[i])) continue;
    if (i == start) return TQ_ERR_INTEGRITY;
    runs->emplace_back(start, i - start);
    start = i + 1;
  }
  // The last run ends with the points.
  if (n == start) return TQ_ERR_INTEGRITY;
  runs->emplace_back(start, n - start);
  return TQ_OK;
}

// Coordinates of one run of points, with the z and m of the shapes that carry them; the work
// array holds the same pairs in the coordinate engine's layout.
struct Coords {
  std::vector<TqSimplePoint> xy;
  std::vector<double> z, m;
  std::unique_ptr<double[][2]> work;
  int32_t capacity = 0;

  // Arrays grown past this many points are not kept for the next shape.
  static constexpr int32_t kKeptPoints = 1 << 16;
  void Trim() {
    if (capacity <= kKeptPoints) return;
    xy = {};
    z = {};
    m = {};
    work.reset();
    capacity = 0;
  }

  int Reserve(int32_t n) {
    if (n <= capacity) return TQ_OK;
    xy.resize(n);
    z.resize(n);
    m.resize(n);
    work.reset(new (std::nothrow) double[n][2]);
    if (!work) return TQ_ERR_NO_MEMORY;
    capacity = n;
    return TQ_OK;
  }
  int Read(const TqShape *s, int32_t start, int32_t n) {
    int status = Reserve(n);
    if (status != TQ_OK) return status;
    // A closing point that repeats the first (without z and m) converts as the first.
    const TqSimpleIntPoint *p = s->points + start;
    const bool closing = n >= 2 && s->z == nullptr && s->m == nullptr &&
                         p[n - 1].x == p[0].x && p[n - 1].y == p[0].y;
    status = TqsSimplePointsToPlane(s->coordref, closing ? n - 1 : n, 0, p,
                                    s->z ? s->z + start : nullptr, s->m ? s->m + start : nullptr,
                                    xy.data(), s->z ? z.data() : nullptr,
                                    s->m ? m.data() : nullptr);
    if (status == TQ_OK && closing) xy[n - 1] = xy[0];
    return status;
  }
  int Write(TqShape *s, int32_t start, int32_t n) const {
    return WriteOn(s->coordref, s, start, n);
  }
  // Written into s's arrays on the grid of ref.
  int WriteOn(const TqCoordRef *ref, TqShape *s, int32_t start, int32_t n) const {
    return TqsSimplePointsToSystem(ref, n, xy.data(), s->z ? z.data() : nullptr,
                                   s->m ? m.data() : nullptr, s->points + start,
                                   s->z ? s->z + start : nullptr, s->m ? s->m + start : nullptr);
  }
  // The coordinates themselves in the coordinate engine's layout (two doubles a point, as the
  // shape engine's), converted in place without the copies to and from the work array.
  double (*Pairs())[2] {
    static_assert(sizeof(TqSimplePoint) == 2 * sizeof(double) && offsetof(TqSimplePoint, x) == 0 &&
                  offsetof(TqSimplePoint, y) == sizeof(double));
    return reinterpret_cast<double (*)[2]>(xy.data());
  }
  void ToWork(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      work[i][0] = xy[i].x;
      work[i][1] = xy[i].y;
    }
  }
  void FromWork(int32_t n) {
    for (int32_t i = 0; i < n; ++i) xy[i] = TqSimplePoint{work[i][0], work[i][1]};
  }
};

// The working arrays of a step of the move, kept by each thread between calls so that moving many
// small shapes allocates none; a step entered again while its arrays are lent (a nested move) gets
// fresh ones. Work::Trim drops what a large shape grew.
template <typename Work>
class Kept {
 public:
  // In line at every use: a move takes several kept arrays, and the calls cost more than the
  // common path (the thread's slot free); a fresh set is made out of line.
  [[gnu::always_inline]] Kept() {
    Slot &s = ThreadSlot();
    if (!s.busy) [[likely]] {
      s.busy = true;
      slot_ = &s;
      work_ = &s.work;
    } else {
      MakeFresh();
    }
  }
  [[gnu::always_inline]] ~Kept() {
    if (fresh_) return;
    work_->Trim();
    slot_->busy = false;
  }
  Kept(const Kept &) = delete;
  Kept &operator=(const Kept &) = delete;
  Work *operator->() const { return work_; }

 private:
  struct Slot {
    Work work;
    bool busy = false;
  };
  static Slot &ThreadSlot() { return tq_thread::Own<Slot>(); }
  [[gnu::noinline]] void MakeFresh() {
    fresh_ = std::make_unique<Work>();
    work_ = fresh_.get();
  }
  Work *work_;
  Slot *slot_ = nullptr;  // the thread's slot, when this holds it
  std::unique_ptr<Work> fresh_;
};

// Vectors kept for a thread: emptied by the caller before use, released when grown large.
template <typename T>
void TrimVector(std::vector<T> *v) {
  if (v->capacity() > static_cast<size_t>(Coords::kKeptPoints)) *v = {};
}

constexpr int kVerified = 1;
constexpr int kPlainRing = 2;

// Builds one part of the given kind into p from coordinates (z and m when with_z, with_m).
// *verified, when asked for, tells whether p is an area the plain builder made and verified:
// kVerified, or kPlainRing when its vertices are known to be distinct; else 0. With
// defer_length, a plain ring's length is left for the caller (BuildPlainRing).
int BuildPart(int kind, int32_t n, const TqSimplePoint *xy, const double *z, const double *m,
              TqShape *p, int *verified = nullptr, bool defer_length = false) {
  int status;
  if (verified != nullptr) *verified = 0;
  switch (kind & 0xff) {
    case TQ_ENTITY_POINT:
      return TqShapeGeneratePoint(n, xy, z, m, p);
    case TQ_ENTITY_LINE:
      return TqShapeGenerateLine(n, 1, nullptr, xy, z, m, p);
    case TQ_ENTITY_SIMPLE_LINE:
      status = TqShapeGenerateSimpleLine(n, 1, nullptr, xy, z, m, p);
      if (status == TQS_ERR_SELF_CROSSING || status == TQ_ERR_INTEGRITY)
        status = TqShapeGenerateCleanSimpleLine(n, 1, nullptr, xy, z, m, p);
      return status;
    case TQ_ENTITY_AREA:
      // A plain ring is verified without the verification's search.
      if (BuildPlainRing(n, xy, z, m, p, !defer_length)) {
        if (verified != nullptr) *verified = kPlainRing;
        return TQ_OK;
      }
      status = TqShapeGeneratePolygon(n, 1, nullptr, xy, z, m, p);
      if (verified != nullptr) *verified = status == TQ_OK ? kVerified : 0;
      if (status == TQS_ERR_SELF_CROSSING || status == TQS_ERR_PARTS_OVERLAP ||
          status == TQS_ERR_HOLE_OUTSIDE || status == TQS_ERR_BACKWARD_PIECE ||
          status == TQ_ERR_INTEGRITY) {
        status = TqShapeGenerateCleanPolygon(n, 1, nullptr, xy, z, m, p);
        if (status == TQ_ERR_FAILURE) {
          TqsShapeMakeEmpty(p);
          status = TQ_OK;
        }
      }
      return status;
    default:
      TqsShapeMakeEmpty(p);
      return TQ_OK;
  }
}

// Whether TqCoordRefIsEqual(own, ref) answers true (1) or false (0), known without the
// comparison, or -1 when only the comparison can tell. For active references equal byte for byte
// (known so when same_bytes) that hold a shared system and no vertical system, the answer is:
// equal when they carry an srid;
// otherwise unless a unit, origin or tolerance is not a number (no value equals such a one), or
// the system is not equal to itself. The last is asked once per system and remembered by the
// thread for the last few systems (each held, so that its address keeps naming it).
int KnownEqualSame(const TqCoordRef *own, const TqCoordRef *ref);

int KnownEqual(const TqCoordRef *own, const TqCoordRef *ref, bool same_bytes = false) {
  if (own == nullptr || ref == nullptr || own == ref || ref->coordsys == nullptr ||
      ref->vertcs != nullptr || !TqsCoordRefIsActive(ref) ||
      (!same_bytes && std::memcmp(own, ref, sizeof *ref) != 0))
    return -1;
  return KnownEqualSame(own, ref);
}

// KnownEqual(own, ref) for an active ref holding a shared system and no vertical system, and an
// own equal to it byte for byte. With own null (a copy of ref that is not at hand), a system the
// thread has not asked about answers -1.
int KnownEqualSame(const TqCoordRef *own, const TqCoordRef *ref) {
  if (ref->srid != 0) return 1;
  // Any value not a number makes the sum one (as may infinities of both signs: the comparison
  // is then asked).
  const double sum = ref->xy_units + ref->false_x + ref->false_y + ref->z_units + ref->false_z +
                     ref->m_units + ref->false_m + ref->xy_cluster_tol + ref->z_cluster_tol +
                     ref->m_cluster_tol;
  if (std::isnan(sum)) return -1;
  struct Known {
    CoordRefPtr held;
    bool equal = false;
  };
  constexpr size_t kKnown = 4;
  struct Table {
    Known known[kKnown];
    size_t next = 0;
  };
  Table &table = tq_thread::Own<Table>();
  for (const Known &k : table.known)
    if (k.held && k.held->coordsys == ref->coordsys) return k.equal ? 1 : 0;
  if (own == nullptr) return -1;
  CoordRefPtr held = HoldSystem(ref->coordsys);
  if (!held) return -1;
  Known &k = table.known[table.next];
  table.next = (table.next + 1) % kKnown;
  k.equal = TqCoordRefIsEqual(own, ref) != 0;
  k.held = std::move(held);
  return k.equal ? 1 : 0;
}

// TqsShapeAddPart(part, target), whose first step asks TqCoordRefIsEqual of the two references:
// where the answer is known (KnownEqual), the part is lent the target's reference for the
// append, which answers the question at once.
int AppendPart(TqShape *part, TqShape *target) {
  TqCoordRef *own = part->coordref;
  const int known = KnownEqual(own, target->coordref);
  if (known < 0) return TqsShapeAddPart(part, target);
  if (known == 0) return TQ_ERR_INCOMPATIBLE_COORDREF;
  part->coordref = target->coordref;
  const int status = TqsShapeAddPart(part, target);
  part->coordref = own;
  return status;
}

// Builds one part into p and appends it to target. With whole (the part is all target will
// hold, and nothing verifies target but VerifyBuilt): a plain ring that target can take over
// (TakeOverPlainRing) is moved into it instead, verified, and *whole is left true; otherwise
// *whole is set false. With defer_length as well, such a ring comes without its length, which
// the caller sets (PlainRingLength) before anything reads it; a ring appended has its own.
// same_ref: p's reference is known equal to target's byte for byte (ReuseShape), as long as no
// builder but the plain ring's has worked on p.
int BuildAndAppend(int kind, const Coords &c, int32_t n, bool with_z, bool with_m, TqShape *p,
                   TqShape *target, int *verified = nullptr, bool *whole = nullptr,
                   bool defer_length = false, bool same_ref = false) {
  const bool defer = defer_length && whole != nullptr && verified != nullptr;
  int status = BuildPart(kind, n, c.xy.data(), with_z ? c.z.data() : nullptr,
                         with_m ? c.m.data() : nullptr, p, verified, defer);
  if (status != TQ_OK) return status;
  if (whole != nullptr) {
    *whole = verified != nullptr && *verified == kPlainRing && PlainRingTakeable(p, target) &&
             KnownEqual(p->coordref, target->coordref, same_ref) == 1;
    if (*whole) {
      TakeOverPlainRing(p, target);
      return TQ_OK;
    }
  }
  if (defer && *verified == kPlainRing) p->length = PlainRingLength(p);
  return AppendPart(p, target);
}

// A point put into a run of coordinates after point `after`, with the z and m found at fraction t
// of the way to the next point.
struct Insertion {
  int32_t after;
  TqSimplePoint xy;
  double t;
};

// out := the first n points of c with the insertions (ordered by `after`) put in; answers the
// new count, or a negative status when memory runs out.
int32_t Splice(const Coords &c, int32_t n, const std::vector<Insertion> &add, Coords *out) {
  const auto total = static_cast<int32_t>(n + add.size());
  const int status = out->Reserve(total);
  if (status != TQ_OK) return status;
  int32_t at = 0;
  size_t k = 0;
  auto put = [&](TqSimplePoint xy, int32_t i, double t) {
    const int32_t next = i + 1 < n ? i + 1 : i;
    out->xy[at] = xy;
    out->z[at] = c.z[i] + t * (c.z[next] - c.z[i]);
    out->m[at] = c.m[i] + t * (c.m[next] - c.m[i]);
    ++at;
  };
  for (int32_t i = 0; i < n; ++i) {
    put(c.xy[i], i, 0);
    for (; k < add.size() && add[k].after == i; ++k) put(add[k].xy, i, add[k].t);
  }
  return at;
}

// Edges spanning half a turn of longitude or more have no chord in a projection (the ends of a
// whole turn along a parallel meet): they are cut into one-degree steps along the line of the
// longitudes and latitudes before they are projected, so that a cap around a pole stays a cap.
// The other edges keep their ends only.
void LongEdgeSteps(const Coords &c, int32_t n, bool area, double half,
                   std::vector<Insertion> *add) {
  add->clear();
  // Most parts have no long step at all: one pass without branches finds none (the steps
  // between rings, which the loop below skips, are among those it looks at).
  if (!LongStep(c.xy.data(), n, half)) return;
  const double step = half / 180;
  int32_t ring = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    // The rings of an area part follow one another: from a ring's closing point to the next
    // ring's first there is no edge.
    if (area && i > ring && c.xy[i].x == c.xy[ring].x && c.xy[i].y == c.xy[ring].y) {
      ring = i + 1;
      continue;
    }
    const double dx = c.xy[i + 1].x - c.xy[i].x;
    if (!(std::fabs(dx) >= half)) continue;
    const auto pieces = static_cast<int32_t>(std::min(std::ceil(std::fabs(dx) / step), 1e6));
    for (int32_t k = 1; k < pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      add->push_back({i,
                      {c.xy[i].x + t * dx, c.xy[i].y + t * (c.xy[i + 1].y - c.xy[i].y)},
                      t});
    }
  }
}

// Verification with cleaning of a built shape: a cleaning that leaves nothing is not a failure.
// only: the part s was made of alone, when its builder verified it (null otherwise); how is the
// builder's answer (kPlainRing: its vertices are distinct).
int VerifyBuilt(TqShape *s, const TqShape *only = nullptr, int how = 0) {
  if (s->entity == TQ_ENTITY_NIL) return TQ_OK;
  if (only != nullptr && TakeOverVerification(only, s, how == kPlainRing)) return TQ_OK;
  const int status = TqsShapeVerifyOrClean(s);
  if (status == TQ_OK || status == TQS_ERR_CLEANED_AWAY) return TQ_OK;
  TqsShapeMakeEmpty(s);
  return InvalidIfEmpty(status);
}

int Fail(TqShape *out, int status) {
  if (status != TQ_OK) TqsShapeMakeEmpty(out);
  return status;
}

// Re-grids out (a copy of the source on the source's grid) onto its own reference.
int Regrid(const TqCoordRef *from, TqShape *out) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  int status = Runs(out, &runs);
  Coords c;
  for (size_t r = 0; status == TQ_OK && r < runs.size(); ++r) {
    const auto [start, n] = runs[r];
    status = c.Reserve(n);
    if (status == TQ_OK)
      status =
          TqsSimplePointsToPlane(from, n, 0, out->points + start, out->z ? out->z + start : nullptr,
                                 out->m ? out->m + start : nullptr, c.xy.data(),
                                 out->z ? c.z.data() : nullptr, out->m ? c.m.data() : nullptr);
    if (status == TQ_OK) status = c.Write(out, start, n);
  }
  if (status == TQ_OK) {
    TqsShapeSetCalcFlags(out, 0);
    status = TqsShapeVerify(out);
  }
  return Fail(out, InvalidIfEmpty(status));
}

// Unwraps the longitudes of one part across the antimeridian (see the comment at the call) and
// answers which side a copy is needed on: 1 it reaches west of -half, 2 east of half, 0 neither.
// A step longer than half a turn is ambiguous from its ends alone: crossing(j, from, to) says
// whether the segment ending at point j passes the antimeridian (1) or not (0), or cannot tell
// (-1), when the threshold of 1.18 half turns decides.
// A ring around a pole as the unwrap leaves it: points start to end (its closing point), its
// longitudes passing the antimeridian once, between points jump - 1 and jump.
struct PoleRing {
  int32_t start, jump, end;
};

template <typename Crossing>
int Unwrap(TqSimplePoint *p, int32_t n, bool area, double half, double tol, double snap,
           const std::vector<char> &at_pole, Crossing crossing, std::vector<PoleRing> *rings) {
  rings->clear();
  int32_t ring_start = 0;
  const double span = 2 * half;
  double s = 0, prev = p[0].x, prev_raw = p[0].x, ring_x = p[0].x, ring_y = p[0].y;
  double lo = p[0].x, hi = p[0].x;
  int jumps = 0;
  int32_t first_jump = -1;
  bool corrected = false;
  // Most parts have no step of more than half a turn (|a - b| is |b - a|): nothing jumps, and the
  // walk below would only add a shift of 0 (which makes a longitude of -0 one of +0) and find the
  // least and greatest longitudes.
  // The longitudes beyond inner come with the steady span (SteadyPassWide) where it is taken.
  const double inner = half - 2 * snap;
  bool outer_known = false, outer_found = false;
  bool steady;
  if (WideRoadsTaken() && n >= 5) {
    steady = SteadyPassWide(p, n, half, inner, &lo, &hi, &outer_found);
    outer_known = steady;
  } else {
    steady = !LongStep(p, n, half, true);
    if (steady) SteadySpan(p, n, &lo, &hi);
  }
  for (int32_t j = 1; !steady && j < n; ++j) {
    const double raw = p[j].x;
    double v = raw + s;
    const double step = prev - v;
    if (std::fabs(step) > half) {
      const int through = crossing(j, prev_raw, raw);
      if (through == 1 || (through < 0 && std::fabs(step) > kJump * half)) {
        if (s == 0) first_jump = j;
        s += (step >= 0) ? span : -span;
        ++jumps;
        v = raw + s;
      }
    }
    p[j].x = v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    prev = v;
    prev_raw = raw;
    if (area && jumps == 1 && std::fabs(raw - ring_x) <= tol && std::fabs(p[j].y - ring_y) <= tol) {
      // A ring around a pole: it keeps its own longitudes; the next ring starts afresh. A ring
      // that passes through the pole (a point of the plane) turns there instead: its longitudes
      // run on continuously to the pole and take the turn back after it.
      int32_t through = -1;
      for (int32_t k = ring_start; k < j; ++k)
        if (at_pole[k]) through = k;
      if (through >= 0) {
        for (int32_t i = through + 1; i <= j; ++i) p[i].x -= s;
      } else {
        for (int32_t i = first_jump; i <= j; ++i) p[i].x -= s;
        rings->push_back({ring_start, first_jump, j});
      }
      // Closed exactly, whatever the rounding of the turn added and taken back.
      p[j].x = p[ring_start].x;
      corrected = true;
      if (j + 1 >= n) break;
      ++j;
      ring_start = j;
      ring_x = p[j].x;
      ring_y = p[j].y;
      prev = prev_raw = p[j].x;
      s = 0;
      jumps = 0;
      first_jump = -1;
    }
  }
  // A longitude the inverse answers a rounding off the antimeridian is put on it: else the copy a
  // turn away keeps a sliver of a few nanodegrees, which the target's grid collapses.
  // Longitudes farther than twice that from either edge are left as they are without looking
  // for their nearest edge (which is -half or half, more than snap away).
  const bool outer = outer_known ? outer_found : Beyond(p, n, inner);  // one found in one pass
  for (int32_t i = 0; outer && i < n; ++i) {
    if (std::fabs(p[i].x) <= inner) continue;
    const double edge = half + span * std::round((p[i].x - half) / span);
    if (p[i].x != edge && std::fabs(p[i].x - edge) <= snap) {
      p[i].x = edge;
      corrected = true;
    }
  }
  if (corrected) {
    lo = hi = p[0].x;
    for (int32_t i = 1; i < n; ++i) {
      lo = std::min(lo, p[i].x);
      hi = std::max(hi, p[i].x);
    }
  }
  // A part that the unwrap carried wholly past the antimeridian (its first point taken on the far
  // side, as the inverse of a point on the antimeridian may answer) is brought back a turn: it
  // straddles nothing, and the window would keep only its end on the antimeridian.
  if (lo >= half && hi > half) {
    for (int32_t i = 0; i < n; ++i) p[i].x -= span;
    lo -= span;
    hi -= span;
  } else if (hi <= -half && lo < -half) {
    for (int32_t i = 0; i < n; ++i) p[i].x += span;
    lo += span;
    hi += span;
  }
  if (lo < -half && -half < hi) return 1;
  if (lo < half && half < hi) return 2;
  return 0;
}

// Whether the ring of count points (closed or not) goes around q, by the crossing number.
bool Encloses(const TqSimplePoint *ring, int32_t count, TqSimplePoint q) {
  bool inside = false;
  for (int32_t i = 0, j = count - 1; i < count; j = i++) {
    const TqSimplePoint &a = ring[i], &b = ring[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// The latitude (+-quarter, in the unit of the longitudes' half turn) of the pole a ring of the
// source's plane goes around: the one whose image the ring encloses, else the nearer one.
double PoleOf(const qo_struct_t *cs, const TqSimplePoint *plane, const TqSimplePoint *lonlat,
              const PoleRing &r, double quarter) {
  for (const double pole : {quarter, -quarter}) {
    double xy[1][2] = {{0, pole}};
    if (qo_geog_to_proj(const_cast<qo_struct_t *>(cs), 1, xy) == 1 && std::isfinite(xy[0][0]) &&
        std::isfinite(xy[0][1]) &&
        Encloses(plane + r.start, r.end - r.start + 1, TqSimplePoint{xy[0][0], xy[0][1]}))
      return pole;
  }
  double sum = 0;
  for (int32_t i = r.start; i <= r.end; ++i) sum += lonlat[i].y;
  return sum >= 0 ? quarter : -quarter;
}

// The way round the pole that a ring encircling it takes in longitudes and latitudes: where it
// passes the antimeridian it runs along that meridian to the pole, across, and back, so that it
// bounds the cap it went around in the source's plane.
void PoleDetours(const qo_struct_t *cs, const TqSimplePoint *plane, const TqSimplePoint *p,
                 const std::vector<PoleRing> &rings, double half,
                 std::vector<Insertion> *add) {
  add->clear();
  for (const PoleRing &r : rings) {
    const double pole = PoleOf(cs, plane, p, r, half / 2);
    const TqSimplePoint a = p[r.jump - 1], b = p[r.jump];
    const double edge = a.x >= 0 ? half : -half;
    const double bx = b.x + 2 * edge;  // b carried on past the edge
    const double t = bx != a.x ? (edge - a.x) / (bx - a.x) : 0.5;
    const double y = a.y + t * (b.y - a.y);
    add->push_back({r.jump - 1, {edge, y}, t});
    add->push_back({r.jump - 1, {edge, pole}, t});
    add->push_back({r.jump - 1, {-edge, pole}, t});
    add->push_back({r.jump - 1, {-edge, y}, t});
  }
}

// The end of the ring of an area part that starts at point a: its closing point, equal to the
// first in the plane; the part's last point for a line or a ring left open.
int32_t RingEnd(const TqSimplePoint *plane, int32_t n, bool area, int32_t a) {
  if (!area) return n - 1;
  int32_t b = a + 1;
  while (b < n - 1 && !(plane[b].x == plane[a].x && plane[b].y == plane[a].y)) ++b;
  return std::min(b, n - 1);
}

// Points on the antimeridian, which the inverse answers as either edge by a rounding, are put on
// the edge of the side the part comes from (the side it goes to, for a ring's or line's first
// point; a ring's closing point as its first), so that a part running along the antimeridian
// does not jump from edge to edge.
void OntoTheEdge(const TqSimplePoint *plane, TqSimplePoint *p, int32_t n, bool area, double half,
                 double snap) {
  auto on_edge = [&](int32_t j) { return std::fabs(std::fabs(p[j].x) - half) <= snap; };
  // Most parts have no point on an edge: one pass without branches finds none, and nothing moves.
  if (!EdgePoint(p, n, half, snap)) return;
  for (int32_t a = 0; a < n;) {
    const int32_t b = RingEnd(plane, n, area, a);
    const bool closed = area && b > a && plane[b].x == plane[a].x && plane[b].y == plane[a].y;
    for (int32_t j = a; j <= b; ++j) {
      if (!on_edge(j)) continue;
      double from = p[j].x;
      if (j == b && closed) {
        from = p[a].x;
      } else if (j > a) {
        from = p[j - 1].x;
      } else {
        for (int32_t k = a + 1; k <= b; ++k) {
          if (!on_edge(k)) {
            from = p[k].x;
            break;
          }
        }
      }
      p[j].x = from >= 0 ? half : -half;
    }
    a = b + 1;
  }
}

// Whether a pole (latitude +-quarter) is a single point of the source's plane, where the inverse
// answers any longitude.
bool PolePoint(const qo_struct_t *cs, double quarter) {
  double xy[2][2] = {{0, quarter}, {quarter, quarter}};
  if (qo_geog_to_proj(const_cast<qo_struct_t *>(cs), 2, xy) != 2) return false;
  for (const auto &q : xy)
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return false;
  const double size = std::max({std::fabs(xy[0][0]), std::fabs(xy[0][1]), 1.0});
  return std::fabs(xy[0][0] - xy[1][0]) <= 1e-9 * size &&
         std::fabs(xy[0][1] - xy[1][1]) <= 1e-9 * size;
}

// Points of a part at a pole that is a point of the source's plane have no longitude of their
// own: a line or ring through the pole arrives along one meridian and leaves along another. Such
// a point takes the longitude of the point before it (after it, at a line's start), and the
// returned list asks, once the part is unwrapped, for a point at the pole after point `after`
// on the meridian of point `next`, by which the part leaves, so that the part runs along the pole
// between the two meridians. The rings of an area part run from their first point to the point
// equal to it in the plane.
struct PoleFix {
  int32_t after, next;
};
void PoleLongitudes(const TqSimplePoint *plane, TqSimplePoint *p, int32_t n, bool area,
                    const bool pole_point[2], double quarter, double snap,
                    std::vector<PoleFix> *fixes) {
  fixes->clear();
  auto at_pole = [&](int32_t i) {
    if (pole_point[0] && std::fabs(p[i].y - quarter) <= snap) return true;
    return pole_point[1] && std::fabs(p[i].y + quarter) <= snap;
  };
  std::vector<double> raw(n);
  for (int32_t i = 0; i < n; ++i) raw[i] = p[i].x;
  for (int32_t a = 0; a < n;) {
    const int32_t b = RingEnd(plane, n, area, a);
    const bool ring = area && b > a + 1 && plane[b].x == plane[a].x && plane[b].y == plane[a].y;
    const int32_t len = ring ? b - a : b - a + 1;  // distinct points
    auto index = [&](int32_t k) { return a + ((k % len) + len) % len; };
    for (int32_t i = a; i <= b; ++i) {
      if (!at_pole(i)) continue;
      p[i].y = p[i].y > 0 ? quarter : -quarter;
      const int32_t k = i - a;
      int32_t prev = -1, next = -1;
      for (int32_t d = 1; d < len; ++d) {
        const int32_t j = index(k - d);
        if (!ring && k - d < 0) break;
        if (!at_pole(j)) {
          prev = j;
          break;
        }
      }
      for (int32_t d = 1; d < len; ++d) {
        const int32_t j = index(k + d);
        if (!ring && k + d >= len) break;
        if (!at_pole(j)) {
          next = j;
          break;
        }
      }
      if (prev < 0 && next < 0) continue;
      p[i].x = raw[prev >= 0 ? prev : next];
      // The last point of a run at the pole turns to the next meridian.
      if (prev >= 0 && next >= 0 && i < b && !at_pole(i + 1)) fixes->push_back({i, i + 1});
    }
    a = b + 1;
  }
}

// A ring of longitudes and latitudes that runs up the antimeridian on one edge and down it on the
// other (a cap or the world cut open along it) bounds, in a projection that joins the two edges,
// a region whose ring doubles back along their common image: a cap about a polar azimuthal
// grid's outer circle is an annulus. Where the images of two such edges coincide they are cut
// out and the ring falls into the rings they separated; rings left without area are dropped.
// geo holds the longitudes and latitudes of the n points of c, which holds their projections.
// *count: the points of the rings put in out, 0 when nothing is left, -1 when nothing was cut.
// Whether a point of p[0..n-1] lies on either edge (longitude +-half) as the intermediate grid
// rounds it: without one a ring has no seam to cut. |x| - half is x - half, or the negative of
// x + half, exactly.
bool OnAnEdge(const TqSimplePoint *p, int32_t n, double half) {
  const double on = 1e-12 * half;  // as in CutSeams
  return EdgePoint(p, n, half, on);
}

// Callers ask first whether a point lies on an edge (OnAnEdge): only then can a seam be cut.
int CutSeams(const std::vector<TqSimplePoint> &geo, const Coords &c, int32_t n, double half,
             Coords *out, int32_t *count) {
  *count = -1;
  const double on = 1e-12 * half;  // the intermediate grid's rounding of the edge
  std::vector<std::vector<int32_t>> work, done;
  for (int32_t a = 0; a < n;) {
    int32_t b = a + 1;
    while (b < n - 1 && !(geo[b].x == geo[a].x && geo[b].y == geo[a].y)) ++b;
    std::vector<int32_t> ring;
    for (int32_t i = a; i < b; ++i) ring.push_back(i);  // open: the closing point left out
    if (b < n && geo[b].x == geo[a].x && geo[b].y == geo[a].y && ring.size() >= 3)
      work.push_back(std::move(ring));
    else
      return TQ_OK;  // a ring left open is the builder's to judge
    a = b + 1;
  }
  auto near = [&](int32_t i, int32_t j, double tol) {
    return std::fabs(c.xy[i].x - c.xy[j].x) <= tol && std::fabs(c.xy[i].y - c.xy[j].y) <= tol;
  };
  // Images that meet to within a rounding of the part's size are one point.
  double size = 1;
  for (int32_t i = 0; i < n; ++i) size = std::max({size, std::fabs(c.xy[i].x), std::fabs(c.xy[i].y)});
  const double tol = 1e-9 * size;
  bool cut = false;
  while (!work.empty()) {
    std::vector<int32_t> ring = std::move(work.back());
    work.pop_back();
    const auto m = static_cast<int32_t>(ring.size());
    auto seam = [&](int32_t k, double edge) {
      const TqSimplePoint &u = geo[ring[k]], &v = geo[ring[(k + 1) % m]];
      return std::fabs(u.x - edge) <= on && std::fabs(v.x - edge) <= on && u.y != v.y;
    };
    int32_t e = -1, w = -1;
    for (int32_t k = 0; k < m && w < 0; ++k) {
      if (!seam(k, half)) continue;
      for (int32_t j = 0; j < m; ++j) {
        if (seam(j, -half) && near(ring[k], ring[(j + 1) % m], tol) &&
            near(ring[(k + 1) % m], ring[j], tol)) {
          e = k;
          w = j;
          break;
        }
      }
    }
    if (w < 0) {
      // Kept when its points do not all meet in one.
      bool flat = true;
      for (int32_t i : ring) flat = flat && near(i, ring[0], tol);
      if (!flat && m >= 3) done.push_back(std::move(ring));
      continue;
    }
    cut = true;
    // The two stretches between the edges, each closed on itself.
    for (const auto &[from, to] : {std::pair{e, w}, std::pair{w, e}}) {
      std::vector<int32_t> piece;
      for (int32_t k = (from + 1) % m;; k = (k + 1) % m) {
        piece.push_back(ring[k]);
        if (k == to) break;
      }
      if (piece.size() >= 3) work.push_back(std::move(piece));
    }
  }
  if (!cut) return TQ_OK;
  int32_t total = 0;
  for (const auto &r : done) total += static_cast<int32_t>(r.size()) + 1;
  const int status = out->Reserve(total);
  if (status != TQ_OK) return status;
  int32_t at = 0;
  for (const auto &r : done) {
    for (size_t k = 0; k <= r.size(); ++k) {
      const int32_t i = r[k % r.size()];
      out->xy[at] = c.xy[i];
      out->z[at] = c.z[i];
      out->m[at] = c.m[i];
      ++at;
    }
  }
  *count = at;
  return TQ_OK;
}

// A reference for the geographic intermediate of a move into a projected system: 64-bit grid over
// the window in unit f, z and m settings (and tolerances when asked) of like, carrying cs.
int IntermediateRef(const DegreeWindow &window, double f, const TqCoordRef *like, bool tolerances,
                    const qo_struct_t *cs, CoordRefPtr *out) {
  TqCoordRef *raw = nullptr;
  int status = TqCoordRefCreate(&raw);
  CoordRefPtr ref(raw);
  if (status != TQ_OK) return status;
  status = TqCoordRefSetPrecision(ref.get(), 64);
  const TqEnvelope env = InUnit(window, f);
  if (status == TQ_OK) status = TqCoordRefSetXYByEnvelope(ref.get(), &env);
  if (status != TQ_OK) return status;
  ref->false_z = like->false_z;
  ref->z_units = like->z_units;
  ref->z_round = like->z_round;
  ref->z_half = like->z_half;
  ref->false_m = like->false_m;
  ref->m_units = like->m_units;
  ref->m_round = like->m_round;
  ref->m_half = like->m_half;
  if (tolerances) {
    ref->xy_cluster_tol = like->xy_cluster_tol;
    ref->z_cluster_tol = like->z_cluster_tol;
    ref->m_cluster_tol = like->m_cluster_tol;
  }
  if (cs != nullptr && (status = TqCoordRefSetCoordSys(ref.get(), cs)) != TQ_OK) return status;
  *out = std::move(ref);
  return TQ_OK;
}

// The reference IntermediateRef makes with tolerances for a shared system cs, kept by each thread
// for the last window, unit, settings of like and system asked for (the kept reference holds cs,
// so that its address keeps naming it): moving many shapes between two systems makes it once.
// *ref is lent until the next call on the thread; so is *axes, when asked for: the conversions of
// its grid made ready (TqsGridAxesMake; null when memory was short).
int KeptIntermediateRef(const DegreeWindow &window, double f, const TqCoordRef *like,
                        const qo_struct_t *cs, const TqCoordRef **ref,
                        const void **axes = nullptr) {
  struct Key {
    const DegreeWindow *window;
    double f, false_z, z_units, z_round, z_half, false_m, m_units, m_round, m_half, xy_tol,
        z_tol, m_tol;
  };
  struct AxesFree {
    void operator()(void *a) const { TqsGridAxesFree(a); }
  };
  struct Last {
    Key key;
    CoordRefPtr ref;
    std::unique_ptr<void, AxesFree> axes;
  };
  Last *last = &tq_thread::Own<Last>();
  // The key compared where its values lie, without building it: its z and m grid settings and
  // its tolerances are laid out as in the reference, each run compared bit for bit as one.
  static_assert(offsetof(Key, m_half) - offsetof(Key, false_z) ==
                    offsetof(TqCoordRef, m_half) - offsetof(TqCoordRef, false_z) &&
                offsetof(Key, m_tol) - offsetof(Key, xy_tol) ==
                    offsetof(TqCoordRef, m_cluster_tol) - offsetof(TqCoordRef, xy_cluster_tol));
  constexpr size_t kGrids =
      offsetof(TqCoordRef, m_half) + sizeof(double) - offsetof(TqCoordRef, false_z);
  constexpr size_t kTolerances =
      offsetof(TqCoordRef, m_cluster_tol) + sizeof(double) - offsetof(TqCoordRef, xy_cluster_tol);
  const Key &k = last->key;
  if (last->ref && last->ref->coordsys == cs && k.window == &window &&
      std::bit_cast<uint64_t>(k.f) == std::bit_cast<uint64_t>(f) &&
      SameBytes<kGrids>(&k.false_z, &like->false_z) &&
      SameBytes<kTolerances>(&k.xy_tol, &like->xy_cluster_tol)) {
    *ref = last->ref.get();
    if (axes != nullptr) *axes = last->axes.get();
    return TQ_OK;
  }
  const Key key{&window, f, like->false_z, like->z_units, like->z_round, like->z_half,
                like->false_m, like->m_units, like->m_round, like->m_half, like->xy_cluster_tol,
                like->z_cluster_tol, like->m_cluster_tol};
  CoordRefPtr made;
  const int status = IntermediateRef(window, f, like, true, cs, &made);
  if (status != TQ_OK) return status;
  // Kept only when the made reference holds cs itself (a shared system).
  last->ref = std::move(made);
  last->axes.reset(TqsGridAxesMake(last->ref.get()));
  if (last->ref->coordsys == cs) {
    last->key = key;
  } else {
    std::memset(&last->key, 0, sizeof last->key);
    last->key.window = nullptr;  // never matches
  }
  *ref = last->ref.get();
  if (axes != nullptr) *axes = last->axes.get();
  return TQ_OK;
}

double ShapeArea(TqShape *s) {
  double area = 0;
  if (Low(s) == TQ_ENTITY_AREA && TqShapeGetArea(s, 0, &area) != TQ_OK) area = 0;
  return area;
}

// The clip to the target's horizon left the geographic intermediate as it was.
bool Unchanged(TqShape *b, TqShape *c) {
  if (b->num_points != c->num_points || b->entity != c->entity) return false;
  const TqIntEnvelope &x = b->envelope, &y = c->envelope;
  if (x.minx != y.minx || x.miny != y.miny || x.maxx != y.maxx || x.maxy != y.maxy) return false;
  if (Low(b) != TQ_ENTITY_AREA) return true;
  const double ab = ShapeArea(b), ac = ShapeArea(c);
  return ab == ac || (ab != 0 && std::fabs(ab - ac) / std::fabs(ab) <= kAreaAgreement);
}

}  // namespace

void S_GeogQoToVx(int32_t count, const double (*from)[2], TqSimplePoint *to) {
  for (int32_t i = 0; i < count; ++i) to[i] = TqSimplePoint{from[i][0], from[i][1]};
}

int S_GeogTranConversion(const TqCoordRef *source, TqShape *shape, const qo_struct_t *geogtran,
                         int direction) {
  int status = TQ_OK;
  ShapePtr t = NewShape(source, &status);
  if (status != TQ_OK) return status;
  status = CopyNonParametric(shape, t.get());
  if (status == TQ_OK) status = TqShapeSetCoordRef(t.get(), source);
  if (status != TQ_OK) return status;
  CoordRefPtr own;
  {
    TqCoordRef *raw = nullptr;
    status = TqCoordRefCreate(&raw);
    own.reset(raw);
    if (status != TQ_OK) return status;
    TqsCoordRefMemcpy(own.get(), shape->coordref);
  }
  const double f = AngularFactor(source->coordsys);
  const TqEnvelope window = FitToGrid(
      {-kTransformClip * kPi / f, -kPi / 2 / f, kTransformClip * kPi / f, kPi / 2 / f}, source);
  status = TqShapeClip(t.get(), &window, shape);
  TqShapeSetCoordRef(shape, own.get());
  if (status != TQ_OK) return status;
  if (shape->entity == TQ_ENTITY_NIL || shape->num_points == 0) {
    TqsShapeMakeEmpty(shape);
    return TQ_OK;
  }
  std::vector<std::pair<int32_t, int32_t>> runs;
  status = Runs(shape, &runs);
  Coords c;
  for (size_t r = 0; status == TQ_OK && r < runs.size(); ++r) {
    const auto [start, n] = runs[r];
    status = c.Reserve(n);
    if (status == TQ_OK)
      status = TqsSimplePointsToPlane(
          source, n, 0, shape->points + start, shape->z ? shape->z + start : nullptr,
          shape->m ? shape->m + start : nullptr, c.xy.data(), shape->z ? c.z.data() : nullptr,
          shape->m ? c.m.data() : nullptr);
    if (status != TQ_OK) break;
    c.ToWork(n);
    status = Transform(geogtran, direction, n, c.work.get());
    if (status != TQ_OK) break;
    S_GeogQoToVx(n, c.work.get(), c.xy.data());
    status = c.Write(shape, start, n);
  }
  TqsShapeSetCalcFlags(shape, 0);
  return status;
}

namespace {

// The kept working arrays of the geographic step and of the projecting step.
struct GcsWork {
  std::vector<std::pair<int32_t, int32_t>> runs;
  Coords c, detoured;
  std::vector<TqSimplePoint> plane;
  std::vector<PoleRing> poles;
  std::vector<Insertion> detours;
  std::vector<PoleFix> fixes;
  std::vector<char> pole_turn;
  ShapePtr part;  // each part as it is built
  void Trim() {
    TrimShape(&part, Coords::kKeptPoints);
    c.Trim();
    detoured.Trim();
    TrimVector(&runs);
    TrimVector(&plane);
    TrimVector(&poles);
    TrimVector(&detours);
    TrimVector(&fixes);
    TrimVector(&pole_turn);
  }
};

struct PcsWork {
  std::vector<std::pair<int32_t, int32_t>> runs;
  Coords c, stepped, cut;
  std::vector<Insertion> add;
  std::vector<TqSimplePoint> geo;
  ShapePtr part;  // each part as it is built
  void Trim() {
    TrimShape(&part, Coords::kKeptPoints);
    c.Trim();
    stepped.Trim();
    cut.Trim();
    TrimVector(&runs);
    TrimVector(&add);
    TrimVector(&geo);
  }
};

}  // namespace

namespace {

// The one ring of an intermediate that is never built: its points on the intermediate's grid in
// ring (kept by the caller), and view, a shape on the stack that carries them as the built
// intermediate would (made set when it does); with back (kept by the caller), the ring's
// coordinates on that grid in back, made with its points (PlainRingView's back).
struct RingView {
  std::vector<TqSimpleIntPoint> *ring = nullptr;
  std::vector<TqSimplePoint> *back = nullptr;
  TqShape view;  // written by PlainRingView when it makes the view
  bool made = false;
};

[[gnu::always_inline]] inline bool PlainRingTested(const TqCoordRef *ref, TqSimpleIntPoint *p,
                                                   int32_t n, const TqShape *like, TqShape *view);
[[gnu::always_inline]] inline bool PlainRingPasses(const TqSimpleIntPoint *p, int32_t n,
                                                   TqIntEnvelope *envelope, double *area);
void FillPlainRingView(const TqCoordRef *ref, TqSimpleIntPoint *p, int32_t n, const TqShape *like,
                       const TqIntEnvelope &envelope, double area, TqShape *view);

// PlainRingView's steps and tests without the view: true when the tests pass, with the ring's
// steps in *ring, its envelope and its area (and its coordinates on ref's grid in back).
[[gnu::always_inline]] inline bool PlainRingSteps(const TqCoordRef *ref, const TqSimplePoint *xy,
                                                  int32_t n, std::vector<TqSimpleIntPoint> *ring,
                                                  TqSimplePoint *back, const void *axes,
                                                  TqIntEnvelope *envelope, double *area) {
  if (n < 4 || n > kPlainRingPoints || !TqsCoordRefIsActive(ref)) return false;
  if (ring->size() < static_cast<size_t>(n)) ring->resize(n);
  TqSimpleIntPoint *p = ring->data();
  const bool closing = std::memcmp(&xy[n - 1], &xy[0], sizeof(TqSimplePoint)) == 0;
  const int32_t converted = closing ? n - 1 : n;
  // The view's Read converts n - 1 points and repeats the first (its ring is closed): a last
  // point converted here is the first's steps, whose coordinates are the first's.
  if (back != nullptr
          ? TqsSimplePointsOntoGrid(ref, converted, xy, p, back, axes) != TQ_OK
          : TqsSimplePointsToSystem(ref, converted, xy, nullptr, nullptr, p, nullptr, nullptr) !=
                TQ_OK)
    return false;
  if (closing) p[n - 1] = p[0];
  if (back != nullptr) back[n - 1] = back[0];
  return PlainRingPasses(p, n, envelope, area);
}

// The n coordinates xy (n within the plain ring's bounds, without z and m) put on ref's grid into
// *ring as BuildPlainRing puts them, and the plain ring's tests asked of them there: closed,
// turning left, convex or with its segments' boxes apart, on the grid. When all pass, *view (a
// copy of like, an active shape, made to read the ring) holds what the intermediate built of them
// and taken over would hold: one verified ring of a multipart area on ref, its length left
// unmeasured (read only by the clip's overlays). False otherwise, with *view untouched.
// back: when given (room for n points, possibly xy itself), the ring's coordinates on ref's grid
// as Coords::Read of the view gives them, made in the same pass as the steps (written, in part,
// even when the answer is false).
bool PlainRingView(const TqCoordRef *ref, const TqSimplePoint *xy, int32_t n, const TqShape *like,
                   std::vector<TqSimpleIntPoint> *ring, TqShape *view,
                   TqSimplePoint *back = nullptr, const void *axes = nullptr) {
  TqIntEnvelope envelope;
  double area = 0.0;
  if (!PlainRingSteps(ref, xy, n, ring, back, axes, &envelope, &area)) return false;
  FillPlainRingView(ref, ring->data(), n, like, envelope, area, view);
  return true;
}

// PlainRingView of the coordinates Coords::Read gives of like's n points, a closed ring (its last
// point repeats its first) without z and m, read and put on ref's grid in one pass: the ring's
// coordinates on ref's grid into back (room for n points), written in part even when the answer
// is false.
bool PlainRingViewOfSteps(const TqCoordRef *ref, const TqShape *like, int32_t n,
                          std::vector<TqSimpleIntPoint> *ring, TqShape *view, TqSimplePoint *back,
                          const void *axes) {
  if (n < 4 || n > kPlainRingPoints || !TqsCoordRefIsActive(ref)) return false;
  if (ring->size() < static_cast<size_t>(n)) ring->resize(n);
  TqSimpleIntPoint *p = ring->data();
  // Read converts the n - 1 points before the closing one and repeats the first's coordinates,
  // which PlainRingView then finds closing.
  if (TqsSimplePointsRegrid(like->coordref, ref, n - 1, like->points, p, back, axes) != TQ_OK)
    return false;
  p[n - 1] = p[0];
  back[n - 1] = back[0];
  return PlainRingTested(ref, p, n, like, view);
}

// The plain ring's tests of PlainRingView asked of the ring p of n steps on ref's grid, and its
// view made when all pass.
[[gnu::always_inline]] inline bool PlainRingTested(const TqCoordRef *ref, TqSimpleIntPoint *p,
                                                   int32_t n, const TqShape *like, TqShape *view) {
  TqIntEnvelope envelope;
  double area = 0.0;
  if (!PlainRingPasses(p, n, &envelope, &area)) return false;
  FillPlainRingView(ref, p, n, like, envelope, area, view);
  return true;
}

// The plain ring's tests asked of the ring p of n steps: closed, turning left, convex or with its
// segments' boxes apart, on the grid; its envelope and area when all pass.
[[gnu::always_inline]] inline bool PlainRingPasses(const TqSimpleIntPoint *p, int32_t n,
                                                   TqIntEnvelope *envelope, double *area) {
  if (!(p[0].x == p[n - 1].x && p[0].y == p[n - 1].y)) return false;
  const int facts = RingFacts(p, n, envelope, area, nullptr);
  if (facts == kRingFactsAsked) *area = PlainRingArea(p, n);
  if (!(*area > 0.0)) return false;
  const bool convex = facts == kRingFactsAsked || facts == kRingConvexityAsked
                          ? ConvexRing(p, n, envelope)
                          : facts == kRingConvex;
  if (!convex && !SegmentBoxesApart(p, n, envelope)) return false;
  return envelope->minx >= 0 && envelope->miny >= 0;
}

// The view of the ring p of n steps on ref that passed the tests (envelope and area theirs): a
// copy of like made to read the ring, as the intermediate built of it would be.
void FillPlainRingView(const TqCoordRef *ref, TqSimpleIntPoint *p, int32_t n, const TqShape *like,
                       const TqIntEnvelope &envelope, double area, TqShape *view) {
  *view = *like;
  view->num_points = n;
  view->entity = static_cast<int16_t>(TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
  view->envelope = envelope;
  view->zmin = view->zmax = 0;
  view->mmin = view->mmax = -1;
  view->area = area;
  view->length = 0;
  view->points = p;
  view->z = view->m = nullptr;
  view->capacity = n;
  view->flags = kVerifiedSet;
  view->coordref = const_cast<TqCoordRef *>(ref);
  view->parametric = nullptr;
  view->sort_store = nullptr;
}

// S_ShapeProjectToGCS; with length_deferred, b may come as one plain ring without its length
// (*length_deferred set true), which the caller sets (PlainRingLength) before anything reads it.
// one_run: a's points are known to be one run (what Runs gives a shape without separators);
// within_test: a's extent (ShapeExtent) is known to lie within the whole-world test window of its
// unit (ReadInPlace found it so): neither the whole world nor to be cut to the world window.
// ring_view: where b would be made of one plain ring without z and m, the ring is put in
// ring_view instead (PlainRingView; made set, b left empty) and never built.
int ProjectToGCS(TqShape *a, const TqCoordRef *target, const qo_struct_t *geogtran,
                 int direction, TqShape *b, bool *length_deferred,
                 const SystemFacts *known = nullptr, bool one_run = false,
                 bool within_test = false, RingView *ring_view = nullptr) {
  if (length_deferred != nullptr) *length_deferred = false;
  const qo_struct_t *source_cs = a->coordref->coordsys;
  // known: the facts of a's system and the target's, when the caller has them at hand.
  SystemFacts asked[2];
  const SystemFacts &target_facts =
      known != nullptr ? known[1] : (asked[1] = FactsOf(target->coordsys));
  const SystemFacts &source_facts = known != nullptr ? known[0] : (asked[0] = FactsOf(source_cs));
  const qo_struct_t *target_gcs = target_facts.gcs, *source_gcs = source_facts.gcs;
  if (target_gcs == nullptr || source_gcs == nullptr) return TQ_ERR_INACTIVE_COORDREF;
  const double ft = target_facts.factor;
  const bool target_projected = target_facts.projected;
  const bool source_projected = source_facts.projected;

  int status = TQ_OK;
  // The shape moved: A itself, or A clipped to the world window when it reaches beyond it.
  ShapePtr clipped;
  TqShape *w = a;

  if (target_projected && !source_projected && !within_test) {
    // The window is read in the unit of the shape's own longitudes and latitudes.
    const double fa = source_facts.factor;
    TqEnvelope e;
    status = ShapeExtent(a, &e);
    if (status != TQ_OK) return status;
    const TqEnvelope test = InUnit(kWholeWorldTest, fa);
    if (Low(a) == TQ_ENTITY_AREA && e.minx < test.minx && e.miny < test.miny &&
        e.maxx > test.maxx && e.maxy > test.maxy)
      return TQ_PROJECT_WHOLE_WORLD;
    const bool inside =
        e.minx >= test.minx && e.miny >= test.miny && e.maxx <= test.maxx && e.maxy <= test.maxy;
    if (!inside) {
      TqsShapeMakeEmpty(b);
      const TqEnvelope world = FitToGrid(InUnit(kWorldClip, fa), a->coordref);
      clipped = NewShape(a->coordref, &status);
      if (status != TQ_OK) return status;
      status = TqShapeClip(a, &world, clipped.get());
      if (status != TQ_OK) return status;
      w = clipped.get();
      if (w->entity == TQ_ENTITY_NIL) return TQ_OK;
    }
  }

  // The intermediate holds longitudes a turn beyond either edge: a part unwrapped across the
  // antimeridian, and its copy a turn away for a geographic target, which the clip to the
  // target's window then cuts; a target's own grid may not reach that far.
  // b's reference equals the kept one byte for byte: the conversions of its grid made ready
  // (lent, like the reference, until the next call on the thread).
  const void *b_axes = nullptr;
  {
    const TqCoordRef *ref = nullptr;
    status = target_projected
                 ? KeptIntermediateRef(kProjectedIntermediateGrid, ft, w->coordref,
                                       target->coordsys, &ref, &b_axes)
                 : KeptIntermediateRef(kIntermediateGrid, ft, target, target->coordsys, &ref,
                                       &b_axes);
    if (status == TQ_OK) status = AdoptCoordRef(b, ref);
  }
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(b);
  // Nothing was left inside the source's horizon.
  if (w->entity == TQ_ENTITY_NIL) return TQ_OK;

  double half = 0, tol = 0, snap = 0;
  bool pole_point[2] = {false, false};
  if (source_projected) {
    // Only whether the source's system has an extent matters here: known with its facts when
    // they were kept.
    double extent[4];
    const bool has_extent =
        source_facts.projected_extent >= 0
            ? TqsCoordRefIsActive(a->coordref) != 0 && source_facts.projected_extent == 1
            : TqsCoordRefProjectedExtent(a->coordref, extent) == 0;
    if (!has_extent) return TQ_ERR_FAILURE;
    const double fs = source_facts.factor;
    half = kPi / fs;
    if (std::fabs(half - 180) <= kHalfTurnSnap) half = 180;
    tol = kClosure / fs;
    snap = kEdgeSnap / fs;
  }
  // Whether a pole is a point of the source's plane is asked only once a part reaches it: the
  // pole fixes touch no other part.
  bool pole_known[2] = {false, false};
  // near: whether a point of p has |y| near a quarter turn, when already known (else -1).
  auto learn_poles = [&](const TqSimplePoint *p, int32_t n, int near) {
    if (pole_known[0] && pole_known[1]) return;
    // One pass for both poles first: most parts come near neither (|y| near a quarter turn is
    // y near one pole or the other).
    const double quarter_turn = half / 2;
    if (near == 0 || (near < 0 && !EdgePoint(p, n, quarter_turn, snap, true))) return;
    for (int k = 0; k < 2; ++k) {
      if (pole_known[k]) continue;
      const double quarter = k == 0 ? half / 2 : -half / 2;
      for (int32_t i = 0; i < n; ++i) {
        if (std::fabs(p[i].y - quarter) <= snap) {
          pole_point[k] = PolePoint(source_cs, quarter);
          pole_known[k] = true;
          break;
        }
      }
    }
  };

  const Kept<GcsWork> kept;
  std::vector<std::pair<int32_t, int32_t>> &runs = kept->runs;
  if (one_run && w == a) {
    runs.assign(1, {0, w->num_points});
  } else {
    status = Runs(w, &runs);
    if (status != TQ_OK) return status;
  }
  // The part each run is built in, made ready before the first build: an intermediate read
  // through a view builds none.
  bool part_same = false;  // the part's reference is b's byte for byte
  TqShape *p = nullptr;
  const int kind = w->entity;
  const bool with_z = w->z != nullptr, with_m = w->m != nullptr;
  const bool area = Low(w) == TQ_ENTITY_AREA;
  Coords &c = kept->c, &detoured = kept->detoured;
  std::vector<TqSimplePoint> &plane = kept->plane;
  std::vector<PoleRing> &poles = kept->poles;
  std::vector<Insertion> &detours = kept->detours;
  std::vector<PoleFix> &fixes = kept->fixes;
  std::vector<char> &pole_turn = kept->pole_turn;
  int verified = 0;  // the last part built was verified by its builder
  for (const auto &[start, n] : runs) {
    status = c.Read(w, start, n);
    if (status != TQ_OK) return status;
    if (source_projected) plane.assign(c.xy.begin(), c.xy.begin() + n);
    if (source_projected && Project(false, source_cs, n, c.Pairs()) != n) {
      TqsShapeMakeEmpty(b);
      return kPointConversion;
    }
    status = Transform(geogtran, direction, n, c.Pairs());
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(b);
      return status;
    }
    int side = 0;
    // Longitudes of a part that crosses the antimeridian are made continuous; a ring that
    // encircles a pole (one jump before it closes) keeps its own. A segment is straight in the
    // source's plane, which the antimeridian cuts only where the projection puts it: a long step
    // in longitude crosses it when the segment's midpoint lies outside the longitudes between
    // its ends (a segment of web Mercator from 153 W to 153 E passes the prime meridian).
    auto crossing = [&](int32_t j, double from, double to) {
      double mid[1][2] = {{(plane[j - 1].x + plane[j].x) / 2, (plane[j - 1].y + plane[j].y) / 2}};
      if (Project(false, source_cs, 1, mid) != 1 ||
          Transform(geogtran, direction, 1, mid) != TQ_OK || !std::isfinite(mid[0][0]))
        return -1;
      const double m = mid[0][0];
      return (std::min(from, to) < m && m < std::max(from, to)) ? 0 : 1;
    };
    Coords *use = &c;
    int32_t count = n;
    if (source_projected && Low(w) != TQ_ENTITY_POINT && n >= 2) {
      // One pass asks both whether a point lies on an edge (x) and whether one comes near a pole
      // (y); where a point moves onto an edge, the poles are asked again of the points moved.
      bool x_edge = true, y_edge = true;
      EdgePoints(c.xy.data(), n, half, half / 2, snap, &x_edge, &y_edge);
      if (x_edge) OntoTheEdge(plane.data(), c.xy.data(), n, area, half, snap);
      fixes.clear();
      learn_poles(c.xy.data(), n, x_edge ? -1 : (y_edge ? 1 : 0));
      if (pole_point[0] || pole_point[1])
        PoleLongitudes(plane.data(), c.xy.data(), n, area, pole_point, half / 2, snap, &fixes);
      pole_turn.assign(n, 0);
      for (const PoleFix &f : fixes) pole_turn[f.after] = 1;
      side = Unwrap(c.xy.data(), n, area, half, tol, snap, pole_turn, crossing, &poles);
      detours.clear();
      if (!poles.empty()) PoleDetours(source_cs, plane.data(), c.xy.data(), poles, half, &detours);
      for (const PoleFix &f : fixes) {
        const TqSimplePoint at{c.xy[f.next].x, c.xy[f.after].y};
        if (at.x != c.xy[f.after].x) detours.push_back({f.after, at, 0});
      }
      std::stable_sort(detours.begin(), detours.end(),
                       [](const Insertion &x, const Insertion &y) { return x.after < y.after; });
      if (!detours.empty()) {
        count = Splice(c, n, detours, &detoured);
        if (count < 0) {
          TqsShapeMakeEmpty(b);
          return count;
        }
        use = &detoured;
      }
    }
    // A single part without a copy a turn away is all that b holds.
    const bool copy = side != 0 && !target_projected;
    if (ring_view != nullptr && runs.size() == 1 && !copy && area && !with_z && !with_m) {
      TqSimplePoint *back = nullptr;
      if (ring_view->back != nullptr) {
        if (ring_view->back->size() < static_cast<size_t>(count)) ring_view->back->resize(count);
        back = ring_view->back->data();
      }
      if (PlainRingView(b->coordref, use->xy.data(), count, b, ring_view->ring, &ring_view->view,
                        back, b_axes)) {
        ring_view->made = true;
        return TQ_OK;
      }
    }
    if (p == nullptr) {
      status = ReuseShape(&kept->part, b->coordref, false, &part_same);
      if (status != TQ_OK) return status;
      p = kept->part.get();
    }
    bool whole = false;
    // A whole part is the first and only one built.
    status = BuildAndAppend(kind, *use, count, with_z, with_m, p, b, &verified,
                            runs.size() == 1 && !copy ? &whole : nullptr,
                            length_deferred != nullptr, part_same);
    if (status == TQ_OK && whole) {
      if (length_deferred != nullptr) *length_deferred = true;
      return TQ_OK;
    }
    if (copy) verified = 0;
    if (status == TQ_OK && copy) {
      const double shift = (side == 1 ? 2 : -2) * kPi / ft;
      for (int32_t i = 0; i < count; ++i) use->xy[i].x += shift;
      status = BuildAndAppend(kind, *use, count, with_z, with_m, p, b);
    }
    if (status != TQ_OK) {
      TqsShapeMakeEmpty(b);
      return status;
    }
  }
  return VerifyBuilt(b, runs.size() == 1 && verified ? p : nullptr, verified);
}

}  // namespace

int S_ShapeProjectToGCS(TqShape *a, const TqCoordRef *target, const qo_struct_t *geogtran,
                        int direction, TqShape *b) {
  return ProjectToGCS(a, target, geogtran, direction, b, nullptr);
}

namespace {

// S_ShapeProjectToPCS; known: the facts of the system known_cs, when the caller has them at hand;
// one_run: s's points are known to be one run (what Runs gives a shape without separators).
// one_ring: set true when out is the one plain ring built (one part of one ring), else untouched.
int ProjectToPCS(TqShape *s, int inverse, TqShape *out, const qo_struct_t *known_cs = nullptr,
                 const SystemFacts *known = nullptr, bool one_run = false,
                 bool *one_ring = nullptr) {
  if (s->entity == TQ_ENTITY_NIL) {
    TqsShapeMakeEmpty(out);
    return TQ_OK;
  }
  const Kept<PcsWork> kept;
  std::vector<std::pair<int32_t, int32_t>> &runs = kept->runs;
  int status = TQ_OK;
  if (one_run) {
    runs.assign(1, {0, s->num_points});
  } else {
    status = Runs(s, &runs);
    if (status != TQ_OK) return Fail(out, status);
  }
  bool part_same = false;  // the part's reference is out's byte for byte
  status = ReuseShape(&kept->part, out->coordref, false, &part_same);
  if (status != TQ_OK) return Fail(out, status);
  TqShape *p = kept->part.get();
  TqsShapeMakeEmpty(out);
  qo_struct_t *from = s->coordref->coordsys;
  qo_struct_t *to = out->coordref->coordsys;
  const bool with_z = s->z != nullptr, with_m = s->m != nullptr;
  // Longitudes and latitudes (the geographic intermediate) have their long edges stepped.
  const SystemFacts from_facts = known != nullptr && from == known_cs ? *known : FactsOf(from);
  const qo_struct_t *gcs = from_facts.gcs;
  const bool steps = !inverse && gcs != nullptr && Low(s) != TQ_ENTITY_POINT;
  const double half = steps ? kPi / from_facts.factor : 0;
  Coords &c = kept->c, &stepped = kept->stepped, &cut = kept->cut;
  std::vector<Insertion> &add = kept->add;
  add.clear();
  std::vector<TqSimplePoint> &geo = kept->geo;
  int verified = 0;  // the last part built was verified by its builder
  for (const auto &[start, run] : runs) {
    status = c.Read(s, start, run);
    if (status != TQ_OK) return Fail(out, status);
    Coords *use = &c;
    int32_t n = run;
    if (steps) LongEdgeSteps(c, run, Low(s) == TQ_ENTITY_AREA, half, &add);
    if (!add.empty()) {
      n = Splice(c, run, add, &stepped);
      if (n < 0) return Fail(out, n);
      use = &stepped;
    }
    const bool seams = steps && Low(s) == TQ_ENTITY_AREA && OnAnEdge(use->xy.data(), n, half);
    if (seams) geo.assign(use->xy.begin(), use->xy.begin() + n);
    if ((inverse && Project(false, from, n, use->Pairs()) != n) ||
        Project(true, to, n, use->Pairs()) != n)
      return Fail(out, kPointConversion);
    if (seams) {
      int32_t kept = -1;
      status = CutSeams(geo, *use, n, half, &cut, &kept);
      if (status != TQ_OK) return Fail(out, status);
      if (kept == 0) continue;  // nothing with area is left of the part
      if (kept > 0) {
        use = &cut;
        n = kept;
      }
    }
    bool whole = false;
    // A whole part is the first and only one built.
    status = BuildAndAppend(s->entity, *use, n, with_z, with_m, p, out, &verified,
                            runs.size() == 1 ? &whole : nullptr, false, part_same);
    if (status != TQ_OK) return Fail(out, status);
    if (whole) {
      if (one_ring != nullptr) *one_ring = true;
      return TQ_OK;
    }
  }
  return VerifyBuilt(out, runs.size() == 1 && verified ? p : nullptr, verified);
}

}  // namespace

int S_ShapeProjectToPCS(TqShape *s, const TqCoordRef *, int inverse, TqShape *out) {
  return ProjectToPCS(s, inverse, out);
}

namespace {

// Gives s a copy of ref unless it carries an equal one with the same srid already (first asked
// byte for byte: such a one is the copy, and *same is set true).
int SetReference(TqShape *s, const TqCoordRef *ref, bool *same) {
  *same = false;
  if (s->coordref != nullptr && SameBytes<sizeof *ref>(s->coordref, ref)) {
    *same = true;
    return TQ_OK;
  }
  if (s->coordref != nullptr && s->coordref->srid == ref->srid &&
      TqCoordRefIsEqual(s->coordref, ref))
    return TQ_OK;
  return TqShapeSetCoordRef(s, ref);
}

struct Move {
  const TqShape *in;
  const TqCoordRef *target;
  const qo_struct_t *gt;
  TqShape *out;
  const qo_struct_t *source_cs, *target_cs;
  bool source_projected, target_projected;
  int direction;
  SystemFacts facts[2];  // of the source's system and the target's
  bool out_same = false;  // out's reference is target's byte for byte
  // Set true when out is one plain ring taken over whole (one part of one ring); may be null.
  bool *one_ring = nullptr;
};

// The geographic intermediate of the full path, kept by each thread between moves.
struct MoveWork {
  ShapePtr b;
  std::vector<TqSimpleIntPoint> ring;  // the intermediate's one ring, when it is not built
  std::vector<TqSimplePoint> back;     // and its coordinates
  void Trim() {
    TrimShape(&b, Coords::kKeptPoints);
    TrimVector(&ring);
    TrimVector(&back);
  }
};

int FullGeographic(const Move &mv) {
  int status = TQ_OK;
  ShapePtr t = NewShape(mv.target, &status);
  if (status != TQ_OK) return status;
  status = CopyNonParametric(mv.in, t.get());
  if (status == TQ_OK) status = TqShapeSetCoordRef(t.get(), mv.target);
  if (status == TQ_OK) status = S_GeogTranConversion(mv.in->coordref, t.get(), mv.gt, mv.direction);
  if (status != TQ_OK) return status;
  if (t->entity == TQ_ENTITY_NIL) return TQ_OK;
  status = TqsShapeVerify(t.get());
  if (status != TQ_OK) return status;
  return S_ClipGeographicToHorizon(t.get(), mv.out);
}

// The steps of ref's grid within the whole-world test window in unit f (test), kept by the thread.
struct WorldTestKept : WindowSteps {};
const WindowSteps &WorldTestSteps(const TqCoordRef *ref, double f, const TqEnvelope &test) {
  return KeptWindowSteps<WorldTestKept>(ref, f, false, [&] { return test; });
}

// A shape that the geographic step reads as it stands, changing nothing in it: it has no
// parametric definition and its envelope is current; projected, the clip to its horizon would
// copy it whole; geographic, it lies within the whole-world test window (so that it is not cut to
// the world window). projected: in's system is projected (its facts say so, and the clip's test
// need not ask again). facts: those of in's system. *within_test set true when a geographic shape
// is read in place and ShapeExtent gives its extent (then within that window).
bool ReadInPlace(TqShape *in, bool projected, const SystemFacts &facts, bool *within_test) {
  if (in->entity == TQ_ENTITY_NIL || (in->flags & TQ_FLAG_PARAMETRIC) != 0 ||
      (in->flags & TQ_FLAG_EXTENT_CURRENT) == 0)
    return false;
  if (projected) {
    int keeps = 0;
    return ProjectedClipKeepsShapeOf(in, &keeps) == TQ_OK && keeps != 0;
  }
  // Not projected: geographic (the move refuses other kinds), its own geographic system.
  if (!facts.geographic || facts.gcs == nullptr) return false;
  const TqEnvelope test = InUnit(kWholeWorldTest, facts.factor);
  bool inside = WorldTestSteps(in->coordref, facts.factor, test).Holds(in->envelope);
  if (!inside) {
    TqEnvelope e;
    EnvelopeToPlane(in->coordref, in->envelope, &e);
    inside = e.minx >= test.minx && e.miny >= test.miny && e.maxx <= test.maxx &&
             e.maxy <= test.maxy;
  }
  // ShapeExtent converts the envelope of an active shape whose envelope is current so.
  if (inside && TqsShapeIsActive(in)) *within_test = true;
  return inside;
}

// *view := in with its envelope, z and m ranges and kind as TqsNvelop sets them (and the extent
// flag), sharing in's arrays and reference, for a line or area whose envelope is not current,
// when TqsNvelop on a copy of in would change nothing else: no deleted or repeated point, no
// separator first or last, every part long enough, z and m 0 at separators. False otherwise.
// The view is only read; a sorted copy made for it is its own (ViewStore releases it). *one_run:
// set true when no point has an x of -1 (no separator: the shape's points are one run).
bool ViewWithExtent(const TqShape *in, TqShape *view, bool *one_run) {
  const int low = Low(in);
  if ((in->flags & (TQ_FLAG_EXTENT_CURRENT | TQ_FLAG_PARAMETRIC)) != 0 ||
      (low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE && low != TQ_ENTITY_AREA) ||
      in->points == nullptr || in->num_points < 1 || in->parametric != nullptr)
    return false;
  const TqSimpleIntPoint *p = in->points;
  const int64_t *z = in->z, *m = in->m;
  const int32_t n = in->num_points;
  const int32_t min_part = low == TQ_ENTITY_AREA ? 4 : 2;
  TqIntEnvelope env{p[0].x, p[0].y, p[0].x, p[0].y};
  if (z == nullptr && m == nullptr) {
    // One pass for the common value, points alone in one part: no x of -1 (neither deleted
    // points nor separators, nor anything the loop below would look at twice) and no point
    // repeating the one before; anything else is left to that loop.
    if (PlainPointsOf(p, n, &env)) {
      if (n < min_part || env.minx < 0 || env.miny < 0) return false;
      CopyBytes<sizeof *in>(view, in);
      view->sort_store = nullptr;
      view->envelope = env;
      view->zmin = view->zmax = 0;
      view->mmin = view->mmax = -1;
      view->flags |= TQ_FLAG_EXTENT_CURRENT;
      *one_run = true;
      return true;
    }
    env = TqIntEnvelope{p[0].x, p[0].y, p[0].x, p[0].y};
  }
  int64_t zmin = z ? z[0] : 0, zmax = zmin;
  int64_t mmin = (m && m[0] >= 0) ? m[0] : -1, mmax = mmin;
  bool separators = false;
  int32_t part = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TqSimpleIntPoint &q = p[i];
    if (q.x == -1 && q.y == -1) return false;  // deleted
    if (IsSeparator(q)) {
      if (i == 0 || i + 1 == n || IsSeparator(p[i - 1]) || part < min_part) return false;
      if ((z && z[i] != 0) || (m && m[i] != 0)) return false;
      separators = true;
      part = 0;
      continue;
    }
    if (i > 0 && q.x == p[i - 1].x && q.y == p[i - 1].y && (z == nullptr || z[i] == z[i - 1]))
      return false;  // repeated
    ++part;
    env.minx = std::min(env.minx, q.x);
    env.miny = std::min(env.miny, q.y);
    env.maxx = std::max(env.maxx, q.x);
    env.maxy = std::max(env.maxy, q.y);
    if (z) {
      zmin = std::min(zmin, z[i]);
      zmax = std::max(zmax, z[i]);
    }
    if (m && m[i] >= 0) {
      if (mmin < 0) {
        mmin = mmax = m[i];
      } else {
        mmin = std::min(mmin, m[i]);
        mmax = std::max(mmax, m[i]);
      }
    }
  }
  if (part < min_part || env.minx < 0 || env.miny < 0) return false;
  CopyBytes<sizeof *in>(view, in);
  view->sort_store = nullptr;
  view->envelope = env;
  view->zmin = zmin;
  view->zmax = zmax;
  view->mmin = mmin;
  view->mmax = mmax;
  if (separators) view->entity = static_cast<int16_t>(view->entity | TQ_ENTITY_MULTIPART);
  view->flags |= TQ_FLAG_EXTENT_CURRENT;
  return true;
}

struct ViewStore {
  TqShape *view = nullptr;
  ~ViewStore() {
    if (view != nullptr) TqsShapeSortStoreFree(view);
  }
};

// The kept arrays of the one-pass road of a plain ring (PlainRingIntoProjected).
struct RingWork {
  Coords c;
  std::vector<TqSimpleIntPoint> ring;
  void Trim() {
    c.Trim();
    TrimVector(&ring);
  }
};

// Whether out would take over whole a plain ring that the full road builds in a kept part on a
// copy of out's reference (or of the target's, which out's then equals byte for byte): out holds
// no z or m arrays, and the part's reference would be known equal to out's (KnownEqual), which a
// copy of an active reference without description or vertical system, holding the target's
// shared system, is as soon as KnownEqualSame answers for it.
bool TakenOverInPlace(const Move &mv) {
  const TqShape *out = mv.out;
  const TqCoordRef *ref = out->coordref;
  return out->z == nullptr && out->m == nullptr && ref != nullptr &&
         ref->coordsys == mv.target_cs && mv.facts[1].projected_extent >= 0 &&
         ref->description == nullptr && ref->vertcs == nullptr && TqsCoordRefIsActive(ref) &&
         KnownEqualSame(nullptr, ref) == 1;
}

// Builds the plain ring of the n coordinates xy (without z and m) in out itself, where out was
// found to take it over whole from a kept part (TakenOverInPlace): what the part holds, out then
// holds, made a multipart area as the take-over makes it. False when the plain ring builder does
// not take the ring (out is then left emptied or part written: the caller empties it).
bool BuildInPlace(const TqSimplePoint *xy, int32_t n, const Move &mv) {
  TqShape *out = mv.out;
  if (!BuildPlainRing(n, xy, nullptr, nullptr, out)) return false;
  out->entity = static_cast<int16_t>(out->entity | TQ_ENTITY_MULTIPART);
  out->flags = static_cast<uint16_t>((out->flags & ~kVerifiedCleared) | kVerifiedSet);
  if (mv.one_ring != nullptr) *mv.one_ring = true;
  return true;
}

// ProjectToPCS(view, 0, out) of an intermediate made of one plain ring (PlainRingView), where it
// projects the ring without a long step or a seam and out would take the part built of it over
// whole (TakenOverInPlace): the ring is built in out itself (BuildInPlace). True when out was so
// built; false (out to be moved by ProjectToPCS, which empties it first) otherwise.
// facts: those of the view's system; c: working arrays, holding the view's coordinates as
// Coords::Read of the view gives them.
bool PlainRingBuiltInPlace(TqShape *view, const SystemFacts &facts, const Move &mv, Coords *c) {
  if (facts.gcs == nullptr || !TakenOverInPlace(mv)) return false;
  const int32_t n = view->num_points;
  const double half = kPi / facts.factor;
  // LongStep and OnAnEdge in one pass.
  return !LongStepOrEdge(c->xy.data(), n, half, 1e-12 * half) &&
         Project(true, mv.target_cs, n, c->Pairs()) == n && BuildInPlace(c->xy.data(), n, mv);
}

// A single ring of longitudes and latitudes read in place (a: one run, within the whole-world test
// window), without z and m and without a transformation, going into a projected system: its
// geographic intermediate in one pass. The full road builds the intermediate as a shape of its
// own (a plain ring, BuildPlainRing, which the intermediate takes over) only to read its points
// back, when the clip to the horizon keeps it whole, for the projection. Here the points go onto
// the intermediate grid into a kept array, the plain ring's tests are asked of them there (closed,
// turning left, convex or with its segments' boxes apart, on the grid), and a view on the stack
// carries them to the clip's test and the projection as the intermediate would have. *taken false
// (and nothing written) where any test fails, or anything else would happen on the full road: it
// then moves the shape.
int PlainRingIntoProjected(const Move &mv, TqShape *a, bool *taken) {
  *taken = false;
  const int32_t n = a->num_points;
  if (Low(a) != TQ_ENTITY_AREA || a->z != nullptr || a->m != nullptr || n < 4 ||
      n > kPlainRingPoints || mv.facts[0].gcs == nullptr || mv.facts[1].gcs == nullptr)
    return TQ_OK;
  const TqCoordRef *ref = nullptr;
  const void *axes = nullptr;
  if (KeptIntermediateRef(kProjectedIntermediateGrid, mv.facts[1].factor, a->coordref,
                          mv.target_cs, &ref, &axes) != TQ_OK)
    return TQ_OK;
  const Kept<RingWork> kept;
  Coords &c = kept->c;
  TqShape view;
  // The ring's coordinates on the intermediate grid come into c in place of a's; a closed ring's
  // points are read and put on that grid in one pass.
  const TqSimpleIntPoint *q = a->points;
  if (q[n - 1].x == q[0].x && q[n - 1].y == q[0].y) {
    if (c.Reserve(n) != TQ_OK ||
        !PlainRingViewOfSteps(ref, a, n, &kept->ring, &view, c.xy.data(), axes))
      return TQ_OK;
  } else if (c.Read(a, 0, n) != TQ_OK ||
             !PlainRingView(ref, c.xy.data(), n, a, &kept->ring, &view, c.xy.data(), axes)) {
    return TQ_OK;
  }
  const SystemFacts facts = ref->coordsys == mv.target_cs ? mv.facts[1] : FactsOf(ref->coordsys);
  int keeps = 0;
  if (GeographicClipKeepsShapeOf(&view, facts, &keeps) != TQ_OK || !keeps) return TQ_OK;
  *taken = true;
  if (PlainRingBuiltInPlace(&view, facts, mv, &c)) return TQ_OK;
  return ProjectToPCS(&view, 0, mv.out, mv.target_cs, &mv.facts[1], true, mv.one_ring);
}

// A single ring of a projected system read in place (a: one run, kept whole by the clip to the
// source's horizon), without z and m and without a transformation, going into a geographic
// system: the full road's steps for it in one pass, where they come to their common end. The full
// road reads the ring's points into working arrays (with a copy of the plane coordinates for the
// fixes at the antimeridian and the poles), projects them back to longitudes and latitudes, looks
// for points on the antimeridian or near a pole and for steps across it, puts the points on the
// intermediate grid and asks the plain ring's tests there (PlainRingView), asks the clip to the
// target's window whether it keeps the ring whole and builds the ring on the target's grid in the
// output itself (BuildInPlace). Here the same calls are made on the same coordinates, and the
// work the full road does only for the uncommon rings (a point on an edge or near a pole, a
// longitude beyond the steady span, a step of more than half a turn) is not needed: where any of
// them is found, or any test fails, *taken is false and the full road moves the shape from the
// start (it reads only the input, which nothing here changed; the output is as the full road
// leaves it where the builder does not take the ring).
int PlainRingIntoGeographic(const Move &mv, TqShape *a, bool *taken) {
  *taken = false;
  const int32_t n = a->num_points;
  const SystemFacts &source = mv.facts[0], &target = mv.facts[1];
  if (Low(a) != TQ_ENTITY_AREA || a->z != nullptr || a->m != nullptr || n < 5 ||
      n > kPlainRingPoints || source.gcs == nullptr || target.gcs == nullptr ||
      source.projected_extent != 1 || !WideRoadsTaken() || !mv.out_same ||
      !TqsCoordRefIsActive(a->coordref) || !TakenOverInPlace(mv))
    return TQ_OK;
  const TqCoordRef *ref = nullptr;
  const void *axes = nullptr;
  if (KeptIntermediateRef(kIntermediateGrid, target.factor, mv.target, mv.target_cs, &ref,
                          &axes) != TQ_OK)
    return TQ_OK;
  const Kept<RingWork> kept;
  Coords &c = kept->c;
  if (c.Read(a, 0, n) != TQ_OK || Project(false, mv.source_cs, n, c.Pairs()) != n) return TQ_OK;
  double half = kPi / source.factor;
  if (std::fabs(half - 180) <= kHalfTurnSnap) half = 180;
  const double snap = kEdgeSnap / source.factor;
  // No point on the antimeridian or near a pole (the full road's fixes of the plane's edges), and,
  // in the unwrap's first pass, no step of more than half a turn and no longitude beyond the
  // steady span (then the unwrap changes nothing more, and no copy a turn away is made).
  if (!CalmRingWide(c.xy.data(), n, half, snap, half - 2 * snap)) return TQ_OK;
  // The ring on the intermediate grid, its coordinates there back into c. The clip keeps it
  // whole when its envelope lies inside the window; else the clip's other tests are asked of its
  // view, as the full road asks them (the view's fields are all its own but a's marker, where the
  // full road's has the intermediate's, the same).
  TqIntEnvelope envelope;
  double area = 0.0;
  if (!PlainRingSteps(ref, c.xy.data(), n, &kept->ring, c.xy.data(), axes, &envelope, &area))
    return TQ_OK;
  const SystemFacts facts = ref->coordsys == mv.target_cs ? target : FactsOf(ref->coordsys);
  if (!facts.geographic || !GeographicWindowHolds(ref, facts.factor, envelope)) {
    TqShape view;
    FillPlainRingView(ref, kept->ring.data(), n, a, envelope, area, &view);
    int keeps = 0;
    if (GeographicClipKeepsShapeOf(&view, facts, &keeps) != TQ_OK || !keeps) return TQ_OK;
  }
  if (BuildInPlace(c.xy.data(), n, mv)) {
    *taken = true;
    return TQ_OK;
  }
  TqsShapeMakeEmpty(mv.out);
  mv.out->entity = mv.in->entity;
  return TQ_OK;
}

// In line in its one caller.
[[gnu::always_inline]] inline int FullProjected(const Move &mv) {
  int status = TQ_OK;
  // A: the input clipped to the source's horizon, or a copy without parametric definition of a
  // geographic input; the input itself when either would be a copy of it that is only read.
  // An input whose envelope is not current is read through a view with its envelope made current
  // (the clip and the geographic step would make it current on a copy, or on the input itself).
  auto *in = const_cast<TqShape *>(mv.in);
  TqShape view;
  ViewStore view_store;
  bool one_run = false;  // the input's points are one run (Runs), as the view found
  if (ViewWithExtent(in, &view, &one_run)) {
    in = &view;
    view_store.view = &view;
  }
  ShapePtr own;
  TqShape *a = in;
  bool within_test = false;
  if (!ReadInPlace(in, mv.source_projected, mv.facts[0], &within_test)) {
    own = NewShape(mv.in->coordref, &status);
    if (status != TQ_OK) return status;
    status = mv.source_projected ? S_ClipProjectedToHorizon(in, own.get())
                                 : CopyNonParametric(in, own.get());
    if (status != TQ_OK) return status;
    a = own.get();
  }
  if (a == in && one_run && mv.direction == TQ_GEOGTRAN_NONE &&
      mv.source_projected != mv.target_projected) {
    bool taken = false;
    status = mv.target_projected ? (within_test ? PlainRingIntoProjected(mv, a, &taken) : TQ_OK)
                                 : PlainRingIntoGeographic(mv, a, &taken);
    if (taken) return status;
  }
  // The geographic intermediate, kept by the thread between moves; S_ShapeProjectToGCS gives it
  // its reference.
  const Kept<MoveWork> kept_b;
  status = ReuseShape(&kept_b->b, mv.in->coordref, true);
  if (status != TQ_OK) return status;
  TqShape *const b = kept_b->b.get();
  // The intermediate's length is read only by the clip's overlays: a plain ring's is measured
  // only when the clip does not keep it whole.
  bool length_deferred = false;
  // An intermediate of one plain ring is not built but read through a view of its points (the
  // clip keeping it whole reads it only): inter, which is b when it was built.
  // Its view is written (and read) only when it is made.
  RingView ring_view;
  ring_view.ring = &kept_b->ring;
  ring_view.back = &kept_b->back;
  status = ProjectToGCS(a, mv.target, mv.gt, mv.direction, b, &length_deferred, mv.facts,
                        a == in && one_run, a == in && within_test, &ring_view);
  if (status == TQ_PROJECT_WHOLE_WORLD) return S_MakePCSHorizonPolygon(mv.out);
  if (status != TQ_OK) return status;
  TqShape *inter = ring_view.made ? &ring_view.view : b;
  // The intermediate clipped to the target's window or horizon: the intermediate itself when the
  // clip would copy it whole.
  ShapePtr clipped;
  int keeps = 0;
  // The intermediate carries the target's system (the facts at hand) unless its reference holds
  // a copy of it.
  const TqCoordRef *b_ref = inter->coordref;
  const SystemFacts b_facts = b_ref == nullptr                  ? SystemFacts{}
                              : b_ref->coordsys == mv.target_cs ? mv.facts[1]
                                                                : FactsOf(b_ref->coordsys);
  status = GeographicClipKeepsShapeOf(inter, b_facts, &keeps);
  if (status != TQ_OK) return status;
  if (!keeps && ring_view.made) {
    // The clip works on a built intermediate: made as the full road makes it.
    status = ProjectToGCS(a, mv.target, mv.gt, mv.direction, b, &length_deferred, mv.facts,
                          a == in && one_run, a == in && within_test);
    if (status != TQ_OK) return status;
    inter = b;
  }
  // One run: the intermediate made of one plain ring (length_deferred, or read through the view)
  // and kept whole.
  const bool inter_one_run = length_deferred || inter != b;
  TqShape *c = inter;
  if (!keeps) {
    clipped = NewShape(b->coordref, &status);
    if (status != TQ_OK) return status;
    if (length_deferred) b->length = PlainRingLength(b);
    status = S_ClipGeographicToHorizon(b, clipped.get());
    if (status != TQ_OK) return status;
    c = clipped.get();
  }
  if (!mv.target_projected) {
    // Clipped to the target's window on the intermediate grid, then put on the target's grid.
    if (c->entity == TQ_ENTITY_NIL || c->num_points == 0) {
      TqsShapeMakeEmpty(mv.out);
      return TQ_OK;
    }
    // An intermediate of one plain ring kept whole, built in the output itself where the output
    // would take over the part built of it (the output is as the move left it, emptied, when the
    // builder does not take the ring).
    if (c == inter && inter_one_run && c->z == nullptr && c->m == nullptr &&
        Low(c) == TQ_ENTITY_AREA && mv.out_same && TakenOverInPlace(mv)) {
      // The ring read through its view has its coordinates at hand.
      if (c == &ring_view.view) {
        if (BuildInPlace(ring_view.back->data(), c->num_points, mv)) return TQ_OK;
      } else {
        const Kept<RingWork> kept;
        if (kept->c.Read(c, 0, c->num_points) == TQ_OK &&
            BuildInPlace(kept->c.xy.data(), c->num_points, mv))
          return TQ_OK;
      }
      TqsShapeMakeEmpty(mv.out);
      mv.out->entity = mv.in->entity;
    }
    // Each part is built afresh on the target's grid, as the builders make every shape.
    const Kept<PcsWork> kept;
    std::vector<std::pair<int32_t, int32_t>> &runs = kept->runs;
    if (c == inter && inter_one_run) {
      // The intermediate made of one plain ring and kept whole is one run.
      runs.assign(1, {0, c->num_points});
    } else {
      status = Runs(c, &runs);
      if (status != TQ_OK) return status;
    }
    bool part_same = false;  // the part's reference is the target's byte for byte
    status = ReuseShape(&kept->part, mv.target, false, &part_same);
    if (status != TQ_OK) return status;
    TqShape *p = kept->part.get();
    const bool with_z = c->z != nullptr, with_m = c->m != nullptr;
    Coords &xy = kept->c;
    int verified = 0;  // the last part built was verified by its builder
    for (const auto &[start, n] : runs) {
      status = xy.Read(c, start, n);
      bool whole = false;
      if (status == TQ_OK)
        status = BuildAndAppend(c->entity, xy, n, with_z, with_m, p, mv.out, &verified,
                                runs.size() == 1 ? &whole : nullptr, false,
                                part_same && mv.out_same);
      if (status != TQ_OK) return status;
      if (whole) {
        if (mv.one_ring != nullptr) *mv.one_ring = true;
        return TQ_OK;
      }
    }
    return VerifyBuilt(mv.out, runs.size() == 1 && verified ? p : nullptr, verified);
  }
  // A copy would have been unchanged.
  const bool straight = mv.source_projected && mv.direction == TQ_GEOGTRAN_NONE &&
                        (keeps || Unchanged(inter, c));
  // The input read through its view, and the intermediate made of one plain ring (length_deferred)
  // and kept whole, are one run each.
  status = straight ? ProjectToPCS(a, 1, mv.out, mv.source_cs, &mv.facts[0], a == in && one_run,
                                   mv.one_ring)
                    : ProjectToPCS(c, 0, mv.out, mv.target_cs, &mv.facts[1],
                                   c == inter && inter_one_run, mv.one_ring);
  if (straight && status == TQ_ERR_OUT_OF_GRID)
    status = ProjectToPCS(c, 0, mv.out, mv.target_cs, &mv.facts[1], false, mv.one_ring);
  return status;
}

int DirectGeographic(const Move &mv) {
  int status = TqsShapeDuplicate(mv.in, mv.out);
  if (status == TQ_OK) status = TqShapeSetCoordRef(mv.out, mv.target);
  if (status == TQ_OK) status = S_GeogTranConversion(mv.in->coordref, mv.out, mv.gt, mv.direction);
  if (status == TQ_OK && mv.out->entity != TQ_ENTITY_NIL) status = TqsShapeVerify(mv.out);
  return status;
}

// The target's rectangular geographic horizon with its copies a turn west and east, limited to
// the direct path's grid; none when the horizon is missing or not made of rectangles.
std::vector<TqEnvelope> TargetRectangles(const qo_struct_t *target_cs, double f) {
  std::vector<TqEnvelope> rects;
  const HorizonPtr h(qo_generate_horizon(target_cs));
  if (!h || h.get()[0].kind != QO_HORIZON_RECT) return rects;
  const TqEnvelope limit = InUnit(kDirectGrid, f);
  const double turn = 2 * kPi / f;
  auto add = [&](TqEnvelope r) {
    bool limited = false;
    if (r.minx < limit.minx) {
      r.minx = limit.minx;
      limited = true;
    }
    if (r.maxx > limit.maxx) {
      r.maxx = limit.maxx;
      limited = true;
    }
    if (limited && !(r.minx < r.maxx)) return;
    rects.push_back(r);
  };
  for (int32_t i = 0; i < h.get()[0].num_parts; ++i) {
    const QO_HORIZON &part = h.get()[i];
    if (part.coords == nullptr || part.num_points < 2) continue;
    const TqEnvelope r{
        std::min(part.coords[0], part.coords[2]), std::min(part.coords[1], part.coords[3]),
        std::max(part.coords[0], part.coords[2]), std::max(part.coords[1], part.coords[3])};
    add(r);
    if (part.replicate == QO_HORIZON_REPLICATE_WEST || part.replicate == QO_HORIZON_REPLICATE_BOTH)
      add(TqEnvelope{r.minx - turn, r.miny, r.maxx - turn, r.maxy});
    if (part.replicate == QO_HORIZON_REPLICATE_EAST || part.replicate == QO_HORIZON_REPLICATE_BOTH)
      add(TqEnvelope{r.minx + turn, r.miny, r.maxx + turn, r.maxy});
  }
  return rects;
}

// Moves every run of s from its grid onto out's (coordinates projected into out's system when
// project is set) and appends s to out. s keeps its own reference, lending it out's for the
// append, so that no system is copied per part.
int MoveAndAppend(TqShape *s, TqShape *out, bool project, Coords *c) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  int status = Runs(s, &runs);
  for (size_t r = 0; status == TQ_OK && r < runs.size(); ++r) {
    const auto [start, n] = runs[r];
    status = c->Read(s, start, n);
    if (status == TQ_OK && project) {
      c->ToWork(n);
      if (Project(true, out->coordref->coordsys, n, c->work.get()) != n) return kPointConversion;
      S_GeogQoToVx(n, c->work.get(), c->xy.data());
    }
    if (status == TQ_OK) status = c->WriteOn(out->coordref, s, start, n);
  }
  TqsShapeSetCalcFlags(s, 0);
  if (status == TQ_OK) status = TqsNvelop(s);
  if (status != TQ_OK) return status;
  TqCoordRef *own = s->coordref;
  s->coordref = out->coordref;
  status = TqsShapeAddPart(s, out);
  s->coordref = own;
  return status;
}

int DirectProjected(const Move &mv) {
  const qo_struct_t *target_gcs = nullptr;
  GeographicOf(mv.target_cs, &target_gcs);
  const double f = AngularFactor(target_gcs);
  CoordRefPtr g;
  int status = IntermediateRef(kDirectGrid, f, mv.target, false, nullptr, &g);
  if (status != TQ_OK) return status;
  const std::vector<TqEnvelope> rects =
      mv.target_projected ? TargetRectangles(mv.target_cs, f) : std::vector<TqEnvelope>{};

  std::vector<std::pair<int32_t, int32_t>> runs;
  status = Runs(mv.in, &runs);
  if (status != TQ_OK) return status;
  ShapePtr t = NewShape(g.get(), &status);
  if (status != TQ_OK) return status;
  std::vector<ShapePtr> pieces;
  for (size_t i = 0; i < std::max<size_t>(rects.size(), 1); ++i) {
    pieces.push_back(NewShape(g.get(), &status));
    if (status != TQ_OK) return status;
  }
  const bool with_z = mv.in->z != nullptr, with_m = mv.in->m != nullptr;
  Coords c;
  for (const auto &[start, n] : runs) {
    status = c.Read(mv.in, start, n);
    if (status != TQ_OK) return status;
    c.ToWork(n);
    if (mv.source_projected &&
        Project(false, mv.source_cs, n, c.work.get()) != n)
      return kPointConversion;
    status = Transform(mv.gt, mv.direction, n, c.work.get());
    if (status != TQ_OK) return status;
    S_GeogQoToVx(n, c.work.get(), c.xy.data());
    status = BuildPart(mv.in->entity, n, c.xy.data(), with_z ? c.z.data() : nullptr,
                       with_m ? c.m.data() : nullptr, t.get());
    if (status != TQ_OK) return status;
    if (t->entity == TQ_ENTITY_NIL) continue;
    if (!mv.target_projected) {
      status = MoveAndAppend(t.get(), mv.out, false, &c);
      if (status != TQ_OK) return status;
      continue;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      TqShape *piece = pieces[i].get();
      status = rects.empty() ? TqsShapeDuplicate(t.get(), piece)
                             : TqShapeClip(t.get(), &rects[i], piece);
      if (status != TQ_OK) return status;
      if (piece->entity == TQ_ENTITY_NIL || piece->num_points == 0) continue;
      status = MoveAndAppend(piece, mv.out, true, &c);
      if (status != TQ_OK) return status;
    }
  }
  if (mv.out->entity == TQ_ENTITY_NIL || mv.out->num_points == 0) return TQ_ERR_INVALID_SHAPE;
  return InvalidIfEmpty(TqsShapeVerify(mv.out));
}

// Whether the environment names TQSIMPLEPROJECT (with any value, even empty): asked at every move,
// as getenv would answer. An entry is turned away at its first byte unless that is a T, and read
// on only while it agrees with the name and its "=", so that no byte past its end is read; four
// entries a step, each tested for the list's end before it is read.
bool SimpleProjectNamed() {
  static constexpr char kEntry[] = "TQSIMPLEPROJECT=";
  constexpr size_t kLength = sizeof kEntry - 1;
  auto named = [](const char *e) {
    size_t i = 1;
    while (i < kLength && e[i] == kEntry[i]) ++i;
    return i == kLength;
  };
  char **e = environ;
  if (e == nullptr) return false;
  for (;; e += 4) {
    if (e[0] == nullptr) return false;
    if (e[0][0] == 'T' && named(e[0])) return true;
    if (e[1] == nullptr) return false;
    if (e[1][0] == 'T' && named(e[1])) return true;
    if (e[2] == nullptr) return false;
    if (e[2][0] == 'T' && named(e[2])) return true;
    if (e[3] == nullptr) return false;
    if (e[3][0] == 'T' && named(e[3])) return true;
  }
}

}  // namespace

int TqsShapeChangeCoordRef(const TqShape *source, const TqCoordRef *target,
                           const qo_struct_t *transformation, TqShape *result, int simple,
                           int no_datum_check) {
  return TqsShapeChangeCoordRefRing(source, target, transformation, result, simple, no_datum_check,
                                    nullptr);
}

int TqsShapeChangeCoordRefRing(const TqShape *source, const TqCoordRef *target,
                               const qo_struct_t *transformation, TqShape *result, int simple,
                               int no_datum_check, int *one_ring) {
  if (one_ring != nullptr) *one_ring = 0;
  if (source == nullptr || target == nullptr || result == nullptr) return TQ_ERR_NULL_POINTER;
  if (source == result) return TQ_ERR_BAD_VALUE;
  const bool direct = simple != 0 || SimpleProjectNamed();
  const qo_struct_t *source_cs = source->coordref != nullptr ? source->coordref->coordsys : nullptr;
  const qo_struct_t *target_cs = target->coordsys;
  if ((source_cs == nullptr) != (target_cs == nullptr)) return TQ_ERR_INCOMPATIBLE_COORDREF;

  bool out_same = false;
  int status = SetReference(result, target, &out_same);
  if (status != TQ_OK) return status;
  TqsShapeMakeEmpty(result);
  if (source->entity == TQ_ENTITY_NIL) return TQ_OK;
  result->entity = source->entity;

  // Systems of another kind than projected or geographic are refused.
  // The thread's tables of answers about systems, looked up once for the move.
  SystemTables &tables = tq_thread::Own<SystemTables>();
  // A move between the last pair of systems, without a transformation object, has the tables'
  // answers at hand.
  LastPair &last = tables.last;
  const bool known = transformation == nullptr && source_cs != nullptr && last.source &&
                     last.source->coordsys == source_cs && last.target->coordsys == target_cs &&
                     last.no_datum_check == (no_datum_check != 0);
  // The facts of both systems: the last pair's, or asked now (nothing before the move is made
  // below moves another shape on the thread, which would change the last pair's).
  SystemFacts asked[2];
  if (!known) FactsOfBoth(tables, source_cs, target_cs, &asked[0], &asked[1]);
  const SystemFacts *const facts = known ? last.facts : asked;
  const SystemFacts &source_facts = facts[0], &target_facts = facts[1];
  auto other_kind = [](const qo_struct_t *cs, const SystemFacts &f) {
    return cs != nullptr && !f.projected && !f.geographic;
  };
  if (other_kind(source_cs, source_facts) || other_kind(target_cs, target_facts))
    return Fail(result, TQ_ERR_INACTIVE_COORDREF);
  const qo_struct_t *source_gcs = source_facts.gcs, *target_gcs = target_facts.gcs;
  auto *in = const_cast<TqShape *>(source);
  // Only a parametric shape has points to generate.
  status = (in->flags & TQ_FLAG_PARAMETRIC) != 0 ? TqsShapeGenerateParametricPts(in) : TQ_OK;
  if (status != TQ_OK) return Fail(result, status);

  // The last pair's systems are not equal.
  if (source_cs == nullptr || (!known && SystemsEqual(tables, source_cs, target_cs))) {
    // Same system: only the grid changes. A parametric definition in the source's system units
    // would not fit the new grid, so the copy keeps its points only.
    status = CopyNonParametric(in, result);
    if (status == TQ_OK) status = TqShapeSetCoordRef(result, target);
    if (status != TQ_OK) return Fail(result, status);
    return Regrid(source->coordref, result);
  }

  Move mv{source,
          target,
          transformation,
          result,
          source_cs,
          target_cs,
          source_facts.projected,
          target_facts.projected,
          TQ_GEOGTRAN_NONE,
          {source_facts, target_facts}};
  mv.out_same = out_same;
  bool ring = false;
  mv.one_ring = one_ring != nullptr ? &ring : nullptr;
  const bool projected = mv.source_projected || mv.target_projected;
  if (known) {
    status = last.direction_status;
  } else {
    status = Direction(tables, source_cs, target_cs, source_gcs, target_gcs, projected,
                       transformation, no_datum_check != 0, &mv.direction);
    if (transformation == nullptr) {
      last.source = HoldSystem(source_cs);
      last.target = last.source ? HoldSystem(target_cs) : nullptr;
      if (!last.target) last.source.reset();
      last.no_datum_check = no_datum_check != 0;
      last.facts[0] = source_facts;
      last.facts[1] = target_facts;
      last.direction_status = status;
    }
  }
  if (status != TQ_OK) return Fail(result, status);

  if (!projected) {
    status = direct ? DirectGeographic(mv) : FullGeographic(mv);
    return Fail(result, status);
  }
  status = direct ? DirectProjected(mv) : FullProjected(mv);
  if (one_ring != nullptr && status == TQ_OK && ring) *one_ring = 1;
  return Fail(result, status);
}
