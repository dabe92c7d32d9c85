/* Segment chaining: the indexer sorts the segments, drops or merges repeated ones, adds every
 * segment's reverse and links each record to the one that leaves its end point next, turning
 * left; the connector follows those links. One template serves the 2D and the 4D records. */
#include "geometry/tq_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/tq_segment.h"
#include "shape/relate/tqs_geom.h"

namespace {

// Compile-time policy for the 2D records. Same and Less take a mask only to match the 4D policy
// and ignore it, since there is no z or m to compare.
struct Plain {
  using Rec = TqLinkedSegment;
  using Point = TqSimpleIntPoint;
  using Callback = TqsConnectCallback;
  static int Same(const Point &a, const Point &b, int) { return TqsPComp(&a, &b) == 0; }
  static int Less(const Point &a, const Point &b, int) { return TqsPComp(&a, &b) < 0; }
  static int (*const LF)(const void *, const void *);
  static int (*const LB)(const void *, const void *);
  static double Area(const Point *first, const Point *last) { return TqsShellArea(first, last); }
};
int (*const Plain::LF)(const void *, const void *) = TqsLFComp;
int (*const Plain::LB)(const void *, const void *) = TqsLBComp;

// Policy for the 4D records. Its mask decides whether z and m count, so two points with equal x
// and y can still be different nodes.
struct WithZM {
  using Rec = TqLinkedSegment3M;
  using Point = TqIntPointZM;
  using Callback = TqsConnectCallback3M;
  static int Same(const Point &a, const Point &b, int mask) {
    return TqsPCompMask(&a, &b, mask) == 0;
  }
  static int Less(const Point &a, const Point &b, int mask) {
    return TqsPCompMask(&a, &b, mask) < 0;
  }
  static int (*const LF)(const void *, const void *);
  static int (*const LB)(const void *, const void *);
  static double Area(const Point *first, const Point *last) { return TqsShellArea3M(first, last); }
};
int (*const WithZM::LF)(const void *, const void *) = TqsLF3MComp;
int (*const WithZM::LB)(const void *, const void *) = TqsLB3MComp;

inline double D(int64_t v) {
  return static_cast<double>(v);
}

template <typename T>
bool SameSegment(const typename T::Rec &a, const typename T::Rec &b) {
  return T::LF(&a, &b) == 0;
}

// Sorts n records by a three-way comparator, keeping records that compare equal in the order
// they came in: which of two equal segments is kept, and the order of a zero-length segment's
// two directions, follow from it.
template <typename Rec>
void SortKeepingTies(Rec *rec, int32_t n, int (*compare)(const void *, const void *)) {
  std::stable_sort(rec, rec + n,
                   [compare](const Rec &a, const Rec &b) { return compare(&a, &b) < 0; });
}

// Gets the links from two sort orders: position i by end point holds a record, and position i in
// the final order by start point holds its reverse. A position in the first order therefore names,
// in the second, a record leaving the same node. Both sorts must keep their places for the
// successors to be right.
template <typename T>
int Index(typename T::Rec *rec, int32_t n, int keep_unordered, int drop_shared) {
  using Rec = typename T::Rec;
  using Point = typename T::Point;
  if (n < 1 || rec == nullptr) return 0;
  // The segments are packed pairs at the array's start; records are wider, so they are written
  // from the last one back, each after its pair has been read.
  auto *bytes = reinterpret_cast<unsigned char *>(rec);
  for (int32_t i = n - 1; i >= 0; --i) {
    Point pair[2];
    std::memcpy(pair, bytes + static_cast<size_t>(i) * sizeof pair, sizeof pair);
    // Zeroing the whole record also clears visited and node, which the connector expects to start
    // at 0.
    Rec r{};
    // Puts the greater point first, so a segment given as A-B and one given as B-A become the same
    // record and count as repeats. A zero-length segment keeps flow 1.
    const bool given_up = T::Less(pair[0], pair[1], 3);
    r.start = given_up ? pair[1] : pair[0];
    r.end = given_up ? pair[0] : pair[1];
    r.flow = given_up ? 0 : 1;
    std::memcpy(static_cast<void *>(&rec[i]), &r, sizeof r);
  }
  SortKeepingTies(rec, n, T::LF);
  // Compacts in place: kept never passes i, so no unread record is overwritten.
  int32_t kept = 0;
  for (int32_t i = 0; i < n;) {
    int32_t j = i + 1;
    while (j < n && SameSegment<T>(rec[i], rec[j])) ++j;
    // With drop_shared 1 a repeated segment vanishes entirely; otherwise its first copy stays.
    // Three copies leave none in the first case and one in the second.
    if (drop_shared != 1 || j - i == 1) rec[kept++] = rec[i];
    i = j;
  }
  if (kept == 0) return 0;
  for (int32_t i = 0; i < kept; ++i) {
    Rec r = rec[i];
    r.start = rec[i].end;
    r.end = rec[i].start;
    r.flow = static_cast<uint8_t>(rec[i].flow ? 0 : 1);
    rec[kept + i] = r;
  }
  const int32_t total = 2 * kept;
  SortKeepingTies(rec, total, T::LB);
  // Until relinked, a record names its own reverse, so a walk reaching a dead end turns back. The
  // value also remembers the position in the end order, which the angle step below needs after
  // moving records.
  for (int32_t i = 0; i < total; ++i) rec[i].successor = i;

  struct Angle {
    Rec seg;
    double angle;
  };
  Angle *angles = nullptr;
  int status = total;
  for (int32_t i = 0; i < total && status > 0;) {
    int32_t j = i + 1;
    while (j < total && T::Same(rec[j].end, rec[i].end, 3)) ++j;
    const int32_t size = j - i;
    // Two records ending here mean a plain vertex: each continues along the other segment. Larger
    // groups left alone by keep_unordered keep their own index, so walks turn back there.
    if (size == 2) {
      rec[i].successor = i + 1;
      rec[i + 1].successor = i;
    } else if (size > 2 && keep_unordered == 0) {
      if (angles == nullptr) {
        angles = static_cast<Angle *>(std::malloc(sizeof(Angle) * static_cast<size_t>(total)));
        if (angles == nullptr) {
          status = 0;
          break;
        }
      }
      for (int32_t k = 0; k < size; ++k) {
        const Rec &r = rec[i + k];
        // The direction is taken from the shared end point outward to the far end.
        const int64_t dx = r.start.x - r.end.x, dy = r.start.y - r.end.y;
        // A zero-length segment has no direction to order by, so the whole index is refused with
        // 0.
        if (dx == 0 && dy == 0) status = 0;
        angles[k] = Angle{r, std::atan2(D(dy), D(dx))};
      }
      if (status == 0) break;
      // Larger angle first. Two equal angles refuse the node whatever their order, so ties
      // need no rule.
      std::sort(angles, angles + size,
                [](const Angle &a, const Angle &b) { return a.angle > b.angle; });
      // After sorting, equal angles are neighbours, so comparing adjacent entries finds every tie.
      for (int32_t k = 0; k + 1 < size; ++k)
        if (angles[k].angle == angles[k + 1].angle) status = 0;
      if (status == 0) break;
      for (int32_t k = 0; k < size; ++k) {
        rec[i + k] = angles[k].seg;
        // Links to the next smaller angle, the last wrapping to the first. With segments at 90, 0
        // and -90 degrees, a walk arriving along the 90 one heads down and leaves along the 0 one,
        // a left turn. The successor is read from the copies, which still hold the old positions.
        rec[i + k].successor = angles[(k + 1) % size].seg.successor;
      }
    }
    i = j;
  }
  std::free(angles);
  if (status <= 0) return 0;
  // Each record's reverse now sits where the record sat in the end order, so the successor names
  // the record that leaves the node next.
  SortKeepingTies(rec, total, T::LF);
  return total;
}

// Walks linked records once: visited marks stay set in the caller's array, so a second run needs
// freshly indexed records. Every result is built in the same points_ buffer, so a callback must
// copy what it wants to keep.
template <typename T>
class Walker {
 public:
  using Rec = typename T::Rec;
  using Point = typename T::Point;

