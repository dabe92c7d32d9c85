/* The geographic horizon of a spherical cap and the segment densifiers. The cap is traced by
 * geodesics from its centre, one point per azimuth step; a cap about a pole is unrolled over two
 * turns of longitude. The densifiers split a segment with explicit stacks, never by recursion. */
#include "coord/horizons/qo_horizon_rtns_gcs.h"

#include <cmath>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/math/qo_trig.h"
#include "coord/core/math/qo_vecgeom.h"
#include "coord/horizons/qo_hzn_common.h"
#include "coord/linetype/qo_linetype.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180;
// A rectangle about a pole covers two turns and this much more of longitude.
constexpr double kPolarOverlap = 2e-7;
// Caps are drawn with at most this many edge points; a step asking for more draws none.
constexpr double kMaxEdgePoints = 1 << 20;
// Default tolerances of the densifiers.
constexpr double kDefaultTolGeo = 2e-7;
constexpr double kDefaultTolProj = 1.0;
// A piece is split at most this many times over: its parameter interval is then below 2^-64 of
// the segment's and it is accepted as short.
constexpr size_t kMaxDepth = 64;
// Halvings of an azimuth step that place the edge's crossing of longitude 0 to well below a
// nanoradian.
constexpr int kCrossingHalvings = 48;

struct Pt {
  double x, y;
};

// Moves lon by a turn towards ref when they are more than half a turn apart.
double unwrap(double lon, double ref) {
  if (lon - ref > kPi) return lon - kTwoPi;
  if (ref - lon > kPi) return lon + kTwoPi;
  return lon;
}

int32_t replicate_of(double lam0) {
  if (std::fabs(lam0) < kHalfPi) return QO_HORIZON_REPLICATE_BOTH;
  return lam0 < 0 ? QO_HORIZON_REPLICATE_EAST : QO_HORIZON_REPLICATE_WEST;
}

QO_HORIZON *from_points(const std::vector<Pt> &pts, int32_t inclusive, int32_t replicate) {
  QO_HORIZON *h =
      qo_hzn_single_part(QO_HORIZON_POLY, inclusive, replicate, static_cast<int32_t>(pts.size()));
  if (h == nullptr) return nullptr;
  for (size_t i = 0; i < pts.size(); ++i) {
    h->coords[2 * i] = pts[i].x;
    h->coords[2 * i + 1] = pts[i].y;
  }
  return h;
}

// The edge of a cap about a pole, unrolled over longitudes -2 pi to 2 pi. edge holds the n edge
// points with longitudes in [-pi, pi], running once round the pole (westward about the north
// pole, eastward about the south pole); crossing(i) is the latitude where the edge meets
// longitude 0 between edge points i and i + 1 (mod n).
template <class Crossing>
std::vector<Pt> unrolled_polar_edge(std::vector<Pt> edge, bool north, Crossing crossing) {
  const size_t n = edge.size();
  const double s = north ? 1.0 : -1.0;  // longitudes fall (north) or rise (south) along the edge
  // Begin at the point of largest (north) or smallest (south) longitude.
  size_t start = 0;
  for (size_t i = 1; i < n; ++i)
    if (s * edge[i].x > s * edge[start].x) start = i;
  std::vector<Pt> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = edge[(start + i) % n];
  // The crossing of longitude 0 follows the last point on the starting side.
  size_t last = 0;
  while (last + 1 < n && s * p[last + 1].x > 0) ++last;
  size_t next = last + 1 < n ? last + 1 : last;
  const bool exact = p[next].x == 0.0;
  double y0 = p[next].y;
  // Taken on the edge itself: near the pole the edge points lie far apart in longitude, and a
  // chord between them in longitude and latitude strays outside the cap.
  if (!exact && next != last && p[next].x != p[last].x) y0 = crossing((start + last) % n);
  const size_t past = exact ? next + 1 : next;  // first point written from beyond the crossing
  const size_t before_end = exact ? next + 1 : last + 1;

  std::vector<Pt> out;
  out.reserve(2 * n + 20);
  // A point landing on its neighbour (an edge point within rounding of longitude 0 shifted onto
  // a seam) is left out.
  auto push = [&out](Pt q) {
    if (out.empty() || q.x != out.back().x || q.y != out.back().y) out.push_back(q);
  };
  const double pole = s * kHalfPi;
  push({s * kTwoPi, pole});
  push({s * kTwoPi, y0});
  for (size_t i = past; i < n; ++i) push({p[i].x + s * kTwoPi, p[i].y});
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 && !(s * p[0].x < s * out.back().x)) continue;
    push(p[i]);
  }
  bool ended_on_zero = false;
  for (size_t i = 0; i < before_end; ++i) {
    const Pt q{p[i].x - s * kTwoPi, p[i].y};
    if (i == 0 && !(s * q.x < s * out.back().x)) continue;
    push(q);
    ended_on_zero = exact && i == next;
  }
  if (!ended_on_zero) push({-s * kTwoPi, y0});
  push({-s * kTwoPi, pole});
  push({s * kTwoPi, pole});
  return out;
}

