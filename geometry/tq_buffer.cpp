/* Planar buffer. Every point becomes a circle and every segment a band with round caps (the
 * corridor of a two-point piece); the pieces are united pairwise in a balanced tree, so that the
 * cost grows with n log n. An area is then united with the bands of its rings (positive
 * distance) or reduced by them (negative distance), which shrinks or fills its holes and erases
 * parts thinner than twice the distance. */
#include "geometry/tq_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/tq_filter.h"
#include "shape/model/tq_interrupt.h"
#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_overlay.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_verify.h"

namespace {

using Point = TqSimpleIntPoint;

constexpr double kGridTop = 9007199254740992.0;     // 2^53
constexpr double kMaxDistance = 9.223372036854776e18;  // 2^63
constexpr double kRetryStep = 50.0;
constexpr int kRounds = 10;
constexpr double kWeedTolerance = 4.0;
// Segments outlined in one corridor at most; the corridor's walk tests each element against
// the later ones of its piece.
constexpr int kGroupSegments = 64;

struct Freer {
  void operator()(TqShape *s) const { TqShapeFree(s); }
};
using Owned = std::unique_ptr<TqShape, Freer>;

bool Eq(const Point &a, const Point &b) {
  return a.x == b.x && a.y == b.y;
}

bool Separator(const Point &p) {
  return p.x == -1 && p.y == 0;
}

void SetEnvelope(TqShape *s) {
  S_PointsEnvelope(s->points, s->num_points, &s->envelope);
}

// Whether an outline reaches on every side at least half the distance d beyond its piece's
// envelope. A band does reach about d there (its circles have at least 8 points, one within an
// eighth of a turn of each axis direction, and reach past d cos(pi/8)); a corridor that verifies
// and falls short of half of it has lost a side of its piece's band.
bool ReachesAround(const TqIntEnvelope &outline, const TqIntEnvelope &piece, double d) {
  const double reach = d / 2 - 2.0;
  return static_cast<double>(outline.minx) <= static_cast<double>(piece.minx) - reach &&
         static_cast<double>(outline.miny) <= static_cast<double>(piece.miny) - reach &&
         static_cast<double>(outline.maxx) >= static_cast<double>(piece.maxx) + reach &&
         static_cast<double>(outline.maxy) >= static_cast<double>(piece.maxy) + reach;
}

// Whether a verified corridor of count points (the last repeating the first) passes any point
// twice. A run's corridor that does has walked round part of its outline a second time, inside
// the first: the ring verifies as a shell with a hole at a touch (their closing points then
// repeat too), and the hole is buffer lost (the start of
// (0, 0) (9, -6) (3, -6) (9, -21) at 46 units, a fifth of the buffer).
bool TouchesItself(const Point *points, int32_t count, std::vector<Point> *scratch) {
  scratch->assign(points, points + count - 1);
  std::sort(scratch->begin(), scratch->end(),
            [](const Point &a, const Point &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  return std::adjacent_find(scratch->begin(), scratch->end(), Eq) != scratch->end();
}

// A local piece record over points that belong to someone else.
TqShape Piece(const Point *points, int32_t count) {
  TqShape p{};
  p.points = const_cast<Point *>(points);
  p.num_points = count;
  p.entity = count == 1 ? TQ_ENTITY_POINT : TQ_ENTITY_SIMPLE_LINE;
  p.capacity = count;
  SetEnvelope(&p);
  return p;
}

class Builder {
 public:
  Builder(const TqShape *in, const TqsCircleTemplate *t, int32_t cap, double d)
      : in_(in), t_(t), cap_(cap), d_(d) {}

  // Outlines one piece into a new area shape.
  int Add(const Point *points, int32_t count) {
    if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
    TqShape piece = Piece(points, count);
    TqShape *s = nullptr;
    int status = TqShapeCreate(in_->coordref, &s);
    if (status != TQ_OK) return status;
    Owned owned(s);
    const int32_t room = std::min<int32_t>(cap_, 4 * t_->count + 16);
    if ((status = TqsShapeAllocate(s, room, 0, 0)) != TQ_OK) return status;
    status = buf_genbuffer(&piece, s, room, t_, d_);
    if (status != TQ_OK) return status;
    if (s->num_points == 0) return TQ_OK;
    SetEnvelope(s);
    s->flags &= static_cast<int16_t>(~TQ_FLAG_AREA_CURRENT);
    return Push(owned.release());
  }

  // Outlines a run of count points (a monotone group of segments) in one corridor; when the
  // corridor refuses the run, or its outline does not verify, or verifies but does not reach
  // around the run or touches itself, each segment gets its own band. The corridor refuses the
  // runs it was seen to outline on one side only (as (0, 6) (6, 0) (0, 0) (6, -15) at 46 units);
  // the reach check stays as the guard for any it does not.
  int AddGroup(const Point *points, int32_t count) {
    if (count <= 2) return Add(points, count);
    if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
    TqShape piece = Piece(points, count);
    TqShape *s = nullptr;
    int status = TqShapeCreate(in_->coordref, &s);
    if (status != TQ_OK) return status;
    Owned owned(s);
    const int64_t want = 4 * static_cast<int64_t>(count) + 4 * t_->count + 16;
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(cap_, want));
    if ((status = TqsShapeAllocate(s, room, 0, 0)) != TQ_OK) return status;
    for (int fast = 1; fast >= 0; --fast) {
      const int c = TqsCorBuf(&piece, s->points, room, t_, fast, d_);
      if (c < 0 && c != TQS_ERR_NO_ROOM) return c;
      if (c <= 0) break;
      s->num_points = c;
      s->entity = TQ_ENTITY_AREA;
      s->flags &= static_cast<int16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_EXTENT_CURRENT));
      if (TqsShapeVerify(s) == TQ_OK) {
        SetEnvelope(s);
        if (!ReachesAround(s->envelope, piece.envelope, d_) ||
            TouchesItself(s->points, s->num_points, &seen_))
          continue;
        s->flags &= static_cast<int16_t>(~TQ_FLAG_AREA_CURRENT);
        return Push(owned.release());
      }
    }
    for (int32_t k = 0; k + 1 < count && status == TQ_OK; ++k) status = Add(points + k, 2);
    return status;
  }