  Walker(Rec *rec, int32_t count, int mask, typename T::Callback callback, void *data)
      : rec_(rec), count_(count), mask_(mask), callback_(callback), data_(data) {}
  ~Walker() { std::free(points_); }
  Walker(const Walker &) = delete;
  Walker &operator=(const Walker &) = delete;

  int Run(int mode) {
    if (rec_ == nullptr || count_ < 1 || callback_ == nullptr) return 0;
    // Checking all links first lets the walks index without tests. It doesn't prove that the links
    // close, so the walks also limit their length.
    for (int32_t i = 0; i < count_; ++i)
      if (rec_[i].successor < 0 || rec_[i].successor >= count_) return TQ_ERR_BAD_VALUE;
    // A ring visiting every record needs count + 1 points, which twice the count covers even for a
    // single record.
    points_ = static_cast<Point *>(std::malloc(sizeof(Point) * 2 * static_cast<size_t>(count_)));
    if (points_ == nullptr) return TQ_ERR_NO_MEMORY;
    switch (mode) {
      case TQ_CONNECT_PATHS: {
        const int paths = Paths();
        if (paths < 0) return paths;
        // Loops without any node were not touched by the path pass; the visited marks keep path
        // records out of this one.
        const int rings = Cycles(TQ_CONNECT_SHELLS);
        return rings < 0 ? rings : paths + rings;
      }
      case TQ_CONNECT_SHELLS:
      case TQ_CONNECT_HOLES:
      case TQ_CONNECT_FORWARD:
      case TQ_CONNECT_BACKWARD:
        return Cycles(mode);
      default:
        return 0;
    }
  }

