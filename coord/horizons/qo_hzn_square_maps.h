/* What the horizon sets of the conformal maps of the world in a square share: the radius of
 * their conformal sphere, the search for the depth at which an outline must stop short of a
 * singular point of the map, and the signed area of a ring. Internal to the horizon sets. */
#ifndef STGEOM_QO_HZN_SQUARE_MAPS_H
#define STGEOM_QO_HZN_SQUARE_MAPS_H

#include <stdint.h>

#include <algorithm>
#include <cmath>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projlist.h"
#include "coord/core/base/qo_vector.h"
#include "coord/horizons/qo_horizon.h"
#include "coord/horizons/qo_hzn_cap.h"
#include "coord/horizons/qo_hzn_regional.h"

/* Codes the square maps read besides those of the azimuthal sets. */
#define QO_HZN_PARM_XY_PLANE_ROTATION qo_parm::XY_Plane_Rotation

/* sqrt 2, by which the square maps' sides and diagonals differ. */
inline constexpr double qo_hzn_sqrt2 = 1.4142135623730951;

/* The radius of the conformal sphere of the ellipsoid {a, e2} for a map centred at latitude
 * phi: a / sqrt((1 + e)^(1 + e) (1 - e)^(1 - e)) at a pole, a on the equator, else
 * a cos phi / (w(phi) cos chi); a on a sphere. */
double qo_hzn_square_map_radius(double a, double e2, double phi);

/* The extent of a square map in its system's unit, false origin included: the square of half-side
 * sqrt 2 K R k0 about the false origin, or the diamond of half-diagonal 2 K R k0 when the slot
 * option_slot (none when negative) holds a non-zero Option; R the radius of the conformal sphere
 * for the latitude in lat_slot, empty slots read as scale 1 and 0 otherwise. 1, or 0 (nothing
 * written) for a null system. */
int32_t qo_hzn_square_map_pcsminmax(const qo_struct_t *projcs, int lat_slot, int option_slot,
                                    double *min, double *max);

/* Option: the integer part of the value + 0.001; 0 is the square, any other the diamond. */
inline bool qo_hzn_square_map_diamond(double option) {
  return std::trunc(option + 0.001) != 0;
}

/* Signed area of n (x, y) pairs taken as a fan from the first, positive counter-clockwise (x to
 * the right, y up); a last pair equal to the first is not counted. 0 for n < 3 or null. */
double qo_hzn_ring_area_ccw(int32_t n, const double *points);

/* A map's distortion at one longitude/latitude point in radians, with the constants that the
 * projection's constants function made from the same sphere and parameters. */
using QoHznDistortion = double (*)(const double *sphere, const double *parm, const double *point,
                                   const qo_constants *constants);

/* The depth t, at most t0, along a probe path towards a singular point at which the distortion
 * comes down to target: probe(t, xy) writes the projected point of depth t, which the inverse
 * (without constants) takes to longitude and latitude. Bisects while the bounds differ and the
 * distortion is not yet the target, for at most 1000 probes after the first; a probe whose
 * distortion is not a number leaves the depth where it was. 0 when t0 is 0. */
template <typename Probe>
double qo_hzn_distortion_bisection(double t0, double target, Probe probe, QO_PRJ_FUNC inverse,
                                   QoHznDistortion distortion, const double *sphere, double *parm,
                                   const qo_constants *constants) {
  constexpr double kEps = 1.4210854715202004e-14;  // 2^-46
  auto at = [&](double t) {
    double xy[1][2];
    probe(t, xy[0]);
    inverse(sphere, parm, 1, xy, nullptr, nullptr);
    return distortion(sphere, parm, xy[0], constants);
  };
  if (t0 == 0) return 0;
  double lo = 0, hi = t0, t = t0;
  double d = at(t);
  for (int i = 0;; ++i) {
    if (qo_eq_eps(lo, hi, kEps)) break;
    if (d == target || qo_eq_eps(d, target, kEps) || i == 1000) break;
    if (d > target) {
      lo = std::max(lo, t);
      t = (lo + hi) / 2;
    } else if (d < target) {
      hi = std::min(hi, t);
      t = (lo + hi) / 2;
    }
    d = at(t);
    if (lo == hi) break;
  }
  return t;
}