// ---- Densifiers ----

struct Node {
  Pt geo, proj;
  double t;
};

// The three work stacks of a densifier, each a growable vector of the engine.
class Stack {
 public:
  Stack()
      : geo_(qo_vector_create_pct(sizeof(Pt), 40, 50)),
        proj_(qo_vector_create_pct(sizeof(Pt), 40, 50)),
        par_(qo_vector_create_pct(sizeof(double), 40, 50)) {}
  ~Stack() {
    qo_vector_destroy(geo_);
    qo_vector_destroy(proj_);
    qo_vector_destroy(par_);
  }
  Stack(const Stack &) = delete;
  Stack &operator=(const Stack &) = delete;
  bool ok() const { return geo_ != nullptr && proj_ != nullptr && par_ != nullptr; }
  bool push(const Node &n) {
    return qo_vector_add(geo_, &n.geo) == 0 && qo_vector_add(proj_, &n.proj) == 0 &&
           qo_vector_add(par_, &n.t) == 0;
  }
  bool empty() const { return qo_vector_length(par_) == 0; }
  size_t size() const { return static_cast<size_t>(qo_vector_length(par_)); }
  Node top() const {
    const int32_t i = qo_vector_length(par_) - 1;
    Node n{};
    qo_vector_get(geo_, i, &n.geo);
    qo_vector_get(proj_, i, &n.proj);
    qo_vector_get(par_, i, &n.t);
    return n;
  }
  void set_top_geo(const Pt &g) { qo_vector_set(geo_, qo_vector_length(geo_) - 1, &g); }
  void pop() {
    qo_vector_del(geo_, qo_vector_length(geo_) - 1);
    qo_vector_del(proj_, qo_vector_length(proj_) - 1);
    qo_vector_del(par_, qo_vector_length(par_) - 1);
  }

 private:
  qo_vector *geo_, *proj_, *par_;
};

// A projection function with the constants it lends to every call.
struct Mapper {
  QO_PRJ_FUNC fn;
  const double *sphere;
  double *parm;
  const int32_t *ivals;
  const double *dvals;
  void operator()(int32_t n, Pt *pts) const {
    fn(sphere, parm, n, reinterpret_cast<double(*)[2]>(pts), ivals, dvals);
  }
  Pt one(Pt p) const {
    (*this)(1, &p);
    return p;
  }
};

Mapper mapper(QO_PRJ_FUNC fn, const qo_constants *c, const double *sphere, double *parm) {
  return Mapper{fn, sphere, parm, c != nullptr ? qo_constants_ivals(c) : nullptr,
                c != nullptr ? qo_constants_dvals(c) : nullptr};
}