  // Hands the union of all pieces (or null when there are none) over to the caller.
  int Unite(TqShape **result) {
    *result = nullptr;
    while (pieces_.size() > 1) {
      const int status = UniteTop();
      if (status != TQ_OK) return status;
    }
    if (!pieces_.empty()) {
      *result = pieces_[0].shape;
      pieces_.clear();
    }
    return TQ_OK;
  }

  // The union of a and b into a new shape, growing it while it lacks room.
  int Union(TqShape *a, TqShape *b, TqShape **out) {
    TqShape *u = nullptr;
    int status = TqShapeCreate(in_->coordref, &u);
    if (status != TQ_OK) return status;
    Owned owned(u);
    int64_t room = 2 * (static_cast<int64_t>(a->num_points) + b->num_points) + 16;
    for (;;) {
      if (room > cap_ + 16 && room > 4 * static_cast<int64_t>(cap_)) return TQS_ERR_NO_ROOM;
      if ((status = TqsShapeAllocate(u, static_cast<int>(room), 0, 0)) != TQ_OK) return status;
      status = TqsUnionBufferAreas(a, b, u);
      if (status != TQS_ERR_NO_ROOM) break;
      room = room * 2;
    }
    if (status != TQ_OK) return status;
    u->flags &= static_cast<int16_t>(~TQ_FLAG_FROM_OVERLAY);
    *out = owned.release();
    return TQ_OK;
  }

  ~Builder() {
    for (const Level &p : pieces_) TqShapeFree(p.shape);
  }

 private:
  // A union of 2^level consecutive pieces.
  struct Level {
    TqShape *shape;
    int level;
  };

  // The pieces are united pairwise in a balanced tree, as they come: pieces 0 and 1 are united,
  // then 2 and 3, then those two unions, and so on; Unite then unites what is left from the last
  // one back. This is the tree of uniting all pieces pair by pair, level by level, but only one
  // union of each size is alive at a time, not every piece of the shape.
  int Push(TqShape *piece) {
    pieces_.push_back(Level{piece, 0});
    while (pieces_.size() >= 2 && pieces_.back().level == pieces_[pieces_.size() - 2].level) {
      const int status = UniteTop();
      if (status != TQ_OK) return status;
    }
    return TQ_OK;
  }

  // Replaces the last two unions by theirs.
  int UniteTop() {
    Level b = pieces_.back();
    pieces_.pop_back();
    Level &a = pieces_.back();
    TqShape *u = nullptr;
    const int status =
        TqInterruptRequested() != 0 ? TQ_ERR_INTERRUPTED : Union(a.shape, b.shape, &u);
    TqShapeFree(b.shape);
    if (status != TQ_OK) return status;
    TqShapeFree(a.shape);
    a.shape = u;
    a.level = std::max(a.level, b.level) + 1;
    return TQ_OK;
  }