/* One longitude/latitude or x/y pair. */
struct QoHznPt {
  double x, y;
};

/* A growable list of pairs in the engine's memory (capacity 40, growing by half); a failed
 * allocation is remembered and makes ok() false. Read with at(), contiguous through data(). */
class QoHznPts {
 public:
  QoHznPts() : v_(qo_vector_create_pct(sizeof(QoHznPt), 40, 50)), ok_(v_ != nullptr) {}
  ~QoHznPts() { qo_vector_destroy(v_); }
  QoHznPts(const QoHznPts &) = delete;
  QoHznPts &operator=(const QoHznPts &) = delete;

  bool ok() const { return ok_; }
  int32_t size() const { return qo_vector_length(v_); }
  QoHznPt at(int32_t i) const { return *static_cast<const QoHznPt *>(qo_vector_get_ptr(v_, i)); }
  QoHznPt back() const { return at(size() - 1); }
  void set(int32_t i, QoHznPt p) { qo_vector_set(v_, i, &p); }
  void add(QoHznPt p) {
    if (ok_ && qo_vector_add(v_, &p) != 0) ok_ = false;
  }
  void insert(int32_t i, QoHznPt p) {
    if (ok_ && qo_vector_insert_at_index(v_, i, &p) != 0) ok_ = false;
  }
  void clear() { qo_vector_empty(v_); }
  double *data() { return static_cast<double *>(qo_vector_array(v_)); }
  qo_vector *raw() { return v_; }

 private:
  qo_vector *v_;
  bool ok_;
};

/* The local parameter array of a square map's horizon member and the constants its projection
 * makes from it, freed with the holder; K and R1 (the radius of the conformal sphere times the
 * scale factor) are the constants' first two doubles. */
struct QoHznSquareMapConstants {
  double parm[QO_PARM_ARRAY_SIZE] = {};
  qo_constants *constants = nullptr;
  const double *sphere = nullptr;
  double k = 0, r1 = 0;

  QoHznSquareMapConstants() = default;
  QoHznSquareMapConstants(const QoHznSquareMapConstants &) = delete;
  QoHznSquareMapConstants &operator=(const QoHznSquareMapConstants &) = delete;
  ~QoHznSquareMapConstants() { release(); }
  void release() {
    qo_constants_del(constants);
    constants = nullptr;
  }
  /* Makes the constants from sph and parm; false (nothing kept) when they cannot be made. */
  bool make(const QO_PRJ_VECTOR &prj, const double *sph) {
    sphere = sph;
    constants = qo_constants_new();
    if (constants == nullptr) return false;
    if (prj.constfunc == nullptr || prj.constfunc(constants, sphere, parm) < 0 ||
        qo_constants_dvals(constants) == nullptr) {
      release();
      return false;
    }
    k = qo_constants_dvals(constants)[0];
    r1 = qo_constants_dvals(constants)[1];
    return true;
  }
};

/* The replicate code of a part centred o from its cut, with the half-width w: both copies when
 * |o| <= w, the western copy when o > w, the eastern one when o < -w. */
inline int32_t qo_hzn_square_map_rep(double o, double w) {
  if (std::fabs(o) <= w) return 3;
  return o > w ? 1 : 2;
}

/* Attaches to a horizon part the points of a ring, forwards or backwards, each through xform,
 * as a closed ring (kind 1) with the inclusive flag and replicate code; false, the part left as
 * it was, when memory runs out. */
template <typename Xform>
bool qo_hzn_fill_part(QO_HORIZON *part, const QoHznPts &ring, bool backwards, int32_t inclusive,
                      int32_t rep, Xform xform) {
  const int32_t n = ring.size();
  double *c = static_cast<double *>(qo_allocate_rtn(sizeof(double) * 2 * (n > 0 ? n : 1), 0, 0));
  if (c == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    const QoHznPt p = xform(ring.at(backwards ? n - 1 - i : i));
    c[2 * i] = p.x;
    c[2 * i + 1] = p.y;
  }
  part->kind = QO_HORIZON_POLY;
  part->inclusive = inclusive;
  part->replicate = rep;
  part->num_points = n;
  part->coords = c;
  return true;
}

#endif