double dist2(const Pt &a, const Pt &b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

Pt lerp(const Pt &a, const Pt &b, double t) {
  return Pt{qo_scalars_interpolate(a.x, b.x, t), qo_scalars_interpolate(a.y, b.y, t)};
}

// Squared distance of q from the segment a-b (clamped).
double off_segment2(const Pt &a, const Pt &b, const Pt &q) {
  const double t = qo_get_closest_coordinate(&a.x, &b.x, &q.x, 0);
  return dist2(q, lerp(a, b, t));
}

bool append(qo_vector *out, const Pt &p) {
  return qo_vector_add(out, &p) == 0;
}

constexpr double kFractions[] = {0.5, 0.25, 0.75};

// The shared walk of both densifiers. split(start, end) answers the node of the midpoint of the
// piece's parameter interval; deviates(start, end) whether the piece must be split; short_piece
// whether it is accepted for its length alone; align(end, start) moves an end's longitude.
template <typename Split, typename Deviates, typename Short, typename Align>
int32_t densify(const Node &first, const Node &last, int32_t include_first, int32_t include_last,
                bool swapped, qo_vector *out, Split split, Deviates deviates, Short short_piece,
                Align align) {
  Stack stack;
  if (!stack.ok()) return 0;
  const int32_t origin = qo_vector_length(out);
  int32_t flag = 1;
  if (include_first == 1) append(out, first.geo);
  if (!stack.push(last)) return 0;
  Node start = first;
  while (!stack.empty()) {
    Node end = stack.top();
    bool accept = false;
    if (short_piece(start, end) || stack.size() > kMaxDepth) {
      flag = 0;
      accept = true;
    } else if (deviates(start, end)) {
      if (!stack.push(split(start, end))) break;
      continue;
    } else {
      accept = true;
    }
    if (accept) {
      stack.pop();
      append(out, end.geo);
      if (!stack.empty()) {
        start = end;
        Node next = stack.top();
        const Pt moved = align(next.geo, start.geo);
        if (moved.x != next.geo.x) stack.set_top_geo(moved);
      }
    }
  }
  if (include_last == 0 && qo_vector_length(out) > origin)
    qo_vector_del(out, qo_vector_length(out) - 1);
  if (swapped) qo_vector_subreverse(out, origin, qo_vector_length(out));
  return flag;
}

}  // namespace