  const TqShape *in_;
  const TqsCircleTemplate *t_;
  int32_t cap_;
  double d_;
  std::vector<Level> pieces_;
  std::vector<Point> seen_;  // scratch of TouchesItself
};

// Quadrant of the direction of a segment: 0 right and up, 1 left and up, 2 left and down, 3
// right and down.
int Quadrant(const Point &a, const Point &b) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  return 3;
}

// The last point of the group of segments from first on in which no segment runs in the
// quadrant opposite to another's, at most kGroupSegments long.
int GroupEnd(const Point *p, int first, int count) {
  unsigned seen = 0;
  int k = first;
  for (; k + 1 < count && k - first < kGroupSegments; ++k) {
    const int q = Quadrant(p[k], p[k + 1]);
    if (seen & (1u << ((q + 2) % 4))) break;
    seen |= 1u << q;
  }
  return k;
}

// The circle template of n points, made once per thread for the last count asked (every buffer
// of a statement asks the same); null for a count the template refuses.
const TqsCircleTemplate *CircleTemplate(int n) {
  static thread_local TqsCircleTemplate t{};
  if (t.count != n) {
    t.count = n;
    if (TqsGenerateCircleTemplate(&t) != TQ_OK) {
      t.count = 0;
      return nullptr;
    }
  }
  return &t;
}

// The verified circle of one point. A circle's points are the point plus the template's points
// rounded at the distance, and verifying it only tests and measures differences of its points,
// so every circle of one template and distance is one ring moved to its point: the ring is made
// and verified once per thread, at a reference centre, and moved to each point. It is kept only
// when it is strictly convex (a simple ring wherever it lies, so that it verifies at the first
// attempt everywhere, as it did at the reference centre); anything else takes the full path.
class CircleRings {
 public:
  // Writes the circle around p into out as buf_genbuffer would: true when it did.
  bool Put(const Point &p, TqShape *out, int32_t cap, const TqsCircleTemplate *t, double d) {
    if (out->z != nullptr || out->m != nullptr || cap < t->count + 2 || !(d < kReach)) return false;
    if (n_ != t->count || d_ != d || flags_in_ != out->flags) Make(out, cap, t, d);
    if (!usable_ || out->capacity < static_cast<int32_t>(offsets_.size())) return false;
    const int32_t count = static_cast<int32_t>(offsets_.size());
    for (int32_t i = 0; i < count; ++i)
      out->points[i] = Point{p.x + offsets_[i].x, p.y + offsets_[i].y};
    verified_.To(out);
    out->num_points = count;
    return true;
  }

 private:
  // Reference centre and the largest distance that keeps its circle on the grid.
  static constexpr int64_t kCentre = INT64_C(1) << 50;
  static constexpr double kReach = 1099511627776.0;  // 2^40

  // What verifying leaves in a shape record besides its points.
  struct Measures {
    int16_t entity;
    TqIntEnvelope envelope;
    int64_t zmin, zmax, mmin, mmax;
    double area, length;
    uint16_t flags;
    static Measures Of(const TqShape *s) {
      return Measures{s->entity, s->envelope, s->zmin, s->zmax, s->mmin,
                      s->mmax,   s->area,     s->length, s->flags};
    }
    void To(TqShape *s) const {
      s->entity = entity;
      s->envelope = envelope;
      s->zmin = zmin;
      s->zmax = zmax;
      s->mmin = mmin;
      s->mmax = mmax;
      s->area = area;
      s->length = length;
      s->flags = flags;
    }
  };