 private:
  // Paths between nodes: records whose start point is left by other than two records.
  int Paths() {
    for (int32_t i = 0; i < count_;) {
      int32_t j = i + 1;
      while (j < count_ && T::Same(rec_[j].start, rec_[i].start, mask_)) ++j;
      // Relies on the order by start point. In a line A-B-C, A and C are left by one record and
      // become nodes, while B is left by two and is passed through.
      for (int32_t k = i; k < j; ++k) rec_[k].node = (j - i != 2) ? 1 : 0;
      i = j;
    }
    int handed = 0;
    double last_area = 0.0;
    for (int32_t r = 0; r < count_; ++r) {
      if (!rec_[r].node || rec_[r].visited) continue;
      int32_t n = 0;
      points_[n++] = rec_[r].start;
      int32_t cur = r;
      do {
        rec_[cur].visited = 1;
        cur = rec_[cur].successor;
        points_[n++] = rec_[cur].start;
      } while (!rec_[cur].node && n < 2 * count_);
      if (!rec_[cur].node) return TQ_ERR_BAD_VALUE;
      int result = 0;
      if (cur == r) {
        last_area = T::Area(points_, points_ + n - 1);
        // Written as a negation so that a NaN area is dropped too, along with zero and clockwise
        // loops.
        if (!(last_area > 0.0)) continue;
        result = callback_(data_, points_, n, last_area);
      } else {
        // An open path is walked once from each end; only the walk starting at the lesser point is
        // handed over.
        if (!T::Less(points_[0], points_[n - 1], mask_)) continue;
        result = callback_(data_, points_, n, last_area);
      }
      if (result != 0) return result;
      ++handed;
    }
    return handed;
  }

  // Rings made of the records left unvisited, handed over by the sign of their area.
  int Cycles(int mode) {
    int handed = 0;
    for (int32_t r = 0; r < count_; ++r) {
      if (rec_[r].visited) continue;
      // Direction is tested on the starting record only; the ring then follows its links whatever
      // the flow of later records.
      if (mode == TQ_CONNECT_FORWARD && rec_[r].flow != 1) continue;
      if (mode == TQ_CONNECT_BACKWARD && rec_[r].flow != 0) continue;
      int32_t n = 0;
      int32_t cur = r;
      do {
        rec_[cur].visited = 1;
        points_[n++] = rec_[cur].start;
        cur = rec_[cur].successor;
      } while (cur != r && n < 2 * count_ - 1);
      // Reached when the links run into a loop that doesn't contain r. The limit above leaves one
      // place for the closing point.
      if (cur != r) return TQ_ERR_BAD_VALUE;
      points_[n++] = rec_[r].start;
      const double area = T::Area(points_, points_ + n - 1);
      bool take;
      switch (mode) {
        case TQ_CONNECT_SHELLS:
          take = area > 0.0 || std::isnan(area);
          break;
        case TQ_CONNECT_HOLES:
          take = area < 0.0 || std::isnan(area);
          break;
        default:
          // Drops rings without area, such as a lone segment walked out and back.
          take = area != 0.0;
          break;
      }
      if (!take) continue;
      const int result = callback_(data_, points_, n, area);
      if (result != 0) return result;
      ++handed;
    }
    return handed;
  }

  Rec *rec_;
  int32_t count_;
  int mask_;
  typename T::Callback callback_;
  void *data_;
  Point *points_ = nullptr;
};

}  // namespace

extern "C" {

int TqsMLIndex(TqLinkedSegment *records, int32_t n, int keep_unordered, int drop_shared) {
  return Index<Plain>(records, n, keep_unordered, drop_shared);
}

int TqsMLIndex3M(TqLinkedSegment3M *records, int32_t n, int keep_unordered, int drop_shared) {
  return Index<WithZM>(records, n, keep_unordered, drop_shared);
}

int TqsMConnect(TqLinkedSegment *records, int32_t count, int mode, TqsConnectCallback callback,
                void *data) {
  Walker<Plain> walker(records, count, 3, callback, data);
  return walker.Run(mode);
}

// The mask affects only how nodes are found here; the indexer has already linked the records with
// z and m both compared.
int TqsMConnect3M(TqLinkedSegment3M *records, int32_t count, int mode, int mask,
                  TqsConnectCallback3M callback, void *data) {
  Walker<WithZM> walker(records, count, mask, callback, data);
  return walker.Run(mode);
}

double TqsShellArea3M(const TqIntPointZM *first, const TqIntPointZM *last) {
  if (first == nullptr || last == nullptr || last <= first || first->x != last->x ||
      first->y != last->y)
    return 0.0;
  // Measures x from the first point, which keeps the products small and makes that point's own
  // term zero. For (0,0), (2,0), (2,2), (0,2) the terms are 4, 4 and 0, giving an area of 4.
  double sum = 0.0;
  for (const TqIntPointZM *p = first + 1; p < last; ++p)
    sum += D(p->x - first->x) * D(p[1].y - p[-1].y);
  return sum * 0.5;
}

}  // extern "C"