namespace {

QO_HORIZON *circle_setup(double a, double e2, double lon0, double lat0, double r, double step) {
  double lam0 = qo_delta(lon0);
  if (qo_eq(lat0, lat0 >= 0 ? kHalfPi : -kHalfPi)) {
    const double w = -(kTwoPi + kPolarOverlap), e = kTwoPi + kPolarOverlap;
    return lat0 > 0 ? qo_hzn_rectangle(w, kHalfPi - r, e, kHalfPi, QO_HORIZON_REPLICATE_NONE)
                    : qo_hzn_rectangle(w, -kHalfPi, e, r - kHalfPi, QO_HORIZON_REPLICATE_NONE);
  }
  if (qo_eq(r, kHalfPi) && std::fabs(lat0) <= QO_EPS) {
    return qo_hzn_rectangle(lam0 - kHalfPi, -kHalfPi, lam0 + kHalfPi, kHalfPi, replicate_of(lam0));
  }
  if (!(step > 0) || !(360.0 / step + 0.5 < kMaxEdgePoints)) return nullptr;
  const int32_t n = static_cast<int32_t>(360.0 / step + 0.5);
  if (n < 4) return nullptr;
  const double c = std::fabs(kHalfPi - r);
  const bool excluded = r > kHalfPi;
  double phi0 = lat0;
  if (excluded) {
    lam0 = qo_delta(lam0 + kPi);
    phi0 = -lat0;
  }
  double d = 0;
  qo_geodesic_distance(&d, nullptr, nullptr, a, e2, 0.0, c, 0.0, kHalfPi);
  auto edge_point = [&](double azimuth) {
    Pt p{};
    qo_geodesic_coordinate(&p.x, &p.y, a, e2, lam0, phi0, d, azimuth);
    return p;
  };
  const int32_t inclusive = excluded ? 0 : 1;
  const int32_t replicate = replicate_of(lam0);
  std::vector<Pt> pts;
  pts.reserve(static_cast<size_t>(n) + 10);
  if (qo_eq(std::fabs(phi0), c)) {
    // The edge passes through a pole: the ring runs along the pole between the two meridians
    // that the edge meets there.
    const double w = lam0 - kHalfPi, e = lam0 + kHalfPi;
    const bool south = phi0 <= 0;
    const double pole = south ? -kHalfPi : kHalfPi;
    pts.push_back({south ? w : e, pole});
    for (int32_t k = 1; k <= n - 2; ++k) {
      Pt p = edge_point(k * step * kDeg - (south ? kPi : 0.0));
      p.x = unwrap(p.x, lam0);
      pts.push_back(p);
    }
    pts.push_back({south ? e : w, pole});
    pts.push_back(pts.front());
    return from_points(pts, inclusive, replicate);
  }
  if (std::fabs(phi0) < c) {
    for (int32_t k = 0; k < n; ++k) {
      Pt p = edge_point(k * step * kDeg);
      p.x = unwrap(p.x, lam0);
      pts.push_back(p);
    }
    pts.push_back(pts.front());
    return from_points(pts, inclusive, replicate);
  }
  const bool north = phi0 >= 0;
  const double turn = north ? kPi : 0.0;
  for (int32_t k = 0; k < n; ++k) pts.push_back(edge_point(k * step * kDeg + turn));
  // The crossing of longitude 0 after edge point i, found by halving the azimuth step; the side
  // of the starting point is that of longitudes above 0 about the north pole, below about the
  // south pole.
  const double side = north ? 1.0 : -1.0;
  auto crossing = [&](size_t i) {
    double lo = static_cast<double>(i) * step * kDeg + turn, hi = lo + step * kDeg;
    for (int halving = 0; halving < kCrossingHalvings; ++halving) {
      const double mid = (lo + hi) / 2;
      if (side * edge_point(mid).x > 0) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return edge_point((lo + hi) / 2).y;
  };
  return from_points(unrolled_polar_edge(pts, north, crossing), inclusive,
                     QO_HORIZON_REPLICATE_NONE);
}

}  // namespace

QO_HORIZON *qo_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0, double r,
                                        double step) {
  // The work lists are the standard library's: running out of memory there gives null too.
  try {
    return circle_setup(a, e2, lon0, lat0, r, step);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

int32_t qo_shape_preserve_inverse_gcs_segment(const double *segment, int32_t include_first,
                                              int32_t include_last, QO_PRJ_FUNC forward,
                                              QO_PRJ_FUNC inverse, const qo_constants *constants,
                                              double tol_geo, double tol_proj, double tol_dev,
                                              const double *sphere, double *parm, qo_vector *out) {
  if (!(tol_dev > 0) || segment == nullptr || forward == nullptr || inverse == nullptr ||
      out == nullptr)
    return 0;
  if (!(tol_proj > QO_EPS)) tol_proj = kDefaultTolProj;
  if (!(tol_geo > QO_EPS)) tol_geo = kDefaultTolGeo;
  const double geo2 = tol_geo * tol_geo, proj2 = tol_proj * tol_proj, dev2 = tol_dev * tol_dev;
  Pt A{segment[0], segment[1]}, B{segment[2], segment[3]};
  const bool swapped = B.x < A.x || (B.x == A.x && B.y < A.y);
  if (swapped) {
    std::swap(A, B);
    std::swap(include_first, include_last);
  }
  const Mapper fwd = mapper(forward, constants, sphere, parm);
  const Mapper inv = mapper(inverse, constants, sphere, parm);
  Pt ga = inv.one(A), gb = inv.one(B);
  Pt three[3] = {A, lerp(A, B, 0.5), B};
  inv(3, three);
  const bool jump1 = std::fabs(three[1].x - three[0].x) > kPi;
  const bool jump2 = std::fabs(three[2].x - three[1].x) > kPi;
  if (jump1 != jump2) {
    // The segment crosses the antimeridian: its far end is carried on past it.
    gb.x += ga.x >= gb.x ? kTwoPi : -kTwoPi;
    const double mean = (ga.x + gb.x) / 2;
    if (mean > kPi || mean < -kPi) {
      const double shift = mean > 0 ? -kTwoPi : kTwoPi;
      ga.x += shift;
      gb.x += shift;
    }
  }
  auto point_at = [&](double t) { return lerp(A, B, t); };
  auto split = [&](const Node &s, const Node &e) {
    const double t = (s.t + e.t) / 2;
    const Pt x = point_at(t);
    Pt g = inv.one(x);
    g.x = unwrap(g.x, s.geo.x);
    return Node{g, x, t};
  };
  auto deviates = [&](const Node &s, const Node &e) {
    for (double f : kFractions) {
      const Pt image = fwd.one(lerp(s.geo, e.geo, f));
      if (off_segment2(A, B, image) > dev2) return true;
    }
    return false;
  };
  auto short_piece = [&](const Node &s, const Node &e) {
    return dist2(s.proj, e.proj) <= proj2 || dist2(s.geo, e.geo) <= geo2;
  };
  auto align = [](const Pt &g, const Pt &ref) { return Pt{unwrap(g.x, ref.x), g.y}; };
  return densify(Node{ga, A, 0.0}, Node{gb, B, 1.0}, include_first, include_last, swapped, out,
                 split, deviates, short_piece, align);
}

int32_t qo_shape_preserve_gcs_segment(const double *segment, int32_t mode, int32_t include_first,
                                      int32_t include_last, QO_PRJ_FUNC forward,
                                      const qo_constants *constants, double tol_geo, double tol_dev,
                                      const double *sphere, double *parm, qo_vector *out) {
  if (!(tol_dev > 0) || segment == nullptr || forward == nullptr || out == nullptr) return 0;
  if (!(tol_geo > QO_EPS)) tol_geo = kDefaultTolGeo;
  const double geo2 = tol_geo * tol_geo, dev2 = tol_dev * tol_dev;
  const Mapper fwd = mapper(forward, constants, sphere, parm);
  const bool arc = mode == 1;
  double t0 = 0.0, t1 = 1.0;
  Pt A{}, B{};
  bool swapped = false;
  if (arc) {
    t0 = segment[2];
    t1 = segment[3];
    swapped = t1 < t0;
  } else {
    A = Pt{segment[0], segment[1]};
    B = Pt{segment[2], segment[3]};
    swapped = B.x < A.x || (B.x == A.x && B.y < A.y);
    if (swapped) std::swap(A, B);
  }
  if (swapped) {
    std::swap(t0, t1);
    std::swap(include_first, include_last);
  }
  auto geo_at = [&](double t) {
    if (!arc) return lerp(A, B, t);
    Pt p{};
    qo_geodesic_coordinate(&p.x, &p.y, segment[5], segment[6], segment[0], segment[1], segment[4],
                           t);
    return p;
  };
  auto node_at = [&](double t) {
    const Pt g = geo_at(t);
    return Node{g, fwd.one(g), t};
  };
  auto split = [&](const Node &s, const Node &e) { return node_at((s.t + e.t) / 2); };
  auto deviates = [&](const Node &s, const Node &e) {
    for (double f : kFractions) {
      const Pt image = fwd.one(geo_at(s.t + (e.t - s.t) * f));
      if (off_segment2(s.proj, e.proj, image) > dev2) return true;
    }
    return false;
  };
  auto short_piece = [&](const Node &s, const Node &e) { return dist2(s.geo, e.geo) <= geo2; };
  auto align = [](const Pt &g, const Pt &) { return g; };
  return densify(node_at(t0), node_at(t1), include_first, include_last, swapped, out, split,
                 deviates, short_piece, align);
}