  // Makes and verifies the ring at the reference centre in out's arrays; out's record is left as
  // it was.
  void Make(TqShape *out, int32_t cap, const TqsCircleTemplate *t, double d) {
    n_ = t->count;
    d_ = d;
    flags_in_ = out->flags;
    usable_ = false;
    offsets_.clear();
    const Measures before = Measures::Of(out);
    const int32_t count_before = out->num_points;
    const Point centre{kCentre, kCentre};
    TqShape piece = Piece(&centre, 1);
    const int c = TqsCorBuf(&piece, out->points, cap, t, 1, d);
    if (c > 0) {
      out->num_points = c;
      out->entity = TQ_ENTITY_AREA;
      out->flags &= static_cast<uint16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_EXTENT_CURRENT));
      if (TqsShapeVerify(out) == TQ_OK && out->entity == TQ_ENTITY_AREA && out->z == nullptr &&
          out->m == nullptr && StrictlyConvex(out->points, out->num_points)) {
        verified_ = Measures::Of(out);
        for (int32_t i = 0; i < out->num_points; ++i)
          offsets_.push_back(Point{out->points[i].x - kCentre, out->points[i].y - kCentre});
        usable_ = true;
      }
    }
    TqsShapeSortStoreFree(out);
    before.To(out);
    out->num_points = count_before;
  }

  // A closed ring of at least three corners that turns left at every point, exactly.
  static bool StrictlyConvex(const Point *r, int32_t count) {
    if (count < 4 || !Eq(r[0], r[count - 1])) return false;
    const int32_t m = count - 1;
    for (int32_t i = 0; i < m; ++i) {
      const Point &a = r[i], &b = r[(i + 1) % m], &c = r[(i + 2) % m];
      const __int128 cross = static_cast<__int128>(b.x - a.x) * (c.y - b.y) -
                             static_cast<__int128>(b.y - a.y) * (c.x - b.x);
      if (cross <= 0) return false;
    }
    return true;
  }

  int n_ = 0;
  double d_ = 0.0;
  uint16_t flags_in_ = 0;
  bool usable_ = false;
  Measures verified_{};
  std::vector<Point> offsets_;
};

// Copies result (or the null result) into out, within cap points.
int Deliver(const TqShape *result, TqShape *out, int32_t cap) {
  if (result == nullptr || result->num_points == 0) {
    buf_make_nullfeature(out);
    return TQ_OK;
  }
  if (result->num_points > cap || result->num_points > out->capacity) return TQS_ERR_NO_ROOM;
  std::memcpy(out->points, result->points, sizeof(Point) * static_cast<size_t>(result->num_points));
  out->num_points = result->num_points;
  out->entity = result->entity;
  out->envelope = result->envelope;
  out->flags &= static_cast<int16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_LENGTH_CURRENT |
                                       TQ_FLAG_EXTENT_CURRENT));
  buf_flush_out_feature(out);
  return TQ_OK;
}

}  // namespace

extern "C" {

void buf_make_nullfeature(TqShape *shape) {
  shape->num_points = 0;
  shape->entity = TQ_ENTITY_NIL;
  shape->envelope = TqIntEnvelope{INT64_MAX, INT64_MAX, 0, 0};
}

void buf_flush_out_feature(TqShape *shape) {
  for (int32_t i = 0; i < shape->num_points; ++i) {
    if (shape->z != nullptr) shape->z[i] = 0;
    if (shape->m != nullptr) shape->m[i] = -1;
  }
}

int buf_arabscomp(const void *a, const void *b) {
  const double x = std::fabs(static_cast<const TqsShellRecord *>(a)->area);
  const double y = std::fabs(static_cast<const TqsShellRecord *>(b)->area);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

int buf_genbuffer(const TqShape *piece, TqShape *out, int32_t cap, const TqsCircleTemplate *t,
                  double distance) {
  int v = TQ_OK;
  for (int k = 0;; ++k) {
    for (int fast = 1; fast >= 0; --fast) {
      const int c = TqsCorBuf(piece, out->points, cap, t, fast, distance);
      if (c <= 0) return c;
      out->num_points = c;
      out->entity = TQ_ENTITY_AREA;
      buf_flush_out_feature(out);
      out->flags &= static_cast<int16_t>(~(TQ_FLAG_AREA_CURRENT | TQ_FLAG_EXTENT_CURRENT));
      v = TqsShapeVerify(out);
      if (v == TQ_OK) return TQ_OK;
    }
    if (k + 1 >= kRounds) return v;
    distance += kRetryStep;
  }
}

int TqsShapeBuffer(TqShape *in, TqShape *out, int n, int32_t cap, double distance) {
  if (in == nullptr || out == nullptr || in->points == nullptr || out->points == nullptr)
    return TQ_ERR_NULL_POINTER;
  const double d = std::fabs(distance);
  if (!(d >= 1.0)) return TQS_ERR_BAD_DISTANCE;
  // A buffer that would reach beyond the grid has no value on it: the grid's own error, never
  // an empty result.
  if (d + 0.5 > kMaxDistance) return TQ_ERR_OUT_OF_GRID;
  const int64_t o = static_cast<int64_t>(d + 1.0);
  const TqIntEnvelope &e = in->envelope;
  const double od = static_cast<double>(o);
  if (e.minx - o <= 0 || e.miny - o <= 0 || od >= kGridTop - static_cast<double>(e.maxx) ||
      od >= kGridTop - static_cast<double>(e.maxy))
    return TQ_ERR_OUT_OF_GRID;
  const TqsCircleTemplate *t = CircleTemplate(n);
  if (t == nullptr) return TQ_ERR_FAILURE;
  const int low = in->entity & 0xff;
  if (low != TQ_ENTITY_AREA) distance = d;

  if (in->entity == TQ_ENTITY_POINT) {
    if (in->num_points != 1) return TQ_ERR_BAD_ENTITY;
    static thread_local CircleRings circles;
    int status = TQ_OK;
    if (!circles.Put(in->points[0], out, cap, t, d)) {
      TqShape piece = Piece(in->points, 1);
      status = buf_genbuffer(&piece, out, cap, t, d);
    }
    if (status == TQ_OK) SetEnvelope(out);
    return status;
  }
  if (low == TQ_ENTITY_POINT && in->num_points < 2) return TQ_ERR_BAD_ENTITY;
  if (low != TQ_ENTITY_POINT && low != TQ_ENTITY_LINE && low != TQ_ENTITY_SIMPLE_LINE &&
      low != TQ_ENTITY_AREA)
    return TQ_ERR_BAD_ENTITY;
  const bool small = 2 * o >= e.maxx - e.minx || 2 * o >= e.maxy - e.miny;
  if (low == TQ_ENTITY_AREA && small && distance <= 0) {
    buf_make_nullfeature(out);
    return TQ_OK;
  }
  if (static_cast<double>(in->num_points) + 2.0 * cap > 4294967294.0 / 16.0)
    return TQ_ERR_BAD_VALUE;

  Builder builder(in, t, cap, d);
  int status = TQ_OK;
  if (low == TQ_ENTITY_POINT) {
    for (int32_t i = 0; i < in->num_points && status == TQ_OK; ++i)
      if (!Separator(in->points[i])) status = builder.Add(in->points + i, 1);
  } else {
    // Each line part or ring without repeated points, weeded; a segment is one band.
    std::vector<Point> run, weeded;
    auto outline = [&](int32_t from, int32_t to) {  // points from..to-1
      run.clear();
      for (int32_t k = from; k < to; ++k)
        if (run.empty() || !Eq(run.back(), in->points[k])) run.push_back(in->points[k]);
      if (run.size() == 1) return builder.Add(run.data(), 1);
      weeded.resize(run.size());
      const int kept = TqsFilter(run.data(), static_cast<int32_t>(run.size()), weeded.data(),
                                 kWeedTolerance);
      if (kept < 0) return kept;
      int st = TQ_OK;
      for (int k = 0; k + 1 < kept && st == TQ_OK;) {
        const int last = GroupEnd(weeded.data(), k, kept);
        st = builder.AddGroup(weeded.data() + k, last - k + 1);
        k = last;
      }
      return st;
    };
    int drawn = TQ_OK;  // the outline's own status: any other failure is a broken ring
    status = tqs_runs::ForEachRing(in, [&](int32_t start, int32_t count, int32_t, int32_t) {
      return drawn = outline(start, start + count);
    });
    if (status != TQ_OK && drawn == TQ_OK && low == TQ_ENTITY_AREA) return TQS_ERR_RING_NOT_CLOSED;
  }
  TqShape *bands = nullptr;
  if (status == TQ_OK) status = builder.Unite(&bands);
  Owned owned_bands(bands);
  if (status != TQ_OK) return status;
  if (low != TQ_ENTITY_AREA) return Deliver(bands, out, cap);

  // Areas: the shape itself united with its bands, or reduced by them.
  TqShape *area = nullptr;
  if ((status = TqShapeCreate(in->coordref, &area)) != TQ_OK) return status;
  Owned owned_area(area);
  if ((status = TqsShapeDuplicate(in, area)) != TQ_OK) return status;
  area->flags &= static_cast<int16_t>(~TQ_FLAG_PARAMETRIC);
  std::free(area->z);
  std::free(area->m);
  area->z = area->m = nullptr;
  if (bands == nullptr) return Deliver(distance > 0 ? area : nullptr, out, cap);
  TqShape *result = nullptr;
  if (distance > 0) {
    status = builder.Union(area, bands, &result);
  } else {
    if ((status = TqShapeCreate(in->coordref, &result)) != TQ_OK) return status;
    status = TqShapeDifference(area, bands, result);
  }
  Owned owned_result(result);
  if (status != TQ_OK) return status;
  return Deliver(result, out, cap);
}

}  // extern "C"
